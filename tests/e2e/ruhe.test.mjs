// The host tells the page whether its window is the active one: the page's endless animations
// wait while another window is active, while minimised and while hidden to the tray, and a hidden
// page draws nothing at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mitSitzung, warten, ausfuehren } from './harness.mjs';

const sichtbar = (s) => warten(() => s.sichtbaresFenster(), { was: 'Fenster sichtbar' });
const verborgen = (s) => warten(async () => !(await s.sichtbaresFenster()), { was: 'Fenster verborgen' });

test('die Seite ruht, solange ihr Fenster inaktiv, minimiert oder verborgen ist, und wacht auf, wenn es wieder aktiv ist', async () => {
  await mitSitzung(async (s) => {
    const app = await s.appStarten();
    const seite = await app.seite();
    const ruhig = () => seite.evaluate(() => document.documentElement.hasAttribute('data-ruhe'));
    const wird = (wert, was) => warten(async () => (await ruhig()) === wert, { was });

    const fenster = await sichtbar(s);
    await s.xdo('windowactivate', '--sync', fenster);
    await wird(false, 'aktiv, nicht ruhig');

    // Another window takes the focus.
    const anderes = spawn('xmessage', ['-geometry', '300x100+0+0', 'anderes Fenster'], { env: s.env, stdio: 'ignore' });
    try {
      const id = await warten(async () => {
        const r = await s.xdo('search', '--onlyvisible', '--class', 'Xmessage');
        return r.code === 0 && r.stdout.trim() ? r.stdout.trim().split('\n')[0] : null;
      }, { was: 'anderes Fenster' });
      await s.xdo('windowactivate', '--sync', id);
      await wird(true, 'inaktiv, ruhig');
      await s.xdo('windowactivate', '--sync', fenster);
      await wird(false, 'wieder aktiv');
    } finally {
      anderes.kill();
    }

    await s.xdo('windowminimize', fenster);
    await verborgen(s);
    await wird(true, 'minimiert, ruhig');
    await s.trayKlick(1);
    await wird(false, 'aus dem Tray, aktiv');

    await ausfuehren('wmctrl', ['-c', 'Quorvalent'], s.env);
    await verborgen(s);
    await wird(true, 'verborgen, ruhig');
    // The engine treats the hidden page as not visible: no frames are produced for it.
    await warten(() => seite.evaluate(() => document.visibilityState === 'hidden'), { was: 'Seite unsichtbar' });
    assert.equal(app.proc.exitCode, null);
  });
});
