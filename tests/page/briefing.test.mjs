// The personal briefing: its cards from the demo depot and from an empty
// portfolio, and the rules behind them (contribution, concentration, dividends
// of holdings, dates, signal matching, the Bitcoin card, the market pill),
// driven by replacing the module data inside the running page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

function briefingOeffnen(opt = {}) {
  return gebootet(u, { ...opt, ansicht: 'briefing' });
}

// The cards of the grid: title (or the briefing card's title line) and text.
function karten(page) {
  return page.evaluate(() => [...document.querySelectorAll('#briefing-wurzel .a-mb-grid > *')].map((k) => {
    const titel = k.querySelector(':scope > .a-karte-titel, :scope > .a-kachel-name');
    return { titel: titel ? titel.firstChild.textContent : null, klassen: k.className, text: k.textContent.replace(/\u00a0/g, ' ') };
  }));
}

function karte(page, titel) {
  return page.evaluate((t) => {
    const k = [...document.querySelectorAll('#briefing-wurzel .a-mb-grid > .a-karte')]
      .find((c) => c.querySelector('.a-karte-titel').firstChild.textContent === t);
    if (!k) return null;
    const txt = (e) => (e ? e.textContent.replace(/\u00a0/g, ' ') : null);
    return {
      hinweis: txt(k.querySelector('.a-leer-hinweis')),
      zeilen: [...k.querySelectorAll('.a-zeile')].map((z) => [
        txt(z.querySelector('.a-zeile-name')), txt(z.querySelector('.a-zeile-sub')), txt(z.querySelector('.a-zeile-rechts')),
      ]),
      fussnoten: [...k.querySelectorAll(':scope > .a-fussnote')].map(txt),
      text: txt(k),
    };
  }, titel);
}

// Replaces the valuation and the holdings, then draws the view again.
function mitPortfolio(page, bewertung, bestand) {
  return page.evaluate(({ bewertung, bestand }) => {
    PF.bewerten = () => bewertung;
    PF.bestandAusTransaktionen = () => bestand;
    APP.ansichten.briefing();
  }, { bewertung, bestand });
}

function position(ticker, wert, delta, extra = {}) {
  return { pos: { ticker, anzahl: 1 }, info: { name: extra.name ?? ticker + ' AG', logo: null }, wert_eur: wert,
    gewicht_pct: extra.gewicht ?? null, delta_1t_pct: delta, sektor: extra.sektor ?? null, klasse: extra.klasse ?? 'Aktien' };
}

