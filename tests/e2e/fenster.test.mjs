// Main window, tray and second start in a real X session with a tray host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync, existsSync, chmodSync, chownSync, renameSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { createServer } from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { mitSitzung, warten, ausfuehren } from './harness.mjs';

const sichtbar = (s) => warten(() => s.sichtbaresFenster(), { was: 'Fenster sichtbar' });
const verborgen = (s) => warten(async () => !(await s.sichtbaresFenster()), { was: 'Fenster verborgen' });

// A process of another local user (nobody): a local socket listener at `pfad` that reports what it
// receives, or with `verbinden` a client that sends `nachricht`. It may pass folder permissions:
// the test's shared folder lies inside this user's private test folder, and the client stands for
// one that got past the channel's folder.
const NIEMAND = 65534;
function fremderProzess(s, { lauschen, verbinden, nachricht = '' }) {
  const skript = lauschen
    ? `const n = require('net'); let menge = 0;
       n.createServer((c) => { console.log('verbunden'); c.on('data', (d) => { menge += d.length; console.log('bytes ' + menge); }); c.on('error', () => {}); })
        .listen(${JSON.stringify(lauschen)}, () => console.log('bereit'));`
    : `const c = require('net').connect(${JSON.stringify(verbinden)}, () => { c.end(${JSON.stringify(nachricht)}); console.log('gesendet'); });
       c.on('error', (e) => console.log('fehler ' + e.code));
       c.on('close', () => console.log('geschlossen'));`;
  const rechte = ['--inh-caps=+dac_override', '--ambient-caps=+dac_override'];
  const p = spawn('setpriv', [`--reuid=${NIEMAND}`, `--regid=${NIEMAND}`, '--clear-groups', ...rechte, process.execPath, '-e', skript],
    { env: s.env, stdio: ['ignore', 'pipe', 'inherit'] });
  p.ausgabe = '';
  p.stdout.on('data', (d) => { p.ausgabe += d; });
  return p;
}

// A folder every user may write into, like the system's shared temp folder.
function gemeinsamerOrdner(s) {
  chmodSync(s.verzeichnis, 0o711);
  const ordner = join(s.verzeichnis, 'gemeinsam');
  mkdirSync(ordner);
  chmodSync(ordner, 0o1777);
  return ordner;
}

async function schliessen(s) {
  await ausfuehren('wmctrl', ['-c', 'Quorvalent'], s.env);
}

// The window manager handles its requests one after another: once a window of another program that
// is mapped after them is on screen, it has handled every map, move and resize asked of it before.
async function fensterverwaltungRunde(s) {
  const p = spawn('xmessage', ['-name', 'qv-runde', '-geometry', '+0+0', 'Runde'], { env: s.env, stdio: 'ignore' });
  const ende = new Promise((ok) => p.on('exit', ok));
  try {
    await warten(async () => (await ausfuehren('xdotool', ['search', '--onlyvisible', '--classname', '^qv-runde$'], s.env)).code === 0,
      { was: 'Runde durch die Fensterverwaltung' });
  } finally {
    p.kill();
    await ende;
  }
}

// The app's main thread answers the page's host call only after every task it had begun before.
async function hauptthreadRunde(seite) {
  assert.ok(await seite.evaluate(() => window.__QV_HOST__.getVersion()));
}

// The direct children of the root window (frames, menus), with their sizes.
async function wurzelFenster(s) {
  const r = await ausfuehren('xwininfo', ['-root', '-children'], s.env);
  return r.stdout.split('\n').map((z) => z.match(/^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+/)).filter(Boolean)
    .map((m) => ({ id: m[1], breite: Number(m[2]) }));
}

// A window that was not there before and is on screen now, like a menu that opened.
async function neuesFenster(s, vorher, ausser) {
  for (const f of await wurzelFenster(s)) {
    if (vorher.has(f.id) || f.id === ausser) continue;
    if (/IsViewable/.test((await ausfuehren('xwininfo', ['-id', f.id], s.env)).stdout)) return f;
  }
  return null;
}

