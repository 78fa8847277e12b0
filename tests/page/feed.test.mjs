// The page's own feed: refresh cycle on a fake clock, unread badge, read marks
// and their limit, and what counts as a failed fetch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, seiteLaden, bereit, text, feedDokument, bisServer } from './hilfe.mjs';

const u = testumgebung();

function status(page) {
  return page.evaluate(() => [document.getElementById('a-status-punkt').className, document.getElementById('a-status-text').textContent]);
}

function zaehler(page) {
  return page.evaluate(() => { const z = document.getElementById('a-feed-zaehler'); return z.hidden ? null : z.textContent; });
}

const START = new Date('2026-12-17T08:00:00Z');

test('Aktualisierung alle 90 s ab dem Laden der Seite: Fehlschlag, Erholung mit dem Build des Feeds, erneutes Rendern nur bei einer neuen Ausgabe', async () => {
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(12, { build: 'feedbuild123' }) });
  const page = await gebootet(u, { uhr: START });
  const appBuild = await page.evaluate(() => APP.build);
  assert.deepEqual(await status(page), ['a-status-punkt ok', 'Verbunden' + (appBuild ? ' · Build ' + appBuild.slice(0, 7) : '')]);
  assert.equal(await zaehler(page), '12');
  await page.evaluate(() => {
    window.__gruende = [];
    APP.ansichten.uebersicht = (g) => window.__gruende.push(g);
  });

  const abrufe = () => u.web.log.filter((e) => e.pfad === '/daten/feed.json');
  const vorher = abrufe().length;
  u.web.regeln.set('/daten/feed.json', { status: 500 });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Feed nicht erreichbar');
  assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Feed nicht erreichbar']);
  assert.equal(await zaehler(page), '12');
  assert.equal(abrufe().length, vorher + 1);
  assert.match(abrufe().at(-1).query, /^\?t=\d+$/);

  // Same newest issue, other entries: stored and recounted, but no re-render.
  const gleich = feedDokument(5, { build: 'xyz1234567' });
  gleich.neuestes.datei = 'ausgabe-0000.html';
  u.web.regeln.set('/daten/feed.json', { body: gleich });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent.startsWith('Verbunden'));
  assert.deepEqual(await status(page), ['a-status-punkt ok', 'Verbunden · Build xyz1234']);
  assert.equal(await zaehler(page), '5');
  assert.deepEqual(await page.evaluate(() => window.__gruende), []);

  // A new newest issue re-renders the shown view with "feed"; a 3-character build shows whole.
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(6, { build: 'a1b', neuestesDatei: 'neu.html' }) });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Verbunden · Build a1b');
  assert.deepEqual(await page.evaluate(() => window.__gruende), ['feed']);

  // Without a build the line says only "Verbunden".
  const ohne = feedDokument(6, { neuestesDatei: 'neu.html' });
  delete ohne.build;
  u.web.regeln.set('/daten/feed.json', { body: ohne });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Verbunden');
  await page.schliessen();
});

test('eine Aktualisierung, die bis zur nächsten nicht antwortet, wird abgebrochen und zählt als gescheitert; nie wartet mehr als eine', async () => {
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(7, { build: 'feedbuild123' }) });
  const page = await gebootet(u, { uhr: START });
  const abrufe = () => u.web.log.filter((e) => e.pfad === '/daten/feed.json');
  const offen = () => abrufe().filter((e) => e.offen);
  await bisServer(() => offen().length === 0, 'keine offene Anfrage');
  const vorher = abrufe().length;

  u.web.regeln.set('/daten/feed.json', { halten: new Promise(() => {}) });
  for (let n = 1; n <= 4; n += 1) {
    await page.clock.runFor(90000);
    await bisServer(() => abrufe().length === vorher + n && abrufe().slice(vorher, vorher + n - 1).every((e) => !e.offen),
      `${n} Anfragen, nur die letzte offen`);
    assert.deepEqual(abrufe().slice(vorher).map((e) => [e.offen, e.abgebrochen]),
      [...Array(n - 1).fill([false, true]), [true, false]], `nach ${n} Aktualisierungen`);
    if (n > 1) {
      await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Feed nicht erreichbar');
      assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Feed nicht erreichbar']);
    }
    assert.equal(await page.evaluate(() => APP.eintraege().length), 7);
  }

  // An answer again: the hung one before it is ended, the new document is taken.
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(3, { build: 'wieder12345' }) });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => document.getElementById('a-status-text').textContent === 'Verbunden · Build wieder1');
  await bisServer(() => offen().length === 0, 'keine offene Anfrage');
  assert.deepEqual(abrufe().slice(vorher).map((e) => e.abgebrochen), [true, true, true, true, false]);
  assert.equal(await zaehler(page), '3');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('die Ladevorgänge des Boots haben keine eigene Frist: ein hängendes konfig.js übersteht jede Aktualisierung', async () => {
  let los;
  u.web.regeln.set('/konfig.js', { halten: new Promise((r) => { los = r; }) });
  u.web.regeln.set('/daten/feed.json', { halten: new Promise(() => {}) });
  const page = await seiteLaden(u, { uhr: START });
  await page.waitForFunction(() => window.APP);
  const konfig = () => u.web.log.filter((e) => e.pfad === '/konfig.js');
  const feed = () => u.web.log.filter((e) => e.pfad === '/daten/feed.json');
  await bisServer(() => konfig().length === 1, 'konfig.js angefragt');
  for (let n = 1; n <= 3; n += 1) {
    await page.clock.runFor(90000);
    await bisServer(() => feed().length === n && feed().filter((e) => e.offen).length === 1, `${n} Aktualisierungen, eine offen`);
  }
  assert.deepEqual([konfig().length, konfig()[0].offen], [1, true]);
  assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Verbinde …']);

  // The boot's own refresh ends the hung timer refresh and then waits for the next one to end it.
  u.web.regeln.set('/konfig.js', {});
  los();
  await page.waitForFunction(() => APP.bereit === true);
  await bisServer(() => feed().length === 4 && feed()[2].abgebrochen, 'die Aktualisierung des Boots beendet die offene');
  await page.clock.runFor(90000);
  await bereit(page);
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  await page.schliessen();
});