test('Demo-Depot: jede Karte zeigt etwas, in Reihenfolge, mit der Fußnote für Angemeldete', async () => {
  const page = await briefingOeffnen({ speicher: { demo_konto: 'angemeldet' } });
  const kopf = await page.evaluate(() => [
    document.querySelector('#briefing-wurzel > .a-mb-kopf').textContent,
    document.querySelector('#briefing-wurzel > .a-mb-untertitel').textContent,
    new Date().toLocaleDateString('de-DE', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }),
  ]);
  assert.equal(kopf[0], 'Dein Briefing');
  assert.equal(kopf[1], kopf[2] + ' · automatisch zusammengestellt aus deinem Portfolio, dem Tagesexport und der Redaktion. Keine Anlageberatung.');
  const alle = await karten(page);
  assert.deepEqual(alle.map((k) => k.titel), ['Marktlage', 'Dein Portfolio heute', 'Deine Allokation', 'Deine Dividenden-Termine',
    'Termine deiner Werte', 'Signale mit Bezug zu deinem Portfolio', 'Bitcoin in deinem Portfolio', 'Hot Stocks — Redaktion']);
  assert.equal(alle[0].klassen, 'a-karte a-mb-lead');
  assert.match(alle[7].klassen, /^a-brief-karte hotstocks/);
  for (const k of alle.slice(0, 7)) {
    assert.doesNotMatch(k.text, /NaN|Infinity|undefined/, k.titel);
    assert.equal(await page.evaluate((t) => [...document.querySelectorAll('.a-mb-grid > .a-karte')]
      .find((c) => c.querySelector('.a-karte-titel').firstChild.textContent === t).querySelector('.a-leer-hinweis'), k.titel), null, k.titel);
  }
  const donut = await page.evaluate(() => ({
    mitte: [...document.querySelectorAll('.a-mb-donut svg text')].map((t) => t.textContent),
    legende: [...document.querySelectorAll('.a-mb-donut .chart-legende li')].length,
  }));
  assert.equal(donut.mitte[0], 'GESAMT');
  assert.ok(donut.legende >= 2, JSON.stringify(donut));
  const fuss = await page.evaluate(() => document.querySelector('#briefing-wurzel > .a-fussnote').textContent);
  assert.match(fuss, /^Quellen: Tagesexport \(Stand \d{2}\.\d{2}\.\d{4}\), Dividenden-Datenbank, Redaktions-Signale, Server-Portfolio \(leser@beispiel\.de\)\. Alle Werte aus echten Daten — nichts wird geschätzt\.$/);
  // Entry animation only at the first drawing.
  assert.ok(await page.evaluate(() => document.querySelector('.a-mb-grid').classList.contains('a-stagger')));
  await page.evaluate(() => APP.neuRendern('feed'));
  assert.equal(await page.evaluate(() => document.querySelector('.a-mb-grid').classList.contains('a-stagger')), false);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('leeres Portfolio: jede Karte hat ihren eigenen Hinweis, keine Bitcoin-Karte, die lokale Fußnote', async () => {
  const page = await briefingOeffnen();
  const alle = await karten(page);
  assert.deepEqual(alle.map((k) => k.titel), ['Marktlage', 'Dein Portfolio heute', 'Deine Allokation', 'Deine Dividenden-Termine',
    'Termine deiner Werte', 'Signale mit Bezug zu deinem Portfolio', 'Hot Stocks — Redaktion']);
  const hinweise = {};
  for (const t of alle.slice(1, 6).map((k) => k.titel)) hinweise[t] = (await karte(page, t)).hinweis;
  assert.deepEqual(hinweise, {
    'Dein Portfolio heute': 'Noch keine Positionen erfasst — das Briefing wächst mit deinem Portfolio.',
    'Deine Allokation': 'Noch keine Daten.',
    'Deine Dividenden-Termine': 'Keine anstehenden Ausschüttungen für deine Positionen (k. A.).',
    'Termine deiner Werte': null,
    'Signale mit Bezug zu deinem Portfolio': 'Heute kein Signal mit direktem Bezug zu deinen Positionen.',
  });
  // The macro calendar needs no portfolio.
  assert.equal((await karte(page, 'Termine deiner Werte')).zeilen.length, 3);
  assert.match(await page.evaluate(() => document.querySelector('#briefing-wurzel > .a-fussnote').textContent), /, lokales Portfolio\. Alle Werte/);

  // Without feed, export notes and dates every remaining card falls back too.
  await page.evaluate(() => {
    APP.zustand.feed = null;
    delete DATEN.redaktion_makro;
    delete DATEN.ampel;
    DATEN.makro_termine = { termine: [] };
    delete DATEN.meta;
    APP.ansichten.briefing();
  });
  assert.deepEqual((await karten(page)).map((k) => k.titel), ['Marktlage', 'Dein Portfolio heute', 'Deine Allokation',
    'Deine Dividenden-Termine', 'Termine deiner Werte', 'Signale mit Bezug zu deinem Portfolio']);
  const lead = await page.evaluate(() => ({
    text: document.querySelector('.a-mb-lead .a-mb-text').textContent,
    ampel: document.querySelectorAll('.a-mb-lead .a-pill, .a-mb-lead button').length,
  }));
  assert.deepEqual(lead, { text: 'Keine redaktionelle Einordnung im aktuellen Export (k. A.).', ampel: 0 });
  assert.equal((await karte(page, 'Termine deiner Werte')).hinweis, 'Keine anstehenden Termine (k. A.).');
  assert.match(await page.evaluate(() => document.querySelector('#briefing-wurzel > .a-fussnote').textContent), /^Quellen: Tagesexport \(Stand k\. A\.\)/);
  await page.schliessen();
});

const PILLEN = [
  { ampel: { farbe: 'gruen', modus: 'Offensiv', score: 6, max_score: 10 }, pill: ['a-pill pos', 'Marktampel: Offensiv · Score 6/10'] },
  { ampel: { farbe: 'rot', modus: 'Defensiv', score: -5, max_score: 10 }, pill: ['a-pill neg', 'Marktampel: Defensiv · Score -5/10'] },
  { ampel: { farbe: 'gelb', score: 0, max_score: 0 }, pill: ['a-pill neutral', 'Marktampel: k. A. · Score 0/–'] },
  { ampel: { farbe: 'blau', modus: 'Selektiv' }, pill: ['a-pill neutral', 'Marktampel: Selektiv · Score –/–'] },
  { ampel: { modus: '<b>x</b>', score: null, max_score: null }, pill: ['a-pill neutral', 'Marktampel: <b>x</b> · Score –/–'] },
];

test('Texte und Töne der Markt-Pille, und die Schaltfläche zur neuesten Ausgabe nur mit Ampel und Feed', async () => {
  const page = await briefingOeffnen();
  for (const fall of PILLEN) {
    const r = await page.evaluate((ampel) => {
      DATEN.ampel = ampel;
      APP.ansichten.briefing();
      const pill = document.querySelector('.a-mb-lead .a-pill');
      return [pill.className, pill.textContent, document.querySelectorAll('.a-mb-lead b').length];
    }, fall.ampel);
    assert.deepEqual(r, [...fall.pill, 0], JSON.stringify(fall.ampel));
  }
  // The button opens the newest issue, whatever its edition.
  await page.evaluate(() => {
    APP.zustand.feed = { eintraege: [{ edition: 'hotstocks', datei: 'hot.json', schlagzeile: 'Picks' }, { edition: 'daily', datei: 'd.json' }] };
    APP.ansichten.briefing();
  });
  await page.click('.a-mb-lead button:text-is("Neueste Ausgabe lesen")', { force: true });
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-lesen-rahmen').getAttribute('src').split('?')[1]]),
    ['lesen', 'f=hot.json']);
  await page.evaluate(() => {
    APP.ansichtZeigen('briefing');
    APP.zustand.feed = { eintraege: [] };
    APP.ansichten.briefing();
  });
  assert.equal(await page.evaluate(() => document.querySelectorAll('.a-mb-lead button').length), 0);
  await page.evaluate(() => {
    delete DATEN.ampel;
    APP.zustand.feed = { eintraege: [{ edition: 'daily', datei: 'd.json' }] };
    APP.ansichten.briefing();
  });
  assert.equal(await page.evaluate(() => document.querySelectorAll('.a-mb-lead button, .a-mb-lead .a-pill').length), 0);
  await page.schliessen();
});