// Starts the app and gives its window a size and place of the user's choosing; returns the geometry.
async function startenUndPlatzieren(s, [breite, hoehe, x, y]) {
  const app = await s.appStarten();
  await app.seite();
  const id = await sichtbar(s);
  await s.xdo('windowsize', id, String(breite), String(hoehe));
  await s.xdo('windowmove', id, String(x), String(y));
  await fensterverwaltungRunde(s);
  return { app, vorher: await geometrie(s) };
}

async function geometrie(s, id) {
  const r = await ausfuehren('xwininfo', ['-id', id ?? await sichtbar(s)], s.env);
  const zahl = (name) => Number(r.stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return { x: zahl('Absolute upper-left X'), y: zahl('Absolute upper-left Y'), breite: zahl('Width'), hoehe: zahl('Height') };
}

// The window's frame as the window manager draws it: the window's ancestor right below the root.
async function rahmen(s) {
  let id = await sichtbar(s);
  for (;;) {
    const baum = (await ausfuehren('xwininfo', ['-tree', '-id', id], s.env)).stdout;
    const eltern = baum.match(/Parent window id: (0x[0-9a-f]+)/)[1];
    if (eltern === baum.match(/Root window id: (0x[0-9a-f]+)/)[1]) return geometrie(s, id);
    id = eltern;
  }
}

test('Fenster: Titel, Größen und Schließen in den Tray; Tray-Klicks; „Beenden“ bei verborgenem Fenster endet mit 0', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    await sichtbar(s);
    assert.deepEqual(await seite.evaluate(() => [window.innerWidth, window.innerHeight]), [1360, 900]);
    const g = await geometrie(s);
    assert.deepEqual([g.breite, g.hoehe], [1360, 900]);
    // Not smaller than the minimum inner size.
    await s.xdo('windowsize', await sichtbar(s), '800', '500');
    await fensterverwaltungRunde(s);
    const klein = await geometrie(s);
    assert.ok(klein.breite >= 1080 && klein.hoehe >= 720, JSON.stringify(klein));

    await schliessen(s);
    await verborgen(s);
    assert.equal(app.proc.exitCode, null, 'closing only hides');

    // A right click opens the menu and does not show the window. The menu is the app's answer to
    // the click; once the app's main thread has gone past it and the window manager has handled
    // what the app asked of it, a window shown by the click would be on screen.
    const vorMenue = new Set((await wurzelFenster(s)).map((f) => f.id));
    await s.trayKlick(3);
    const menue = await warten(() => neuesFenster(s, vorMenue), { was: 'Tray-Menü' });
    await hauptthreadRunde(seite);
    await fensterverwaltungRunde(s);
    assert.equal(await s.sichtbaresFenster(), null);
    await s.xdo('key', 'Escape');
    await warten(async () => !/IsViewable/.test((await ausfuehren('xwininfo', ['-id', menue.id], s.env)).stdout), { was: 'Tray-Menü zu' });

    // A left click shows it; a minimised window comes back the same way.
    await s.trayKlick(1);
    await sichtbar(s);
    await s.xdo('windowminimize', await sichtbar(s));
    await verborgen(s);
    await s.trayKlick(1);
    await sichtbar(s);

    // "Öffnen" after hiding, then "Neuestes Briefing" runs the page hook.
    await schliessen(s);
    await verborgen(s);
    await s.trayMenue(1);
    await sichtbar(s);
    await seite.evaluate(() => { window.__QV_NEUESTES = () => { window.__qvNeuestesGerufen = (window.__qvNeuestesGerufen || 0) + 1; }; });
    await schliessen(s);
    await verborgen(s);
    await s.trayMenue(2);
    await sichtbar(s);
    await warten(() => seite.evaluate(() => window.__qvNeuestesGerufen === 1), { was: '__QV_NEUESTES' });

    await schliessen(s);
    await verborgen(s);
    await app.trennen();
    await s.trayMenue(3);
    const ende = await app.beendet();
    assert.deepEqual(ende, { code: 0, signal: null });
  });
});

