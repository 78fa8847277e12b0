// Start-up and setup step as seen from the running program: the settings file, the base handed to
// the page, the bridge and its guards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { mitSitzung, DEMO_WEBSITE, warten, freierPort } from './harness.mjs';

const STANDARD_BASIS = 'https://quorvalent.example';
const STANDARD_DATEI = [
  '{',
  '  "quelle": "domain",',
  `  "basis_url": "${STANDARD_BASIS}",`,
  '  "poll_sekunden": 300,',
  '  "autostart": false,',
  '  "beim_schliessen": "tray",',
  `  "lokal_ordner": ${JSON.stringify(DEMO_WEBSITE)},`,
  '  "lokal_port": 8777',
  '}',
].join('\n');

async function globale(app) {
  const seite = await app.seite();
  return seite.evaluate(() => ({ app: window.__QV_APP__, basis: window.__QV_BASIS__ }));
}

test('der erste Start schreibt die Standard-Einstellungsdatei Byte für Byte und übergibt der Seite die Basis', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    assert.equal(s.konfigLesen(), STANDARD_DATEI);
    const werte = await seite.evaluate(async () => ({
      app: window.__QV_APP__,
      basis: window.__QV_BASIS__,
      version: await window.__QV_HOST__.getVersion(),
      lesen: await window.__QV_HOST__.invoke('konfig_lesen', {}),
      mitglieder: Object.keys(window.__QV_HOST__),
    }));
    assert.equal(werte.app, 'desktop');
    assert.equal(werte.basis, STANDARD_BASIS);
    assert.equal(werte.version, '0.6.0');
    assert.deepEqual(Object.keys(werte.lesen), ['quelle', 'basis_url', 'poll_sekunden', 'autostart', 'beim_schliessen', 'lokal_ordner', 'lokal_port']);
    assert.equal(werte.lesen.lokal_ordner, DEMO_WEBSITE);
    for (const m of ['invoke', 'getVersion', 'autostart', 'dialog', 'notification', 'updater', 'windowState'])
      assert.ok(werte.mitglieder.includes(m), m);
    assert.deepEqual(app.hostZeilen(), []);

    // The page's notification permission request is refused.
    assert.equal(await seite.evaluate(() => Notification.requestPermission()), 'denied');
  });
});

test('ohne Display endet der Start mit dem eigenen Abbruchbericht des Programms und Status 101', async () => {
  await mitSitzung({ fensterverwaltung: false, tray: false }, async (s) => {
    const app = await s.appStarten({ debugPort: false, zusatzEnv: { DISPLAY: '' } });
    assert.deepEqual(await app.beendet(), { code: 101, signal: null });
    assert.deepEqual(app.hostZeilen(), ['Quorvalent-App konnte nicht starten: keine Anzeige verfügbar (could not connect to display)']);
    assert.doesNotMatch(app.stderr, /This application failed to start/);
  });
});

