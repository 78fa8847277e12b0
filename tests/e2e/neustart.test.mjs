// `app_neustarten`: the process ends and the program comes back as the one running instance with
// the settings as saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, realpathSync, renameSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { mitSitzung, PROGRAMM, warten } from './harness.mjs';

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

// The kernel's view of a process: parent, state and start time (so a reused pid is not taken for it).
function prozessStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const felder = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), zustand: felder[0], eltern: Number(felder[1]), start: felder[19] };
  } catch {
    return null;
  }
}

// The running program's process: the one process of the session named quorvalent.
function hauptprozess(s) {
  const pids = [];
  for (const eintrag of readdirSync('/proc')) {
    if (!/^\d+$/.test(eintrag)) continue;
    try {
      if (!readFileSync(`/proc/${eintrag}/environ`).includes(`QV_E2E_MARKER=${s.marker}\0`)) continue;
    } catch {
      continue;
    }
    const st = prozessStat(eintrag);
    if (st && st.name === 'quorvalent' && st.zustand !== 'Z') pids.push(Number(eintrag));
  }
  return pids.length === 1 ? pids[0] : null;
}

// The engine's helper processes below `pid` (they do not keep the session's environment), each
// with its start time.
function engineHelfer(pid) {
  const alle = readdirSync('/proc').filter((e) => /^\d+$/.test(e)).map((e) => [Number(e), prozessStat(e)]).filter(([, st]) => st);
  const unter = new Set([pid]);
  for (let neu = true; neu;) {
    neu = false;
    for (const [p, st] of alle) {
      if (!unter.has(p) && unter.has(st.eltern)) {
        unter.add(p);
        neu = true;
      }
    }
  }
  return alle.filter(([p, st]) => p !== pid && unter.has(p) && st.name.startsWith('QtWebEngine')).map(([p, st]) => ({ pid: p, start: st.start }));
}

const lebt = ({ pid, start }) => {
  const st = prozessStat(pid);
  return !!st && st.start === start && st.zustand !== 'Z';
};
// The sockets and pipes a process holds beyond its standard channels. Each name carries the
// kernel's own number for the object, so the same name in two processes is the same object: one
// that a later instance holds was inherited, however many descriptors either instance has open.
const gehalteneObjekte = (pid) => readdirSync(`/proc/${pid}/fd`).filter((fd) => Number(fd) > 2).map((fd) => {
  try { return readlinkSync(`/proc/${pid}/fd/${fd}`); } catch { return ''; }
}).filter((ziel) => /^(socket|pipe):\[\d+\]$/.test(ziel));

// The running instance's page over the DevTools port that every restarted process inherits.
async function instanzSeite(port) {
  const browser = await warten(async () => {
    const r = await fetch(`http://127.0.0.1:${port}/json/version`);
    return r.ok && chromium.connectOverCDP(`http://127.0.0.1:${port}`, { noDefaults: true });
  }, { zeit: 60000, was: 'neuer Prozess' });
  const seite = await warten(() => browser.contexts().flatMap((k) => k.pages()).find((p) => p.url().startsWith('qv://app/')), { zeit: 60000, was: 'Seite' });
  await warten(() => seite.evaluate(() => document.readyState === 'complete'), { zeit: 60000, was: 'load' });
  return { browser, seite };
}

