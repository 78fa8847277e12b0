// A window in the background: the host marks the document, and the endless animations wait while
// every other animation runs as before. The boot's time stamps come in the order of its steps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

test('endlose Animationen pausieren, solange das Dokument markiert ist, endliche nicht', async () => {
  const page = await gebootet(u);
  const zustand = () => page.evaluate(() => {
    const probe = (klasse, pseudo) => {
      const e = document.createElement('div');
      e.className = klasse;
      document.body.appendChild(e);
      const s = getComputedStyle(e, pseudo);
      const wert = [s.animationName, s.animationPlayState];
      e.remove();
      return wert;
    };
    return {
      // The pulse and the shimmer move layers of their own.
      punkt: probe('a-status-punkt ok', '::after'),
      skelett: probe('a-skelett', '::after'),
      neu: probe('a-neu'),
      blitz: probe('a-blitz-pos'),
    };
  });
  const laufend = await zustand();
  assert.deepEqual(laufend.punkt, ['a-puls', 'running']);
  assert.deepEqual(laufend.skelett, ['a-schimmer', 'running']);
  assert.equal(laufend.blitz[1], 'running');

  await page.evaluate(() => document.documentElement.setAttribute('data-ruhe', ''));
  const ruhig = await zustand();
  assert.deepEqual(ruhig.punkt, ['a-puls', 'paused']);
  assert.deepEqual(ruhig.skelett, ['a-schimmer', 'paused']);
  assert.equal(ruhig.neu[1], 'paused');
  assert.deepEqual(ruhig.blitz, laufend.blitz, 'a finite animation must still run to its end');

  await page.evaluate(() => document.documentElement.removeAttribute('data-ruhe'));
  assert.deepEqual(await zustand(), laufend);
});

test('der Boot versieht seine Schritte der Reihe nach mit Zeitstempeln, die gezeichnete Ansicht zuletzt', async () => {
  const page = await gebootet(u);
  const marken = await page.waitForFunction(() => {
    const m = performance.getEntriesByType('mark').filter((e) => e.name.startsWith('qv-'));
    return m.some((e) => e.name === 'qv-gezeichnet') ? m.map((e) => [e.name, e.startTime]) : null;
  }).then((h) => h.jsonValue());
  assert.deepEqual(marken.map(([n]) => n), ['shell', 'boot', 'konfig', 'version', 'stil', 'daten', 'datengruppe',
    'rechenwerk', 'konto', 'feed', 'bereit', 'gezeichnet'].map((n) => 'qv-' + n));
  const zeiten = marken.map(([, t]) => t);
  assert.deepEqual(zeiten, [...zeiten].sort((a, b) => a - b));
});
