// The briefing card and the view "Ausgaben": what a card shows for odd feed
// entries, the edition filter and its stored key, the picks block, the entry
// animation and the way from a card into the reader and back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, bereit } from './hilfe.mjs';

const u = testumgebung();

function feed(eintraege, extra = {}) {
  return { build: 'b1', neuestes: eintraege[0] || null, eintraege, hinweis: 'Redaktioneller <b>Hinweis</b>', ...extra };
}

async function ausgabenOeffnen(eintraege, opt = {}) {
  u.web.regeln.set('/daten/feed.json', opt.feedRegel || { body: feed(eintraege, opt.extra) });
  return gebootet(u, { speicher: opt.speicher, bewegung: opt.bewegung, ansicht: 'ausgaben' });
}

// Every card of a container as plain data.
function karten(page, auswahl) {
  return page.evaluate((sel) => [...document.querySelectorAll(sel + ' .a-brief-karte')].map((k) => {
    const liste = k.querySelector('.a-punkte');
    return {
      klassen: k.className,
      titelZeile: k.querySelector(':scope > .a-kachel-name')?.textContent ?? null,
      chip: [k.querySelector('.a-brief-kopf .a-chip').className, k.querySelector('.a-chip').textContent],
      datum: k.querySelector('.a-brief-kopf .a-brief-datum').textContent,
      neu: k.querySelector('.a-brief-kopf .a-neu')?.textContent ?? null,
      schlagzeile: k.querySelector('.a-schlagzeile').textContent,
      liste: liste ? liste.tagName.toLowerCase() : null,
      punkte: liste ? [...liste.children].map((li) => li.textContent) : [],
      markup: k.querySelectorAll('b, img, script').length,
    };
  }), auswahl);
}

const KARTEN = [
  {
    name: 'daily, unread, five points with empties cut to three',
    eintrag: { edition: 'daily', datei: 'd1', schlagzeile: 'Fed stützt Tech', titel: 'T', datum_text: 'Mittwoch, 16. Dezember 2026', datum: '2026-12-16',
      kernpunkte: ['', 'Eins', '   ', 'Zwei', 'Drei', 'Vier'] },
    karte: { klassen: 'a-brief-karte daily', chip: ['a-chip daily', 'Daily'], datum: 'Mittwoch, 16. Dezember 2026', neu: 'Neu',
      schlagzeile: 'Fed stützt Tech', liste: 'ul', punkte: ['Eins', 'Zwei', 'Drei'] },
  },
  {
    name: 'weekly, read, headline from titel, date from datum',
    eintrag: { edition: 'weekly', datei: 'gelesen', titel: 'Wochenausblick', datum: '2026-12-12', kernpunkte: ['A', 'B', 'C'] },
    karte: { klassen: 'a-brief-karte weekly', chip: ['a-chip weekly', 'Weekly'], datum: '2026-12-12', neu: null,
      schlagzeile: 'Wochenausblick', liste: 'ul', punkte: ['A', 'B', 'C'] },
  },
  {
    name: 'hotstocks numbered',
    eintrag: { edition: 'hotstocks', datei: 'h1', schlagzeile: 'Drei Ideen', datum_text: 'Di', kernpunkte: ['Siemens', 'ASML'] },
    karte: { klassen: 'a-brief-karte hotstocks', chip: ['a-chip hotstocks', 'Hot Stocks'], datum: 'Di', neu: 'Neu',
      schlagzeile: 'Drei Ideen', liste: 'ol', punkte: ['Siemens', 'ASML'] },
  },
  {
    name: 'no edition, no headline, no date, no points',
    eintrag: { datei: 'x1' },
    karte: { klassen: 'a-brief-karte daily', chip: ['a-chip daily', 'Briefing'], datum: '', neu: 'Neu',
      schlagzeile: 'Ohne Schlagzeile', liste: null, punkte: [] },
  },
  {
    name: 'empty edition and empty headline texts',
    eintrag: { edition: '', datei: 'x2', schlagzeile: '', titel: '', datum_text: '', datum: '2026-01-02', kernpunkte: [] },
    karte: { klassen: 'a-brief-karte daily', chip: ['a-chip daily', 'Briefing'], datum: '2026-01-02', neu: 'Neu',
      schlagzeile: 'Ohne Schlagzeile', liste: null, punkte: [] },
  },
  {
    name: 'edition that is not a text, points that are not a list',
    eintrag: { edition: 42, datei: 'x3', schlagzeile: 'Zahl', kernpunkte: 'kein Array' },
    karte: { klassen: 'a-brief-karte daily', chip: ['a-chip daily', 'Briefing'], datum: '', neu: 'Neu',
      schlagzeile: 'Zahl', liste: null, punkte: [] },
  },
  {
    name: 'odd edition with a blank: default colours, never a throw',
    eintrag: { edition: 'sonder ausgabe', datei: 'x4', schlagzeile: 'Sonder', kernpunkte: [null, 5, { a: 1 }, 'Echt'] },
    karte: { klassen: 'a-brief-karte', chip: ['a-chip', 'Briefing'], datum: '', neu: 'Neu',
      schlagzeile: 'Sonder', liste: 'ul', punkte: ['Echt'] },
  },
  {
    name: 'markup in the feed stays text',
    eintrag: { edition: 'daily', datei: 'x5', schlagzeile: '<b>fett</b>', datum_text: '<img src=x onerror=alert(1)>', kernpunkte: ['<script>x</script>'] },
    karte: { klassen: 'a-brief-karte daily', chip: ['a-chip daily', 'Daily'], datum: '<img src=x onerror=alert(1)>', neu: 'Neu',
      schlagzeile: '<b>fett</b>', liste: 'ul', punkte: ['<script>x</script>'] },
  },
];