test('ein Neustart lässt nichts zurück: keine Engine-Helfer früherer Instanzen, keine geerbten Deskriptoren', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    // Each instance is looked at once the page's boot is over, when it holds what it keeps: the
    // session's default base cannot be reached, so the boot ends on the error view.
    const gesetzt = async (seite) => {
      await warten(() => seite.evaluate(() => window.APP && APP.zustand.ansicht !== 'laden'), { zeit: 60000, was: 'Ende des Boots' });
    };
    await gesetzt(await app.seite({ zeit: 60000 }));
    await app.trennen();

    const fruehereHelfer = [];
    const fruehereObjekte = new Set();
    let pid = app.proc.pid;
    for (let runde = 1; runde <= 3; runde++) {
      const { browser, seite } = await instanzSeite(app.port);
      const helfer = engineHelfer(pid);
      assert.ok(helfer.length > 0, 'the engine runs helper processes');
      fruehereHelfer.push(...helfer);
      const ende = { pid, start: prozessStat(pid).start };
      const objekte = gehalteneObjekte(pid);
      assert.ok(objekte.length > 0, 'an instance holds sockets and pipes');
      for (const o of objekte) fruehereObjekte.add(o);
      seite.evaluate(() => window.__QV_HOST__.invoke('app_neustarten', {})).catch(() => {});
      await warten(() => !lebt(ende), { zeit: 30000, was: `Ende der Instanz ${runde}` });
      await browser.close().catch(() => {});
      pid = await warten(() => hauptprozess(s), { zeit: 30000, was: `Instanz ${runde + 1}` });
    }
    const { browser, seite } = await instanzSeite(app.port);
    try {
      await gesetzt(seite);
      const geerbt = gehalteneObjekte(pid).filter((o) => fruehereObjekte.has(o));
      // The helpers see their peer close when their instance ends; a moment for them to go.
      const uebrig = await warten(() => (fruehereHelfer.some(lebt) ? null : []), { zeit: 15000, was: 'Ende der früheren Engine-Helfer' })
        .catch(() => fruehereHelfer.filter(lebt).map((h) => h.pid));
      // Orphans are ended here, or they would outlive the session.
      for (const p of uebrig) {
        try { process.kill(p, 'SIGKILL'); } catch { /* already gone */ }
      }
      assert.deepEqual(uebrig, [], 'engine helpers of earlier instances still alive');
      assert.deepEqual(geerbt, [], 'the last instance holds sockets or pipes of earlier instances');
    } finally {
      await browser.close().catch(() => {});
    }
  });
});

test('ein Link im System-Browser erbt keinen Deskriptor der App', async () => {
  await mitSitzung(async (s) => {
    // A stand-in for the desktop's opener that stays, as a browser started by it would.
    const ordner = join(s.verzeichnis, 'oeffner');
    mkdirSync(ordner);
    const pidDatei = join(ordner, 'pid');
    writeFileSync(join(ordner, 'xdg-open'), `#!/bin/sh\necho "$$ $1" > "${pidDatei}.tmp" && mv "${pidDatei}.tmp" "${pidDatei}"\nexec sleep 60\n`, { mode: 0o755 });
    const app = await s.appStarten({ zusatzEnv: { PATH: `${ordner}:${s.env.PATH}` } });
    const seite = await app.seite({ zeit: 60000 });
    // A link the user clicks that the page leaves to the engine, as a website page's link to
    // the top frame is.
    await seite.evaluate(() => {
      const a = document.createElement('a');
      a.href = 'https://example.org/bericht?x=1';
      a.textContent = 'Bericht';
      a.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:200px;z-index:2147483647;display:block;background:#fff';
      a.addEventListener('click', (e) => e.stopPropagation());
      document.body.appendChild(a);
    });
    await seite.mouse.click(100, 100);
    const [pid, url] = (await warten(() => existsSync(pidDatei) && readFileSync(pidDatei, 'utf8').trim(), { was: 'Öffner' })).split(' ');
    // What the opener holds once it has become sleep is what it inherited; the shell's own file
    // of the script may be seen for a moment around the exec, an inherited descriptor stays.
    const gehalten = () => readdirSync(`/proc/${pid}/fd`).sort().map((fd) => {
      try { return `${fd} → ${readlinkSync(`/proc/${pid}/fd/${fd}`)}`; } catch { return fd; }
    });
    const nurStandard = (liste) => liste.length === 3 && liste.every((e, i) => e.startsWith(`${i} `));
    let geerbt = [];
    await warten(() => prozessStat(pid)?.name === 'sleep' && nurStandard(geerbt = gehalten()), { zeit: 5000, was: 'nur die Standardkanäle' })
      .catch(() => {});
    try { process.kill(Number(pid), 'SIGKILL'); } catch { /* already gone */ }
    assert.ok(nurStandard(geerbt), `the opener holds ${geerbt.join(', ')}`);
    assert.equal(url, 'https://example.org/bericht?x=1');
    // The page stays where it was.
    assert.ok((await seite.url()).startsWith('qv://app/'));
  });
});

// A copy of the program in a folder of the session, named by `name` (bytes). Node names paths to a
// new process as UTF-8 text, so it starts the copy through a link to the folder with a plain name;
// the kernel names the running program by its real path all the same. A copy, not a link to the
// program: the kernel would name a linked program by the link's target.
function programmKopie(s, name) {
  // The kernel names the program past every link, so its path is built from the real folder.
  const ordner = Buffer.concat([Buffer.from(`${realpathSync(s.verzeichnis)}/`), name]);
  mkdirSync(ordner);
  const echt = Buffer.concat([ordner, Buffer.from('/quorvalent')]);
  copyFileSync(PROGRAMM, echt);
  chmodSync(echt, 0o755);
  const zugang = join(s.verzeichnis, 'zugang');
  symlinkSync(ordner, zugang);
  return { echt, start: join(zugang, 'quorvalent') };
}

