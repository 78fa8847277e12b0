// The update check end to end: a second build that trusts a key made for this run, a loopback
// HTTPS server with a test CA (trusted only inside a private mount namespace, as the system's
// bundle), a manifest for 0.7.0 and a package signed with the minisign tool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { mitSitzung, warten, ausfuehren, freierPort, DEMO_WEBSITE } from './harness.mjs';
import { UpdateWelt } from './update_welt.mjs';

const TITEL = 'Quorvalent aktualisieren';
const welt = new UpdateWelt();
let paket;

before(async () => {
  welt.testbauSicherstellen();
  welt.tlsErzeugen();
  await welt.serverStarten();
  paket = welt.paketSignieren('0.7.0');
});

after(() => welt.beenden());

// Starts a fresh copy of the test build in website mode on the HTTPS server.
async function starten(s, { mitCa = true, zusatzEnv = {} } = {}) {
  s.konfigSchreiben({ quelle: 'website', basis_url: `${welt.basis}/` });
  const programm = welt.programmKopieren();
  const aufruf = mitCa ? welt.mitTestCa(programm) : { cmd: programm, args: [] };
  const app = await s.appStarten({ programm: aufruf.cmd, argumente: aufruf.args, debugPort: false, zusatzEnv });
  return { app, programm, vorher: fs.readFileSync(programm) };
}

async function dialog(s) {
  return warten(async () => {
    const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', `^${TITEL}$`], s.env);
    return r.code === 0 && r.stdout.trim() ? r.stdout.trim().split('\n')[0] : null;
  }, { zeit: 20000, was: 'Update-Dialog' });
}

async function antworten(s, fenster, ...tasten) {
  await ausfuehren('xdotool', ['windowactivate', '--sync', fenster], s.env);
  await sleep(200);
  await ausfuehren('xdotool', ['key', ...tasten], s.env);
}

const updateZeilen = (app) => app.zeilen().filter((z) => z.startsWith('Update-Prüfung: '));
const lebt = (app) => app.proc.exitCode === null && app.proc.signalCode === null;