// Contribution of the day's move: value × (d/100) ÷ (1 + d/100).
const BEITRAG = [
  { d: 10, wert: 1100, beitrag: '+100 €' },
  { d: -50, wert: 500, beitrag: '−500 €' },
  { d: 0, wert: 800, beitrag: '+0 €' },
  { d: -100, wert: 0, beitrag: 'k. A.' },
  { d: -150, wert: 100, beitrag: 'k. A.' },
];

test('eine Position ist zugleich stärkste und schwächste; ihr Beitrag für eine Tabelle von Bewegungen', async () => {
  const page = await briefingOeffnen();
  for (const fall of BEITRAG) {
    await mitPortfolio(page, { gesamt_eur: 2000, tages_delta_eur: 10, zeilen: [position('AAA', fall.wert, fall.d, { gewicht: 40 })] }, { AAA: { anzahl: 1 } });
    const k = await karte(page, 'Dein Portfolio heute');
    assert.deepEqual(k.zeilen.map((z) => z[1]), [`Stärkster Wert · Beitrag ${fall.beitrag}`, `Schwächster Wert · Beitrag ${fall.beitrag}`], String(fall.d));
    assert.equal(k.zeilen[0][0], 'AAA AG');
  }
  await page.schliessen();
});

test('Portfolio-Kopf, stärkste und schwächste Position und die Fußnote zur Konzentration', async () => {
  const page = await briefingOeffnen();
  const zeilen = [
    position('KLEIN', 100, null),
    position('GROSS', 2000, -2, { gewicht: 25, name: '' }),
    position('PLUS', 300, 4),
    position('OFFEN', null, 9),
    position('MITTE', 400, 1),
  ];
  await mitPortfolio(page, { gesamt_eur: 2800, tages_delta_eur: -40, zeilen }, {});
  let k = await karte(page, 'Dein Portfolio heute');
  assert.deepEqual(k.zeilen.map((z) => [z[0], z[1].split(' · ')[0], z[2]]), [['PLUS AG', 'Stärkster Wert', '+4,0 % · 1T'], ['GROSS', 'Schwächster Wert', '−2,0 % · 1T']]);
  assert.deepEqual(k.fussnoten, ['Größte Position: GROSS mit 25,0 % Gewicht.']);
  const kopf = await page.evaluate(() => [...document.querySelector('.a-mb-pf-kopf').children].map((c) => c.textContent.replace(/\u00a0/g, ' ')));
  assert.deepEqual(kopf, ['2.800 €', '−1,4 % · heute', '−40 € Tagesveränderung']);

  // Day change without a figure, a base of zero, and a heavier largest position.
  const faelle = [
    { gesamt: 2800, delta: null, gewicht: 25.1, kopf: ['2.800 €', 'k. A. · heute', 'k. A. Tagesveränderung'], fuss: ['Größte Position: GROSS mit 25,1 % Gewicht — deutliche Konzentration (Analyse-Tab zeigt Details).'] },
    { gesamt: 50, delta: 50, gewicht: null, kopf: ['50 €', 'k. A. · heute', '+50 € Tagesveränderung'], fuss: [] },
    { gesamt: null, delta: null, gewicht: Infinity, kopf: ['k. A.', 'k. A. · heute', 'k. A. Tagesveränderung'], fuss: [] },
    { gesamt: -20, delta: -50, gewicht: null, kopf: ['−20 €', 'k. A. · heute', '−50 € Tagesveränderung'], fuss: [] },
  ];
  for (const f of faelle) {
    const z = zeilen.map((x) => x.pos.ticker === 'GROSS' ? { ...x, gewicht_pct: f.gewicht } : x);
    await page.evaluate(({ b }) => { PF.bewerten = () => b; APP.ansichten.briefing(); }, { b: { gesamt_eur: f.gesamt, tages_delta_eur: f.delta, zeilen: z } });
    k = await karte(page, 'Dein Portfolio heute');
    const kopfJetzt = await page.evaluate(() => [...document.querySelector('.a-mb-pf-kopf').children].map((c) => c.textContent.replace(/\u00a0/g, ' ')));
    assert.deepEqual([kopfJetzt, k.fussnoten], [f.kopf, f.fuss], JSON.stringify(f));
    assert.doesNotMatch(k.text, /NaN|Infinity|undefined/);
  }
  await page.schliessen();
});

