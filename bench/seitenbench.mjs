// Shared frame of the page benchmarks: a large copy of the demo website written by
// bench/daten_gross.mjs, the two loopback origins and one headless Chromium.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from '../tests/node_modules/playwright-core/index.mjs';
import { starteServer, REPO, UI } from '../tests/page/server.mjs';

export async function grosseUmgebung() {
  const ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-bench-'));
  const gross = path.join(ordner, 'website');
  execFileSync(process.execPath, [path.join(REPO, 'bench/daten_gross.mjs'), gross], { stdio: 'inherit' });
  const ui = await starteServer(UI);
  const web = await starteServer(gross, { cors: true });
  const browser = await chromium.launch({ executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  return {
    ui,
    web,
    browser,
    async schliessen() {
      await browser.close();
      await ui.close();
      await web.close();
      fs.rmSync(ordner, { recursive: true, force: true });
    },
  };
}

export function median(werte) {
  const s = [...werte].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}
