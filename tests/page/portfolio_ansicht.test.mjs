// The portfolio view: the account card logged in and out with its login flows, the
// dashboard with the wished tab in the page's own address, the two one-shot timers and
// the footnote.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, feedDokument } from './hilfe.mjs';

const u = testumgebung();

const PASSWORT = 'Geheim-Passwort-7!';

// A stand-in account service: every login answer comes from the list, in order. A logout's
// answer is counted in __abmeldungenBeantwortet a turn after it, once the page has handled it.
function kontoErsetzen(page, antworten, { abmelden = 'ok' } = {}) {
  return page.evaluate(({ antworten, abmelden }) => {
    window.__anmeldungen = [];
    window.__abmeldungen = 0;
    window.__abmeldungenBeantwortet = 0;
    window.KONTO = {
      verfuegbar: true,
      status: () => Promise.resolve({ angemeldet: false, email: null }),
      transaktionen: () => Promise.reject({ daten: {} }),
      anmelden(email, passwort, code) {
        window.__anmeldungen.push([email, passwort, code]);
        const a = antworten[window.__anmeldungen.length - 1];
        if (a.art === 'ok') return Promise.resolve({ angemeldet: true });
        if (a.art === 'ohne_wert') return Promise.reject();
        return Promise.reject(a.wert);
      },
      abmelden() {
        window.__abmeldungen += 1;
        setTimeout(() => { window.__abmeldungenBeantwortet += 1; });
        return abmelden === 'ok' ? Promise.resolve(true) : Promise.reject({ daten: { fehler: 'weg' } });
      },
    };
  }, { antworten, abmelden });
}

function karteLesen(page) {
  return page.evaluate(() => {
    const slot = document.getElementById('a-konto-slot');
    const feld = (id) => document.getElementById(id);
    const hinweis = slot.querySelector('.a-konto-hinweis');
    return {
      titel: (slot.querySelector('.a-karte-titel') || {}).textContent || null,
      angemeldet: (slot.querySelector('.a-konto-wer') || {}).textContent || null,
      felder: ['a-konto-email', 'a-konto-passwort', 'a-konto-totp'].map((id) => (feld(id) ? !feld(id).hidden : null)),
      hinweis: hinweis ? hinweis.textContent : null,
      knoepfe: Array.from(slot.querySelectorAll('button')).map((b) => b.textContent),
      fuss: document.getElementById('a-portfolio-fuss').textContent,
      konto: APP.zustand.konto,
    };
  });
}

async function eingeben(page, werte) {
  await page.evaluate((w) => {
    for (const [id, wert] of Object.entries(w)) document.getElementById(id).value = wert;
  }, werte);
}

async function anmeldenKlicken(page) {
  await page.evaluate(() => {
    const k = Array.from(document.querySelectorAll('#a-konto-slot button')).find((b) => b.textContent === 'Anmelden');
    k.click();
  });
}

const HINWEIS = 'Mit Konto synchronisiert das Portfolio geräteübergreifend mit der Website. Ohne Konto bleibt alles ' +
  'lokal in dieser App. Registrierung und Passwort-Reset: Konto-Seite der Website (unter „Mehr“).';
const GENERISCH = 'Anmeldung fehlgeschlagen — E-Mail/Passwort prüfen (Rate-Limit: 5 Versuche je 15 Minuten).';
const FUSS_LOKAL = 'Identisches Rechenwerk wie die Website (Durchschnittskosten, IZF/TTWROR, Szenarien) — gleiche Daten, ' +
  'gleiche Zahlen. Lokaler Modus: Daten bleiben in dieser App. Keine Anlageberatung.';
const FUSS_SERVER = FUSS_LOKAL.replace('Lokaler Modus: Daten bleiben in dieser App.', 'Server-Modus aktiv.');

