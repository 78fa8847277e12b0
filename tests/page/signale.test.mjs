// Signal-Center: grouping after the category order, the severity filter kept
// across views, the footnote counting all signals, the detail toggle and the
// page frame that a signal's link opens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, animationenFertig } from './hilfe.mjs';

const u = testumgebung();

// Seven signals, two of them "hoch"; one without category, one without
// severity, two of a category the app does not know and one of another.
const SIEBEN = [
  { kategorie: 'watchlist', schwere: 'mittel', titel: 'W1' },
  { kategorie: 'makro', schwere: 'hoch', titel: 'M1' },
  { kategorie: 'markt', schwere: 'hoch', titel: 'A1', text: 'Text <b>A1</b>', stand: '2026-02-01', seit: '2026-01-03', link: 'maerkte.html' },
  { schwere: 'info', titel: 'N1' },
  { kategorie: 'zeta', titel: 'Z1', link: 'https://example.org/z' },
  { kategorie: 'markt', schwere: 'mittel', titel: 'A2', link: 'javascript:alert(1)' },
  { kategorie: 'makro', schwere: 'info', link: 'signale.html' },
];

// Boots with these signals in place of the export's (with the export's when none are given).
function mitSignalen(signale) {
  return gebootet(u, { daten: signale && `DATEN.signale = ${JSON.stringify(signale)};` });
}

function bild(page) {
  return page.evaluate(() => {
    const w = document.getElementById('signale-wurzel');
    const fuss = w.querySelector(':scope > .a-fussnote');
    return {
      filter: [...w.querySelectorAll('.a-research-kopf .a-segmente button')].map((b) => (b.classList.contains('aktiv') ? '*' : '') + b.textContent),
      gruppen: [...w.querySelectorAll('.a-signal-grid > .a-karte')].map((k) => [k.querySelector('.a-karte-titel').textContent,
        ...[...k.querySelectorAll('.a-sig .a-zeile-name')].map((n) => n.textContent)]),
      hinweis: w.querySelector(':scope > .a-leer-hinweis') ? w.querySelector(':scope > .a-leer-hinweis').textContent : null,
      fuss: fuss ? fuss.textContent : null,
    };
  });
}

function filtern(page, label) {
  return page.evaluate((l) => [...document.querySelectorAll('#signale-wurzel .a-segmente button')].find((b) => b.textContent === l).click(), label);
}

const FUSS = (n) => `${n} Signale gesamt · Zeile anklicken für Details · Quelle: Tagesexport der Redaktion. Keine Anlageberatung.`;

test('Signal-Center: Gruppen in Kategoriereihenfolge, der Filter mit seiner Fußnote, über Ansichten hinweg behalten', async () => {
  const page = await mitSignalen(SIEBEN);
  await page.evaluate(() => APP.ansichtZeigen('signale'));
  const kopf = await page.evaluate(() => {
    const k = document.querySelector('#signale-wurzel > .a-research-kopf');
    const web = k.querySelector('.a-research-aktionen > .a-knopf');
    return [k.querySelector('.a-research-hinweis').textContent, web.textContent, web.getAttribute('data-seite-embed'), web.getAttribute('data-titel'),
      web === k.querySelector('.a-research-aktionen').lastElementChild];
  });
  assert.deepEqual(kopf, ['Regelbasierte Beobachtungen aus dem Tagesexport, nach Kategorie gruppiert.', 'Im Web öffnen', 'signale.html', 'Signale', true]);

  const faelle = [
    ['Alle', ['*Alle', 'Hoch', 'Mittel', 'Info'], [['Markt & Makro · 3', 'A1', 'A2', 'N1'], ['Watchlist · 1', 'W1'], ['makro · 2', 'M1', ''], ['zeta · 1', 'Z1']]],
    ['Hoch', ['Alle', '*Hoch', 'Mittel', 'Info'], [['Markt & Makro · 1', 'A1'], ['makro · 1', 'M1']]],
    ['Mittel', ['Alle', 'Hoch', '*Mittel', 'Info'], [['Markt & Makro · 1', 'A2'], ['Watchlist · 1', 'W1']]],
    // Z1 has no severity: it shows only under "Alle".
    ['Info', ['Alle', 'Hoch', 'Mittel', '*Info'], [['Markt & Makro · 1', 'N1'], ['makro · 1', '']]],
  ];
  for (const [label, filter, gruppen] of faelle) {
    if (label !== 'Alle') await filtern(page, label);
    assert.deepEqual(await bild(page), { filter, gruppen, hinweis: null, fuss: FUSS(7) }, label);
  }
  await page.evaluate(() => { APP.ansichtZeigen('thesen'); APP.ansichtZeigen('signale'); });
  assert.deepEqual((await bild(page)).filter, ['Alle', 'Hoch', 'Mittel', '*Info']);

  // No hit for the filter: the hint under the head, no grid and no footnote.
  await page.evaluate(() => { DATEN.signale = DATEN.signale.filter((s) => s.schwere !== 'info'); APP.neuRendern('feed'); });
  assert.deepEqual(await bild(page), { filter: ['Alle', 'Hoch', 'Mittel', '*Info'], gruppen: [], hinweis: 'Keine Signale in dieser Auswahl.', fuss: null });
  assert.equal(await page.evaluate(() => document.querySelectorAll('#signale-wurzel .a-signal-grid').length), 0);
  await page.schliessen();
});

