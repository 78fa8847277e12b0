// The overview dashboard: tile quotes, the market chart and its cache, the
// traffic light, the portfolio card, signals, movers, results, dividends,
// Fear & Greed, every empty state and the live refresh on a-takt.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, bereit, text } from './hilfe.mjs';

const u = testumgebung();

// Module number texts carry no-break spaces; the expectations are written with plain ones.
function n(x) {
  return JSON.parse(JSON.stringify(x === undefined ? null : x).replace(/\u00a0/g, ' '));
}

// Live layer on ("live") or off, with the export of the demo website.
function mitApi(modus, weiteres = {}) {
  return { ...weiteres, speicher: { ...(modus ? { demo_api: modus } : {}), ...(weiteres.speicher || {}) } };
}

function zeigen(page) {
  return page.evaluate(() => APP.ansichtZeigen('uebersicht'));
}

// Gives the page __gezaehlt(f), which wraps a live-layer function so that its answers are
// counted, and __alleBeantwortet(), which settles once every answer asked for so far has come and
// the page's own handlers of it have run: a turn after the answer.
function antwortenZaehlen(page) {
  return page.evaluate(() => {
    const offen = [];
    const einTakt = () => new Promise((ok) => setTimeout(ok));
    window.__gezaehlt = (f) => function () {
      const antwort = f.apply(this, arguments);
      offen.push(Promise.resolve(antwort).then(einTakt, einTakt));
      return antwort;
    };
    window.__alleBeantwortet = async () => {
      while (offen.length) await offen.shift();
    };
  });
}

// Waits until the chart footnote or the empty-state note has settled.
async function chartFertig(page) {
  await page.waitForFunction(() => !document.querySelector('#a-chart-ziel .a-skelett'));
  return page.evaluate(() => ({
    stand: document.getElementById('a-chart-stand').textContent,
    leer: document.querySelector('#a-chart-ziel .a-leer-hinweis')?.textContent ?? null,
    svg: !!document.querySelector('#a-chart-ziel svg'),
    bereiche: !!document.querySelector('#a-chart-ziel .chart-bereiche'),
  }));
}

function kacheln(page) {
  return page.evaluate(() => [...document.querySelectorAll('#a-markt-kacheln .a-kachel')].map((k) => ({
    symbol: k.dataset.symbol,
    name: k.querySelector('.a-kachel-name').textContent,
    wert: k.querySelector('.a-kachel-wert').textContent,
    spark: !!k.querySelector('svg.spark'),
    pill: k.querySelector('.a-pill').textContent,
    aktiv: k.classList.contains('aktiv'),
  }))).then(n);
}

test('Kurs der Kachel: live vor Export, dann Indizes, Bitcoin, Rohstoffe, keiner', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const ue = window.__QV_TESTHILFEN__;
    window.DATEN = {
      indizes: [{ symbol: '^GSPC', kurs: 6112.4, delta_1t_pct: 0.4, spark_30t: [1, 2], stand: 'i' },
        { symbol: '^GSPC', kurs: 1, delta_1t_pct: 0, stand: 'zweiter' }, { symbol: '^N225', kurs: null, delta_1t_pct: 1.1, stand: 'n' }],
      bitcoin: { kurse: Array.from({ length: 40 }, (_, i) => i + 1), delta_1t_pct: -0.8, stand: 'b' },
      rohstoffe: [{ symbol: 'BTC-USD', kurs: 5, waehrung: 'EUR' }, { symbol: '^IXIC', kurs: 900.5, delta_1t_pct: 2, waehrung: null, stand: 'r' }],
    };
    const statisch = ['^GSPC', '^IXIC', '^GDAXI', '^N225', 'BTC-USD'].map((s) => ue.statischerKurs(s));
    const ohneKurse = (() => { window.DATEN.bitcoin.kurse = []; return ue.statischerKurs('BTC-USD'); })();
    ue.liveKurse.set('^GSPC', { kurs: 6200, delta_1t_pct: 1 });
    ue.liveKurse.set('^IXIC', { kurs: null, delta_1t_pct: 3 });
    return { statisch, ohneKurse, live: ue.kachelKurs('^GSPC'), ohnePreis: ue.kachelKurs('^IXIC') };
  });
  assert.deepEqual(r.statisch, [
    { kurs: 6112.4, delta_1t_pct: 0.4, spark: [1, 2], waehrung: null, stand: 'i' },
    { kurs: 900.5, delta_1t_pct: 2, waehrung: null, stand: 'r', spark: [] },
    null,
    { kurs: null, delta_1t_pct: 1.1, spark: null, waehrung: null, stand: 'n' },
    { kurs: 40, delta_1t_pct: -0.8, spark: Array.from({ length: 30 }, (_, i) => i + 11), waehrung: 'USD', stand: 'b' },
  ]);
  // Without Bitcoin prices the commodity entry of that symbol applies.
  assert.deepEqual(r.ohneKurse, { kurs: 5, delta_1t_pct: null, waehrung: 'EUR', stand: undefined, spark: [] });
  assert.deepEqual(r.live, { kurs: 6200, delta_1t_pct: 1 });
  // A live quote without a price falls back to the export.
  assert.equal(r.ohnePreis.kurs, 900.5);
  await page.schliessen();
});

