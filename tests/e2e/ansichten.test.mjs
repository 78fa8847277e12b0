// Every view of the page in the real program's engine at the smallest window: what the engine
// itself writes to the program's log while the views are first laid out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mitSitzung, DEMO_WEBSITE, warten, freierPort } from './harness.mjs';

test('jede Ansicht und die aufgeklappte Signalliste bauen sich auf, ohne dass die Engine eine ResizeObserver-Schleife meldet', async () => {
  await mitSitzung({ tray: false }, async (s) => {
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: await freierPort() });
    const app = await s.appStarten();
    const seite = await app.seite();
    await warten(() => seite.evaluate(() => window.APP && APP.bereit === true), { zeit: 30000, was: 'Boot' });
    const fenster = await warten(() => s.sichtbaresFenster(), { was: 'Fenster' });
    await s.xdo('windowsize', '--sync', fenster, '1080', '720');
    await warten(() => seite.evaluate(() => innerWidth === 1080), { was: 'kleinstes Fenster' });

    // The engine reports a loop in the frame that lays the view out; a mark written after a few
    // frames reaches the log behind any such line.
    let marke = 0;
    const durchgelaufen = async () => {
      marke += 1;
      await seite.evaluate(async (n) => {
        for (let i = 0; i < 3; i += 1) await new Promise((r) => requestAnimationFrame(r));
        console.error('Marke ' + n);
      }, marke);
      await warten(() => app.stderr.includes(`Marke ${marke}\n`), { was: `Marke ${marke}` });
    };
    // The views the page registers, then the settings, which the shell draws itself. A registry left
    // empty would let the walk pass on the settings alone.
    const ansichten = await seite.evaluate(() => [...Object.keys(APP.ansichten), 'einstellungen']);
    assert.ok(ansichten.includes('uebersicht'), `registered views: ${ansichten.join(', ')}`);
    for (const ansicht of ansichten) {
      await seite.evaluate((a) => APP.ansichtZeigen(a), ansicht);
      await durchgelaufen();
    }
    await seite.evaluate(() => {
      APP.ansichtZeigen('uebersicht');
      [...document.querySelectorAll('#uebersicht-wurzel .a-klapp-knopf')].forEach((k) => k.click());
    });
    await durchgelaufen();

    const schleifen = app.stderr.split('\n').filter((z) => z.includes('ResizeObserver'));
    assert.deepEqual(schleifen, []);
    assert.ok(app.stderr.includes('Marke 1\n'));
  });
});
