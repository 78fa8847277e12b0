// Vertrag der Demo-Website-Module: lädt sie in eine leere Seite (zweimal, wie ein Neuversuch
// des Boots) und prüft die Mitglieder, die die App aufruft, dort, wo sie brechen können.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { testumgebung } from './hilfe.mjs';
import { WEBSITE } from './server.mjs';

const MODULE = [
  'konfig.js', 'daten/version.js', 'daten/daten.js', 'daten/universum.js', 'daten/universum_kurse.js',
  'daten/quartale.js', 'daten/dividenden.js', 'daten/krypto.js', 'assets/api.js', 'assets/charts.js',
  'assets/app.js', 'assets/portfolio.js', 'assets/portfolio_analyse.js', 'assets/portfolio_szenarien.js',
];
const LEER = '<!doctype html><html lang="de"><head><meta charset="utf-8">' +
  '<link rel="stylesheet" href="assets/stil.css"></head><body><div id="datumszeile"></div>' +
  '<section id="portfolio"><div id="pf2-kopf"></div></section><div id="ziel" style="width:600px"></div></body></html>';

const u = testumgebung({ webRegeln: {
  '/__leer.html': { body: LEER, typ: 'text/html; charset=utf-8' },
  '/daten/ausgaben/markup.json': { typ: 'application/json', body: JSON.stringify({
    edition: 'daily', titel: 'T', schlagzeile: '<img src=x onerror="window.__boese=1">Schlagzeile',
    kernpunkte: ['<b>fett</b>'], inhalt: { einleitung: 'a & b' } }) },
} });

// Eine frische Seite mit allen Modulen; `vorher` läuft vor den Modulen (Schalter setzen).
async function seite({ vorher = null, male = 1, uhr = null } = {}) {
  const kontext = await u.browser.newContext();
  const page = await kontext.newPage();
  if (uhr) await page.clock.install({ time: uhr });
  const fehler = [];
  page.on('pageerror', (e) => fehler.push(e.message));
  if (vorher) await page.addInitScript(vorher);
  await page.goto(`${u.web.url}/__leer.html`);
  await page.evaluate(async ({ module, male }) => {
    const laden = (src) => new Promise((ok, nein) => {
      const s = document.createElement('script');
      s.src = src + '?v=' + Math.random();
      s.onload = ok;
      s.onerror = () => nein(new Error(src));
      document.head.appendChild(s);
    });
    for (let i = 0; i < male; i++) for (const m of module) await laden(m);
  }, { module: MODULE, male });
  return { page, fehler, schliessen: () => kontext.close() };
}

test('alle Globals existieren nach zweimaligem Laden, ohne Fehler', async () => {
  const s = await seite({ male: 2 });
  const typen = await s.page.evaluate(() => ({
    KONFIG: typeof KONFIG, __BUILD: typeof __BUILD, DATEN: typeof DATEN, UNIVERSUM: Array.isArray(UNIVERSUM),
    DIVIDENDEN: typeof DIVIDENDEN, API: typeof API?.init, CHARTS: ['linie', 'treemap', 'donut', 'spark'].map((f) => typeof CHARTS[f]),
    H: ['esc', 'fmtZahl', 'fmtDelta', 'deltaKlasse', 'preisHTML', 'preisText', 'datumDe', 'tageBis', 'chartGeld', 'waehrung', 'waehrungSetzen', 'modal', 'modalZu'].filter((f) => typeof H[f] !== 'function'),
    PF: ['laden', 'speichern', 'bestandAusTransaktionen', 'bewerten', 'kursIndex', 'gruppiere'].filter((f) => typeof PF[f] !== 'function'),
    SEKTOR_NAMEN: typeof PF.SEKTOR_NAMEN,
    KONTO: [typeof KONTO.verfuegbar, typeof KONTO.status, typeof KONTO.transaktionen, typeof KONTO.anmelden, typeof KONTO.abmelden],
    SEITEN: typeof SEITEN.portfolio,
    boersen: document.querySelectorAll('#datumszeile .boerse .punkt').length,
  }));
  assert.deepEqual(typen, {
    KONFIG: 'object', __BUILD: 'string', DATEN: 'object', UNIVERSUM: true, DIVIDENDEN: 'object', API: 'function',
    CHARTS: ['function', 'function', 'function', 'function'], H: [], PF: [], SEKTOR_NAMEN: 'object',
    KONTO: ['boolean', 'function', 'function', 'function', 'function'], SEITEN: 'function', boersen: 3,
  });
  assert.deepEqual(s.fehler, []);
  await s.schliessen();
});

