// Bitcoin: the history from the live layer and its cache, the export fallback,
// late answers, the currency note and the tiles (halving cycle, Fear & Greed).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, animationenFertig } from './hilfe.mjs';

const u = testumgebung();

// Boots with `bitcoin` laid over the export's Bitcoin fields.
async function gezaehltGebootet({ speicher = {}, bitcoin } = {}) {
  const page = await gebootet(u, { speicher, daten: bitcoin && `Object.assign(DATEN.bitcoin, ${JSON.stringify(bitcoin)});` });
  // Counts the live layer's Bitcoin history requests and every Bitcoin line chart drawn, with
  // where it went; the Übersicht asks and draws for its own symbols too. An answer is counted a
  // turn after it comes, once the page's own handlers of it have run.
  await page.evaluate(() => {
    window.__chartFragen = 0;
    window.__chartAntworten = 0;
    window.__linien = [];
    const frage = API.chart;
    API.chart = function (symbol) {
      const antwort = frage.apply(this, arguments);
      if (symbol !== 'BTC-USD') return antwort;
      window.__chartFragen += 1;
      return antwort.then((a) => {
        setTimeout(() => { window.__chartAntworten += 1; });
        return a;
      });
    };
    const linie = CHARTS.linie;
    CHARTS.linie = function (ziel, o) {
      if (!ziel.classList.contains('a-btc-chart')) return linie.apply(this, arguments);
      window.__linien.push({ sichtbar: APP.zustand.ansicht === 'bitcoin' && ziel.isConnected && ziel.clientWidth > 0,
        werte: o.werte.length, ersterWert: o.werte[0], daten: o.daten ? o.daten.length : null, einheit: o.einheit, start: o.start_bereich, hoehe: o.hoehe, dezimalen: o.dezimalen });
      return linie.apply(this, arguments);
    };
  });
  return page;
}

function chartBild(page) {
  return page.evaluate(() => {
    const k = document.querySelector('#bitcoin-wurzel .a-karte');
    const ziel = k.querySelector('.a-btc-chart');
    return {
      titel: k.querySelector('.a-karte-titel').textContent,
      svg: ziel.querySelectorAll('svg').length,
      skelett: ziel.querySelectorAll('.a-skelett').length,
      hinweis: ziel.querySelector('.a-leer-hinweis') ? ziel.querySelector('.a-leer-hinweis').textContent : null,
      quelle: k.querySelector(':scope > .a-fussnote').textContent,
    };
  });
}

async function gezeichnet(page) {
  await page.waitForFunction(() => !document.querySelector('#bitcoin-wurzel .a-btc-chart .a-skelett'));
  return chartBild(page);
}

test('Bitcoin: Live-Verlauf gezeichnet, zwischengespeichert und ohne erneute Anfrage wieder gezeichnet; der Währungshinweis', async () => {
  for (const [waehrung, note] of [['EUR', ' · umgerechnet in €'], ['USD', '']]) {
    const page = await gezaehltGebootet({ speicher: { demo_api: 'live', anzeige_waehrung: waehrung } });
    await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
    const stand = await page.evaluate(() => DATEN.bitcoin.stand);
    assert.deepEqual(await gezeichnet(page), { titel: 'Bitcoin · Kurs', svg: 1, skelett: 0, hinweis: null, quelle: `Stand ${stand} · Demo-Live-API${note}` }, waehrung);
    const erste = await page.evaluate(() => window.__linien[0]);
    const roh = await page.evaluate(() => DATEN.bitcoin.kurse[0]);
    assert.deepEqual([erste.sichtbar, erste.werte, erste.daten, erste.start, erste.dezimalen, erste.einheit], [true, 365, 365, '1J', 0, waehrung === 'EUR' ? '€' : '$']);
    assert.ok(erste.hoehe >= 280 && erste.hoehe <= 400);
    if (waehrung === 'EUR') assert.ok(Math.abs(erste.ersterWert - roh / 1.0842) < 0.01);
    else assert.equal(erste.ersterWert, roh);

    const sofort = await page.evaluate(() => {
      APP.ansichtZeigen('thesen');
      APP.ansichtZeigen('bitcoin');
      return [document.querySelectorAll('#bitcoin-wurzel .a-btc-chart svg').length, window.__chartFragen];
    });
    assert.deepEqual(sofort, [1, 1]);
    await page.schliessen();
  }
});

