// The view state that several views share: the caches, the Fear & Greed scale,
// the signal order and row, and the day's change of a portfolio valuation,
// reached through the views script's test hook.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

test('Tagesänderung: ein Wert nur bei positivem Gesamtwert und positivem Wert vor der Bewegung', async () => {
  const page = await gebootet(u);
  const faelle = [
    [{ gesamt_eur: 1100, tages_delta_eur: 100 }, 10],
    [{ gesamt_eur: 900, tages_delta_eur: -100 }, -10],
    [{ gesamt_eur: 1000, tages_delta_eur: 0 }, 0],
    // No value without a positive total, whatever the day's move.
    [{ gesamt_eur: 0, tages_delta_eur: -500 }, null],
    [{ gesamt_eur: -20, tages_delta_eur: -50 }, null],
    [{ gesamt_eur: 0.01, tages_delta_eur: -0.99 }, -99],
    [{ gesamt_eur: 100, tages_delta_eur: 100 }, null],
    [{ gesamt_eur: 50, tages_delta_eur: 100 }, null],
    [{ gesamt_eur: -20, tages_delta_eur: 0 }, null],
    [{ gesamt_eur: null, tages_delta_eur: 10 }, null],
    [{ gesamt_eur: 1000, tages_delta_eur: null }, null],
    [{ gesamt_eur: 1000 }, null],
    [{ gesamt_eur: '1100', tages_delta_eur: '100' }, null],
    [{ gesamt_eur: NaN, tages_delta_eur: 1 }, null],
    [{ gesamt_eur: Infinity, tages_delta_eur: 1 }, null],
    [null, null],
  ];
  const ist = await page.evaluate((f) => f.map(([b]) => window.__QV_TESTHILFEN__.tagesAenderungPct(b)), faelle);
  assert.deepEqual(ist, faelle.map(([, soll]) => soll));
  await page.schliessen();
});

test('Signalreihenfolge: bekannte Kategorien zuerst, der Rest danach, jeweils in Export-Reihenfolge', async () => {
  const page = await gebootet(u);
  const ist = await page.evaluate(() => {
    const z = window.__QV_TESTHILFEN__;
    const liste = [
      { titel: 'a', kategorie: 'makro' }, { titel: 'b', kategorie: 'hotstock' }, { titel: 'c', kategorie: 'watchlist' },
      { titel: 'd' }, { titel: 'e', kategorie: 'markt' }, { titel: 'f', kategorie: 'termine' }, null,
      { titel: 'g', kategorie: 'these' }, { titel: 'h', kategorie: 'sektor' }, { titel: 'i', kategorie: 'markt' },
      { titel: 'j', kategorie: 'constructor' }, { titel: 'k', kategorie: 'toString' },
    ];
    const kopie = liste.slice();
    const sortiert = z.signaleSortiert(liste);
    return {
      titel: sortiert.map((s) => s.titel),
      quelleUnveraendert: liste.every((s, i) => s === kopie[i]),
      raenge: ['markt', 'sektor', 'these', 'termine', 'watchlist', 'hotstock', 'makro', '', null, undefined, 'MARKT']
        .map(z.signalRang),
      ordnung: { ...z.SIGNAL_ORDNUNG },
      eingefroren: Object.isFrozen(z.SIGNAL_ORDNUNG),
      keineListe: [z.signaleSortiert(null), z.signaleSortiert({ length: 2 })],
    };
  });
  assert.deepEqual(ist.titel, ['e', 'i', 'h', 'g', 'f', 'c', 'b', 'a', 'd', 'j', 'k']);
  assert.ok(ist.quelleUnveraendert);
  assert.deepEqual(ist.raenge, [0, 1, 2, 3, 4, 5, 9, 9, 9, 9, 9]);
  assert.deepEqual(ist.ordnung, { markt: 0, sektor: 1, these: 2, termine: 3, watchlist: 4, hotstock: 5 });
  assert.ok(ist.eingefroren);
  assert.deepEqual(ist.keineListe, [[], []]);
  await page.schliessen();
});

