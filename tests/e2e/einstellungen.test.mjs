// The settings page in the running program: the road from a failed first start to a working app,
// autostart applied at once by a save, and a save the system refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { mitSitzung, warten, freierPort, DEMO_WEBSITE } from './harness.mjs';

// The boot loads a dozen modules one after the other; a busy machine needs its time.
const ZEIT = 120000;
const GESPEICHERT = 'Gespeichert. Autostart gilt sofort — Quelle, Basis-URL und Intervall greifen nach einem App-Neustart.';

function diagnose(seite) {
  return warten(() => seite.evaluate(() => {
    const werte = [...document.querySelectorAll('#e-diagnose .a-diag-wert')].map((w) => w.textContent);
    return werte.length === 7 && !werte.includes('prüfe …') && !werte.includes('ermittle …') && werte;
  }), { zeit: ZEIT, was: 'Diagnose' });
}

async function fussnote(seite) {
  return warten(() => seite.evaluate(() => document.getElementById('e-fuss').textContent), { zeit: ZEIT, was: 'Fußnote' });
}

async function einstellungenOeffnen(seite, knopf) {
  await seite.click(knopf, { force: true });
  await warten(() => seite.evaluate(() => !!document.getElementById('e-speichern')), { zeit: ZEIT, was: 'Einstellungen' });
}

test('nach einem gescheiterten ersten Start führt die Einstellungsseite zu einer funktionierenden App', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    // Defaults apart from the port, so parallel sessions do not meet on the same one.
    s.konfigSchreiben({ lokal_port: port });
    const app = await s.appStarten();
    const seite = await app.seite({ zeit: ZEIT });
    await warten(() => seite.evaluate(() => window.APP.zustand.ansicht === 'fehler'), { zeit: ZEIT, was: 'Fehlerschirm' });

    await einstellungenOeffnen(seite, '#a-fehler-einstellungen');
    assert.deepEqual(await diagnose(seite), ['https://quorvalent.example', 'k. A.', 'k. A.', 'nicht konfiguriert',
      'nicht konfiguriert', 'nicht angemeldet', 'v0.6.0']);
    assert.equal(await seite.evaluate(() => document.getElementById('e-ordner').value), DEMO_WEBSITE);

    await seite.click('#e-quelle [data-wert="lokal"]', { force: true });
    await seite.click('#e-speichern', { force: true });
    assert.equal(await fussnote(seite), GESPEICHERT);
    const gespeichert = JSON.parse(s.konfigLesen());
    assert.deepEqual(gespeichert, {
      quelle: 'lokal', basis_url: 'https://quorvalent.example', poll_sekunden: 300, autostart: false,
      beim_schliessen: 'tray', lokal_ordner: DEMO_WEBSITE, lokal_port: port,
    });

    const antwort = seite.evaluate((zeit) => new Promise((ok) => {
      document.getElementById('e-neustart').click();
      setTimeout(() => ok('kein Neustart'), zeit);
    }), ZEIT).catch(() => 'Neustart');
    assert.deepEqual(await app.beendet(ZEIT), { code: 0, signal: null });
    assert.equal(await antwort, 'Neustart');
    await app.trennen();

    // The new process answers on the same DevTools port and boots on the demo website.
    const browser = await warten(async () => {
      const r = await fetch(`http://127.0.0.1:${app.port}/json/version`);
      return r.ok && chromium.connectOverCDP(`http://127.0.0.1:${app.port}`, { noDefaults: true });
    }, { zeit: ZEIT, was: 'neuer Prozess' });
    try {
      const neu = await warten(() => browser.contexts().flatMap((k) => k.pages()).find((p) => p.url().startsWith('qv://app/')), { zeit: ZEIT, was: 'Seite' });
      await warten(() => neu.evaluate(() => window.APP && window.APP.bereit &&
        document.getElementById('a-status-text').textContent.startsWith('Verbunden')), { zeit: ZEIT, was: 'Boot' });
      assert.equal(await neu.evaluate(() => window.APP.basis), `http://127.0.0.1:${port}`);
      assert.equal(await neu.evaluate(() => window.APP.zustand.ansicht), 'uebersicht');

      // The demo website's services answer through the local server: real green rows.
      await einstellungenOeffnen(neu, '#a-leiste [data-ansicht="einstellungen"]');
      const werte = await diagnose(neu);
      assert.deepEqual([werte[0], werte[3], werte[4], werte[6]], [`http://127.0.0.1:${port}`, 'erreichbar', 'erreichbar', 'v0.6.0']);
      assert.deepEqual(await neu.evaluate(() => [...document.querySelectorAll('#e-diagnose .a-diag-wert.ok')].length), 2);
      assert.deepEqual(await neu.evaluate(() => [...document.querySelectorAll('#e-quelle button.aktiv')].map((b) => b.textContent)), ['Lokal']);
    } finally {
      await browser.close().catch(() => {});
    }
  });
});

test('Speichern schaltet den Autostart sofort um; ein Speichern, das das System ablehnt, zeigt dessen Text', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port });
    const app = await s.appStarten();
    const seite = await app.seite({ zeit: ZEIT });
    await warten(() => seite.evaluate(() => window.APP && window.APP.bereit), { zeit: ZEIT, was: 'Boot' });
    const eintrag = join(s.env.XDG_CONFIG_HOME, 'autostart', 'org.quorvalent.app.desktop');
    assert.equal(existsSync(eintrag), false);

    await einstellungenOeffnen(seite, '#a-leiste [data-ansicht="einstellungen"]');
    await seite.click('#e-autostart', { force: true });
    await seite.click('#e-speichern', { force: true });
    assert.equal(await fussnote(seite), GESPEICHERT);
    assert.ok(existsSync(eintrag), 'autostart entry');
    assert.match(readFileSync(eintrag, 'utf8'), /^Exec=/m);
    assert.equal(JSON.parse(s.konfigLesen()).autostart, true);

    // Permission bits do not stop root, so the settings folder is made unusable instead: a file in
    // its place. The write fails, and autostart stays as it was.
    rmSync(s.konfigOrdner, { recursive: true, force: true });
    writeFileSync(s.konfigOrdner, '');
    await seite.evaluate(() => { document.getElementById('e-fuss').textContent = ''; });
    await seite.click('#e-autostart', { force: true });
    await seite.click('#e-speichern', { force: true });
    assert.equal(await fussnote(seite), 'Speichern fehlgeschlagen: Not a directory');
    assert.ok(existsSync(eintrag), 'autostart untouched');

    // With the folder back, switching off removes the entry at once.
    rmSync(s.konfigOrdner, { force: true });
    await seite.evaluate(() => { document.getElementById('e-fuss').textContent = ''; });
    await seite.click('#e-speichern', { force: true });
    assert.equal(await fussnote(seite), GESPEICHERT);
    assert.equal(existsSync(eintrag), false);
    assert.equal(JSON.parse(s.konfigLesen()).autostart, false);
  });
});