test('vor dem Boot speichert eine Aktualisierung den Feed und das Badge, lässt aber den Status unberührt', async () => {
  u.web.regeln.set('/konfig.js', { halten: new Promise(() => {}) });
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(4) });
  const page = await seiteLaden(u, { uhr: START });
  await page.waitForFunction(() => window.APP);
  await page.clock.runFor(90000);
  await page.waitForFunction(() => APP.eintraege().length === 4);
  assert.equal(await zaehler(page), '4');
  assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Verbinde …']);
  await page.evaluate(() => {
    // Counts the feed answers; the page's own handling of one runs in the same turn, right after.
    window.__feedAntworten = 0;
    const echt = window.fetch;
    window.fetch = function (adresse) {
      const antwort = echt.apply(this, arguments);
      const gezaehlt = () => { window.__feedAntworten++; };
      if (String(adresse).includes('/daten/feed.json')) antwort.then(gezaehlt, gezaehlt);
      return antwort;
    };
  });
  u.web.regeln.set('/daten/feed.json', { status: 404 });
  await page.clock.runFor(90000);
  await page.waitForFunction(() => window.__feedAntworten === 1);
  assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Verbinde …']);
  assert.equal(await page.evaluate(() => APP.eintraege().length), 4);
  await page.schliessen();
});

const KEIN_FEED = [
  ['null', 'null'], ['eine Liste', '[{"eintraege": []}]'], ['ein Text', '"Feed"'], ['eine Zahl', '42'], ['kein JSON', '<html>'],
];

