// The document and the design system: sections, sidebar, themes, tokens in both
// layers, the fallbacks for the app's older engine, reduced motion, screenshots.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { testumgebung, gebootet, seiteLaden, text, animationenFertig } from './hilfe.mjs';
import { REPO } from './server.mjs';

const u = testumgebung();

function halten() {
  return { halten: new Promise(() => {}) };
}

// The computed colour of a token, through a probe element.
function farbe(page, token) {
  return page.evaluate((t) => {
    const probe = document.createElement('span');
    probe.style.color = `var(${t})`;
    document.body.appendChild(probe);
    const c = getComputedStyle(probe).color;
    probe.remove();
    return c;
  }, token);
}

test('das Dokument: sechzehn Abschnitte in Reihenfolge, die Einträge der Seitenleiste und ihre Icons', async () => {
  u.web.regeln.set('/konfig.js', halten());
  const page = await seiteLaden(u);
  const struktur = await page.evaluate(() => ({
    wurzel: [document.documentElement.lang, document.documentElement.hasAttribute('data-app')],
    sektionen: [...document.querySelectorAll('#a-inhalt > section')].map((s) => s.id),
    wurzeln: [...document.querySelectorAll('[id$="-wurzel"]')].map((w) => w.id),
    leiste: [...document.querySelectorAll('#a-leiste .a-nav-punkt, #a-leiste .a-nav-gruppe')].map((e) =>
      e.classList.contains('a-nav-gruppe') ? ['Gruppe', e.textContent]
        : [e.textContent.trim().replace(/\s*0$/, ''), e.dataset.ansicht, e.dataset.pftab || '', e.classList.contains('a-sub')]),
    icons: [...document.querySelectorAll('#a-leiste .a-nav-punkt > svg:first-child')].map((s) => s.getAttribute('viewBox')),
    letzteSkripte: [...document.body.children].slice(-2).map((s) => s.getAttribute('src')),
    zaehler: (() => { const z = document.getElementById('a-feed-zaehler'); return [z.closest('[data-ansicht]').dataset.ansicht, z.hidden, z.textContent]; })(),
  }));
  assert.deepEqual(struktur.wurzel, ['de', true]);
  assert.deepEqual(struktur.sektionen, ['laden', 'uebersicht', 'briefing', 'ausgaben', 'portfolio', 'marktmap', 'sektoren',
    'signale', 'thesen', 'geopolitik', 'bitcoin', 'mehr', 'einstellungen', 'lesen', 'seite', 'fehler'].map((n) => 'ansicht-' + n));
  assert.equal(struktur.wurzeln.length, 11);
  assert.deepEqual(struktur.leiste, [
    ['Übersicht', 'uebersicht', '', false], ['Mein Briefing', 'briefing', '', false], ['Ausgaben', 'ausgaben', '', false],
    ['Gruppe', 'Portfolio'],
    ['Portfolio', 'portfolio', 'uebersicht', false], ['Transaktionen', 'portfolio', 'aktivitaeten', true],
    ['Dividenden', 'portfolio', 'dividenden', true], ['Analyse', 'portfolio', 'analyse', true], ['Szenarien', 'portfolio', 'szenarien', true],
    ['Gruppe', 'Research'],
    ['Markt-Map', 'marktmap', '', false], ['Sektoren', 'sektoren', '', false], ['Signale', 'signale', '', false],
    ['Thesen', 'thesen', '', false], ['Geopolitik', 'geopolitik', '', false], ['Bitcoin', 'bitcoin', '', false],
    ['Mehr', 'mehr', '', false], ['Einstellungen', 'einstellungen', '', false],
  ]);
  assert.deepEqual(struktur.icons, Array(16).fill('0 0 20 20'));
  assert.deepEqual(struktur.letzteSkripte, ['app.js', 'ansichten.js']);
  assert.deepEqual(struktur.zaehler, ['ausgaben', true, '0']);

  // The state at load, while the configuration is still on its way.
  assert.equal(await text(page, 'a-kopf-titel'), '');
  assert.equal(await text(page, 'a-status-text'), 'Verbinde …');
  assert.equal(await page.evaluate(() => document.getElementById('a-status-punkt').className), 'a-status-punkt fehler');
  assert.equal(await text(page, 'a-lade-status'), 'Lade Konfiguration …');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.a-ansicht.aktiv')].map((s) => s.id)), ['ansicht-laden']);
  await page.schliessen();
});