test('Signal-Center ohne Signale und der Demo-Export, dessen Signalen Kategorie und Schweregrad fehlen', async () => {
  let page = await mitSignalen([]);
  await page.evaluate(() => APP.ansichtZeigen('signale'));
  assert.deepEqual(await bild(page), { filter: ['*Alle', 'Hoch', 'Mittel', 'Info'], gruppen: [], hinweis: 'Keine Signale in dieser Auswahl.', fuss: null });
  await page.schliessen();

  u.zuruecksetzen();
  page = await mitSignalen();
  await page.evaluate(() => APP.ansichtZeigen('signale'));
  const demo = await bild(page);
  assert.deepEqual(demo.gruppen.map((g) => g[0]), ['Markt & Makro · 3', 'Sektoren · 1', 'Thesen · 1', 'Termine · 1', 'Watchlist · 2', 'Hot Stocks · 1', 'makro · 1']);
  assert.equal(demo.gruppen[0][3], 'Renditen zehnjähriger Bundesanleihen steigen');
  assert.equal(demo.fuss, FUSS(10));
  await page.schliessen();
});

test('Signal-Center: Detailzeile, Umschalten per Klick, der Link öffnet nur den Seitenrahmen', async () => {
  const page = await mitSignalen(SIEBEN);
  await page.evaluate(() => APP.ansichtZeigen('signale'));
  const details = await page.evaluate(() => [...document.querySelectorAll('#signale-wurzel .a-sig')].map((s) => {
    const innen = s.querySelector('.a-sig-detail > div > .a-sig-detail-innen');
    const web = innen.querySelector('.a-knopf');
    return [s.querySelector('.a-zeile-name').textContent, innen.firstElementChild.textContent,
      web ? [web.textContent, web.className, web.getAttribute('data-seite-embed'), web.getAttribute('data-titel')] : null];
  }));
  assert.deepEqual(details, [
    ['A1', 'Stand 01.02.2026 · seit 03.01.2026 · Schwere: hoch', ['Im Web öffnen', 'a-knopf zart klein', 'maerkte.html', 'A1']],
    ['A2', 'Schwere: mittel', ['Im Web öffnen', 'a-knopf zart klein', 'javascript:alert(1)', 'A2']],
    ['N1', 'Schwere: info', null],
    ['W1', 'Schwere: mittel', null],
    ['M1', 'Schwere: hoch', null],
    ['', 'Schwere: info', ['Im Web öffnen', 'a-knopf zart klein', 'signale.html', 'Signal']],
    ['Z1', 'Schwere: info', ['Im Web öffnen', 'a-knopf zart klein', 'https://example.org/z', 'Z1']],
  ]);
  // Texts from the export stay text.
  assert.equal(await page.evaluate(() => document.querySelector('#signale-wurzel .a-sig .a-zeile-sub').innerHTML), 'Text &lt;b&gt;A1&lt;/b&gt;');

  const offen = () => page.evaluate(() => [...document.querySelectorAll('#signale-wurzel .a-sig')].map((s) => s.classList.contains('offen')));
  await page.click('#signale-wurzel .a-sig >> nth=0');
  await page.click('#signale-wurzel .a-sig >> nth=2');
  assert.deepEqual(await offen(page), [true, false, true, false, false, false, false]);
  await animationenFertig(page, '#signale-wurzel');
  assert.ok(await page.evaluate(() => document.querySelector('#signale-wurzel .a-sig.offen .a-sig-detail').offsetHeight > 10));
  assert.equal(await page.evaluate(() => document.querySelectorAll('#signale-wurzel .a-sig')[1].querySelector('.a-sig-detail').offsetHeight), 0);
  await page.click('#signale-wurzel .a-sig >> nth=2');
  assert.deepEqual(await offen(page), [true, false, false, false, false, false, false]);

  // The link button: no toggle, the shell opens the page frame; the main frame stays on the app.
  const start = page.url();
  for (const [nr, src] of [[0, `${u.web.url}/maerkte.html`], [1, `${u.web.url}/javascript:alert(1)`], [6, 'https://example.org/z']]) {
    await page.evaluate(() => APP.ansichtZeigen('signale'));
    await page.evaluate((i) => document.querySelectorAll('#signale-wurzel .a-sig')[i].querySelector('[data-seite-embed]').click(), nr);
    assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-seiten-rahmen').getAttribute('src'), APP.zustand.zurueckZiel]),
      ['seite', src, 'signale']);
    assert.equal(await page.evaluate((i) => document.querySelectorAll('#signale-wurzel .a-sig')[i].classList.contains('offen'), nr), false);
  }
  assert.equal(page.url(), start);
  await page.schliessen();
});

