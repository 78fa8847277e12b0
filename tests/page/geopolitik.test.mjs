// Geopolitik: market tiles, the issue chosen from the index, the exact issue
// request, the kept result and its drawing, failures, overlapping fetches.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, bisServer } from './hilfe.mjs';

const u = testumgebung();

const INDEX = '/daten/ausgaben_index.json';

function ausgabe(edition, datum, geo) {
  return { edition, datum, datum_text: `Text ${datum}`, inhalt: geo === undefined ? {} : { geopolitik: geo } };
}

const LAGE = {
  titel: 'Frachtrouten <i>unter</i> Druck',
  lagebild: ['Erster Punkt', '<img src=x onerror="window.__boese=1">'],
  nebenthemen: [{ titel: 'Taiwanstraße', text: 'Manöver.' }, { titel: 'Zölle', text: 'Vertagt.' }],
};

// Records the page's fetches in __abrufe and counts in __abrufeFertig those that are through: the
// whole answer is in, or the request failed. Counted a turn later, after the page's own handlers.
async function mitAbrufen(opt = {}) {
  const page = await gebootet(u, opt);
  await page.evaluate(() => {
    window.__abrufe = [];
    window.__abrufeFertig = 0;
    const echt = window.fetch;
    const fertig = () => setTimeout(() => { window.__abrufeFertig += 1; });
    window.fetch = function (adresse, init) {
      window.__abrufe.push([String(adresse), init ? init.cache : undefined]);
      const antwort = echt.apply(this, arguments);
      antwort.then((r) => r.clone().arrayBuffer().then(fertig, fertig), fertig);
      return antwort;
    };
  });
  return page;
}

// Waits until every fetch the page has started is through.
function abrufeFertig(page) {
  return page.waitForFunction(() => window.__abrufeFertig === window.__abrufe.length);
}

function ausgabenAbrufe() {
  return u.web.log.filter((e) => e.pfad.startsWith('/daten/ausgaben'));
}

// What the content area shows once the skeleton is gone.
async function inhalt(page) {
  await page.waitForFunction(() => {
    const b = document.querySelector('#geopolitik-wurzel .a-geo-inhalt');
    return b && !b.querySelector('.a-skelett');
  });
  return page.evaluate(() => [...document.querySelector('#geopolitik-wurzel .a-geo-inhalt').children].map((c) => {
    const t = (s) => (c.querySelector(s) ? c.querySelector(s).textContent : null);
    if (c.classList.contains('a-geo-grid')) {
      return { grid: [...c.children].map((k) => [k.querySelector('.a-geo-titel').textContent, k.querySelector('.a-geo-text').textContent]) };
    }
    return {
      titel: t('.a-karte-titel'),
      schlagzeile: t('.a-schlagzeile'),
      punkte: c.querySelector('.a-punkte') ? [...c.querySelectorAll('.a-punkte li')].map((l) => l.textContent) : null,
      hinweis: t('.a-leer-hinweis'),
      knopf: t('.a-geo-aktion .a-knopf'),
      chips: c.querySelector('.a-geo-chips') ? [...c.querySelectorAll('.a-geo-chip')].map((l) => l.textContent) : null,
    };
  }));
}

const LEER = { titel: 'Lagebild', schlagzeile: null, punkte: null, hinweis: 'Kein Geopolitik-Lagebild in der jüngsten Ausgabe (k. A.).', knopf: null, chips: null };

