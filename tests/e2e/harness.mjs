// End-to-end harness: the real program in an X session of its own (Xvfb, openbox, trayer) under a
// private D-Bus session, with an isolated HOME and configuration folder, driven over the DevTools
// protocol. Sessions may run in parallel: display, ports and the single-instance name are unique.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync, existsSync, rmSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import { tempordnerAnlegen } from '../tempordner.mjs';

export const WURZEL = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const PROGRAMM = process.env.QV_PROGRAMM || join(WURZEL, 'build', 'quorvalent');
export const DEMO_WEBSITE = join(WURZEL, 'demo', 'website');
export const KONFIG_ORDNER_NAME = 'org.quorvalent.app';

let zaehler = 0;

// Sessions still running; a crashing test process takes their processes down with it.
const offeneSitzungen = new Set();
process.on('exit', () => {
  for (const marker of offeneSitzungen) {
    for (const pid of markiertePids(marker)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
    }
  }
});

export async function freierPort() {
  return new Promise((ok, fehler) => {
    const s = createServer();
    s.unref();
    s.on('error', fehler);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

export function ausfuehren(befehl, argumente, env) {
  return new Promise((ok) => {
    execFile(befehl, argumente, { env, timeout: 15000 }, (fehler, stdout, stderr) =>
      ok({ code: fehler ? (fehler.code ?? 1) : 0, stdout, stderr }));
  });
}

export async function warten(bedingung, { zeit = 15000, schritt = 100, was = 'Bedingung' } = {}) {
  const ende = Date.now() + zeit;
  let letzter;
  while (Date.now() < ende) {
    try {
      const wert = await bedingung();
      if (wert) return wert;
    } catch (e) {
      letzter = e;
    }
    await sleep(schritt);
  }
  throw new Error(`Zeitüberschreitung: ${was}${letzter ? ` (${letzter.message})` : ''}`);
}

// Every process whose environment carries the marker: also restarted instances and their helpers.
function markiertePids(marker) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    try {
      if (readFileSync(`/proc/${name}/environ`).includes(`QV_E2E_MARKER=${marker}\0`)) pids.push(Number(name));
    } catch {
      // gone or not ours
    }
  }
  return pids;
}

function lebt(pid) {
  try {
    process.kill(pid, 0);
    return !readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z');
  } catch {
    return false;
  }
}

// One X session with its own HOME. `tray: false` leaves the session without a tray host;
// `bildschirm` is the screen's size, "WIDTHxHEIGHT".
export async function sitzungStarten({ tray = true, fensterverwaltung = true, bildschirm = '1920x1080' } = {}) {
  const verzeichnis = tempordnerAnlegen('qv-e2e-');
  const home = join(verzeichnis, 'home');
  const laufzeit = join(verzeichnis, 'laufzeit');
  mkdirSync(home, { recursive: true });
  mkdirSync(laufzeit, { mode: 0o700 });
  const marker = `${process.pid}-${++zaehler}-${Date.now()}`;
  offeneSitzungen.add(marker);
  const prozesse = [];
  const basisEnv = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: laufzeit,
    TMPDIR: verzeichnis,
    LANG: 'C.UTF-8',
    QV_E2E_MARKER: marker,
    // Links the app hands to the system browser must not open one here.
    BROWSER: 'true',
    // The default base names a host outside this machine: its requests end at a dead loopback
    // proxy instead of leaving it.
    http_proxy: 'http://127.0.0.1:9',
    https_proxy: 'http://127.0.0.1:9',
    no_proxy: '127.0.0.1,localhost',
  };

  const starten = (befehl, argumente, env, optionen = {}) => {
    const p = spawn(befehl, argumente, { env, stdio: ['ignore', 'pipe', 'pipe'], ...optionen });
    prozesse.push(p);
    return p;
  };

  // Xvfb picks a free display itself and tells us which.
  const xvfb = starten('Xvfb', ['-displayfd', '1', '-screen', '0', `${bildschirm}x24`, '-nolisten', 'tcp'], basisEnv);
  const nummer = await new Promise((ok, fehler) => {
    let text = '';
    xvfb.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(text.trim());
    });
    xvfb.on('exit', (c) => fehler(new Error(`Xvfb endete mit ${c}`)));
  });
  const env = { ...basisEnv, DISPLAY: `:${nummer}` };

  // A private session bus for the whole session, so restarts and second starts share it.
  const bus = starten('dbus-run-session', ['--', 'sh', '-c', 'echo "$$ $DBUS_SESSION_BUS_ADDRESS"; exec sleep 100000'], env);
  const [busHalter, busAdresse] = await new Promise((ok) => {
    let text = '';
    bus.stdout.on('data', (d) => {
      text += d;
      const i = text.indexOf('\n');
      if (i >= 0) {
        const zeile = text.slice(0, i);
        const leer = zeile.indexOf(' ');
        ok([Number(zeile.slice(0, leer)), zeile.slice(leer + 1)]);
      }
    });
  });
  env.DBUS_SESSION_BUS_ADDRESS = busAdresse;

  const sitzung = {
    verzeichnis,
    home,
    env,
    marker,
    konfigOrdner: join(env.XDG_CONFIG_HOME, KONFIG_ORDNER_NAME),
    instanzName: `qv-e2e-${marker}`,
    apps: [],

    konfigPfad() {
      return join(this.konfigOrdner, 'app_konfig.json');
    },
    konfigSchreiben(inhalt) {
      mkdirSync(this.konfigOrdner, { recursive: true });
      writeFileSync(this.konfigPfad(), typeof inhalt === 'string' ? inhalt : JSON.stringify(inhalt, null, 2));
    },
    konfigLesen() {
      return existsSync(this.konfigPfad()) ? readFileSync(this.konfigPfad(), 'utf8') : null;
    },

    // Starts the program (or another engine program); `debugPort: false` starts it without the
    // DevTools protocol.
    async appStarten({ debugPort, zusatzEnv = {}, argumente = [], programm = PROGRAMM } = {}) {
      const port = debugPort === false ? null : (debugPort ?? (await freierPort()));
      const appEnv = {
        ...this.env,
        QV_INSTANZ_NAME: this.instanzName,
        // The engine keeps loopback direct and sends every other host to the dead proxy.
        QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --proxy-server=http://127.0.0.1:9',
        QT_LOGGING_RULES: 'qt.webenginecontext.info=false',
        ...(port ? { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` } : {}),
        ...zusatzEnv,
      };
      const proc = spawn(programm, argumente, { env: appEnv, stdio: ['ignore', 'pipe', 'pipe'] });
      prozesse.push(proc);
      const app = new App(proc, port, this);
      this.apps.push(app);
      return app;
    },

    async xdo(...argumente) {
      return ausfuehren('xdotool', argumente, this.env);
    },

    // The main window's X id when it is mapped, else null.
    async sichtbaresFenster() {
      const r = await ausfuehren('xdotool', ['search', '--onlyvisible', '--name', '^Quorvalent$'], this.env);
      return r.code === 0 && r.stdout.trim() ? r.stdout.trim().split('\n')[0] : null;
    },

    // Screen position of the tray icon inside the tray host.
    async trayPosition() {
      return warten(async () => {
        const r = await ausfuehren('xwininfo', ['-root', '-tree'], this.env);
        for (const zeile of r.stdout.split('\n')) {
          if (!zeile.includes('("quorvalent"') || zeile.includes('"Quorvalent"')) continue;
          const m = zeile.match(/(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$/);
          if (m && Number(m[1]) > 4 && Number(m[1]) < 64) return { x: Number(m[3]) + Number(m[1]) / 2, y: Number(m[4]) + Number(m[2]) / 2 };
        }
        return null;
      }, { was: 'Tray-Symbol' });
    },
    // Two clicks closer than the toolkit's double-click time (400 ms) would count as one double
    // click, which the app rightly ignores; a test's clicks are single clicks, so they keep apart.
    async trayKlick(taste) {
      const { x, y } = await this.trayPosition();
      await this.xdo('mousemove', String(Math.round(x)), String(Math.round(y)));
      await sleep(Math.max(100, (this.letzterTrayKlick || 0) + 700 - Date.now()));
      await this.xdo('click', String(taste));
      this.letzterTrayKlick = Date.now();
    },
    // Opens the tray menu with a right click and picks entry 1, 2 or 3 with the keyboard.
    async trayMenue(eintrag) {
      await this.trayKlick(3);
      await sleep(400);
      const tasten = Array.from({ length: eintrag }, () => 'Down');
      await this.xdo('key', '--delay', '60', ...tasten, 'Return');
    },

    async stoppen() {
      for (const app of this.apps) await app.trennen();
      const alle = () => [...new Set([...prozesse.map((p) => p.pid).filter(Boolean), ...markiertePids(marker)])];
      // The bus holder first: dbus-run-session then takes its daemon down.
      for (const pid of [busHalter, ...alle()]) {
        try { process.kill(pid, 'SIGTERM'); } catch { /* already gone */ }
      }
      try {
        await warten(() => alle().every((pid) => !lebt(pid)), { zeit: 5000, was: 'Prozessende' });
      } catch {
        for (const pid of alle()) {
          try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
        }
      }
      rmSync(verzeichnis, { recursive: true, force: true });
      offeneSitzungen.delete(marker);
    },
  };
  // A session that cannot be completed takes down what it started, so the test process can end.
  try {
    if (fensterverwaltung) await gestartet(() => starten('openbox', [], env),
      async () => (await ausfuehren('wmctrl', ['-m'], env)).code === 0, 'openbox');
    if (tray) await gestartet(
      () => starten('trayer', ['--edge', 'top', '--align', 'right', '--widthtype', 'request', '--height', '24', '--SetDockType', 'true'], env),
      async () => (await ausfuehren('xwininfo', ['-root', '-tree'], env)).stdout.includes('"trayer"'), 'trayer');
  } catch (e) {
    await sitzung.stoppen();
    throw e;
  }
  return sitzung;
}

// Starts a session helper and waits until it is up; one that died on a busy machine gets a second try.
async function gestartet(start, bereit, was) {
  for (let versuch = 1; ; versuch++) {
    const p = start();
    try {
      return await warten(async () => {
        if (p.exitCode !== null || p.signalCode !== null) throw new Error(`${was} endete`);
        return bereit();
      }, { zeit: 20000, was });
    } catch (e) {
      if (versuch >= 2) throw e;
      try { p.kill('SIGKILL'); } catch { /* already gone */ }
    }
  }
}

class App {
  constructor(proc, port, sitzung) {
    this.proc = proc;
    this.port = port;
    this.sitzung = sitzung;
    this.stderr = '';
    this.stdout = '';
    this.browser = null;
    proc.stderr.on('data', (d) => { this.stderr += d; });
    proc.stdout.on('data', (d) => { this.stdout += d; });
    this.ende = new Promise((ok) => {
      proc.on('exit', (code, signal) => ok({ code, signal }));
      proc.on('error', (fehler) => {
        this.stderr += `${fehler.message}\n`;
        ok({ code: null, signal: null, fehler: fehler.code });
      });
    });
  }

  // The program's own lines on standard error, without the engine's and the bus's chatter.
  zeilen() {
    return this.stderr.split('\n').filter((z) => z && !/^(DevTools listening|Remote debugging server|dbus-daemon\[|\[\d+:\d+:\d+\/\d+\.\d+:)/.test(z) && z.trim());
  }

  // The start-up's and setup step's own diagnostic lines. Matched by their prefixes: the background
  // services write from their own threads, so their lines may interleave with anything.
  hostZeilen() {
    return this.zeilen().filter((z) => /^(app_konfig\.json fehlerhaft \(|lokal_ordner nicht gefunden \(|Autostart nicht umstellbar: |Quorvalent-App konnte nicht starten|Failed to setup app: |unable to create thread|failed to join on thread|failed to spawn thread)/.test(z));
  }

  async beendet(zeit = 15000) {
    return Promise.race([this.ende, sleep(zeit).then(() => { throw new Error('Programm endet nicht'); })]);
  }

  // Connects over the DevTools protocol and gives the app page once its load event has fired.
  async seite({ zeit = 30000 } = {}) {
    if (!this.port) throw new Error('ohne DevTools gestartet');
    await warten(async () => (await fetch(`http://127.0.0.1:${this.port}/json/version`)).ok, { zeit, was: 'DevTools' });
    if (!this.browser) this.browser = await chromium.connectOverCDP(`http://127.0.0.1:${this.port}`, { noDefaults: true });
    const seite = await warten(() => this.browser.contexts().flatMap((k) => k.pages()).find((p) => p.url().startsWith('qv://app/')), { zeit, was: 'App-Seite' });
    await warten(() => seite.evaluate(() => document.readyState === 'complete'), { zeit, was: 'load' });
    return seite;
  }

  async trennen() {
    if (this.browser) {
      const b = this.browser;
      this.browser = null;
      await Promise.race([b.close().catch(() => {}), sleep(2000)]);
    }
  }
}

// One test body inside a fresh session that is always cleaned up.
export async function mitSitzung(optionen, koerper) {
  if (typeof optionen === 'function') [optionen, koerper] = [{}, optionen];
  const sitzung = await sitzungStarten(optionen);
  try {
    return await koerper(sitzung);
  } finally {
    await sitzung.stoppen();
  }
}