const programmVon = (pid) => readlinkSync(`/proc/${pid}/exe`, { encoding: 'buffer' });

const AUTOSTART_NICHT_UTF8 = 'Programmpfad ist kein gültiges UTF-8 — kein Autostart-Eintrag möglich';

test('aus einem Ordner, dessen Name kein UTF-8 ist: Autostart abgelehnt ohne Eintrag, Neustart vom selben Pfad', async () => {
  await mitSitzung(async (s) => {
    // The byte 0xE4, Latin-1 "ä", is no UTF-8.
    const { echt, start } = programmKopie(s, Buffer.from([0x70, 0xe4]));
    const autostartOrdner = join(s.env.XDG_CONFIG_HOME, 'autostart');
    const app = await s.appStarten({ programm: start });
    const seite = await app.seite({ zeit: 60000 });
    assert.deepEqual(programmVon(app.proc.pid), echt);

    // A desktop entry is UTF-8 text and cannot name this program, so none is written.
    const antwort = await seite.evaluate(() => window.__QV_HOST__.invoke('konfig_schreiben', { neu: { autostart: true } })
      .then(() => 'beantwortet', (e) => `abgelehnt: ${e}`));
    assert.equal(antwort, `abgelehnt: ${AUTOSTART_NICHT_UTF8}`);
    assert.equal(existsSync(autostartOrdner), false);
    assert.equal(JSON.parse(s.konfigLesen()).autostart, true, 'the settings stay written');

    const ende = { pid: app.proc.pid, start: prozessStat(app.proc.pid).start };
    seite.evaluate(() => window.__QV_HOST__.invoke('app_neustarten', {})).catch(() => {});
    assert.deepEqual(await app.beendet(), { code: 0, signal: null });
    await app.trennen();
    assert.ok(!lebt(ende));
    const { browser } = await instanzSeite(app.port);
    try {
      const pid = await warten(() => hauptprozess(s), { was: 'neue Instanz' });
      assert.deepEqual(programmVon(pid), echt);
      // The new instance writes to the same standard error; its setup step refuses the entry too.
      await warten(() => app.zeilen().includes(`Autostart nicht umstellbar: ${AUTOSTART_NICHT_UTF8}`), { was: 'Zeile des Setups' });
      assert.equal(existsSync(autostartOrdner), false);
    } finally {
      await browser.close().catch(() => {});
    }
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Neustart')), []);
  });
});

test('ein Neustart, dessen Programm nicht startet: fehlt es, läuft die App weiter; scheitert erst der Start, endet sie nicht mit 0', async () => {
  await mitSitzung(async (s) => {
    const { echt, start } = programmKopie(s, Buffer.from('programm'));
    const app = await s.appStarten({ programm: start });
    const seite = await app.seite({ zeit: 60000 });
    const neustarten = () => seite.evaluate(() => window.__QV_HOST__.invoke('app_neustarten', {})
      .then(() => 'beantwortet', (e) => `abgelehnt: ${e}`));

    // Gone before the restart: the app sees it before it lets anything go and stays the running
    // instance.
    rmSync(echt);
    assert.equal(await neustarten(), 'abgelehnt: No such file or directory');
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Neustart')), ['Neustart fehlgeschlagen: No such file or directory']);
    assert.equal(app.proc.exitCode, null);
    assert.equal((await seite.evaluate(() => window.__QV_HOST__.invoke('konfig_lesen', {}))).autostart, false, 'the page still reaches the host');
    const zweite = await s.appStarten({ debugPort: false });
    assert.deepEqual(await zweite.beendet(), { code: 0, signal: null }, 'a further start hands over to the running app');
    assert.equal(hauptprozess(s), app.proc.pid);

    // A file the system cannot run, found only when the new process is started, once the engine is
    // gone: the app ends with the fatal status and the line, not as if it had restarted.
    const fremd = Buffer.concat([echt, Buffer.from('.neu')]);
    writeFileSync(fremd, 'kein Programm\n', { mode: 0o755 });
    renameSync(fremd, echt);
    seite.evaluate(() => window.__QV_HOST__.invoke('app_neustarten', {})).catch(() => {});
    assert.deepEqual(await app.beendet(), { code: 101, signal: null });
    assert.deepEqual(app.zeilen().filter((z) => z.startsWith('Neustart')),
      ['Neustart fehlgeschlagen: No such file or directory', 'Neustart fehlgeschlagen: Exec format error']);
    await app.trennen();
  });
});
