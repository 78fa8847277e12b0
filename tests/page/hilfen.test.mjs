// The display helpers on APP and the private helpers of the views script,
// reached through the views script's test hook.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testumgebung, gebootet, seiteLaden } from './hilfe.mjs';

const u = testumgebung();

test('Pille: neutral bei fehlenden Werten, sonst Klasse und Text des H-Moduls', async () => {
  const page = await gebootet(u);
  const faelle = await page.evaluate(() => {
    const p = (pct, anhang) => { const e = APP.pill(pct, anhang); return [e.tagName, e.className, e.textContent]; };
    return {
      ist: [p(null), p(undefined), p(NaN), p('2.5'), p(2.5, '1T'), p(-1.25), p(0), p(null, '1T')],
      soll: [2.5, -1.25, 0].map((x) => ['SPAN', 'a-pill ' + H.deltaKlasse(x), H.fmtDelta(x)]),
    };
  });
  const ka = ['SPAN', 'a-pill neutral', 'k. A.'];
  assert.deepEqual(faelle.ist, [ka, ka, ka, ka,
    [...faelle.soll[0].slice(0, 2), faelle.soll[0][2] + ' · 1T'], faelle.soll[1], faelle.soll[2], ['SPAN', 'a-pill neutral', 'k. A. · 1T']]);
  await page.schliessen();
});

test('Pille ohne das H-Modul: Vorzeichenklasse und eine Nachkommastelle', async () => {
  u.web.regeln.set('/konfig.js', { halten: new Promise(() => {}) });
  const page = await seiteLaden(u);
  await page.waitForFunction(() => window.APP);
  const ist = await page.evaluate(() => [2.5, -1.26, 0].map((x) => { const e = APP.pill(x, x === 0 ? '1W' : undefined); return [e.className, e.textContent]; }));
  assert.deepEqual(ist, [['a-pill pos', '2.5 %'], ['a-pill neg', '-1.3 %'], ['a-pill pos', '0.0 % · 1W']]);
  await page.schliessen();
});

test('logoElement: Adressregeln und der Buchstaben-Ersatz, sobald es im Dokument ist', async () => {
  for (const p of ['BRK_B', 'nvda', '', 'LANGERTICKER_X']) u.web.regeln.set(`/assets/logos/${p}.png`, { status: 404 });
  u.web.regeln.set('/assets/logos/eigen.png', { status: 404 });
  const page = await gebootet(u);
  const ergebnis = await page.evaluate(() => {
    const w = document.getElementById('uebersicht-wurzel');
    const faelle = [['BRK.B', false, undefined], ['nvda', true, undefined], [null, false, undefined],
      ['LANGERTICKER.X', true, undefined], ['SAP.DE', false, '//assets/logos/eigen.png']];
    const bilder = faelle.map(([t, k, p]) => APP.logoElement(t, k, p));
    const adressen = bilder.map((b) => [b.className, b.getAttribute('src'), b.alt, b.loading]);
    const draussen = APP.logoElement('AUSSEN', false);
    const hueller = document.createElement('div');
    bilder.forEach((b) => hueller.appendChild(b));
    // Lazy images load only near the viewport: put them above the view's own content.
    w.prepend(hueller);
    window.__hueller = hueller;
    return { adressen, draussen: draussen.tagName };
  });
  // Every logo fails to load: wait until each has given way to its fallback.
  await page.waitForFunction(() => window.__hueller.querySelector('img') === null);
  ergebnis.ersatz = await page.evaluate(() => [...window.__hueller.children].map((e) => [e.tagName, e.className, e.textContent]));
  const b = u.web.url;
  assert.deepEqual(ergebnis.adressen, [
    ['a-logo', b + '/assets/logos/BRK_B.png', '', 'lazy'],
    ['a-logo klein', b + '/assets/logos/nvda.png', '', 'lazy'],
    ['a-logo', b + '/assets/logos/.png', '', 'lazy'],
    ['a-logo klein', b + '/assets/logos/LANGERTICKER_X.png', '', 'lazy'],
    ['a-logo', b + '/assets/logos/eigen.png', '', 'lazy'],
  ]);
  assert.deepEqual(ergebnis.ersatz, [['SPAN', 'a-logo-ersatz', 'BRK'], ['SPAN', 'a-logo-ersatz klein', 'NVDA'],
    ['SPAN', 'a-logo-ersatz', '?'], ['SPAN', 'a-logo-ersatz klein', 'LANG'], ['SPAN', 'a-logo-ersatz', 'SAP']]);
  assert.equal(ergebnis.draussen, 'IMG');
  await page.schliessen();
});

