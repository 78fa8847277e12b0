// The boot loader: order and queries of the module requests, fatal and
// tolerated failures, the error screen and its retry, navigation while loading.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, seiteLaden, bereit, fehlerScreen, text, bisServer } from './hilfe.mjs';

const u = testumgebung();

const FEHLERTEXT = (basis) => `Die App erreicht „${basis}“ nicht oder die Module sind unvollständig. ` +
  'Bitte Internetverbindung prüfen — die Datenquelle lässt sich in den Einstellungen ändern.';

function freigabe() {
  let los;
  const halten = new Promise((r) => { los = r; });
  return { halten, los };
}

test('der Boot lädt die Module der Reihe nach, Daten vor Logik, mit Zeit- und Build-Abfragen', async () => {
  u.web.regeln.set('/daten/version.js', { body: 'window.__BUILD = "a b/c-1234567890";', typ: 'text/javascript' });
  const page = await gebootet(u);
  const anfragen = u.web.log.filter((e) => e.pfad !== '/assets/logo_offiziell.svg');
  const pfade = anfragen.map((e) => e.pfad);
  const v = '?v=' + encodeURIComponent('a b/c-1234567890');

  assert.deepEqual(pfade.slice(0, 4), ['/konfig.js', '/daten/version.js', '/assets/stil.css', '/daten/daten.js']);
  assert.deepEqual(pfade.slice(4, 9).sort(), ['/daten/dividenden.js', '/daten/krypto.js', '/daten/quartale.js',
    '/daten/universum.js', '/daten/universum_kurse.js']);
  assert.deepEqual(pfade.slice(9, 15), ['/assets/api.js', '/assets/charts.js', '/assets/app.js',
    '/assets/portfolio.js', '/assets/portfolio_analyse.js', '/assets/portfolio_szenarien.js']);
  assert.equal(pfade[15], '/daten/feed.json');

  assert.match(anfragen[0].query, /^\?t=\d{13}$/);
  assert.match(anfragen[1].query, /^\?t=\d{13}$/);
  for (const a of anfragen.slice(2, 15)) assert.equal(a.query, v, a.pfad);
  assert.match(anfragen[15].query, /^\?t=\d{13}$/);

  assert.equal(await text(page, 'a-status-text'), 'Verbunden · Build a b/c-1');
  assert.equal(await page.evaluate(() => document.querySelectorAll('base').length), 1);
  assert.equal(await page.evaluate(() => document.querySelector('base').href), u.web.url + '/');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  // The brand logo comes from the base and shows once it has loaded.
  await page.waitForFunction(() => !document.getElementById('a-marke-logo').hidden);
  assert.equal(await page.evaluate(() => document.getElementById('a-marke-logo').src), u.web.url + '/assets/logo_offiziell.svg');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('die Basis: Standard ohne __QV_BASIS__, abschließende Schrägstriche entfernt', async () => {
  const ohne = await seiteLaden(u, {
    basis: null,
    vorher: (p) => p.route('https://quorvalent.example/**', (r) => r.abort()),
  });
  await fehlerScreen(ohne);
  assert.equal(await ohne.evaluate(() => APP.basis), 'https://quorvalent.example');
  assert.equal(await text(ohne, 'a-fehler-text'), FEHLERTEXT('https://quorvalent.example'));
  await ohne.schliessen();

  const leer = await seiteLaden(u, { basis: '', vorher: (p) => p.route('https://quorvalent.example/**', (r) => r.abort()) });
  await fehlerScreen(leer);
  assert.equal(await leer.evaluate(() => APP.basis), 'https://quorvalent.example');
  await leer.schliessen();

  const schraeg = await gebootet(u, { basis: u.web.url + '///' });
  assert.equal(await schraeg.evaluate(() => APP.basis), u.web.url);
  await schraeg.schliessen();
});

const FATAL = [
  { name: 'konfig.js nicht erreichbar', regeln: { '/konfig.js': { status: 404 } }, detail: 'konfig.js nicht erreichbar' },
  { name: 'konfig.js mit abgebrochener Verbindung', regeln: { '/konfig.js': { abbrechen: true } }, detail: 'konfig.js nicht erreichbar' },
  { name: 'daten.js fehlt', regeln: { '/daten/daten.js': { status: 404 } }, detail: 'daten.js nicht ladbar' },
  { name: 'daten.js ohne DATEN', regeln: { '/daten/daten.js': { body: '/* leer */', typ: 'text/javascript' } }, detail: 'daten.js nicht ladbar' },
  { name: 'api.js mit Serverfehler', regeln: { '/assets/api.js': { status: 500 } }, detail: 'assets/api.js nicht ladbar' },
  { name: 'charts.js ohne CHARTS', regeln: { '/assets/charts.js': { body: '1;', typ: 'text/javascript' } }, detail: 'assets/charts.js nicht ladbar' },
  { name: 'app.js ohne H', regeln: { '/assets/app.js': { body: '', typ: 'text/javascript' } }, detail: 'assets/app.js nicht ladbar' },
  { name: 'portfolio.js fehlt', regeln: { '/assets/portfolio.js': { status: 404 } }, detail: 'assets/portfolio.js nicht ladbar' },
  { name: 'portfolio_szenarien.js fehlt', regeln: { '/assets/portfolio_szenarien.js': { status: 404 } }, detail: 'assets/portfolio_szenarien.js nicht ladbar' },
  {
    name: 'API.init wirft',
    regeln: { '/assets/api.js': { umschreiben: (t) => t + '\nwindow.API.init = function () { throw new Error("Init kaputt"); };' } },
    detail: 'Init kaputt',
  },
  {
    name: 'API.init wirft einen nackten Wert',
    regeln: { '/assets/api.js': { umschreiben: (t) => t + '\nwindow.API.init = function () { throw "roh"; };' } },
    detail: 'roh',
  },
];

for (const fall of FATAL) {
  test(`fatal: ${fall.name}`, async () => {
    for (const [pfad, regel] of Object.entries(fall.regeln)) u.web.regeln.set(pfad, regel);
    const page = await seiteLaden(u);
    await fehlerScreen(page);
    assert.equal(await text(page, 'a-fehler-detail'), 'Details: ' + fall.detail);
    assert.equal(await text(page, 'a-fehler-text'), FEHLERTEXT(u.web.url));
    assert.equal(await text(page, 'a-status-text'), 'Getrennt');
    assert.equal(await page.evaluate(() => document.getElementById('a-status-punkt').className), 'a-status-punkt fehler');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.a-ansicht.aktiv')].map((s) => s.id)), ['ansicht-fehler']);
    // Title and sidebar marking stay as they were at load.
    assert.equal(await text(page, 'a-kopf-titel'), '');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.a-nav-punkt.aktiv')].map((b) => b.dataset.ansicht)), ['uebersicht']);
    assert.equal(await page.evaluate(() => APP.bereit), false);
    if (fall.detail === 'konfig.js nicht erreichbar') {
      // Logos are no boot step; a closed page of an earlier test may still have had one on its way.
      assert.deepEqual(u.web.pfade().filter((p) => !p.startsWith('/assets/logo')), ['/konfig.js']);
    }
    await page.schliessen();
  });
}

test('fatal: die erste Render-Funktion einer Ansicht wirft nach bereit; die Seitenleiste funktioniert weiter', async () => {
  u.web.regeln.set('/assets/portfolio_szenarien.js', {
    umschreiben: (t) => t + '\nAPP.ansichten.uebersicht = function () { throw new Error("Renderer kaputt"); };',
  });
  const page = await seiteLaden(u);
  await fehlerScreen(page);
  assert.equal(await text(page, 'a-fehler-detail'), 'Details: Renderer kaputt');
  assert.equal(await page.evaluate(() => APP.bereit), true);
  await page.click('#a-leiste [data-ansicht="thesen"]');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'thesen');
  await page.schliessen();
});

test('toleriert: version.js, stil.css und die optionalen Datenskripte dürfen fehlschlagen', async () => {
  u.web.regeln.set('/daten/version.js', { status: 404 });
  u.web.regeln.set('/assets/stil.css', { status: 404 });
  u.web.regeln.set('/daten/universum.js', { status: 404 });
  u.web.regeln.set('/daten/krypto.js', { abbrechen: true });
  u.web.regeln.set('/assets/portfolio_analyse.js', { body: '/* definiert nichts */', typ: 'text/javascript' });
  u.web.regeln.set('/assets/logo_offiziell.svg', { status: 404 });
  const page = await gebootet(u);
  assert.equal(await page.evaluate(() => document.getElementById('a-marke-logo').hidden), true);
  assert.equal(await text(page, 'a-status-text'), 'Verbunden');
  assert.equal(await page.evaluate(() => APP.build), null);
  const v = u.web.log.filter((e) => e.pfad === '/daten/daten.js')[0].query;
  assert.match(v, /^\?v=\d{13}$/);
  const warnungen = page.konsole.filter((m) => m.text.includes('stil.css nicht ladbar'));
  assert.deepEqual(warnungen.map((m) => [m.typ, m.text]), [['warning', 'stil.css nicht ladbar — App läuft mit Fallback-Tokens.']]);
  await page.schliessen();
});

test('Wiederholen: ein zweiter Druck während des Boots bewirkt nichts, kein zweites base-Element', async () => {
  u.web.regeln.set('/daten/daten.js', { status: 503 });
  const page = await seiteLaden(u);
  await fehlerScreen(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll('base').length), 1);

  const f = freigabe();
  u.web.regeln.set('/daten/daten.js', { halten: f.halten });
  await page.click('#a-erneut');
  await page.click('#a-erneut');
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Verbinde …');
  // The error screen stays while the retry runs.
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'fehler');
  f.los();
  await bereit(page);
  assert.equal(u.web.pfade().filter((p) => p === '/konfig.js').length, 2);
  assert.equal(await page.evaluate(() => document.querySelectorAll('base').length), 1);
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  await page.schliessen();
});