// Each step types into the fields, clicks "Anmelden" and expects the calls so far and the hint.
const ABLAEUFE = [
  { name: 'nur eine E-Mail-Adresse: nichts wird gesendet', antworten: [],
    schritte: [{ eingabe: { 'a-konto-email': 'a@b.de' }, aufrufe: [], hinweis: 'Bitte E-Mail und Passwort eingeben.' },
      { eingabe: { 'a-konto-email': '   ', 'a-konto-passwort': PASSWORT }, aufrufe: [], hinweis: 'Bitte E-Mail und Passwort eingeben.' }] },
  { name: 'Ablehnung mit Meldung', antworten: [{ art: 'nein', wert: { daten: { fehler: 'Konto gesperrt.' } } }],
    schritte: [{ eingabe: { 'a-konto-email': 'a@b.de', 'a-konto-passwort': PASSWORT }, aufrufe: [['a@b.de', PASSWORT, null]],
      hinweis: 'Anmeldung fehlgeschlagen: Konto gesperrt.' }] },
  { name: 'Ablehnungen ohne Meldung, ohne daten und ganz ohne Wert',
    antworten: [{ art: 'nein', wert: { daten: {} } }, { art: 'nein', wert: {} }, { art: 'ohne_wert' },
      { art: 'nein', wert: { daten: null } }, { art: 'nein', wert: 'Text' }],
    schritte: [1, 2, 3, 4, 5].map((n) => ({ eingabe: { 'a-konto-email': 'a@b.de', 'a-konto-passwort': 'x' },
      aufrufe: Array(n).fill(['a@b.de', 'x', null]), hinweis: GENERISCH })) },
  { name: 'zweiter Faktor: das Codefeld erscheint, ein leerer Code geht als null, ein Code ohne umgebende Leerzeichen',
    antworten: [{ art: 'nein', wert: { daten: { zwei_faktor: true } } }, { art: 'nein', wert: { daten: { zwei_faktor: 1 } } },
      { art: 'nein', wert: { daten: { fehler: 'Code falsch.' } } }],
    schritte: [
      { eingabe: { 'a-konto-email': ' a@b.de', 'a-konto-passwort': ' pw ', 'a-konto-totp': '999' }, aufrufe: [['a@b.de', ' pw ', null]],
        hinweis: 'Zweiter Faktor nötig — Code eingeben und erneut anmelden.', felder: [true, true, true] },
      { eingabe: { 'a-konto-totp': '  ' }, aufrufe: [['a@b.de', ' pw ', null], ['a@b.de', ' pw ', null]],
        hinweis: 'Zweiter Faktor nötig — Code eingeben und erneut anmelden.' },
      { eingabe: { 'a-konto-totp': ' 123456 ' }, aufrufe: [['a@b.de', ' pw ', null], ['a@b.de', ' pw ', null], ['a@b.de', ' pw ', '123456']],
        hinweis: 'Anmeldung fehlgeschlagen: Code falsch.', felder: [true, true, true] },
    ] },
];

