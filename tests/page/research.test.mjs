// Research views Markt-Map, Sektoren and Thesen, the shared head row and the
// catalogue "Mehr", drawn from the demo export or from small fixtures that
// replace parts of it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

// Boot options that replace fields of the export after the demo's daten.js has built it.
function exportMit(felder) {
  return { daten: `Object.assign(window.DATEN, ${JSON.stringify(felder)});` };
}

// Records every treemap call instead of only drawing it.
async function treemapMitschreiben(page) {
  await page.evaluate(() => {
    window.__treemap = [];
    const echt = CHARTS.treemap;
    CHARTS.treemap = function (ziel, gruppen, o) {
      window.__treemap.push({ hoehe: o.hoehe, metrik: o.metrik, grenze: o.grenze, label: o.metrik_label,
        gruppen: gruppen.map((g) => ({ name: g.name, schluessel: g.schluessel, ticker: g.werte.map((w) => w.ticker), felder: Object.keys(g).sort() })),
        verbunden: ziel.isConnected });
      return echt.apply(this, arguments);
    };
  });
}

function zeigen(page, name) {
  return page.evaluate((n) => APP.ansichtZeigen(n), name);
}

function kopf(page, wurzel) {
  return page.evaluate((w) => {
    const k = document.querySelector('#' + w + ' > .a-research-kopf');
    if (!k) return null;
    const web = k.querySelector('[data-seite-embed]');
    return {
      hinweis: k.querySelector('.a-research-hinweis').textContent,
      segmente: [...k.querySelectorAll('.a-segmente button')].map((b) => (b.classList.contains('aktiv') ? '*' : '') + b.textContent),
      web: web ? [web.textContent, web.className, web.getAttribute('data-seite-embed'), web.getAttribute('data-titel')] : null,
      webZuletzt: web ? web === k.lastElementChild.lastElementChild : null,
    };
  }, wurzel);
}

