// Two loopback origins for the page tests: one serves ui/ (the app's own
// origin), the other the demo website (the base, cross-origin, like the local
// content server). Single files can be delayed, held, failed or replaced.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const hier = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(hier, '../..');
export const UI = path.join(REPO, 'ui');
export const WEBSITE = process.env.QV_WEBSITE || path.join(REPO, 'demo/website');

export const TYPEN = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.woff2': 'font/woff2',
};

/**
 * Starts one static server on 127.0.0.1.
 * regeln: Map of path ("/daten/feed.json") to a rule:
 *   { status, body, typ, verzoegerung, halten (a promise), abbrechen (drop the socket),
 *     umschreiben (text => text, applied to the real file) }
 * log: every request as { pfad, query, zeit, offen (no answer yet), abgebrochen (closed by the client first) }.
 */
export async function starteServer(wurzel, { cors = false } = {}) {
  const regeln = new Map();
  const log = [];
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    const pfad = decodeURIComponent(url.pathname);
    const eintrag = { pfad, query: url.search, zeit: Date.now(), offen: true, abgebrochen: false };
    log.push(eintrag);
    // A connection the client closed before the answer was complete counts as aborted.
    res.on('close', () => {
      eintrag.offen = false;
      eintrag.abgebrochen = !res.writableFinished;
    });
    const kopf = {};
    if (cors) kopf['Access-Control-Allow-Origin'] = '*';
    kopf['Cache-Control'] = 'no-cache';
    const regel = regeln.get(pfad) || {};
    if (regel.verzoegerung) await new Promise((r) => setTimeout(r, regel.verzoegerung));
    if (regel.halten) await regel.halten;
    if (regel.abbrechen) {
      req.socket.destroy();
      return;
    }
    const typ = regel.typ || TYPEN[path.extname(pfad)] || 'application/octet-stream';
    if (regel.status && regel.body === undefined) {
      res.writeHead(regel.status, { ...kopf, 'Content-Type': 'text/plain' });
      res.end('Fehler ' + regel.status);
      return;
    }
    if (regel.body !== undefined) {
      const body = typeof regel.body === 'function' ? regel.body() : regel.body;
      res.writeHead(regel.status || 200, { ...kopf, 'Content-Type': typ });
      res.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
      return;
    }
    const datei = path.join(wurzel, path.normalize(pfad === '/' ? '/index.html' : pfad));
    if (!datei.startsWith(wurzel)) {
      res.writeHead(403, kopf);
      res.end();
      return;
    }
    try {
      let inhalt = await fs.readFile(datei);
      if (regel.umschreiben) inhalt = regel.umschreiben(inhalt.toString('utf8'));
      res.writeHead(200, { ...kopf, 'Content-Type': typ });
      res.end(inhalt);
    } catch {
      res.writeHead(404, { ...kopf, 'Content-Type': 'text/plain' });
      res.end('nicht gefunden');
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    regeln,
    log,
    pfade: () => log.map((e) => e.pfad),
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  };
}
