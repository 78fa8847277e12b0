// Local content server and feed watcher inside the running program: local mode serves the folder,
// a missing folder falls back to basis_url, a held port leaves the app running, and a new briefing
// is announced once over the private session bus (as markup only where the server reads it) and
// remembered in app_status.json.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer as httpServer } from 'node:http';
import { createServer as netServer } from 'node:net';
import { mkdirSync, writeFileSync, readFileSync, existsSync, statSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { mitSitzung, DEMO_WEBSITE, WURZEL, warten, freierPort } from './harness.mjs';
import { tempordnerAnlegen } from '../tempordner.mjs';
import { starteServer } from '../page/server.mjs';

const FEED = {
  build: 'e2e',
  neuestes: { edition: 'weekly', datei: 'weekly_"2026"\\12.json', schlagzeile: 'Zölle <steigen> & Märkte', datum_text: 'KW 51' },
  eintraege: [],
};
const STATUS = '{\n  "letzte_datei": "weekly_\\"2026\\"\\\\12.json"\n}';

function feedOrdner() {
  const ordner = tempordnerAnlegen('qv-e2e-feed-');
  mkdirSync(join(ordner, 'daten'));
  writeFileSync(join(ordner, 'daten', 'feed.json'), JSON.stringify(FEED));
  writeFileSync(join(ordner, 'index.html'), '<!doctype html><title>lokal</title>');
  return ordner;
}

// Records every Notify call on the session's bus: [{app, titel, text}].
function notizenMitschneiden(s) {
  const mitschnitt = { notizen: [], text: '' };
  const p = spawn('dbus-monitor', ['--session', "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"],
    { env: s.env, stdio: ['ignore', 'pipe', 'ignore'] });
  // A chunk may end inside a character of a text; the decoder keeps its bytes for the next one.
  p.stdout.setEncoding('utf8');
  p.stdout.on('data', (d) => {
    mitschnitt.text += d;
    // A call is complete once its last argument, the expiry as int32, has been printed.
    mitschnitt.notizen = [...mitschnitt.text.matchAll(/member=Notify\n((?:.*\n)*?)\s+int32 -?\d+\n/g)].map((m) => {
      const texte = [...m[1].matchAll(/^\s+string "((?:[^"\\]|\\.)*)"$/gm)].map((t) => t[1]);
      return { app: texte[0], titel: texte[2], text: texte[3] };
    });
  });
  // The monitor prints its first line once the bus has made it a monitor: no call is missed after that.
  mitschnitt.bereit = () => warten(() => mitschnitt.text.length > 0, { was: 'dbus-monitor' });
  mitschnitt.beenden = () => p.kill('SIGTERM');
  return mitschnitt;
}

async function holen(url) {
  const r = await fetch(url);
  return { status: r.status, text: await r.text(), kopf: Object.fromEntries(r.headers) };
}

test('der lokale Modus liefert den Ordner auf 127.0.0.1 unter lokal_port aus', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port, basis_url: 'http://127.0.0.1:9' });
    const app = await s.appStarten();
    const seite = await app.seite();
    assert.equal(await seite.evaluate(() => window.__QV_BASIS__), `http://127.0.0.1:${port}`);
    const modul = await holen(`http://127.0.0.1:${port}/konfig.js?t=1`);
    assert.equal(modul.status, 200);
    assert.equal(modul.text, readFileSync(join(DEMO_WEBSITE, 'konfig.js'), 'utf8'));
    assert.equal(modul.kopf['content-type'], 'text/javascript; charset=utf-8');
    const feed = await holen(`http://127.0.0.1:${port}/daten/feed.json?t=1712`);
    assert.equal(feed.status, 200);
    assert.equal(feed.kopf['content-type'], 'application/json; charset=utf-8');
    // Asked without an origin, as the feed watcher asks: readable, but by no other page.
    assert.equal(feed.kopf['access-control-allow-origin'], undefined);
    assert.equal(feed.kopf['vary'], 'Origin');
    assert.equal(feed.kopf['cache-control'], 'no-cache');
    const verboten = await holen(`http://127.0.0.1:${port}/a..b.js`);
    assert.equal(verboten.status, 403);
    assert.equal(verboten.kopf['access-control-allow-origin'], undefined);
    // The page, on its own origin, reads the feed from the local base.
    const datei = await seite.evaluate(async (basis) => (await (await fetch(`${basis}/daten/feed.json`)).json()).neuestes.datei,
      `http://127.0.0.1:${port}`);
    assert.equal(datei, JSON.parse(readFileSync(join(DEMO_WEBSITE, 'daten', 'feed.json'), 'utf8')).neuestes.datei);
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Eingebauter Server')), []);
  });
});