test('mit beim_schliessen "beenden" beendet Schließen das Programm; "Beenden" (großes B) behält den Tray', async () => {
  await mitSitzung(async (s) => {
    s.konfigSchreiben({ beim_schliessen: 'Beenden' });
    let app = await s.appStarten();
    const seite = await app.seite();
    await schliessen(s);
    await verborgen(s);
    // An app that ended with the close would answer no host call after it.
    await hauptthreadRunde(seite);
    assert.equal(app.proc.exitCode, null);
    await app.trennen();
    app.proc.kill('SIGKILL');
    await app.beendet();

    s.konfigSchreiben({ beim_schliessen: 'beenden' });
    app = await s.appStarten();
    await app.seite();
    await app.trennen();
    await schliessen(s);
    assert.deepEqual(await app.beendet(), { code: 0, signal: null });
    // The window was open when it closed, so the next start shows it.
    app = await s.appStarten();
    await app.seite();
    await sichtbar(s);
  });
});

test('ein zweiter Start zeigt das verborgene Fenster und endet mit 0, bevor er selbst eines baut', async () => {
  await mitSitzung(async (s) => {
    const erste = await s.appStarten();
    await erste.seite();
    await schliessen(s);
    await verborgen(s);
    const zweite = await s.appStarten({ debugPort: false, argumente: ['--egal', 'x'] });
    assert.deepEqual(await zweite.beendet(), { code: 0, signal: null });
    await sichtbar(s);
    const fenster = await ausfuehren('xdotool', ['search', '--name', '^Quorvalent$'], s.env);
    assert.equal(fenster.stdout.trim().split('\n').length, 1, 'one window');
    assert.deepEqual(zweite.hostZeilen(), []);
    assert.equal(erste.proc.exitCode, null);
  });
});

test('eine getötete Instanz hinterlässt einen verwaisten Kanal, den der nächste Start wieder in Betrieb nimmt', async () => {
  await mitSitzung(async (s) => {
    const erste = await s.appStarten();
    await erste.seite();
    await erste.trennen();
    erste.proc.kill('SIGKILL');
    await erste.beendet();
    const zweite = await s.appStarten();
    await zweite.seite();
    await sichtbar(s);
    assert.equal(zweite.proc.exitCode, null);
  });
});

test('ein Listener eines anderen Benutzers hält die App weder vom Start ab, noch empfängt er die Übergabe', async () => {
  await mitSitzung(async (s) => {
    const gemeinsam = gemeinsamerOrdner(s);
    // One listens where the channel used to be (the shared temp folder), one has its socket moved into
    // the user's runtime folder under the channel's name.
    const alt = fremderProzess(s, { lauschen: join(gemeinsam, s.instanzName) });
    const untergeschoben = fremderProzess(s, { lauschen: join(gemeinsam, 'fremd') });
    await warten(() => alt.ausgabe.includes('bereit') && untergeschoben.ausgabe.includes('bereit'), { was: 'fremde Sockets' });
    const kanal = join(s.env.XDG_RUNTIME_DIR, s.instanzName);
    renameSync(join(gemeinsam, 'fremd'), kanal);
    assert.equal(statSync(kanal).uid, NIEMAND);

    const app = await s.appStarten({ zusatzEnv: { TMPDIR: gemeinsam } });
    const seite = await app.seite();
    await sichtbar(s);
    assert.deepEqual(app.hostZeilen(), []);
    assert.equal(statSync(kanal).uid, process.getuid(), 'the channel is the app\'s own now');
    assert.ok(!/bytes/.test(alt.ausgabe + untergeschoben.ausgabe), `${alt.ausgabe} | ${untergeschoben.ausgabe}`);

    // The other user's client that gets past the folder is not listened to.
    await schliessen(s);
    await verborgen(s);
    const fremd = fremderProzess(s, { verbinden: kanal, nachricht: JSON.stringify({ argumente: [], arbeitsordner: '/' }) });
    await warten(() => /gesendet|fehler/.test(fremd.ausgabe), { was: 'fremder Klient' });
    assert.match(fremd.ausgabe, /gesendet/);
    // The app drops the foreign connection when it takes it; a window shown for it would be on
    // screen once the app's main thread and then the window manager have gone past that.
    await warten(() => fremd.ausgabe.includes('geschlossen'), { was: 'fremde Verbindung abgewiesen' });
    await hauptthreadRunde(seite);
    await fensterverwaltungRunde(s);
    assert.equal(await s.sichtbaresFenster(), null, 'a foreign hand-over shows nothing');

    // This user's second start still reaches the running instance.
    const zweite = await s.appStarten({ debugPort: false, zusatzEnv: { TMPDIR: gemeinsam } });
    assert.deepEqual(await zweite.beendet(), { code: 0, signal: null });
    await sichtbar(s);
  });
});