test('Karten des Rasters: Klassen, Chip, Datum, Markierung, Schlagzeile und Kernpunkte für eine Tabelle von Einträgen', async () => {
  const page = await ausgabenOeffnen(KARTEN.map((k) => k.eintrag), { speicher: { qv_gelesen: JSON.stringify(['gelesen']) } });
  const gezeichnet = await karten(page, '.a-feed-grid');
  assert.equal(gezeichnet.length, KARTEN.length);
  KARTEN.forEach((fall, i) => {
    assert.deepEqual(gezeichnet[i], { titelZeile: null, markup: 0, ...fall.karte }, fall.name);
  });
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

const PICKS = { edition: 'hotstocks', datei: 'hot-neu', schlagzeile: 'Neueste Picks', datum_text: 'Di',
  kernpunkte: ['P1', '', 'P2', 'P3', 'P4', 'P5'] };
const EINTRAEGE = [
  { edition: 'daily', datei: 'daily-2', schlagzeile: 'Daily zwei' },
  PICKS,
  { edition: 'daily', datei: 'daily-1', schlagzeile: 'Daily eins' },
  { edition: 'hotstocks', datei: 'hot-alt', schlagzeile: 'Ältere Picks', kernpunkte: ['Alt'] },
  null,
  { datei: 'ohne', schlagzeile: 'Ohne Edition' },
];

test('Picks-Block: die neueste Hot-Stock-Ausgabe mit jedem Punkt nummeriert, ihre Rasterkarte auf drei gekürzt', async () => {
  const page = await ausgabenOeffnen(EINTRAEGE);
  const picks = await karten(page, '.a-ausgaben-picks');
  assert.deepEqual(picks.map((k) => [k.titelZeile, k.schlagzeile, k.liste, k.punkte]),
    [['Hot Stocks — neueste Picks', 'Neueste Picks', 'ol', ['P1', 'P2', 'P3', 'P4', 'P5']]]);
  const grid = await karten(page, '.a-feed-grid');
  assert.deepEqual(grid.find((k) => k.schlagzeile === 'Neueste Picks').punkte, ['P1', 'P2', 'P3']);
  // Order of the root: picks, filter bar, grid, footnote; the footnote is text.
  const aufbau = await page.evaluate(() => [...document.getElementById('ausgaben-wurzel').children].map((c) => c.className));
  assert.deepEqual(aufbau, ['a-ausgaben-picks', 'a-ausgaben-filter', 'a-feed-grid a-stagger', 'a-fussnote']);
  assert.equal(await page.evaluate(() => document.querySelector('#ausgaben-wurzel > .a-fussnote').textContent), 'Redaktioneller <b>Hinweis</b>');
  await page.schliessen();
});

// Which issues the grid shows per filter (the null entry is no issue and never drawn).
const FILTER = [
  { filter: null, markiert: ['Alle'], grid: ['daily-2', 'hot-neu', 'daily-1', 'hot-alt', 'ohne'] },
  { filter: 'daily', markiert: ['Daily'], grid: ['daily-2', 'daily-1'] },
  { filter: 'hotstocks', markiert: ['Hot Stocks'], grid: ['hot-neu', 'hot-alt'] },
  { filter: 'weekly', markiert: ['Weekly'], grid: [] },
  { filter: 'monatlich', markiert: [], grid: [] },
];

for (const fall of FILTER) {
  test(`gespeicherter Filter ${fall.filter}: markierte Schaltfläche, Raster und Hinweis`, async () => {
    const speicher = fall.filter === null ? {} : { qv_filter: fall.filter };
    const page = await ausgabenOeffnen(EINTRAEGE, { speicher });
    const bild = await page.evaluate(() => ({
      knoepfe: [...document.querySelectorAll('.a-ausgaben-filter button')].map((b) => b.textContent),
      markiert: [...document.querySelectorAll('.a-ausgaben-filter button.aktiv')].map((b) => b.textContent),
      hinweis: document.querySelector('.a-feed-grid .a-leer-hinweis')?.textContent ?? null,
      picks: document.querySelectorAll('.a-ausgaben-picks .a-brief-karte').length,
    }));
    assert.deepEqual(bild.knoepfe, ['Alle', 'Daily', 'Weekly', 'Hot Stocks']);
    assert.deepEqual(bild.markiert, fall.markiert);
    assert.equal(bild.picks, 1, 'the picks block ignores the filter');
    assert.equal(bild.hinweis, fall.grid.length ? null : 'Keine Ausgaben in dieser Auswahl.');
    const dateien = await page.evaluate(() => [...document.querySelectorAll('.a-feed-grid .a-brief-karte .a-schlagzeile')].map((s) => s.textContent));
    const erwartet = fall.grid.map((d) => EINTRAEGE.find((e) => e && e.datei === d).schlagzeile);
    assert.deepEqual(dateien, erwartet);
    await page.schliessen();
  });
}

test('ein Klick auf einen Filter speichert ihn, zeichnet still neu und übersteht ein Neuladen', async () => {
  const page = await ausgabenOeffnen(EINTRAEGE, { speicher: { qv_filter: 'monatlich' } });
  assert.ok(await page.evaluate(() => document.querySelector('.a-feed-grid').classList.contains('a-stagger')));
  await page.click('.a-ausgaben-filter button:text-is("Daily")');
  assert.equal(await page.evaluate(() => localStorage.getItem('qv_filter')), 'daily');
  const nachher = await page.evaluate(() => ({
    markiert: [...document.querySelectorAll('.a-ausgaben-filter button.aktiv')].map((b) => b.textContent),
    karten: document.querySelectorAll('.a-feed-grid .a-brief-karte').length,
    stagger: document.querySelector('.a-feed-grid').classList.contains('a-stagger'),
  }));
  assert.deepEqual(nachher, { markiert: ['Daily'], karten: 2, stagger: false });
  // Leaving and coming back keeps the filter and stays quiet.
  await page.evaluate(() => { APP.ansichtZeigen('uebersicht'); APP.ansichtZeigen('ausgaben'); });
  assert.equal(await page.evaluate(() => document.querySelector('.a-feed-grid').classList.contains('a-stagger')), false);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await bereit(page);
  await page.evaluate(() => APP.ansichtZeigen('ausgaben'));
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.a-ausgaben-filter button.aktiv')].map((b) => b.textContent)), ['Daily']);
  await page.schliessen();
});

test('das Öffnen einer Karte markiert sie als gelesen, das Badge zählt herunter, und die Rückkehr zeichnet sie ohne „Neu“', async () => {
  const page = await ausgabenOeffnen(EINTRAEGE);
  const badge = () => page.evaluate(() => document.getElementById('a-feed-zaehler').textContent);
  // The null entry is no issue: five to read.
  assert.equal(await badge(), '5');
  await page.click('.a-feed-grid .a-brief-karte:nth-child(3)', { force: true });
  const reader = await page.evaluate(() => ({
    ansicht: APP.zustand.ansicht,
    src: document.getElementById('a-lesen-rahmen').getAttribute('src'),
    gelesen: JSON.parse(localStorage.getItem('qv_gelesen')),
  }));
  assert.equal(reader.ansicht, 'lesen');
  assert.ok(reader.src.endsWith('/lesen.html?f=daily-1'), reader.src);
  assert.deepEqual(reader.gelesen, ['daily-1']);
  assert.equal(await badge(), '4');
  await page.click('#a-lesen-zurueck');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'ausgaben');
  const marken = await page.evaluate(() => [...document.querySelectorAll('.a-feed-grid .a-brief-karte')].map((k) => !!k.querySelector('.a-neu')));
  assert.deepEqual(marken, [true, true, false, true, true]);

  // The picks card opens its issue too; from the keyboard as well.
  await page.focus('.a-ausgaben-picks .a-brief-karte');
  await page.keyboard.press('Enter');
  assert.ok((await page.evaluate(() => document.getElementById('a-lesen-rahmen').getAttribute('src'))).endsWith('?f=hot-neu'));
  assert.equal(await badge(), '3');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('ohne Feed-Dokument: die Filterleiste, der Hinweis und eine leere Fußnote', async () => {
  const page = await ausgabenOeffnen([], { feedRegel: { status: 503 } });
  const bild = await page.evaluate(() => ({
    picks: document.querySelectorAll('.a-ausgaben-picks').length,
    knoepfe: document.querySelectorAll('.a-ausgaben-filter button').length,
    hinweis: document.querySelector('.a-feed-grid .a-leer-hinweis')?.textContent,
    fussnote: document.querySelector('#ausgaben-wurzel > .a-fussnote').textContent,
  }));
  assert.deepEqual(bild, { picks: 0, knoepfe: 4, hinweis: 'Keine Ausgaben in dieser Auswahl.', fussnote: '' });
  await page.schliessen();
});

test('eine neue Ausgabe im Feed zeichnet die gezeigte Ansicht neu', async () => {
  const page = await ausgabenOeffnen(EINTRAEGE.slice(0, 3), { extra: { hinweis: undefined } });
  assert.equal(await page.evaluate(() => document.querySelector('#ausgaben-wurzel > .a-fussnote').textContent), '');
  const neu = { edition: 'weekly', datei: 'weekly-neu', schlagzeile: 'Neue Woche' };
  u.web.regeln.set('/daten/feed.json', { body: feed([neu, ...EINTRAEGE.slice(0, 3)]) });
  await page.evaluate(() => APP.feedLaden());
  assert.equal(await page.evaluate(() => document.querySelector('.a-feed-grid .a-schlagzeile').textContent), 'Neue Woche');
  await page.schliessen();
});

test('die Markierung „Neu“ pulsiert und das Raster erscheint gestaffelt, beides ruhig bei reduzierter Bewegung', async () => {
  for (const bewegung of ['no-preference', 'reduce']) {
    const page = await ausgabenOeffnen(EINTRAEGE, { bewegung });
    const stil = await page.evaluate(() => {
      const neu = getComputedStyle(document.querySelector('.a-neu'));
      const karte = getComputedStyle(document.querySelector('.a-feed-grid .a-brief-karte'));
      return { name: neu.animationName, runden: neu.animationIterationCount, kartenFill: karte.animationFillMode };
    });
    assert.equal(stil.name, 'a-neu-puls');
    assert.equal(stil.runden, bewegung === 'reduce' ? '1' : 'infinite');
    // After its entry a card is fully visible and free to lift under the pointer.
    await page.waitForFunction(() => [...document.querySelectorAll('.a-feed-grid .a-brief-karte')]
      .every((k) => k.getAnimations().every((a) => a.playState === 'finished')));
    const ende = await page.evaluate(() => {
      const karten = [...document.querySelectorAll('.a-feed-grid .a-brief-karte')];
      return karten.every((k) => getComputedStyle(k).opacity === '1');
    });
    assert.ok(ende, bewegung);
    await page.hover('.a-feed-grid .a-brief-karte');
    await page.waitForFunction(() => getComputedStyle(document.querySelector('.a-feed-grid .a-brief-karte')).transform ===
      'matrix(1, 0, 0, 1, 0, -2)', null, { timeout: 5000 }).catch(() => {});
    const gehoben = await page.evaluate(() => getComputedStyle(document.querySelector('.a-feed-grid .a-brief-karte')).transform);
    assert.match(gehoben, /matrix\(1, 0, 0, 1, 0, -2\)/, bewegung);
    await page.schliessen();
  }
});