test('Kacheln ohne Live-Schicht: Export-Kurse, Indizes als Punkte, Bitcoin in der Anzeigewährung', async () => {
  const page = await gebootet(u);
  const eur = await kacheln(page);
  assert.deepEqual(eur.map((k) => [k.symbol, k.name, k.wert, k.spark, k.aktiv]), [
    ['^GSPC', 'S&P 500', '6.112', true, true],
    ['^IXIC', 'Nasdaq', '20.132', true, false],
    ['^GDAXI', 'DAX', '20.419', true, false],
    ['^N225', 'Nikkei 225', '39.205', true, false],
    ['BTC-USD', 'Bitcoin', n(await page.evaluate(() => H.preisText(DATEN.bitcoin.kurse.at(-1), 'USD', 0))), true, false],
  ]);
  assert.match(eur[4].wert, /€$/);
  assert.deepEqual(eur.map((k) => k.pill), ['+0,4 % · 1T', '+0,9 % · 1T', '−0,3 % · 1T', '+1,1 % · 1T',
    n(await page.evaluate(() => H.fmtDelta(DATEN.bitcoin.delta_1t_pct) + ' · 1T'))]);

  // USD: the index levels stay exactly as they were, even from a commodity entry with a
  // currency; a price under 1000 keeps two decimals.
  await page.click('#a-waehrung-wahl [data-waehrung="USD"]');
  const r = await page.evaluate(() => {
    DATEN.indizes[0].kurs = 999.99;
    DATEN.indizes.splice(1, 1);
    DATEN.rohstoffe.push({ symbol: '^IXIC', kurs: 1000, delta_1t_pct: null, waehrung: 'EUR', stand: 'x' });
    DATEN.indizes[2].kurs = null;
    APP.ansichtZeigen('uebersicht');
    return [...document.querySelectorAll('#a-markt-kacheln .a-kachel')].map((k) => [k.querySelector('.a-kachel-wert').textContent,
      k.querySelector('.a-pill').textContent]);
  });
  const usd = await kacheln(page);
  assert.deepEqual(n(r.slice(0, 4)), [['999,99', '+0,4 % · 1T'], ['1.000', 'k. A. · 1T'],
    ['20.419', '−0,3 % · 1T'], ['k. A.', '+1,1 % · 1T']]);
  assert.match(usd[4].wert, /\$$/);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('eine Kachel ohne jeden Kurs zeigt k. A. und die bloße k. A.-Pill', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    DATEN.indizes = [];
    APP.ansichtZeigen('uebersicht');
    const k = document.querySelector('#a-markt-kacheln [data-symbol="^GSPC"]');
    return [k.querySelector('.a-kachel-wert').textContent, k.querySelector('.a-pill').textContent, !!k.querySelector('svg'),
      document.getElementById('a-chart-kurs').textContent, document.getElementById('a-chart-pill').textContent];
  });
  assert.deepEqual(r, ['k. A.', 'k. A.', false, 'k. A.', 'k. A.']);
  await page.schliessen();
});

test('Chart-Fußnoten: Verlauf eines Index, umgerechneter Bitcoin-Verlauf, Exportpfad, nichts', async () => {
  const page = await gebootet(u, mitApi('live', { speicher: { qv_chart_symbol: 'BTC-USD' } }));
  const btc = await chartFertig(page);
  assert.equal(btc.stand, `Stand ${await page.evaluate(() => DATEN.bitcoin.stand)} · Demo-Live-API · umgerechnet in €`);
  assert.ok(btc.svg && btc.bereiche);
  assert.equal(await text(page, 'a-chart-name'), 'Bitcoin');

  await page.click('#a-markt-kacheln [data-symbol="^GDAXI"]', { force: true });
  const dax = await chartFertig(page);
  assert.match(dax.stand, /^Stand \d{4}-\d\d-\d\d · Demo-Live-API · Indexpunkte$/);
  await page.click('#a-waehrung-wahl [data-waehrung="USD"]');
  await page.click('#a-markt-kacheln [data-symbol="BTC-USD"]', { force: true });
  // A history already in the display currency is neither converted nor marked.
  assert.equal((await chartFertig(page)).stand, `Stand ${await page.evaluate(() => DATEN.bitcoin.stand)} · Demo-Live-API`);
  await page.schliessen();

  // No live layer: the export's 30-day path without range buttons, asked again next time.
  const aus = await gebootet(u);
  const pfad = await chartFertig(aus);
  assert.equal(pfad.stand, '30-Tage-Verlauf aus dem Tagesexport (Live-Chart derzeit nicht erreichbar) · Stand ' +
    await aus.evaluate(() => DATEN.indizes[0].stand));
  assert.ok(pfad.svg);
  assert.equal(pfad.bereiche, false);
  const nichts = await aus.evaluate(() => {
    DATEN.indizes[0].spark_30t = [5];
    DATEN.indizes[0].stand = undefined;
    APP.ansichtZeigen('uebersicht');
  }).then(() => chartFertig(aus));
  assert.deepEqual(nichts, { stand: '', leer: 'Chart derzeit nicht verfügbar (k. A.).', svg: false, bereiche: false });
  await aus.schliessen();
});

test('ein Verlauf wird einmal je Symbol erfragt; nach einer null-Antwort wird erneut gefragt', async () => {
  const page = await gebootet(u, mitApi('live'));
  await chartFertig(page);
  await antwortenZaehlen(page);
  const r = await page.evaluate(async () => {
    const gefragt = [];
    const echt = API.chart;
    API.chart = __gezaehlt((s, z) => { gefragt.push(s + ' ' + z); return s === '^N225' ? Promise.resolve({ werte: [1] }) : echt(s, z); });
    const warte = () => __alleBeantwortet();
    const klick = async (s) => { document.querySelector(`#a-markt-kacheln [data-symbol="${s}"]`).click(); await warte(); };
    await klick('^IXIC');
    await klick('^GSPC');
    await klick('^IXIC');
    APP.ansichtZeigen('uebersicht');
    await warte();
    await klick('^N225');
    await klick('^GSPC');
    await klick('^N225');
    return { gefragt, schluessel: [...window.__QV_TESTHILFEN__.chartCache.keys()].sort(),
      stand: document.getElementById('a-chart-stand').textContent };
  });
  assert.deepEqual(r.gefragt, ['^IXIC max', '^N225 max', '^N225 max']);
  assert.deepEqual(r.schluessel, ['^GSPC|max', '^IXIC|max']);
  assert.match(r.stand, /^30-Tage-Verlauf aus dem Tagesexport/);
  await page.schliessen();
});

test('ein später Verlauf für ein früheres Symbol wird zwischengespeichert, aber nicht über das neue gezeichnet', async () => {
  const page = await gebootet(u, mitApi('live'));
  await chartFertig(page);
  const r = await page.evaluate(async () => {
    const offen = {};
    API.chart = (s) => new Promise((ok) => { offen[s] = ok; });
    const verlauf = (stand) => ({ daten: ['2026-01-01', '2026-01-02'], werte: [1, 2], stand, quelle: 'Q' });
    document.querySelector('#a-markt-kacheln [data-symbol="^IXIC"]').click();
    document.querySelector('#a-markt-kacheln [data-symbol="^N225"]').click();
    offen['^N225'](verlauf('zweiter'));
    await new Promise((ok) => setTimeout(ok, 30));
    offen['^IXIC'](verlauf('erster'));
    await new Promise((ok) => setTimeout(ok, 30));
    const danach = document.getElementById('a-chart-stand').textContent;
    document.querySelector('#a-markt-kacheln [data-symbol="^IXIC"]').click();
    return { danach, name: document.getElementById('a-chart-name').textContent,
      zurueck: document.getElementById('a-chart-stand').textContent, gespeichert: localStorage.getItem('qv_chart_symbol') };
  });
  assert.deepEqual(r, { danach: 'Stand zweiter · Q · Indexpunkte', name: 'Nasdaq', zurueck: 'Stand erster · Q · Indexpunkte', gespeichert: '^IXIC' });
  await page.schliessen();
});