for (const ablauf of ABLAEUFE) {
  test(`Kontokarte: ${ablauf.name}`, async () => {
    const page = await gebootet(u);
    await kontoErsetzen(page, ablauf.antworten);
    await page.click('#a-leiste [data-pftab="uebersicht"]');
    let karte = await karteLesen(page);
    assert.deepEqual([karte.titel, karte.felder, karte.hinweis, karte.knoepfe, karte.fuss],
      ['Konto & Server-Sync', [true, true, false], HINWEIS, ['Anmelden'], FUSS_LOKAL]);
    for (const schritt of ablauf.schritte) {
      await eingeben(page, schritt.eingabe);
      await anmeldenKlicken(page);
      await page.waitForFunction((h) => document.querySelector('.a-konto-hinweis').textContent === h, schritt.hinweis);
      assert.deepEqual(await page.evaluate(() => window.__anmeldungen), schritt.aufrufe);
      karte = await karteLesen(page);
      if (schritt.felder) assert.deepEqual(karte.felder, schritt.felder);
      assert.deepEqual(karte.konto, { angemeldet: false, email: null });
    }
    // The fields keep what was typed (an e-mail field drops outer blanks by itself).
    const email = Object.assign({}, ...ablauf.schritte.map((s) => s.eingabe))['a-konto-email'];
    assert.equal(await page.inputValue('#a-konto-email'), email.trim());
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}

test('Kontokarte: eine Anmeldung gelingt, Karte und Fußnote wechseln in den Server-Modus, das Passwort bleibt nirgends zurück', async () => {
  const page = await gebootet(u);
  await kontoErsetzen(page, [{ art: 'ok' }]);
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  await eingeben(page, { 'a-konto-email': '  leser@example.org ', 'a-konto-passwort': ` ${PASSWORT} ` });
  await anmeldenKlicken(page);
  await page.waitForFunction(() => APP.zustand.konto.angemeldet);
  assert.deepEqual(await page.evaluate(() => window.__anmeldungen), [['leser@example.org', ` ${PASSWORT} `, null]]);
  const karte = await karteLesen(page);
  assert.deepEqual(karte, {
    titel: 'Konto & Server-Sync', angemeldet: 'Angemeldet als leser@example.org', felder: [null, null, null], hinweis: null,
    knoepfe: ['Abmelden', 'Konto verwalten (Website)'], fuss: FUSS_SERVER, konto: { angemeldet: true, email: 'leser@example.org' },
  });
  assert.equal(await page.evaluate(() => document.querySelector('#a-konto-slot .a-pill.pos').textContent), 'Server = Wahrheit');
  const spuren = await page.evaluate(() => JSON.stringify([Object.entries(localStorage), Object.entries(sessionStorage),
    document.documentElement.outerHTML]));
  assert.equal(spuren.includes(PASSWORT), false, 'the password is in no storage and not in the document');
  assert.equal(JSON.stringify(page.konsole).includes(PASSWORT), false, 'the password is never logged');
  await page.schliessen();
});

test('Kontokarte: eine Abmeldung, die gelingt, und eine, die scheitert; die Kontoseite öffnet sich im Seitenrahmen', async () => {
  for (const abmelden of ['ok', 'fehler']) {
    const page = await gebootet(u);
    await kontoErsetzen(page, [], { abmelden });
    await page.evaluate(() => { APP.zustand.konto = { angemeldet: true, email: '<b>x</b>@y.de' }; });
    await page.click('#a-leiste [data-pftab="uebersicht"]');
    assert.equal((await karteLesen(page)).angemeldet, 'Angemeldet als <b>x</b>@y.de');
    await page.click('#a-konto-slot button:text-is("Abmelden")');
    await page.waitForFunction(() => window.__abmeldungenBeantwortet === 1);
    const karte = await karteLesen(page);
    if (abmelden === 'ok') {
      assert.deepEqual([karte.konto, karte.felder, karte.fuss], [{ angemeldet: false, email: null }, [true, true, false], FUSS_LOKAL]);
    } else {
      assert.deepEqual([karte.konto, karte.angemeldet, karte.fuss],
        [{ angemeldet: true, email: '<b>x</b>@y.de' }, 'Angemeldet als <b>x</b>@y.de', FUSS_SERVER]);
      await page.click('#a-konto-slot button:text-is("Konto verwalten (Website)")');
      assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, document.getElementById('a-seite-titel').textContent,
        new URL(document.getElementById('a-seiten-rahmen').src).pathname]), ['seite', 'Konto', '/konto.html']);
    }
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  }
});