// Each case: the view, an element just before the closed part in the tab order, the toggle and a button inside.
const GESCHLOSSEN = [
  { name: 'Detail einer Signalzeile', ansicht: 'signale', vorher: '#signale-wurzel .a-research-kopf [data-seite-embed]',
    schalter: '#signale-wurzel .a-sig >> nth=0', ziel: '#signale-wurzel .a-sig [data-seite-embed]', huelle: '.a-sig-detail > div' },
  { name: 'Klappbereich', ansicht: 'uebersicht', vorher: '#a-test-klapp .a-klapp-knopf', schalter: '#a-test-klapp .a-klapp-knopf',
    ziel: '#a-test-klapp-knopf', huelle: '.a-klapp-inhalt > div',
    bauen: () => {
      const knopf = document.createElement('button');
      knopf.id = 'a-test-klapp-knopf';
      knopf.textContent = 'Drinnen';
      const w = document.getElementById('uebersicht-wurzel');
      w.prepend(__QV_TESTHILFEN__.klappbar(null, 'Zu', 'Auf', knopf));
      w.firstElementChild.id = 'a-test-klapp';
    } },
];

test('Tastatur: in einem geschlossenen Detail oder Klappbereich ist nichts fokussierbar, geöffnet schon', async () => {
  const page = await mitSignalen(SIEBEN);
  for (const fall of GESCHLOSSEN) {
    await page.evaluate((a) => APP.ansichtZeigen(a), fall.ansicht);
    if (fall.bauen) await page.evaluate(fall.bauen);
    const naechster = async () => {
      await page.focus(fall.vorher);
      await page.keyboard.press('Tab');
      return page.evaluate((z) => document.activeElement === document.querySelector(z), fall.ziel);
    };
    const sichtbar = (s) => page.waitForFunction(({ z, h, s }) => getComputedStyle(document.querySelector(z).closest(h)).visibility === s,
      { z: fall.ziel, h: fall.huelle, s });
    assert.equal(await naechster(), false, fall.name + ': closed');
    assert.equal(await page.evaluate((z) => { document.querySelector(z).focus(); return document.activeElement === document.querySelector(z); },
      fall.ziel), false, fall.name + ': closed, by script');
    await page.click(fall.schalter);
    await sichtbar('visible');
    assert.equal(await naechster(), true, fall.name + ': open');
    await page.click(fall.schalter);
    await sichtbar('hidden');
    assert.equal(await naechster(), false, fall.name + ': closed again');
  }
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Signal-Center: Eingangsanimation nur beim ersten Aufbau, der das Raster erreicht', async () => {
  const page = await mitSignalen([]);
  const r = await page.evaluate(() => {
    APP.ansichtZeigen('signale');
    DATEN.signale = [{ kategorie: 'markt', schwere: 'info', titel: 'S' }];
    APP.ansichtZeigen('signale');
    const erst = document.querySelector('#signale-wurzel .a-signal-grid').classList.contains('a-stagger');
    APP.ansichtZeigen('signale');
    return [erst, document.querySelector('#signale-wurzel .a-signal-grid').classList.contains('a-stagger')];
  });
  assert.deepEqual(r, [true, false]);
  await page.schliessen();
});