test('ohne nutzbaren Laufzeitordner liegt der Kanal in einem privaten Ordner des eigenen Benutzers', async () => {
  await mitSitzung(async (s) => {
    const gemeinsam = gemeinsamerOrdner(s);
    const offen = join(s.verzeichnis, 'offen');
    mkdirSync(offen);
    chmodSync(offen, 0o777);
    const privat = join(gemeinsam, `org.quorvalent.app-${process.getuid()}`);
    for (const [name, laufzeit] of [['unset', ''], ['writable by others', offen]]) {
      const app = await s.appStarten({ debugPort: false, zusatzEnv: { TMPDIR: gemeinsam, XDG_RUNTIME_DIR: laufzeit } });
      await sichtbar(s);
      await warten(() => existsSync(join(privat, s.instanzName)), { was: `${name}: Kanal` });
      assert.equal(statSync(privat).mode & 0o777, 0o700, name);
      const zweite = await s.appStarten({ debugPort: false, zusatzEnv: { TMPDIR: gemeinsam, XDG_RUNTIME_DIR: laufzeit } });
      assert.deepEqual(await zweite.beendet(), { code: 0, signal: null }, name);
      app.proc.kill('SIGKILL');
      await app.beendet();
      await verborgen(s);
    }

    // Made first by another user, the folder is refused: the start fails rather than trust it.
    chownSync(privat, NIEMAND, NIEMAND);
    const app = await s.appStarten({ debugPort: false, zusatzEnv: { TMPDIR: gemeinsam, XDG_RUNTIME_DIR: '' } });
    assert.deepEqual(await app.beendet(), { code: 101, signal: null });
    assert.deepEqual(app.hostZeilen(), [`Quorvalent-App konnte nicht starten: Einzelinstanz: Laufzeitordner ${privat}: gehört einem anderen Benutzer`]);
  });
});

test('Fensterzustand: Größe und Position kommen zurück; ein entfernter Monitor und ein verborgener Zustand sind abgesichert', async () => {
  await mitSitzung(async (s) => {
    let { app, vorher } = await startenUndPlatzieren(s, [1200, 800, 150, 120]);
    await app.trennen();
    await s.trayMenue(3);
    assert.equal((await app.beendet()).code, 0);
    const datei = join(s.konfigOrdner, '.window-state.json');
    const gespeichert = JSON.parse(readFileSync(datei, 'utf8')).haupt;
    assert.equal(gespeichert.width, 1200);
    assert.equal(gespeichert.height, 800);
    assert.equal(gespeichert.visible, true);

    app = await s.appStarten();
    await app.seite();
    assert.deepEqual(await geometrie(s), vorher);
    await app.trennen();
    app.proc.kill('SIGKILL');
    await app.beendet();

    // A position on a monitor that is gone: the size stays, the place is the system's.
    writeFileSync(datei, JSON.stringify({ haupt: { ...gespeichert, x: 5000, y: 3000 } }));
    app = await s.appStarten();
    await app.seite();
    const g = await geometrie(s);
    assert.deepEqual([g.breite, g.hoehe], [1200, 800]);
    assert.ok(g.x < 1920 && g.y < 1080, JSON.stringify(g));
    await app.trennen();
    app.proc.kill('SIGKILL');
    await app.beendet();

    // Saved hidden with a tray: starts in the tray. The setup step shows the window, or does not,
    // before the app serves its page; the window manager then maps what it was asked to.
    writeFileSync(datei, JSON.stringify({ haupt: { ...gespeichert, visible: false } }));
    app = await s.appStarten();
    await app.seite();
    await fensterverwaltungRunde(s);
    assert.equal(await s.sichtbaresFenster(), null);
    await s.trayKlick(1);
    await sichtbar(s);
  });
});