test('zaehleHoch: sofort bei null und bei reduzierter Bewegung, sonst von 0 bis zum Wert', async () => {
  for (const bewegung of ['no-preference', 'reduce']) {
    const page = await gebootet(u, { bewegung });
    const r = await page.evaluate(async () => {
      const ziel = document.createElement('span');
      const werte = [];
      const format = (x) => { werte.push(x); return '<b>' + (x === null ? 'k. A.' : x.toFixed(0)) + '</b>'; };
      APP.zaehleHoch(null, 5, format);
      APP.zaehleHoch(ziel, null, format);
      const sofort = [ziel.innerHTML, werte.slice()];
      werte.length = 0;
      APP.zaehleHoch(ziel, 1000, format);
      const direkt = werte.slice();
      // The count runs on animation frames, which a busy machine delays: wait for its end, not a fixed time.
      const bis = Date.now() + 10000;
      while (werte.at(-1) !== 1000 && Date.now() < bis) await new Promise((res) => setTimeout(res, 50));
      return { sofort, direkt, erster: werte[0], letzter: werte.at(-1), ende: ziel.innerHTML, anzahl: werte.length };
    });
    assert.deepEqual(r.sofort, ['<b>k. A.</b>', [null]]);
    assert.equal(r.ende, '<b>1000</b>');
    assert.equal(r.letzter, 1000);
    if (bewegung === 'reduce') {
      assert.deepEqual(r.direkt, [1000]);
      assert.equal(r.anzahl, 1);
    } else {
      assert.deepEqual(r.direkt, []);
      assert.equal(r.erster, 0);
      assert.ok(r.anzahl > 3);
    }
    await page.schliessen();
  }
});

test('erstesRendern ist einmal je Schlüssel true', async () => {
  const page = await gebootet(u);
  assert.deepEqual(await page.evaluate(() => [APP.erstesRendern('probe-a'), APP.erstesRendern('probe-a'), APP.erstesRendern('probe-b')]), [true, false, true]);
  await page.schliessen();
});

test('chartHoehe: Referenzbreite, Inhaltsbereich, dann 1200; begrenzt auf 280..400', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const w = document.getElementById('uebersicht-wurzel');
    const mit = (breite, versteckt) => {
      const d = document.createElement('div');
      d.style.width = breite + 'px';
      if (versteckt) d.style.display = 'none';
      w.appendChild(d);
      const h = __QV_TESTHILFEN__.chartHoehe(d);
      d.remove();
      return h;
    };
    const inhalt = document.getElementById('a-inhalt');
    const tabelle = [1000, 1200, 2000, 500, 1540, 1541].map((b) => [b, mit(b)]);
    const versteckt = mit(1000, true);
    const ohne = __QV_TESTHILFEN__.chartHoehe(null);
    const erwartet = Math.min(400, Math.max(280, Math.round(inhalt.clientWidth * 0.26)));
    inhalt.style.display = 'none';
    const nichts = __QV_TESTHILFEN__.chartHoehe(null);
    inhalt.style.display = '';
    return { tabelle, versteckt, ohne, erwartet, nichts };
  });
  assert.deepEqual(r.tabelle, [[1000, 280], [1200, 312], [2000, 400], [500, 280], [1540, 400], [1541, 400]]);
  assert.equal(r.versteckt, r.erwartet);
  assert.equal(r.ohne, r.erwartet);
  assert.equal(r.nichts, 312);
  await page.schliessen();
});