test('die Einstellungstabelle aus Sicht des laufenden Programms', async () => {
  await mitSitzung(async (s) => {
    const ende = '\u2014';
    const faelle = [
      { name: 'malformed', datei: '{"quelle":', basis: STANDARD_BASIS, zeile: /^app_konfig\.json fehlerhaft \(.+\) — Standardwerte aktiv$/ },
      { name: 'empty', datei: '', basis: STANDARD_BASIS, zeile: /^app_konfig\.json fehlerhaft \(.*line 1.*\) — Standardwerte aktiv$/ },
      { name: 'byte-order mark', datei: '\ufeff{}', basis: STANDARD_BASIS, zeile: /^app_konfig\.json fehlerhaft \(/ },
      { name: 'repeated key', datei: '{"quelle":"lokal","quelle":"lokal"}', basis: STANDARD_BASIS, zeile: /duplicate field `quelle`/ },
      { name: 'not UTF-8', datei: Buffer.from([0x7b, 0x22, 0x71, 0xe4, 0x22, 0x3a, 0x31, 0x7d]), basis: STANDARD_BASIS, zeile: null },
      { name: 'missing local folder', datei: { quelle: 'lokal', lokal_ordner: '/gibt/es/nicht' }, basis: STANDARD_BASIS,
        zeile: new RegExp(`^lokal_ordner nicht gefunden \\(/gibt/es/nicht\\) ${ende} nutze basis_url$`) },
      { name: 'empty local folder', datei: { quelle: 'lokal', lokal_ordner: '', basis_url: 'https://b.example/' }, basis: 'https://b.example',
        zeile: /^lokal_ordner nicht gefunden \(\) — nutze basis_url$/ },
      { name: 'capital Lokal', datei: { quelle: 'Lokal', lokal_ordner: DEMO_WEBSITE, basis_url: 'https://c.example///' }, basis: 'https://c.example', zeile: null },
      { name: 'slash only', datei: { basis_url: '/' }, basis: '', zeile: null },
      { name: 'quote in base', datei: { basis_url: 'https://d.example/"\\x' }, basis: 'https://d.example/"\\x', zeile: null },
    ];
    for (const f of faelle) {
      const text = Buffer.isBuffer(f.datei) || typeof f.datei === 'string' ? f.datei : JSON.stringify(f.datei);
      s.konfigSchreiben(text);
      const vorher = readFileSync(s.konfigPfad());
      const app = await s.appStarten();
      const g = await globale(app);
      assert.equal(g.app, 'desktop', f.name);
      assert.equal(g.basis, f.basis, f.name);
      const eigene = app.hostZeilen();
      if (f.zeile) {
        assert.equal(eigene.length, 1, `${f.name}: ${eigene.join(' | ')}`);
        assert.match(eigene[0], f.zeile, f.name);
      } else {
        assert.deepEqual(eigene, [], f.name);
      }
      assert.deepEqual(readFileSync(s.konfigPfad()), vorher, `${f.name}: file untouched`);
      await app.trennen();
      app.proc.kill('SIGKILL');
      await app.beendet();
    }
  });
});

test('der lokale Modus liefert den Ordner aus und übergibt der Seite seine Adresse', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port, basis_url: 'https://nie.example' });
    const app = await s.appStarten();
    const seite = await app.seite();
    assert.equal(await seite.evaluate(() => window.__QV_BASIS__), `http://127.0.0.1:${port}`);
    // The page's origin may read the local server (cross-origin, allowed by the server).
    const status = await seite.evaluate(async (b) => (await fetch(`${b}/daten/feed.json`, { cache: 'no-store' })).status, `http://127.0.0.1:${port}`);
    assert.equal(status, 200);
  });
});

test('eine fremde Seite erreicht keinen Host-Befehl und ändert keine Einstellungen', async () => {
  await mitSitzung(async (s) => {
    const anfragen = [];
    const boese = createServer((req, res) => {
      anfragen.push(req.url);
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>fremd</title><script>window.versuch = 1;</script>');
    });
    await new Promise((ok) => boese.listen(0, '127.0.0.1', ok));
    const fremd = `http://127.0.0.1:${boese.address().port}`;
    try {
      const app = await s.appStarten();
      const seite = await app.seite();
      const datei = s.konfigLesen();

      // The main frame stays on the app's origin, whatever asks it to leave.
      await seite.evaluate((u) => { window.__qvBleibt = 1; location.href = `${u}/haupt.html`; }, fremd);
      await assert.rejects(seite.goto(`${fremd}/goto.html`));

      // A frame of another origin sees neither the transport nor the bridge. Its request is asked for
      // only after both departures were decided, so a departure let through would have reached the
      // server first.
      await seite.evaluate((u) => {
        const f = document.createElement('iframe');
        f.id = 'qv-test-fremd';
        f.src = `${u}/rahmen.html`;
        document.body.appendChild(f);
      }, fremd);
      const rahmen = await warten(() => seite.frames().find((f) => f.url().startsWith(fremd)), { was: 'Rahmen' });
      await warten(() => rahmen.evaluate(() => window.versuch === 1), { was: 'Rahmen geladen' });
      assert.ok(seite.url().startsWith('qv://app/'), seite.url());
      assert.equal(await seite.evaluate(() => window.__qvBleibt), 1, 'the same document');
      assert.deepEqual(anfragen, ['/rahmen.html']);
      const sicht = await rahmen.evaluate(async () => {
        const r = { qt: typeof window.qt, host: typeof window.__QV_HOST__ };
        try { r.eltern = typeof window.parent.__QV_HOST__.invoke; } catch (e) { r.eltern = e.name; }
        try { r.top = typeof window.top.qt.webChannelTransport; } catch (e) { r.top = e.name; }
        return r;
      });
      assert.deepEqual(sicht, { qt: 'undefined', host: 'undefined', eltern: 'SecurityError', top: 'SecurityError' });

      // The own page still works; page code can neither cut the transport nor replace the bridge.
      const eigen = await seite.evaluate(async () => {
        try { delete window.qt; } catch { /* strict pages throw */ }
        try { window.__QV_HOST__ = null; } catch { /* same */ }
        try { window.qt.webChannelTransport = null; } catch { /* same */ }
        return { qt: typeof window.qt, version: await window.__QV_HOST__.getVersion() };
      });
      assert.deepEqual(eigen, { qt: 'object', version: '0.6.0' });

      // The facilities are present on the bridge but refused.
      const verweigert = await seite.evaluate(async () => {
        const out = [];
        for (const aufruf of [
          () => window.__QV_HOST__.notification.sendNotification({ title: 'x' }),
          () => window.__QV_HOST__.autostart.enable(),
          () => window.__QV_HOST__.updater.check(),
          () => window.__QV_HOST__.invoke('gibt_es_nicht', {}),
        ]) {
          try { await aufruf(); out.push('erfolg'); } catch (e) { out.push(String(e)); }
        }
        return out;
      });
      assert.deepEqual(verweigert, ['Nicht erlaubt: notification|notify', 'Nicht erlaubt: autostart|enable', 'Nicht erlaubt: updater|check', 'Befehl nicht gefunden: gibt_es_nicht']);
      assert.equal(s.konfigLesen(), datei);
      assert.deepEqual(anfragen, ['/rahmen.html']);
    } finally {
      boese.close();
    }
  });
});

