// The settings page with a stub host bridge: what it shows from the host's record, the record a
// save sends, the footnotes, browser mode, the diagnostics and their probes, and late answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, seiteLaden, fehlerScreen, text, animationenFertig } from './hilfe.mjs';

const u = testumgebung();

const GESPEICHERT = 'Gespeichert. Autostart gilt sofort — Quelle, Basis-URL und Intervall greifen nach einem App-Neustart.';

const SATZ = {
  quelle: 'domain',
  basis_url: 'https://quorvalent.example',
  poll_sekunden: 300,
  autostart: false,
  beim_schliessen: 'tray',
  lokal_ordner: '/srv/website',
  lokal_port: 8080,
};

// A host bridge in the page. Each command answers as `antworten[befehl]` says: {wert}, {fehler}
// or 'halten' (kept open in window.__stub.offen until the test settles it). `getVersion` answers
// as `antworten.version` says. Every call is recorded in window.__stub.aufrufe; the name of every
// settled one goes to window.__stub.erledigt a turn later, once the page's own handlers have run.
function mitBruecke(antworten) {
  return (page) => page.addInitScript((a) => {
    if (window !== window.top) return;
    const stub = { aufrufe: [], offen: [], erledigt: [], antworten: a };
    window.__stub = stub;
    function antworten(name, auftrag) {
      return new Promise((annehmen, ablehnen) => {
        const erledigt = () => setTimeout(() => stub.erledigt.push(name));
        const ok = (wert) => { annehmen(wert); erledigt(); };
        const nein = (fehler) => { ablehnen(fehler); erledigt(); };
        const regel = stub.antworten[name];
        if (regel === undefined || regel === 'halten') stub.offen.push({ name, ok, nein });
        else if ('fehler' in regel) nein(regel.fehler);
        else ok(regel.wert);
      });
    }
    window.__QV_HOST__ = {
      invoke(befehl, argumente) {
        stub.aufrufe.push({ befehl, argumente: JSON.parse(JSON.stringify(argumente)) });
        return antworten(befehl);
      },
      getVersion() { return antworten('version'); },
    };
  }, { 'konfig_lesen': { wert: SATZ }, 'konfig_schreiben': { wert: null }, version: { wert: '1.2.3' }, ...antworten });
}

async function einstellungenOeffnen(page) {
  await page.click('#a-leiste [data-ansicht="einstellungen"]');
  await page.waitForSelector('#e-shell #e-speichern, #e-shell .a-leer-hinweis:not(:empty)');
}

async function desktopOeffnen(u, antworten, opt = {}) {
  const page = await gebootet(u, { ...opt, vorher: mitBruecke(antworten) });
  await einstellungenOeffnen(page);
  await page.waitForSelector('#e-speichern');
  return page;
}

function aufrufe(page, befehl) {
  return page.evaluate((b) => window.__stub.aufrufe.filter((a) => a.befehl === b), befehl);
}

async function speichernUndLesen(page) {
  const vorher = (await aufrufe(page, 'konfig_schreiben')).length;
  await page.click('#e-speichern');
  await page.waitForFunction((n) => window.__stub.aufrufe.filter((a) => a.befehl === 'konfig_schreiben').length > n, vorher);
  const alle = await aufrufe(page, 'konfig_schreiben');
  return alle[alle.length - 1].argumente;
}

function markiert(page, id) {
  return page.evaluate((i) => [...document.querySelectorAll(`#${i} button.aktiv`)].map((b) => b.textContent), id);
}

function diagnose(page) {
  return page.evaluate(() => [...document.querySelectorAll('#e-diagnose .a-diag-zeile')].map((z) => {
    const w = z.querySelector('.a-diag-wert');
    return [z.firstChild.textContent, w.textContent, w.className];
  }));
}

async function diagnoseFertig(page) {
  await page.waitForFunction(() => {
    const werte = [...document.querySelectorAll('#e-diagnose .a-diag-wert')].map((w) => w.textContent);
    return werte.length === 7 && !werte.includes('prüfe …') && !werte.includes('ermittle …');
  });
  return diagnose(page);
}