test('ein Verlauf, der eintrifft, während eine andere Ansicht gezeigt wird, wird zwischengespeichert, nicht gezeichnet; der Verzögerungsschalter hält ihn zurück', async () => {
  const page = await gebootet(u, mitApi('live', { speicher: { demo_chart_ms: '4000' } }));
  assert.ok(await page.evaluate(() => {
    const wartet = !!document.querySelector('#a-chart-ziel .a-skelett');
    APP.ansichtZeigen('thesen');
    return wartet;
  }));
  await page.waitForFunction(() => window.__QV_TESTHILFEN__.chartCache.has('^GSPC|max'));
  assert.deepEqual(await page.evaluate(() => [!!document.querySelector('#a-chart-ziel .a-skelett'),
    document.getElementById('a-chart-stand').textContent]), [true, '']);
  await zeigen(page);
  assert.match((await chartFertig(page)).stand, / · Indexpunkte$/);
  await page.schliessen();
});

test('Chart-Symbol: ein unbekannter gespeicherter Wert beginnt beim S&P 500; ein Klick wird für den nächsten Start gespeichert', async () => {
  for (const gespeichert of [undefined, 'AAPL', '^n225', '']) {
    const page = await gebootet(u, gespeichert === undefined ? {} : { speicher: { qv_chart_symbol: gespeichert } });
    assert.equal(await page.evaluate(() => window.__QV_TESTHILFEN__.chartSymbol), '^GSPC', String(gespeichert));
    await page.schliessen();
  }
  const page = await gebootet(u);
  await page.click('#a-markt-kacheln [data-symbol="^N225"]', { force: true });
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('qv_chart_symbol'),
    [...document.querySelectorAll('#a-markt-kacheln .aktiv')].map((k) => k.dataset.symbol)]), ['^N225', ['^N225']]);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await bereit(page);
  assert.deepEqual(await kacheln(page).then((k) => k.filter((x) => x.aktiv).map((x) => x.symbol)), ['^N225']);
  assert.equal(await text(page, 'a-chart-name'), 'Nikkei 225');
  await page.schliessen();
});

test('Marktampel: Zeigerpositionen, Töne und Punkte', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const ue = window.__QV_TESTHILFEN__;
    return {
      positionen: [[-10, 10], [10, 10], [0, 10], [2, 10], [-9.9, 10], [3, 0], [3, null], [3, undefined], [null, 10], ['3', 10], [5, -10]]
        .map(([s, m]) => ue.ampelPosition(s, m)),
      toene: [2, -1, 0, '1', '-2', null, undefined, 'viel', ''].map(ue.faktorTon),
      punkte: [2, 0, -1, '1', null, undefined, 'viel', 1.5].map(ue.faktorPunkte),
    };
  });
  assert.deepEqual(r.positionen, [2, 98, 50, 60, 2, 50, 50, 50, 50, 50, 25]);
  assert.deepEqual(r.toene, ['pos', 'neg', 'neutral', 'pos', 'neg', 'neutral', 'neutral', 'neutral', 'neutral']);
  assert.deepEqual(r.punkte, ['+2', '0', '-1', '+1', 'k. A.', 'k. A.', 'k. A.', '+1.5']);
  await page.schliessen();
});

test('Marktampel-Banner: Zeilen, Chips, Erklärungen und die Euphorie-Warnung', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const a = DATEN.ampel;
    a.farbe = 'rot';
    a.euphorie_flag = true;
    a.max_score = 0;
    a.faktoren = [{ faktor: 'Trend', wert: '<b>fett</b>', punkte: 2, deutung: 'Erklärung' },
      { faktor: 'Breite', punkte: null }, null];
    APP.ansichtZeigen('uebersicht');
    const b = document.querySelector('#uebersicht-wurzel > .a-ampel');
    const klapp = b.querySelector('.a-ampel-klapp .a-klapp');
    klapp.querySelector('.a-klapp-knopf').click();
    return {
      erstes: document.getElementById('uebersicht-wurzel').firstElementChild === b,
      klasse: b.className,
      zeilen: [...b.querySelector('.a-ampel-links').children].map((c) => [c.className, c.textContent]),
      warnung: [b.querySelector('.a-ampel-modus .a-pill').className, b.querySelector('.a-ampel-modus .a-pill').style.fontSize],
      punkt: b.querySelector('.ampel-meter-punkt').style.left,
      chips: [...b.querySelectorAll('.faktor-chip')].map((c) => [c.title, c.querySelector('.fc-name').textContent,
        c.querySelector('.fc-wert').className, c.querySelector('.fc-wert').textContent]),
      deutung: [...b.querySelectorAll('.a-ampel-deutung')].map((d) => [d.firstChild.className, d.firstChild.textContent, d.lastChild.textContent]),
      methodik: b.querySelector('.a-ampel-klapp .a-fussnote').textContent,
      label: klapp.querySelector('.a-klapp-knopf').textContent,
      fett: b.querySelectorAll('b').length,
    };
  });
  assert.equal(r.erstes, true);
  assert.equal(r.klasse, 'a-ampel rot');
  const stand = await page.evaluate(() => H.datumDe(DATEN.ampel.stand));
  assert.deepEqual(r.zeilen, [['a-kachel-name', 'Marktampel · Stand ' + stand], ['a-ampel-modus', 'Selektiv investiert Euphorie-Warnung'],
    ['ampel-meter', ''], ['a-ampel-score', 'Score 2 / ±–']]);
  assert.deepEqual(r.warnung, ['a-pill neg', '10.5px']);
  assert.equal(r.punkt, '50%');
  assert.deepEqual(r.chips, [['Erklärung', 'Trend', 'fc-wert mono pos', '<b>fett</b>'], ['', 'Breite', 'fc-wert mono neutral', 'k. A.']]);
  assert.deepEqual(r.deutung, [['mono pos', 'Trend +2 · <b>fett</b>', 'Erklärung'], ['mono neutral', 'Breite k. A. · ', '']]);
  assert.match(r.methodik, /^Fünf Faktoren/);
  assert.equal(r.label, '▸Faktoren einklappen');
  assert.equal(r.fett, 0);

  // Without explanations there is no collapsible; without ampel no banner.
  const ohne = await page.evaluate(() => {
    DATEN.ampel.faktoren = [{ faktor: 'x', wert: 'y', punkte: -1, deutung: '' }];
    DATEN.ampel.score = undefined;
    DATEN.ampel.max_score = 10;
    APP.ansichtZeigen('uebersicht');
    const mit = [!!document.querySelector('.a-ampel-klapp'), document.querySelector('.a-ampel-score').textContent,
      document.querySelector('.ampel-meter-punkt').style.left];
    delete DATEN.ampel;
    APP.ansichtZeigen('uebersicht');
    return [...mit, !!document.querySelector('.a-ampel'), document.getElementById('uebersicht-wurzel').firstElementChild.className];
  });
  assert.deepEqual(ohne, [false, 'Score k. A. / ±10', '50%', false, 'a-dash-haupt']);
  await page.schliessen();
});