test('[hidden] gewinnt gegen die display-Regeln der Komponenten; der Seitenrahmen der Website erscheint nie', async () => {
  u.web.regeln.set('/assets/stil.css', { body: '.app-leiste, .mehr-deckel, .mehr-sheet { display: block; }', typ: 'text/css' });
  const page = await gebootet(u);
  const anzeigen = await page.evaluate(() => {
    const probe = (html) => {
      const d = document.createElement('div');
      d.innerHTML = html;
      document.getElementById('uebersicht-wurzel').appendChild(d);
      return getComputedStyle(d.firstChild).display;
    };
    return [
      probe('<button class="a-knopf" hidden>x</button>'),
      probe('<div class="a-kachel-grid" hidden></div>'),
      probe('<span class="a-pill pos" hidden></span>'),
      probe('<div class="app-leiste"></div>'),
      probe('<div class="mehr-deckel"></div>'),
      probe('<div class="mehr-sheet"></div>'),
      getComputedStyle(document.getElementById('a-palette-deckel')).display,
      getComputedStyle(document.getElementById('a-thema-sonne')).display,
    ];
  });
  assert.deepEqual(anzeigen, Array(8).fill('none'));
  await page.schliessen();
});

const THEMEN = [
  { name: 'gespeichertes dunkel schlägt ein helles OS', speicher: { qv_thema: 'dunkel' }, os: 'light', thema: 'dunkel' },
  { name: 'gespeichertes hell schlägt ein dunkles OS', speicher: { qv_thema: 'hell' }, os: 'dark', thema: 'hell' },
  { name: 'alter Schlüssel übernommen', speicher: { qv_theme: 'dunkel' }, os: 'light', thema: 'dunkel' },
  { name: 'leerer neuer Schlüssel, alter Schlüssel übernommen', speicher: { qv_thema: '', qv_theme: 'hell' }, os: 'dark', thema: 'hell' },
  { name: 'nichts gespeichert, dunkles OS', speicher: {}, os: 'dark', thema: 'dunkel' },
  { name: 'nichts gespeichert, helles OS', speicher: {}, os: 'light', thema: 'hell' },
  { name: 'ungültiger gespeicherter Wert folgt dem OS', speicher: { qv_thema: 'blau' }, os: 'dark', thema: 'dunkel' },
  { name: 'ungültiger übernommener Wert folgt dem OS', speicher: { qv_theme: 'lila' }, os: 'light', thema: 'hell' },
];

for (const fall of THEMEN) {
  test(`Thema beim Laden: ${fall.name}`, async () => {
    u.web.regeln.set('/konfig.js', halten());
    const page = await seiteLaden(u, { speicher: fall.speicher, farbschema: fall.os });
    const stand = await page.evaluate(() => [document.documentElement.getAttribute('data-thema'),
      localStorage.getItem('qv_thema'), getComputedStyle(document.getElementById('a-thema-mond')).display === 'none',
      getComputedStyle(document.getElementById('a-thema-sonne')).display === 'none']);
    const dunkel = fall.thema === 'dunkel';
    assert.deepEqual(stand, [dunkel ? 'dunkel' : null, fall.thema, dunkel, !dunkel]);
    await page.schliessen();
  });
}