test('Geopolitik: Kacheln, die erste Daily- oder Weekly-Ausgabe genau gelesen, Lagebild, Nebenthemen und Themen', async () => {
  let freigeben;
  u.web.regeln.set(INDEX, { halten: new Promise((r) => { freigeben = r; }), body: { eintraege: [
    { edition: 'hotstocks', datum: '2026-07-11', datum_text: 'Samstag' },
    { edition: 'daily', datum: '2026-07-10', datum_text: 'Freitag, 10. Juli 2026' },
    { edition: 'weekly', datum: '2026-07-05', datum_text: 'Sonntag' },
  ] } });
  u.web.regeln.set('/daten/ausgaben/daily_2026-07-10.json', { body: ausgabe('daily', '2026-07-10', LAGE) });
  const page = await mitAbrufen();
  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  const kacheln = await page.evaluate(() => [...document.querySelectorAll('#geopolitik-wurzel > .a-kachel-grid > .a-kachel')]
    .map((k) => [k.querySelector('.a-kachel-name').textContent, k.querySelector('.a-kachel-wert').textContent, k.querySelector('.a-pill').textContent]));
  assert.deepEqual(kacheln, [
    ['Brent', '74,38', '−1,2\u00a0% · 1T'], ['Gold', '2.648,1', '+0,6\u00a0% · 1T'], ['VIX', '16,80', '−3,9\u00a0% · 1T'],
    ['US-Dollar-Index', '106,92', '+0,2\u00a0% · 1T'], ['Weizen', '552,25', '+1,5\u00a0% · 1T'],
  ]);
  assert.equal(await page.evaluate(() => document.querySelector('#geopolitik-wurzel .a-geo-inhalt .a-skelett').style.height), '180px');
  freigeben();

  assert.deepEqual(await inhalt(page), [
    { titel: 'Lagebild · Freitag, 10. Juli 2026', schlagzeile: 'Frachtrouten <i>unter</i> Druck', punkte: LAGE.lagebild, hinweis: null, knopf: null, chips: null },
    { grid: [['Taiwanstraße', 'Manöver.'], ['Zölle', 'Vertagt.']] },
    { titel: 'Beobachtete Themenfelder', schlagzeile: null, punkte: null, hinweis: null, knopf: null, chips: await page.evaluate(() => DATEN.geo_themen) },
  ]);
  assert.deepEqual(ausgabenAbrufe().map((e) => e.pfad), [INDEX, '/daten/ausgaben/daily_2026-07-10.json']);
  assert.ok(ausgabenAbrufe().every((e) => /^\?t=\d+$/.test(e.query)), JSON.stringify(ausgabenAbrufe()));
  assert.deepEqual(await page.evaluate(() => window.__abrufe.filter(([a]) => a.includes('/daten/ausgaben')).map(([, c]) => c)), ['no-store', 'no-store']);
  assert.equal(await page.evaluate(() => window.__boese), undefined);
  assert.equal(await page.evaluate(() => document.querySelector('#geopolitik-wurzel .a-geo-grid').classList.contains('a-stagger')), true);

  // Kept for the page's life: the next build draws at once, themes included, and asks nothing.
  const sofort = await page.evaluate(() => {
    APP.ansichtZeigen('thesen');
    APP.ansichtZeigen('geopolitik');
    const b = document.querySelector('#geopolitik-wurzel .a-geo-inhalt');
    return [b.querySelectorAll('.a-skelett').length, b.querySelectorAll('.a-geo-chip').length, b.querySelector('.a-karte-titel').textContent,
      document.querySelector('#geopolitik-wurzel .a-geo-grid').classList.contains('a-stagger')];
  });
  assert.deepEqual(sofort, [0, 5, 'Lagebild · Freitag, 10. Juli 2026', false]);
  await abrufeFertig(page);
  assert.equal(ausgabenAbrufe().length, 2);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Geopolitik: „Ganze Ausgabe lesen“ nur für eine Ausgabe, die der Feed mit gleicher Edition und gleichem Datum führt', async () => {
  // The demo index starts with a hot-stock issue; the daily issue after it is in the feed.
  let page = await mitAbrufen();
  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  const demo = await inhalt(page);
  assert.equal(demo[0].knopf, 'Ganze Ausgabe lesen');
  assert.deepEqual(ausgabenAbrufe().map((e) => e.pfad), [INDEX, '/daten/ausgaben/daily_2026-12-16.json']);
  await page.click('#geopolitik-wurzel .a-geo-aktion .a-knopf');
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-lesen-rahmen').getAttribute('src'), APP.zustand.zurueckZiel]),
    ['lesen', u.web.url + '/lesen.html?f=daily_2026-12-16.json', 'geopolitik']);
  await page.schliessen();

  // Same date, other edition; and a date that differs only in form: no button.
  for (const eintrag of [{ edition: 'weekly', datum: '2026-12-16' }, { edition: 'daily', datum: '2026-12-16T00:00' }]) {
    u.zuruecksetzen();
    u.web.regeln.set(INDEX, { body: { eintraege: [eintrag] } });
    u.web.regeln.set(`/daten/ausgaben/${eintrag.edition}_${eintrag.datum}.json`, { body: ausgabe(eintrag.edition, eintrag.datum, LAGE) });
    page = await mitAbrufen();
    await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
    const gezeigt = await inhalt(page);
    assert.deepEqual([gezeigt[0].punkte, gezeigt[0].knopf], [LAGE.lagebild, null], JSON.stringify(eintrag));
    await page.schliessen();
  }
});

