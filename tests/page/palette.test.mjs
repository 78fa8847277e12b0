// The command palette: the search over views and securities, its keys and pointer
// rules, opening and closing, and running a view or a security hit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, seiteLaden, bereit } from './hilfe.mjs';

const u = testumgebung();

// Each entry decides one rule of the search; the comments give its score for "ab".
const INDEX = {
  AB: { name: 'Alpha Beta' }, // 0: ticker equals
  ABC: { name: 'Abc Corp' }, // 1: ticker begins
  ABDE: { name: 'Abde AG' }, // 1: ties with ABC, character-code order
  XAB: { name: 'Xenon' }, // 5: ticker contains
  NN: { name: 'Nabla Werke' }, // 4: name contains
  ZAB: { name: 'Zed' }, // 5, although the universe would score it 2.5
  KX: { name: 'Kilo' },
  NONAME: { logo: null }, // no name: matches by ticker only
  BA: { name: 42 }, // a name that is no text matches nothing
};
const UNIVERSUM = [
  { ticker: 'ab', name: 'Uni AB' }, // the price index keeps AB
  { ticker: 'ZAB', name: 'Abacus' },
  { ticker: 'ABX', name: 'Uni Abx' }, // 1.5
  { ticker: 'QAB', name: 'Q' }, // ticker only contains: no hit
  { ticker: 'ALI', name: 'Aliasname', aliase: ['abendrot'] }, // 3
  { ticker: 'CAPS', name: 'Caps', aliase: ['ABSOLUT'] }, // upper-case alias: never
  { ticker: 'LOW', name: 'Low', aliase: ['absolut'] }, // 3
  { ticker: 'MID', name: 'Mid', aliase: ['grab'] }, // 4.5: alias contains
  { name: 'Ohne Ticker ab', aliase: ['ab'] }, // skipped
  { ticker: 'ABX', name: 'Second Abx' }, // the earlier ABX counts
  { ticker: 'UNI', aliase: 'ab' }, // aliases not a list: none
  { ticker: 'ABD' }, // 1.5, shown by its ticker
  { ticker: 'AA', name: 'Aab' }, // 4.5: name contains
  { ticker: 'kx', name: 'Kxname' }, // the price index keeps KX
  null,
];

const SUCHE = [
  { q: '', liste: ['G Ansichten', 'V Übersicht', 'V Mein Briefing', 'V Ausgaben', 'V Portfolio', 'V Transaktionen',
    'V Dividenden', 'V Analyse', 'V Szenarien'] },
  { q: 'ab', liste: ['G Ansichten', 'V Ausgaben', 'G Wertpapiere', 'W Alpha Beta|AB', 'W Abc Corp|ABC', 'W Abde AG|ABDE', 'W ABD|ABD', 'W Uni Abx|ABX',
    'W Aliasname|ALI'] },
  { q: '  AB ', wie: 'ab' },
  { q: 'abd', liste: ['G Wertpapiere', 'W ABD|ABD', 'W Abde AG|ABDE'] },
  { q: 'aba', liste: ['G Wertpapiere', 'W Abacus|ZAB'] },
  { q: 'x', liste: ['G Wertpapiere', 'W Xenon|XAB', 'W Uni Abx|ABX', 'W Kilo|KX'] },
  { q: 'absolut', liste: ['G Wertpapiere', 'W Low|LOW'] },
  { q: 'rab', liste: ['G Wertpapiere', 'W Mid|MID'] },
  { q: 'nonam', liste: ['G Wertpapiere', 'W NONAME|NONAME'] },
  { q: 'en', liste: ['G Ansichten', 'V Ausgaben', 'V Transaktionen', 'V Dividenden', 'V Szenarien', 'G Wertpapiere',
    'W Xenon|XAB', 'W Aliasname|ALI'] },
  { q: 'PORT', liste: ['G Ansichten', 'V Portfolio'] },
  { q: 'zzz', liste: ['Keine Treffer.'] },
];