// A valuation handed to the card as the portfolio module would give it.
async function portfolioKarte(page, bewertung) {
  return page.evaluate((b) => {
    PF.laden = () => ({ transaktionen: [{ ticker: 'X' }], snapshots: [] });
    PF.bewerten = () => b;
    APP.ansichtZeigen('uebersicht');
    const k = document.querySelector('.a-dash-seite > .a-karte');
    return {
      hero: k.querySelector('.a-hero-wert')?.textContent ?? null,
      pills: [...k.querySelectorAll('.a-pf-pills .a-pill')].map((p) => [p.className, p.textContent]),
      zeilen: [...k.querySelectorAll('.a-zeile')].map((z) => [z.querySelector('.a-zeile-name').textContent,
        z.querySelector('.a-zeile-sub').textContent, z.querySelector('.a-pill').textContent]),
      fuss: k.querySelector('.a-fussnote')?.textContent ?? null,
      knopf: k.querySelector('button')?.textContent ?? null,
    };
  }, bewertung).then(n);
}

test('Portfolio-Karte: Summe, Tages- und Gesamtänderung, die drei größten Positionen, fehlende Kurse', async () => {
  const page = await gebootet(u, { bewegung: 'reduce' });
  const zeile = (ticker, name, wert, gewicht, delta) => ({ pos: { ticker }, info: { name, logo: null }, wert_eur: wert, gewicht_pct: gewicht, delta_1t_pct: delta });
  const voll = await portfolioKarte(page, {
    gesamt_eur: 11000, tages_delta_eur: 1000, investiert_eur: 8800,
    zeilen: [zeile('A', 'Alpha', 1000, 9.1, 1), zeile('B', '', 6000, 54.5, -2), zeile('C', 'Gamma', null, null, null),
      zeile('D', 'Delta', 4000, 36.4, 0)],
    offen: ['C', 'E'],
  });
  const soll = n(await page.evaluate(() => [H.preisText(11000, 'EUR', 0), H.fmtDelta(10), H.fmtDelta(25)]));
  assert.equal(voll.hero, soll[0]);
  assert.deepEqual(voll.pills, [['a-pill pos', soll[1] + ' · heute'], ['a-pill pos', soll[2] + ' · gesamt']]);
  assert.deepEqual(voll.zeilen, [['B', '54,5 % Gewicht', '−2,0 % · 1T'], ['Delta', '36,4 % Gewicht', '0,0 % · 1T'],
    ['Alpha', '9,1 % Gewicht', '+1,0 % · 1T']]);
  assert.equal(voll.fuss, 'Ohne aktuellen Kurs: C, E (k. A.).');
  assert.equal(voll.knopf, 'Zum Portfolio');

  // Every price missing: no total, no day change, and no "gesamt" pill against a missing total.
  const ohneKurse = await portfolioKarte(page, { gesamt_eur: null, tages_delta_eur: null, investiert_eur: 500,
    zeilen: [zeile('C', 'Gamma', null, null, null)], offen: ['C'] });
  assert.deepEqual([ohneKurse.hero, ohneKurse.pills], ['k. A.', [['a-pill neutral', 'k. A. · heute']]]);
  assert.deepEqual(ohneKurse.zeilen, [['Gamma', '', 'k. A. · 1T']]);

  // Nothing invested (only gifts) and a day that took the whole value: no total, so no day change either.
  const nichts = await portfolioKarte(page, { gesamt_eur: 0, tages_delta_eur: -100, investiert_eur: 0, zeilen: [], offen: [] });
  assert.deepEqual(nichts.pills, [['a-pill neutral', 'k. A. · heute']]);
  assert.equal(nichts.fuss, null);
  const negativ = await portfolioKarte(page, { gesamt_eur: -20, tages_delta_eur: -50, investiert_eur: 0, zeilen: [], offen: [] });
  assert.deepEqual(negativ.pills, [['a-pill neutral', 'k. A. · heute']]);

  // Both buttons open the portfolio view.
  await page.click('.a-dash-seite button', { force: true });
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.navAktiv]), ['portfolio', 'portfolio']);
  await page.schliessen();
});

test('Portfolio-Karte: nur beim ersten Rendern hochgezählt', async () => {
  const page = await gebootet(u, { speicher: { demo_konto: 'angemeldet' } });
  const erst = await page.evaluate(() => document.querySelector('.a-hero-wert').textContent);
  // The count runs on animation frames, which a busy machine delays: wait for its end, not a fixed time.
  await page.waitForFunction(() => document.querySelector('.a-hero-wert').textContent === H.preisText(PF.bewerten().gesamt_eur, 'EUR', 0));
  const ende = await page.evaluate(() => document.querySelector('.a-hero-wert').textContent);
  assert.notEqual(erst, ende);
  assert.equal(ende, await page.evaluate(() => H.preisText(PF.bewerten().gesamt_eur, 'EUR', 0)));
  const spaeter = await page.evaluate(() => { APP.ansichtZeigen('uebersicht'); return document.querySelector('.a-hero-wert').textContent; });
  assert.equal(spaeter, ende);
  assert.equal(await page.evaluate(() => document.getElementById('uebersicht-wurzel').classList.contains('a-stagger')), true);
  await page.schliessen();
});

