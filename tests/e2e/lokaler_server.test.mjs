// The local content server inside the running program: only the app's own page reads it across
// origins, and clients that would once have ended it or locked everyone out leave it serving.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { request, createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync, openSync, ftruncateSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { mitSitzung, warten, freierPort, PROGRAMM, DEMO_WEBSITE } from './harness.mjs';

const RIESIG = 100 * 2 ** 30;

// Status and headers of one answer; the client hangs up before the body.
function kopfHolen(port, pfad) {
  return new Promise((ok, fehler) => {
    const r = request({ host: '127.0.0.1', port, path: pfad, agent: false }, (a) => {
      ok({ status: a.statusCode, kopf: a.headers });
      a.destroy();
    });
    r.setTimeout(5000, () => r.destroy(new Error(`${pfad}: keine Antwort`)));
    r.on('error', fehler);
    r.end();
  });
}

function holen(port, pfad, zeit) {
  return new Promise((ok, fehler) => {
    const r = request({ host: '127.0.0.1', port, path: pfad, agent: false }, (a) => {
      let rumpf = '';
      a.setEncoding('utf8');
      a.on('data', (d) => { rumpf += d; });
      a.on('end', () => ok({ status: a.statusCode, rumpf }));
    });
    r.setTimeout(zeit, () => r.destroy(new Error(`${pfad}: keine Antwort in ${zeit} ms`)));
    r.on('error', fehler);
    r.end();
  });
}

function verbinden(port) {
  return new Promise((ok, fehler) => {
    const s = connect({ host: '127.0.0.1', port }, () => ok(s));
    s.on('error', fehler);
  });
}

test('eine Datei größer als der Arbeitsspeicher und 2000 untätige Verbindungen lassen das Programm weiter ausliefern', async () => {
  await mitSitzung(async (s) => {
    const ordner = join(s.verzeichnis, 'website');
    mkdirSync(ordner);
    writeFileSync(join(ordner, 'index.html'), '<p>da</p>');
    // Sparse: it costs no disk, but reading it whole would need 100 GB of memory.
    const fd = openSync(join(ordner, 'riesig.bin'), 'w');
    ftruncateSync(fd, RIESIG);
    closeSync(fd);
    const port = await freierPort();
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: ordner, lokal_port: port });

    // Started with the usual desktop soft limit of 1024 descriptors: the program raises it itself.
    const hart = Number(execFileSync('sh', ['-c', 'ulimit -Hn']).toString().trim());
    assert.ok(hart >= 4096, `hard descriptor limit ${hart} is too low for this test`);
    const app = await s.appStarten({ debugPort: false, programm: 'prlimit', argumente: [`--nofile=1024:${hart}`, '--', PROGRAMM] });
    await warten(async () => (await holen(port, '/', 2000)).status === 200, { zeit: 30000, was: 'lokaler Server' });

    for (const pfad of ['/riesig.bin', '/riesig.bin?t=1']) {
      const a = await kopfHolen(port, pfad);
      assert.equal(a.status, 200, pfad);
      assert.equal(a.kopf['content-length'], String(RIESIG), pfad);
      assert.equal(a.kopf['vary'], 'Origin', pfad);
    }
    assert.equal(app.proc.exitCode, null, 'the program is still running');
    assert.deepEqual(await holen(port, '/index.html', 5000), { status: 200, rumpf: '<p>da</p>' });

    const still = [];
    try {
      for (let i = 0; i < 2000; i++) still.push(await verbinden(port));
      still[still.length - 1].write('GET /index.html HTTP/1.1\r\nHo');
      // Every new client is answered at once while the idle ones hold their connections.
      for (let i = 0; i < 5; i++) assert.deepEqual(await holen(port, '/index.html', 1000), { status: 200, rumpf: '<p>da</p>' });
    } finally {
      for (const c of still) c.destroy();
    }
    assert.equal(app.proc.exitCode, null, 'the program is still running');
    assert.match(readFileSync(`/proc/${app.proc.pid}/limits`, 'utf8'), new RegExp(`Max open files\\s+${hart}\\s+${hart}`));
    assert.deepEqual(app.zeilen().filter((z) => /terminate|Eingebauter Server|bad_alloc/.test(z)), []);
  });
});

