#!/usr/bin/env node
// Cost of one live refresh of the overview (the a-takt tick) in headless Chromium on
// the large data set of bench/daten_gross.mjs with its 300-position portfolio: from
// the event to the tiles and chart head changed in place and laid out, every tick
// with new prices so that every tile flashes. Goal: under 5 ms.
// Usage: node bench/uebersicht_takt.mjs [ticks]   (needs scripts/setup for playwright-core)
import { grosseUmgebung, median } from './seitenbench.mjs';

const TAKTE = Number(process.argv[2] || 200);
const ZIEL_MS = 5;

const { ui, web, browser, depot, schliessen } = await grosseUmgebung();

let ergebnis;
try {
  const ctx = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await ctx.newPage();
  await page.addInitScript(({ basis, depot }) => {
    window.__QV_BASIS__ = basis;
    localStorage.setItem('qv_portfolio_v2', depot);
    localStorage.setItem('demo_api', 'live');
  }, { basis: web.url, depot });
  await page.goto(ui.url + '/index.html', { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.APP && APP.bereit &&
    document.getElementById('a-status-text').textContent.startsWith('Verbunden'), null, { timeout: 120000 });
  ergebnis = await page.evaluate(async (takte) => {
    let schritt = 0;
    const basis = { '^GSPC': 6112.4, '^IXIC': 20131.7, '^GDAXI': 20418.9, '^N225': 39204.5, 'BTC-USD': 96840 };
    API.kurse = (symbole) => {
      schritt += 1;
      const aus = {};
      symbole.forEach((s) => {
        aus[s] = { kurs: basis[s] * (1 + schritt * 1e-4), delta_1t_pct: (schritt % 7) - 3, waehrung: s === 'BTC-USD' ? 'USD' : null };
      });
      return Promise.resolve(aus);
    };
    APP.ansichtZeigen('uebersicht');
    await new Promise((fertig) => setTimeout(fertig, 500));
    const grid = document.getElementById('a-markt-kacheln');
    const zeiten = [];
    for (let i = 0; i < takte; i += 1) {
      // The observer runs in the microtask after the refresh has changed the tiles; the
      // forced layout there adds what the change costs the engine, but no frame is awaited.
      const fertig = new Promise((ende) => {
        const beobachter = new MutationObserver(() => {
          beobachter.disconnect();
          void document.body.offsetHeight;
          ende(performance.now());
        });
        beobachter.observe(document.getElementById('uebersicht-wurzel'),
          { subtree: true, childList: true, characterData: true, attributes: true });
      });
      const t0 = performance.now();
      document.dispatchEvent(new CustomEvent('a-takt'));
      zeiten.push((await fertig) - t0);
      // Let the engine draw between ticks, as the real two minutes would.
      await new Promise((weiter) => requestAnimationFrame(() => setTimeout(weiter, 0)));
    }
    const blitze = grid.querySelectorAll('.a-blitz-pos, .a-blitz-neg').length;
    return { zeiten, blitze };
  }, TAKTE);
  await ctx.close();
} finally {
  await schliessen();
}

const m = median(ergebnis.zeiten);
console.log(`Übersicht, Live-Auffrischung (a-takt): ${TAKTE} Takte, großer Datensatz mit 300 Depotpositionen`);
console.log(`  Median ${m.toFixed(2)} ms  Max ${Math.max(...ergebnis.zeiten).toFixed(2)} ms` +
  `  (${ergebnis.blitze} von 5 Kacheln blinken am Ende)`);
console.log(m >= ZIEL_MS ? `ÜBER ${ZIEL_MS} ms` : `unter ${ZIEL_MS} ms`);
