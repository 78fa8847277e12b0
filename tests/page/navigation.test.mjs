// Views, navigation and frames: header titles, sidebar marking, the click
// rules, keys, the reader and page frames, the tray hook and the currency.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, text, feedDokument } from './hilfe.mjs';

const u = testumgebung();

function markiert(page) {
  return page.evaluate(() => [...document.querySelectorAll('#a-leiste .a-nav-punkt.aktiv')].map((b) => b.textContent.trim().replace(/\s*\d+$/, '')));
}

test('Kopfzeilentitel jeder Ansicht', async () => {
  const page = await gebootet(u);
  const titel = await page.evaluate(() => Object.fromEntries(['briefing', 'ausgaben', 'portfolio', 'marktmap', 'sektoren',
    'signale', 'thesen', 'geopolitik', 'bitcoin', 'mehr', 'einstellungen', 'fehler', 'laden', 'lesen', 'seite', 'gibtsnicht', 'constructor']
    .map((v) => { APP.ansichtZeigen(v); return [v, document.getElementById('a-kopf-titel').textContent]; })));
  assert.deepEqual(titel, {
    briefing: 'Mein Briefing', ausgaben: 'Ausgaben', portfolio: 'Portfolio', marktmap: 'Markt-Map', sektoren: 'Sektoren',
    signale: 'Signal-Center', thesen: 'Thesen', geopolitik: 'Geopolitik', bitcoin: 'Bitcoin', mehr: 'Mehr',
    einstellungen: 'Einstellungen', fehler: 'Verbindung', laden: 'Quorvalent', lesen: '', seite: '', gibtsnicht: '', constructor: '',
  });
  // An unknown view shows no section at all.
  assert.deepEqual(await page.evaluate(() => document.querySelectorAll('.a-ansicht.aktiv').length), 0);
  await page.schliessen();
});

test('Gruß nach lokaler Stunde; heuteIso ist das UTC-Datum', async () => {
  const page = await gebootet(u, { zeitzone: 'Pacific/Auckland' });
  const gruesse = [];
  for (const [zeit, gruss] of [['11:59', 'Guten Morgen'], ['12:00', 'Guten Tag'], ['17:59', 'Guten Tag'], ['18:00', 'Guten Abend'], ['00:30', 'Guten Morgen']]) {
    // Auckland is UTC+13 in December.
    await page.clock.setFixedTime(new Date(`2026-12-18T${zeit}:00+13:00`));
    gruesse.push([zeit, await page.evaluate(() => { APP.ansichtZeigen('uebersicht'); return document.getElementById('a-kopf-titel').textContent; }), gruss]);
  }
  for (const [zeit, ist, soll] of gruesse) assert.ok(ist.startsWith(soll + ', '), `${zeit}: ${ist}`);
  // 00:30 on the 18th in Auckland is still the 17th in UTC.
  assert.equal(await page.evaluate(() => APP.heuteIso()), '2026-12-17');
  await page.schliessen();
});

test('Seitenleiste: Portfolio-Reiter, Ansichts-Schaltflächen in Karten, Seiten-Frames markieren navAktiv', async () => {
  const page = await gebootet(u);
  await page.click('#a-leiste [data-pftab="analyse"]');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.pfTabWunsch, APP.zustand.navAktiv]), ['portfolio', 'analyse', 'portfolio']);
  assert.deepEqual(await markiert(page), ['Analyse']);
  assert.equal(await text(page, 'a-kopf-titel'), 'Portfolio');

  // A portfolio button without a tab keeps the earlier wish.
  await page.evaluate(() => {
    document.getElementById('a-konto-slot').innerHTML = '<button id="ohne-tab" data-ansicht="portfolio">P</button>';
  });
  await page.click('#ohne-tab');
  assert.equal(await page.evaluate(() => APP.zustand.pfTabWunsch), 'analyse');

  await page.click('#a-leiste [data-ansicht="uebersicht"]');
  await page.evaluate(() => {
    document.getElementById('uebersicht-wurzel').insertAdjacentHTML('beforeend',
      '<div class="a-karte"><button id="zu-thesen" data-ansicht="thesen"><span id="innen">Thesen</span></button></div>');
  });
  await page.click('#innen');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.navAktiv, APP.zustand.pfTabWunsch]), ['thesen', 'uebersicht', null]);
  assert.deepEqual(await markiert(page), ['Thesen']);

  await page.evaluate(() => {
    document.getElementById('thesen-wurzel').insertAdjacentHTML('beforeend', '<div id="einbettung" data-seite-embed="thesen.html" data-titel="Alle Thesen">x</div>');
  });
  await page.click('#einbettung');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, APP.zustand.zurueckZiel,
    document.getElementById('a-seiten-rahmen').getAttribute('src'), document.getElementById('a-seite-titel').textContent]),
  ['seite', 'thesen', u.web.url + '/thesen.html', 'Alle Thesen']);
  assert.deepEqual(await markiert(page), ['Übersicht']);
  await page.click('#a-seite-zurueck');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'thesen');

  // With no sidebar choice left, a page frame marks "Mehr".
  await page.evaluate(() => { APP.zustand.navAktiv = ''; APP.seiteOeffnen('x.html'); });
  assert.deepEqual(await markiert(page), ['Mehr']);
  await page.schliessen();
});

