#!/usr/bin/env node
// Palette benchmark in headless Chromium on the large data set of bench/daten_gross.mjs
// (20.000 universe entries, 5.000 priced watchlist values): the time from one keystroke
// in the palette's input to the updated list, laid out. Goal: median under 8 ms.
// Usage: node bench/palette.mjs [runs]   (needs scripts/setup for playwright-core)
import { grosseUmgebung, median } from './seitenbench.mjs';

const LAEUFE = Number(process.argv[2] || 3);
const ZIEL_MS = 8;
const WIEDERHOLUNGEN = 5;
// Typed letter by letter, as a user would: short prefixes match thousands of entries.
const EINGABEN = ['beispielwert 0042', 'universumswert 12345', 'w0815', 'u19999', 'alias 77', 'nvidia', 'sap', 'xyz q'];

const umgebung = await grosseUmgebung();
const { ui, web, browser } = umgebung;

function quantil(werte, q) {
  const s = [...werte].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

const zeiten = [];
const ersteZeiten = [];
let groesse = null;
try {
  for (let lauf = 0; lauf < LAEUFE; lauf += 1) {
    const ctx = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const page = await ctx.newPage();
    await page.addInitScript((basis) => { window.__QV_BASIS__ = basis; }, web.url);
    await page.goto(ui.url + '/index.html', { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.APP && window.APP.bereit, null, { timeout: 120000 });
    groesse = await page.evaluate(() => ({ index: Object.keys(PF.kursIndex()).length, universum: UNIVERSUM.length }));
    await page.click('#a-palette-knopf');
    // A user starts typing after the entry animation, when the palette has read its sources.
    await page.waitForTimeout(400);
    const einzel = await page.evaluate(({ eingaben, WIEDERHOLUNGEN }) => {
      const feld = document.getElementById('a-palette-eingabe');
      const liste = document.getElementById('a-palette-liste');
      const ergebnis = { alle: [], erste: [] };
      function setzen(text) {
        feld.value = text;
        feld.dispatchEvent(new Event('input', { bubbles: true }));
        void liste.offsetHeight;
      }
      for (const text of eingaben) {
        for (let i = 1; i <= text.length; i += 1) {
          // The best of a few tries: on a shared machine a single try mostly measures the scheduler.
          let dauer = Infinity;
          for (let w = 0; w < WIEDERHOLUNGEN; w += 1) {
            setzen(text.slice(0, i - 1));
            const t0 = performance.now();
            setzen(text.slice(0, i));
            dauer = Math.min(dauer, performance.now() - t0);
          }
          ergebnis.alle.push(dauer);
          if (i === 1) ergebnis.erste.push(dauer);
        }
      }
      return ergebnis;
    }, { eingaben: EINGABEN, WIEDERHOLUNGEN });
    zeiten.push(...einzel.alle);
    ersteZeiten.push(...einzel.erste);
    await ctx.close();
  }
} finally {
  await umgebung.schliessen();
}

const m = median(zeiten);
console.log(`Palette: ${LAEUFE} Läufe, ${zeiten.length} Tastendrücke (je das beste von ${WIEDERHOLUNGEN}), Preisindex ${groesse.index} Einträge, Universum ${groesse.universum}`);
console.log(`  Tastendruck bis Liste: Median ${m.toFixed(2)} ms, 90 % ${quantil(zeiten, 0.9).toFixed(2)} ms, Max ${Math.max(...zeiten).toFixed(2)} ms`);
console.log(`  erster Buchstabe (ganzer Bestand durchsucht): Median ${median(ersteZeiten).toFixed(2)} ms, Max ${Math.max(...ersteZeiten).toFixed(2)} ms`);
console.log(m < ZIEL_MS ? `unter ${ZIEL_MS} ms` : `ÜBER ${ZIEL_MS} ms`);