function listeLesen(page) {
  return page.evaluate(() => Array.from(document.getElementById('a-palette-liste').children).map((k) => {
    if (k.classList.contains('a-palette-gruppe')) return 'G ' + k.textContent;
    if (!k.classList.contains('a-palette-zeile')) return k.textContent;
    const name = k.querySelector('.a-palette-name').textContent;
    const meta = k.querySelector('.a-palette-meta').textContent;
    if (meta === 'Ansicht') return 'V ' + name;
    return 'W ' + name + '|' + meta;
  }));
}

function aktiveZeilen(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#a-palette-liste .a-palette-zeile'))
    .map((z, i) => (z.classList.contains('aktiv') ? i : -1)).filter((i) => i >= 0));
}

function istOffen(page) {
  return page.evaluate(() => !document.getElementById('a-palette-deckel').hidden);
}

async function tippen(page, text) {
  await page.evaluate((t) => {
    const e = document.getElementById('a-palette-eingabe');
    e.value = t;
    e.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
}

async function oeffnen(page) {
  await page.keyboard.press('Control+k');
  await page.waitForFunction(() => document.activeElement === document.getElementById('a-palette-eingabe'));
}

test('Suche: Ansichten und Wertpapiere nach der Punktetabelle, erster Treffer je Ticker, höchstens sechs', async () => {
  const page = await gebootet(u);
  await page.evaluate(({ index, universum }) => {
    PF.kursIndex = () => JSON.parse(JSON.stringify(index));
    window.UNIVERSUM = universum;
  }, { index: INDEX, universum: UNIVERSUM });
  await page.keyboard.press('Control+k');
  const ergebnisse = {};
  for (const fall of SUCHE) {
    await tippen(page, fall.q);
    ergebnisse[fall.q] = await listeLesen(page);
    const erwartet = fall.liste || ergebnisse[fall.wie];
    assert.deepEqual(ergebnisse[fall.q], erwartet, JSON.stringify(fall.q));
    assert.deepEqual(await aktiveZeilen(page), fall.q === 'zzz' ? [] : [0], 'the first row is active');
  }
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Suche: ohne PF nur Ansichten, ohne UNIVERSUM allein der Kursindex', async () => {
  const page = await gebootet(u);
  await page.evaluate(({ index }) => {
    PF.kursIndex = () => JSON.parse(JSON.stringify(index));
    delete window.UNIVERSUM;
  }, { index: INDEX });
  await page.keyboard.press('Control+k');
  await tippen(page, 'ab');
  assert.deepEqual(await listeLesen(page), ['G Ansichten', 'V Ausgaben', 'G Wertpapiere', 'W Alpha Beta|AB', 'W Abc Corp|ABC',
    'W Abde AG|ABDE', 'W Nabla Werke|NN', 'W Xenon|XAB', 'W Zed|ZAB']);
  await page.evaluate(() => { delete window.PF; });
  await tippen(page, 'an');
  assert.deepEqual(await listeLesen(page), ['G Ansichten', 'V Transaktionen', 'V Analyse']);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Suche: die Demo-Website findet ihre Wertpapiere mit Logos und zeigt Namen als Text', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => {
    window.UNIVERSUM.push({ ticker: 'EVIL', name: '<img src=x onerror="window.__xss=1">', aliase: [] });
  });
  await page.click('#a-palette-knopf');
  await tippen(page, 'nvid');
  assert.deepEqual(await listeLesen(page), ['G Wertpapiere', 'W NVIDIA|NVDA']);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#a-palette-liste .a-palette-logo-slot .a-logo.klein').length), 1);
  // The demo's entry without a name shows its ticker; its alias in capitals never matches.
  await tippen(page, 'volksw');
  assert.deepEqual(await listeLesen(page), ['G Wertpapiere', 'W VOW3.DE|VOW3.DE']);
  await tippen(page, 'gpu');
  assert.deepEqual(await listeLesen(page), ['Keine Treffer.']);
  await tippen(page, 'evil');
  assert.deepEqual(await listeLesen(page), ['G Wertpapiere', 'W <img src=x onerror="window.__xss=1">|EVIL']);
  // A name taken as markup would be a picture in the list whose error handler runs once it has failed to load.
  await page.waitForFunction(() => [...document.querySelectorAll('#a-palette-liste img')].every((b) => b.complete));
  assert.equal(await page.evaluate(() => window.__xss), undefined);
  await page.schliessen();
});