test('ein fehlender lokaler Ordner fällt auf basis_url zurück, wo der Watcher den Feed abruft', async () => {
  const anfragen = [];
  const basis = httpServer((req, res) => {
    anfragen.push({ url: req.url, kopf: req.headers });
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end('{"neuestes":null}');
  });
  await new Promise((ok) => basis.listen(0, '127.0.0.1', ok));
  try {
    await mitSitzung(async (s) => {
      const lokal = await freierPort();
      s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: '/gibt/es/nicht', lokal_port: lokal,
        basis_url: `http://127.0.0.1:${basis.address().port}/` });
      const app = await s.appStarten({ debugPort: false });
      await warten(() => anfragen.some((a) => a.url === '/daten/feed.json'), { zeit: 30000, was: 'Feed-Abruf an basis_url' });
      const a = anfragen.find((x) => x.url === '/daten/feed.json');
      assert.equal(a.kopf['cache-control'], 'no-cache');
      assert.equal(a.kopf.accept, '*/*');
      assert.equal(a.kopf['user-agent'], undefined);
      assert.equal(a.kopf['if-none-match'], undefined);
      await assert.rejects(fetch(`http://127.0.0.1:${lokal}/`));
      assert.ok(app.zeilen().includes('lokal_ordner nicht gefunden (/gibt/es/nicht) \u2014 nutze basis_url'), app.zeilen().join('\n'));
    });
  } finally {
    basis.close();
  }
});

test('ein belegter Port ergibt die Startzeile, und die App läuft weiter', async () => {
  // Holds the port and drops every connection, so page loads from the base fail at once.
  const halter = netServer((sock) => sock.destroy());
  await new Promise((ok) => halter.listen(0, '127.0.0.1', ok));
  const port = halter.address().port;
  try {
    await mitSitzung(async (s) => {
      s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port, basis_url: 'http://127.0.0.1:9' });
      const app = await s.appStarten();
      const seite = await app.seite();
      const zeile = await warten(() => app.zeilen().find((z) => z.startsWith(`Eingebauter Server startet nicht (Port ${port}): `)),
        { zeit: 30000, was: 'Startzeile' });
      assert.ok(zeile.length > `Eingebauter Server startet nicht (Port ${port}): `.length);
      assert.equal(await seite.evaluate(() => window.__QV_BASIS__), `http://127.0.0.1:${port}`);
      // The page then tries the base, which drops it: the app that shows the error screen has
      // lived through the failed start and goes on working.
      await warten(() => seite.evaluate(() => window.APP && APP.zustand.ansicht === 'fehler'), { zeit: 30000, was: 'Fehleransicht' });
      assert.equal(app.proc.exitCode, null, 'the app still runs');
      assert.equal(app.proc.signalCode, null);
    });
  } finally {
    halter.close();
  }
});

test('ein neues Briefing wird einmal gemeldet, Byte für Byte gemerkt und nach einem Neustart nicht erneut', async () => {
  const ordner = feedOrdner();
  const basis = await starteServer(ordner, { cors: true });
  // The watcher asks for the bare path; the page's own loads carry a query.
  const watcherAbrufe = () => basis.log.filter((a) => a.pfad === '/daten/feed.json' && a.query === '').length;
  try {
    await mitSitzung(async (s) => {
      const mitschnitt = notizenMitschneiden(s);
      await mitschnitt.bereit();
      s.konfigSchreiben({ quelle: 'domain', basis_url: basis.url, poll_sekunden: 30 });
      const statusPfad = join(s.konfigOrdner, 'app_status.json');

      const erste = await s.appStarten({ debugPort: false });
      await warten(() => existsSync(statusPfad) && readFileSync(statusPfad, 'utf8') === STATUS, { zeit: 30000, was: 'app_status.json' });
      await warten(() => mitschnitt.notizen.length >= 1, { zeit: 30000, was: 'Notify' });
      assert.deepEqual(mitschnitt.notizen, [{ app: 'Quorvalent', titel: 'Neues Weekly', text: 'Zölle &lt;steigen&gt; &amp; Märkte' }]);
      assert.deepEqual(erste.zeilen().filter((z) => /^(Feed-Abruf|Benachrichtigung)/.test(z)), []);
      erste.proc.kill('SIGTERM');
      await erste.beendet();

      const geschrieben = statSync(statusPfad).mtimeMs;
      const vorher = watcherAbrufe();
      const zweite = await s.appStarten();
      await zweite.seite();
      // The watcher asks again only after it has dealt with its first answer, announcement included.
      await warten(() => watcherAbrufe() >= vorher + 2, { zeit: 60000, was: 'zweiter Feed-Abruf' });
      assert.equal(mitschnitt.notizen.length, 1, JSON.stringify(mitschnitt.notizen));
      assert.equal(statSync(statusPfad).mtimeMs, geschrieben);
      assert.equal(readFileSync(statusPfad, 'utf8'), STATUS);
      assert.deepEqual(zweite.zeilen().filter((z) => /^(Feed-Abruf|Benachrichtigung)/.test(z)), []);
      mitschnitt.beenden();
    });
  } finally {
    await basis.close();
    rmSync(ordner, { recursive: true, force: true });
  }
});