test('Markt-Map: Kopf, Kennzahl-Umschalter über Ansichten hinweg behalten, private Werte ausgelassen, Fußnote', async () => {
  const page = await gebootet(u);
  await treemapMitschreiben(page);
  await zeigen(page, 'marktmap');
  assert.deepEqual(await kopf(page, 'marktmap-wurzel'), {
    hinweis: 'Fläche = Marktkapitalisierung · Farbe = Bewegung. Klick öffnet den Wert.',
    segmente: ['*1 Tag', '1 Woche', '30 Tage'],
    web: ['Im Web öffnen', 'a-knopf zart klein', 'markt-map.html', 'Markt-Map'],
    webZuletzt: true,
  });
  let aufruf = await page.evaluate(() => window.__treemap.at(-1));
  assert.deepEqual([aufruf.metrik, aufruf.grenze, aufruf.label, aufruf.verbunden], ['delta_1t_pct', 3, '1 Tag', true]);
  // Groups are reduced to name, key and the visible values; the demo's private ZZ.INT never reaches the chart.
  assert.deepEqual(aufruf.gruppen[3], { name: 'Industrie & Verteidigung', schluessel: 'industrie', ticker: ['SIE.DE', 'RHM.DE', 'AIR.PA'], felder: ['name', 'schluessel', 'werte'] });
  assert.equal(await page.evaluate(() => document.querySelectorAll('#marktmap-wurzel [data-ticker="ZZ.INT"]').length), 0);
  assert.ok(await page.evaluate(() => document.querySelectorAll('#marktmap-wurzel .a-map-karte svg [data-ticker="NVDA"]').length === 1));
  const stand = await page.evaluate(() => H.datumDe(DATEN.watchlist[0].stand));
  assert.equal(await page.evaluate(() => document.querySelector('#marktmap-wurzel > .a-fussnote').textContent),
    `Watchlist des Tagesexports, sektor-gruppiert · Stand ${stand}.`);

  for (const [label, feld, grenze] of [['1 Woche', 'delta_1w_pct', 6], ['30 Tage', 'delta_30t_pct', 12], ['1 Tag', 'delta_1t_pct', 3], ['30 Tage', 'delta_30t_pct', 12]]) {
    await page.evaluate((l) => [...document.querySelectorAll('#marktmap-wurzel .a-segmente button')].find((b) => b.textContent === l).click(), label);
    aufruf = await page.evaluate(() => window.__treemap.at(-1));
    assert.deepEqual([aufruf.metrik, aufruf.grenze, aufruf.label], [feld, grenze, label]);
    assert.deepEqual((await kopf(page, 'marktmap-wurzel')).segmente.filter((s) => s.startsWith('*')), ['*' + label]);
  }
  await zeigen(page, 'sektoren');
  await zeigen(page, 'marktmap');
  assert.equal((await page.evaluate(() => window.__treemap.at(-1))).metrik, 'delta_30t_pct');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('die Höhe der Markt-Map folgt dem Inhaltsbereich', async () => {
  const page = await gebootet(u);
  await treemapMitschreiben(page);
  await zeigen(page, 'marktmap');
  const faelle = [[1100, 760], [980, 760], [900, 680], [640, 420], [560, 420], [0, 480]];
  const hoehen = await page.evaluate((liste) => liste.map(([h]) => {
    Object.defineProperty(document.getElementById('a-inhalt'), 'clientHeight', { value: h, configurable: true });
    APP.ansichten.marktmap();
    return window.__treemap.at(-1).hoehe;
  }), faelle);
  assert.deepEqual(hoehen, faelle.map(([, soll]) => soll));
  // The drawn chart takes the height it was given.
  assert.equal(await page.evaluate(() => document.querySelector('#marktmap-wurzel svg').getAttribute('height')), '480');
  await page.schliessen();
});

test('Markt-Map: ein Klick auf eine Kachel öffnet das Wertpapier-Pop-up und tut ohne eines nichts', async () => {
  const page = await gebootet(u);
  await zeigen(page, 'marktmap');
  const klick = () => page.evaluate(() => document.querySelector('#marktmap-wurzel [data-ticker="SAP.DE"]')
    .dispatchEvent(new MouseEvent('click', { bubbles: true })));
  await page.evaluate(() => { delete APP.wertModal; });
  await klick();
  assert.deepEqual(page.fehler, []);
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'marktmap');
  await page.evaluate(() => { window.__geoeffnet = []; APP.wertModal = (t) => window.__geoeffnet.push(t); });
  await klick();
  assert.deepEqual(await page.evaluate(() => window.__geoeffnet), ['SAP.DE']);
  await page.schliessen();
});

test('die Markt-Map wird nie gezeichnet, solange sie verborgen ist', async () => {
  const page = await gebootet(u);
  await treemapMitschreiben(page);
  await zeigen(page, 'thesen');
  await page.evaluate(() => APP.ansichten.marktmap());
  assert.deepEqual(await page.evaluate(() => window.__treemap.length), 0);
  await page.schliessen();
});

test('ganz private Watchlist: die Markt-Map meldet eine leere Liste, Sektoren behalten ihre Karten ohne Zeilen', async () => {
  const page = await gebootet(u, { speicher: { demo_daten: 'privat' } });
  await treemapMitschreiben(page);
  await zeigen(page, 'marktmap');
  const map = await page.evaluate(() => [...document.getElementById('marktmap-wurzel').children].map((c) => [c.className, c.className === 'a-research-kopf' ? '' : c.textContent]));
  assert.deepEqual(map, [['a-research-kopf', ''], ['a-leer-hinweis', 'Watchlist leer (k. A.).']]);
  assert.deepEqual((await kopf(page, 'marktmap-wurzel')).segmente, ['*1 Tag', '1 Woche', '30 Tage']);
  assert.equal(await page.evaluate(() => window.__treemap.length), 0);

  await zeigen(page, 'sektoren');
  const karten = await page.evaluate(() => [...document.querySelectorAll('#sektoren-wurzel .a-sektoren-grid > .a-karte')].map((k) => ({
    name: k.querySelector('.a-research-titel').textContent,
    pill: k.querySelector('.a-pill') ? k.querySelector('.a-pill').textContent : null,
    zeilen: k.querySelectorAll('.a-zeile').length,
  })));
  assert.equal(karten.length, 5);
  assert.ok(karten.every((k) => k.name && k.pill && k.zeilen === 0), JSON.stringify(karten));
  await page.schliessen();
});

test('Fußnote der Markt-Map: die ausgelassene erste Gruppe datiert sie trotzdem, eine erste Gruppe ohne Datum lässt das Datum weg', async () => {
  for (const [gruppen, fuss] of [
    [[{ name: 'Privat', stand: '2026-03-04', werte: [{ ticker: 'P', privat: true }] }, { name: 'B', werte: [{ ticker: 'B1', delta_1t_pct: 1 }] }],
      'Watchlist des Tagesexports, sektor-gruppiert · Stand 04.03.2026.'],
    [[{ name: 'A', werte: [{ ticker: 'A1' }] }, { name: 'B', stand: '2026-03-04', werte: [{ ticker: 'B1' }] }],
      'Watchlist des Tagesexports, sektor-gruppiert.'],
  ]) {
    const page = await gebootet(u, exportMit({ watchlist: gruppen }));
    await zeigen(page, 'marktmap');
    assert.equal(await page.evaluate(() => document.querySelector('#marktmap-wurzel > .a-fussnote').textContent), fuss);
    await page.schliessen();
  }
});

test('Sektoren: Reihenfolge nach Wochenänderung, fehlende zuletzt, die drei besten sichtbaren Werte, ETF-Zeile, Klicks', async () => {
  const page = await gebootet(u, exportMit({
    watchlist: [
      { name: 'Eins', delta_1w_pct: 1, etf: 'E1', etf_name: 'Erster ETF', werte: [
        { ticker: 'A', name: 'Alpha', delta_1t_pct: 0.5 }, { ticker: 'B', delta_1t_pct: null },
        { ticker: 'C', name: 'Gamma', delta_1t_pct: 2 }, { ticker: 'D', name: 'Delta', delta_1t_pct: 9, privat: true },
        { ticker: 'E', name: 'Epsilon', delta_1t_pct: -1 }] },
      { schluessel: 'ohne_wert', delta_1w_pct: null, etf: 'E2', werte: [] },
      { name: 'Drei', delta_1w_pct: 3 },
      { name: 'Vier', werte: [{ ticker: 'F', delta_1t_pct: 1 }, { ticker: 'G' }] },
      { name: 'Fünf', delta_1w_pct: 1, etf: '', etf_name: 'ohne ETF' },
      { delta_1w_pct: -2 },
    ],
  }));
  await zeigen(page, 'sektoren');
  assert.deepEqual(await kopf(page, 'sektoren-wurzel'), {
    hinweis: 'Sektor-Gruppen der Watchlist mit Wochenbewegung und Top-Werten.', segmente: [],
    web: ['Im Web öffnen', 'a-knopf zart klein', 'sektoren.html', 'Sektoren'], webZuletzt: true,
  });
  const karten = await page.evaluate(() => [...document.querySelectorAll('#sektoren-wurzel .a-sektoren-grid > .a-karte')].map((k) => ({
    name: k.querySelector('.a-research-titel').textContent,
    pill: [k.querySelector('.a-research-kartenkopf .a-pill').className, k.querySelector('.a-research-kartenkopf .a-pill').textContent],
    etf: k.querySelector('.a-kachel-sub') ? k.querySelector('.a-kachel-sub').textContent : null,
    zeilen: [...k.querySelectorAll('.a-zeile')].map((z) => [z.querySelector('.a-zeile-name').textContent, z.querySelector('.a-zeile-sub').textContent, z.querySelector('.a-zeile-rechts').textContent]),
  })));
  assert.deepEqual(karten.map((k) => k.name), ['Drei', 'Eins', 'Fünf', '', 'ohne_wert', 'Vier']);
  assert.deepEqual(karten[1].pill, ['a-pill pos', '+1,0\u00a0% · 1W']);
  assert.deepEqual(karten[4].pill, ['a-pill neutral', 'k. A. · 1W']);
  assert.deepEqual(karten.map((k) => k.etf), [null, 'Referenz-ETF: E1 (Erster ETF)', null, null, 'Referenz-ETF: E2', null]);
  assert.deepEqual(karten[1].zeilen, [['Gamma', 'C', '+2,0\u00a0% · 1T'], ['Alpha', 'A', '+0,5\u00a0% · 1T'], ['Epsilon', 'E', '−1,0\u00a0% · 1T']]);
  assert.deepEqual(karten[5].zeilen, [['F', 'F', '+1,0\u00a0% · 1T'], ['G', 'G', 'k. A. · 1T']]);

  await page.evaluate(() => { window.__geoeffnet = []; APP.wertModal = (t) => window.__geoeffnet.push(t); });
  await page.evaluate(() => document.querySelectorAll('#sektoren-wurzel .a-zeile')[1].querySelector('.a-zeile-sub').click());
  assert.deepEqual(await page.evaluate(() => window.__geoeffnet), ['A']);
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('#sektoren-wurzel .a-zeile')).cursor), 'pointer');
  await page.schliessen();
});