test('Geopolitik: Fehlschläge und leere Ausgaben zeigen die leere Lagebild-Karte mit den Themen und werden behalten', async () => {
  const faelle = [
    ['index 500', { [INDEX]: { status: 500 } }, { fehlt: true, inhalt: null }, [INDEX]],
    ['index not JSON', { [INDEX]: { body: '{"eintraege": [', typ: 'application/json' } }, { fehlt: true, inhalt: null }, [INDEX]],
    ['index dropped', { [INDEX]: { abbrechen: true } }, { fehlt: true, inhalt: null }, [INDEX]],
    ['only hot stocks', { [INDEX]: { body: { eintraege: [{ edition: 'hotstocks', datum: '2026-12-15' }] } } }, { fehlt: true, inhalt: null }, [INDEX]],
    ['no entries', { [INDEX]: { body: { stand: 'x' } } }, { fehlt: true, inhalt: null }, [INDEX]],
    ['issue 404', { [INDEX]: { body: { eintraege: [{ edition: 'daily', datum: '2026-01-02' }] } }, '/daten/ausgaben/daily_2026-01-02.json': { status: 404 } },
      { eintrag: { edition: 'daily', datum: '2026-01-02' }, inhalt: null }, [INDEX, '/daten/ausgaben/daily_2026-01-02.json']],
    ['issue not JSON', { [INDEX]: { body: { eintraege: [{ edition: 'daily', datum: '2026-01-02' }] } }, '/daten/ausgaben/daily_2026-01-02.json': { body: 'kein json', typ: 'application/json' } },
      { fehlt: true, inhalt: null }, [INDEX, '/daten/ausgaben/daily_2026-01-02.json']],
    ['issue without geopolitics', { [INDEX]: { body: { eintraege: [{ edition: 'weekly', datum: '2026-01-03' }] } }, '/daten/ausgaben/weekly_2026-01-03.json': { body: ausgabe('weekly', '2026-01-03') } },
      { eintrag: { edition: 'weekly', datum: '2026-01-03' }, inhalt: null }, [INDEX, '/daten/ausgaben/weekly_2026-01-03.json']],
    ['empty Lagebild', { [INDEX]: { body: { eintraege: [{ edition: 'weekly', datum: '2026-01-03' }] } }, '/daten/ausgaben/weekly_2026-01-03.json': { body: ausgabe('weekly', '2026-01-03', { titel: 'T', lagebild: [], nebenthemen: [{ titel: 'N', text: 't' }] }) } },
      { eintrag: { edition: 'weekly', datum: '2026-01-03' }, inhalt: { titel: 'T', lagebild: [], nebenthemen: [{ titel: 'N', text: 't' }] } }, [INDEX, '/daten/ausgaben/weekly_2026-01-03.json']],
  ];
  const page = await mitAbrufen();
  const themen = await page.evaluate(() => DATEN.geo_themen);
  for (const [name, regeln, geo, abrufe] of faelle) {
    u.zuruecksetzen();
    for (const [pfad, regel] of Object.entries(regeln)) u.web.regeln.set(pfad, regel);
    // A fresh start of the page's kept state, as after a reload.
    await page.evaluate(() => {
      window.__abrufe = [];
      window.__abrufeFertig = 0;
      APP.zustand.geo = null;
      APP.ansichtZeigen('thesen');
      APP.ansichtZeigen('geopolitik');
    });
    assert.deepEqual(await inhalt(page), [LEER, { ...LEER, titel: 'Beobachtete Themenfelder', hinweis: null, chips: themen }], name);
    assert.deepEqual(await page.evaluate(() => APP.zustand.geo), geo, name);
    // Nothing is fetched again until the page is reloaded.
    await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
    await abrufeFertig(page);
    // Counted in the page: the browser itself may retry a dropped connection.
    assert.deepEqual(await page.evaluate(() => window.__abrufe.map(([a]) => new URL(a).pathname)), abrufe, name);
  }
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Geopolitik ohne Themen und Kacheln: keine Themenkarte, kein Kachelraster', async () => {
  const page = await mitAbrufen({ daten: 'DATEN.geo_themen = []; DATEN.rohstoffe = [{ symbol: "SI=F", kurs: 1 }, { symbol: "GC=F", kurs: null }];' });
  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  const gezeigt = await inhalt(page);
  assert.deepEqual(gezeigt.map((k) => k.titel || 'grid'), ['Lagebild · Mittwoch, 16. Dezember 2026', 'grid']);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#geopolitik-wurzel .a-kachel')].map((k) => k.textContent)), ['Goldk. A.k. A. · 1T']);
  await page.schliessen();
});