test('eine scheiternde Bewertung zeigt die Hinweise; scheiternde Bestände behalten die Bewertung', async () => {
  const page = await briefingOeffnen({ speicher: { demo_konto: 'angemeldet' } });
  await page.evaluate(() => { window.__bewerten = PF.bewerten; PF.bewerten = () => { throw new Error('kaputt'); }; APP.ansichten.briefing(); });
  assert.equal((await karte(page, 'Dein Portfolio heute')).hinweis, 'Noch keine Positionen erfasst — das Briefing wächst mit deinem Portfolio.');
  assert.equal((await karte(page, 'Deine Dividenden-Termine')).hinweis, 'Keine anstehenden Ausschüttungen für deine Positionen (k. A.).');
  await page.evaluate(() => { PF.bewerten = window.__bewerten; PF.bestandAusTransaktionen = () => { throw new Error('kaputt'); }; APP.ansichten.briefing(); });
  assert.equal((await karte(page, 'Dein Portfolio heute')).hinweis, null);
  assert.equal((await karte(page, 'Deine Dividenden-Termine')).hinweis, 'Keine anstehenden Ausschüttungen für deine Positionen (k. A.).');
  assert.equal((await karten(page)).some((k) => k.titel === 'Bitcoin in deinem Portfolio'), false);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Dividenden: nur gehaltene Werte, höchstens fünf, Betrag × Stückzahl, der Zahltag-Zusatz', async () => {
  const page = await briefingOeffnen();
  const r = await page.evaluate(() => {
    const tag = (n) => { const d = new Date(APP.heuteIso() + 'T00:00:00Z'); d.setUTCDate(d.getUTCDate() + n); return d.toISOString().slice(0, 10); };
    const e = (ticker, ex, zahl, betrag, waehrung) => ({ ticker, ex: tag(ex), zahl: zahl === null ? null : tag(zahl), betrag, waehrung });
    DIVIDENDEN.kalender = [
      e('FREMD', 1, 5, 9, 'USD'), e('A', 0, 4, 0.5, 'USD'), e('B', 2, null, 1.25, 'EUR'), e('C', 3, 9, null, 'USD'),
      e('D', 4, 8, 2, null), e('E', 6, 9, 1, 'EUR'), e('F', 7, 9, 1, 'EUR'), e('A', -1, 2, 7, 'USD'),
    ];
    PF.bestandAusTransaktionen = () => ({ A: { anzahl: 10 }, B: { anzahl: 4 }, C: { anzahl: 1 }, D: { anzahl: 3 }, E: { anzahl: 2 }, F: { anzahl: 1 } });
    APP.ansichten.briefing();
    return { heute: tag(0), tage: [0, 2, 3, 4, 6].map(tag), zahl: [4, 9, 8, 9].map(tag) };
  });
  const de = (iso) => iso.split('-').reverse().join('.');
  const k = await karte(page, 'Deine Dividenden-Termine');
  assert.deepEqual(k.zeilen, [
    ['A', `Ex ${de(r.tage[0])} · Zahltag ${de(r.zahl[0])}`, '≈ 4,61 €'],
    ['B', `Ex ${de(r.tage[1])}`, '≈ 5,00 €'],
    ['C', `Ex ${de(r.tage[2])} · Zahltag ${de(r.zahl[1])}`, 'k. A.'],
    ['D', `Ex ${de(r.tage[3])} · Zahltag ${de(r.zahl[2])}`, '≈ 5,53 €'],
    ['E', `Ex ${de(r.tage[4])} · Zahltag ${de(r.zahl[3])}`, '≈ 2,00 €'],
  ]);
  assert.deepEqual(k.fussnoten, ['Erwartung = letzter bekannter Betrag × Bestand, brutto vor Steuern.']);
  await page.schliessen();
});

