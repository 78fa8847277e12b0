// Shared fixture of the page tests: one headless Chromium per test file, the two
// loopback origins, and a page opened on the app's document with a given base.
import { before, after, beforeEach } from 'node:test';
import { chromium } from 'playwright-core';
import { starteServer, UI, WEBSITE } from './server.mjs';

export const CHROMIUM = process.env.QV_CHROMIUM || '/usr/bin/chromium';

/**
 * Starts the browser and both origins. Options:
 *   webRegeln: rules of the website origin ({ pfad: regel }, as starteServer takes them) that
 *     every reset keeps, for files the demo website does not have
 */
async function umgebungStarten({ webRegeln = {} } = {}) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  const ui = await starteServer(UI);
  const web = await starteServer(WEBSITE, { cors: true });
  return {
    browser,
    ui,
    web,
    zuruecksetzen() {
      ui.regeln.clear();
      web.regeln.clear();
      for (const [pfad, regel] of Object.entries(webRegeln)) web.regeln.set(pfad, regel);
      ui.log.length = 0;
      web.log.length = 0;
    },
    async schliessen() {
      await browser.close();
      await ui.close();
      await web.close();
    },
  };
}

/**
 * The environment of one test file: started before its first test, closed after its last, and
 * reset before each test, so that no rule or log entry of one test reaches the next. The object
 * is filled once the environment runs; options as umgebungStarten takes them.
 */
export function testumgebung(opt) {
  const u = {};
  before(async () => { Object.assign(u, await umgebungStarten(opt)); });
  after(async () => { await u.schliessen(); });
  beforeEach(() => u.zuruecksetzen());
  return u;
}

/**
 * Opens the app's page. Options:
 *   basis: value of __QV_BASIS__ (default: the website origin; null leaves it unset)
 *   speicher: localStorage entries set before any page script runs
 *   farbschema: 'light' | 'dark'; bewegung: 'reduce' | 'no-preference'
 *   uhr: install Playwright's fake clock at this time before loading
 *   vorher: function(page) run before the navigation (routes and the like)
 */
export async function seiteLaden(u, opt = {}) {
  const ctx = await u.browser.newContext({
    colorScheme: opt.farbschema || 'light',
    reducedMotion: opt.bewegung || 'no-preference',
    viewport: opt.viewport || { width: 1440, height: 900 },
    timezoneId: opt.zeitzone || 'UTC',
  });
  const page = await ctx.newPage();
  page.fehler = [];
  page.konsole = [];
  page.on('pageerror', (e) => page.fehler.push(String(e)));
  page.on('console', (m) => page.konsole.push({ typ: m.type(), text: m.text() }));
  const basis = opt.basis === undefined ? u.web.url : opt.basis;
  await page.addInitScript(({ basis, speicher }) => {
    if (window !== window.top) return;
    if (basis !== null) window.__QV_BASIS__ = basis;
    // The views script's test hook: it hands its private helpers to this object.
    window.__QV_TESTHILFEN__ = {};
    if (sessionStorage.getItem('qv_test_gesaet')) return;
    sessionStorage.setItem('qv_test_gesaet', '1');
    for (const [k, v] of Object.entries(speicher)) localStorage.setItem(k, v);
  }, { basis, speicher: opt.speicher || {} });
  if (opt.uhr !== undefined) await page.clock.install({ time: opt.uhr });
  if (opt.vorher) await opt.vorher(page);
  // The boot's held module requests would keep the load event back.
  await page.goto(u.ui.url + '/index.html', { waitUntil: 'domcontentloaded' });
  page.schliessen = () => ctx.close();
  return page;
}

export async function bereit(page) {
  await page.waitForFunction(() => window.APP && window.APP.bereit === true &&
    document.getElementById('a-status-text').textContent.startsWith('Verbunden'));
}

/**
 * Opens the app's page and waits until its boot is through. Options beyond seiteLaden's:
 *   daten: statements run right after the demo's daten.js (to replace parts of the export)
 *   ansicht: the view shown once the page is ready
 */
export async function gebootet(u, opt = {}) {
  if (opt.daten) u.web.regeln.set('/daten/daten.js', { umschreiben: (t) => t + '\n;' + opt.daten + '\n' });
  const page = await seiteLaden(u, opt);
  await bereit(page);
  if (opt.ansicht) await page.evaluate((a) => APP.ansichtZeigen(a), opt.ansicht);
  return page;
}

export async function fehlerScreen(page) {
  await page.waitForFunction(() => window.APP && window.APP.zustand.ansicht === 'fehler');
}

// Waits until every animation and transition under the selector has run to its end; endless ones
// (pulses, shimmers) are left out. A fixed time would race a busy machine.
export async function animationenFertig(page, selektor = 'body') {
  await page.waitForFunction((s) => document.querySelector(s).getAnimations({ subtree: true })
    .every((a) => a.playState === 'finished' || a.effect.getComputedTiming().iterations === Infinity), selektor);
}

// Waits for the test server to see what the page did (a page's clock may be fake, the server's is
// not); gives up, as Playwright's own waits do, when it never comes.
export async function bisServer(bedingung, was) {
  const ende = Date.now() + 20000;
  while (!bedingung()) {
    if (Date.now() > ende) throw new Error('der Server sah nie: ' + was);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export function text(page, id) {
  return page.evaluate((i) => document.getElementById(i).textContent, id);
}

export function feedDokument(anzahl, { build = 'abcdef123456', neuestesDatei } = {}) {
  const eintraege = [];
  for (let i = 0; i < anzahl; i += 1) {
    eintraege.push({
      edition: ['daily', 'weekly', 'hotstocks'][i % 3],
      datei: `ausgabe-${String(i).padStart(4, '0')}.html`,
      titel: `Ausgabe ${i}`,
      schlagzeile: `Schlagzeile ${i}`,
      datum: '2026-12-01',
      datum_text: '1. Dezember 2026',
      kernpunkte: ['Punkt'],
    });
  }
  return {
    build,
    neuestes: eintraege.length ? { ...eintraege[0], datei: neuestesDatei || eintraege[0].datei } : null,
    eintraege,
    hinweis: 'Hinweis',
  };
}