test('nur die Seite der App liest den lokalen Ordner: eine fremde Seite und ein umgeleiteter Name gehen leer aus', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    const basis = `http://127.0.0.1:${port}`;
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port, basis_url: 'http://127.0.0.1:9' });
    const app = await s.appStarten();
    const seite = await app.seite();
    const feed = JSON.parse(readFileSync(join(DEMO_WEBSITE, 'daten', 'feed.json'), 'utf8'));

    // The page boots from the local base and reads the feed across origins: the status says so only
    // after the feed has come in.
    await warten(() => seite.evaluate(() => window.APP && window.APP.bereit &&
      document.getElementById('a-status-text').textContent.startsWith('Verbunden')), { zeit: 30000, was: 'Boot mit Feed' });
    assert.equal(await seite.evaluate(() => document.querySelector('#ansicht-fehler.aktiv')), null);
    const eigen = await seite.evaluate(async (b) => {
      const r = await fetch(`${b}/daten/feed.json`, { cache: 'no-store' });
      return { status: r.status, datei: (await r.json()).neuestes.datei };
    }, basis);
    assert.deepEqual(eigen, { status: 200, datei: feed.neuestes.datei });

    // The reader: a frame on the local base that fetches the issue from its own origin.
    await seite.evaluate(() => window.__QV_NEUESTES());
    const rahmen = await warten(() => seite.frames().find((f) => f.url().startsWith(`${basis}/lesen.html`)), { was: 'Leser' });
    const schlagzeile = await warten(() => rahmen.evaluate(() => document.querySelector('#inhalt h1')?.textContent), { was: 'Ausgabe' });
    assert.equal(schlagzeile, feed.neuestes.schlagzeile);

    // An ordinary browser on the same machine, as any web site would use it.
    const fremd = createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end('<!doctype html><title>fremd</title>');
    });
    await new Promise((ok) => fremd.listen(0, '127.0.0.1', ok));
    const browser = await chromium.launch({
      executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium',
      // The name is pointed here by the resolver rule; the browser's own guard for pages of the
      // public net that reach into the local one is switched off, as older browsers lack it.
      args: ['--no-sandbox', '--host-resolver-rules=MAP boese.example 127.0.0.1',
        '--disable-features=LocalNetworkAccessChecks,BlockInsecurePrivateNetworkRequests,PrivateNetworkAccessSendPreflights'],
    });
    try {
      const tab = await browser.newPage();
      await tab.goto(`http://127.0.0.1:${fremd.address().port}/`);
      const gelesen = await tab.evaluate(async (adressen) => Promise.all(adressen.map(async (a) => {
        try {
          return (await (await fetch(a)).text()).length;
        } catch (e) {
          return e.name;
        }
      })), [`${basis}/daten/feed.json`, `http://localhost:${port}/daten/feed.json`]);
      assert.deepEqual(gelesen, ['TypeError', 'TypeError']);
      // The server did answer: only the missing permission keeps the body from that page.
      assert.equal(await tab.evaluate(async (a) => (await fetch(a, { mode: 'no-cors' })).type, `${basis}/daten/feed.json`), 'opaque');

      // A name of that site, pointed at the loopback address: nothing is served under it.
      await assert.rejects(tab.goto(`http://boese.example:${port}/index.html`), /ERR_HTTP_RESPONSE_CODE_FAILURE/);
      // The site's page came from the site itself while the name still led there; once the name
      // leads here its requests are same-origin, and still get nothing.
      await tab.route(`http://boese.example:${port}/start.html`, (r) => r.fulfill({ contentType: 'text/html', body: '<!doctype html><title>boese</title>' }));
      await tab.goto(`http://boese.example:${port}/start.html`);
      const nachgeladen = await tab.evaluate(async () => {
        const r = await fetch('/daten/feed.json');
        return { status: r.status, laenge: (await r.text()).length };
      });
      assert.deepEqual(nachgeladen, { status: 403, laenge: 0 });
    } finally {
      await browser.close();
      fremd.close();
    }

    // The app's page is unaffected by all that.
    assert.equal(await seite.evaluate(async (b) => (await fetch(`${b}/daten/feed.json`, { cache: 'no-store' })).status, basis), 200);
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Eingebauter Server')), []);
  });
});