test('ohne Benachrichtigungsdienst wird die Fehlerzeile geschrieben und die Statusdatei trotzdem auch', async () => {
  const ordner = feedOrdner();
  const leer = tempordnerAnlegen('qv-e2e-leer-');
  try {
    await mitSitzung(async (s) => {
      // A bus of its own whose configuration names no service folders, so nothing can be activated.
      const konfig = join(leer, 'bus.conf');
      writeFileSync(konfig, [
        '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"',
        ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">',
        '<busconfig><type>session</type>',
        `<listen>unix:dir=${leer}</listen><auth>EXTERNAL</auth>`,
        '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>',
        '</busconfig>'].join('\n'));
      const bus = spawn('dbus-daemon', [`--config-file=${konfig}`, '--nofork', '--print-address=1'],
        { env: s.env, stdio: ['ignore', 'pipe', 'ignore'] });
      try {
        const adresse = await new Promise((ok) => {
          let t = '';
          bus.stdout.on('data', (d) => { t += d; if (t.includes('\n')) ok(t.trim()); });
        });
        const port = await freierPort();
        s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: ordner, lokal_port: port, basis_url: 'http://127.0.0.1:9' });
        const app = await s.appStarten({ debugPort: false, zusatzEnv: { DBUS_SESSION_BUS_ADDRESS: adresse } });
        const zeile = await warten(() => app.zeilen().find((z) => z.startsWith('Benachrichtigung fehlgeschlagen: ')), { zeit: 30000, was: 'Fehlerzeile' });
        assert.match(zeile, /org\.freedesktop\.DBus\.Error\.ServiceUnknown/);
        const statusPfad = join(s.konfigOrdner, 'app_status.json');
        await warten(() => existsSync(statusPfad), { zeit: 30000, was: 'app_status.json' });
        assert.equal(readFileSync(statusPfad, 'utf8'), STATUS);
        assert.equal(app.zeilen().filter((z) => z.startsWith('Benachrichtigung fehlgeschlagen: ')).length, 1);
      } finally {
        bus.kill('SIGTERM');
      }
    });
  } finally {
    rmSync(ordner, { recursive: true, force: true });
    rmSync(leer, { recursive: true, force: true });
  }
});

// A notification server of the test's own on the session's bus: it owns the name before the app
// calls, so the bus activates no other. Gives its calls as they arrive.
async function dienstStarten(s, faehigkeiten) {
  const p = spawn(join(WURZEL, 'tests', 'e2e', 'benachrichtigungsdienst.py'), faehigkeiten,
    { env: s.env, stdio: ['ignore', 'pipe', 'inherit'] });
  const dienst = { aufrufe: [], beenden: () => p.kill('SIGTERM') };
  // A chunk may end inside a line, or inside a character: the line's rest waits for the next chunk.
  let rest = '';
  p.stdout.setEncoding('utf8');
  p.stdout.on('data', (d) => {
    const zeilen = (rest + d).split('\n');
    rest = zeilen.pop();
    dienst.aufrufe.push(...zeilen.filter(Boolean).map((z) => JSON.parse(z)));
  });
  await warten(() => dienst.aufrufe.some((a) => a.aufruf === 'bereit'), { was: 'Benachrichtigungsdienst' });
  return dienst;
}

test('der Text wird nur für einen Dienst, der body-markup kann, maskiert', async () => {
  const ordner = feedOrdner();
  try {
    const faelle = [
      ['ohne body-markup', ['body', 'actions'], 'Zölle <steigen> & Märkte'],
      ['mit body-markup', ['body', 'body-markup'], 'Zölle &lt;steigen&gt; &amp; Märkte'],
    ];
    for (const [was, faehigkeiten, text] of faelle) {
      await mitSitzung({ tray: false }, async (s) => {
        const dienst = await dienstStarten(s, faehigkeiten);
        try {
          s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: ordner, lokal_port: await freierPort(), basis_url: 'http://127.0.0.1:9' });
          const app = await s.appStarten({ debugPort: false });
          await warten(() => dienst.aufrufe.some((a) => a.aufruf === 'Notify'), { zeit: 30000, was: `${was}: Notify` });
          assert.deepEqual(dienst.aufrufe.slice(1), [
            { aufruf: 'GetCapabilities' },
            { aufruf: 'Notify', app: 'Quorvalent', titel: 'Neues Weekly', text },
          ], was);
          assert.deepEqual(app.zeilen().filter((z) => /^(Feed-Abruf|Benachrichtigung)/.test(z)), [], was);
        } finally {
          dienst.beenden();
        }
      });
    }
  } finally {
    rmSync(ordner, { recursive: true, force: true });
  }
});
