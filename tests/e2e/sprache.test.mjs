// The engine speaks German whatever the system's language: the page's language, its formats and
// the Accept-Language header of every request to the base.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mitSitzung, warten } from './harness.mjs';

test('unter englischer Systemsprache spricht die Engine Deutsch, auch gegenüber der Basis', async () => {
  const anfragen = [];
  const basis = createServer((req, res) => {
    anfragen.push({ url: req.url, kopf: req.headers });
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Access-Control-Allow-Origin': '*' });
    res.end('<!doctype html><title>basis</title>');
  });
  await new Promise((ok) => basis.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${basis.address().port}`;
  try {
    await mitSitzung({ tray: false }, async (s) => {
      s.konfigSchreiben({ quelle: 'website', basis_url: url });
      const app = await s.appStarten({ zusatzEnv: { LANG: 'en_US.UTF-8', LANGUAGE: 'en' } });
      const seite = await app.seite();
      const sprache = () => ({
        sprache: navigator.language,
        sprachen: navigator.languages,
        format: Intl.DateTimeFormat().resolvedOptions().locale,
        datum: new Date(2026, 11, 17).toLocaleDateString(),
        hinweis: Object.assign(document.createElement('input'), { required: true }).validationMessage,
      });
      // The formats (and with them the form controls) and the engine's own texts follow its locale, "de".
      const deutsch = { sprache: 'de-DE', sprachen: ['de-DE', 'de'], format: 'de', datum: '17.12.2026', hinweis: 'Fülle dieses Feld aus.' };
      assert.deepEqual(await seite.evaluate(sprache), deutsch);

      // A website page in the reader frame, and the page's own requests to the base.
      await seite.evaluate((u) => {
        document.getElementById('a-lesen-rahmen').src = `${u}/lesen.html?f=x`;
        return fetch(`${u}/daten/probe.json`, { cache: 'no-store' });
      }, url);
      const rahmen = await warten(() => seite.frames().find((f) => f.url().startsWith(`${url}/lesen.html`)), { was: 'Leserahmen' });
      assert.deepEqual(await rahmen.evaluate(sprache), deutsch);
      for (const pfad of ['/lesen.html?f=x', '/daten/probe.json']) {
        const a = await warten(() => anfragen.find((x) => x.url === pfad), { was: pfad });
        assert.equal(a.kopf['accept-language'], 'de-DE,de', pfad);
      }
    });
  } finally {
    basis.close();
  }
});