const LINKS = [
  { href: '#anker', abgefangen: true, rahmen: null },
  { href: 'markt-map.html', abgefangen: true, rahmen: 'BASIS/markt-map.html' },
  { href: 'MARKT_Map-2.HTML?x=1#y', abgefangen: true, rahmen: 'BASIS/MARKT_Map-2.HTML?x=1#y' },
  { href: 'seite.html#teil', abgefangen: true, rahmen: 'BASIS/seite.html#teil' },
  { href: 'https://example.org/a?b=1', abgefangen: true, rahmen: 'https://example.org/a?b=1' },
  { href: 'HTTP://example.org/', abgefangen: true, rahmen: 'HTTP://example.org/' },
  { href: 'ordner/seite.html', abgefangen: false },
  { href: '/seite.html', abgefangen: false },
  { href: 'mailto:a@b.de', abgefangen: false },
  { href: 'ftp://example.org/x.html', abgefangen: false },
  { href: 'seite.htm', abgefangen: false },
  { href: 'seite.html.zip', abgefangen: false },
];

test('Klick-Regeln für Links in der Ausgabe der Module', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => {
    // Runs after the page's own handler: records its decision and keeps the test page in place.
    window.addEventListener('click', (e) => { window.__verhindert = e.defaultPrevented; e.preventDefault(); });
  });
  const url = page.url();
  for (const fall of LINKS) {
    await page.evaluate((href) => {
      APP.ansichtZeigen('uebersicht');
      const w = document.getElementById('uebersicht-wurzel');
      w.textContent = '';
      const a = document.createElement('a');
      a.href = href;
      a.id = 'probe';
      a.innerHTML = '<b>  ' + 'Ein sehr langer Linktext, der die Titelzeile des Rahmens sprengen würde …'.padEnd(80, 'x') + '  </b>';
      w.appendChild(a);
    }, fall.href);
    await page.click('#probe b');
    const [verhindert, ansicht, src, titel] = await page.evaluate(() => [window.__verhindert, APP.zustand.ansicht,
      document.getElementById('a-seiten-rahmen').getAttribute('src'), document.getElementById('a-seite-titel').textContent]);
    assert.equal(verhindert, fall.abgefangen, fall.href);
    if (fall.rahmen) {
      assert.equal(ansicht, 'seite', fall.href);
      assert.equal(src, fall.rahmen.replace('BASIS', u.web.url), fall.href);
      assert.equal(titel, 'Ein sehr langer Linktext, der die Titelzeile des Rahmens spre'.slice(0, 60));
    } else {
      assert.equal(ansicht, 'uebersicht', fall.href);
    }
  }
  assert.equal(page.url(), url);
  await page.schliessen();
});

test('Tasten: Escape verlässt nur die Frames; Ctrl+K und Ctrl+Shift+K übernimmt die Seite', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => {
    window.__keys = [];
    window.addEventListener('keydown', (e) => window.__keys.push([e.key, e.defaultPrevented]));
  });
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  await page.evaluate(() => APP.ansichtZeigen('signale'));
  await page.evaluate(() => APP.seiteOeffnen('signale.html', 'Signale'));
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'signale');
  await page.keyboard.press('Control+k');
  await page.keyboard.press('Control+Shift+K');
  await page.keyboard.press('k');
  assert.deepEqual(await page.evaluate(() => window.__keys.filter((k) => k[0] !== 'Control' && k[0] !== 'Shift')),
    [['Escape', false], ['Escape', false], ['k', true], ['K', true], ['k', false]]);
  await page.schliessen();
});