test('vor dem Boot öffnen weder die Tasten noch der Knopf die Palette', async () => {
  let freigeben;
  u.web.regeln.set('/daten/daten.js', { halten: new Promise((r) => { freigeben = r; }) });
  const page = await seiteLaden(u);
  await page.waitForFunction(() => document.getElementById('a-lade-status').textContent === 'Lade Tagesdaten …');
  await page.keyboard.press('Control+k');
  await page.click('#a-palette-knopf');
  assert.equal(await istOffen(page), false);
  freigeben();
  await bereit(page);
  await page.keyboard.press('Control+Shift+K');
  assert.equal(await istOffen(page), true);
  await page.waitForFunction(() => document.activeElement === document.getElementById('a-palette-eingabe'));
  await page.schliessen();
});

test('Tasten: Pfeile laufen in beide Richtungen um, Enter führt den aktiven Treffer aus oder lässt die Palette offen', async () => {
  const page = await gebootet(u);
  await oeffnen(page);
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await aktiveZeilen(page), [7], 'up on the first row: the last');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await aktiveZeilen(page), [0], 'down on the last row: the first');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await aktiveZeilen(page), [2]);

  await page.keyboard.type('zzz');
  assert.deepEqual(await listeLesen(page), ['Keine Treffer.']);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.equal(await istOffen(page), true, 'Enter without a hit keeps it open');

  await tippen(page, 'divi');
  await page.keyboard.press('Enter');
  const zustand = await page.evaluate(() => ({
    offen: !document.getElementById('a-palette-deckel').hidden,
    ansicht: APP.zustand.ansicht, nav: APP.zustand.navAktiv, tab: APP.zustand.pfTabWunsch,
    markiert: Array.from(document.querySelectorAll('#a-leiste .a-nav-punkt.aktiv')).map((p) => p.textContent.trim()),
  }));
  assert.deepEqual(zustand, { offen: false, ansicht: 'portfolio', nav: 'portfolio', tab: 'dividenden', markiert: ['Dividenden'] });

  await oeffnen(page);
  await page.keyboard.type('sekt');
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.navAktiv, APP.zustand.pfTabWunsch]),
    ['sektoren', 'sektoren', null]);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Zeiger: Überfahren färbt ein, ohne die aktive Zeile zu verschieben; nur der Hintergrund selbst schließt', async () => {
  const page = await gebootet(u);
  await page.keyboard.press('Control+k');
  const zeile = page.locator('#a-palette-liste .a-palette-zeile').nth(3);
  await zeile.hover();
  assert.deepEqual(await aktiveZeilen(page), [0]);
  const hintergrund = await zeile.evaluate((z) => getComputedStyle(z).backgroundColor);
  assert.notEqual(hintergrund, 'rgba(0, 0, 0, 0)', 'the row under the pointer is tinted');

  await page.waitForFunction(() => document.activeElement === document.getElementById('a-palette-eingabe'));
  await page.click('.a-palette-fuss');
  assert.equal(await istOffen(page), true, 'a click inside the dialog keeps it open');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await aktiveZeilen(page), [1], 'the keys still work after a click on the dialog');
  await page.mouse.click(10, 10);
  assert.equal(await istOffen(page), false);

  await page.keyboard.press('Control+k');
  await page.locator('#a-palette-liste .a-palette-zeile').nth(2).click();
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, !document.getElementById('a-palette-deckel').hidden]),
    ['ausgaben', false]);
  await page.schliessen();
});