test('Eingangsanimation nur beim ersten Aufbau von Sektoren, Thesen und Mehr; eine leere Watchlist hinterlässt ein leeres Raster', async () => {
  const page = await gebootet(u, exportMit({ watchlist: null }));
  const stagger = await page.evaluate(() => ['sektoren', 'thesen', 'mehr'].map((v) => {
    const raster = { sektoren: '.a-sektoren-grid', thesen: '.a-thesen-grid', mehr: '.a-mehr-grid' }[v];
    APP.ansichtZeigen(v);
    const erst = document.querySelector(raster).classList.contains('a-stagger');
    APP.ansichtZeigen(v);
    return [v, erst, document.querySelector(raster).classList.contains('a-stagger'), document.querySelector(raster).childElementCount > 0];
  }));
  assert.deepEqual(stagger, [['sektoren', true, false, false], ['thesen', true, false, true], ['mehr', true, false, true]]);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#sektoren-wurzel .a-leer-hinweis').length), 0);
  await page.schliessen();
});

function these(felder) {
  return { titel: 'These', ...felder };
}

test('Thesen: Pill-Regel, Behauptung, Kennzahlzeile, Pro und Contra, Verlaufspunkte, Fußnote', async () => {
  const historie = Array.from({ length: 20 }, (_, i) => ({
    ueberwog: ['pro', 'Contra', 'neutral', 'PRO-leicht', 'con'][i % 5], datum: `2026-01-${String(i + 1).padStart(2, '0')}`,
    ...(i === 19 ? { status: 'Kippt' } : {}),
  }));
  const page = await gebootet(u, exportMit({
    thesen: [
      these({ titel: 'Eins', claim: 'Die Nachfrage <b>bleibt</b>.', bewertung: { ueberwog: 'pro', status: null, pro: ['p1', 'p2', 'p3', 'p4', 'p5'], contra: [] },
        metrik_label: 'Vorsprung', metrik: { wert: 3.456, einheit: 'prozent_1w', stand: '2026-02-03' }, historie, horizont: '18 Monate', seit: 'März 2025' }),
      these({ titel: null, schluessel: 'zwei', bewertung: { ueberwog: 'neutral' }, metrik_label: 'Gold', metrik: { wert: 2648.1, dezimalen: 0, einheit: 'usd' },
        historie: [{ ueberwog: 'neutral' }], horizont: '12 Monate' }),
      these({ titel: 'Drei', bewertung: { ueberwog: 'Contra', status: 'Gemischt', pro: [], contra: ['c1'] }, metrik_label: 'Bestand',
        metrik: { wert: 52.1, dezimalen: 1, einheit: 'mrd_eur' }, seit: '2024' }),
      these({ titel: 'Vier', bewertung: { ueberwog: 'Pro-leicht', status: 'Eher pro' }, metrik_label: 'Leer', metrik: { wert: null } }),
      these({ titel: 'Fünf', bewertung: {}, metrik: { wert: 1 } }),
    ],
  }));
  await zeigen(page, 'thesen');
  assert.deepEqual(await kopf(page, 'thesen-wurzel'), {
    hinweis: 'Haus-Thesen mit Status, Metrik und Pro/Contra aus der Redaktion.', segmente: [],
    web: ['Im Web öffnen', 'a-knopf zart klein', 'thesen.html', 'Thesen'], webZuletzt: true,
  });
  const karten = await page.evaluate(() => [...document.querySelectorAll('#thesen-wurzel .a-thesen-grid > .a-karte')].map((k) => {
    const t = (s) => (k.querySelector(s) ? k.querySelector(s).textContent : null);
    const pill = k.querySelector('.a-research-kartenkopf .a-pill');
    return {
      titel: t('.a-research-titel'),
      pill: pill ? [pill.className, pill.textContent] : null,
      claim: t('.a-these-claim'),
      metrik: t('.a-these-metrik'),
      mono: t('.a-these-metrik .mono'),
      pro: k.querySelector('.a-pro-contra .pro') ? [...k.querySelectorAll('.a-pro-contra .pro li')].map((l) => l.textContent) : null,
      contra: k.querySelector('.a-pro-contra .contra') ? [...k.querySelectorAll('.a-pro-contra .contra li')].map((l) => l.textContent) : null,
      pcTitel: [...k.querySelectorAll('.a-pc-titel')].map((p) => p.textContent),
      punkte: [...k.querySelectorAll('.a-historie-punkt')].map((p) => [p.className.replace('a-historie-punkt', '').trim(), p.title]),
      punkteReihe: k.querySelectorAll('.a-historie-punkte').length,
      fuss: t('.a-fussnote'),
    };
  }));
  assert.deepEqual(karten.map((k) => [k.titel, k.pill]), [
    ['Eins', ['a-pill pos', 'Pro überwiegt']],
    ['zwei', ['a-pill neg', 'Contra überwiegt']],
    ['Drei', ['a-pill neg', 'Gemischt']],
    ['Vier', ['a-pill pos', 'Eher pro']],
    ['Fünf', null],
  ]);
  assert.equal(karten[0].claim, 'Die Nachfrage <b>bleibt</b>.');
  assert.deepEqual(karten.map((k) => k.metrik), [
    'Vorsprung: 3,46 % · Stand 03.02.2026', 'Gold: 2.648 USD', 'Bestand: 52,1', null, null]);
  assert.equal(karten[0].mono, '3,46 %');
  assert.deepEqual([karten[0].pro, karten[0].contra, karten[0].pcTitel], [['p1', 'p2', 'p3'], [], ['Pro', 'Contra']]);
  assert.deepEqual([karten[2].pro, karten[2].contra], [[], ['c1']]);
  assert.deepEqual([karten[1].pro, karten[3].pro], [null, null]);
  // Twenty entries: the last 14, from 2026-01-07 on.
  assert.equal(karten[0].punkte.length, 14);
  assert.deepEqual(karten[0].punkte.slice(0, 5), [['contra', '2026-01-07'], ['', '2026-01-08'], ['pro', '2026-01-09'], ['contra', '2026-01-10'], ['pro', '2026-01-11']]);
  assert.deepEqual(karten[0].punkte.at(-1), ['contra', '2026-01-20 · Kippt']);
  assert.deepEqual([karten[1].punkte, karten[1].punkteReihe, karten[2].punkteReihe], [[['', '']], 1, 0]);
  assert.deepEqual(karten.map((k) => k.fuss), ['Horizont 18 Monate · seit März 2025', 'Horizont 12 Monate', 'seit 2024', null, null]);

  const farben = await page.evaluate(() => {
    const p = document.querySelector('#thesen-wurzel .a-historie-punkt.pro');
    const c = document.querySelector('#thesen-wurzel .a-historie-punkt.contra');
    const pt = document.querySelector('#thesen-wurzel .pro .a-pc-titel');
    const wert = (n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim();
    return [getComputedStyle(p).width, getComputedStyle(p).backgroundColor, getComputedStyle(c).backgroundColor, getComputedStyle(pt).color,
      wert('--gruen'), wert('--rot')];
  });
  assert.equal(farben[0], '9px');
  assert.notEqual(farben[1], farben[2]);
  assert.equal(farben[1], farben[3]);
  await page.schliessen();
});

// Odd values of the export read one way in every view. Each case: the view, what replaces parts of the
// export (or the issue Geopolitik reads), where to look and the texts drawn there.
const ISSUE = '/daten/ausgaben/daily_2026-07-10.json';
const AUSGABE_MIT = (lagebild) => ({
  '/daten/ausgaben_index.json': { body: { eintraege: [{ edition: 'daily', datum: '2026-07-10', datum_text: 'Freitag' }] } },
  [ISSUE]: { body: { edition: 'daily', datum: '2026-07-10', inhalt: { geopolitik: { titel: 'Lage', lagebild } } } },
});
const GLEICH_GELESEN = [
  { name: 'Thesen: dezimalen null gibt zwei Stellen', ansicht: 'thesen', wo: '#thesen-wurzel .a-these-metrik .mono',
    export: { thesen: [these({ metrik_label: 'M', metrik: { wert: 1.2345, dezimalen: null } })] }, texte: ['1,23'] },
  { name: 'Geopolitik: dezimalen null gibt zwei Stellen', ansicht: 'geopolitik', wo: '#geopolitik-wurzel .a-kachel-wert',
    export: { rohstoffe: [{ symbol: 'GC=F', kurs: 1.2345, dezimalen: null, delta_1t_pct: 0 }] }, texte: ['1,23'] },
  { name: 'Thesen: Pro und Contra nur aus Texten', ansicht: 'thesen', wo: '#thesen-wurzel .a-pro-contra li',
    export: { thesen: [these({ bewertung: { ueberwog: 'pro', pro: [{ a: 1 }, 'p1', 7, ' ', null, 'p2', 'p3', 'p4'], contra: [['c'], 'c1'] } })] },
    texte: ['p1', 'p2', 'p3', 'c1'] },
  { name: 'Thesen: nur Nicht-Texte ergeben keinen Pro-Contra-Block', ansicht: 'thesen', wo: '#thesen-wurzel .a-pro-contra',
    export: { thesen: [these({ bewertung: { ueberwog: 'pro', pro: [{ a: 1 }], contra: [2] } })] }, texte: [] },
  { name: 'Geopolitik: Themenfelder nur aus Texten', ansicht: 'geopolitik', wo: '#geopolitik-wurzel .a-geo-chip',
    export: { geo_themen: [{ t: 1 }, 'Zölle', 3, 'Energie'] }, texte: ['Zölle', 'Energie'] },
  { name: 'Geopolitik: Lagebild nur aus Texten', ansicht: 'geopolitik', wo: '#geopolitik-wurzel .a-punkte li',
    regeln: AUSGABE_MIT([{ x: 1 }, 'Satz', 42, ['y']]), texte: ['Satz'] },
  { name: 'Geopolitik: ein Lagebild ohne Texte ist keines', ansicht: 'geopolitik', wo: '#geopolitik-wurzel .a-geo-inhalt .a-leer-hinweis',
    regeln: AUSGABE_MIT([{ x: 1 }, null]), texte: ['Kein Geopolitik-Lagebild in der jüngsten Ausgabe (k. A.).'] },
];

for (const fall of GLEICH_GELESEN) {
  test(`ungewöhnliche Exportwerte wie überall gelesen: ${fall.name}`, async () => {
    for (const [pfad, regel] of Object.entries(fall.regeln || {})) u.web.regeln.set(pfad, regel);
    const page = await gebootet(u, fall.export ? exportMit(fall.export) : {});
    await zeigen(page, fall.ansicht);
    await page.waitForFunction((a) => !document.querySelector(`#${a}-wurzel .a-skelett`), fall.ansicht);
    assert.deepEqual(await page.evaluate((wo) => [...document.querySelectorAll(wo)].map((e) => e.textContent), fall.wo), fall.texte);
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}

test('Thesen: keine im Export ergibt den Hinweis und sonst nichts', async () => {
  const page = await gebootet(u, exportMit({ thesen: [] }));
  await zeigen(page, 'thesen');
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('thesen-wurzel').children].map((c) => c.className)), ['a-research-kopf', 'a-leer-hinweis']);
  assert.equal(await page.evaluate(() => document.querySelector('#thesen-wurzel .a-leer-hinweis').textContent), 'Keine Thesen (k. A.).');
  await page.schliessen();
});