test('Fehlerbildschirm: „Einstellungen öffnen“ zeigt die Einstellungen, bevor der Boot abgeschlossen ist', async () => {
  u.web.regeln.set('/konfig.js', { status: 404 });
  const page = await seiteLaden(u);
  await fehlerScreen(page);
  await page.click('#a-fehler-einstellungen');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'einstellungen');
  assert.equal(await text(page, 'a-kopf-titel'), 'Einstellungen');
  await page.schliessen();
});

test('Navigation während des Ladens: das Skelett bleibt, der Boot endet in der gewählten Ansicht', async () => {
  const f = freigabe();
  u.web.regeln.set('/daten/daten.js', { halten: f.halten });
  const page = await seiteLaden(u);
  await page.waitForFunction(() => document.getElementById('a-lade-status').textContent === 'Lade Tagesdaten …');
  await page.click('#a-leiste [data-ansicht="portfolio"][data-pftab="uebersicht"]');
  await page.keyboard.press('Control+k');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.navAktiv, APP.zustand.pfTabWunsch,
    document.getElementById('ansicht-laden').classList.contains('aktiv'),
    document.getElementById('a-palette-deckel').hidden]), ['laden', 'portfolio', 'uebersicht', true, true]);
  assert.equal(await page.evaluate(() => window.__QV_NEUESTES()), undefined);
  f.los();
  await bereit(page);
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'portfolio');
  assert.equal(await text(page, 'a-kopf-titel'), 'Portfolio');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#a-leiste .a-nav-punkt.aktiv')]
    .map((b) => b.textContent.trim())), ['Portfolio']);
  await page.schliessen();
});

test('die Ladezeilen folgen den Schritten des Boots', async () => {
  const zeilen = [];
  const schritte = ['/konfig.js', '/assets/stil.css', '/daten/daten.js', '/assets/api.js'];
  const freigaben = schritte.map(() => freigabe());
  schritte.forEach((p, i) => u.web.regeln.set(p, { halten: freigaben[i].halten }));
  const page = await seiteLaden(u);
  assert.equal(await text(page, 'a-status-text'), 'Verbinde …');
  for (let i = 0; i < schritte.length; i += 1) {
    // The step is under way: its element is in the head and its request is held at the base.
    await page.waitForFunction((p) => [...document.head.children].some((e) => (e.src || e.href || '').includes(p)), schritte[i]);
    await bisServer(() => u.web.pfade().includes(schritte[i]), schritte[i]);
    zeilen.push(await text(page, 'a-lade-status'));
    freigaben[i].los();
  }
  await bereit(page);
  assert.deepEqual(zeilen, ['Lade Konfiguration …', 'Lade Markenwelt …', 'Lade Tagesdaten …', 'Lade Rechenwerk …']);
  await page.schliessen();
});