test('H: Escaping, Zahlen, Preise und Daten', async () => {
  const s = await seite();
  const r = await s.page.evaluate(() => {
    const f = (fn, args) => args.map((a) => fn(...a));
    return {
      esc: f(H.esc, [['a & b'], ['<b>'], ['"x"'], ["it's"], ['&amp;'], [null], [undefined], [0]]),
      zahl: f(H.fmtZahl, [[1234.5, 2], [-0.004, 2], [-1234.567, 1], [0, 0], [null, 2], [undefined, 2], [NaN, 2], [Infinity, 2], ['12', 2]]),
      delta: f(H.fmtDelta, [[2.5], [-1.25], [0], [0.5], [null]]),
      klasse: f(H.deltaKlasse, [[2], [-0.1], [0], [null]]),
      datum: f(H.datumDe, [['2026-12-16'], ['2026-02-30'], ['16.12.2026'], [null], ['2026-12-16T10:00:00Z']]),
      preisEur: f(H.preisText, [[1234.5, 'EUR', 2], [null, 'EUR', 2], [10.842, 'USD', 2]]),
      preisHtml: H.preisHTML(5, 'EUR', 0),
      tage: [H.tageBis(new Date().toISOString().slice(0, 10)), H.tageBis('kein Datum')],
      geld: H.chartGeld([10.842], 'USD'),
    };
  });
  assert.deepEqual(r.esc, ['a &amp; b', '&lt;b&gt;', '&quot;x&quot;', 'it&#39;s', '&amp;amp;', '', '', '0']);
  assert.deepEqual(r.zahl, ['1.234,50', '0,00', '\u22121.234,6', '0', 'k. A.', 'k. A.', 'k. A.', 'k. A.', 'k. A.']);
  assert.deepEqual(r.delta, ['+2,5\u00a0%', '\u22121,3\u00a0%', '0,0\u00a0%', '+0,5\u00a0%', 'k. A.']);
  assert.deepEqual(r.klasse, ['pos', 'neg', 'neutral', 'neutral']);
  assert.deepEqual(r.datum, ['16.12.2026', 'k. A.', 'k. A.', 'k. A.', '16.12.2026']);
  // 10,842 USD zum Demo-Kurs 1,0842 sind 10,00 EUR.
  assert.deepEqual(r.preisEur, ['1.234,50\u00a0€', 'k. A.', '10,00\u00a0€']);
  assert.match(r.preisHtml, /^<span class="preis">5<span class="waehrung">\u00a0€<\/span><\/span>$/);
  assert.deepEqual(r.tage, [0, null]);
  assert.deepEqual(r.geld, { werte: [10], einheit: '€', umgerechnet: true });
  await s.schliessen();
});

test('H: Anzeigewährung USD rechnet Euro-Beträge um und bleibt gespeichert', async () => {
  const s = await seite();
  const r = await s.page.evaluate(() => {
    H.waehrungSetzen('USD');
    return [H.waehrung(), H.preisText(100, 'EUR', 2), H.preisText(5, 'GBP', 2), localStorage.getItem('anzeige_waehrung')];
  });
  assert.deepEqual(r, ['USD', '108,42\u00a0$', '5,00\u00a0GBP', 'USD']);
  await s.schliessen();
});