test('das Fenster passt samt Rahmen auf den Bildschirm: beim ersten Start, mit einem größeren gespeicherten Zustand, maximiert gespeichert', async () => {
  const gespeichert = { width: 1520, height: 960, x: 40, y: 30, maximized: false, visible: true, decorations: true, fullscreen: false };
  // On the largest screen both sizes fit as they are; on the smallest the minimum size gives way.
  for (const [bildschirm, passtSchon] of [['1366x768', false], ['1280x800', false], ['1024x600', false], ['1600x1000', true]]) {
    const [schirmBreite, schirmHoehe] = bildschirm.split('x').map(Number);
    const imSchirm = ({ x, y, breite, hoehe }) => x >= 0 && y >= 0 && x + breite <= schirmBreite && y + hoehe <= schirmHoehe;
    await mitSitzung({ bildschirm }, async (s) => {
      const datei = join(s.konfigOrdner, '.window-state.json');
      for (const [name, zustand, wunsch] of [['erster Start', null, [1360, 900]], ['gespeichert 1520×960', gespeichert, [1520, 960]]]) {
        const was = `${bildschirm}, ${name}`;
        if (zustand) writeFileSync(datei, JSON.stringify({ haupt: zustand }));
        const app = await s.appStarten();
        await app.seite();
        const { innen, aussen } = await warten(async () => {
          const m = { innen: await geometrie(s), aussen: await rahmen(s) };
          return imSchirm(m.aussen) ? m : null;
        }, { was: `${was}: Rahmen im Bildschirm` });
        // As large as asked where the screen has room for it, else as large as the screen allows.
        assert.deepEqual([innen.breite, innen.hoehe], [
          Math.min(wunsch[0], schirmBreite - (aussen.breite - innen.breite)),
          Math.min(wunsch[1], schirmHoehe - (aussen.hoehe - innen.hoehe)),
        ], was);
        if (passtSchon && zustand) assert.deepEqual([innen.x, innen.y], [zustand.x, zustand.y], was);
        // "Beenden" comes after every step of the window's fitting: the state saved then is the window measured.
        await app.trennen();
        await s.trayMenue(3);
        assert.equal((await app.beendet()).code, 0, was);
        const z = JSON.parse(readFileSync(datei, 'utf8')).haupt;
        assert.deepEqual([z.x, z.y, z.width, z.height], [innen.x, innen.y, innen.breite, innen.hoehe], was);
      }

      // Saved maximised, it comes back maximised; un-maximised, it fits too.
      writeFileSync(datei, JSON.stringify({ haupt: { ...gespeichert, maximized: true } }));
      await s.appStarten();
      const maximiert = async () => {
        const zustand = (await ausfuehren('xprop', ['-id', await sichtbar(s), '_NET_WM_STATE'], s.env)).stdout;
        return /_NET_WM_STATE_MAXIMIZED_VERT/.test(zustand) && /_NET_WM_STATE_MAXIMIZED_HORZ/.test(zustand);
      };
      await warten(async () => (await maximiert()) && imSchirm(await rahmen(s)), { was: `${bildschirm}: maximiert` });
      await ausfuehren('wmctrl', ['-r', 'Quorvalent', '-b', 'remove,maximized_vert,maximized_horz'], s.env);
      await warten(async () => !(await maximiert()) && imSchirm(await rahmen(s)), { was: `${bildschirm}: nicht mehr maximiert` });
    });
  }
});

test('Verbergen und Zeigen behält Größe und Platz: Tray, „Öffnen“ und ein zweiter Start', async () => {
  await mitSitzung(async (s) => {
    const { vorher } = await startenUndPlatzieren(s, [1150, 760, 230, 170]);
    for (const [name, zeigen] of [
      ['tray click', () => s.trayKlick(1)],
      ['"Öffnen"', () => s.trayMenue(1)],
      ['second start', async () => (await s.appStarten({ debugPort: false })).beendet()],
    ]) {
      await schliessen(s);
      await verborgen(s);
      await zeigen();
      await sichtbar(s);
      await fensterverwaltungRunde(s);
      assert.deepEqual(await geometrie(s), vorher, name);
    }
  });
});

