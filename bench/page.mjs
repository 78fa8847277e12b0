#!/usr/bin/env node
// Page benchmark in headless Chromium on the large data set of bench/daten_gross.mjs:
// time from page load to APP.bereit, and the median render time (script, style and
// layout) of every registered view over 20 renders. Goal: every view under 50 ms.
// Usage: node bench/page.mjs [runs]   (needs scripts/setup for playwright-core)
import { grosseUmgebung, median } from './seitenbench.mjs';

const LAEUFE = Number(process.argv[2] || 3);
const RENDERS = 20;
const ZIEL_MS = 50;

const { ui, web, browser, schliessen } = await grosseUmgebung();

const bereitZeiten = [];
const renderZeiten = {};
try {
  for (let lauf = 0; lauf < LAEUFE; lauf += 1) {
    const ctx = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const page = await ctx.newPage();
    await page.addInitScript((basis) => {
      window.__QV_BASIS__ = basis;
      // Watches for APP.bereit from the first script on, at the page's own clock.
      const pruefen = () => {
        if (window.APP && window.APP.bereit) window.__bereitMs = performance.now();
        else setTimeout(pruefen, 1);
      };
      pruefen();
    }, web.url);
    await page.goto(ui.url + '/index.html', { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.__bereitMs !== undefined, null, { timeout: 120000 });
    bereitZeiten.push(await page.evaluate(() => window.__bereitMs));
    await page.waitForFunction(() => document.getElementById('a-status-text').textContent.startsWith('Verbunden'));

    const zeiten = await page.evaluate((n) => {
      const ergebnis = {};
      for (const name of Object.keys(APP.ansichten)) {
        APP.ansichtZeigen(name);
        const einzel = [];
        for (let i = 0; i < n; i += 1) {
          const t0 = performance.now();
          APP.ansichten[name]();
          void document.body.offsetHeight;
          einzel.push(performance.now() - t0);
        }
        ergebnis[name] = einzel;
      }
      return ergebnis;
    }, RENDERS);
    for (const [name, einzel] of Object.entries(zeiten)) (renderZeiten[name] ||= []).push(...einzel);
    await ctx.close();
  }
} finally {
  await schliessen();
}

console.log(`Seite: ${LAEUFE} Läufe, großer Datensatz (5.000 Werte, 20.000 Universum, 1.000 Feed, 500 Signale)`);
console.log(`  Laden bis APP.bereit: Median ${median(bereitZeiten).toFixed(0)} ms (${bereitZeiten.map((z) => z.toFixed(0)).join(', ')})`);
let ueber = 0;
for (const [name, einzel] of Object.entries(renderZeiten)) {
  const m = median(einzel);
  if (m >= ZIEL_MS) ueber += 1;
  console.log(`  ${name.padEnd(12)} Median ${m.toFixed(2).padStart(7)} ms  Max ${Math.max(...einzel).toFixed(2).padStart(7)} ms` +
    (m >= ZIEL_MS ? `  ÜBER ${ZIEL_MS} ms` : ''));
}
console.log(ueber ? `${ueber} Ansicht(en) über ${ZIEL_MS} ms` : `alle Ansichten unter ${ZIEL_MS} ms`);