test('erneutes Öffnen beginnt mit leerer Suche, auch wenn sie schon offen ist; Escape über dem Leser verlässt beide', async () => {
  const page = await gebootet(u);
  await oeffnen(page);
  await page.keyboard.type('thes');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Control+k');
  assert.equal(await page.inputValue('#a-palette-eingabe'), '');
  assert.equal((await listeLesen(page)).length, 9);
  assert.deepEqual(await aktiveZeilen(page), [0]);
  await page.keyboard.type('thes');
  await page.keyboard.press('Escape');
  assert.equal(await istOffen(page), false);
  await page.click('#a-palette-knopf');
  assert.equal(await page.inputValue('#a-palette-eingabe'), '');
  await page.keyboard.press('Escape');

  await page.evaluate(() => APP.briefingLesen(APP.eintraege()[0]));
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'lesen');
  await oeffnen(page);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, !document.getElementById('a-palette-deckel').hidden]),
    ['uebersicht', false]);
  await page.schliessen();
});

test('ein Wertpapier-Treffer öffnet das Pop-up; ohne Pop-up schließt sich nur die Palette', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => {
    window.__geoeffnet = [];
    PF.kursIndex = () => ({ AAA: { name: 'Erster' }, AAB: { name: 'Zweiter' } });
    window.UNIVERSUM = [];
    const echt = APP.wertModal;
    APP.wertModal = (t) => { window.__geoeffnet.push(t); echt(t); };
  });
  await oeffnen(page);
  await tippen(page, 'aa');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.evaluate(() => window.__geoeffnet), ['AAB']);
  assert.equal(await istOffen(page), false);
  assert.equal(await page.evaluate(() => document.querySelector('#h-modal-deckel .a-modal-name').textContent), 'Zweiter');
  await page.evaluate(() => H.modalZu());

  await page.evaluate(() => { delete APP.wertModal; });
  await oeffnen(page);
  await tippen(page, 'aaa');
  await page.keyboard.press('Enter');
  assert.equal(await istOffen(page), false);
  assert.equal(await page.evaluate(() => document.getElementById('h-modal-deckel').hidden), true);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

// Where the focus is: "E" the input, a row's number, or "draußen: " and the element outside the dialog.
function fokus(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    if (a && a.id === 'a-palette-eingabe') return 'E';
    if (a && document.getElementById('a-palette').contains(a)) return Number(a.getAttribute('data-i'));
    return 'draußen: ' + (a ? a.tagName + (a.id ? '#' + a.id : '') + ' ' + a.textContent.trim().slice(0, 20) : 'nichts');
  });
}

const ZEILEN = [0, 1, 2, 3, 4, 5, 6, 7];
const FOKUS = [
  { taste: 'Tab', folge: [...ZEILEN, 'E', ...ZEILEN, 'E', 0] },
  { taste: 'Shift+Tab', folge: [...[...ZEILEN].reverse(), 'E', ...[...ZEILEN].reverse(), 'E', 7] },
];

for (const fall of FOKUS) {
  test(`der Fokus bleibt in der offenen Palette: ${fall.taste} läuft um, Escape schließt von jeder Zeile aus`, async () => {
    const page = await gebootet(u);
    await oeffnen(page);
    const folge = [];
    for (let i = 0; i < fall.folge.length; i += 1) {
      await page.keyboard.press(fall.taste);
      folge.push(await fokus(page));
    }
    assert.deepEqual(folge, fall.folge);
    assert.equal(await istOffen(page), true);
    await page.keyboard.press('Escape');
    assert.equal(await istOffen(page), false);
    assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
    await page.schliessen();
  });
}

test('hinter der offenen Palette ist nichts erreichbar; geschlossen ist alles wieder frei', async () => {
  const page = await gebootet(u);
  await oeffnen(page);
  const versuch = () => page.evaluate(() => {
    document.querySelector('#a-leiste [data-ansicht="signale"]').focus();
    return [document.getElementById('a-shell').inert, document.getElementById('a-palette-deckel').inert];
  });
  assert.deepEqual(await versuch(), [true, false]);
  assert.equal(await fokus(page), 'E');
  await page.keyboard.press('Escape');
  assert.deepEqual(await versuch(), [false, false]);
  assert.equal(await fokus(page), 'draußen: BUTTON Signale');
  await page.schliessen();
});