test('Thema-Schaltfläche: sanfter Wechsel, gespeichert, und die gezeigte Ansicht mit „thema“ neu gezeichnet', async () => {
  const page = await gebootet(u, { speicher: { qv_thema: 'hell' } });
  await page.evaluate(() => {
    window.__gruende = [];
    const alt = APP.ansichten.uebersicht;
    APP.ansichten.uebersicht = (g) => { window.__gruende.push(g); alt(g); };
    // The soft-change class lives only briefly: record that it was set, however late we look.
    window.__wechselGesehen = false;
    new MutationObserver(() => {
      if (document.documentElement.classList.contains('a-thema-wechsel')) window.__wechselGesehen = true;
    }).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
  });
  await page.click('#a-thema-knopf');
  assert.deepEqual(await page.evaluate(() => [window.__wechselGesehen,
    document.documentElement.getAttribute('data-thema'), localStorage.getItem('qv_thema')]), [true, 'dunkel', 'dunkel']);
  // Polled by time: animation frames of a page in the background can stall.
  await page.waitForFunction(() => !document.documentElement.classList.contains('a-thema-wechsel'), null, { polling: 50 });
  assert.deepEqual(await page.evaluate(() => window.__gruende), ['thema']);
  await page.click('#a-thema-knopf');
  assert.deepEqual(await page.evaluate(() => [document.documentElement.getAttribute('data-thema'), localStorage.getItem('qv_thema')]), [null, 'hell']);

  // In the portfolio the website's own dashboard draws itself instead.
  await page.evaluate(() => {
    window.__seiten = 0;
    window.SEITEN = { portfolio: () => { window.__seiten += 1; } };
    APP.ansichten.portfolio = () => { throw new Error('nicht erwartet'); };
    APP.zustand.ansicht = 'portfolio';
  });
  await page.click('#a-thema-knopf');
  await page.waitForFunction(() => window.__seiten === 1, null, { polling: 50 });
  await page.schliessen();
});

const TOKENS = {
  hell: { '--akzent': 'rgb(110, 31, 43)', '--a-leiste': 'rgb(33, 28, 22)', '--a-gold': 'rgb(201, 164, 76)',
    '--papier': 'rgb(250, 245, 236)', '--tinte': 'rgb(36, 31, 26)', '--a-flaeche': 'rgb(255, 253, 248)',
    '--a-rand': 'rgb(224, 214, 196)', '--daily': 'rgb(30, 75, 122)', '--weekly': 'rgb(124, 45, 62)', '--hotstocks': 'rgb(180, 83, 31)' },
  dunkel: { '--akzent': 'rgb(201, 164, 76)', '--a-leiste': 'rgb(16, 13, 10)', '--a-gold': 'rgb(201, 164, 76)',
    '--papier': 'rgb(22, 19, 15)', '--tinte': 'rgb(234, 226, 211)', '--a-flaeche': 'rgb(28, 24, 19)',
    '--a-rand': 'rgb(50, 44, 36)', '--daily': 'rgb(30, 75, 122)', '--weekly': 'rgb(124, 45, 62)', '--hotstocks': 'rgb(180, 83, 31)' },
};

for (const thema of ['hell', 'dunkel']) {
  test(`Tokens (${thema}) ohne das Stylesheet der Website: die eigenen Werte der Seite`, async () => {
    u.web.regeln.set('/assets/stil.css', { status: 404 });
    const page = await gebootet(u, { speicher: { qv_thema: thema } });
    for (const [token, wert] of Object.entries(TOKENS[thema])) assert.equal(await farbe(page, token), wert, token);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), TOKENS[thema]['--papier']);
    await page.schliessen();
  });

  test(`Tokens (${thema}) mit einem Stylesheet der Website: gemeinsame Namen folgen ihm, die Identität nicht`, async () => {
    u.web.regeln.set('/assets/stil.css', {
      typ: 'text/css',
      body: ':root { --papier: #010203; --akzent: #040506; --weiss: #070809; }\n' +
        ':root[data-thema="dunkel"] { --papier: #0a0b0c; --weiss: #0d0e0f; }',
    });
    const page = await gebootet(u, { speicher: { qv_thema: thema } });
    const papier = thema === 'hell' ? 'rgb(1, 2, 3)' : 'rgb(10, 11, 12)';
    assert.equal(await farbe(page, '--papier'), papier);
    assert.equal(await farbe(page, '--a-grund'), papier);
    assert.equal(await farbe(page, '--a-flaeche'), thema === 'hell' ? 'rgb(7, 8, 9)' : 'rgb(13, 14, 15)');
    assert.equal(await farbe(page, '--akzent'), TOKENS[thema]['--akzent']);
    assert.equal(await farbe(page, '--a-leiste'), TOKENS[thema]['--a-leiste']);
    await page.schliessen();
  });
}