test('Kontokarte: eine Anmeldung, deren Antwort kommt, während eine andere Ansicht gezeigt wird, wird vermerkt, ohne das Portfolio zu zeichnen', async () => {
  const page = await gebootet(u);
  await page.evaluate(() => {
    window.__aufrufe = 0;
    const echt = SEITEN.portfolio;
    SEITEN.portfolio = function () { window.__aufrufe += 1; return echt.apply(this, arguments); };
    window.KONTO = {
      verfuegbar: true,
      anmelden: () => new Promise((fertig) => { window.__antwort = fertig; }),
      abmelden: () => Promise.resolve(true),
    };
  });
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  await eingeben(page, { 'a-konto-email': 'a@b.de', 'a-konto-passwort': 'pw' });
  await anmeldenKlicken(page);
  await page.click('#a-leiste [data-ansicht="briefing"]');
  await page.evaluate(() => window.__antwort({}));
  await page.waitForFunction(() => APP.zustand.konto.angemeldet);
  assert.deepEqual(await page.evaluate(() => [APP.zustand.ansicht, window.__aufrufe]), ['briefing', 1]);
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  assert.equal((await karteLesen(page)).angemeldet, 'Angemeldet als a@b.de');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Kontokarte: eine neue Ausgabe im Feed baut die Karte neu, Eingaben, Codefeld, Hinweis und Fokus bleiben, eine offene Anmeldung antwortet in die neue Karte', async () => {
  u.web.regeln.set('/daten/feed.json', { body: feedDokument(3) });
  const page = await gebootet(u, { uhr: new Date('2026-12-17T08:00:00Z') });
  await page.evaluate(() => {
    window.__anmeldungen = [];
    window.__antworten = [];
    window.KONTO = {
      verfuegbar: true,
      anmelden(email, passwort, code) {
        window.__anmeldungen.push([email, passwort, code]);
        return new Promise((ok, nein) => window.__antworten.push({ ok, nein }));
      },
      abmelden: () => Promise.resolve(true),
    };
  });
  let ausgaben = 0;
  const neueAusgabe = async () => {
    await page.evaluate(() => { document.querySelector('.a-konto-karte').__alt = true; });
    ausgaben += 1;
    u.web.regeln.set('/daten/feed.json', { body: feedDokument(3, { neuestesDatei: `neu-${ausgaben}.html` }) });
    await page.clock.runFor(90000);
    await page.waitForFunction(() => !document.querySelector('.a-konto-karte').__alt);
  };
  const hinweis = (h) => page.waitForFunction((t) => document.querySelector('.a-konto-hinweis').textContent === t, h);
  const felder = () => page.evaluate(() => [['a-konto-email', 'a-konto-passwort', 'a-konto-totp'].map((id) => {
    const f = document.getElementById(id);
    return [f.value, f.hidden];
  }), document.activeElement.id]);

  await page.click('#a-leiste [data-pftab="uebersicht"]');
  await page.fill('#a-konto-email', 'leser@example.org');
  await page.click('#a-konto-passwort');
  await page.keyboard.type(PASSWORT.slice(0, 6));
  await neueAusgabe();
  // Typing goes on in the same field.
  await page.keyboard.type(PASSWORT.slice(6));
  assert.deepEqual(await felder(), [[['leser@example.org', false], [PASSWORT, false], ['', true]], 'a-konto-passwort']);

  await anmeldenKlicken(page);
  await page.evaluate(() => window.__antworten[0].nein({ daten: { zwei_faktor: true } }));
  await hinweis('Zweiter Faktor nötig — Code eingeben und erneut anmelden.');
  await page.click('#a-konto-totp');
  await page.keyboard.type('12');
  await neueAusgabe();
  await page.keyboard.type('34');
  assert.deepEqual(await felder(), [[['leser@example.org', false], [PASSWORT, false], ['1234', false]], 'a-konto-totp']);
  assert.equal(await page.evaluate(() => document.querySelector('.a-konto-hinweis').textContent),
    'Zweiter Faktor nötig — Code eingeben und erneut anmelden.');

  // A login still waiting when the card is rebuilt answers into the card that is shown.
  await anmeldenKlicken(page);
  await hinweis('Melde an …');
  await neueAusgabe();
  await page.evaluate(() => window.__antworten[1].nein({ daten: { fehler: 'Code falsch.' } }));
  await hinweis('Anmeldung fehlgeschlagen: Code falsch.');
  assert.deepEqual(await page.evaluate(() => window.__anmeldungen),
    [['leser@example.org', PASSWORT, null], ['leser@example.org', PASSWORT, '1234']]);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#a-konto-slot .a-konto-karte').length), 1);

  const spuren = await page.evaluate(() => JSON.stringify([Object.entries(localStorage), Object.entries(sessionStorage),
    document.documentElement.outerHTML]));
  assert.equal(spuren.includes(PASSWORT), false, 'the password stays in its field only');

  // Logged in and out again: the fields start empty.
  await anmeldenKlicken(page);
  await page.evaluate(() => window.__antworten[2].ok({}));
  await page.waitForFunction(() => APP.zustand.konto.angemeldet);
  await page.click('#a-konto-slot button:text-is("Abmelden")');
  await page.waitForFunction(() => document.getElementById('a-konto-email'));
  assert.deepEqual((await felder())[0], [['', false], ['', false], ['', true]]);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Kontokarte: die Felder zeigen beim Tastaturfokus den Ring in der Akzentfarbe', async () => {
  const page = await gebootet(u);
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  await page.focus('#a-konto-email');
  await page.keyboard.press('Tab');
  const ring = await page.evaluate(() => {
    const f = document.activeElement;
    const st = getComputedStyle(f);
    const probe = document.createElement('div');
    probe.style.color = 'var(--akzent)';
    document.body.appendChild(probe);
    const akzent = getComputedStyle(probe).color;
    probe.remove();
    return [f.id, st.outlineStyle, st.outlineWidth, st.outlineColor === akzent];
  });
  assert.deepEqual(ring, ['a-konto-passwort', 'solid', '2px', true]);
  await page.schliessen();
});