test('Bitcoin: Rückfall auf den Export nur mit gleich langen Listen, bei jedem Aufbau erneut angefragt', async () => {
  const faelle = [
    ['365 prices and dates', {}, { svg: 1, hinweis: null, quelle: true }],
    ['one price', { kurse: [5], daten: ['2026-01-01'] }, { svg: 0, hinweis: 'Chart derzeit nicht verfügbar (k. A.).', quelle: false }],
    ['fewer dates', { kurse: [1, 2, 3], daten: ['2026-01-01', '2026-01-02'] }, { svg: 0, hinweis: 'Chart derzeit nicht verfügbar (k. A.).', quelle: false }],
    ['no dates', { kurse: [1, 2, 3], daten: null }, { svg: 0, hinweis: 'Chart derzeit nicht verfügbar (k. A.).', quelle: false }],
    ['two of each, no stand', { kurse: [1, 2], daten: ['2026-01-01', '2026-01-02'], stand: null }, { svg: 1, hinweis: null, quelle: 'Tagesexport · Stand k. A. · umgerechnet in €' }],
  ];
  for (const [name, bitcoin, soll] of faelle) {
    u.zuruecksetzen();
    // The live layer answers, but without a history.
    const page = await gezaehltGebootet({ speicher: { demo_api: 'leer' }, bitcoin });
    await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
    const b = await gezeichnet(page);
    const stand = await page.evaluate(() => DATEN.bitcoin.stand);
    assert.equal(b.svg, soll.svg, name);
    assert.equal(b.hinweis, soll.hinweis, name);
    const quelle = soll.quelle === true ? `Tagesexport · Stand ${stand} · umgerechnet in €` : soll.quelle === false ? '' : soll.quelle;
    assert.equal(b.quelle, quelle, name);
    await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
    await gezeichnet(page);
    assert.equal(await page.evaluate(() => window.__chartFragen), 2, name);
    await page.schliessen();
  }
});

test('Bitcoin ohne Live-Schicht fällt sofort zurück und fragt nie an', async () => {
  const page = await gezaehltGebootet({ speicher: { anzeige_waehrung: 'USD' } });
  await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
  const stand = await page.evaluate(() => DATEN.bitcoin.stand);
  assert.equal((await gezeichnet(page)).quelle, `Tagesexport · Stand ${stand}`);
  assert.equal(await page.evaluate(() => window.__chartFragen), 0);
  await page.schliessen();
});

test('Bitcoin: ein später Verlauf wird zwischengespeichert, aber nur in die gezeigte, aktuelle Ansicht gezeichnet', async () => {
  const page = await gezaehltGebootet({ speicher: { demo_api: 'live', demo_chart_ms: '1500' } });
  // Left while the answer is out: nothing is drawn into the hidden view.
  const vorher = await page.evaluate(() => {
    APP.ansichtZeigen('bitcoin');
    const s = document.querySelectorAll('#bitcoin-wurzel .a-btc-chart .a-skelett').length;
    APP.ansichtZeigen('mehr');
    return s;
  });
  assert.equal(vorher, 1);
  await page.waitForFunction(() => window.__chartAntworten === 1, null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.__linien.length), 0);
  assert.deepEqual(await chartBild(page).then((b) => [b.skelett, b.svg, b.quelle]), [1, 0, '']);
  // Back: drawn from the cache at once.
  await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
  assert.equal((await chartBild(page)).svg, 1);
  assert.deepEqual(await page.evaluate(() => [window.__chartFragen, window.__linien.map((l) => l.sichtbar)]), [1, [true]]);
  await page.schliessen();

  // Rebuilt while the answer is out: only the new build's element gets the chart.
  u.zuruecksetzen();
  const zweite = await gezaehltGebootet({ speicher: { demo_api: 'live', demo_chart_ms: '1500' } });
  await zweite.evaluate(() => { APP.ansichtZeigen('bitcoin'); APP.neuRendern('waehrung'); });
  await zweite.waitForFunction(() => window.__chartAntworten === 2, null, { timeout: 10000 });
  assert.deepEqual(await zweite.evaluate(() => [window.__chartFragen, window.__linien.map((l) => l.sichtbar)]), [2, [true]]);
  assert.equal((await chartBild(zweite)).svg, 1);
  await zweite.schliessen();
});