// Chromium 102 has no color-mix(): with the function unknown, the @supports
// fallbacks must give the same colours that the mix gives in a newer engine.
test('die Ersatzwerte für color-mix() entsprechen den gemischten Farben in beiden Themen', async () => {
  function rgba(text) {
    const m = text.match(/^rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)$/);
    if (m) return [+m[1], +m[2], +m[3], m[4] === undefined ? 1 : +m[4]];
    const c = text.match(/^color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)(?: \/ ([\d.]+))?\)$/);
    assert.ok(c, 'unexpected colour ' + text);
    return [c[1] * 255, c[2] * 255, c[3] * 255, c[4] === undefined ? 1 : +c[4]];
  }
  async function messen(alt, thema) {
    u.zuruecksetzen();
    u.web.regeln.set('/assets/stil.css', { status: 404 });
    if (alt) u.ui.regeln.set('/app.css', { umschreiben: (t) => t.replaceAll('color-mix(', 'color-mixx(') });
    const page = await gebootet(u, { speicher: { qv_thema: thema } });
    const werte = await page.evaluate(() => {
      // A holder of its own, so the view's own pills and rows are not measured.
      const w = document.createElement('div');
      document.getElementById('uebersicht-wurzel').appendChild(w);
      w.insertAdjacentHTML('beforeend', '<span class="a-pill pos">1</span><span class="a-pill neg">1</span>' +
        '<div><div class="a-zeile">a</div><div class="a-zeile">b</div></div>');
      const [pos, neg] = w.querySelectorAll('.a-pill');
      const [z1, z2] = w.querySelectorAll('.a-zeile');
      return {
        pos: getComputedStyle(pos).backgroundColor,
        neg: getComputedStyle(neg).backgroundColor,
        linie: getComputedStyle(z1).borderBottomColor,
        breite: [getComputedStyle(z1).borderBottomWidth, getComputedStyle(z2).borderBottomWidth],
      };
    });
    await page.schliessen();
    return werte;
  }
  for (const thema of ['hell', 'dunkel']) {
    const neu = await messen(false, thema);
    const alt = await messen(true, thema);
    for (const k of ['pos', 'neg', 'linie']) {
      const a = rgba(alt[k]);
      const n = rgba(neu[k]);
      for (let i = 0; i < 3; i += 1) assert.ok(Math.abs(a[i] - n[i]) <= 1, `${thema} ${k}: ${alt[k]} vs ${neu[k]}`);
      assert.ok(Math.abs(a[3] - n[3]) <= 0.01, `${thema} ${k} alpha: ${alt[k]} vs ${neu[k]}`);
    }
    assert.deepEqual(alt.breite, ['1px', '0px']);
    assert.deepEqual(neu.breite, ['1px', '0px']);
  }
});

test('reduzierte Bewegung: gestaffelte Kinder sind sofort sichtbar; sonst starten sie unsichtbar', async () => {
  for (const [bewegung, erwartet] of [['reduce', '1'], ['no-preference', '0']]) {
    const page = await gebootet(u, { bewegung });
    const opazitaet = await page.evaluate(() => {
      const w = document.getElementById('uebersicht-wurzel');
      const c = document.createElement('div');
      for (let i = 0; i < 20; i += 1) c.appendChild(document.createElement('div'));
      w.appendChild(c);
      APP.stagger(c);
      return [getComputedStyle(c.children[3]).opacity, [...c.children].map((k) => k.style.getPropertyValue('--i'))];
    });
    assert.equal(opazitaet[0], erwartet, bewegung);
    assert.deepEqual(opazitaet[1], [...Array(12).keys()].map(String).concat(Array(8).fill('12')));
    await page.schliessen();
  }
});

test('Layout: Seitenleiste 236 px bei jeder Breite, Bahnen begrenzt, Frames füllen den Inhaltsbereich', async () => {
  for (const breite of [900, 2600]) {
    const page = await gebootet(u, { viewport: { width: breite, height: 800 } });
    const m = await page.evaluate(() => {
      APP.seiteOeffnen('markt-map.html', 'Markt');
      const inhalt = document.getElementById('a-inhalt');
      const seite = document.getElementById('ansicht-seite');
      return {
        leiste: document.getElementById('a-leiste').getBoundingClientRect().width,
        rahmen: [seite.getBoundingClientRect().height, inhalt.clientHeight, getComputedStyle(seite).animationName],
        bahnen: ['uebersicht-wurzel', 'einstellungen-wurzel'].map((id) => getComputedStyle(document.getElementById(id)).maxWidth),
      };
    });
    assert.equal(m.leiste, 236);
    assert.equal(m.rahmen[0], m.rahmen[1]);
    assert.equal(m.rahmen[2], 'none');
    assert.deepEqual(m.bahnen, ['1560px', '1040px']);
    await page.schliessen();
  }
});