test('kein Kontodienst oder ein nicht verfügbarer: keine Karte, die Fußnote nennt den lokalen Modus', async () => {
  for (const konto of ['delete window.KONTO', 'window.KONTO = { verfuegbar: false }']) {
    const page = await gebootet(u);
    await page.evaluate((k) => { new Function(k)(); APP.zustand.konto = { angemeldet: false, email: null }; }, konto);
    await page.click('#a-leiste [data-pftab="uebersicht"]');
    assert.equal(await page.evaluate(() => document.getElementById('a-konto-slot').childElementCount), 0);
    assert.equal((await karteLesen(page)).fuss, FUSS_LOKAL);
    await page.schliessen();
  }
});

// The timer tests run on a fake clock, so that running it past both one-shot timers (40 ms for
// the tab click, 120 ms for api-status) shows what they did or left undone.
const UHR = new Date('2026-12-17T08:00:00Z');

// Records clicks on the dashboard's tab buttons and every api-status event.
function mitschreiben(page) {
  return page.evaluate(() => {
    window.__tabKlicks = [];
    window.__status = [];
    document.addEventListener('click', (e) => {
      const b = e.target.closest && e.target.closest('#pf2-tabs [data-tab]');
      if (b) window.__tabKlicks.push(b.getAttribute('data-tab'));
    }, true);
    document.addEventListener('api-status', (e) => window.__status.push({ zeit: performance.now(), detail: e.detail }));
  });
}

