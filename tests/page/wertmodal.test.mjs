// The security pop-up: its head, price, pill and footer from the price index and the
// watchlist, the chart from the live layer or the 30-day fallback, late chart answers,
// and the way into the portfolio through the dashboard's new-transaction buttons.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

// Records every line chart the pop-up asks for, keeping the real drawing.
function chartsMitschreiben(page) {
  return page.evaluate(() => {
    window.__linien = [];
    const echt = CHARTS.linie;
    CHARTS.linie = function (element, daten, optionen) {
      const o = Object.assign({}, daten, optionen);
      window.__linien.push({ id: element.id, hoehe: o.hoehe, start_bereich: o.start_bereich, bereiche: o.bereiche,
        dezimalen: o.dezimalen, einheit: o.einheit, daten: o.daten === null ? null : (o.daten || []).length, werte: o.werte.length });
      return echt.apply(this, arguments);
    };
  });
}

function popupLesen(page) {
  return page.evaluate(() => {
    const inhalt = document.querySelector('#h-modal-deckel .modal-inhalt');
    const q = (s) => inhalt.querySelector(s);
    return {
      offen: !document.getElementById('h-modal-deckel').hidden,
      name: q('.a-modal-name').textContent,
      ticker: q('.a-modal-ticker').textContent,
      gruppe: q('.a-modal-gruppe').textContent,
      kurs: q('#a-modal-kurs').textContent,
      kursMarkup: q('#a-modal-kurs .preis') !== null,
      pill: q('#a-modal-pill').textContent,
      pillKlasse: q('#a-modal-pill .a-pill').className,
      fuss: q('#a-modal-fuss').textContent,
      skelett: q('#a-modal-chart .a-skelett') !== null,
      svg: q('#a-modal-chart svg') !== null,
      hinweis: (q('#a-modal-chart .a-leer-hinweis') || { textContent: null }).textContent,
      logo: q('#a-modal-logo').children.length,
      knopf: q('#a-modal-kauf').textContent,
    };
  });
}

async function bereiteSeite(speicher = {}, uhr = undefined) {
  const page = await gebootet(u, { speicher, uhr });
  await chartsMitschreiben(page);
  return page;
}

async function chartFertig(page) {
  await page.waitForFunction(() => !document.querySelector('#a-modal-chart .a-skelett'));
}