test('Signalzeile: Schweregrad-Punkt, Titel und umbrechender Text, alles als Text', async () => {
  const page = await gebootet(u);
  const ist = await page.evaluate(() => {
    const z = window.__QV_TESTHILFEN__;
    const zeile = (s) => {
      const e = z.signalZeile(s);
      const sub = e.querySelector('.a-zeile-sub');
      return {
        klassen: [e.className, ...[...e.children].map((k) => k.className)],
        punkt: e.querySelector('.a-signal-punkt').className,
        name: e.querySelector('.a-zeile-name').textContent,
        sub: sub.textContent,
        subStil: [sub.style.fontFamily, sub.style.whiteSpace],
        elemente: e.querySelectorAll('*').length,
      };
    };
    return [
      zeile({ schwere: 'hoch', titel: 'Kreditaufschläge', text: 'steigen <b>weiter</b>' }),
      zeile({ schwere: 'mittel', titel: '<img src=x onerror=alert(1)>' }),
      zeile({ titel: 'ohne Schwere', text: '' }),
      zeile(null),
    ];
  });
  assert.deepEqual(ist[0], {
    klassen: ['a-zeile', 'a-signal-punkt hoch', 'a-zeile-haupt'], punkt: 'a-signal-punkt hoch',
    name: 'Kreditaufschläge', sub: 'steigen <b>weiter</b>', subStil: ['var(--sans)', 'normal'], elemente: 4,
  });
  assert.equal(ist[1].punkt, 'a-signal-punkt mittel');
  assert.equal(ist[1].name, '<img src=x onerror=alert(1)>');
  assert.equal(ist[1].elemente, 4);
  assert.deepEqual([ist[2].punkt, ist[2].sub], ['a-signal-punkt info', '']);
  assert.deepEqual([ist[3].punkt, ist[3].name, ist[3].sub], ['a-signal-punkt info', '', '']);
  await page.schliessen();
});

test('Fear & Greed: Skalenmarke in 0..100 gehalten, der Live-Wert vor dem Export', async () => {
  const page = await gebootet(u);
  const ist = await page.evaluate(() => {
    const z = window.__QV_TESTHILFEN__;
    const marke = (w) => {
      const b = z.fgSkala(w);
      return [b.className, b.firstChild.className, b.firstChild.style.left];
    };
    const export_ = z.fgLesung();
    z.fgCache = { wert: 12, label: 'Angst' };
    const live = z.fgLesung();
    z.fgCache = null;
    const ohneExport = (() => { const alt = window.DATEN; window.DATEN = {}; const r = z.fgLesung(); window.DATEN = alt; return r; })();
    return {
      marken: [marke(62), marke(0), marke(100), marke(-5), marke(140), marke('40'), marke(null), marke(undefined)],
      exportWert: export_ && export_.wert,
      live,
      ohneExport,
    };
  });
  const m = (p) => ['a-fg-balken', 'a-fg-marke', p + '%'];
  assert.deepEqual(ist.marken, [m(62), m(0), m(100), m(0), m(100), m(40), m(0), m(0)]);
  assert.equal(ist.exportWert, 62);
  assert.deepEqual(ist.live, { wert: 12, label: 'Angst' });
  assert.equal(ist.ohneExport, null);
  await page.schliessen();
});

test('Chart-Cache: Schlüssel und was als Verlauf zählt', async () => {
  const page = await gebootet(u);
  const ist = await page.evaluate(() => {
    const z = window.__QV_TESTHILFEN__;
    return {
      schluessel: [z.chartSchluessel('^GSPC'), z.chartSchluessel('BTC-USD')],
      map: z.chartCache instanceof Map,
      historie: [{ werte: [1, 2] }, { werte: [1] }, { werte: [] }, { werte: null }, null, {}, 'x']
        .map(z.istHistorie),
    };
  });
  assert.deepEqual(ist.schluessel, ['^GSPC|max', 'BTC-USD|max']);
  assert.ok(ist.map);
  assert.deepEqual(ist.historie, [true, false, false, false, false, false, false]);
  await page.schliessen();
});