test('Signale: redaktionelle Reihenfolge, vier Zeilen, der Rest einklappbar', async () => {
  const page = await gebootet(u);
  const karte = (liste) => page.evaluate((l) => {
    DATEN.signale = l;
    APP.ansichtZeigen('uebersicht');
    const k = [...document.querySelectorAll('.a-karte')].find((x) => x.querySelector('.a-karte-titel')?.firstChild.textContent === 'Top-Signale');
    const klapp = k.querySelector('.a-klapp');
    return {
      zeilen: [...k.querySelectorAll(':scope > .a-zeile')].map((z) => z.querySelector('.a-zeile-name').textContent),
      klapp: klapp ? [klapp.querySelector('.a-klapp-knopf').textContent, [...klapp.querySelectorAll('.a-zeile-name')].map((z) => z.textContent)] : null,
      leer: k.querySelector('.a-leer-hinweis')?.textContent ?? null,
      knopf: [k.querySelector('.a-titel-aktion button').textContent, k.querySelector('.a-titel-aktion button').dataset.ansicht],
    };
  }, liste);
  const s = (titel, kategorie) => ({ titel, kategorie, schwere: 'info', text: 't' });
  const vier = await karte([s('w', 'watchlist'), s('m1', 'markt'), s('x', 'makro'), s('m2', 'markt')]);
  assert.deepEqual(vier.zeilen, ['m1', 'm2', 'w', 'x']);
  assert.equal(vier.klapp, null);
  assert.deepEqual(vier.knopf, ['Signal-Center', 'signale']);
  const fuenf = await karte([s('mk', 'makro'), s('h', 'hotstock'), s('t', 'these'), s('m', 'markt'), s('o')]);
  assert.deepEqual(fuenf.zeilen, ['m', 't', 'h', 'mk']);
  assert.deepEqual(fuenf.klapp, ['▸Alle 5 Signale anzeigen', ['o']]);
  assert.equal((await karte([])).leer, 'Keine Signale (k. A.).');
  assert.equal((await karte(undefined)).leer, 'Keine Signale (k. A.).');
  await page.click('.a-titel-aktion [data-ansicht="signale"]', { force: true });
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'signale');
  await page.schliessen();
});

// The movers card for a watchlist of values with these day changes.
async function movers(page, deltas) {
  return page.evaluate((d) => {
    DATEN.watchlist = [{ werte: d.map((x, i) => ({ ticker: 'T' + i, name: 'N' + i, delta_1t_pct: x })) },
      { werte: [{ ticker: 'PRIV', name: 'Privat', delta_1t_pct: 99, privat: true }, null] }];
    APP.ansichtZeigen('uebersicht');
    const k = [...document.querySelectorAll('.a-karte')].find((x) => x.querySelector('.a-karte-titel')?.textContent === 'Watchlist-Movers · 1 Tag');
    const paar = (g) => [...g.children].map((s) => [...s.querySelectorAll('.a-zeile-sub')].map((z) => z.textContent));
    const grids = [...k.querySelectorAll('.a-movers-grid')];
    return {
      erstes: grids[0] ? paar(grids[0]) : null,
      zweites: grids[1] ? paar(grids[1]) : null,
      klapp: k.querySelector('.a-klapp-knopf')?.textContent ?? null,
      leer: k.querySelector('.a-leer-hinweis')?.textContent ?? null,
    };
  }, deltas);
}

test('Movers: beide Enden der sortierten Liste, null-Werte und private Werte ausgelassen', async () => {
  const page = await gebootet(u);
  // T0..T5 with changes 6..1: the third and fourth strongest stand in both columns.
  const sechs = await movers(page, [6, 5, 4, 3, 2, 1, null]);
  assert.deepEqual(sechs, { erstes: [['T0', 'T1', 'T2', 'T3'], ['T5', 'T4', 'T3', 'T2']], zweites: null, klapp: null, leer: null });
  const neun = await movers(page, [9, 8, 7, 6, 5, 4, 3, 2, 1]);
  assert.deepEqual(neun.erstes, [['T0', 'T1', 'T2', 'T3'], ['T8', 'T7', 'T6', 'T5']]);
  assert.deepEqual(neun.zweites, [['T4', 'T5', 'T6', 'T7', 'T8'], ['T4', 'T3', 'T2', 'T1', 'T0']]);
  assert.equal(neun.klapp, '▸Mehr Movers anzeigen');
  const zwanzig = await movers(page, Array.from({ length: 20 }, (_, i) => 20 - i));
  assert.deepEqual(zwanzig.zweites, [['T4', 'T5', 'T6', 'T7', 'T8'], ['T15', 'T14', 'T13', 'T12', 'T11']]);
  // Equal changes keep the export order.
  assert.deepEqual((await movers(page, [1, 1, 2])).erstes, [['T2', 'T0', 'T1'], ['T1', 'T0', 'T2']]);
  assert.equal((await movers(page, [null, undefined])).leer, 'k. A.');
  await page.schliessen();
});

test('Movers öffnen das Wertpapier-Pop-up, wenn es existiert', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const zeile = () => [...document.querySelectorAll('.a-movers-grid .a-zeile')][0];
    const ohne = (() => { delete APP.wertModal; zeile().click(); return 'kein Fehler'; })();
    const geoeffnet = [];
    APP.wertModal = (t) => geoeffnet.push(t);
    zeile().click();
    return [ohne, geoeffnet, zeile().style.cursor];
  });
  assert.deepEqual(r, ['kein Fehler', ['RHM.DE'], 'pointer']);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('anstehende Zahlen binnen sieben Tagen, Dividenden eigener Bestände zuerst', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const tag = (v) => { const d = new Date(APP.heuteIso() + 'T00:00:00Z'); d.setUTCDate(d.getUTCDate() + v); return d.toISOString().slice(0, 10); };
    DATEN.watchlist = [{ werte: [
      { ticker: 'ACHT', termin: tag(8) }, { ticker: 'HEUTE', name: 'Heute AG', termin: tag(0) }, { ticker: 'GESTERN', termin: tag(-1) },
      { ticker: 'SIEBEN', termin: tag(7) }, { ticker: 'OHNE', termin: '' }, { ticker: 'P', termin: tag(1), privat: true },
      ...Array.from({ length: 5 }, (_, i) => ({ ticker: 'S' + i, termin: tag(20 + i) }))] }];
    DIVIDENDEN.kalender = [
      { ticker: 'A', ex: tag(3), betrag: 1.5, waehrung: 'EUR' }, { ticker: 'B', ex: tag(1), betrag: null },
      { ticker: 'C', ex: tag(2), betrag: 2 }, { ticker: 'D', ex: tag(5), betrag: 1 }];
    const lesen = (titel) => {
      APP.ansichtZeigen('uebersicht');
      const k = [...document.querySelectorAll('.a-karte')].find((x) => x.querySelector('.a-karte-titel')?.firstChild.textContent === titel);
      return [...k.querySelectorAll('.a-zeile')].map((z) => [z.querySelector('.a-zeile-name').textContent,
        z.querySelector('.a-zeile-sub').textContent, z.querySelector('.a-zeile-rechts').textContent]);
    };
    const termine = lesen('Anstehende Zahlen');
    const alle = lesen('Nächste Dividenden');
    localStorage.setItem('qv_portfolio_v2', JSON.stringify({ transaktionen: [
      { datum: '2026-01-01', typ: 'kauf', ticker: 'D', anzahl: 1, kurs: 1, waehrung: 'EUR' }], snapshots: [] }));
    const eigene = lesen('Nächste Dividenden');
    return { termine, alle, eigene, tage: [0, 7, 8, 1, 2, 3, 5].map((v) => H.datumDe(tag(v))),
      preise: [H.preisText(1.5, 'EUR', 2), H.preisText(2, 'USD', 2), H.preisText(1, 'USD', 2)] };
  });
  const [t0, t7, t8, t1, t2, t3, t5] = r.tage;
  assert.deepEqual(r.termine, [['Heute AG', 'HEUTE', `${t0} · in 0 T`], ['SIEBEN', 'SIEBEN', `${t7} · in 7 T`],
    ['ACHT', 'ACHT', t8], ['S0', 'S0', r.termine[3][2]], ['S1', 'S1', r.termine[4][2]], ['S2', 'S2', r.termine[5][2]]]);
  assert.deepEqual(r.alle, [['B', `Ex ${t1}`, 'k. A.'], ['C', `Ex ${t2}`, r.preise[1]], ['A', `Ex ${t3}`, r.preise[0]]]);
  assert.deepEqual(r.eigene, [['D', `Ex ${t5} · im Portfolio`, r.preise[2]]]);
  await page.schliessen();
});