test('Datumszeile: Börsenzustände nach UTC-Uhrzeit', async () => {
  const faelle = [
    ['2026-12-16T02:00:00Z', ['', '', 'offen']],
    ['2026-12-16T07:30:00Z', ['vorboerse', '', '']],
    ['2026-12-16T10:00:00Z', ['offen', 'vorboerse', '']],
    ['2026-12-16T15:00:00Z', ['offen', 'offen', '']],
    ['2026-12-16T17:00:00Z', ['nachboerse', 'offen', '']],
    ['2026-12-16T21:30:00Z', ['', 'nachboerse', '']],
    ['2026-12-19T15:00:00Z', ['', '', '']],
  ];
  for (const [zeit, erwartet] of faelle) {
    const s = await seite({ uhr: zeit });
    const zustaende = await s.page.evaluate(() => [...document.querySelectorAll('#datumszeile .boerse .punkt')]
      .map((p) => p.className.replace('punkt', '').trim()));
    assert.deepEqual(zustaende, erwartet, zeit);
    await s.schliessen();
  }
});

test('API: offline liefert jede Anfrage null; Schalter machen sie live oder leer', async () => {
  const fall = async (schalter) => {
    const s = await seite({ vorher: schalter ? `window.__DEMO_API = ${JSON.stringify(schalter)};` : null });
    const r = await s.page.evaluate(async () => {
      await API.init();
      const kurse = await API.kurse(['^GSPC', 'BTC-USD', 'GIBTSNICHT']);
      const chart = await API.chart('BTC-USD', 'max');
      return { live: API.live, backend: API.backend, kurse, chartLaenge: chart && chart.werte.length, fg: await API.feargreed() };
    });
    await s.schliessen();
    return r;
  };
  const aus = await fall(null);
  assert.deepEqual(aus, { live: false, backend: false, kurse: null, chartLaenge: null, fg: null });
  const leer = await fall('leer');
  assert.deepEqual(leer, { live: true, backend: true, kurse: null, chartLaenge: null, fg: null });
  const live = await fall('live');
  assert.equal(live.live && live.backend, true);
  assert.deepEqual(Object.keys(live.kurse), ['^GSPC', 'BTC-USD']);
  assert.equal(typeof live.kurse['^GSPC'].kurs, 'number');
  assert.ok(live.chartLaenge > 1);
  assert.equal(typeof live.fg.wert, 'number');
});

// Odd export data: the live layer's chart request still gives a promise, which rejects.
const SELTSAME_EXPORTE = [
  ['Bitcoin-Kurse ohne Daten', 'DATEN.bitcoin = { kurse: [1, 2, 3] };', 'BTC-USD'],
  ['eine leere Stelle unter den Indizes', 'DATEN.indizes = [null];', '^GSPC'],
  ['eine leere Watchlist-Gruppe', 'DATEN.indizes = []; DATEN.rohstoffe = []; DATEN.watchlist = [null];', 'NVDA'],
];

test('API.chart: seltsame Exportdaten ergeben ein abgelehntes Versprechen statt eines Wurfs', async () => {
  const s = await seite({ vorher: "window.__DEMO_API = 'live';" });
  for (const [name, aenderung, symbol] of SELTSAME_EXPORTE) {
    const r = await s.page.evaluate(async ({ aenderung, symbol }) => {
      await API.init();
      const echt = DATEN;
      window.DATEN = JSON.parse(JSON.stringify(echt));
      new Function(aenderung)();
      let antwort;
      try {
        antwort = API.chart(symbol, 'max');
      } catch (e) {
        window.DATEN = echt;
        return 'wirft: ' + e.message;
      }
      window.DATEN = echt;
      try {
        await antwort;
        return 'erfüllt';
      } catch (e) {
        return 'abgelehnt';
      }
    }, { aenderung, symbol });
    assert.equal(r, 'abgelehnt', name);
  }
  assert.deepEqual(s.fehler, []);
  await s.schliessen();
});