test('„Später“ und das Schließfeld lassen das Programm, wie es war, auch bei verborgenem Fenster', async () => {
  for (const art of ['Escape', 'Schließfeld']) {
    await mitSitzung(async (s) => {
      welt.anbieten('0.7.0', paket);
      welt.anfragen.length = 0;
      const freigeben = welt.manifestZurueckhalten();
      const { app, programm, vorher } = await starten(s);
      // The main window goes to the tray before the question: answering must not end the program.
      await warten(() => s.sichtbaresFenster(), { zeit: 30000, was: 'Hauptfenster' });
      await ausfuehren('wmctrl', ['-F', '-c', 'Quorvalent'], s.env);
      await warten(async () => !(await s.sichtbaresFenster()), { was: 'Fenster im Tray' });
      freigeben();
      const fenster = await dialog(s);
      const name = await ausfuehren('xdotool', ['getwindowname', fenster], s.env);
      assert.equal(name.stdout.trim(), TITEL);
      if (art === 'Escape') await antworten(s, fenster, 'Escape');
      else await ausfuehren('wmctrl', ['-F', '-c', TITEL], s.env);
      await warten(async () => (await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', `^${TITEL}$`], s.env)).code !== 0,
        { was: 'Dialog zu' });
      // The next check asks again only after the answer has been dealt with: whatever that answer
      // set off has happened by then.
      await dialog(s);
      assert.ok(lebt(app), art);
      assert.deepEqual(fs.readFileSync(programm), vorher, art);
      assert.deepEqual(fs.readdirSync(path.dirname(programm)), ['quorvalent'], art);
      assert.deepEqual(updateZeilen(app), [], art);
      assert.deepEqual(welt.anfragen.filter((u) => u.startsWith('/app/')), ['/app/latest.json', '/app/latest.json'],
        `${art}: no package fetched`);
    });
  }
});

test('„Installieren“ ersetzt das Programm, behält seinen Modus, und das neue läuft als die eine Instanz', async () => {
  await mitSitzung(async (s) => {
    welt.anbieten('0.7.0', paket);
    const { app, programm } = await starten(s);
    const erster = await dialog(s);
    await antworten(s, erster, 'Return');
    assert.deepEqual(await app.beendet(30000), { code: 0, signal: null });
    assert.deepEqual(fs.readFileSync(programm), paket.bytes);
    assert.equal(fs.statSync(programm).mode & 0o7777, 0o755);
    assert.deepEqual(fs.readdirSync(path.dirname(programm)), ['quorvalent']);
    assert.deepEqual(updateZeilen(app), []);

    // The restarted program is the new file (it still calls itself 0.6.0, so it asks again).
    const zweiter = await dialog(s);
    const pid = (await ausfuehren('xdotool', ['getwindowpid', zweiter], s.env)).stdout.trim();
    assert.equal(fs.readlinkSync(`/proc/${pid}/exe`), programm);
    const nochmal = await s.appStarten({ programm, debugPort: false });
    assert.deepEqual(await nochmal.beendet(), { code: 0, signal: null }, 'a second start hands over');
    await antworten(s, zweiter, 'Escape');
  });
});

test('ein manipuliertes Paket ergibt eine Zeile, nichts wird geschrieben, und das alte Programm läuft weiter', async () => {
  await mitSitzung(async (s) => {
    welt.anbieten('0.7.0', paket, { manipulieren: true });
    const { app, programm, vorher } = await starten(s);
    await antworten(s, await dialog(s), 'Return');
    await warten(() => updateZeilen(app).length > 0, { was: 'Fehlerzeile' });
    // The next check's question comes only after the failed install was dealt with.
    await dialog(s);
    assert.deepEqual(updateZeilen(app), ['Update-Prüfung: Signaturprüfung: Signatur passt nicht zum Paket']);
    assert.ok(lebt(app));
    assert.deepEqual(fs.readFileSync(programm), vorher);
    assert.deepEqual(fs.readdirSync(path.dirname(programm)), ['quorvalent']);
  });
});

test('ein für eine andere Version signiertes Paket wird abgelehnt', async () => {
  await mitSitzung(async (s) => {
    // A genuinely signed older package re-offered under a newer number.
    welt.anbieten('0.7.1', paket);
    const { app, programm, vorher } = await starten(s);
    await antworten(s, await dialog(s), 'Return');
    await warten(() => updateZeilen(app).length > 0, { was: 'Fehlerzeile' });
    assert.deepEqual(updateZeilen(app), ['Update-Prüfung: Signaturprüfung: Signatur gilt nicht für Version 0.7.1']);
    assert.deepEqual(fs.readFileSync(programm), vorher);
    assert.ok(lebt(app));
  });
});

test('Vertrauen kommt nur aus dem Zertifikatsspeicher des Systems, nie aus der Umgebung', async () => {
  await mitSitzung(async (s) => {
    welt.anbieten('0.7.0', paket);
    const { app } = await starten(s, {
      mitCa: false,
      zusatzEnv: { SSL_CERT_FILE: welt.ca, SSL_CERT_DIR: path.dirname(welt.ca), CURL_CA_BUNDLE: welt.ca },
    });
    // Two checks, each refused: the second began only after the first had ended without a question.
    await warten(() => updateZeilen(app).length >= 2, { was: 'zwei Fehlerzeilen' });
    assert.deepEqual(updateZeilen(app).slice(0, 2), Array(2).fill(
      'Update-Prüfung: Manifest nicht abrufbar: SSL certificate problem: unable to get local issuer certificate'));
    const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', `^${TITEL}$`], s.env);
    assert.notEqual(r.code, 0, 'no dialog');
  });
});

test('lokaler Modus: eine Ablehnungszeile und keine Frage', async () => {
  await mitSitzung(async (s) => {
    const port = await freierPort();
    s.konfigSchreiben({ quelle: 'lokal', lokal_ordner: DEMO_WEBSITE, lokal_port: port, basis_url: `${welt.basis}/` });
    const app = await s.appStarten({ programm: welt.programmKopieren(), debugPort: false });
    // Two checks, each refused: the second began only after the first had ended without a question.
    await warten(() => updateZeilen(app).length >= 2, { was: 'zwei Zeilen' });
    assert.deepEqual(updateZeilen(app).slice(0, 2), Array(2).fill(
      'Update-Prüfung: The configured updater endpoint must use a secure protocol like `https`.'));
    const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', `^${TITEL}$`], s.env);
    assert.notEqual(r.code, 0, 'no dialog');
  });
});