// Each case: something drawn into a box that must stay inside the box's content area at the smallest window.
const RAENDER = [
  { name: 'eine lange Adresse im Text eines Signals bricht in ihrer Karte um', ansicht: 'signale',
    innen: '#signale-wurzel .a-sig .a-zeile-sub', aussen: '.a-karte' },
  { name: 'die Sparkline einer Markt-Kachel bleibt im Innenraum ihrer Kachel', ansicht: 'uebersicht',
    innen: '#a-markt-kacheln .a-kachel .spark', aussen: '.a-kachel' },
];

test('Ränder beim kleinsten Fenster: nichts ragt aus dem Innenraum seiner Karte oder Kachel', async () => {
  const adresse = 'https://beispiel.example/' + 'pfad/'.repeat(4) + 'x'.repeat(90);
  const page = await gebootet(u, { viewport: { width: 1080, height: 720 }, daten: `DATEN.signale = ${JSON.stringify([
    { kategorie: 'markt', schwere: 'hoch', titel: 'Adresse', text: 'Quelle: ' + adresse },
    { kategorie: 'sektor', schwere: 'info', titel: 'Kurz', text: 'kurz' },
  ])};` });
  for (const fall of RAENDER) {
    await page.evaluate((a) => APP.ansichtZeigen(a), fall.ansicht);
    const ueberstand = await page.evaluate(({ innen, aussen }) => {
      const elemente = [...document.querySelectorAll(innen)];
      return [elemente.length > 0, ...elemente.map((e) => {
        // A text's own extent, which overflows its element's box.
        const bereich = document.createRange();
        bereich.selectNodeContents(e);
        const r = e instanceof SVGElement ? e.getBoundingClientRect() : bereich.getBoundingClientRect();
        const box = e.closest(aussen);
        const st = getComputedStyle(box);
        const b = box.getBoundingClientRect();
        const rechts = b.right - parseFloat(st.borderRightWidth) - parseFloat(st.paddingRight);
        const links = b.left + parseFloat(st.borderLeftWidth) + parseFloat(st.paddingLeft);
        return Math.max(0, Math.round(r.right - rechts), Math.round(links - r.left));
      })];
    }, fall);
    assert.equal(ueberstand[0], true, fall.name + ': drawn');
    assert.deepEqual(ueberstand.slice(1).filter((px) => px > 0), [], fall.name);
  }
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Screenshots der gebooteten Seite in beiden Themen', async () => {
  const ordner = path.join(REPO, 'tests/page/out');
  await fs.mkdir(ordner, { recursive: true });
  const bilder = {};
  for (const thema of ['hell', 'dunkel']) {
    const page = await gebootet(u, { speicher: { qv_thema: thema } });
    await animationenFertig(page);
    bilder[thema] = await page.screenshot({ path: path.join(ordner, `seite-${thema}.png`) });
    // What the picture shows: the overview in the wished theme, the error screen out of sight.
    const stand = await page.evaluate(() => ({
      ansicht: APP.zustand.ansicht,
      thema: document.documentElement.getAttribute('data-thema'),
      grund: getComputedStyle(document.body).backgroundColor,
      erneut: document.getElementById('a-erneut').getClientRects().length,
    }));
    assert.equal(stand.ansicht, 'uebersicht', thema);
    assert.equal(stand.thema, thema === 'dunkel' ? 'dunkel' : null);
    assert.equal(stand.erneut, 0, thema);
    bilder[`${thema}-grund`] = stand.grund;
    await page.schliessen();
  }
  assert.notEqual(bilder['hell-grund'], bilder['dunkel-grund']);
  assert.ok(!bilder.hell.equals(bilder.dunkel), 'both themes gave the same picture');
  const fehler = await seiteLaden(u, { speicher: { qv_thema: 'dunkel' }, basis: 'http://127.0.0.1:9' });
  await fehler.waitForFunction(() => APP.zustand.ansicht === 'fehler');
  await animationenFertig(fehler);
  await fehler.screenshot({ path: path.join(ordner, 'fehler-dunkel.png') });
  assert.equal(await fehler.evaluate(() => document.getElementById('a-erneut').getClientRects().length > 0), true);
  await fehler.schliessen();
});