test('Tab-Wunsch: in die eigene Adresse der Seite geschrieben, ohne Verlaufseintrag, das Dashboard dorthin gebracht', async () => {
  const page = await gebootet(u, { uhr: UHR });
  await mitschreiben(page);
  const vorher = await page.evaluate(() => ({ laenge: history.length, pfad: location.pathname, base: document.querySelector('base').href }));
  assert.notEqual(new URL(vorher.base).origin, new URL(page.url()).origin, 'the boot\'s base points elsewhere');

  // First visit: the dashboard starts on the tab of the address, nothing needs a click.
  await page.click('#a-leiste [data-pftab="dividenden"]');
  assert.equal(await page.evaluate(() => location.hash), '#dividenden');
  await page.clock.runFor(120);
  assert.deepEqual(await page.evaluate(() => [window.__tabKlicks, document.querySelector('#pf2-tabs .aktiv').getAttribute('data-tab')]),
    [[], 'dividenden']);

  // Later visits: the dashboard keeps its own tab, so the wished one is clicked after 40 ms.
  await page.click('#a-leiste [data-pftab="aktivitaeten"]');
  await page.waitForFunction(() => window.__tabKlicks.length === 1);
  assert.deepEqual(await page.evaluate(() => [location.hash, location.pathname, history.length, window.__tabKlicks,
    document.querySelector('#pf2-tabs .aktiv').getAttribute('data-tab')]),
  ['#aktivitaeten', vorher.pfad, vorher.laenge, ['aktivitaeten'], 'aktivitaeten']);

  // The palette's "Portfolio" wishes the overview tab.
  await page.evaluate(() => { APP.zustand.pfTabWunsch = 'uebersicht'; APP.ansichtZeigen('portfolio'); });
  await page.waitForFunction(() => window.__tabKlicks.length === 2);
  assert.equal(await page.evaluate(() => location.hash), '#uebersicht');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Timer: der Tab-Klick nur für einen vorhandenen inaktiven Tab; api-status nach 120 ms nur mit API', async () => {
  const page = await gebootet(u, { uhr: UHR });
  await mitschreiben(page);
  await page.evaluate(() => {
    window.__gezeichnet = [];
    SEITEN.portfolio = () => {
      window.__gezeichnet.push(performance.now());
      document.getElementById('pf2-kopf').innerHTML = '<div id="pf2-tabs"><button data-tab="uebersicht" class="aktiv"></button>' +
        '<button data-tab="analyse"></button></div>';
    };
  });
  // Wished tab missing from the dashboard: no click, no error; API present with both flags false.
  await page.evaluate(() => { APP.zustand.pfTabWunsch = 'szenarien'; APP.ansichtZeigen('portfolio'); });
  await page.waitForFunction(() => window.__status.length === 1);
  const [status] = await page.evaluate(() => window.__status);
  const [start] = await page.evaluate(() => window.__gezeichnet);
  assert.deepEqual(status.detail, { live: false, backend: false });
  assert.ok(status.zeit - start >= 115, `api-status ${status.zeit - start} ms after the dashboard`);
  assert.deepEqual(await page.evaluate(() => window.__tabKlicks), []);

  // Already active: no click. With flags set they travel as they are at sending time.
  await page.evaluate(() => { APP.zustand.pfTabWunsch = 'uebersicht'; APP.ansichtZeigen('portfolio'); API.live = true; API.backend = 'ja'; });
  await page.waitForFunction(() => window.__status.length === 2);
  assert.deepEqual(await page.evaluate(() => [window.__tabKlicks, window.__status[1].detail]), [[], { live: true, backend: 'ja' }]);

  // Without API no event is sent; an inactive existing tab is clicked.
  await page.evaluate(() => { delete window.API; APP.zustand.pfTabWunsch = 'analyse'; APP.ansichtZeigen('portfolio'); });
  await page.waitForFunction(() => window.__tabKlicks.length === 1);
  await page.clock.runFor(120);
  assert.deepEqual(await page.evaluate(() => [window.__tabKlicks, window.__status.length]), [['analyse'], 2]);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('ohne das Dashboard-Modul: der Hinweis in seinem Bereich und keine Timer', async () => {
  const page = await gebootet(u, { uhr: UHR });
  await mitschreiben(page);
  await page.evaluate(() => { delete SEITEN.portfolio; });
  await page.click('#a-leiste [data-pftab="analyse"]');
  await page.clock.runFor(120);
  assert.deepEqual(await page.evaluate(() => [document.getElementById('pf2-kopf').textContent, window.__status.length, location.hash]),
    ['Portfolio-Module nicht geladen — bitte Verbindung prüfen.', 0, '#analyse']);
  await page.schliessen();
});

test('Demo-Website beim kleinsten Fenster: jede Spalte der Positionstabelle ist innerhalb ihrer Karte erreichbar', async () => {
  const kauf = (ticker, anzahl, kurs) => ({ datum: '2026-01-02', typ: 'kauf', ticker, anzahl, kurs, waehrung: 'USD' });
  const page = await gebootet(u, { viewport: { width: 1080, height: 720 }, speicher: { qv_portfolio_v2: JSON.stringify({
    transaktionen: [kauf('BRK.B', 12.3456, 410.5), kauf('JNJ', 1500, 150.25), kauf('TSM', 33, 180)], snapshots: [] }) } });
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  await page.waitForFunction(() => document.querySelectorAll('#pf2-kopf .pf2-tabelle tbody tr').length === 3);
  const spalten = await page.evaluate(() => [...document.querySelectorAll('#pf2-kopf .pf2-tabelle thead th')].map((th) => {
    th.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const karte = th.closest('.pf2-karte');
    const st = getComputedStyle(karte);
    const k = karte.getBoundingClientRect();
    const r = th.getBoundingClientRect();
    const drin = r.left >= k.left + parseFloat(st.borderLeftWidth) - 0.5 && r.right <= k.right - parseFloat(st.borderRightWidth) + 0.5;
    return [th.textContent, drin];
  }));
  assert.deepEqual(spalten.filter(([, drin]) => !drin), []);
  assert.equal(spalten.at(-1)[0], 'G/V');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('Demo-Website: eine Anmeldung über den Kontoschalter zeichnet das Portfolio des Servers', async () => {
  const page = await gebootet(u, { speicher: { demo_konto: 'anmeldbar' } });
  await page.click('#a-leiste [data-pftab="uebersicht"]');
  assert.match(await page.evaluate(() => document.getElementById('pf2-kopf').textContent), /Noch keine Transaktionen/);
  await eingeben(page, { 'a-konto-email': 'leser@beispiel.de', 'a-konto-passwort': 'egal' });
  await anmeldenKlicken(page);
  await page.waitForFunction(() => APP.zustand.konto.angemeldet);
  await page.waitForFunction(() => document.querySelectorAll('#pf2-kopf .pf2-tabelle tbody tr').length > 0);
  assert.equal((await karteLesen(page)).angemeldet, 'Angemeldet als leser@beispiel.de');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});