test('die Seite wie gezeichnet: Karten, Zeilen, Hinweise, gezeigte Werte und Diagnose', async () => {
  const page = await desktopOeffnen(u, { 'konfig_lesen': { wert: { ...SATZ, poll_sekunden: 10, autostart: true } } });
  const bild = await page.evaluate(() => {
    const wurzel = document.getElementById('einstellungen-wurzel');
    return {
      karten: [...wurzel.children].map((k) => [k.id, k.className, k.querySelector('.a-karte-titel')?.textContent ?? null]),
      zeilen: [...wurzel.querySelectorAll('.a-feld-zeile')].map((z) => [
        z.querySelector('.a-feld-name')?.textContent ?? '', z.querySelector('.a-feld-hinweis')?.textContent ?? '']),
      werte: ['e-basis', 'e-poll', 'e-ordner'].map((i) => document.getElementById(i).value),
      poll: ['type', 'min', 'max'].map((a) => document.getElementById('e-poll').getAttribute(a)),
      autostart: document.getElementById('e-autostart').checked,
      schalter: document.getElementById('e-autostart').closest('label').className,
      knoepfe: [document.getElementById('e-speichern'), document.getElementById('e-neustart')].map((k) => [k.className, k.textContent]),
      zwischen: document.getElementById('e-speichern').nextSibling.textContent,
      thema: [...document.querySelectorAll('#e-thema button')].map((b) => [b.dataset.t, b.textContent]),
      waehrung: [...document.querySelectorAll('#e-waehrung button')].map((b) => [b.dataset.w, b.textContent]),
      quelle: [...document.querySelectorAll('#e-quelle button')].map((b) => [b.dataset.wert, b.textContent]),
      schliessen: [...document.querySelectorAll('#e-schliessen button')].map((b) => [b.dataset.wert, b.textContent]),
      fuss: document.getElementById('e-fuss').textContent,
    };
  });
  assert.deepEqual(bild.karten, [
    ['', 'a-karte', 'Darstellung'],
    ['e-shell-karte', 'a-karte', 'App-Verhalten'],
    ['', 'a-karte', 'Diagnose'],
    ['e-fuss', 'a-fussnote', null],
  ]);
  assert.deepEqual(bild.zeilen, [
    ['Erscheinungsbild', 'Gilt sofort, wird lokal gespeichert.'],
    ['Anzeigewährung', 'Kurse und Werte in Euro oder US-Dollar — identische Logik wie auf der Website.'],
    ['Datenquelle', '„Domain“ nutzt die Website unter der Basis-URL. „Lokal“ serviert den website\\-Ordner dieses Rechners (Entwicklung).'],
    ['Basis-URL', 'Adresse der Website (Domain-Modus).'],
    ['Prüfintervall', 'Sekunden zwischen Feed-Prüfungen für Benachrichtigungen (30–3600).'],
    ['Mit Windows starten', 'Gilt sofort nach dem Speichern.'],
    ['Beim Schließen', '„Tray“ hält die App für Benachrichtigungen im Hintergrund aktiv.'],
    ['Lokaler Ordner', 'Pfad zum website\\-Ordner (nur Lokal-Modus).'],
    ['', ''],
  ]);
  // The backslash is a real character on screen.
  assert.ok(bild.zeilen[2][1].includes('website\u005c-Ordner'));
  assert.deepEqual(bild.werte, ['https://quorvalent.example', '10', '/srv/website']);
  assert.deepEqual(bild.poll, ['number', '30', '3600']);
  assert.equal(bild.autostart, true);
  assert.equal(bild.schalter, 'a-schalter');
  assert.deepEqual(bild.knoepfe, [['a-knopf', 'Speichern'], ['a-knopf zart', 'App neu starten']]);
  assert.equal(bild.zwischen, ' ');
  assert.deepEqual(bild.thema, [['hell', 'Hell'], ['dunkel', 'Dunkel']]);
  assert.deepEqual(bild.waehrung, [['EUR', '€ Euro'], ['USD', '$ US-Dollar']]);
  assert.deepEqual(bild.quelle, [['domain', 'Domain'], ['lokal', 'Lokal']]);
  assert.deepEqual(bild.schliessen, [['tray', 'Tray'], ['beenden', 'Beenden']]);
  assert.equal(bild.fuss, '');
  assert.deepEqual(await markiert(page, 'e-thema'), ['Hell']);
  assert.deepEqual(await markiert(page, 'e-waehrung'), ['€ Euro']);

  const kursStand = await page.evaluate(() => window.DATEN.meta.kurs_stand);
  const build = await page.evaluate(() => window.APP.build);
  assert.deepEqual(await diagnoseFertig(page), [
    ['Datenquelle', u.web.url, 'a-diag-wert'],
    ['Daten-Build', build, 'a-diag-wert'],
    ['Kursstand des Exports', kursStand, 'a-diag-wert'],
    ['Live-Kurse (Worker)', 'erreichbar', 'a-diag-wert ok'],
    ['NAS-Backend', 'erreichbar', 'a-diag-wert ok'],
    ['Konto', 'nicht angemeldet', 'a-diag-wert'],
    ['App-Version', 'v1.2.3', 'a-diag-wert'],
  ]);
  assert.deepEqual(u.web.log.filter((e) => e.pfad.startsWith('/api/')).map((e) => e.pfad).sort(), ['/api/status', '/api/v2/gesund']);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('das Abfragefeld wird als führende dezimale Ganzzahl gelesen, 0 oder nichts ergibt 300, begrenzt auf 30..3600', async () => {
  const page = await desktopOeffnen(u, {});
  const faelle = [['', 300], ['0', 300], ['10', 30], ['-5', 30], ['45.7', 45], ['1e3', 30], ['99999', 3600],
    ['abc', 300], ['30', 30], ['3600', 3600], ['3601', 3600], ['120', 120], ['-0', 300]];
  for (const [eingabe, erwartet] of faelle) {
    // A number field holds only what it accepts ("abc" leaves it empty), as for a user's typing.
    await page.evaluate((w) => { document.getElementById('e-poll').value = w; }, eingabe);
    const neu = (await speichernUndLesen(page)).neu;
    assert.equal(neu.poll_sekunden, erwartet, `Eingabe ${JSON.stringify(eingabe)}`);
  }
  await page.schliessen();
});

test('der gespeicherte Datensatz: jedes Feld aus den Bedienelementen und dem gezeichneten Datensatz', async () => {
  const faelle = [
    {
      name: 'unchanged record',
      satz: SATZ,
      neu: SATZ,
    },
    {
      name: 'blank base and port 0, capital "Lokal", other close value',
      satz: { ...SATZ, quelle: 'Lokal', basis_url: '   ', beim_schliessen: 'Beenden', lokal_port: 0, poll_sekunden: 0 },
      marken: { 'e-quelle': ['Domain'], 'e-schliessen': ['Tray'] },
      poll: '300',
      neu: { ...SATZ, quelle: 'domain', basis_url: 'https://quorvalent.example', beim_schliessen: 'tray', lokal_port: 8777 },
    },
    {
      name: 'padded base and folder kept without the blanks, trailing slash kept, port missing',
      satz: { quelle: 'lokal', basis_url: '  https://x.example/  ', beim_schliessen: 'beenden', lokal_ordner: '  /a b/  ', autostart: true },
      marken: { 'e-quelle': ['Lokal'], 'e-schliessen': ['Beenden'] },
      poll: '300',
      neu: { quelle: 'lokal', basis_url: 'https://x.example/', poll_sekunden: 300, autostart: true, beim_schliessen: 'beenden', lokal_ordner: '/a b/', lokal_port: 8777 },
    },
    {
      name: 'an answer that is no record draws the defaults',
      satz: null,
      marken: { 'e-quelle': ['Domain'], 'e-schliessen': ['Tray'] },
      neu: { quelle: 'domain', basis_url: 'https://quorvalent.example', poll_sekunden: 300, autostart: false, beim_schliessen: 'tray', lokal_ordner: '', lokal_port: 8777 },
    },
  ];
  for (const f of faelle) {
    const page = await desktopOeffnen(u, { 'konfig_lesen': { wert: f.satz } });
    for (const [id, m] of Object.entries(f.marken || {})) assert.deepEqual(await markiert(page, id), m, `${f.name}: ${id}`);
    if (f.poll) assert.equal(await page.evaluate(() => document.getElementById('e-poll').value), f.poll, f.name);
    const arg = await speichernUndLesen(page);
    assert.deepEqual(Object.keys(arg), ['neu'], f.name);
    assert.deepEqual(Object.keys(arg.neu), ['quelle', 'basis_url', 'poll_sekunden', 'autostart', 'beim_schliessen', 'lokal_ordner', 'lokal_port'], f.name);
    assert.deepEqual(arg.neu, f.neu, f.name);
    await page.schliessen();
  }
});

test('die Bedienelemente ändern, was gespeichert wird; vor „Speichern“ wird nichts gespeichert', async () => {
  const page = await desktopOeffnen(u, {});
  await page.click('#e-quelle [data-wert="lokal"]');
  await page.click('#e-schliessen [data-wert="beenden"]');
  await page.click('#e-autostart', { force: true });
  await page.fill('#e-basis', ' https://neu.example ');
  await page.fill('#e-ordner', '/home/leser/website');
  await page.fill('#e-poll', '600');
  assert.deepEqual(await markiert(page, 'e-quelle'), ['Lokal']);
  assert.deepEqual(await markiert(page, 'e-schliessen'), ['Beenden']);
  assert.deepEqual(await aufrufe(page, 'konfig_schreiben'), []);
  assert.deepEqual((await speichernUndLesen(page)).neu, {
    quelle: 'lokal', basis_url: 'https://neu.example', poll_sekunden: 600, autostart: true,
    beim_schliessen: 'beenden', lokal_ordner: '/home/leser/website', lokal_port: 8080,
  });
  await page.click('#e-quelle [data-wert="domain"]');
  await page.click('#e-autostart', { force: true });
  const neu = (await speichernUndLesen(page)).neu;
  assert.equal(neu.quelle, 'domain');
  assert.equal(neu.autostart, false);
  await page.schliessen();
});

test('Fußnoten: gespeichert, abgelehnt mit dem Text des Hosts als Text, und die letzte Antwort gewinnt', async () => {
  const page = await desktopOeffnen(u, {});
  await page.click('#e-speichern');
  await page.waitForFunction(() => document.getElementById('e-fuss').textContent !== '');
  assert.equal(await text(page, 'e-fuss'), GESPEICHERT);

  await page.evaluate(() => { window.__stub.antworten.konfig_schreiben = { fehler: '<b>Permission denied</b>' }; });
  await page.click('#e-speichern');
  await page.waitForFunction(() => document.getElementById('e-fuss').textContent.startsWith('Speichern'));
  assert.equal(await text(page, 'e-fuss'), 'Speichern fehlgeschlagen: <b>Permission denied</b>');
  assert.equal(await page.evaluate(() => document.querySelector('#e-fuss b')), null);
  // The page is not redrawn; the input stays.
  await page.fill('#e-basis', 'https://bleibt.example');
  await page.evaluate(() => { window.__stub.antworten.konfig_schreiben = { fehler: new Error('Konfigpfad unbekannt') }; });
  await page.click('#e-speichern');
  await page.waitForFunction(() => document.getElementById('e-fuss').textContent.endsWith('unbekannt'));
  assert.equal(await text(page, 'e-fuss'), 'Speichern fehlgeschlagen: Konfigpfad unbekannt');
  assert.equal(await page.evaluate(() => document.getElementById('e-basis').value), 'https://bleibt.example');

  // Two presses, two saves; the footnote shows whichever answer arrived last.
  await page.evaluate(() => { window.__stub.antworten.konfig_schreiben = 'halten'; });
  await page.click('#e-speichern');
  await page.click('#e-speichern');
  await page.waitForFunction(() => window.__stub.offen.length === 2);
  await page.evaluate(() => window.__stub.offen[1].nein('zweite'));
  await page.waitForFunction(() => document.getElementById('e-fuss').textContent.endsWith('zweite'));
  await page.evaluate(() => window.__stub.offen[0].ok(null));
  await page.waitForFunction((t) => document.getElementById('e-fuss').textContent === t, GESPEICHERT);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

// Whether the settings footnote lies wholly inside the visible part of the content area.
function fussImBild() {
  const f = document.getElementById('e-fuss').getBoundingClientRect();
  const i = document.getElementById('a-inhalt').getBoundingClientRect();
  return f.top >= i.top && f.bottom <= i.bottom;
}

test('beim kleinsten Fenster rückt die Antwort auf „Speichern“ ihre Fußnote ins Bild, gespeichert wie abgelehnt', async () => {
  for (const [antwort, anfang] of [[{ wert: null }, 'Gespeichert.'], [{ fehler: 'nein' }, 'Speichern fehlgeschlagen']]) {
    const page = await desktopOeffnen(u, { konfig_schreiben: antwort }, { viewport: { width: 1080, height: 720 } });
    await page.evaluate(() => document.getElementById('e-speichern').scrollIntoView({ block: 'nearest' }));
    assert.equal(await page.evaluate(fussImBild), false, 'the footnote starts out of sight');
    await page.click('#e-speichern');
    await page.waitForFunction((a) => document.getElementById('e-fuss').textContent.startsWith(a), anfang);
    // The content area scrolls smoothly: wait for the end of the way.
    await page.waitForFunction(fussImBild);
    await page.schliessen();
  }
});

test('„App neu starten“ bittet den Host um einen Neustart; eine Ablehnung zeigt nichts', async () => {
  const page = await desktopOeffnen(u, { 'app_neustarten': { fehler: 'geht nicht' } });
  await page.click('#e-neustart');
  await page.waitForFunction(() => window.__stub.aufrufe.some((a) => a.befehl === 'app_neustarten'));
  assert.deepEqual((await aufrufe(page, 'app_neustarten')).map((a) => a.argumente), [{}]);
  await page.waitForFunction(() => window.__stub.erledigt.includes('app_neustarten'));
  assert.equal(await text(page, 'e-fuss'), '');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('abgelehntes Lesen der Einstellungen: der Text des Hosts als Text, keine Zeilen und kein Speichern', async () => {
  const page = await gebootet(u, { vorher: mitBruecke({ 'konfig_lesen': { fehler: '<i>kaputt</i>' } }) });
  await einstellungenOeffnen(page);
  assert.equal(await text(page, 'e-shell'), 'Einstellungen nicht ladbar: <i>kaputt</i>');
  assert.equal(await page.evaluate(() => document.querySelector('#e-shell .a-leer-hinweis').textContent.length > 0 &&
    !document.querySelector('#e-shell i') && !document.getElementById('e-speichern')), true);
  await page.schliessen();
});

test('Browser-Modus: nur der Hinweis in „App-Verhalten“, die Versionszeile sagt es, Thema und Währung funktionieren', async () => {
  const page = await gebootet(u);
  await einstellungenOeffnen(page);
  assert.equal(await text(page, 'e-shell'), 'Shell-Einstellungen sind nur in der Desktop-App verfügbar.');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#e-shell .a-feld-zeile').length), 0);
  const zeilen = await diagnoseFertig(page);
  assert.deepEqual(zeilen[6], ['App-Version', 'Browser-Modus', 'a-diag-wert']);
  await page.click('#e-waehrung [data-w="USD"]');
  await page.waitForFunction(() => document.querySelector('#e-waehrung button.aktiv')?.dataset.w === 'USD');
  assert.equal(await page.evaluate(() => window.H.waehrung()), 'USD');
  await page.click('#e-thema [data-t="dunkel"]');
  assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-thema')), 'dunkel');
  await page.schliessen();
});

test('die Erreichbarkeitsprüfungen: Antworten, Antworttexte und Fehlschläge', async () => {
  const page = await desktopOeffnen(u, {});
  const faelle = [
    { name: 'ok true', regel: { body: { ok: true } }, text: 'erreichbar', klasse: 'a-diag-wert ok' },
    { name: 'ok 1', regel: { body: { ok: 1 } }, text: 'erreichbar', klasse: 'a-diag-wert ok' },
    { name: 'ok text', regel: { body: { ok: 'ja' } }, text: 'erreichbar', klasse: 'a-diag-wert ok' },
    { name: 'status 500, ok false', regel: { status: 500, body: { ok: false }, typ: 'application/json' }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'ok 0', regel: { body: { ok: 0 } }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'ok empty text', regel: { body: { ok: '' } }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'ok null', regel: { body: { ok: null } }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'ok an object', regel: { body: { ok: {} } }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'JSON null', regel: { body: 'null', typ: 'application/json' }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'JSON list', regel: { body: '[true]', typ: 'application/json' }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'JSON text', regel: { body: '"ok"', typ: 'application/json' }, text: 'antwortet nicht', klasse: 'a-diag-wert fehler' },
    { name: 'HTML error page', regel: { status: 502, body: '<html><body>Bad Gateway</body></html>', typ: 'text/html' }, text: 'nicht erreichbar', klasse: 'a-diag-wert fehler' },
    { name: 'empty body', regel: { body: '', typ: 'application/json' }, text: 'nicht erreichbar', klasse: 'a-diag-wert fehler' },
    { name: 'connection dropped', regel: { abbrechen: true }, text: 'nicht erreichbar', klasse: 'a-diag-wert fehler' },
    { name: 'oversized body', regel: { body: '{"ok":true,"x":"' + 'x'.repeat(1100 * 1024) + '"}', typ: 'application/json' }, text: 'nicht erreichbar', klasse: 'a-diag-wert fehler' },
  ];
  for (const f of faelle) {
    u.web.regeln.set('/api/status', f.regel);
    u.web.regeln.set('/api/v2/gesund', f.regel);
    await page.evaluate(() => window.APP.ansichtZeigen('einstellungen'));
    const zeilen = await diagnoseFertig(page);
    assert.deepEqual(zeilen[3], ['Live-Kurse (Worker)', f.text, f.klasse], f.name);
    assert.deepEqual(zeilen[4], ['NAS-Backend', f.text, f.klasse], f.name);
  }
  // Each drawing asks anew (the engine may retry a dropped connection once).
  assert.ok(u.web.log.filter((e) => e.pfad === '/api/status').length >= faelle.length + 1);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('die Prüfadressen: abschließende Schrägstriche entfernt, fehlende oder leere nicht konfiguriert', async () => {
  const faelle = [
    { name: 'several trailing slashes', konfig: (w) => `window.KONFIG = { api_basis: "${w}/w///", backend_basis: "${w}/b/" };`,
      pfade: ['/b/api/v2/gesund', '/w/api/status'], werte: ['nicht erreichbar', 'nicht erreichbar'] },
    { name: 'fields missing', konfig: () => 'window.KONFIG = { name: "x" };', pfade: [], werte: ['nicht konfiguriert', 'nicht konfiguriert'] },
    { name: 'slash only and a number', konfig: () => 'window.KONFIG = { api_basis: "///", backend_basis: 5 };', pfade: [], werte: ['nicht konfiguriert', 'nicht konfiguriert'] },
    { name: 'the demo switch', speicher: { demo_dienste: 'aus' }, pfade: [], werte: ['nicht konfiguriert', 'nicht konfiguriert'] },
  ];
  for (const f of faelle) {
    u.zuruecksetzen();
    if (f.konfig) u.web.regeln.set('/konfig.js', { body: f.konfig(u.web.url), typ: 'text/javascript' });
    const page = await desktopOeffnen(u, {}, { speicher: f.speicher });
    const zeilen = await diagnoseFertig(page);
    assert.deepEqual([zeilen[3][1], zeilen[4][1]], f.werte, f.name);
    if (f.werte[0] === 'nicht konfiguriert') assert.equal(zeilen[3][2], 'a-diag-wert', f.name);
    assert.deepEqual(u.web.log.filter((e) => e.pfad.includes('/api/')).map((e) => e.pfad).sort(), f.pfade, f.name);
    await page.schliessen();
  }
});

test('Diagnosezeilen aus den Modulen und dem Konto; eine abgelehnte Version ist „k. A.“', async () => {
  u.web.regeln.set('/daten/version.js', { body: '', typ: 'text/javascript' });
  u.web.regeln.set('/daten/daten.js', {
    umschreiben: (t) => t + '\nwindow.DATEN.meta = null;',
  });
  const page = await desktopOeffnen(u, { version: { fehler: 'Nicht erlaubt' } }, { speicher: { demo_konto: 'angemeldet' } });
  const zeilen = await diagnoseFertig(page);
  assert.deepEqual(zeilen.map((z) => z[1]).slice(1, 3), ['k. A.', 'k. A.']);
  assert.deepEqual(zeilen[5], ['Konto', 'angemeldet (leser@beispiel.de)', 'a-diag-wert']);
  assert.deepEqual(zeilen[6], ['App-Version', 'k. A.', 'a-diag-wert']);
  await page.schliessen();
});

test('späte Antworten schreiben nur in die Zeichnung, die gefragt hat', async () => {
  let los;
  u.web.regeln.set('/api/status', { halten: new Promise((r) => { los = r; }), body: { ok: true } });
  const page = await gebootet(u, { vorher: mitBruecke({ 'konfig_lesen': 'halten', version: 'halten', 'konfig_schreiben': 'halten' }) });
  await page.evaluate(() => {
    // Counts the worker answers the page has read to the end; what it does with one follows in the same turn.
    window.__statusGelesen = 0;
    const echt = window.fetch;
    window.fetch = function (adresse) {
      const antwort = echt.apply(this, arguments);
      if (!String(adresse).endsWith('/api/status')) return antwort;
      return antwort.then((r) => {
        const leser = r.body.getReader();
        const koerper = new ReadableStream({
          async pull(c) {
            const stueck = await leser.read();
            if (!stueck.done) return c.enqueue(stueck.value);
            c.close();
            window.__statusGelesen++;
          },
        });
        return new Response(koerper, { status: r.status, headers: r.headers });
      });
    };
  });
  await page.click('#a-leiste [data-ansicht="einstellungen"]');
  await page.waitForFunction(() => window.__stub.offen.length === 2);
  // Second drawing: the record comes at once, the worker answers "not ok" at once.
  u.web.regeln.set('/api/status', { body: { ok: false } });
  await page.evaluate(() => {
    window.__stub.antworten.konfig_lesen = { wert: { quelle: 'lokal' } };
    window.__stub.antworten.version = { wert: '2.0.0' };
    window.APP.ansichtZeigen('einstellungen');
  });
  await page.waitForSelector('#e-speichern');
  await diagnoseFertig(page);
  await page.click('#e-speichern');
  await page.waitForFunction(() => window.__stub.offen.length === 3);
  await page.evaluate(() => {
    window.__stub.antworten.konfig_lesen = { wert: { quelle: 'domain' } };
    window.APP.ansichtZeigen('einstellungen');
  });
  await page.waitForSelector('#e-speichern');
  await diagnoseFertig(page);
  const vorher = await page.evaluate(() => document.getElementById('einstellungen-wurzel').innerHTML);

  // Now the first drawing's record, version and worker answer, and the second drawing's save.
  await page.evaluate(() => {
    const [lesen, version, speichern] = window.__stub.offen;
    lesen.nein('alt');
    version.ok('0.0.1');
    speichern.ok(null);
  });
  los();
  await page.waitForFunction(() => window.__statusGelesen === 3);
  assert.equal(await page.evaluate(() => document.getElementById('einstellungen-wurzel').innerHTML), vorher);
  assert.deepEqual(await markiert(page, 'e-quelle'), ['Domain']);
  assert.deepEqual((await diagnose(page))[3], ['Live-Kurse (Worker)', 'antwortet nicht', 'a-diag-wert fehler']);
  assert.deepEqual((await diagnose(page))[6], ['App-Version', 'v2.0.0', 'a-diag-wert']);
  assert.equal(await text(page, 'e-fuss'), '');
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('nach gescheitertem Boot: die Seite lädt, speichert und startet neu; ein Klick auf die Währung zeichnet sie nicht neu', async () => {
  u.web.regeln.set('/konfig.js', { status: 404 });
  const page = await seiteLaden(u, { vorher: mitBruecke({}) });
  await fehlerScreen(page);
  await page.click('#a-fehler-einstellungen');
  await page.waitForSelector('#e-speichern');
  const zeilen = await diagnoseFertig(page);
  assert.deepEqual(zeilen.map((z) => z[1]), [u.web.url, 'k. A.', 'k. A.', 'nicht konfiguriert', 'nicht konfiguriert', 'nicht angemeldet', 'v1.2.3']);

  await page.fill('#e-basis', 'https://getippt.example');
  await page.click('#e-waehrung [data-w="USD"]');
  assert.deepEqual(await markiert(page, 'e-waehrung'), ['$ US-Dollar']);
  assert.equal(await page.evaluate(() => localStorage.getItem('qv_waehrung')), 'USD');
  assert.equal(await page.evaluate(() => document.getElementById('e-basis').value), 'https://getippt.example');
  assert.equal((await aufrufe(page, 'konfig_lesen')).length, 1);

  await page.click('#e-quelle [data-wert="lokal"]');
  const neu = (await speichernUndLesen(page)).neu;
  assert.equal(neu.quelle, 'lokal');
  assert.equal(neu.basis_url, 'https://getippt.example');
  await page.waitForFunction((t) => document.getElementById('e-fuss').textContent === t, GESPEICHERT);
  await page.click('#e-neustart');
  await page.waitForFunction(() => window.__stub.aufrufe.some((a) => a.befehl === 'app_neustarten'));
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('nach dem Boot: ein Klick auf die Währung zeichnet neu und verwirft getippte Eingaben; der Thema-Schalter der Seite zeichnet nicht neu', async () => {
  const page = await desktopOeffnen(u, {}, { speicher: { qv_thema: 'hell' } });
  await page.fill('#e-basis', 'https://getippt.example');
  await page.click('#e-thema [data-t="dunkel"]');
  assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-thema')), 'dunkel');
  assert.equal(await page.evaluate(() => localStorage.getItem('qv_thema')), 'dunkel');
  assert.deepEqual(await markiert(page, 'e-thema'), ['Dunkel']);
  assert.equal(await page.evaluate(() => document.getElementById('a-thema-sonne').hasAttribute('hidden')), false);
  // A redraw would come before the end of the soft theme change: wait for that end.
  await page.waitForFunction(() => !document.documentElement.classList.contains('a-thema-wechsel'));
  assert.equal(await page.evaluate(() => document.getElementById('e-basis').value), 'https://getippt.example');
  assert.equal((await aufrufe(page, 'konfig_lesen')).length, 1);

  await page.click('#e-waehrung [data-w="USD"]');
  await page.waitForFunction(() => window.__stub.aufrufe.filter((a) => a.befehl === 'konfig_lesen').length === 2);
  await page.waitForSelector('#e-speichern');
  assert.equal(await page.evaluate(() => document.getElementById('e-basis').value), SATZ.basis_url);
  assert.deepEqual(await markiert(page, 'e-waehrung'), ['$ US-Dollar']);
  assert.deepEqual(await markiert(page, 'e-thema'), ['Dunkel']);

  // The header's theme button redraws the page.
  await page.click('#a-thema-knopf');
  await page.waitForFunction(() => window.__stub.aufrufe.filter((a) => a.befehl === 'konfig_lesen').length === 3);
  await page.waitForSelector('#e-speichern');
  assert.deepEqual(await markiert(page, 'e-thema'), ['Hell']);
  await page.schliessen();
});

test('die Stile der Schalter und Felder in beiden Themen', async () => {
  const page = await desktopOeffnen(u, { 'konfig_lesen': { wert: { ...SATZ, autostart: true } } },
    // Reduced motion ends the colour and knob transitions at once, so the end state is measured.
    { speicher: { qv_thema: 'hell' }, bewegung: 'reduce' });
  const masse = () => page.evaluate(() => {
    const bahn = document.querySelector('.a-schalter-bahn');
    const knopf = getComputedStyle(bahn, '::after');
    const s = document.querySelector('.a-schalter').getBoundingClientRect();
    const feld = getComputedStyle(document.getElementById('e-basis'));
    const zeile = getComputedStyle(document.querySelector('.a-feld-zeile'));
    const letzte = getComputedStyle(document.querySelector('#e-shell .a-feld-zeile:last-child'));
    const akzent = getComputedStyle(document.documentElement).getPropertyValue('--akzent').trim();
    return {
      schalter: [s.width, s.height],
      bahn: getComputedStyle(bahn).backgroundColor,
      knopf: [knopf.width, knopf.height, knopf.left, knopf.top, knopf.transform, knopf.backgroundColor],
      feld: [feld.minWidth, feld.borderRadius, feld.fontSize, feld.paddingTop, feld.paddingLeft],
      zeile: [zeile.display, zeile.gap, zeile.paddingTop, zeile.borderBottomWidth],
      letzte: letzte.borderBottomStyle,
      akzent,
    };
  });
  await animationenFertig(page, '#einstellungen-wurzel');
  const hell = await masse();
  assert.deepEqual(hell.schalter, [42, 24]);
  assert.deepEqual(hell.knopf.slice(0, 4), ['18px', '18px', '2px', '2px']);
  assert.equal(hell.knopf[4], 'matrix(1, 0, 0, 1, 18, 0)');
  assert.equal(hell.knopf[5], 'rgb(255, 253, 248)');
  assert.equal(hell.bahn, 'rgb(110, 31, 43)');
  assert.deepEqual(hell.feld, ['300px', '8px', '13px', '7px', '10px']);
  assert.deepEqual(hell.zeile, ['flex', '20px', '12px', '1px']);
  assert.equal(hell.letzte, 'none');

  await page.click('#e-thema [data-t="dunkel"]');
  await animationenFertig(page, '#einstellungen-wurzel');
  const dunkel = await masse();
  assert.equal(dunkel.bahn, 'rgb(201, 164, 76)');
  await page.click('#e-autostart', { force: true });
  await animationenFertig(page, '#einstellungen-wurzel');
  assert.equal((await masse()).knopf[4], 'none');
  await page.schliessen();
});

// Web storage that reads but refuses every write, as a store the website has filled.
const VOLLER_SPEICHER = (page) => page.addInitScript(() => {
  Storage.prototype.setItem = function () { throw new DOMException('Speicher voll', 'QuotaExceededError'); };
});

const KOPF_THEMA = 'Kopf: Thema';
const GEZEIGT = [
  { name: 'der Thema-Knopf im Kopf wechselt bei jedem Druck', schritte: [KOPF_THEMA, KOPF_THEMA, KOPF_THEMA],
    stand: [['dunkel', 'EUR', ['Dunkel'], ['€ Euro']], ['hell', 'EUR', ['Hell'], ['€ Euro']], ['dunkel', 'EUR', ['Dunkel'], ['€ Euro']]] },
  { name: 'der Thema-Schalter der Seite und der Knopf im Kopf', schritte: ['#e-thema [data-t="dunkel"]', KOPF_THEMA, '#e-thema [data-t="dunkel"]'],
    stand: [['dunkel', 'EUR', ['Dunkel'], ['€ Euro']], ['hell', 'EUR', ['Hell'], ['€ Euro']], ['dunkel', 'EUR', ['Dunkel'], ['€ Euro']]] },
  { name: 'die Währung hält das Modul', schritte: ['#a-waehrung-wahl [data-waehrung="USD"]', '#e-waehrung [data-w="EUR"]', '#e-waehrung [data-w="USD"]'],
    stand: [['hell', 'USD', ['Hell'], ['$ US-Dollar']], ['hell', 'EUR', ['Hell'], ['€ Euro']], ['hell', 'USD', ['Hell'], ['$ US-Dollar']]] },
  { name: 'ohne die Währungsfunktionen des Moduls bleibt EUR', ohneH: true, schritte: ['#a-waehrung-wahl [data-waehrung="USD"]', '#e-waehrung [data-w="USD"]'],
    stand: [['hell', 'EUR', ['Hell'], ['€ Euro']], ['hell', 'EUR', ['Hell'], ['€ Euro']]] },
];

for (const fall of GEZEIGT) {
  test(`Speicher voll: ${fall.name}; markiert ist, was gezeigt wird`, async () => {
    if (fall.ohneH) u.web.regeln.set('/assets/app.js', { umschreiben: (t) => t + '\ndelete window.H.waehrung; delete window.H.waehrungSetzen;' });
    const page = await gebootet(u, { speicher: { qv_thema: 'hell' }, vorher: VOLLER_SPEICHER });
    await einstellungenOeffnen(page);
    const ist = [];
    for (const schritt of fall.schritte) {
      if (schritt === KOPF_THEMA) {
        // The header's button draws the shown page anew a moment later.
        const alt = await page.evaluateHandle(() => document.getElementById('e-thema'));
        await page.click('#a-thema-knopf');
        await page.waitForFunction((a) => document.getElementById('e-thema') !== a, alt);
      } else {
        await page.click(schritt);
      }
      ist.push(await page.evaluate(() => [document.documentElement.getAttribute('data-thema') || 'hell',
        [...document.querySelectorAll('#a-waehrung-wahl .aktiv')].map((b) => b.dataset.waehrung).join()]).then(async (s) =>
        [...s, await markiert(page, 'e-thema'), await markiert(page, 'e-waehrung')]));
    }
    assert.deepEqual(ist, fall.stand);
    assert.equal(await page.evaluate(() => localStorage.getItem('qv_thema')), 'hell');
    assert.deepEqual(page.fehler, []);
    await page.schliessen();
  });
}