test('Fear & Greed: Wert aus dem Export, der Live-Wert einmal abgerufen, k. A. ohne beide', async () => {
  const page = await gebootet(u);
  const fg = () => page.evaluate(() => {
    const z = document.getElementById('a-fg-ziel');
    return { text: z.textContent, marke: z.querySelector('.a-fg-marke')?.style.left ?? null };
  });
  const stand = await page.evaluate(() => DATEN.bitcoin.fg.stand);
  assert.deepEqual(await fg(), { text: `62GierVor 7 Tagen: 48 · Stand ${stand}`, marke: '62%' });
  const ohne = await page.evaluate(() => {
    DATEN.bitcoin.fg = { wert: null, label: 'x' };
    APP.ansichtZeigen('uebersicht');
    const a = document.getElementById('a-fg-ziel').textContent;
    DATEN.bitcoin.fg = { wert: 0 };
    APP.ansichtZeigen('uebersicht');
    const b = document.getElementById('a-fg-ziel').textContent;
    delete DATEN.bitcoin;
    APP.ansichtZeigen('uebersicht');
    return [a, b, document.getElementById('a-fg-ziel').textContent];
  });
  assert.deepEqual(ohne, ['k. A.', '0Stand k. A.', 'k. A.']);
  await page.schliessen();

  const live = await gebootet(u, mitApi('live'));
  await live.waitForFunction(() => document.getElementById('a-fg-ziel').textContent.startsWith('64'));
  await antwortenZaehlen(live);
  const r = await live.evaluate(async () => {
    let gefragt = 0;
    API.feargreed = __gezaehlt(() => { gefragt += 1; return Promise.resolve({ wert: 10 }); });
    APP.ansichtZeigen('uebersicht');
    const sofort = document.getElementById('a-fg-ziel').textContent;
    await __alleBeantwortet();
    return [sofort, gefragt];
  });
  assert.deepEqual(r, ['64GierVor 7 Tagen: 51 · Stand live', 0]);
  await live.schliessen();
});

test('Fear & Greed: eine Live-Antwort ohne Wert ist kein Messwert und wird erneut erfragt', async () => {
  // The empty live layer answers null at boot, so nothing is cached before the test's answers.
  const page = await gebootet(u, mitApi('leer'));
  await antwortenZaehlen(page);
  const r = await page.evaluate(async () => {
    const antworten = [null, { wert: null, label: 'leer' }, { wert: 30, label: 'Angst', stand: 's' }, { wert: 90 }];
    let gefragt = 0;
    API.feargreed = __gezaehlt(() => Promise.resolve(antworten[gefragt++]));
    const texte = [];
    for (let i = 0; i < 4; i += 1) {
      APP.ansichtZeigen('uebersicht');
      await __alleBeantwortet();
      texte.push(document.getElementById('a-fg-ziel').textContent);
    }
    return { texte, gefragt };
  });
  const export_ = await page.evaluate(() => `62GierVor 7 Tagen: 48 · Stand ${DATEN.bitcoin.fg.stand}`);
  assert.deepEqual(r.texte.slice(1), [export_, '30AngstStand s', '30AngstStand s']);
  assert.equal(r.gefragt, 3);
  await page.schliessen();
});

test('Briefings: das neueste jeder Art oder die leere Karte', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const rechts = () => document.querySelectorAll('#uebersicht-wurzel > .a-zwei-spalten')[0].lastElementChild;
    const lesen = (eintraege) => {
      APP.zustand.feed = { eintraege };
      APP.ansichtZeigen('uebersicht');
      return [...rechts().children].map((c) => {
        const karte = c.matches('.a-brief-karte') ? c : c.querySelector('.a-brief-karte');
        return karte ? [c === karte ? '' : c.style.marginTop, karte.querySelector('.a-kachel-name').textContent,
          karte.querySelector('.a-schlagzeile').textContent, karte.querySelectorAll('li').length]
          : [c.querySelector('.a-karte-titel').textContent, c.querySelector('.a-leer-hinweis').textContent];
      });
    };
    const e = (edition, schlagzeile) => ({ edition, datei: schlagzeile + '.html', schlagzeile, kernpunkte: ['1', '2', '3', '4', '5'] });
    const beide = lesen([e('hotstocks', 'H1'), null, e('weekly', 'W1'), e('daily', 'D1'), e('hotstocks', 'H2')]);
    const nurHot = lesen([e('hotstocks', 'H1')]);
    const ohneEdition = lesen([{ datei: 'x.html', schlagzeile: 'X' }]);
    const leer = lesen([]);
    lesen([e('daily', 'D1')]);
    rechts().querySelector('.a-brief-karte').click();
    return { beide, nurHot, ohneEdition, leer, ansicht: APP.zustand.ansicht };
  });
  assert.deepEqual(r.beide, [['', 'Neuestes Briefing', 'W1', 3], ['16px', 'Hot Stocks — neueste Picks', 'H1', 3]]);
  assert.deepEqual(r.nurHot, [['0px', 'Hot Stocks — neueste Picks', 'H1', 3]]);
  assert.deepEqual(r.ohneEdition, [['', 'Neuestes Briefing', 'X', 0]]);
  assert.deepEqual(r.leer, [['Briefings', 'Noch keine Ausgaben im Feed.']]);
  assert.equal(r.ansicht, 'lesen');
  await page.schliessen();
});

