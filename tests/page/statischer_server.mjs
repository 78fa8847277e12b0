// Kleiner statischer HTTP-Server auf 127.0.0.1 für Seitentests: liefert einen Ordner aus,
// mit "Access-Control-Allow-Origin: *" wie der eingebaute Server der App.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';

import { TYPEN } from './server.mjs';

// ordner: der ausgelieferte Ordner. extra: optional Pfad → {status, body, typ} für Testfälle,
// die vor dem Dateisystem gefragt werden. Liefert {url, schliessen()}.
export async function serverStarten(ordner, extra = {}) {
  const wurzel = path.resolve(ordner);
  const server = http.createServer(async (req, res) => {
    const pfad = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (Object.hasOwn(extra, pfad)) {
      const e = extra[pfad];
      res.writeHead(e.status ?? 200, { 'Content-Type': e.typ ?? 'text/plain; charset=utf-8', 'Access-Control-Allow-Origin': '*' });
      res.end(e.body ?? '');
      return;
    }
    const datei = path.resolve(wurzel, '.' + pfad);
    if (datei !== wurzel && !datei.startsWith(wurzel + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const inhalt = await fs.readFile(datei.endsWith(path.sep) || pfad.endsWith('/') ? path.join(datei, 'index.html') : datei);
      res.writeHead(200, {
        'Content-Type': TYPEN[path.extname(datei)] ?? 'application/octet-stream',
        'Access-Control-Allow-Origin': '*',
      });
      res.end(inhalt);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    schliessen: () => new Promise((ok) => server.close(ok)),
  };
}