test('kursHTML: Nachkommastellen nach Größe, Indexstände als einfache Zahlen, fehlende Kurse', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const k = __QV_TESTHILFEN__.kursHTML;
    return {
      ist: [k('AAPL', { kurs: 999.99 }), k('AAPL', { kurs: 1000, waehrung: 'EUR' }), k('^GDAXI', { kurs: 18234.5 }),
        k('^VIX', { kurs: 14.256, waehrung: 'USD' }), k('AAPL', null), k('AAPL', { kurs: null }), k('AAPL', {})],
      soll: [H.preisHTML(999.99, 'USD', 2), H.preisHTML(1000, 'EUR', 0), H.fmtZahl(18234.5, 0), H.fmtZahl(14.256, 2)],
      index: [__QV_TESTHILFEN__.istIndex('^GDAXI'), __QV_TESTHILFEN__.istIndex('GDAXI^'), __QV_TESTHILFEN__.istIndex(null)],
    };
  });
  assert.deepEqual(r.ist, [...r.soll, 'k. A.', 'k. A.', 'k. A.']);
  assert.deepEqual(r.index, [true, false, false]);
  await page.schliessen();
});

const DIVIDENDEN = [
  {
    name: 'calendar: from today on, earliest first, ties in source order, without ex dropped',
    div: { kalender: [
      { ticker: 'C', ex: '2026-12-20' }, { ticker: 'A', ex: '2026-12-17' }, { ticker: 'ALT', ex: '2026-12-16' },
      { ticker: 'D', ex: '2026-12-20' }, { ticker: 'LEER', ex: '' }, { ticker: 'OHNE' }, { ticker: 'B', ex: '2027-01-02' },
    ], werte: { X: { naechster: { ex: '2026-12-18' } } } },
    ticker: ['A', 'C', 'D', 'B'],
  },
  {
    name: 'a calendar of past entries gives nothing, even with upcoming values',
    div: { kalender: [{ ticker: 'ALT', ex: '2026-01-01' }], werte: { X: { naechster: { ex: '2026-12-30' } } } },
    ticker: [],
  },
  {
    name: 'empty calendar: built from the values, empty fields become null',
    div: { kalender: [], werte: {
      Z: { naechster: { ex: '2026-12-31', zahl: '', betrag: 0.5, waehrung: '', pro_jahr: '' } },
      Y: { naechster: { ex: '2026-12-18', zahl: '2027-01-05', betrag: null, waehrung: 'EUR', pro_jahr: 4 } },
      W: { naechster: { ex: '' } }, V: {}, U: { naechster: { ex: '2025-01-01' } },
    } },
    eintraege: [
      { ticker: 'Y', ex: '2026-12-18', zahl: '2027-01-05', betrag: null, waehrung: 'EUR', pro_jahr: 4 },
      { ticker: 'Z', ex: '2026-12-31', zahl: null, betrag: 0.5, waehrung: null, pro_jahr: null },
    ],
  },
  { name: 'no dividend module', div: undefined, ticker: [] },
];

test('dividendenKommend als Tabelle', async () => {
  const page = await gebootet(u);
  for (const fall of DIVIDENDEN) {
    const r = await page.evaluate((div) => {
      APP.heuteIso = () => '2026-12-17';
      if (div === null) delete window.DIVIDENDEN;
      else window.DIVIDENDEN = div;
      return __QV_TESTHILFEN__.dividendenKommend();
    }, fall.div === undefined ? null : fall.div);
    if (fall.eintraege) assert.deepEqual(r, fall.eintraege, fall.name);
    else assert.deepEqual(r.map((e) => e.ticker), fall.ticker, fall.name);
  }
  await page.schliessen();
});

test('alleWerte und findeWert: Export-Reihenfolge, private Werte ausgelassen, exakte Ticker', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    window.DATEN = { watchlist: [
      { name: 'G1', werte: [{ ticker: 'A' }, { ticker: 'P', privat: true }, { ticker: 'B' }] },
      { name: 'G2' },
      { name: 'G3', werte: [{ ticker: 'C', privat: false }, { ticker: 'A' , name: 'zweites A' }] },
    ] };
    const eins = [__QV_TESTHILFEN__.alleWerte().map((w) => w.ticker), __QV_TESTHILFEN__.findeWert('A').name, __QV_TESTHILFEN__.findeWert('a'), __QV_TESTHILFEN__.findeWert('P')];
    window.DATEN = { watchlist: [{ werte: [{ ticker: 'P', privat: true }] }] };
    const privat = __QV_TESTHILFEN__.alleWerte();
    window.DATEN = {};
    const ohne = __QV_TESTHILFEN__.alleWerte();
    delete window.DATEN;
    return [eins, privat, ohne, __QV_TESTHILFEN__.alleWerte()];
  });
  assert.deepEqual(r, [[['A', 'B', 'C', 'A'], undefined, null, null], [], [], []]);
  await page.schliessen();
});

