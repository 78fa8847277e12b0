#!/usr/bin/env node
// Schreibt eine große Kopie der Demo-Website für Benchmarks der Seite:
// 5.000 Watchlist-Werte, 20.000 Universumseinträge, 1.000 Feed-Einträge, 500 Signale und
// ein Depot mit 300 Positionen (daten/portfolio_gross.json, für localStorage "qv_portfolio_v2").
// Aufruf: node bench/daten_gross.mjs ZIELORDNER. Gleiche Eingabe, gleiche Dateien
// (fester Zufallsgenerator); Datumsangaben hängen wie in der Demo am Exportstichtag.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const QUELLE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../demo/website');
const ziel = process.argv[2];
if (!ziel) {
  console.error('Aufruf: node bench/daten_gross.mjs ZIELORDNER');
  process.exit(2);
}

const ANZAHL = { werte: 5000, universum: 20000, feed: 1000, signale: 500, positionen: 300 };
const PRO_GRUPPE = 100;

// mulberry32: kleiner, fester Zufallsgenerator, damit jeder Lauf dieselben Daten schreibt.
function zufall(saat) {
  let a = saat >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const r = zufall(20261216);
const runde = (x, n = 2) => Math.round(x * 10 ** n) / 10 ** n;
const wahl = (liste) => liste[Math.floor(r() * liste.length)];
const nummer = (i, stellen) => String(i).padStart(stellen, '0');

const SEKTOREN = ['halbleiter', 'software', 'gesundheit', 'industrie', 'finanzen', 'konsum', 'telekom', 'chemie'];
const LOGOS = fs.readdirSync(path.join(QUELLE, 'assets/logos')).filter((d) => d.endsWith('.svg'));

fs.rmSync(ziel, { recursive: true, force: true });
fs.cpSync(QUELLE, ziel, { recursive: true });

const gruppen = [];
for (let g = 0; g < ANZAHL.werte / PRO_GRUPPE; g++) {
  const sektor = SEKTOREN[g % SEKTOREN.length];
  const werte = [];
  for (let i = 0; i < PRO_GRUPPE; i++) {
    const n = g * PRO_GRUPPE + i + 1;
    const kurs = runde(5 + r() * 800);
    const spark = [];
    let v = kurs * (0.9 + r() * 0.2);
    for (let s = 0; s < 29; s++) { spark.push(runde(v)); v *= 0.97 + r() * 0.06; }
    spark.push(kurs);
    werte.push({
      ticker: `W${nummer(n, 4)}`, name: `Beispielwert ${nummer(n, 4)} AG`, logo: `assets/logos/${LOGOS[n % LOGOS.length]}`,
      privat: n % 97 === 0, kurs, waehrung: n % 3 ? 'USD' : 'EUR',
      delta_1t_pct: n % 41 === 0 ? null : runde(r() * 8 - 4), delta_1w_pct: runde(r() * 14 - 7), delta_30t_pct: runde(r() * 30 - 15),
      mcap_mrd: runde(1 + r() * 400, 1), sektor, klasse: 'Aktien', termin_in: Math.floor(r() * 120) - 20, spark_30t: spark,
    });
  }
  gruppen.push({ name: `Gruppe ${nummer(g + 1, 2)}`, schluessel: `gruppe_${g + 1}`, etf: `ETF${g + 1}`, etf_name: `Sektor-ETF ${g + 1}`,
    delta_1w_pct: g % 11 === 0 ? null : runde(r() * 8 - 4), werte });
}

const KATEGORIEN = ['markt', 'sektor', 'these', 'termine', 'watchlist', 'hotstock', 'makro'];
const signale = [];
for (let i = 0; i < ANZAHL.signale; i++) {
  signale.push({ kategorie: wahl(KATEGORIEN), schwere: wahl(['hoch', 'mittel', 'info']), titel: `Signal ${i + 1}: Beispielwert ${nummer(1 + (i * 7) % ANZAHL.werte, 4)}`,
    text: 'Regelbasierte Beobachtung aus dem Tagesexport, erzeugt für den Benchmark.', link: i % 3 ? 'signale.html' : null });
}

// Nach dem Original laufen: ersetzt Watchlist und Signale, Termine relativ zum Exportstichtag.
const zusatz = `
(function () {
  "use strict";
  var D = window.DATEN;
  D.watchlist = ${JSON.stringify(gruppen)};
  D.signale = ${JSON.stringify(signale)};
  var basis = D.meta.export;
  D.watchlist.forEach(function (g) {
    g.stand = D.meta.kurs_stand;
    g.werte.forEach(function (w) {
      var d = new Date(basis + "T00:00:00Z");
      d.setUTCDate(d.getUTCDate() + w.termin_in);
      w.termin = d.toISOString().slice(0, 10);
      delete w.termin_in;
    });
  });
  D.signale.forEach(function (s) { s.stand = D.meta.kurs_stand; s.seit = D.meta.kurs_stand; });
})();
`;
fs.appendFileSync(path.join(ziel, 'daten/daten.js'), zusatz);

const universum = [];
for (let i = 1; i <= ANZAHL.universum; i++) {
  universum.push({ ticker: `U${nummer(i, 5)}`, name: `Universumswert ${nummer(i, 5)}`, aliase: [`alias ${i}`, `u${i}`], logo: null });
}
fs.writeFileSync(path.join(ziel, 'daten/universum.js'), `window.UNIVERSUM = ${JSON.stringify(universum)};\n`);

const EDITIONEN = ['daily', 'daily', 'weekly', 'hotstocks'];
const eintraege = [];
const start = Date.UTC(2026, 11, 16);
for (let i = 0; i < ANZAHL.feed; i++) {
  const datum = new Date(start - i * 86400000).toISOString().slice(0, 10);
  const edition = EDITIONEN[i % EDITIONEN.length];
  eintraege.push({ edition, datei: `${edition}_${datum}.json`, schlagzeile: `Ausgabe ${ANZAHL.feed - i}: Märkte im Überblick`,
    titel: `${edition} · ${datum}`, datum_text: datum, datum, kernpunkte: ['Erster Punkt', 'Zweiter Punkt', 'Dritter Punkt', 'Vierter Punkt'] });
}
const feed = { build: 'bench0000001', hinweis: 'Benchmark-Feed mit erzeugten Ausgaben.', neuestes: eintraege[0], eintraege };
fs.writeFileSync(path.join(ziel, 'daten/feed.json'), JSON.stringify(feed, null, 2) + '\n');

// Ein Depot mit einer Position je Wert (Kauf, bei jedem fünften ein Teilverkauf), für
// localStorage "qv_portfolio_v2"; die Website selbst liest die Datei nicht.
const transaktionen = [];
for (let i = 1; transaktionen.filter((t) => t.typ === 'kauf').length < ANZAHL.positionen; i++) {
  const w = gruppen[Math.floor((i - 1) / PRO_GRUPPE)].werte[(i - 1) % PRO_GRUPPE];
  if (w.privat) continue;
  const datum = new Date(start - (400 - (i % 365)) * 86400000).toISOString().slice(0, 10);
  transaktionen.push({ datum, typ: 'kauf', ticker: w.ticker, anzahl: 1 + Math.floor(r() * 50), kurs: runde(w.kurs * (0.7 + r() * 0.5)), waehrung: w.waehrung });
  if (i % 5 === 0) transaktionen.push({ datum, typ: 'verkauf', ticker: w.ticker, anzahl: 1, kurs: w.kurs, waehrung: w.waehrung });
}
fs.writeFileSync(path.join(ziel, 'daten/portfolio_gross.json'), JSON.stringify({ transaktionen, snapshots: [] }) + '\n');

console.log(`geschrieben: ${ziel} (${ANZAHL.werte} Werte, ${ANZAHL.universum} Universum, ${ANZAHL.feed} Feed, ${ANZAHL.signale} Signale, ` +
  `${ANZAHL.positionen} Depotpositionen)`);