// Bold text of each stack gets a bold face of its own, not the regular face once more.
test('stil.css: jede Schriftfamilie zeichnet Fettes mit einem fetten Schnitt', async () => {
  const s = await seite();
  const stapel = ['--serif', '--sans', '--label', '--mono'];
  await s.page.evaluate((stapel) => {
    for (const v of stapel) {
      for (const w of [400, 700]) {
        const p = document.createElement('p');
        p.id = v.slice(2) + w;
        p.style.cssText = `font-family: var(${v}); font-weight: ${w}`;
        p.textContent = 'Depot 1.234,56 €';
        document.body.appendChild(p);
      }
    }
    return document.fonts.ready.then(() => true);
  }, stapel);
  const cdp = await s.page.context().newCDPSession(s.page);
  const { root } = await cdp.send('DOM.getDocument');
  await cdp.send('CSS.enable');
  const schnitt = async (id) => {
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#' + id });
    const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
    return fonts.map((f) => f.postScriptName).join(',');
  };
  for (const v of stapel) {
    const normal = await schnitt(v.slice(2) + 400);
    const fett = await schnitt(v.slice(2) + 700);
    assert.notEqual(fett, normal, v);
    assert.match(fett, /bold/i, v);
  }
  await s.schliessen();
});

test('PF: Speicher-Rundreise, beschädigter Speicher und Bestand nach Durchschnittskosten', async () => {
  const s = await seite();
  const r = await s.page.evaluate(() => {
    const leer = PF.laden();
    localStorage.setItem('qv_portfolio_v2', '{kaputt');
    const kaputt = PF.laden();
    const store = {
      transaktionen: [
        { datum: '2026-01-02', typ: 'kauf', ticker: 'SAP.DE', anzahl: 10, kurs: 100, waehrung: 'EUR' },
        { datum: '2026-03-01', typ: 'verkauf', ticker: 'SAP.DE', anzahl: 4, kurs: 150, waehrung: 'EUR' },
        { datum: '2026-02-01', typ: 'kauf', ticker: 'SAP.DE', anzahl: 10, kurs: 200, waehrung: 'EUR' },
        { datum: '2026-04-01', typ: 'verkauf', ticker: 'MSFT', anzahl: 5, kurs: 400, waehrung: 'USD' },
        { datum: '2026-04-01', typ: 'kauf', ticker: 'UNBEKANNT', anzahl: 1, kurs: 5, waehrung: 'EUR' },
      ],
      snapshots: [{ datum: '2026-04-01', wert_eur: 1 }],
    };
    const ok = PF.speichern(store);
    const zurueck = PF.laden();
    const bestand = PF.bestandAusTransaktionen(zurueck.transaktionen);
    const b = PF.bewerten();
    // Fremde Einträge im Speicher (etwa von einer älteren Version) brechen die Aktivitätenliste nicht.
    PF.speichern({ transaktionen: [null, 'kaputt', ...store.transaktionen], snapshots: [] });
    location.hash = '#aktivitaeten';
    SEITEN.portfolio();
    const aktivitaeten = document.querySelectorAll('#pf2-inhalt .pf2-tabelle tbody tr').length;
    document.querySelector('#pf2-tabs button[data-tab="analyse"]').click();
    const analyse = document.querySelectorAll('#pf2-inhalt .pf2-kachel').length;
    return { leer, kaputt, ok, gleich: JSON.stringify(zurueck) === JSON.stringify(store), sap: bestand['SAP.DE'], msft: bestand.MSFT, offen: b.offen,
      aktivitaeten, analyse, summeGewicht: b.zeilen.reduce((s, z) => s + (z.gewicht_pct || 0), 0), gruppen: PF.gruppiere(b.zeilen, 'klasse').map((g) => g.name) };
  });
  assert.deepEqual(r.leer, { transaktionen: [], snapshots: [] });
  assert.deepEqual(r.kaputt, { transaktionen: [], snapshots: [] });
  assert.equal(r.ok, true);
  assert.equal(r.gleich, true);
  // Nach Datum: 10 zu 100 und 10 zu 200 (Schnitt 150), dann 4 verkauft: 16 Stück, Einstand 2.400.
  assert.equal(r.sap.anzahl, 16);
  assert.equal(Math.round(r.sap.einstand_eur), 2400);
  assert.equal(Math.round(r.sap.realisiert_eur), 0);
  // Ein Verkauf ohne Bestand erzeugt keinen negativen Bestand.
  assert.equal(r.msft.anzahl, 0);
  assert.deepEqual(r.offen, ['UNBEKANNT']);
  assert.equal(Math.round(r.summeGewicht), 100);
  assert.deepEqual(r.gruppen, ['Aktien']);
  assert.equal(r.aktivitaeten, 5);
  assert.equal(r.analyse, 3);
  await s.schliessen();
});