for (const [name, body] of KEIN_FEED) {
  test(`ein Antworttext, der ${name} ist, zählt als gescheiterter Abruf; das letzte Dokument bleibt`, async () => {
    u.web.regeln.set('/daten/feed.json', { body: feedDokument(2) });
    const page = await gebootet(u, { uhr: START });
    u.web.regeln.set('/daten/feed.json', { body, typ: 'application/json' });
    const ergebnis = await page.evaluate(() => APP.feedLaden().then(() => 'erfuellt', (e) => 'abgelehnt: ' + e));
    assert.equal(ergebnis, 'erfuellt');
    assert.deepEqual(await status(page), ['a-status-punkt fehler', 'Feed nicht erreichbar']);
    assert.equal(await page.evaluate(() => APP.eintraege().length), 2);
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}

test('ein Feed ohne Liste von Einträgen ergibt eine leere Liste und ein verborgenes Badge', async () => {
  u.web.regeln.set('/daten/feed.json', { body: { build: 'b', eintraege: 'keine Liste' } });
  const page = await gebootet(u);
  assert.deepEqual(await page.evaluate(() => APP.eintraege()), []);
  assert.equal(await zaehler(page), null);
  await page.evaluate(() => window.__QV_NEUESTES());
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  await page.schliessen();
});

const GELESEN = [
  { name: 'nichts gelesen', speicher: undefined, zaehler: '12' },
  { name: 'zwei gelesen', speicher: JSON.stringify(['ausgabe-0003.html', 'fremd.html', 'ausgabe-0007.html']), zaehler: '10' },
  { name: 'alle gelesen', speicher: JSON.stringify(feedDokument(12).eintraege.map((e) => e.datei)), zaehler: null },
  { name: 'kein JSON', speicher: 'kaputt', zaehler: '12' },
  { name: 'JSON, aber keine Liste', speicher: '{"ausgabe-0001.html": true}', zaehler: '12' },
  { name: 'ein Text', speicher: '"ausgabe-0001.html"', zaehler: '12' },
];

for (const fall of GELESEN) {
  test(`Badge: ${fall.name}`, async () => {
    u.web.regeln.set('/daten/feed.json', { body: feedDokument(12) });
    const page = await gebootet(u, { speicher: fall.speicher === undefined ? {} : { qv_gelesen: fall.speicher } });
    assert.equal(await zaehler(page), fall.zaehler);
    // Opening an unread issue counts down at once and keeps a valid list.
    await page.evaluate(() => APP.alsGelesen(APP.eintraege()[11]));
    const liste = await page.evaluate(() => JSON.parse(localStorage.getItem('qv_gelesen')));
    assert.ok(Array.isArray(liste) && liste.includes('ausgabe-0011.html'));
    if (fall.zaehler === '12') {
      assert.equal(liste[0], 'ausgabe-0011.html');
      assert.equal(await zaehler(page), '11');
    }
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}

test('Gelesen-Markierungen: neueste zuerst, eine alte Markierung behält ihren Platz, höchstens 200', async () => {
  const alt = Array.from({ length: 200 }, (_, i) => `alt-${i}.html`);
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(3) });
  const page = await gebootet(u, { speicher: { qv_gelesen: JSON.stringify(alt) } });
  const ergebnis = await page.evaluate(() => {
    const lesen = () => JSON.parse(localStorage.getItem('qv_gelesen'));
    APP.alsGelesen({ datei: 'alt-57.html' });
    const unveraendert = lesen();
    APP.alsGelesen(APP.eintraege()[1]);
    const nachNeu = lesen();
    return [unveraendert.indexOf('alt-57.html'), unveraendert.length, nachNeu.length, nachNeu[0], nachNeu[1], nachNeu.at(-1),
      APP.istNeu(APP.eintraege()[1]), APP.istNeu(APP.eintraege()[0])];
  });
  assert.deepEqual(ergebnis, [57, 200, 200, 'ausgabe-0001.html', 'alt-0.html', 'alt-198.html', false, true]);
  assert.equal(await zaehler(page), '2');
  await page.schliessen();
});

test('Timer: a-takt erst nach dem Boot, a-resize auch vor dem Boot entprellt', async () => {
  let los;
  u.web.regeln.set('/konfig.js', { halten: new Promise((r) => { los = r; }) });
  const page = await seiteLaden(u, { uhr: START });
  await page.waitForFunction(() => window.APP);
  // A paused clock: timers fire only while the test runs it.
  await page.clock.pauseAt(new Date(START.getTime() + 60000));
  await page.evaluate(() => {
    window.__ereignisse = [];
    for (const name of ['a-takt', 'a-resize']) document.addEventListener(name, (e) => window.__ereignisse.push([name, e.detail]));
  });
  await page.clock.runFor(120000);
  const groesse = () => page.evaluate(() => window.dispatchEvent(new Event('resize')));
  await groesse();
  await page.clock.runFor(100);
  await groesse();
  await page.clock.runFor(170);
  assert.deepEqual(await page.evaluate(() => window.__ereignisse), []);
  await page.clock.runFor(20);
  assert.deepEqual(await page.evaluate(() => window.__ereignisse), [['a-resize', null]]);

  los();
  await bereit(page);
  await page.clock.runFor(120000);
  assert.deepEqual(await page.evaluate(() => window.__ereignisse.map((e) => e[0])), ['a-resize', 'a-takt']);
  await page.schliessen();
});

const ausgabe = (datei) => ({ edition: 'daily', datei, schlagzeile: 'S ' + datei, datum_text: '1. Dezember 2026', kernpunkte: [] });
const UNBRAUCHBAR = [null, [], [ausgabe('in-liste.html')], 'text.html', 7, { titel: 'ohne Datei' }, { datei: 5 }, { datei: '' },
  { datei: null }, { datei: ['a.html'] }];

const EINTRAEGE = [
  { name: 'unbrauchbare Einträge zwischen zwei Ausgaben', liste: [...UNBRAUCHBAR, ausgabe('gut-1.html'), null, ausgabe('gut-2.html')],
    badge: '2', karten: ['S gut-1.html', 'S gut-2.html'], oeffnet: 'gut-1.html', danach: '1' },
  { name: 'nur unbrauchbare Einträge', liste: UNBRAUCHBAR, badge: null, karten: [], oeffnet: null, danach: null },
  { name: 'ein leerer erster Eintrag', liste: [null, ausgabe('gut.html')], badge: '1', karten: ['S gut.html'], oeffnet: 'gut.html', danach: null },
];

for (const fall of EINTRAEGE) {
  test(`Feed-Einträge: ${fall.name} — gezählt, gezeichnet und geöffnet wird nur ein Datensatz mit Text in datei`, async () => {
    u.web.regeln.set('/daten/feed.json', { body: { build: 'b', neuestes: null, eintraege: fall.liste } });
    const page = await gebootet(u);
    assert.equal(await zaehler(page), fall.badge);
    await page.evaluate(() => APP.ansichtZeigen('ausgaben'));
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#ausgaben-wurzel .a-feed-grid .a-brief-karte .a-schlagzeile')]
      .map((s) => s.textContent)), fall.karten);
    const nachHaken = await page.evaluate(() => {
      window.__QV_NEUESTES();
      return [APP.zustand.ansicht, document.getElementById('a-lesen-rahmen').getAttribute('src')];
    });
    if (fall.oeffnet) {
      assert.deepEqual(nachHaken, ['lesen', `${u.web.url}/lesen.html?f=${fall.oeffnet}`]);
    } else {
      assert.deepEqual(nachHaken, ['ausgaben', null]);
    }
    assert.equal(await zaehler(page), fall.danach);
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}