function kacheln(page) {
  return page.evaluate(() => [...document.querySelectorAll('#bitcoin-wurzel .a-kachel-grid > .a-kachel')].map((k) => ({
    name: k.querySelector('.a-kachel-name').textContent,
    wert: k.querySelector('.a-kachel-wert').textContent,
    sub: [...k.querySelectorAll('.a-kachel-sub')].map((s) => s.textContent),
    pill: k.querySelector('.a-pill') ? k.querySelector('.a-pill').textContent : null,
    marke: k.querySelector('.a-fg-balken .a-fg-marke') ? k.querySelector('.a-fg-marke').style.left : null,
    fortschritt: k.querySelector('.a-fortschritt > span') ? k.querySelector('.a-fortschritt > span').style.getPropertyValue('--p') : null,
    fett: k.querySelectorAll('.a-kachel-wert b').length,
  })));
}

test('Bitcoin-Kacheln aus dem Demo-Export, in Reihenfolge', async () => {
  const page = await gezaehltGebootet({ speicher: { anzeige_waehrung: 'USD' } });
  await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
  const d = await page.evaluate(() => {
    const b = DATEN.bitcoin;
    return { kurs: H.preisText(b.kurse.at(-1), 'USD', 0), delta: H.fmtDelta(b.delta_1t_pct), hoch: H.preisText(b.zyklus.hoch_1j, 'USD', 0),
      hochTag: H.datumDe(b.zyklus.hoch_1j_datum), dd: H.fmtDelta(b.zyklus.drawdown_vom_hoch_pct), tage: b.zyklus.tage_seit_halving };
  });
  const k = await kacheln(page);
  assert.deepEqual(k.map((t) => t.name), ['Kurs', 'Fear & Greed', 'Halving-Zyklus', '1J-Hoch', 'Korrelation Nasdaq (30T)']);
  assert.deepEqual([k[0].wert, k[0].pill], [d.kurs, `${d.delta} · 1T`]);
  assert.deepEqual([k[1].wert, k[1].sub, k[1].pill, k[1].marke], ['62', ['Gier · vor 7 Tagen: 48'], null, '62%']);
  assert.equal(k[2].sub[0].endsWith(' % des ~4-Jahres-Zyklus · Halving am 20.04.2024 · Termin blockzeitabhängig'), true);
  assert.deepEqual([k[3].wert, k[3].sub, k[3].pill], [d.hoch, [`am ${d.hochTag}`], `${d.dd} · vom Hoch`]);
  assert.deepEqual([k[4].wert, k[4].sub, k[4].pill], ['0,41', ['Gold: −0,08'], null]);
  assert.equal(await page.evaluate(() => document.querySelector('#bitcoin-wurzel .a-kachel-grid').classList.contains('a-stagger')), true);
  await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
  assert.equal(await page.evaluate(() => document.querySelector('#bitcoin-wurzel .a-kachel-grid').classList.contains('a-stagger')), false);
  await page.schliessen();
});

test('Bitcoin: Fear & Greed 0 ist ein Wert; ein Wert mit Markup bleibt Text; kein Wert ergibt k. A.', async () => {
  let page = await gezaehltGebootet({ speicher: { demo_daten: 'fg_null' } });
  await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
  let fg = (await kacheln(page))[1];
  assert.deepEqual([fg.wert, fg.sub, fg.marke], ['0', ['Extreme Angst · vor 7 Tagen: 0'], '0%']);
  await animationenFertig(page, '#bitcoin-wurzel');
  // The marker sits at the left end of the bar.
  assert.ok(await page.evaluate(() => {
    const b = document.querySelector('#bitcoin-wurzel .a-fg-balken').getBoundingClientRect();
    const m = document.querySelector('#bitcoin-wurzel .a-fg-marke').getBoundingClientRect();
    return Math.abs(m.left + m.width / 2 - b.left) < 2;
  }));
  await page.schliessen();

  for (const [name, lesung, soll] of [
    ['markup', { wert: '<b>77</b>', label: '<i>Gier</i>', wert_vor_7t: null }, { wert: '<b>77</b>', sub: ['<i>Gier</i>'], fett: 0, skala: true }],
    ['no value', { wert: null, label: 'Gier', wert_vor_7t: 3 }, { wert: 'k. A.', sub: [], fett: 0, skala: false }],
    ['no reading', null, { wert: 'k. A.', sub: [], fett: 0, skala: false }],
    ['over 100', { wert: 130 }, { wert: '130', sub: [], fett: 0, skala: true, marke: '100%' }],
  ]) {
    u.zuruecksetzen();
    page = await gezaehltGebootet({ bitcoin: { fg: lesung } });
    await page.evaluate(() => APP.ansichtZeigen('bitcoin'));
    fg = (await kacheln(page))[1];
    assert.deepEqual([fg.wert, fg.sub, fg.fett, fg.marke !== null], [soll.wert, soll.sub, soll.fett, soll.skala], name);
    if (soll.marke) assert.equal(fg.marke, soll.marke, name);
    await page.schliessen();
  }
});

