// The world of the update tests: a throw-away minisign key, a second build of the program that
// trusts it, a test CA with a loopback HTTPS server, and signed packages.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { tempordnerAnlegen } from '../tempordner.mjs';

export const wurzel = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function run(cmd, args, opts = {}) {
  return execFileSync(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...opts });
}

export class UpdateWelt {
  constructor() {
    this.ordner = tempordnerAnlegen('qv-update-e2e-');
    this.routen = new Map();
    this.anfragen = [];
  }

  // The second build with a key made for the tests (tests/e2e/run makes it before any test starts,
  // so here it is usually up to date already).
  testbauSicherstellen() {
    run(path.join(wurzel, 'tests', 'e2e', 'testbau'), [], { maxBuffer: 64 << 20 });
    const bau = path.join(wurzel, 'build-testkey');
    this.key = path.join(bau, 'e2e-test.key');
    this.programm = path.join(bau, 'quorvalent');
  }

  tlsErzeugen() {
    const d = (n) => path.join(this.ordner, n);
    const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
    run('openssl', ['req', '-x509', ...ec, '-keyout', d('ca.key'), '-out', d('ca.pem'), '-days', '2',
      '-subj', '/CN=Quorvalent Test CA']);
    run('openssl', ['req', ...ec, '-keyout', d('srv.key'), '-out', d('srv.csr'), '-subj', '/CN=127.0.0.1']);
    fs.writeFileSync(d('ext'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n');
    run('openssl', ['x509', '-req', '-in', d('srv.csr'), '-CA', d('ca.pem'), '-CAkey', d('ca.key'),
      '-CAcreateserial', '-out', d('srv.pem'), '-days', '2', '-extfile', d('ext')]);
    this.ca = d('ca.pem');
    this.tlsKey = fs.readFileSync(d('srv.key'));
    this.tlsCert = fs.readFileSync(d('srv.pem'));
  }

  async serverStarten() {
    this.server = https.createServer({ key: this.tlsKey, cert: this.tlsCert }, async (q, r) => {
      this.anfragen.push(q.url);
      if (q.url === '/app/latest.json') await this.tor;
      const inhalt = this.routen.get(q.url);
      if (inhalt === undefined) {
        r.writeHead(404).end();
        return;
      }
      r.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(inhalt);
    });
    await new Promise((ok) => this.server.listen(0, '127.0.0.1', ok));
    this.basis = `https://127.0.0.1:${this.server.address().port}`;
  }

  // The package for 0.7.0 is the test build itself with a marker appended: it runs, and its bytes
  // tell it apart from the program it replaces.
  paketSignieren(version = '0.7.0', kommentar = `file:quorvalent version:${version}`) {
    const datei = path.join(this.ordner, `quorvalent-${version}`);
    fs.writeFileSync(datei, Buffer.concat([fs.readFileSync(this.programm), Buffer.from(`\nQV-E2E-PAKET ${version}\n`)]));
    fs.rmSync(`${datei}.minisig`, { force: true });
    run('minisign', ['-S', '-s', this.key, '-m', datei, '-t', kommentar]);
    return { bytes: fs.readFileSync(datei), signatur: fs.readFileSync(`${datei}.minisig`) };
  }

  // Holds manifest answers back until the returned function is called.
  manifestZurueckhalten() {
    let oeffnen;
    this.tor = new Promise((ok) => { oeffnen = ok; });
    return () => { oeffnen(); this.tor = null; };
  }

  anbieten(version, paket, { manipulieren = false } = {}) {
    const bytes = Buffer.from(paket.bytes);
    if (manipulieren) bytes[bytes.length - 3] ^= 0x01;
    const url = `/app/quorvalent-${version}`;
    this.routen.set(url, bytes);
    this.routen.set('/app/latest.json', JSON.stringify({
      version, notes: 'Test', pub_date: '2026-12-17T00:00:00Z',
      platforms: {
        'linux-x86_64': { url: this.basis + url, signature: paket.signatur.toString('base64') },
        'windows-x86_64': { url: this.basis + '/app/setup.exe', signature: paket.signatur.toString('base64') },
      },
    }));
  }

  // A copy of the test build in a folder of its own: an install renames over it.
  programmKopieren() {
    const d = fs.mkdtempSync(path.join(this.ordner, 'app-'));
    const ziel = path.join(d, 'quorvalent');
    fs.copyFileSync(this.programm, ziel);
    fs.chmodSync(ziel, 0o755);
    return ziel;
  }

  // The program runs in a private mount namespace in which the test CA is the system's CA
  // bundle; the program itself trusts nothing but the system store.
  mitTestCa(programm, args = []) {
    return {
      cmd: 'unshare',
      args: ['-m', '--propagation', 'private', 'sh', '-c',
        'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec "$@"', 'qv-ca', this.ca, programm, ...args],
    };
  }

  async beenden() {
    if (this.server) await new Promise((ok) => this.server.close(ok));
    fs.rmSync(this.ordner, { recursive: true, force: true });
  }
}
