#!/usr/bin/env node
// Benchmark of the personal briefing in headless Chromium: the large data set of
// bench/daten_gross.mjs (500 signals, 5,000 watchlist values) and a local portfolio
// of 300 positions; prints the median drawing time (script, style and layout) over
// 20 renders per run. Goal: under 50 ms.
// Usage: node bench/briefing.mjs [runs]   (needs scripts/setup for playwright-core)
import { grosseUmgebung, median } from './seitenbench.mjs';

const LAEUFE = Number(process.argv[2] || 3);
const RENDERS = 20;
const POSITIONEN = 300;
const ZIEL_MS = 50;

// Every 16th watchlist value, so the positions spread over all groups and sectors; Bitcoin too.
const transaktionen = [];
for (let i = 0; i < POSITIONEN - 1; i += 1) {
  transaktionen.push({ id: `b${i}`, datum: '2026-01-05', typ: 'kauf', ticker: `W${String(1 + i * 16).padStart(4, '0')}`,
    anzahl: 1 + (i % 40), kurs: 20 + (i % 300), waehrung: i % 3 ? 'USD' : 'EUR', gebuehren: 1 });
}
transaktionen.push({ id: 'btc', datum: '2026-01-05', typ: 'kauf', ticker: 'BTC-USD', anzahl: 0.2, kurs: 60000, waehrung: 'USD' });
const portfolio = JSON.stringify({ transaktionen, snapshots: [] });

const { web, ui, browser, schliessen } = await grosseUmgebung();

const zeiten = [];
let inhalt = null;
try {
  for (let lauf = 0; lauf < LAEUFE; lauf += 1) {
    const ctx = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const page = await ctx.newPage();
    await page.addInitScript(({ basis, portfolio }) => {
      window.__QV_BASIS__ = basis;
      localStorage.setItem('qv_portfolio_v2', portfolio);
    }, { basis: web.url, portfolio });
    await page.goto(ui.url + '/index.html', { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.APP && window.APP.bereit &&
      document.getElementById('a-status-text').textContent.startsWith('Verbunden'), null, { timeout: 120000 });
    const r = await page.evaluate((n) => {
      APP.ansichtZeigen('briefing');
      const einzel = [];
      for (let i = 0; i < n; i += 1) {
        const t0 = performance.now();
        APP.ansichten.briefing();
        void document.body.offsetHeight;
        einzel.push(performance.now() - t0);
      }
      const karten = [...document.querySelectorAll('#briefing-wurzel .a-mb-grid > *')];
      return { einzel, karten: karten.length, signale: document.querySelectorAll('#briefing-wurzel .a-signal-punkt').length };
    }, RENDERS);
    zeiten.push(...r.einzel);
    inhalt = r;
    await ctx.close();
  }
} finally {
  await schliessen();
}

const m = median(zeiten);
console.log(`Mein Briefing: ${LAEUFE} Läufe × ${RENDERS}, ${POSITIONEN} Positionen, 500 Signale (${inhalt.karten} Karten, ${inhalt.signale} Signalzeilen)`);
console.log(`  Median ${m.toFixed(2)} ms  Max ${Math.max(...zeiten).toFixed(2)} ms` + (m >= ZIEL_MS ? `  ÜBER ${ZIEL_MS} ms` : `  (Ziel unter ${ZIEL_MS} ms)`));