test('ein maximiertes Fenster kommt maximiert zurück und kehrt beim Aufheben der Maximierung an seinen Platz zurück', async () => {
  await mitSitzung(async (s) => {
    let { app, vorher } = await startenUndPlatzieren(s, [1150, 760, 230, 170]);
    const maximieren = (an) => ausfuehren('wmctrl', ['-r', 'Quorvalent', '-b', `${an ? 'add' : 'remove'},maximized_vert,maximized_horz`], s.env);
    await maximieren(true);
    await warten(async () => (await geometrie(s)).breite > 1500, { was: 'maximiert' });
    await app.trennen();
    await s.trayMenue(3);
    assert.equal((await app.beendet()).code, 0);
    assert.equal(JSON.parse(readFileSync(join(s.konfigOrdner, '.window-state.json'), 'utf8')).haupt.maximized, true);

    app = await s.appStarten();
    await app.seite();
    await warten(async () => (await geometrie(s)).breite > 1500, { was: 'maximiert nach Neustart' });
    // Hidden and shown again it stays maximised.
    await schliessen(s);
    await verborgen(s);
    await s.trayKlick(1);
    await warten(async () => (await geometrie(s)).breite > 1500, { was: 'maximiert nach Zeigen' });
    await maximieren(false);
    await warten(async () => (await geometrie(s)).breite < 1500, { was: 'normal' });
    await fensterverwaltungRunde(s);
    assert.deepEqual(await geometrie(s), vorher);
  });
});

test('ohne Tray minimiert Schließen das Fenster, und es kommt zurück', async () => {
  await mitSitzung({ tray: false }, async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    const id = await sichtbar(s);
    const verwaltet = async () => (await ausfuehren('wmctrl', ['-l'], s.env)).stdout.includes(' Quorvalent');
    const zustand = async () => (await ausfuehren('xprop', ['-id', id, '_NET_WM_STATE'], s.env)).stdout;
    await schliessen(s);
    await warten(async () => /_NET_WM_STATE_HIDDEN/.test(await zustand()), { was: 'minimiert' });
    assert.ok(await verwaltet(), 'still a window of the desktop, not withdrawn');
    // An app that ended with the close would answer no host call after it.
    await hauptthreadRunde(seite);
    assert.equal(app.proc.exitCode, null);
    // The desktop's window list brings it back, and so does a second start.
    await ausfuehren('wmctrl', ['-a', 'Quorvalent'], s.env);
    await sichtbar(s);
    await schliessen(s);
    await verborgen(s);
    const zweite = await s.appStarten({ debugPort: false });
    assert.deepEqual(await zweite.beendet(), { code: 0, signal: null });
    await sichtbar(s);
    assert.doesNotMatch(await zustand(), /_NET_WM_STATE_HIDDEN/);
  });
});

test('alert, confirm und prompt zeigen den Text der Seite als reinen Text und antworten wie gewählt', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    const haupt = await sichtbar(s);
    // The dialogs are the app's own; the DevTools client must not try to answer them.
    seite.on('dialog', () => {});
    // Rendered as markup, the line breaks would make the dialog a dozen lines tall.
    const text = `<b>fett</b>${'<br>'.repeat(12)}Ende &amp;`;
    const faelle = [
      ['alert', (t) => alert(t), 'Return', undefined],
      ['confirm OK', (t) => confirm(t), 'Return', true],
      ['confirm cancelled', (t) => confirm(t), 'Escape', false],
      ['prompt', (t) => prompt(t, 'vorgabe'), 'Return', 'vorgabe'],
      ['prompt cancelled', (t) => prompt(t, 'vorgabe'), 'Escape', null],
    ];
    for (const [name, aufruf, taste, erwartet] of faelle) {
      const antwort = seite.evaluate(`(${aufruf})(${JSON.stringify(text)})`);
      const dialog = await warten(async () => {
        const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', '^Quorvalent$'], s.env);
        return r.stdout.trim().split('\n').find((id) => id && id !== haupt);
      }, { was: `${name}: Dialog` });
      const hoehe = Number((await ausfuehren('xwininfo', ['-id', dialog], s.env)).stdout.match(/Height:\s+(\d+)/)[1]);
      assert.ok(hoehe < 150, `${name}: ${hoehe} px tall`);
      await s.xdo('windowactivate', '--sync', dialog);
      await s.xdo('key', taste);
      assert.equal(await antwort, erwartet, name);
    }
  });
});