test('Leser: Adresse, Titel, Gelesen-Markierung, Zurück-Ziel über Frames hinweg', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => APP.ansichtZeigen('briefing'));
  const leser = (datei) => `${u.web.url}/lesen.html?f=${datei}`;
  // The last of the openings below is the one the reader frame keeps.
  const letzteGeladen = page.waitForEvent('framenavigated', (f) => f.url() === leser('y.html'));
  const stand = await page.evaluate(() => {
    APP.briefingLesen({ datei: 'weekly 2026/49.html', edition: 'weekly', datum: '2026-12-01' });
    const r1 = [APP.zustand.ansicht, APP.zustand.zurueckZiel, document.getElementById('a-lesen-rahmen').getAttribute('src'),
      document.getElementById('a-lesen-titel').textContent, JSON.parse(localStorage.getItem('qv_gelesen'))[0]];
    APP.briefingLesen({ datei: 'x.html', edition: 'sonder' });
    const r2 = document.getElementById('a-lesen-titel').textContent;
    APP.briefingLesen({ datei: 'y.html', edition: 'hotstocks', datum_text: '1. Dezember', datum: '2026-12-01' });
    const r3 = document.getElementById('a-lesen-titel').textContent;
    APP.seiteOeffnen('https://example.org/', 'Extern');
    return [r1, r2, r3, APP.zustand.zurueckZiel];
  });
  assert.deepEqual(stand, [
    ['lesen', 'briefing', u.web.url + '/lesen.html?f=weekly%202026%2F49.html', 'Weekly · 2026-12-01', 'weekly 2026/49.html'],
    'Briefing · ', 'Hot Stocks · 1. Dezember', 'briefing',
  ]);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'briefing');
  assert.deepEqual(await markiert(page), ['Mein Briefing']);

  // The same issue again loads the reader page anew. The loads of the openings above may still be
  // arriving on a busy machine: count from the moment the last of them is in the frame.
  await letzteGeladen;
  const leserLadungen = () => u.web.pfade().filter((p) => p === '/lesen.html').length;
  const vorher = leserLadungen();
  const geladen = () => Promise.all([page.waitForEvent('framenavigated', (f) => f.url() === leser('x.html')),
    page.evaluate(() => { APP.briefingLesen({ datei: 'x.html' }); })]);
  await geladen();
  await geladen();
  assert.equal(leserLadungen() - vorher, 2);
  assert.deepEqual(await markiert(page), ['Ausgaben']);
  await page.click('#a-lesen-zurueck');
  assert.equal(await page.evaluate(() => APP.zustand.ansicht), 'briefing');
  await page.schliessen();
});

