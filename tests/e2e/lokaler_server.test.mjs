// The local content server inside the running program, under clients that would once have ended
// it or locked everyone out: the program stays up and a normal request still answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { request } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync, openSync, ftruncateSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { mitSitzung, warten, freierPort, PROGRAMM } from './harness.mjs';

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
      assert.equal(a.kopf['access-control-allow-origin'], '*', pfad);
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