test('jede Karte hat ihren Leerzustand; die Fußnote nennt Kursdatum und Quelle', async () => {
  const page = await gebootet(u, { vorher: (p) => p.addInitScript(() => { window.__DEMO_API = 'leer'; }) });
  await antwortenZaehlen(page);
  const r = await page.evaluate(async () => {
    for (const [name, f] of Object.entries(API)) if (typeof f === 'function') API[name] = __gezaehlt(f);
    window.DATEN = {};
    window.DIVIDENDEN = {};
    APP.ansichtZeigen('uebersicht');
    await __alleBeantwortet();
    const w = document.getElementById('uebersicht-wurzel');
    const fuss = w.lastElementChild.textContent;
    const hinweise = [...w.querySelectorAll('.a-leer-hinweis')].map((h) => h.textContent);
    const ohnePf = (() => { const pf = window.PF; window.PF = undefined; APP.ansichtZeigen('uebersicht');
      const t = document.querySelector('.a-dash-seite .a-leer-hinweis').textContent; window.PF = pf; return t; })();
    return { fuss, hinweise, ohnePf, kinder: [...w.children].map((c) => c.className) };
  });
  assert.deepEqual(r.kinder, ['a-dash-haupt', 'a-kachel-grid', 'a-zwei-spalten', 'a-zwei-spalten', 'a-fussnote']);
  assert.deepEqual(r.hinweise, ['Chart derzeit nicht verfügbar (k. A.).', 'Noch keine Transaktionen — starte im Portfolio-Tab.', 'k. A.',
    'Keine Signale (k. A.).', 'k. A.', ...r.hinweise.slice(5, -2), 'Keine anstehenden Termine (k. A.).', 'Keine anstehenden Termine (k. A.).']);
  assert.equal(r.fuss, 'Kursdaten: Stand k. A. · Live-Aufwertung über die eigene API, sobald erreichbar. Keine Anlageberatung.');
  assert.equal(r.ohnePf, 'Portfolio-Modul nicht geladen.');
  const mitQuelle = await page.evaluate(() => {
    window.DATEN = { meta: { kurs_stand: '2026-12-16', kurs_quelle: 'Börse <X>' } };
    APP.ansichtZeigen('uebersicht');
    return document.getElementById('uebersicht-wurzel').lastElementChild.textContent;
  });
  assert.equal(mitQuelle, 'Kursdaten: Stand 16.12.2026 · Börse <X> · Live-Aufwertung über die eigene API, sobald erreichbar. Keine Anlageberatung.');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('ein fehlschlagendes Modul lässt die anderen Karten stehen', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    PF.laden = () => { throw new Error('kaputt'); };
    APP.ansichtZeigen('uebersicht');
    const w = document.getElementById('uebersicht-wurzel');
    return [document.querySelector('.a-dash-seite .a-karte').textContent, w.querySelectorAll('.a-kachel').length, w.lastElementChild.className];
  });
  assert.deepEqual(r, ['Portfoliok. A.', 5, 'a-fussnote']);
  await page.schliessen();
});

// A live layer whose answers the test sets one by one.
async function liveSteuern(page) {
  await page.evaluate(() => {
    window.__antwort = null;
    API.live = true;
    API.kurse = () => Promise.resolve(window.__antwort);
  });
}

async function takt(page, antwort) {
  await antwortenZaehlen(page);
  return page.evaluate(async (a) => {
    window.__antwort = a;
    const kurse = API.kurse;
    API.kurse = __gezaehlt(kurse);
    document.dispatchEvent(new CustomEvent('a-takt'));
    await __alleBeantwortet();
    API.kurse = kurse;
    return [...document.querySelectorAll('#a-markt-kacheln .a-kachel')].map((k) => {
      const w = k.querySelector('.a-kachel-wert');
      return [k.dataset.symbol, w.textContent, w.className, k.querySelector('.a-pill').textContent];
    });
  }, antwort).then(n);
}

test('Live-Aktualisierung: geänderte Werte blinken nach der Tagesänderung, unveränderte nicht, der Kopf folgt', async () => {
  const page = await gebootet(u);
  await liveSteuern(page);
  const a = await takt(page, { '^GSPC': { kurs: 6112.4, delta_1t_pct: 0.4 }, '^IXIC': { kurs: 20500, delta_1t_pct: -1 },
    '^GDAXI': { kurs: 21000, delta_1t_pct: 0 }, 'BTC-USD': { kurs: null, delta_1t_pct: 5 } });
  const tabelle = Object.fromEntries(a.map(([s, ...rest]) => [s, rest]));
  assert.deepEqual(tabelle['^GSPC'], ['6.112', 'a-kachel-wert', '+0,4 % · 1T']);
  assert.deepEqual(tabelle['^IXIC'], ['20.500', 'a-kachel-wert a-blitz-neg', '−1,0 % · 1T']);
  assert.deepEqual(tabelle['^GDAXI'], ['21.000', 'a-kachel-wert a-blitz-pos', '0,0 % · 1T']);
  // A quote without a price is not taken: the export stays.
  assert.equal(tabelle['BTC-USD'][1], 'a-kachel-wert');
  assert.deepEqual(n(await page.evaluate(() => [document.getElementById('a-chart-kurs').textContent,
    document.getElementById('a-chart-pill').textContent])), ['6.112', '+0,4 % · 1T']);

  // The next tick without a price for the Nasdaq keeps its earlier live quote; the head follows the chart symbol.
  await page.click('#a-markt-kacheln [data-symbol="^IXIC"]', { force: true });
  const b = await takt(page, { '^GSPC': { kurs: 6200, delta_1t_pct: 1.5 }, '^IXIC': { kurs: null } });
  assert.deepEqual(Object.fromEntries(b.map(([s, w]) => [s, w]))['^IXIC'], '20.500');
  assert.deepEqual(n(await page.evaluate(() => [document.getElementById('a-chart-kurs').textContent,
    document.getElementById('a-chart-pill').textContent])), ['20.500', '−1,0 % · 1T']);
  // A null answer changes nothing.
  const c = await takt(page, null);
  assert.deepEqual(c.map(([, w]) => w), b.map(([, w]) => w));
  await page.schliessen();
});

