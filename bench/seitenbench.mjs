// Shared frame of the page benchmarks: a large copy of the demo website written by
// bench/daten_gross.mjs, the two loopback origins and one headless Chromium.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from '../tests/node_modules/playwright-core/index.mjs';
import { starteServer, REPO, UI } from '../tests/page/server.mjs';
import { tempordnerAnlegen } from '../tests/tempordner.mjs';

export async function grosseUmgebung() {
  const ordner = tempordnerAnlegen('qv-bench-');
  const gross = path.join(ordner, 'website');
  execFileSync(process.execPath, [path.join(REPO, 'bench/daten_gross.mjs'), gross], { stdio: 'inherit' });
  const ui = await starteServer(UI);
  const web = await starteServer(gross, { cors: true });
  const browser = await chromium.launch({ executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  // The set's 300-position portfolio, for localStorage "qv_portfolio_v2".
  const depot = fs.readFileSync(path.join(gross, 'daten/portfolio_gross.json'), 'utf8');
  return {
    ui,
    web,
    browser,
    depot,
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