test('bestandMap: nur positive Bestände; ohne Portfolio-Modul keine Bestände; apiKurse ohne kurse', async () => {
  const page = await gebootet(u, { speicher: { qv_portfolio_v2: JSON.stringify({ transaktionen: [
    { id: 't1', datum: '2026-01-05', typ: 'kauf', ticker: 'SAP.DE', anzahl: 10, kurs: 100, waehrung: 'EUR', gebuehren: 0 },
    { id: 't2', datum: '2026-02-05', typ: 'verkauf', ticker: 'SAP.DE', anzahl: 10, kurs: 120, waehrung: 'EUR', gebuehren: 0 },
    { id: 't3', datum: '2026-03-05', typ: 'kauf', ticker: 'MSFT', anzahl: 3, kurs: 300, waehrung: 'USD', gebuehren: 0 },
  ], snapshots: [] }) } });
  const r = await page.evaluate(async () => {
    const bestand = __QV_TESTHILFEN__.bestandMap();
    const echt = [Object.keys(bestand), bestand.MSFT.anzahl];
    const pf = window.PF;
    delete window.PF;
    const ohne = __QV_TESTHILFEN__.bestandMap();
    window.PF = pf;
    const api = window.API;
    window.API = {};
    const kurse = await __QV_TESTHILFEN__.apiKurse(['AAPL']);
    window.API = api;
    return [echt, ohne, kurse];
  });
  assert.deepEqual(r, [[['MSFT'], 3], {}, null]);
  await page.schliessen();
});