test('Mehr: zehn Kacheln in Katalogreihenfolge, jede öffnet ihre Seite im Seitenrahmen', async () => {
  const page = await gebootet(u);
  await page.click('#a-leiste [data-ansicht="mehr"]');
  assert.equal(await page.evaluate(() => document.querySelector('#mehr-wurzel > .a-research-hinweis').textContent),
    'Diese Dashboards öffnen als eingebettete Website-Ansicht — volle Funktion, gleiche Daten.');
  const kacheln = await page.evaluate(() => [...document.querySelectorAll('#mehr-wurzel .a-mehr-grid > button.a-mehr-kachel')]
    .map((k) => [k.getAttribute('data-seite-embed'), k.getAttribute('data-titel'), k.querySelector('.a-mehr-name').textContent, k.querySelector('.a-mehr-text').textContent]));
  assert.deepEqual(kacheln, [
    ['maerkte.html', 'Märkte', 'Märkte', 'Indizes, Zinsen, Rohstoffe und Makro im Tagesbild.'],
    ['watchlist.html', 'Einzelwerte', 'Einzelwerte', 'Beobachtete Werte mit Kennzahlen und Erwähnungen.'],
    ['krypto.html', 'Krypto', 'Krypto', 'Top-Kryptowerte mit Kursen und Marktkapitalisierung.'],
    ['hotstocks.html', 'Hot Stocks Lab', 'Hot Stocks Lab', 'Ideen, Trigger und Auswertung der Redaktion.'],
    ['termine.html', 'Termine', 'Termine', 'Earnings- und Makro-Kalender in voller Tiefe.'],
    ['kalibrierung.html', 'Kalibrierung', 'Kalibrierung', 'Prognose-Register und Treffsicherheit.'],
    ['archiv.html', 'Archiv', 'Archiv', 'Alle Ausgaben zum Nachlesen und Durchsuchen.'],
    ['fragen.html', 'Fragen', 'Fragen', 'Das Archiv per lokaler KI befragen.'],
    ['status.html', 'Systemstatus', 'Systemstatus', 'Datenstände, Dienste und Läufe im Überblick.'],
    ['konto.html', 'Konto (Website)', 'Konto (Website)', 'Registrierung, 2FA, Wiederherstellungscodes, Export.'],
  ]);
  await page.click('#mehr-wurzel [data-titel="Konto (Website)"] .a-mehr-text');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-seiten-rahmen').getAttribute('src'),
    document.getElementById('a-seite-titel').textContent, document.querySelector('#a-leiste .a-nav-punkt.aktiv').getAttribute('data-ansicht')]),
  ['seite', u.web.url + '/konto.html', 'Konto (Website)', 'mehr']);
  await page.schliessen();
});

test('der Kopfknopf „Im Web öffnen“ jeder Research-Ansicht öffnet ihre Seite mit Titel', async () => {
  const page = await gebootet(u);
  const faelle = [['marktmap', 'markt-map.html', 'Markt-Map'], ['sektoren', 'sektoren.html', 'Sektoren'], ['thesen', 'thesen.html', 'Thesen'],
    ['geopolitik', 'geopolitik.html', 'Geopolitik']];
  for (const [ansicht, seite, titel] of faelle) {
    await zeigen(page, ansicht);
    await page.click(`#${ansicht}-wurzel > .a-research-kopf [data-seite-embed]`);
    assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.zurueckZiel, document.getElementById('a-seiten-rahmen').getAttribute('src'),
      document.getElementById('a-seite-titel').textContent]), ['seite', ansicht, `${u.web.url}/${seite}`, titel]);
  }
  await page.schliessen();
});