test('KONTO: Normalfall mit Transaktionsliste, Schalter ohne Liste, Anmeldung ohne Konto abgelehnt', async () => {
  const fall = async (schalter) => {
    const s = await seite({ vorher: schalter ? `window.__DEMO_KONTO = ${JSON.stringify(schalter)};` : null });
    const r = await s.page.evaluate(async () => {
      const status = await KONTO.status();
      const trans = await KONTO.transaktionen().then((t) => ({ liste: Array.isArray(t.transaktionen) }), (e) => ({ abgelehnt: e.daten }));
      const anmeldung = await KONTO.anmelden('a@b.de', 'geheim', null).then(() => 'ok', (e) => e.daten);
      return { verfuegbar: KONTO.verfuegbar, status, trans, anmeldung };
    });
    await s.schliessen();
    return r;
  };
  const normal = await fall(null);
  assert.equal(normal.verfuegbar, true);
  assert.deepEqual(normal.status, { angemeldet: false, email: null });
  assert.ok(normal.anmeldung.fehler);
  assert.deepEqual(await fall('angemeldet').then((r) => [r.status.angemeldet, r.trans]), [true, { liste: true }]);
  assert.deepEqual(await fall('ohne_liste').then((r) => r.trans), { liste: false });
  assert.deepEqual(await fall('zwei_faktor').then((r) => r.anmeldung), { zwei_faktor: true });
  assert.equal(await fall('aus').then((r) => r.verfuegbar), false);
});

test('CHARTS und SEITEN.portfolio zeichnen mit Farben aus den Stil-Variablen', async () => {
  const s = await seite({ vorher: "location.hash = '#analyse';" });
  const r = await s.page.evaluate(() => {
    const ziel = document.getElementById('ziel');
    CHARTS.linie(ziel, { daten: ['2026-01-01', '2026-01-02', '2026-01-03'], werte: [1, 3, 2], dezimalen: 0, hoehe: 200 });
    const linie = ziel.querySelector('svg path[stroke]').getAttribute('stroke');
    const gruen = getComputedStyle(document.documentElement).getPropertyValue('--gruen').trim();
    const spark = CHARTS.spark([1, 2, 3], 120, 26);
    CHARTS.treemap(ziel, DATEN.watchlist, { metrik: 'delta_1t_pct', grenze: 3, hoehe: 300 });
    const kacheln = [...ziel.querySelectorAll('[data-ticker]')].map((g) => g.getAttribute('data-ticker'));
    CHARTS.donut(ziel, [{ name: 'A', anteil_pct: 50 }, { name: 'B', anteil_pct: 30 }, { name: 'C', anteil_pct: 20 }], { mitte: { name: 'Gesamt', wert: '1 €' } });
    const donutFarben = [...ziel.querySelectorAll('.chart-legende-punkt')].map((p) => p.style.background);
    SEITEN.portfolio();
    const tabs = [...document.querySelectorAll('#pf2-tabs button[data-tab]')].map((b) => b.dataset.tab + (b.classList.contains('aktiv') ? '*' : ''));
    return { linie, gruen, spark, kacheln, tabs, donutFarben, startKauf: !!document.getElementById('pf2-neu') };
  });
  assert.equal(r.linie, r.gruen);
  assert.match(r.spark, /^<svg class="spark"[^>]*><polyline [^>]*style="stroke:var\(--gruen\)"/);
  assert.ok(r.kacheln.includes('NVDA'));
  assert.ok(!r.kacheln.includes('ZZ.INT'), 'private Werte erscheinen nicht');
  assert.deepEqual(r.tabs, ['uebersicht', 'aktivitaeten', 'dividenden', 'analyse*', 'szenarien']);
  assert.equal(r.startKauf, true);
  // Der Website-Akzent ist das Daily-Blau: trotzdem bekommt jedes Segment seinen eigenen Ton.
  assert.equal(new Set(r.donutFarben).size, 3);
  await s.schliessen();
});

