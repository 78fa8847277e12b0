// The boot's portfolio steps: migration of the old app store and the account
// step that mirrors the server's portfolio.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet } from './hilfe.mjs';

const u = testumgebung();

const ALT = JSON.stringify({ transaktionen: [{ id: 'alt1', ticker: 'SAP.DE' }], snapshots: [{ tag: 1 }] });
const MIGRATION = [
  { name: 'Website-Speicher mit einer Transaktion bleibt unberührt',
    speicher: { qv_portfolio_v2: JSON.stringify({ transaktionen: [{ id: 'neu' }], snapshots: [] }), qv_app_portfolio_v1: ALT },
    erwartet: { transaktionen: [{ id: 'neu' }], snapshots: [] } },
  { name: 'fehlender Website-Speicher übernimmt den alten',
    speicher: { qv_app_portfolio_v1: ALT },
    erwartet: { transaktionen: [{ id: 'alt1', ticker: 'SAP.DE' }], snapshots: [{ tag: 1 }] } },
  { name: 'leerer Website-Speicher, alte Snapshots keine Liste',
    speicher: { qv_portfolio_v2: JSON.stringify({ transaktionen: [], snapshots: [] }),
      qv_app_portfolio_v1: JSON.stringify({ transaktionen: [{ id: 'a' }], snapshots: 'x' }) },
    erwartet: { transaktionen: [{ id: 'a' }], snapshots: [] } },
  { name: 'unlesbarer Website-Speicher schreibt nichts',
    speicher: { qv_portfolio_v2: '{kaputt', qv_app_portfolio_v1: ALT }, roh: '{kaputt' },
  { name: 'unlesbarer alter Speicher schreibt nichts',
    speicher: { qv_app_portfolio_v1: '[kaputt' }, roh: null },
  { name: 'alter Speicher ohne Transaktionen schreibt nichts',
    speicher: { qv_app_portfolio_v1: JSON.stringify({ transaktionen: [] }) }, roh: null },
];

for (const fall of MIGRATION) {
  test(`Migration: ${fall.name}`, async () => {
    const page = await gebootet(u, { speicher: fall.speicher });
    const [roh, alt] = await page.evaluate(() => [localStorage.getItem('qv_portfolio_v2'), localStorage.getItem('qv_app_portfolio_v1')]);
    if (fall.erwartet) assert.deepEqual(JSON.parse(roh), fall.erwartet);
    else assert.equal(roh, fall.roh);
    assert.equal(alt, fall.speicher.qv_app_portfolio_v1, 'the old key stays as a backup');
    await page.schliessen();
  });
}

const KONTO_FAELLE = [
  { name: 'kein KONTO', konto: 'delete window.KONTO;', konto_erwartet: { angemeldet: false, email: null }, aufrufe: [] },
  { name: 'nicht verfügbar', konto: 'window.KONTO = { verfuegbar: false, status: () => { window.__aufrufe.push("status"); return Promise.resolve({ angemeldet: true }); } };',
    konto_erwartet: { angemeldet: false, email: null }, aufrufe: [] },
  { name: 'angemeldet ohne E-Mail, das Server-Portfolio ersetzt den Spiegel',
    konto: 'window.KONTO = { verfuegbar: true, status: () => Promise.resolve({ angemeldet: true }), transaktionen: () => Promise.resolve({ transaktionen: [{ id: "srv" }] }) };',
    konto_erwartet: { angemeldet: true, email: null },
    aufrufe: [{ transaktionen: [{ id: 'srv' }], snapshots: [] }] },
  { name: 'angemeldet, Transaktionen abgelehnt: Spiegel unverändert',
    konto: 'window.KONTO = { verfuegbar: true, status: () => Promise.resolve({ angemeldet: true, email: "a@b.de" }), transaktionen: () => Promise.reject({ daten: { fehler: "x" } }) };',
    konto_erwartet: { angemeldet: true, email: 'a@b.de' }, aufrufe: [] },
  { name: 'angemeldet, Antwort ohne Liste: Spiegel unverändert',
    konto: 'window.KONTO = { verfuegbar: true, status: () => Promise.resolve({ angemeldet: true, email: "a@b.de" }), transaktionen: () => Promise.resolve({ snapshots: [] }) };',
    konto_erwartet: { angemeldet: true, email: 'a@b.de' }, aufrufe: [] },
  { name: 'Status abgelehnt: lokaler Modus',
    konto: 'window.KONTO = { verfuegbar: true, status: () => Promise.reject(new Error("weg")), transaktionen: () => Promise.resolve({ transaktionen: [] }) };',
    konto_erwartet: { angemeldet: false, email: null }, aufrufe: [] },
];

for (const fall of KONTO_FAELLE) {
  test(`Konto-Schritt: ${fall.name}`, async () => {
    u.web.regeln.set('/assets/portfolio_szenarien.js', {
      umschreiben: (t) => t + '\nwindow.__aufrufe = [];\n' + fall.konto +
        '\nwindow.PF.speichern = function (s) { window.__aufrufe.push(s); return true; };',
    });
    const page = await gebootet(u, { speicher: { qv_portfolio_v2: JSON.stringify({ transaktionen: [{ id: 'lokal' }], snapshots: [] }) } });
    assert.deepEqual(await page.evaluate(() => APP.zustand.konto), fall.konto_erwartet);
    assert.deepEqual(await page.evaluate(() => window.__aufrufe), fall.aufrufe);
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qv_portfolio_v2')).transaktionen[0].id), 'lokal');
    await page.schliessen();
  });
}