test('Termine: eigene Ergebnisse ab heute, früheste zuerst; Makro-Termine in Export-Reihenfolge, vergangene vor der Grenze übersprungen', async () => {
  const page = await briefingOeffnen();
  const r = await page.evaluate(() => {
    const tag = (n) => { const d = new Date(APP.heuteIso() + 'T00:00:00Z'); d.setUTCDate(d.getUTCDate() + n); return d.toISOString().slice(0, 10); };
    const w = (ticker, name, termin) => ({ ticker, name, logo: null, termin });
    DATEN.watchlist = [{ name: 'G', werte: [
      w('N1', 'Neun', tag(9)), w('N2', '', tag(0)), w('N3', 'Gestern', tag(-1)), w('N4', 'Vier', tag(4)), w('N5', 'Fremd', tag(1)),
      w('N6', 'Sechs', tag(6)), w('N7', 'Sieben', tag(7)), w('N8', 'Acht', tag(8)), w('N9', 'Ohne', ''),
    ] }];
    DATEN.makro_termine = { termine: [
      { datum: tag(-3), titel: 'Alt', typ: 'X' }, { datum: tag(5), titel: 'Fed', typ: 'Notenbank' }, { datum: '', titel: 'Leer' },
      { datum: tag(1), titel: 'ifo', typ: '' }, { datum: tag(-1), titel: 'Gestern' }, { datum: tag(3), titel: 'NFP' }, { datum: tag(2), titel: 'Vierter' },
    ] };
    PF.bestandAusTransaktionen = () => Object.fromEntries(['N1', 'N2', 'N3', 'N4', 'N6', 'N7', 'N8', 'N9'].map((t) => [t, { anzahl: 1 }]));
    APP.ansichten.briefing();
    return [0, 4, 6, 7, 8, 5, 1, 3].map(tag);
  });
  const de = (iso) => iso.split('-').reverse().join('.');
  const k = await karte(page, 'Termine deiner Werte');
  assert.deepEqual(k.zeilen, [
    ['N2 · Zahlen', 'im Portfolio', de(r[0])],
    ['Vier · Zahlen', 'im Portfolio', de(r[1])],
    ['Sechs · Zahlen', 'im Portfolio', de(r[2])],
    ['Sieben · Zahlen', 'im Portfolio', de(r[3])],
    ['Acht · Zahlen', 'im Portfolio', de(r[4])],
    ['Fed · Notenbank', null, de(r[5])],
    ['ifo', null, de(r[6])],
    ['NFP', null, de(r[7])],
  ]);
  assert.equal(await page.evaluate(() => [...document.querySelectorAll('.a-mb-grid .a-kachel-name')].map((n) => n.textContent).includes('Makro-Kalender')), true);
  await page.schliessen();
});