// Liest JSON streng: wirft bei doppelten Schlüsseln, die JSON.parse still überschreibt.
function strengParsen(text) {
  let i = 0;
  const ws = () => { while (/\s/.test(text[i])) i++; };
  const wert = () => {
    ws();
    if (text[i] === '{') {
      i++; const o = {}; const gesehen = new Set(); ws();
      if (text[i] === '}') { i++; return o; }
      for (;;) {
        ws(); const k = zeichenkette(); ws();
        if (gesehen.has(k)) throw new Error('doppelter Schlüssel ' + k);
        gesehen.add(k); i++; o[k] = wert(); ws();
        if (text[i++] === '}') return o;
      }
    }
    if (text[i] === '[') {
      i++; const a = []; ws();
      if (text[i] === ']') { i++; return a; }
      for (;;) { a.push(wert()); ws(); if (text[i++] === ']') return a; }
    }
    if (text[i] === '"') return zeichenkette();
    const m = /^(-?\d+(\.\d+)?([eE][+-]?\d+)?|true|false|null)/.exec(text.slice(i));
    i += m[0].length;
    return JSON.parse(m[0]);
  };
  const zeichenkette = () => {
    const m = /^"(?:[^"\\]|\\.)*"/.exec(text.slice(i));
    i += m[0].length;
    return JSON.parse(m[0]);
  };
  JSON.parse(text);
  const v = wert();
  return v;
}

test('feed.json und Ausgaben-Index: gültig, ohne doppelte Schlüssel, Dateien vorhanden', () => {
  const feed = strengParsen(fs.readFileSync(path.join(WEBSITE, 'daten/feed.json'), 'utf8'));
  assert.equal(typeof feed.neuestes.edition, 'string');
  assert.equal(typeof feed.neuestes.datei, 'string');
  assert.deepEqual(feed.neuestes.datei, feed.eintraege[0].datei);
  for (const e of feed.eintraege) {
    assert.ok(fs.existsSync(path.join(WEBSITE, 'daten/ausgaben', e.datei)), e.datei);
  }
  const index = strengParsen(fs.readFileSync(path.join(WEBSITE, 'daten/ausgaben_index.json'), 'utf8'));
  for (const e of index.eintraege) {
    const ausgabe = strengParsen(fs.readFileSync(path.join(WEBSITE, 'daten/ausgaben', `${e.edition}_${e.datum}.json`), 'utf8'));
    assert.equal(ausgabe.edition, e.edition);
  }
  assert.throws(() => strengParsen('{"a": 1, "a": 2}'), /doppelter Schlüssel/);
});