test('Frames: Laden fügt dem Verlauf nichts hinzu, ein Schritt zurück bewegt keinen Rahmen', async () => {
  const page = await gebootet(u);
  // Two entries of the page's own before the frames, so that a step back has somewhere to go.
  await page.evaluate(() => { history.replaceState({ eintrag: 'start' }, ''); history.pushState({ eintrag: 'zweiter' }, ''); });
  const laenge = await page.evaluate(() => history.length);
  const rahmenUrls = () => page.frames().filter((f) => f !== page.mainFrame()).map((f) => f.url()).sort();
  const laden = [
    ['lesen.html?f=a.html', () => APP.briefingLesen({ datei: 'a.html', edition: 'daily' })],
    ['signale.html', () => APP.seiteOeffnen('signale.html', 'Signale')],
    ['lesen.html?f=b.html', () => APP.briefingLesen({ datei: 'b.html', edition: 'daily' })],
    ['termine.html', () => APP.seiteOeffnen('termine.html', 'Termine')],
    ['lesen.html?f=b.html', () => APP.briefingLesen({ datei: 'b.html', edition: 'daily' })],
  ];
  for (const [ziel, oeffnen] of laden) {
    await Promise.all([page.waitForEvent('framenavigated', (f) => f.url() === `${u.web.url}/${ziel}`), page.evaluate(oeffnen)]);
    assert.equal(await page.evaluate(() => history.length), laenge, ziel);
  }
  const urls = await rahmenUrls();
  assert.deepEqual(urls, [`${u.web.url}/lesen.html?f=b.html`, `${u.web.url}/termine.html`]);

  // The step back leaves the page's own entry; with a frame entry in between a frame would move first.
  const zurueck = page.evaluate(() => new Promise((fertig) => {
    window.addEventListener('popstate', (e) => fertig(e.state), { once: true });
    history.back();
  }));
  const rahmenBewegt = page.waitForEvent('framenavigated', (f) => f !== page.mainFrame()).then((f) => 'Rahmen: ' + f.url());
  assert.deepEqual(await Promise.race([zurueck, rahmenBewegt]), { eintrag: 'start' });
  assert.deepEqual(await rahmenUrls(), urls);
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-lesen-titel').textContent,
    document.getElementById('a-seite-titel').textContent]), ['lesen', 'Daily · ', 'Termine']);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Tray-Haken: nichts bei leerem Feed; danach öffnet sich der neueste Eintrag und ist gelesen', async () => {
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(0) });
  const leer = await gebootet(u);
  await leer.evaluate(() => window.__QV_NEUESTES());
  assert.equal(await leer.evaluate(() => APP.zustand.ansicht), 'uebersicht');
  await leer.schliessen();

  u.web.regeln.set('/daten/feed.json', { body: feedDokument(3) });
  const page = await gebootet(u);
  assert.equal(await text(page, 'a-feed-zaehler'), '3');
  await page.evaluate(() => window.__QV_NEUESTES());
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-lesen-rahmen').getAttribute('src'),
    document.getElementById('a-lesen-titel').textContent]),
  ['lesen', u.web.url + '/lesen.html?f=ausgabe-0000.html', 'Daily · 1. Dezember 2026']);
  assert.equal(await text(page, 'a-feed-zaehler'), '2');
  assert.deepEqual(await markiert(page), ['Ausgaben']);
  await page.schliessen();
});

test('Währung: das Modul hält sie, die Markierung folgt nach dem Boot den Modulen', async () => {
  const page = await gebootet(u, { speicher: { anzeige_waehrung: 'USD' } });
  const aktiv = () => page.evaluate(() => [...document.querySelectorAll('#a-waehrung-wahl .aktiv')].map((b) => b.dataset.waehrung));
  // Before the modules the mark came from the page's own key (EUR); now it follows H.
  assert.deepEqual([await aktiv(), await page.evaluate(() => H.waehrung())], [['USD'], 'USD']);
  await page.evaluate(() => {
    window.__gruende = [];
    APP.ansichten.uebersicht = (g) => window.__gruende.push(g);
  });
  await page.click('#a-waehrung-wahl [data-waehrung="EUR"]');
  assert.deepEqual([await aktiv(), await page.evaluate(() => [H.waehrung(), window.__gruende])], [['EUR'], ['EUR', ['waehrung']]]);

  await page.evaluate(() => {
    window.__seiten = 0;
    window.SEITEN = { portfolio: () => { window.__seiten += 1; } };
    APP.zustand.ansicht = 'portfolio';
  });
  await page.click('#a-waehrung-wahl [data-waehrung="USD"]');
  assert.deepEqual(await page.evaluate(() => [window.__seiten, window.__gruende.length]), [1, 1]);
  await page.schliessen();
});

test('Währung ohne die Modulfunktionen: der Schlüssel der Seite, und ohne Speicher bleibt EUR', async () => {
  const ohneH = { umschreiben: (t) => t + '\ndelete window.H.waehrung; delete window.H.waehrungSetzen;' };
  u.web.regeln.set('/assets/app.js', ohneH);
  const page = await gebootet(u);
  await page.click('#a-waehrung-wahl [data-waehrung="USD"]');
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('qv_waehrung'),
    [...document.querySelectorAll('#a-waehrung-wahl .aktiv')].map((b) => b.dataset.waehrung)]), ['USD', ['USD']]);
  await page.schliessen();

  // Storage that throws on every access: the page still boots, the choice cannot stick.
  u.web.regeln.set('/assets/app.js', ohneH);
  const gesperrt = await gebootet(u, {
    vorher: (p) => p.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new Error('gesperrt'); } });
    }),
  });
  await gesperrt.click('#a-waehrung-wahl [data-waehrung="USD"]');
  assert.deepEqual(await gesperrt.evaluate(() => [...document.querySelectorAll('#a-waehrung-wahl .aktiv')].map((b) => b.dataset.waehrung)), ['EUR']);
  assert.deepEqual(gesperrt.fehler, []);
  await gesperrt.schliessen();
});