test('Geopolitik: von zwei überlappenden Abrufen entscheidet der zuerst fertige; eine späte Antwort zeichnet nichts Neues', async () => {
  const page = await mitAbrufen();
  const gehalten = [];
  await page.route('**/daten/ausgaben_index.json*', (route) => { gehalten.push(route); });
  const index = (datum) => JSON.stringify({ eintraege: [{ edition: 'daily', datum, datum_text: `Ausgabe ${datum}` }] });
  u.web.regeln.set('/daten/ausgaben/daily_2026-12-15.json', { body: ausgabe('daily', '2026-12-15', { lagebild: ['Älter'] }) });
  u.web.regeln.set('/daten/ausgaben/daily_2026-12-16.json', { body: ausgabe('daily', '2026-12-16', { lagebild: ['Neuer'] }) });

  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  // A feed update rebuilds the view while the first fetch is still out.
  await page.evaluate(() => APP.neuRendern('feed'));
  await bisServer(() => gehalten.length >= 2, 'zwei Index-Abrufe');

  await gehalten[1].fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: index('2026-12-16') });
  assert.deepEqual((await inhalt(page))[0].punkte, ['Neuer']);
  assert.equal(await page.evaluate(() => APP.zustand.geo.eintrag.datum), '2026-12-16');

  await gehalten[0].fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' }, body: index('2026-12-15') });
  await bisServer(() => u.web.pfade().includes('/daten/ausgaben/daily_2026-12-15.json'), 'die ältere Ausgabe');
  await abrufeFertig(page);
  assert.equal(await page.evaluate(() => APP.zustand.geo.eintrag.datum), '2026-12-16');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#geopolitik-wurzel .a-punkte li')].map((l) => l.textContent)), ['Neuer']);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#geopolitik-wurzel .a-geo-inhalt').length), 1);
  await page.schliessen();
});

test('Geopolitik: eine Antwort nach dem Verlassen der Ansicht zeichnet nichts; der nächste Besuch zeichnet das behaltene Ergebnis', async () => {
  const page = await mitAbrufen();
  let freigeben;
  u.web.regeln.set(INDEX, { halten: new Promise((r) => { freigeben = r; }) });
  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  await bisServer(() => u.web.pfade().includes(INDEX), 'der Index');
  await page.evaluate(() => APP.ansichtZeigen('sektoren'));
  freigeben();
  await page.waitForFunction(() => APP.zustand.geo !== null);
  await abrufeFertig(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#geopolitik-wurzel .a-geo-inhalt .a-skelett').length), 1);
  await page.evaluate(() => APP.ansichtZeigen('geopolitik'));
  assert.deepEqual((await inhalt(page))[0].knopf, 'Ganze Ausgabe lesen');
  await page.schliessen();
});
