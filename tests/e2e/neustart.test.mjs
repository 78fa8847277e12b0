// `app_neustarten`: the process ends and the program comes back as the one running instance with
// the settings as saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { mitSitzung, warten } from './harness.mjs';

test('app_neustarten kommt als die eine laufende Instanz mit den gespeicherten Einstellungen zurück', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    await seite.evaluate(() => localStorage.setItem('qv_test', 'bleibt'));
    await seite.evaluate(() => window.__QV_HOST__.invoke('konfig_schreiben', {
      neu: { basis_url: 'https://neu.example/', beim_schliessen: 'beenden' },
    }));
    // The call never settles; the page goes away with the process.
    const antwort = seite.evaluate(() => window.__QV_HOST__.invoke('app_neustarten', {}).then(() => 'beantwortet', (e) => `abgelehnt: ${e}`))
      .catch(() => 'ohne Antwort');
    assert.deepEqual(await app.beendet(), { code: 0, signal: null });
    assert.equal(await antwort, 'ohne Antwort');
    await app.trennen();

    // The new process inherits the environment, so it answers on the same DevTools port.
    const browser = await warten(async () => {
      const r = await fetch(`http://127.0.0.1:${app.port}/json/version`);
      return r.ok && chromium.connectOverCDP(`http://127.0.0.1:${app.port}`, { noDefaults: true });
    }, { zeit: 30000, was: 'neuer Prozess' });
    try {
      const neu = await warten(() => browser.contexts().flatMap((k) => k.pages()).find((p) => p.url().startsWith('qv://app/')), { was: 'Seite' });
      await warten(() => neu.evaluate(() => document.readyState === 'complete'), { was: 'load' });
      assert.equal(await neu.evaluate(() => window.__QV_BASIS__), 'https://neu.example');
      assert.equal(await neu.evaluate(() => localStorage.getItem('qv_test')), 'bleibt');

      // It is the running instance: a further start hands over and ends.
      const zweite = await s.appStarten({ debugPort: false });
      assert.deepEqual(await zweite.beendet(), { code: 0, signal: null });
    } finally {
      await browser.close().catch(() => {});
    }
  });
});