test('Live-Schicht: der ganze Verlauf in der Anzeigewährung, 230px, Startbereich ein Jahr', async () => {
  const page = await bereiteSeite({ demo_api: 'live', anzeige_waehrung: 'EUR' });
  await page.evaluate(() => APP.wertModal('NVDA'));
  await chartFertig(page);
  const p = await popupLesen(page);
  const stand = await page.evaluate(() => H.datumDe(PF.kursIndex().NVDA.stand));
  assert.equal(p.offen, true);
  assert.deepEqual([p.name, p.ticker, p.gruppe, p.knopf], ['NVIDIA', 'NVDA', 'Halbleiter & KI', 'Im Portfolio erfassen']);
  assert.equal(p.kursMarkup, true, 'the price is the modules\' price markup');
  assert.match(p.kurs, /€$/);
  assert.equal(p.pill, '+2,3 % · 1T'.replace(' %', '\u00a0%'));
  assert.match(p.pillKlasse, /\bpos\b/);
  assert.equal(p.fuss, `Stand ${stand} · Quelle: Tagesexport`);
  assert.equal(p.svg, true);
  assert.equal(p.logo, 1);
  const [linie] = await page.evaluate(() => window.__linien);
  assert.deepEqual(linie, { id: 'a-modal-chart', hoehe: 230, start_bereich: '1J', bereiche: undefined, dezimalen: 2,
    einheit: '€', daten: 730, werte: 730 });
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('ohne Live-Schicht: die 30-Tage-Reihe des Exports, 200px, und die Fußzeile sagt es', async () => {
  const page = await bereiteSeite();
  await page.evaluate(() => APP.wertModal('SAP.DE'));
  await chartFertig(page);
  const p = await popupLesen(page);
  assert.match(p.fuss, /^Stand \d\d\.\d\d\.\d{4} · Quelle: Tagesexport · 30-Tage-Verlauf aus dem Tagesexport$/);
  assert.deepEqual(await page.evaluate(() => window.__linien), [{ id: 'a-modal-chart', hoehe: 200, start_bereich: undefined,
    bereiche: false, dezimalen: 2, einheit: undefined, daten: null, werte: 30 }]);
  assert.equal(p.svg, true);
  await page.schliessen();
});

// Price index and watchlist replaced by small fixtures, so each source decides on its own.
const QUELLEN = [
  { name: 'Live-Kurs mit Datum', ticker: 'abc',
    index: { ABC: { name: 'Abc AG', gruppe: null, sektor: 'chemie', kurs: 12.5, waehrung: 'EUR', delta_1t_pct: -1.25, stand: '2026-12-01', quelle: 'live' } },
    erwartet: { name: 'Abc AG', ticker: 'abc', gruppe: 'chemie', fuss: 'Stand 01.12.2026 · Quelle: Live-API', hinweis: 'Kein Kursverlauf verfügbar (k. A.).' } },
  { name: 'Watchlist-Wert fehlt im Index: die Reihe, die Fußzeile beginnt mit dem Trenner', ticker: 'WL1',
    index: {}, werte: [{ ticker: 'WL1', name: 'Liste Eins', spark_30t: [1, 2, 3] }],
    erwartet: { name: 'Liste Eins', ticker: 'WL1', gruppe: '', kurs: 'k. A.', pill: 'k. A. · 1T', fuss: ' · 30-Tage-Verlauf aus dem Tagesexport', hinweis: null } },
  { name: 'unbekannter Ticker: gar keine Daten', ticker: 'NIX',
    index: {},
    erwartet: { name: 'NIX', ticker: 'NIX', gruppe: '', kurs: 'k. A.', pill: 'k. A. · 1T', fuss: '', hinweis: 'Kein Kursverlauf verfügbar (k. A.).' } },
  { name: 'Indexeintrag ohne Kurs und Datum, eine Reihe mit nur einem Wert ist kein Chart', ticker: 'EIN',
    index: { EIN: { name: null, kurs: null } }, werte: [{ ticker: 'EIN', name: 'Aus der Liste', spark_30t: [5] }],
    erwartet: { name: 'Aus der Liste', gruppe: '', kurs: 'k. A.', fuss: '', hinweis: 'Kein Kursverlauf verfügbar (k. A.).' } },
  { name: 'Datentexte bleiben Text', ticker: 'X<b>',
    index: { 'X<B>': { name: '<img src=x onerror="window.__xss=1">', gruppe: '<i>g</i>', stand: '2026-01-02', quelle: '<b>' } },
    erwartet: { name: '<img src=x onerror="window.__xss=1">', ticker: 'X<b>', gruppe: '<i>g</i>', fuss: 'Stand 02.01.2026 · Quelle: Tagesexport' } },
];

for (const fall of QUELLEN) {
  test(`Quellen: ${fall.name}`, async () => {
    const page = await bereiteSeite();
    await page.evaluate(({ index, werte }) => {
      PF.kursIndex = () => JSON.parse(JSON.stringify(index));
      DATEN.watchlist = [{ name: 'G', werte: werte || [] }];
    }, fall);
    await page.evaluate((t) => APP.wertModal(t), fall.ticker);
    await chartFertig(page);
    const p = await popupLesen(page);
    for (const [k, v] of Object.entries(fall.erwartet)) assert.equal(p[k], v, k);
    assert.equal(await page.evaluate(() => window.__xss), undefined);
    await page.schliessen();
  });
}

test('ohne H.modal tut das Pop-up nichts', async () => {
  const page = await bereiteSeite();
  await page.evaluate(() => { delete H.modal; APP.wertModal('NVDA'); });
  assert.equal(await page.evaluate(() => document.getElementById('h-modal-deckel')), null);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('späte Chart-Antworten zeichnen nichts, sobald das Pop-up geschlossen ist oder ein anderes Wertpapier zeigt', async () => {
  const page = await bereiteSeite({ demo_api: 'live' });
  // Each answer is counted in __beantwortet a turn after it is given, once the page has handled it.
  await page.evaluate(() => {
    window.__antworten = [];
    window.__beantwortet = 0;
    API.chart = (t) => new Promise((annehmen) => window.__antworten.push({ t, fertig(antwort) {
      annehmen(antwort);
      setTimeout(() => { window.__beantwortet += 1; });
    } }));
  });
  // Closed before the answer: the hidden holder keeps its skeleton.
  await page.evaluate(() => APP.wertModal('NVDA'));
  await page.evaluate(() => H.modalZu());
  await page.evaluate(() => window.__antworten[0].fertig({ daten: ['2026-01-01', '2026-01-02'], werte: [1, 2], waehrung: 'USD' }));
  await page.waitForFunction(() => window.__beantwortet === 1);
  assert.deepEqual(await page.evaluate(() => window.__linien), []);

  // Replaced by another security: the first answer must not draw into the second pop-up.
  await page.evaluate(() => APP.wertModal('MSFT'));
  await page.evaluate(() => APP.wertModal('SAP.DE'));
  await page.evaluate(() => window.__antworten[1].fertig({ daten: ['2026-01-01', '2026-01-02'], werte: [1, 2], waehrung: 'USD' }));
  await page.waitForFunction(() => window.__beantwortet === 2);
  let p = await popupLesen(page);
  assert.equal(p.name, 'SAP');
  assert.equal(p.skelett, true);
  assert.deepEqual(await page.evaluate(() => window.__linien), []);
  await page.evaluate(() => window.__antworten[2].fertig(null));
  await chartFertig(page);
  p = await popupLesen(page);
  assert.match(p.fuss, / · 30-Tage-Verlauf aus dem Tagesexport$/);
  assert.equal(await page.evaluate(() => window.__linien.length), 1);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('ein Chart-Aufruf, der wirft oder ablehnt, fällt auf die Export-Reihe zurück', async () => {
  for (const fehler of ['throw new Error("weg")', 'return Promise.reject(new Error("weg"))']) {
    const page = await bereiteSeite({ demo_api: 'live' });
    await page.evaluate((f) => { API.chart = new Function(f); }, fehler);
    await page.evaluate(() => APP.wertModal('NVDA'));
    await chartFertig(page);
    assert.equal((await popupLesen(page)).svg, true, fehler);
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  }
});

// The dashboard stand-in offers some of the three new-transaction buttons; each opens a
// form with the ticker field and records which one was clicked and what the field heard.
const KNOEPFE = [
  { vorhanden: ['pf2-neu', 'pf2-start-kauf', 'pf2-akt-neu'], geklickt: 'pf2-neu' },
  { vorhanden: ['pf2-start-kauf', 'pf2-akt-neu'], geklickt: 'pf2-start-kauf' },
  { vorhanden: ['pf2-akt-neu'], geklickt: 'pf2-akt-neu' },
  { vorhanden: [], geklickt: null },
];

for (const fall of KNOEPFE) {
  test(`„Im Portfolio erfassen“ mit ${fall.vorhanden.join(', ') || 'keinem Knopf'}`, async () => {
    // A fake clock: running it past the 220 ms delay shows whether a button was clicked.
    const page = await bereiteSeite({}, new Date('2026-12-17T08:00:00Z'));
    await page.evaluate((ids) => {
      window.__klicks = [];
      window.__aenderungen = [];
      const zeichnen = () => {
        const alt = document.getElementById('attrappe');
        if (alt) alt.remove();
        const box = document.createElement('div');
        box.id = 'attrappe';
        for (const id of ids) {
          const b = document.createElement('button');
          b.id = id;
          b.addEventListener('click', () => {
            window.__klicks.push(id);
            const feld = document.createElement('input');
            feld.id = 'dlg-ticker';
            feld.addEventListener('change', () => window.__aenderungen.push(feld.value));
            box.appendChild(feld);
          });
          box.appendChild(b);
        }
        document.body.appendChild(box);
      };
      window.SEITEN = { portfolio: zeichnen };
      zeichnen();
      APP.zustand.pfTabWunsch = null;
    }, fall.vorhanden);
    await page.evaluate(() => APP.wertModal('sap.de'));
    // Read in the same task as the click: the 220 ms delay cannot have passed yet.
    const sofort = await page.evaluate(() => {
      document.getElementById('a-modal-kauf').click();
      return {
        offen: !document.getElementById('h-modal-deckel').hidden,
        ansicht: APP.zustand.ansicht, nav: APP.zustand.navAktiv, tab: APP.zustand.pfTabWunsch, klicks: window.__klicks.length,
      };
    });
    assert.deepEqual(sofort, { offen: false, ansicht: 'portfolio', nav: 'portfolio', tab: 'uebersicht', klicks: 0 });
    await page.clock.runFor(220);
    if (fall.geklickt) await page.waitForFunction(() => window.__aenderungen.length > 0);
    const danach = await page.evaluate(() => ({ klicks: window.__klicks, aenderungen: window.__aenderungen }));
    assert.deepEqual(danach, fall.geklickt ? { klicks: [fall.geklickt], aenderungen: ['sap.de'] } : { klicks: [], aenderungen: [] });
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}
