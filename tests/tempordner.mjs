// Temporary files of the tests and benchmarks live in a private folder of the user's own, never in
// the shared temp folder, where another user could have taken a name first. The scripts' own
// rule (scripts/lib/tempordner.sh) names the same folder.
import { lstatSync, mkdirSync, mkdtempSync } from 'node:fs';
import { homedir } from 'node:os';
import { isAbsolute, join } from 'node:path';

export function eigenerTempordner() {
  const cache = process.env.XDG_CACHE_HOME;
  const basis = cache && isAbsolute(cache) ? cache : join(homedir(), '.cache');
  const ordner = join(basis, 'quorvalent-tests');
  mkdirSync(basis, { recursive: true });
  try {
    mkdirSync(ordner, { mode: 0o700 });
  } catch (e) {
    if (e.code !== 'EEXIST') throw e;
  }
  const st = lstatSync(ordner);
  if (!st.isDirectory() || st.uid !== process.getuid() || (st.mode & 0o777) !== 0o700) {
    throw new Error(`${ordner} ist kein privater Ordner dieses Benutzers`);
  }
  return ordner;
}

// A fresh folder for one test or run; the caller removes it.
export function tempordnerAnlegen(praefix) {
  return mkdtempSync(join(eigenerTempordner(), praefix));
}