test('SEITEN.portfolio: Erfassen über dlg-ticker, Live-Kurse nach api-status, Dialog schließt', async () => {
  const s = await seite({ vorher: "window.__DEMO_API = 'live';" });
  const r = await s.page.evaluate(async () => {
    await API.init();
    SEITEN.portfolio();
    document.getElementById('pf2-start-kauf').click();
    const ticker = document.getElementById('dlg-ticker');
    ticker.value = 'SAP.DE';
    ticker.dispatchEvent(new Event('change'));
    const kurs = document.getElementById('dlg-kurs').value;
    document.getElementById('dlg-speichern').click();
    const fehlerOhneAnzahl = document.getElementById('dlg-fehler').textContent;
    document.getElementById('dlg-anzahl').value = '3';
    document.getElementById('dlg-speichern').click();
    const dialogZu = document.getElementById('h-modal-deckel').hidden;
    const gespeichert = PF.laden().transaktionen.map((t) => [t.ticker, t.anzahl, t.kurs, t.waehrung]);
    document.dispatchEvent(new CustomEvent('api-status', { detail: { live: true, backend: true } }));
    await new Promise((ok) => setTimeout(ok, 50));
    return { kurs, fehlerOhneAnzahl, dialogZu, gespeichert, quelle: PF.kursIndex()['SAP.DE'].quelle,
      zeilen: document.querySelectorAll('#pf2-inhalt .pf2-tabelle tbody tr').length };
  });
  assert.equal(r.kurs, '238.55');
  assert.equal(r.fehlerOhneAnzahl, 'Die Anzahl muss größer als null sein.');
  assert.equal(r.dialogZu, true);
  assert.deepEqual(r.gespeichert, [['SAP.DE', 3, 238.55, 'EUR']]);
  assert.equal(r.quelle, 'live');
  assert.equal(r.zeilen, 1);
  assert.deepEqual(s.fehler, []);
  await s.schliessen();
});

test('lesen.html: zeigt eine Ausgabe als Text und öffnet nur Ausgabedateien', async () => {
  const kontext = await u.browser.newContext();
  const page = await kontext.newPage();
  const lesen = async (f) => {
    await page.goto(`${u.web.url}/lesen.html?f=${encodeURIComponent(f)}`);
    await page.waitForFunction(() => document.querySelector('#inhalt h1, #inhalt .web-fehler'));
    return page.evaluate(() => ({
      h1: document.querySelector('#inhalt h1')?.textContent ?? null,
      fehler: document.querySelector('#inhalt .web-fehler')?.textContent ?? null,
      bilder: document.querySelectorAll('#inhalt img, #inhalt b').length,
      boese: window.__boese ?? null,
    }));
  };
  assert.deepEqual(await lesen('daily_2026-12-16.json'),
    { h1: 'Fed-Signal stützt Tech, Kreditaufschläge mahnen', fehler: null, bilder: 0, boese: null });
  assert.deepEqual(await lesen('markup.json'),
    { h1: '<img src=x onerror="window.__boese=1">Schlagzeile', fehler: null, bilder: 0, boese: null });
  for (const f of ['../konfig.js', '../daten/feed.json', 'https://example.org/x.json', 'gibtsnicht.json', '']) {
    assert.deepEqual(await lesen(f), { h1: null, fehler: 'Ausgabe nicht gefunden.', bilder: 0, boese: null }, f);
  }
  await kontext.close();
});

test('Website-Seiten: jede Seite aus Katalog, Research-Köpfen und Signal-Links zeichnet ohne Fehler', async () => {
  const seiten = ['maerkte', 'watchlist', 'krypto', 'hotstocks', 'termine', 'kalibrierung', 'archiv', 'fragen', 'status', 'konto',
    'markt-map', 'sektoren', 'signale', 'thesen', 'geopolitik', 'bitcoin'].map((n) => n + '.html');
  const s = await seite();
  const links = await s.page.evaluate(() => DATEN.signale.map((x) => x.link).filter(Boolean));
  await s.schliessen();
  const kontext = await u.browser.newContext();
  const page = await kontext.newPage();
  const fehler = [];
  page.on('pageerror', (e) => fehler.push(e.message));
  for (const name of new Set([...seiten, ...links])) {
    await page.goto(`${u.web.url}/${name}`);
    await page.waitForFunction(() => document.querySelector('#inhalt h1') && document.querySelector('.web-fuss'));
    const h1 = await page.evaluate(() => document.querySelector('#inhalt h1').textContent);
    assert.ok(h1.length > 0, name);
  }
  assert.deepEqual(fehler, []);
  await kontext.close();
});