test('Live-Aktualisierung: ein leerer Wertplatz blinkt nicht; eine verborgene Übersicht bleibt unberührt', async () => {
  const page = await gebootet(u);
  await liveSteuern(page);
  await page.evaluate(() => { document.querySelector('#a-markt-kacheln [data-symbol="^N225"] .a-kachel-wert').textContent = ''; });
  const a = await takt(page, { '^N225': { kurs: 40000, delta_1t_pct: -2 } });
  assert.deepEqual(a.find(([s]) => s === '^N225').slice(1, 3), ['40.000', 'a-kachel-wert']);

  await page.evaluate(() => APP.ansichtZeigen('thesen'));
  const b = await takt(page, { '^N225': { kurs: 41000, delta_1t_pct: 3 } });
  assert.deepEqual(b.find(([s]) => s === '^N225').slice(1), ['40.000', 'a-kachel-wert', '−2,0 % · 1T']);
  // Nor was the quote taken while hidden: the tick did not run at all.
  await page.evaluate(() => { window.__antwort = null; });
  await zeigen(page);
  assert.equal((await kacheln(page)).find((k) => k.symbol === '^N225').wert, '40.000');
  // A live quote without a path gives its tile no sparkline at the next render.
  assert.equal((await kacheln(page)).find((k) => k.symbol === '^N225').spark, false);
  await page.schliessen();
});

test('mit der Demo-Live-Schicht bewegt jeder Takt die Kurse', async () => {
  const page = await gebootet(u, mitApi('live'));
  await page.waitForFunction(() => document.querySelector('#a-markt-kacheln .a-kachel-wert').textContent !== '6.112');
  const vorher = (await kacheln(page)).map((k) => k.wert);
  const nachher = await takt(page, undefined).then(() => kacheln(page));
  assert.ok(nachher.every((k, i) => k.wert !== vorher[i]), JSON.stringify([vorher, nachher.map((k) => k.wert)]));
  await page.schliessen();
});

test('Live-Aktualisierung: eine zweite Änderung startet das laufende Aufblinken neu', async () => {
  const page = await gebootet(u);
  await liveSteuern(page);
  const r = await page.evaluate(async () => {
    const slot = document.querySelector('#a-markt-kacheln [data-symbol="^GDAXI"] .a-kachel-wert');
    const tick = async (kurs) => {
      window.__antwort = { '^GDAXI': { kurs, delta_1t_pct: 1 } };
      document.dispatchEvent(new CustomEvent('a-takt'));
      await new Promise((ok) => setTimeout(ok, 0));
      return slot.getAnimations()[0];
    };
    const erste = await tick(21000);
    await new Promise((ok) => setTimeout(ok, 400));
    const alt = erste.currentTime;
    const zweite = await tick(22000);
    return { name: zweite.animationName, neu: zweite !== erste, alt, jetzt: zweite.currentTime };
  });
  assert.equal(r.name, 'a-blitz-pos');
  assert.ok(r.neu, 'a new animation');
  assert.ok(r.alt > 200 && r.jetzt < r.alt, JSON.stringify(r));
  await page.schliessen();
});

// A live layer that holds every request until the test answers it by its number, so answers
// can arrive in any order and after a re-render.
async function liveGehalten(page) {
  await page.evaluate(() => {
    window.__offen = { kurse: [], fg: [] };
    API.live = true;
    API.kurse = () => new Promise((ok) => window.__offen.kurse.push(ok));
    API.feargreed = () => new Promise((ok) => window.__offen.fg.push(ok));
  });
}

test('Live-Aktualisierung: eine ältere Antwort überschreibt nie die Kurse einer neueren', async () => {
  const faelle = [
    // name, the steps in order: 'takt' asks again, 'neu' re-renders the overview (which asks too),
    // a number answers that request
    ['two ticks, answers in order', ['takt', 'takt', 0, 1]],
    ['two ticks, answers reversed', ['takt', 'takt', 1, 0]],
    ['tick, then re-render; the older answer comes last', ['takt', 'neu', 1, 0]],
  ];
  for (const [name, schritte] of faelle) {
    const page = await gebootet(u);
    await liveGehalten(page);
    const r = await page.evaluate(async (schritte) => {
      const warte = () => new Promise((ok) => setTimeout(ok, 0));
      const antworten = [];
      for (const schritt of schritte) {
        if (schritt === 'takt') document.dispatchEvent(new CustomEvent('a-takt'));
        else if (schritt === 'neu') APP.ansichtZeigen('uebersicht');
        else {
          // Answer 0 is the older one; every later answer is higher.
          const kurs = 6000 + 300 * schritt;
          window.__offen.kurse[schritt]({ '^GSPC': { kurs, delta_1t_pct: schritt === 0 ? -1 : 2 } });
          antworten.push(kurs);
        }
        await warte();
      }
      const kachel = () => document.querySelector('#a-markt-kacheln [data-symbol="^GSPC"] .a-kachel-wert').textContent;
      const sicht = [kachel(), document.getElementById('a-chart-kurs').textContent,
        document.getElementById('a-chart-pill').textContent];
      // What the next render draws from the kept quotes.
      APP.ansichtZeigen('uebersicht');
      return [...sicht, kachel()];
    }, schritte);
    assert.deepEqual(n(r), ['6.300', '6.300', '+2,0 % · 1T', '6.300'], name);
    assert.deepEqual(page.fehler, [], name);
    await page.schliessen();
  }
});

test('Fear & Greed: eine Antwort nach dem Neuzeichnen schreibt nicht in die neue Übersicht', async () => {
  // The empty live layer answers null at boot, so no reading is cached before the held ones.
  const page = await gebootet(u, mitApi('leer'));
  await liveGehalten(page);
  const r = await page.evaluate(async () => {
    const warte = () => new Promise((ok) => setTimeout(ok, 0));
    const ziel = () => document.getElementById('a-fg-ziel');
    APP.ansichtZeigen('uebersicht');
    const alt = ziel();
    APP.ansichtZeigen('uebersicht');
    const gezeichnet = ziel().textContent;
    window.__offen.fg[0]({ wert: 20, label: 'Angst', stand: 'alt' });
    await warte();
    const nachAlter = [ziel().textContent, alt.isConnected, alt.textContent];
    // The new view's own request fills it, with the reading that arrived first.
    window.__offen.fg[1]({ wert: 80, label: 'Gier', stand: 'neu' });
    await warte();
    return { gezeichnet, nachAlter, nachNeuer: ziel().textContent, anfragen: window.__offen.fg.length };
  });
  assert.deepEqual(r.nachAlter, [r.gezeichnet, false, r.gezeichnet]);
  assert.equal(r.nachNeuer, '20AngstStand alt');
  assert.equal(r.anfragen, 2);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});