// Long lists are laid out only where they are seen; what the user sees must not differ from a full layout.
test('Hunderte Signale: gesehene Zeilen in voller Höhe, die aufgeklappte Liste der Übersicht ganz, der Hof eines „hoch“-Punkts ungeschnitten', async () => {
  const viele = Array.from({ length: 300 }, (_, i) => ({
    kategorie: 'markt', schwere: i % 3 === 0 ? 'hoch' : 'info', titel: `S${i}`,
    text: i % 7 === 0 ? 'Ein längerer Text, der in der schmalen Spalte über mehrere Zeilen umbricht. '.repeat(3) : 'kurz',
  }));
  const page = await mitSignalen(viele);
  // Room left of a dot for its 3 px halo before the nearest clip of an ancestor: overflow clips at the
  // padding box, paint containment (content-visibility) there too, widened by overflow-clip-margin.
  await page.evaluate(() => {
    window.hofRaum = (punkt) => {
      let raum = Infinity;
      for (let a = punkt.parentElement; a && a !== document.body; a = a.parentElement) {
        const st = getComputedStyle(a);
        const eingefasst = st.contentVisibility === 'auto' || /paint|strict|content/.test(st.contain);
        if (st.overflowX === 'visible' && !eingefasst) continue;
        const rand = a.getBoundingClientRect().left + parseFloat(st.borderLeftWidth) -
          (eingefasst && st.overflowX === 'visible' ? parseFloat(st.overflowClipMargin || '0') || 0 : 0);
        raum = Math.min(raum, punkt.getBoundingClientRect().left - rand);
      }
      return raum;
    };
    window.zweiFrames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  });

  const uebersicht = await page.evaluate(async () => {
    const knopf = [...document.querySelectorAll('#uebersicht-wurzel .a-klapp-knopf')].find((b) => b.textContent.includes('Signale anzeigen'));
    const huelle = knopf.parentNode.querySelector('.a-klapp-inhalt');
    const zu = huelle.getBoundingClientRect().height;
    knopf.click();
    await Promise.all(huelle.getAnimations({ subtree: true })
      .filter((a) => a.effect.getComputedTiming().iterations !== Infinity).map((a) => a.finished));
    const liste = huelle.firstElementChild.firstElementChild;
    liste.lastElementChild.scrollIntoView();
    await zweiFrames();
    // The heights are read in one moment: rows that come into sight later trade their placeholder
    // size for their own, which moves the list's height between two readings.
    const summe = [...liste.children].reduce((s, z) => s + z.getBoundingClientRect().height, 0);
    const offen = huelle.getBoundingClientRect().height;
    const listenHoehe = liste.getBoundingClientRect().height;
    const hoch = liste.querySelector('.a-signal-punkt.hoch');
    hoch.scrollIntoView({ block: 'center' });
    await zweiFrames();
    return { zu, offen, liste: listenHoehe, summe, zeilen: liste.children.length, hof: hofRaum(hoch) };
  });
  assert.equal(uebersicht.zu, 0);
  assert.equal(uebersicht.zeilen, 296);
  assert.ok(Math.abs(uebersicht.offen - uebersicht.liste) < 1, JSON.stringify(uebersicht));
  assert.ok(Math.abs(uebersicht.liste - uebersicht.summe) < 1, JSON.stringify(uebersicht));
  assert.ok(uebersicht.hof >= 3, JSON.stringify(uebersicht));

  await page.evaluate(() => APP.ansichtZeigen('signale'));
  const center = await page.evaluate(async () => {
    const zeilen = [...document.querySelectorAll('#signale-wurzel .a-sig')];
    const ergebnis = [];
    for (const i of [0, 7, 147, 294]) {
      zeilen[i].scrollIntoView({ block: 'center' });
      await zweiFrames();
      ergebnis.push({ i, zeile: zeilen[i].getBoundingClientRect().height,
        inhalt: zeilen[i].querySelector('.a-zeile').getBoundingClientRect().height,
        hof: hofRaum(zeilen[i].querySelector('.a-signal-punkt')) });
    }
    return ergebnis;
  });
  for (const z of center) {
    // The row is as tall as its content (its detail closed): a placeholder height would show as a gap or an overlap.
    assert.ok(Math.abs(z.zeile - z.inhalt) < 2, JSON.stringify(z));
    assert.ok(z.hof >= 3, JSON.stringify(z));
  }
});