// Signals match by held ticker, by watchlist name (both longer than two characters)
// and, for the category "sektor", by the display name of a held sector.
const SIGNALE = [
  { titel: 'AB meldet Zahlen', text: '', kategorie: 'markt' },
  { titel: 'sapXde: der Punkt im Ticker ist kein Platzhalter', kategorie: 'markt' },
  { titel: 'Alphabet-Tochter', text: 'wächst', kategorie: 'watchlist' },
  { titel: 'Software & Plattformen gefragt', text: 'Sektor im Plus', kategorie: 'markt' },
  { titel: 'Sektorrotation', text: 'In Software & Plattformen fließt Geld', kategorie: 'sektor' },
  { titel: 'Unbekannt', text: 'nichts', kategorie: 'sektor' },
  { titel: 'SAP.de', text: 'Großauftrag', kategorie: 'termine', schwere: 'hoch' },
  null,
  { text: 'Halbleiter ziehen an', kategorie: 'sektor' },
  { titel: 'Fünfter Treffer', text: 'auch sap.de', kategorie: 'markt' },
];

test('Signale passend zu den Beständen: Ticker, Name, Sektor, Export-Reihenfolge, höchstens vier', async () => {
  const page = await briefingOeffnen();
  await page.evaluate((signale) => {
    DATEN.signale = signale;
    DATEN.watchlist = [{ name: 'G', werte: [{ ticker: 'AB', name: 'Alphabet' }, { ticker: 'SAP.DE', name: 'SA' }] }];
    APP.ansichten.briefing();
  }, SIGNALE);
  await mitPortfolio(page, { gesamt_eur: 100, tages_delta_eur: 0, zeilen: [
    position('AB', 50, 1, { sektor: 'software' }), position('SAP.DE', 50, 1, { sektor: 'halbleiter' }),
  ] }, { AB: { anzahl: 1 }, 'SAP.DE': { anzahl: 1 } });
  const k = await karte(page, 'Signale mit Bezug zu deinem Portfolio');
  assert.deepEqual(k.zeilen.map((z) => z[0]), ['Alphabet-Tochter', 'Sektorrotation', 'SAP.de', '']);
  assert.deepEqual(k.fussnoten, ['Zuordnung automatisch über Ticker-, Namens- und Sektor-Treffer.']);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.a-mb-grid .a-signal-punkt')].map((p) => p.className)),
    ['a-signal-punkt info', 'a-signal-punkt info', 'a-signal-punkt hoch', 'a-signal-punkt info']);
  await page.schliessen();
});

test('die Bitcoin-Karte kommt mit dem Bestand und geht, wenn er ganz verkauft ist', async () => {
  const jetzt = new Date().toISOString().slice(0, 10);
  const kauf = { id: 'k', datum: '2026-01-02', typ: 'kauf', ticker: 'BTC-USD', anzahl: 0.1, kurs: 60000, waehrung: 'USD' };
  const page = await briefingOeffnen({ speicher: { qv_portfolio_v2: JSON.stringify({ transaktionen: [kauf], snapshots: [] }) } });
  const kacheln = () => page.evaluate(() => {
    const k = [...document.querySelectorAll('.a-mb-grid > .a-karte')].find((c) => c.querySelector('.a-karte-titel').firstChild.textContent === 'Bitcoin in deinem Portfolio');
    return k ? [...k.querySelectorAll('.a-mb-btc > div')].map((t) => [t.firstChild.textContent, t.lastChild.textContent]) : null;
  });
  const mit = await kacheln();
  assert.deepEqual(mit.map((t) => t[0]), ['Kurs', '1 Tag', 'Tage seit Halving', 'Abstand 1J-Hoch']);
  assert.ok(mit.every((t) => t[1] !== '' && !/NaN|undefined/.test(t[1])), JSON.stringify(mit));
  assert.equal(await page.evaluate(() => document.querySelector('.a-mb-grid button[data-ansicht="bitcoin"]').textContent), 'Dashboard');

  await page.evaluate(() => { DATEN.bitcoin = { kurse: [], zyklus: {} }; APP.ansichten.briefing(); });
  assert.deepEqual((await kacheln()).map((t) => t[1]), ['k. A.', 'k. A.', 'k. A.', 'k. A.']);

  await page.evaluate((verkauf) => {
    const s = PF.laden();
    s.transaktionen.push(verkauf);
    PF.speichern(s);
    APP.ansichten.briefing();
  }, { ...kauf, id: 'v', datum: jetzt, typ: 'verkauf' });
  assert.equal(await kacheln(), null);
  await page.schliessen();
});