test('Bitcoin: Balken und Zeile des Halving-Zyklus, fehlende Kachelwerte', async () => {
  const faelle = [
    [720, '720 Tage', '50.0%', '≈ 50 % des ~4-Jahres-Zyklus · Halving am 20.04.2024 · Termin blockzeitabhängig'],
    [2000, '2.000 Tage', '100.0%', '≈ 100 % des ~4-Jahres-Zyklus · Halving am 20.04.2024 · Termin blockzeitabhängig'],
    [0, '0 Tage', '0.0%', '≈ 0 % des ~4-Jahres-Zyklus · Halving am 20.04.2024 · Termin blockzeitabhängig'],
    [100, '100 Tage', '6.9%', '≈ 7 % des ~4-Jahres-Zyklus · Halving am 20.04.2024 · Termin blockzeitabhängig'],
  ];
  const page = await gezaehltGebootet();
  for (const [tage, wert, p, zeile] of faelle) {
    await page.evaluate((t) => { DATEN.bitcoin.zyklus.tage_seit_halving = t; APP.ansichtZeigen('bitcoin'); }, tage);
    const h = (await kacheln(page))[2];
    assert.deepEqual([h.wert, h.fortschritt, h.sub], [wert, p, [zeile]], String(tage));
  }
  await page.evaluate(() => {
    DATEN.bitcoin = { kurse: [], delta_1t_pct: null, zyklus: { tage_seit_halving: null, letztes_halving: null }, korrelationen: {} };
    APP.ansichtZeigen('bitcoin');
  });
  const leer = await kacheln(page);
  assert.deepEqual(leer.map((k) => [k.wert, k.sub, k.pill, k.fortschritt]), [
    ['k. A.', [], 'k. A. · 1T', null],
    ['k. A.', [], null, null],
    ['k. A.', [], null, null],
    ['k. A.', [], 'k. A. · vom Hoch', null],
    ['k. A.', [], null, null],
  ]);
  assert.equal((await gezeichnet(page)).hinweis, 'Chart derzeit nicht verfügbar (k. A.).');
  await page.schliessen();
});

test('Bitcoin liest den Live-Wert von Fear & Greed, den die Übersicht abgerufen hat, und fragt nie selbst danach', async () => {
  for (const [modus, soll] of [['live', ['64', ['Gier · vor 7 Tagen: 51'], '64%']], ['leer', ['62', ['Gier · vor 7 Tagen: 48'], '62%']]]) {
    u.zuruecksetzen();
    const page = await gezaehltGebootet({ speicher: { demo_api: modus } });
    // The boot opened the Übersicht, which asks the live layer once.
    if (modus === 'live') await page.waitForFunction(() => /^64/.test(document.getElementById('a-fg-ziel').textContent));
    await page.evaluate(() => {
      window.__fgFragen = 0;
      const echt = API.feargreed;
      API.feargreed = function () { window.__fgFragen += 1; return echt.apply(this, arguments); };
      APP.ansichtZeigen('bitcoin');
      APP.ansichtZeigen('bitcoin');
    });
    const fg = (await kacheln(page))[1];
    assert.deepEqual([fg.wert, fg.sub, fg.marke], soll, modus);
    assert.equal(await page.evaluate(() => window.__fgFragen), 0, modus);
    await page.schliessen();
  }
});

test('Bitcoin zeichnet den Verlauf, den die Übersicht zwischengespeichert hat, ohne erneut anzufragen', async () => {
  const page = await gezaehltGebootet({ speicher: { demo_api: 'live' } });
  await page.evaluate(() => document.querySelector('#a-markt-kacheln [data-symbol="BTC-USD"]').click());
  await page.waitForFunction(() => window.__chartFragen === 1 && document.querySelector('#a-chart-ziel svg'));
  const sofort = await page.evaluate(() => {
    APP.ansichtZeigen('bitcoin');
    return [document.querySelectorAll('#bitcoin-wurzel .a-btc-chart svg').length, window.__chartFragen,
      document.querySelector('#bitcoin-wurzel .a-karte > .a-fussnote').textContent];
  });
  assert.deepEqual(sofort, [1, 1, `Stand ${await page.evaluate(() => DATEN.bitcoin.stand)} · Demo-Live-API · umgerechnet in €`]);
  await page.schliessen();
});