test('ein Dialog einer anderen Herkunft nennt diese im Titel, nur die eigene Seite spricht als Quorvalent', async () => {
  const basis = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<!doctype html><title>lesen</title><p>Briefing</p>');
  });
  await new Promise((ok) => basis.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${basis.address().port}`;
  const herkunft = `127.0.0.1:${basis.address().port}`;
  try {
    await mitSitzung(async (s) => {
      s.konfigSchreiben({ quelle: 'website', basis_url: url });
      const app = await s.appStarten();
      const seite = await app.seite();
      const haupt = await sichtbar(s);
      seite.on('dialog', () => {});
      // A website page in the reader frame; inside it a frame of its own origin, and beside it a
      // sandboxed frame, whose origin is opaque.
      await seite.evaluate((u) => {
        document.getElementById('a-lesen-rahmen').src = `${u}/lesen.html?f=x`;
        const f = Object.assign(document.createElement('iframe'), { srcdoc: '<p>sandbox</p>' });
        f.setAttribute('sandbox', 'allow-scripts allow-modals');
        document.body.appendChild(f);
      }, url);
      const leser = await warten(() => seite.frames().find((f) => f.url().startsWith(`${url}/lesen.html`)), { was: 'Leserahmen' });
      await warten(() => leser.evaluate(() => document.readyState === 'complete'), { was: 'Leserahmen geladen' });
      await leser.evaluate(() => document.body.appendChild(document.createElement('iframe')));
      const innen = await warten(() => leser.childFrames()[0], { was: 'innerer Rahmen' });
      const sandbox = await warten(() => seite.frames().find((f) => f.url() === 'about:srcdoc'), { was: 'Sandbox-Rahmen' });

      const faelle = [
        ['Leserahmen alert', leser, (t) => alert(t), 'Return', undefined, herkunft],
        ['Leserahmen confirm', leser, (t) => confirm(t), 'Return', true, herkunft],
        ['Leserahmen prompt', leser, (t) => prompt(t, 'geheim'), 'Return', 'geheim', herkunft],
        ['Rahmen im Leserahmen', innen, (t) => confirm(t), 'Escape', false, herkunft],
        ['Sandbox', sandbox, (t) => alert(t), 'Return', undefined, 'Eingebettete Seite'],
        ['eigene Seite', seite.mainFrame(), (t) => confirm(t), 'Return', true, 'Quorvalent'],
      ];
      for (const [name, rahmen, aufruf, taste, erwartet, titel] of faelle) {
        const antwort = rahmen.evaluate(`(${aufruf})("Passwort?")`);
        const dialog = await warten(async () => {
          const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', '.'], s.env);
          for (const id of r.stdout.trim().split('\n')) {
            if (!id || id === haupt) continue;
            const n = (await ausfuehren('xdotool', ['getwindowname', id], s.env)).stdout.replace(/\n$/, '');
            if (n === titel) return id;
          }
          return null;
        }, { was: `${name}: Dialog „${titel}“` });
        await s.xdo('windowactivate', '--sync', dialog);
        await s.xdo('key', taste);
        assert.equal(await antwort, erwartet, name);
      }
    });
  } finally {
    basis.close();
  }
});

test('das Kontextmenü der Engine spricht Deutsch', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    await app.seite();
    const haupt = await sichtbar(s);
    const vorher = new Set((await wurzelFenster(s)).map((f) => f.id));
    const g = await geometrie(s);
    await s.xdo('mousemove', String(g.x + 800), String(g.y + 600));
    await sleep(300);
    await s.xdo('click', '3');
    const menue = await warten(() => neuesFenster(s, vorher, haupt), { was: 'Kontextmenü' });
    // The menu's text cannot be read from outside; its width can. Its longest entry is
    // "Quelltext der Seite anzeigen" (about 220 px here); the untranslated "View page source"
    // makes it about 160 px wide.
    assert.ok(menue.breite > 190, `menu ${menue.breite} px wide`);
    await s.xdo('key', 'Escape');
  });
});

test('ein gespeicherter verborgener Zustand wird ohne Tray nicht wiederhergestellt', async () => {
  await mitSitzung({ tray: false }, async (s) => {
    mkdirSync(s.konfigOrdner, { recursive: true });
    writeFileSync(join(s.konfigOrdner, '.window-state.json'), JSON.stringify({
      haupt: { width: 1100, height: 750, x: 10, y: 10, maximized: false, visible: false, decorations: true, fullscreen: false },
    }));
    const app = await s.appStarten();
    await app.seite();
    await sichtbar(s);
    assert.ok(existsSync(s.konfigPfad()));
  });
});
