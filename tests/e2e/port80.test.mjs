// Local mode on port 80, HTTP's default port: the engine and the feed watcher's client send `Host`
// without a port there, and the local server must still answer them. No other test file uses
// port 80, so files running side by side never compete for it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { mitSitzung, warten, DEMO_WEBSITE } from './harness.mjs';

// Why port 80 on the loopback address cannot be had here (not root, or held by another program),
// or false when it can.
const hindernis = await new Promise((ok) => {
  const s = createServer();
  s.once('error', (e) => ok(`Port 80 auf 127.0.0.1 ist hier nicht bindbar (${e.code})`));
  s.listen(80, '127.0.0.1', () => s.close(() => ok(false)));
});

test('der lokale Modus auf Port 80 bootet die Seite, und der Watcher holt den Feed', { skip: hindernis }, async () => {
  await mitSitzung(async (s) => {
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: 80, basis_url: 'http://127.0.0.1:9' });
    const app = await s.appStarten();
    const seite = await app.seite();
    assert.equal(await seite.evaluate(() => window.__QV_BASIS__), 'http://127.0.0.1:80');

    // The boot ends either way: booted, or on the error screen that a refused konfig.js brings.
    const boot = await warten(() => seite.evaluate(() => {
      if (window.APP && window.APP.bereit) return 'bereit';
      const fehler = document.querySelector('#ansicht-fehler.aktiv');
      return fehler && fehler.textContent.replace(/\s+/g, ' ').trim();
    }), { zeit: 30000, was: 'Ende des Boots' });
    assert.equal(boot, 'bereit');
    assert.equal(await seite.evaluate(async () => (await fetch(`${window.__QV_BASIS__}/konfig.js`, { cache: 'no-store' })).status), 200);

    // The watcher's first fetch goes out at start; on this first start it announces the newest
    // entry and records it, unless the fetch failed.
    const feed = JSON.parse(readFileSync(join(DEMO_WEBSITE, 'daten', 'feed.json'), 'utf8'));
    const status = join(s.konfigOrdner, 'app_status.json');
    const abruffehler = () => app.zeilen().filter((z) => z.startsWith('Feed-Abruf: '));
    await warten(() => existsSync(status) || abruffehler().length > 0, { zeit: 30000, was: 'erster Feed-Abruf' });
    assert.deepEqual(abruffehler(), []);
    assert.equal(JSON.parse(readFileSync(status, 'utf8')).letzte_datei, feed.neuestes.datei);
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Eingebauter Server')), []);
  });
});