test('Bausteine: Karten, Kacheln, Zeilen, Hinweise, Schaltflächen und Aufklappbereiche', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const h = __QV_TESTHILFEN__;
    const k1 = h.karte('Top <Werte> & mehr', '<button data-ansicht="signale">Alle</button>');
    const k2 = h.karte('Nur Titel');
    const k3 = h.karte();
    const t1 = h.kachel('<Name>', '<b>1.234,00 €</b>', APP.pill(1.5), 'Unterzeile');
    const t2 = h.kachel('N', 'k. A.', null, '');
    const z1 = h.zeile('SAP.DE', null, 'SAP <SE>', 'SAP.DE · Software', document.createTextNode('rechts'));
    const z2 = h.zeile('X', 'logos/x.png', 'Name');
    let geklickt = 0;
    const b1 = h.knopf('Mehr', 'zart klein', () => { geklickt += 1; });
    const b2 = h.knopf('Los');
    b1.click();
    const aussen = document.createElement('div');
    let aussenKlicks = 0;
    aussen.addEventListener('click', () => { aussenKlicks += 1; });
    const inhalt = document.createElement('p');
    const k = h.klappbar(aussen, 'Details zeigen', 'Details verbergen', inhalt);
    const klappHTML = k.outerHTML;
    const ohneAuf = h.klappbar(aussen, 'Mehr', null, document.createElement('p'));
    const labels = [];
    const schalter = k.querySelector('.a-klapp-knopf');
    for (let i = 0; i < 3; i += 1) { schalter.click(); labels.push([k.classList.contains('offen'), schalter.lastChild.textContent]); }
    ohneAuf.querySelector('.a-klapp-knopf').click();
    return {
      k1: [k1.className, k1.innerHTML], k2: k2.innerHTML, k3: k3.outerHTML,
      t1: [...t1.children].map((c) => [c.className, c.innerHTML]), t1Rand: t1.lastChild.style.marginTop,
      t2: [...t2.children].map((c) => c.className),
      z1: [z1.className, z1.firstChild.className, z1.firstChild.getAttribute('src'), z1.querySelector('.a-zeile-name').textContent,
        z1.querySelector('.a-zeile-sub').textContent, z1.querySelector('.a-zeile-rechts').textContent],
      z2: [z2.firstChild.getAttribute('src'), z2.querySelector('.a-zeile-sub').textContent, z2.querySelector('.a-zeile-rechts')],
      hinweis: h.leerHinweis('Keine <Daten>.').outerHTML,
      knoepfe: [b1.className, b1.type, b1.textContent, geklickt, b2.className],
      klapp: [k.parentNode === aussen, klappHTML.replace(/<p><\/p>/, 'INHALT'), labels, aussenKlicks, ohneAuf.querySelector('.a-klapp-knopf').lastChild.textContent,
        inhalt.parentNode.parentNode.className],
    };
  });
  const b = u.web.url;
  assert.deepEqual(r.k1, ['a-karte', '<div class="a-karte-titel">Top &lt;Werte&gt; &amp; mehr<span class="a-titel-aktion"><button data-ansicht="signale">Alle</button></span></div>']);
  assert.equal(r.k2, '<div class="a-karte-titel">Nur Titel</div>');
  assert.equal(r.k3, '<div class="a-karte"></div>');
  assert.deepEqual(r.t1.map((c) => c[0]), ['a-kachel-name', 'a-kachel-wert', 'a-kachel-sub', '']);
  assert.deepEqual(r.t1.slice(0, 3).map((c) => c[1]), ['&lt;Name&gt;', '<b>1.234,00 €</b>', 'Unterzeile']);
  assert.match(r.t1[3][1], /^<span class="a-pill pos">/);
  assert.equal(r.t1Rand, '4px');
  assert.deepEqual(r.t2, ['a-kachel-name', 'a-kachel-wert']);
  assert.deepEqual(r.z1, ['a-zeile', 'a-logo klein', b + '/assets/logos/SAP_DE.png', 'SAP <SE>', 'SAP.DE · Software', 'rechts']);
  assert.deepEqual(r.z2, [b + '/logos/x.png', '', null]);
  assert.equal(r.hinweis, '<div class="a-leer-hinweis">Keine &lt;Daten&gt;.</div>');
  assert.deepEqual(r.knoepfe, ['a-knopf zart klein', 'button', 'Mehr', 1, 'a-knopf']);
  assert.equal(r.klapp[0], true);
  assert.equal(r.klapp[1], '<div class="a-klapp"><button class="a-klapp-knopf" type="button"><span class="a-klapp-pfeil">▸</span>' +
    '<span>Details zeigen</span></button><div class="a-klapp-inhalt"><div>INHALT</div></div></div>');
  assert.deepEqual(r.klapp[2], [[true, 'Details verbergen'], [false, 'Details zeigen'], [true, 'Details verbergen']]);
  assert.equal(r.klapp[3], 0);
  assert.equal(r.klapp[4], 'Mehr');
  assert.equal(r.klapp[5], 'a-klapp-inhalt');
  await page.schliessen();
});

test('jede registrierte Ansicht rendert in ihre eigene Wurzel, auch beim erneuten Rendern', async () => {
  const page = await gebootet(u);
  const r = await page.evaluate(() => {
    const namen = Object.keys(APP.ansichten);
    // The portfolio draws into the dashboard's area; every other view has a root named after it.
    const wurzel = (n) => document.getElementById(n === 'portfolio' ? 'pf2-kopf' : n + '-wurzel');
    return [namen, namen.map((n) => {
      APP.ansichtZeigen(n);
      APP.neuRendern('feed');
      return [n, APP.zustand.ansicht === n && wurzel(n).childElementCount > 0];
    })];
  });
  assert.deepEqual(r[0].sort(), ['ausgaben', 'bitcoin', 'briefing', 'geopolitik', 'marktmap', 'mehr', 'portfolio', 'sektoren', 'signale', 'thesen', 'uebersicht']);
  for (const [n, gefuellt] of r[1]) assert.equal(gefuellt, true, n);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});

test('das Ansichten-Skript tut nichts ohne APP', async () => {
  u.ui.regeln.set('/app.js', { body: '/* kein Shell-Skript */', typ: 'text/javascript' });
  const page = await seiteLaden(u);
  await page.waitForLoadState('load');
  assert.deepEqual(await page.evaluate(() => [typeof window.APP, Object.keys(window.__QV_TESTHILFEN__).length]), ['undefined', 0]);
  assert.deepEqual(page.fehler, []);
  await page.schliessen();
});