test('about:blank und andere Adressen, die keine Anfrage brauchen, bleiben nicht im Hauptframe', async () => {
  await mitSitzung(async (s) => {
    const fremd = createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><a id="weg" target="_top" href="about:blank">weg</a>');
    });
    await new Promise((ok) => fremd.listen(0, '127.0.0.1', ok));
    try {
      const app = await s.appStarten();
      const seite = await app.seite();
      const faelle = [
        ['location about:blank', () => seite.evaluate(() => { location.href = 'about:blank'; })],
        ['location about:blank#x', () => seite.evaluate(() => { location.href = 'about:blank#x'; })],
        ['location about:srcdoc', () => seite.evaluate(() => { location.href = 'about:srcdoc'; })],
        ['target=_top link in a frame', async () => {
          await seite.evaluate((u) => {
            const f = document.createElement('iframe');
            f.src = `${u}/rahmen.html`;
            document.body.appendChild(f);
          }, `http://127.0.0.1:${fremd.address().port}`);
          const rahmen = await warten(() => seite.frames().find((f) => f.url().endsWith('/rahmen.html')), { was: 'Rahmen' });
          await rahmen.click('#weg', { force: true });
        }],
      ];
      for (const [name, weg] of faelle) {
        await seite.evaluate(() => { window.qvAlteSeite = true; });
        await weg().catch(() => { /* the document may go away under the call */ });
        const zurueck = await warten(async () => {
          const z = await seite.evaluate(() => ({ alt: window.qvAlteSeite === true, url: location.href, app: window.__QV_APP__ })).catch(() => null);
          return z && !z.alt && z.url.startsWith('qv://app/') ? z : null;
        }, { was: `${name}: App-Seite wieder da` });
        assert.deepEqual(zurueck, { alt: false, url: 'qv://app/index.html', app: 'desktop' }, name);
        await warten(() => seite.evaluate(() => document.readyState === 'complete'), { was: `${name}: load` });
        // The foreign entry is not one step back, and the bridge answers again.
        assert.equal(await seite.evaluate(() => history.length), 1, name);
        assert.equal(await seite.evaluate(() => window.__QV_HOST__.getVersion()), '0.6.0', name);
      }
    } finally {
      fremd.close();
    }
  });
});

test('konfig_schreiben aus der Seite: Regeln wie beim Einlesen, Fehler als Text, Datei geschrieben', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    const r = await seite.evaluate(async () => {
      const h = window.__QV_HOST__;
      const out = {};
      try { out.ungueltig = await h.invoke('konfig_schreiben', { neu: { lokal_port: 70000 } }); } catch (e) { out.ungueltig = String(e); }
      try { out.fehlt = await h.invoke('konfig_schreiben', {}); } catch (e) { out.fehlt = String(e); }
      out.gut = await h.invoke('konfig_schreiben', { neu: { quelle: 'lokal', extra: 1 } });
      out.gelesen = await h.invoke('konfig_lesen');
      return out;
    });
    assert.match(r.ungueltig, /^Ungültiges Argument „neu“ für konfig_schreiben: /);
    assert.equal(r.fehlt, 'Ungültiges Argument „neu“ für konfig_schreiben: fehlt');
    assert.equal(r.gut, null);
    assert.equal(r.gelesen.quelle, 'lokal');
    assert.equal(s.konfigLesen(), STANDARD_DATEI.replace('"quelle": "domain"', '"quelle": "lokal"'));
    // Settings take effect at the next start: the running page keeps its base.
    assert.equal(await seite.evaluate(() => window.__QV_BASIS__), STANDARD_BASIS);
  });
});
