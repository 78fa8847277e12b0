/* Quorvalent views: every view is a render function registered in
 * APP.ansichten; it rebuilds its root completely from the website modules.
 * The helpers below are shared by the views and keep no state.
 *
 * Index of the views: registry name, the function that draws it, and its section below.
 *   APP.ansichten.ausgaben     ausgabenZeichnen         Briefing card and the view ausgaben
 *   APP.ansichten.uebersicht   the registered function  Overview
 *   APP.ansichten.briefing     briefingZeichnen         Personal briefing
 *   APP.ansichten.marktmap     the registered function  Research views and catalogue: Markt-Map
 *   APP.ansichten.sektoren     the registered function  Research views and catalogue: Sektoren
 *   APP.ansichten.thesen       the registered function  Research views and catalogue: Thesen
 *   APP.ansichten.geopolitik   the registered function  Research views and catalogue: Geopolitik
 *   APP.ansichten.mehr         the registered function  Research views and catalogue: Mehr
 *   APP.ansichten.signale      the registered function  Research views and catalogue: Signal-Center
 *   APP.ansichten.bitcoin      the registered function  Research views and catalogue: Bitcoin
 *   APP.ansichten.portfolio    the registered function  Portfolio view and account card
 *   APP.wertModal (a pop-up over any view)              Security pop-up
 * The shell (app.js) draws the view einstellungen itself (its section "Settings page and
 * diagnostics") and fills the fixed markup of laden, fehler, lesen and seite.
 *
 * Sections, in order. Wherever a section has styles, app.css heads them with the same name.
 *   Access to the page and the modules
 *   Data helpers
 *   Shared components
 *   Shared view state: chart and Fear & Greed caches, signals
 *   Briefing card and the view ausgaben
 *   Overview
 *   Personal briefing
 *   Research views and catalogue (Markt-Map, Sektoren, Thesen, Geopolitik, Mehr, Signal-Center, Bitcoin)
 *   Portfolio view and account card
 *   Security pop-up
 */
(function () {
  'use strict';

  const APP = window.APP;
  if (!APP) return;

  // ---------- Access to the page and the modules ----------

  const el = APP.el;
  const knoten = APP.knoten;

  // Page tests reach this script's private helpers through one hook instead of copying or
  // rewriting the script: a test sets window.__QV_TESTHILFEN__ to an empty object before the
  // page's scripts run, and every section hands the helpers its tests need to `fuerTests`.
  // The app never sets the global, so there the helpers stay private. Getters pass through as
  // getters, so a test sees a variable's current value.
  const testhilfen = window.__QV_TESTHILFEN__ !== null && typeof window.__QV_TESTHILFEN__ === 'object'
    ? window.__QV_TESTHILFEN__ : null;
  function fuerTests(hilfen) {
    if (testhilfen) Object.defineProperties(testhilfen, Object.getOwnPropertyDescriptors(hilfen));
  }

  // An absent export reads as an empty record, so every field read tolerates it.
  function D() {
    return window.DATEN || {};
  }

  function H() {
    return window.H;
  }

  function heute() {
    return APP.heuteIso();
  }

  function leer(wert) {
    return wert === undefined || wert === null || wert === '';
  }

  // ---------- Data helpers ----------

  // The texts of a list from the export or the feed: items that are no text, or blank, are skipped.
  function texte(wert) {
    return Array.isArray(wert) ? wert.filter(function (t) { return typeof t === 'string' && t.trim() !== ''; }) : [];
  }

  // The decimals that a record of the export asks for; missing (absent or null) means 2.
  function dezimalenVon(satz) {
    return leer(satz.dezimalen) ? 2 : satz.dezimalen;
  }

  function alleWerte() {
    const gruppen = D().watchlist;
    const werte = [];
    if (!Array.isArray(gruppen)) return werte;
    gruppen.forEach(function (gruppe) {
      if (!gruppe || !Array.isArray(gruppe.werte)) return;
      gruppe.werte.forEach(function (wert) {
        if (wert && wert.privat !== true) werte.push(wert);
      });
    });
    return werte;
  }

  function findeWert(ticker) {
    const werte = alleWerte();
    for (let i = 0; i < werte.length; i += 1) {
      if (werte[i].ticker === ticker) return werte[i];
    }
    return null;
  }

  function apiKurse(symbole) {
    const api = window.API;
    if (api && typeof api.kurse === 'function') return api.kurse(symbole);
    return Promise.resolve(null);
  }

  // Index levels are points, never converted into a currency.
  function istIndex(symbol) {
    return typeof symbol === 'string' && symbol.charAt(0) === '^';
  }

  function chartHoehe(referenz) {
    let breite = referenz ? referenz.clientWidth : 0;
    if (!breite) {
      const inhalt = el('a-inhalt');
      breite = inhalt ? inhalt.clientWidth : 0;
    }
    if (!breite) breite = 1200;
    return Math.min(400, Math.max(280, Math.round(breite * 0.26)));
  }

  function kursHTML(symbol, quote) {
    if (!quote || quote.kurs === undefined || quote.kurs === null) return 'k. A.';
    const stellen = quote.kurs >= 1000 ? 0 : 2;
    if (istIndex(symbol)) return H().fmtZahl(quote.kurs, stellen);
    return H().preisHTML(quote.kurs, quote.waehrung || 'USD', stellen);
  }

  function nachEx(a, b) {
    return a.ex < b.ex ? -1 : a.ex > b.ex ? 1 : 0;
  }

  function dividendenKommend() {
    const div = window.DIVIDENDEN || {};
    let liste;
    if (Array.isArray(div.kalender) && div.kalender.length > 0) {
      liste = div.kalender.slice();
    } else {
      liste = [];
      const werte = div.werte && typeof div.werte === 'object' ? div.werte : {};
      Object.keys(werte).forEach(function (ticker) {
        const n = werte[ticker] && werte[ticker].naechster;
        if (!n || leer(n.ex)) return;
        liste.push({
          ticker: ticker,
          ex: n.ex,
          zahl: leer(n.zahl) ? null : n.zahl,
          betrag: n.betrag,
          waehrung: leer(n.waehrung) ? null : n.waehrung,
          pro_jahr: leer(n.pro_jahr) ? null : n.pro_jahr,
        });
      });
    }
    const tag = heute();
    return liste
      .filter(function (e) { return e && typeof e.ex === 'string' && e.ex !== '' && e.ex >= tag; })
      .sort(nachEx);
  }

  function bestandMap() {
    const pf = window.PF;
    const map = {};
    if (!pf) return map;
    const store = pf.laden();
    const bestand = pf.bestandAusTransaktionen(store && Array.isArray(store.transaktionen) ? store.transaktionen : []);
    Object.keys(bestand || {}).forEach(function (ticker) {
      const posten = bestand[ticker];
      if (posten && posten.anzahl > 0) map[ticker] = posten;
    });
    return map;
  }

  // ---------- Shared components ----------

  // The action markup is always the views' own fixed markup, never module data.
  function karte(titel, aktionHTML) {
    const k = knoten('div', 'a-karte');
    if (titel) {
      const zeile = knoten('div', 'a-karte-titel', titel);
      if (aktionHTML) {
        const aktion = knoten('span', 'a-titel-aktion');
        aktion.innerHTML = aktionHTML;
        zeile.appendChild(aktion);
      }
      k.appendChild(zeile);
    }
    return k;
  }

  // wertHTML comes only from H.preisHTML, H.fmtZahl, H.fmtDelta or CHARTS.spark.
  function kachel(name, wertHTML, pill, sub) {
    const k = knoten('div', 'a-kachel');
    k.appendChild(knoten('div', 'a-kachel-name', name));
    const wert = knoten('div', 'a-kachel-wert');
    wert.innerHTML = leer(wertHTML) ? '' : String(wertHTML);
    k.appendChild(wert);
    if (!leer(sub)) k.appendChild(knoten('div', 'a-kachel-sub', sub));
    if (pill) {
      const halter = knoten('div');
      halter.style.marginTop = '4px';
      halter.appendChild(pill);
      k.appendChild(halter);
    }
    return k;
  }

  function zeile(logoTicker, logoPfad, name, sub, rechts) {
    const z = knoten('div', 'a-zeile');
    z.appendChild(APP.logoElement(logoTicker, true, logoPfad));
    const haupt = knoten('div', 'a-zeile-haupt');
    haupt.appendChild(knoten('div', 'a-zeile-name', name));
    haupt.appendChild(knoten('div', 'a-zeile-sub', leer(sub) ? '' : sub));
    z.appendChild(haupt);
    if (rechts) {
      const r = knoten('div', 'a-zeile-rechts');
      r.append(rechts);
      z.appendChild(r);
    }
    return z;
  }

  function leerHinweis(text) {
    return knoten('div', 'a-leer-hinweis', text);
  }

  function knopf(text, klassen, handler) {
    const b = knoten('button', klassen ? 'a-knopf ' + klassen : 'a-knopf', text);
    b.type = 'button';
    if (handler) b.addEventListener('click', handler);
    return b;
  }

  function klappbar(ziel, zuText, aufText, inhalt) {
    const bereich = knoten('div', 'a-klapp');
    const schalter = knoten('button', 'a-klapp-knopf');
    schalter.type = 'button';
    const beschriftung = knoten('span', null, zuText);
    schalter.append(knoten('span', 'a-klapp-pfeil', '▸'), beschriftung);
    const huelle = knoten('div', 'a-klapp-inhalt');
    const innen = knoten('div');
    if (inhalt) innen.appendChild(inhalt);
    huelle.appendChild(innen);
    bereich.append(schalter, huelle);
    schalter.addEventListener('click', function (ev) {
      ev.stopPropagation();
      const offen = bereich.classList.toggle('offen');
      beschriftung.textContent = offen ? (aufText || zuText) : zuText;
    });
    if (ziel) ziel.appendChild(bereich);
    return bereich;
  }

  fuerTests({ alleWerte, findeWert, apiKurse, istIndex, chartHoehe, kursHTML, dividendenKommend, bestandMap,
    karte, kachel, zeile, leerHinweis, knopf, klappbar });

  // ---------- Shared view state: chart and Fear & Greed caches, signals ----------

  // Price histories keyed by symbol + '|max'. Only real histories go in and none
  // leaves before the page is loaded again, so each symbol is fetched once.
  const chartCache = new Map();

  function chartSchluessel(symbol) {
    return String(symbol) + '|max';
  }

  // An answer of API.chart counts as a history only with more than one value.
  function istHistorie(antwort) {
    return !!antwort && typeof antwort === 'object' && Array.isArray(antwort.werte) && antwort.werte.length > 1;
  }

  // The first live Fear & Greed reading that was not null; it is never replaced.
  let fgCache = null;

  // The reading every view shows: the live one once it came, else the export's.
  function fgLesung() {
    if (fgCache) return fgCache;
    const btc = D().bitcoin;
    return btc && btc.fg && typeof btc.fg === 'object' ? btc.fg : null;
  }

  // The red-to-green bar with its marker at the value, held inside the bar.
  function fgSkala(wert) {
    const balken = knoten('div', 'a-fg-balken');
    const marke = knoten('span', 'a-fg-marke');
    const zahl = typeof wert === 'number' ? wert : Number(wert);
    const p = Number.isFinite(zahl) ? Math.min(100, Math.max(0, zahl)) : 0;
    marke.style.left = p + '%';
    balken.appendChild(marke);
    return balken;
  }

  // Editorial order of the signal categories; anything else ranks after them.
  const SIGNAL_ORDNUNG = Object.freeze({
    markt: 0,
    sektor: 1,
    these: 2,
    termine: 3,
    watchlist: 4,
    hotstock: 5,
  });

  function signalRang(kategorie) {
    return typeof kategorie === 'string' && Object.prototype.hasOwnProperty.call(SIGNAL_ORDNUNG, kategorie)
      ? SIGNAL_ORDNUNG[kategorie] : 9;
  }

  // A sorted copy; the sort is stable, so one category keeps the export's order.
  function signaleSortiert(liste) {
    if (!Array.isArray(liste)) return [];
    return liste
      .filter(function (s) { return s !== null && typeof s === 'object'; })
      .sort(function (a, b) { return signalRang(a.kategorie) - signalRang(b.kategorie); });
  }

  function signalZeile(signal) {
    const s = signal || {};
    const z = knoten('div', 'a-zeile');
    z.appendChild(knoten('span', 'a-signal-punkt ' + (leer(s.schwere) ? 'info' : String(s.schwere))));
    const haupt = knoten('div', 'a-zeile-haupt');
    haupt.appendChild(knoten('div', 'a-zeile-name', leer(s.titel) ? '' : s.titel));
    const sub = knoten('div', 'a-zeile-sub', leer(s.text) ? '' : s.text);
    sub.style.fontFamily = 'var(--sans)';
    sub.style.whiteSpace = 'normal';
    haupt.appendChild(sub);
    z.appendChild(haupt);
    return z;
  }

  // The day's change of a portfolio valuation in percent, measured against the
  // value before the day's move; null (the "k. A." pill) when the total or that
  // value is not positive or a figure is missing, so no Infinity and no flipped sign.
  function tagesAenderungPct(bewertung) {
    const b = bewertung || {};
    const gesamt = b.gesamt_eur;
    const delta = b.tages_delta_eur;
    if (!Number.isFinite(gesamt) || !Number.isFinite(delta)) return null;
    const vorher = gesamt - delta;
    if (!(gesamt > 0) || !(vorher > 0)) return null;
    return delta / vorher * 100;
  }

  // Views that draw charts sized to the window redraw once the size settles.
  document.addEventListener('a-resize', function () {
    try {
      const ansicht = APP.zustand.ansicht;
      if (ansicht === 'marktmap' || ansicht === 'bitcoin') {
        const fn = APP.ansichten[ansicht];
        if (typeof fn === 'function') fn();
      } else if (ansicht === 'uebersicht') {
        chartZeichnen();
      }
    } catch (e) {
      console.error(e);
    }
  });

  fuerTests({
    chartCache, chartSchluessel, istHistorie, fgLesung, fgSkala, SIGNAL_ORDNUNG, signalRang, signaleSortiert,
    signalZeile, tagesAenderungPct,
    get fgCache() { return fgCache; },
    set fgCache(v) { fgCache = v; },
  });

  // ---------- end: Shared view state: chart and Fear & Greed caches, signals ----------

  // ---------- Briefing card and the view ausgaben ----------

  const EDITION_NAMEN = { daily: 'Daily', weekly: 'Weekly', hotstocks: 'Hot Stocks' };

  function bekannteEdition(edition) {
    return typeof edition === 'string' && Object.prototype.hasOwnProperty.call(EDITION_NAMEN, edition);
  }

  // A feed value shown as text: texts and finite numbers count, anything else is missing.
  function feedText(wert) {
    if (typeof wert === 'string') return wert;
    if (typeof wert === 'number' && Number.isFinite(wert)) return String(wert);
    return '';
  }

  function kernpunkte(eintrag, maxPunkte) {
    const punkte = texte(eintrag.kernpunkte);
    return typeof maxPunkte === 'number' && maxPunkte > 0 ? punkte.slice(0, maxPunkte) : punkte;
  }

  // The card is drawn once; its "Neu" mark reflects the read state at this moment.
  function briefKarte(e, maxPunkte, titelZeile) {
    const edition = e.edition;
    // Only the three known editions become classes: classList.add throws on blanks.
    const ohneEdition = typeof edition !== 'string' || edition === '';
    const farbe = ohneEdition ? 'daily' : bekannteEdition(edition) ? edition : '';

    const karteEl = knoten('article', 'a-brief-karte');
    if (farbe) karteEl.classList.add(farbe);
    karteEl.tabIndex = 0;

    if (typeof titelZeile === 'string' && titelZeile !== '') {
      karteEl.appendChild(knoten('div', 'a-kachel-name', titelZeile));
    }

    const kopf = knoten('div', 'a-brief-kopf');
    kopf.appendChild(knoten('span', farbe ? 'a-chip ' + farbe : 'a-chip',
      bekannteEdition(edition) ? EDITION_NAMEN[edition] : 'Briefing'));
    kopf.appendChild(knoten('span', 'a-brief-datum', feedText(e.datum_text) || feedText(e.datum)));
    if (APP.istNeu(e)) kopf.appendChild(knoten('span', 'a-neu', 'Neu'));
    karteEl.appendChild(kopf);

    karteEl.appendChild(knoten('div', 'a-schlagzeile',
      feedText(e.schlagzeile) || feedText(e.titel) || 'Ohne Schlagzeile'));

    const punkte = kernpunkte(e, maxPunkte);
    if (punkte.length > 0) {
      const liste = knoten(edition === 'hotstocks' ? 'ol' : 'ul', 'a-punkte');
      punkte.forEach(function (p) { liste.appendChild(knoten('li', null, p)); });
      karteEl.appendChild(liste);
    }

    function oeffnen() {
      APP.briefingLesen(e);
    }
    karteEl.addEventListener('click', oeffnen);
    karteEl.addEventListener('keydown', function (ev) {
      if (ev.target !== karteEl || (ev.key !== 'Enter' && ev.key !== ' ')) return;
      ev.preventDefault();
      oeffnen();
    });
    return karteEl;
  }

  const AUSGABEN_FILTER = [['alle', 'Alle'], ['daily', 'Daily'], ['weekly', 'Weekly'], ['hotstocks', 'Hot Stocks']];

  // Read once per page life; an unknown stored key is kept as it is and marks no button.
  let ausgabenFilter = (function () {
    const wert = APP.speicherLesen('qv_filter');
    return wert === null || wert === '' ? 'alle' : wert;
  })();

  function ausgabenFilterSetzen(schluessel) {
    ausgabenFilter = schluessel;
    // Without storage the choice lasts only for this page life.
    APP.speicherSchreiben('qv_filter', schluessel);
  }

  function filterLeiste(neuZeichnen) {
    const halter = knoten('div', 'a-ausgaben-filter');
    const leiste = knoten('div', 'a-segmente');
    AUSGABEN_FILTER.forEach(function (paar) {
      const an = paar[0] === ausgabenFilter;
      const b = knoten('button', an ? 'aktiv' : '', paar[1]);
      b.type = 'button';
      b.setAttribute('aria-pressed', an ? 'true' : 'false');
      b.addEventListener('click', function () {
        ausgabenFilterSetzen(paar[0]);
        neuZeichnen();
      });
      leiste.appendChild(b);
    });
    halter.appendChild(leiste);
    return halter;
  }

  function ausgabenZeichnen() {
    const w = el('ausgaben-wurzel');
    if (!w) return;
    w.textContent = '';
    const liste = APP.eintraege();

    const picks = liste.find(function (e) { return e.edition === 'hotstocks'; });
    if (picks) {
      const block = knoten('div', 'a-ausgaben-picks');
      block.appendChild(briefKarte(picks, 0, 'Hot Stocks — neueste Picks'));
      w.appendChild(block);
    }

    w.appendChild(filterLeiste(ausgabenZeichnen));

    const grid = knoten('div', 'a-feed-grid');
    const auswahl = ausgabenFilter === 'alle' ? liste : liste.filter(function (e) {
      return e.edition === ausgabenFilter;
    });
    if (auswahl.length === 0) grid.appendChild(leerHinweis('Keine Ausgaben in dieser Auswahl.'));
    auswahl.forEach(function (e) { grid.appendChild(briefKarte(e, 3)); });
    w.appendChild(grid);
    if (APP.erstesRendern('ausgaben')) APP.stagger(grid);

    const feed = APP.zustand.feed;
    w.appendChild(knoten('div', 'a-fussnote', feedText(feed && feed.hinweis)));
  }

  APP.ansichten.ausgaben = function () {
    ausgabenZeichnen();
  };

  // ---------- end: Briefing card and the view ausgaben ----------

  // ---------- Overview ----------

  const MARKT_SYMBOLE = ['^GSPC', '^IXIC', '^GDAXI', '^N225', 'BTC-USD'];
  const MARKT_NAME = Object.freeze({
    '^GSPC': 'S&P 500',
    '^IXIC': 'Nasdaq',
    '^GDAXI': 'DAX',
    '^N225': 'Nikkei 225',
    'BTC-USD': 'Bitcoin',
  });

  // Without storage a choice holds until the page is loaded again.
  const speicherLesen = APP.speicherLesen;
  const speicherSchreiben = APP.speicherSchreiben;

  let chartSymbol = (function () {
    const gespeichert = speicherLesen('qv_chart_symbol');
    return MARKT_SYMBOLE.indexOf(gespeichert) >= 0 ? gespeichert : '^GSPC';
  })();

  // The last live quote with a price, per market symbol; merged, never cleared.
  const liveKurse = new Map();

  function uebersichtAktiv() {
    return APP.zustand.ansicht === 'uebersicht';
  }

  function hatKurs(quote) {
    return !!quote && quote.kurs !== undefined && quote.kurs !== null;
  }

  function letzteWerte(liste, anzahl) {
    return Array.isArray(liste) ? liste.slice(-anzahl) : [];
  }

  function hatVerlauf(quote) {
    return !!quote && Array.isArray(quote.spark) && quote.spark.length > 1;
  }

  function feld(wert) {
    return wert === undefined ? null : wert;
  }

  // The export's own quote of a market symbol, never a live one.
  function statischerKurs(symbol) {
    const d = D();
    const indizes = Array.isArray(d.indizes) ? d.indizes : [];
    for (let i = 0; i < indizes.length; i += 1) {
      const x = indizes[i];
      if (x && x.symbol === symbol) {
        return { kurs: feld(x.kurs), delta_1t_pct: feld(x.delta_1t_pct),
          spark: Array.isArray(x.spark_30t) ? x.spark_30t : null, waehrung: null, stand: x.stand };
      }
    }
    const btc = d.bitcoin;
    if (symbol === 'BTC-USD' && btc && Array.isArray(btc.kurse) && btc.kurse.length > 0) {
      return { kurs: feld(btc.kurse[btc.kurse.length - 1]), delta_1t_pct: feld(btc.delta_1t_pct),
        spark: letzteWerte(btc.kurse, 30), waehrung: 'USD', stand: btc.stand };
    }
    const rohstoffe = Array.isArray(d.rohstoffe) ? d.rohstoffe : [];
    for (let i = 0; i < rohstoffe.length; i += 1) {
      const r = rohstoffe[i];
      if (r && r.symbol === symbol) {
        return { kurs: feld(r.kurs), delta_1t_pct: feld(r.delta_1t_pct), waehrung: feld(r.waehrung),
          stand: r.stand, spark: letzteWerte(r.kurse, 30) };
      }
    }
    return null;
  }

  function kachelKurs(symbol) {
    const live = liveKurse.get(symbol);
    return hatKurs(live) ? live : statischerKurs(symbol);
  }

  // A tile or head without any quote shows the bare "k. A." pill.
  function kursPill(quote) {
    return quote ? APP.pill(quote.delta_1t_pct, '1T') : APP.pill(null);
  }

  function zahlAus(wert) {
    if (typeof wert === 'number') return wert;
    if (typeof wert === 'string' && wert.trim() !== '') return Number(wert);
    return NaN;
  }

  function faktorTon(punkte) {
    const n = zahlAus(punkte);
    return n > 0 ? 'pos' : n < 0 ? 'neg' : 'neutral';
  }

  function faktorPunkte(punkte) {
    const n = zahlAus(punkte);
    if (!Number.isFinite(n)) return 'k. A.';
    return (n > 0 ? '+' : '') + String(n);
  }

  // Where the meter's point stands, in percent of its width.
  function ampelPosition(score, maxScore) {
    let p = 50;
    if (Number.isFinite(score) && Number.isFinite(maxScore) && maxScore !== 0) {
      p = Math.round(((score + maxScore) / (2 * maxScore)) * 100);
    }
    return Math.min(98, Math.max(2, p));
  }

  function ampelBanner(a) {
    const banner = knoten('div', 'a-ampel' + (leer(a.farbe) ? '' : ' ' + String(a.farbe)));
    const links = knoten('div', 'a-ampel-links');
    links.appendChild(knoten('div', 'a-kachel-name', 'Marktampel · Stand ' + H().datumDe(a.stand)));
    const modus = knoten('div', 'a-ampel-modus', leer(a.modus) ? 'k. A.' : a.modus);
    if (a.euphorie_flag === true) {
      const warnung = knoten('span', 'a-pill neg', 'Euphorie-Warnung');
      warnung.style.fontSize = '10.5px';
      warnung.style.verticalAlign = 'middle';
      modus.append(' ', warnung);
    }
    links.appendChild(modus);
    const meter = knoten('div', 'ampel-meter');
    const punkt = knoten('span', 'ampel-meter-punkt');
    punkt.style.left = ampelPosition(a.score, a.max_score) + '%';
    meter.appendChild(punkt);
    links.appendChild(meter);
    const maxText = Number.isFinite(a.max_score) && a.max_score !== 0 ? String(a.max_score) : '–';
    links.appendChild(knoten('div', 'a-ampel-score',
      'Score ' + (leer(a.score) ? 'k. A.' : String(a.score)) + ' / ±' + maxText));
    banner.appendChild(links);

    const faktoren = (Array.isArray(a.faktoren) ? a.faktoren : []).filter(function (f) {
      return f !== null && typeof f === 'object';
    });
    const chips = knoten('div', 'ampel-chips');
    faktoren.forEach(function (f) {
      const chip = knoten('span', 'faktor-chip');
      chip.title = leer(f.deutung) ? '' : String(f.deutung);
      chip.appendChild(knoten('span', 'fc-name', leer(f.faktor) ? '' : f.faktor));
      chip.appendChild(knoten('span', 'fc-wert mono ' + faktorTon(f.punkte), leer(f.wert) ? 'k. A.' : f.wert));
      chips.appendChild(chip);
    });
    banner.appendChild(chips);

    const erklaert = faktoren.some(function (f) { return !leer(f.deutung); });
    if (erklaert) {
      const inhalt = knoten('div');
      faktoren.forEach(function (f) {
        const reihe = knoten('div', 'a-ampel-deutung');
        reihe.appendChild(knoten('span', 'mono ' + faktorTon(f.punkte),
          (leer(f.faktor) ? '' : String(f.faktor)) + ' ' + faktorPunkte(f.punkte) + ' · ' +
          (leer(f.wert) ? '' : String(f.wert))));
        reihe.appendChild(knoten('span', 'a-deutung-text', leer(f.deutung) ? '' : f.deutung));
        inhalt.appendChild(reihe);
      });
      if (!leer(a.methodik)) inhalt.appendChild(knoten('div', 'a-fussnote', a.methodik));
      const klapp = knoten('div', 'a-ampel-klapp');
      klappbar(klapp, 'Faktoren erklärt', 'Faktoren einklappen', inhalt);
      banner.appendChild(klapp);
    }
    return banner;
  }

  function chartKarte() {
    const k = karte(null);
    k.id = 'a-chart-karte';
    const kopf = knoten('div', 'a-chart-kopf');
    kopf.appendChild(knoten('span', 'a-karte-titel', 'Markt'));
    const name = knoten('span');
    name.id = 'a-chart-name';
    const kurs = knoten('span', 'a-kachel-wert');
    kurs.id = 'a-chart-kurs';
    const pill = knoten('span');
    pill.id = 'a-chart-pill';
    kopf.append(name, kurs, pill);
    const ziel = knoten('div');
    ziel.id = 'a-chart-ziel';
    const stand = knoten('div', 'a-fussnote');
    stand.id = 'a-chart-stand';
    k.append(kopf, ziel, stand);
    return k;
  }

  // Drawn only into the shown view: a hidden area measures 0 px and the chart
  // would come out oversized.
  function historieZeichnen(symbol, historie, ziel, stand) {
    if (!uebersichtAktiv() || !ziel.isConnected) return;
    let werte = historie.werte;
    let einheit = '';
    let umgerechnet = false;
    const index = istIndex(symbol);
    if (!index) {
      const geld = H().chartGeld(historie.werte, leer(historie.waehrung) ? 'USD' : historie.waehrung);
      werte = geld.werte;
      einheit = geld.einheit;
      umgerechnet = geld.umgerechnet === true;
    }
    window.CHARTS.linie(ziel, {
      daten: historie.daten,
      werte: werte,
      dezimalen: 0,
      einheit: einheit,
      start_bereich: '1J',
      nulllinie: false,
      hoehe: chartHoehe(ziel),
    });
    stand.textContent = 'Stand ' + (leer(historie.stand) ? 'k. A.' : String(historie.stand)) + ' · ' +
      (leer(historie.quelle) ? 'Tagesexport' : String(historie.quelle)) +
      (index ? ' · Indexpunkte' : umgerechnet ? ' · umgerechnet in ' + einheit : '');
  }

  // Without a live history: the export's 30-day path, never cached, so the
  // next drawing asks the live layer again.
  function ersatzZeichnen(symbol, ziel, stand) {
    const quote = statischerKurs(symbol);
    if (hatVerlauf(quote)) {
      window.CHARTS.linie(ziel, {
        daten: null,
        werte: quote.spark,
        dezimalen: 0,
        einheit: '',
        bereiche: false,
        hoehe: chartHoehe(ziel),
      });
      stand.textContent = '30-Tage-Verlauf aus dem Tagesexport (Live-Chart derzeit nicht erreichbar) · Stand ' +
        (leer(quote.stand) ? 'k. A.' : String(quote.stand));
    } else {
      ziel.textContent = '';
      ziel.appendChild(leerHinweis('Chart derzeit nicht verfügbar (k. A.).'));
      stand.textContent = '';
    }
  }

  // A live-layer request that throws or rejects counts as a null answer.
  function anfragen(aufruf) {
    try {
      return Promise.resolve(aufruf()).catch(function () { return null; });
    } catch (e) {
      return Promise.resolve(null);
    }
  }

  function chartHistorieHolen(symbol) {
    const api = window.API;
    if (!api || !(api.backend || api.live) || typeof api.chart !== 'function') return Promise.resolve(null);
    return anfragen(function () { return api.chart(symbol, 'max'); });
  }

  function chartKopfSetzen(symbol) {
    const quote = kachelKurs(symbol);
    const name = el('a-chart-name');
    const kurs = el('a-chart-kurs');
    const pill = el('a-chart-pill');
    if (name) name.textContent = Object.prototype.hasOwnProperty.call(MARKT_NAME, symbol) ? MARKT_NAME[symbol] : symbol;
    if (kurs) kurs.innerHTML = kursHTML(symbol, quote);
    if (pill) pill.replaceChildren(kursPill(quote));
  }

  function chartZeichnen() {
    const ziel = el('a-chart-ziel');
    const stand = el('a-chart-stand');
    if (!ziel || !stand || !ziel.isConnected) return;
    const symbol = chartSymbol;
    chartKopfSetzen(symbol);
    const schluessel = chartSchluessel(symbol);
    if (chartCache.has(schluessel)) {
      historieZeichnen(symbol, chartCache.get(schluessel), ziel, stand);
      return;
    }
    const skelett = knoten('div', 'a-skelett');
    skelett.style.height = '280px';
    skelett.style.margin = '0';
    ziel.replaceChildren(skelett);
    chartHistorieHolen(symbol).then(function (antwort) {
      try {
        if (istHistorie(antwort)) {
          chartCache.set(schluessel, antwort);
          if (chartSymbol === symbol) historieZeichnen(symbol, antwort, ziel, stand);
          return;
        }
        if (chartSymbol !== symbol || !uebersichtAktiv() || !ziel.isConnected) return;
        ersatzZeichnen(symbol, ziel, stand);
      } catch (e) {
        console.error(e);
      }
    });
  }

  function marktKacheln() {
    const grid = knoten('div', 'a-kachel-grid');
    grid.id = 'a-markt-kacheln';
    MARKT_SYMBOLE.forEach(function (symbol) {
      const quote = kachelKurs(symbol);
      const kachelKnopf = knoten('button', symbol === chartSymbol ? 'a-kachel aktiv' : 'a-kachel');
      kachelKnopf.type = 'button';
      kachelKnopf.setAttribute('data-symbol', symbol);
      kachelKnopf.appendChild(knoten('div', 'a-kachel-name', MARKT_NAME[symbol]));
      const wert = knoten('div', 'a-kachel-wert');
      wert.innerHTML = kursHTML(symbol, quote);
      kachelKnopf.appendChild(wert);
      if (hatVerlauf(quote)) kachelKnopf.insertAdjacentHTML('beforeend', window.CHARTS.spark(quote.spark, 120, 26));
      const pillHalter = knoten('div', 'a-kachel-delta');
      pillHalter.appendChild(kursPill(quote));
      kachelKnopf.appendChild(pillHalter);
      kachelKnopf.addEventListener('click', function () {
        chartSymbol = symbol;
        speicherSchreiben('qv_chart_symbol', symbol);
        grid.querySelectorAll('.a-kachel').forEach(function (k) {
          k.classList.toggle('aktiv', k === kachelKnopf);
        });
        chartZeichnen();
      });
      grid.appendChild(kachelKnopf);
    });
    return grid;
  }

  function zumPortfolio() {
    APP.ansichtWaehlen('portfolio', true);
  }

  function nachWertEur(a, b) {
    const wa = typeof a.wert_eur === 'number' ? a.wert_eur : 0;
    const wb = typeof b.wert_eur === 'number' ? b.wert_eur : 0;
    return wb - wa;
  }

  // Returns the card and, for the first render, the count-up of its total.
  function portfolioKarte() {
    const k = karte('Portfolio');
    const pf = window.PF;
    if (!pf || typeof pf.laden !== 'function' || typeof pf.bewerten !== 'function') {
      k.appendChild(leerHinweis('Portfolio-Modul nicht geladen.'));
      return { karte: k, zaehlen: null };
    }
    const store = pf.laden();
    const transaktionen = store && Array.isArray(store.transaktionen) ? store.transaktionen : [];
    if (transaktionen.length === 0) {
      k.appendChild(leerHinweis('Noch keine Transaktionen — starte im Portfolio-Tab.'));
      const mitte = knoten('div');
      mitte.style.textAlign = 'center';
      mitte.appendChild(knopf('Portfolio öffnen', 'zart klein', zumPortfolio));
      k.appendChild(mitte);
      return { karte: k, zaehlen: null };
    }
    const b = pf.bewerten(store) || {};
    const gesamt = b.gesamt_eur;
    const format = function (x) {
      return typeof x === 'number' && Number.isFinite(x) ? H().preisHTML(x, 'EUR', 0) : 'k. A.';
    };
    const hero = knoten('div', 'a-hero-wert');
    k.appendChild(hero);

    const pills = knoten('div', 'a-pf-pills');
    pills.appendChild(APP.pill(tagesAenderungPct(b), 'heute'));
    const investiert = b.investiert_eur;
    if (Number.isFinite(gesamt) && Number.isFinite(investiert) && investiert !== 0) {
      pills.appendChild(APP.pill((gesamt / investiert - 1) * 100, 'gesamt'));
    }
    k.appendChild(pills);

    const zeilen = (Array.isArray(b.zeilen) ? b.zeilen : []).filter(function (z) {
      return z !== null && typeof z === 'object';
    }).sort(nachWertEur).slice(0, 3);
    zeilen.forEach(function (z) {
      const ticker = z.pos ? z.pos.ticker : null;
      const info = z.info || {};
      const sub = typeof z.gewicht_pct === 'number' ? H().fmtZahl(z.gewicht_pct, 1) + ' % Gewicht' : '';
      k.appendChild(zeile(ticker, info.logo, leer(info.name) ? ticker : info.name, sub,
        APP.pill(z.delta_1t_pct, '1T')));
    });
    if (Array.isArray(b.offen) && b.offen.length > 0) {
      k.appendChild(knoten('div', 'a-fussnote', 'Ohne aktuellen Kurs: ' + b.offen.join(', ') + ' (k. A.).'));
    }
    const fuss = knoten('div');
    fuss.style.marginTop = '10px';
    fuss.appendChild(knopf('Zum Portfolio', 'zart klein', zumPortfolio));
    k.appendChild(fuss);
    hero.innerHTML = format(gesamt);
    return { karte: k, zaehlen: function () { APP.zaehleHoch(hero, gesamt, format); } };
  }

  function fgKarte() {
    const k = karte('Fear & Greed · Krypto');
    const ziel = knoten('div');
    ziel.id = 'a-fg-ziel';
    k.appendChild(ziel);
    return k;
  }

  function fgFuellen(ziel, lesung) {
    ziel.textContent = '';
    if (!lesung || leer(lesung.wert)) {
      ziel.appendChild(leerHinweis('k. A.'));
      return;
    }
    const reihe = knoten('div', 'a-fg-reihe');
    const wert = knoten('span', 'a-kachel-wert', lesung.wert);
    wert.style.fontSize = '26px';
    reihe.append(wert, knoten('span', 'a-kachel-sub', leer(lesung.label) ? '' : lesung.label));
    const vor = leer(lesung.wert_vor_7t) ? '' : 'Vor 7 Tagen: ' + String(lesung.wert_vor_7t) + ' · ';
    ziel.append(reihe, fgSkala(lesung.wert),
      knoten('div', 'a-kachel-sub', vor + 'Stand ' + (leer(lesung.stand) ? 'k. A.' : String(lesung.stand))));
  }

  // Asked until the first reading with a value arrives; the reading then holds
  // for the page's life. The answer fills only the card that asked: after a re-render
  // the new card has asked itself.
  function fgHolen() {
    const api = window.API;
    if (!api || api.live !== true || fgCache || typeof api.feargreed !== 'function') return;
    const ziel = el('a-fg-ziel');
    anfragen(function () { return api.feargreed(); }).then(function (antwort) {
      try {
        if (!fgCache && antwort && typeof antwort === 'object' && !leer(antwort.wert)) fgCache = antwort;
        if (fgCache && ziel && ziel.isConnected) fgFuellen(ziel, fgCache);
      } catch (e) {
        console.error(e);
      }
    });
  }

  const SIGNAL_KNOPF = '<button type="button" class="a-knopf zart klein" data-ansicht="signale">Signal-Center</button>';

  function signalKarte() {
    const k = karte('Top-Signale', SIGNAL_KNOPF);
    const signale = signaleSortiert(D().signale);
    if (signale.length === 0) {
      k.appendChild(leerHinweis('Keine Signale (k. A.).'));
      return k;
    }
    signale.slice(0, 4).forEach(function (s) { k.appendChild(signalZeile(s)); });
    if (signale.length > 4) {
      const rest = knoten('div');
      signale.slice(4).forEach(function (s) { rest.appendChild(signalZeile(s)); });
      klappbar(k, 'Alle ' + signale.length + ' Signale anzeigen', 'Weniger anzeigen', rest);
    }
    return k;
  }

  function moverZeile(w) {
    const z = zeile(w.ticker, w.logo, leer(w.name) ? w.ticker : w.name, w.ticker, APP.pill(w.delta_1t_pct));
    z.style.cursor = 'pointer';
    z.addEventListener('click', function () {
      if (typeof APP.wertModal === 'function') APP.wertModal(w.ticker);
    });
    return z;
  }

  function moverPaar(links, rechts) {
    const grid = knoten('div', 'a-movers-grid');
    [links, rechts].forEach(function (spalte) {
      const s = knoten('div');
      spalte.forEach(function (w) { s.appendChild(moverZeile(w)); });
      grid.appendChild(s);
    });
    return grid;
  }

  // Both columns come from the two ends of the list independently, so short
  // lists show some values twice.
  function moverKarte() {
    const k = karte('Watchlist-Movers · 1 Tag');
    const werte = alleWerte().filter(function (w) {
      return typeof w.delta_1t_pct === 'number' && !Number.isNaN(w.delta_1t_pct);
    }).sort(function (a, b) { return b.delta_1t_pct - a.delta_1t_pct; });
    if (werte.length === 0) {
      k.appendChild(leerHinweis('k. A.'));
      return k;
    }
    const n = werte.length;
    k.appendChild(moverPaar(werte.slice(0, 4), werte.slice(-4).reverse()));
    if (n > 8) {
      klappbar(k, 'Mehr Movers anzeigen', 'Weniger anzeigen',
        moverPaar(werte.slice(4, 9), werte.slice(Math.max(0, n - 9), n - 4).reverse()));
    }
    return k;
  }

  function briefingSpalte() {
    const spalte = knoten('div');
    const liste = APP.eintraege();
    let brief = null;
    let hot = null;
    for (let i = 0; i < liste.length && (!brief || !hot); i += 1) {
      const e = liste[i];
      if (e.edition === 'hotstocks') hot = hot || e;
      else brief = brief || e;
    }
    if (brief) spalte.appendChild(briefKarte(brief, 3, 'Neuestes Briefing'));
    if (hot) {
      const halter = knoten('div');
      halter.style.marginTop = brief ? '16px' : '0';
      halter.appendChild(briefKarte(hot, 3, 'Hot Stocks — neueste Picks'));
      spalte.appendChild(halter);
    }
    if (!brief && !hot) {
      const k = karte('Briefings');
      k.appendChild(leerHinweis('Noch keine Ausgaben im Feed.'));
      spalte.appendChild(k);
    }
    return spalte;
  }

  function nachTermin(a, b) {
    return a.termin < b.termin ? -1 : a.termin > b.termin ? 1 : 0;
  }

  function terminKarte() {
    const k = karte('Anstehende Zahlen');
    const tag = heute();
    const werte = alleWerte().filter(function (w) {
      return typeof w.termin === 'string' && w.termin !== '' && w.termin >= tag;
    }).sort(nachTermin).slice(0, 6);
    if (werte.length === 0) {
      k.appendChild(leerHinweis('Keine anstehenden Termine (k. A.).'));
      return k;
    }
    werte.forEach(function (w) {
      const tage = H().tageBis(w.termin);
      const rechts = knoten('span', null, H().datumDe(w.termin) +
        (tage !== null && tage !== undefined && tage <= 7 ? ' · in ' + tage + ' T' : ''));
      k.appendChild(zeile(w.ticker, w.logo, leer(w.name) ? w.ticker : w.name, w.ticker, rechts));
    });
    return k;
  }

  const KALENDER_KNOPF = '<button type="button" class="a-knopf zart klein" data-ansicht="portfolio" ' +
    'data-pftab="dividenden">Kalender</button>';

  function dividendenKarte() {
    const k = karte('Nächste Dividenden', KALENDER_KNOPF);
    const alle = dividendenKommend();
    const bestand = bestandMap();
    const istEigen = function (e) { return Object.prototype.hasOwnProperty.call(bestand, e.ticker); };
    const eigene = alle.filter(istEigen);
    const liste = (eigene.length > 0 ? eigene : alle).slice(0, 3);
    if (liste.length === 0) {
      k.appendChild(leerHinweis('Keine anstehenden Termine (k. A.).'));
      return k;
    }
    liste.forEach(function (e) {
      const wert = findeWert(e.ticker);
      const betrag = leer(e.betrag) ? 'k. A.' : H().preisText(e.betrag, leer(e.waehrung) ? 'USD' : e.waehrung, 2);
      k.appendChild(zeile(e.ticker, wert ? wert.logo : null, e.ticker,
        'Ex ' + H().datumDe(e.ex) + (istEigen(e) ? ' · im Portfolio' : ''), knoten('span', null, betrag)));
    });
    return k;
  }

  function fussnote() {
    const meta = D().meta || {};
    return knoten('div', 'a-fussnote', 'Kursdaten: Stand ' + H().datumDe(meta.kurs_stand) +
      (leer(meta.kurs_quelle) ? '' : ' · ' + String(meta.kurs_quelle)) +
      ' · Live-Aufwertung über die eigene API, sobald erreichbar. Keine Anlageberatung.');
  }

  // A gap or fault in one source leaves the other cards standing.
  function sicher(titel, bauen) {
    try {
      return bauen();
    } catch (e) {
      console.error(e);
      const k = karte(titel);
      k.appendChild(leerHinweis('k. A.'));
      return k;
    }
  }

  function zweiSpalten(links, rechts) {
    const reihe = knoten('div', 'a-zwei-spalten');
    reihe.append(links, rechts);
    return reihe;
  }

  APP.ansichten.uebersicht = function () {
    const w = el('uebersicht-wurzel');
    if (!w) return;
    const erstes = APP.erstesRendern('uebersicht');
    w.textContent = '';
    const d = D();
    if (d.ampel && typeof d.ampel === 'object') {
      const banner = sicher(null, function () { return ampelBanner(d.ampel); });
      w.appendChild(banner);
    }

    const haupt = knoten('div', 'a-dash-haupt');
    haupt.appendChild(chartKarte());
    const seite = knoten('div', 'a-dash-seite');
    let zaehlen = null;
    seite.appendChild(sicher('Portfolio', function () {
      const pf = portfolioKarte();
      zaehlen = pf.zaehlen;
      return pf.karte;
    }));
    seite.appendChild(fgKarte());
    haupt.appendChild(seite);
    w.appendChild(haupt);

    w.appendChild(marktKacheln());

    const links = knoten('div');
    links.appendChild(sicher('Top-Signale', signalKarte));
    const moverHalter = knoten('div');
    moverHalter.style.marginTop = '16px';
    moverHalter.appendChild(sicher('Watchlist-Movers · 1 Tag', moverKarte));
    links.appendChild(moverHalter);
    w.appendChild(zweiSpalten(links, sicher('Briefings', briefingSpalte)));
    w.appendChild(zweiSpalten(sicher('Anstehende Zahlen', terminKarte),
      sicher('Nächste Dividenden', dividendenKarte)));
    w.appendChild(fussnote());

    if (erstes) {
      APP.stagger(w);
      if (zaehlen) zaehlen();
    }
    const fgZiel = el('a-fg-ziel');
    if (fgZiel) fgFuellen(fgZiel, fgLesung());
    fgHolen();
    chartZeichnen();
    liveAktualisieren();
  };

  // An animation starts again only when its class was gone at one style update:
  // one forced style flush for all tiles, after every other change of the tick.
  function blitzen(slots) {
    if (slots.length === 0) return;
    slots.forEach(function (b) { b.slot.classList.remove('a-blitz-pos', 'a-blitz-neg'); });
    void window.getComputedStyle(slots[0].slot).animationName;
    slots.forEach(function (b) {
      b.slot.classList.add((typeof b.delta === 'number' ? b.delta : 0) >= 0 ? 'a-blitz-pos' : 'a-blitz-neg');
    });
  }

  // Numbers of the live requests: the last one asked, and the one whose answer was taken last.
  let liveGefragt = 0;
  let liveGenommen = 0;

  // Changes only the value slots and pills in place; sparklines and the chart stay.
  // The render and the tick ask independently, so answers can overtake each other: one
  // asked before the answer taken last is stale and dropped. An answer writes only into
  // the elements of the view that asked; a re-rendered view has asked itself.
  function liveAktualisieren() {
    liveGefragt += 1;
    const nummer = liveGefragt;
    const grid = el('a-markt-kacheln');
    const kurs = el('a-chart-kurs');
    const pill = el('a-chart-pill');
    return anfragen(function () { return apiKurse(MARKT_SYMBOLE.slice()); }).then(function (antwort) {
      try {
        if (!antwort || typeof antwort !== 'object' || nummer < liveGenommen) return;
        liveGenommen = nummer;
        MARKT_SYMBOLE.forEach(function (symbol) {
          const quote = Object.prototype.hasOwnProperty.call(antwort, symbol) ? antwort[symbol] : null;
          if (hatKurs(quote)) liveKurse.set(symbol, quote);
        });
        if (!grid || !grid.isConnected || !uebersichtAktiv()) return;
        const geaendert = [];
        grid.querySelectorAll('.a-kachel[data-symbol]').forEach(function (kachelKnopf) {
          const symbol = kachelKnopf.getAttribute('data-symbol');
          const quote = kachelKurs(symbol);
          if (!quote) return;
          const slot = kachelKnopf.querySelector('.a-kachel-wert');
          if (slot) {
            const vorher = slot.textContent;
            slot.innerHTML = kursHTML(symbol, quote);
            if (vorher !== '' && vorher !== slot.textContent) geaendert.push({ slot: slot, delta: quote.delta_1t_pct });
          }
          const pillHalter = kachelKnopf.querySelector('.a-kachel-delta');
          if (pillHalter) pillHalter.replaceChildren(APP.pill(quote.delta_1t_pct, '1T'));
        });
        const kopfQuote = kachelKurs(chartSymbol);
        if (kurs && kurs.isConnected && hatKurs(kopfQuote)) {
          kurs.innerHTML = kursHTML(chartSymbol, kopfQuote);
          if (pill && pill.isConnected) pill.replaceChildren(kursPill(kopfQuote));
        }
        blitzen(geaendert);
      } catch (e) {
        console.error(e);
      }
    });
  }

  document.addEventListener('a-takt', function () {
    if (uebersichtAktiv()) liveAktualisieren();
  });

  fuerTests({
    statischerKurs, kachelKurs, liveKurse, ampelPosition, faktorTon, faktorPunkte,
    get chartSymbol() { return chartSymbol; },
  });

  // ---------- end: Overview ----------

  // ---------- Personal briefing ----------

  const KA = 'k. A.';

  function eigenesFeld(objekt, schluessel) {
    return objekt !== null && typeof objekt === 'object' && Object.prototype.hasOwnProperty.call(objekt, schluessel);
  }

  function zahlOk(wert) {
    return typeof wert === 'number' && Number.isFinite(wert);
  }

  // A value of the export shown as text; null and absent give the replacement.
  function anzeigeText(wert, ersatz) {
    if (typeof wert === 'string' && wert !== '') return wert;
    if (zahlOk(wert)) return String(wert);
    return ersatz;
  }

  // The valuation first, then the holdings: a failing valuation leaves both out,
  // failing holdings leave only the holdings out.
  function portfolioStand() {
    const pf = window.PF;
    let bewertung = null;
    let bestand = {};
    if (!pf) return { bewertung: bewertung, bestand: bestand, zeilen: [], mitPositionen: false };
    try {
      const b = pf.bewerten(pf.laden());
      bewertung = b !== null && typeof b === 'object' ? b : null;
    } catch (e) {
      bewertung = null;
    }
    if (bewertung) {
      try {
        bestand = bestandMap();
      } catch (e) {
        bestand = {};
      }
    }
    const zeilen = bewertung && Array.isArray(bewertung.zeilen)
      ? bewertung.zeilen.filter(function (z) { return z !== null && typeof z === 'object'; }) : [];
    return { bewertung: bewertung, bestand: bestand, zeilen: zeilen, mitPositionen: zeilen.length > 0 };
  }

  function positionTicker(z) {
    return z.pos && !leer(z.pos.ticker) ? String(z.pos.ticker) : '';
  }

  function positionName(z) {
    const info = z.info || {};
    return anzeigeText(info.name, positionTicker(z));
  }

  function vorzeichenText(wert) {
    return (wert >= 0 ? '+' : '\u2212') + H().preisText(Math.abs(wert), 'EUR', 0);
  }

  // The day's move of one position in EUR, measured from its value before the move.
  function positionsBeitrag(wertEur, deltaPct) {
    if (!zahlOk(wertEur) || !zahlOk(deltaPct)) return null;
    const faktor = 1 + deltaPct / 100;
    if (!(faktor > 0)) return null;
    return wertEur * (deltaPct / 100) / faktor;
  }

  function mbLead(liste) {
    const k = karte('Marktlage');
    k.classList.add('a-mb-lead');
    const text = knoten('div', 'a-mb-text');
    const notiz = D().redaktion_makro;
    if (notiz && typeof notiz.text === 'string' && notiz.text !== '') {
      text.appendChild(knoten('p', null, notiz.text));
      const quelle = knoten('p', 'a-fussnote', 'Redaktionelle Einordnung aus der Ausgabe vom ' + H().datumDe(notiz.datum) + '.');
      quelle.style.margin = '0';
      text.appendChild(quelle);
    } else {
      text.appendChild(knoten('p', 'a-leer-hinweis', 'Keine redaktionelle Einordnung im aktuellen Export (k. A.).'));
    }
    k.appendChild(text);

    const ampel = D().ampel;
    if (ampel && typeof ampel === 'object') {
      const reihe = knoten('div', 'a-mb-ampel');
      const ton = ampel.farbe === 'gruen' ? 'pos' : ampel.farbe === 'rot' ? 'neg' : 'neutral';
      const max = ampel.max_score === 0 || ampel.max_score === '0' ? '' : ampel.max_score;
      reihe.appendChild(knoten('span', 'a-pill ' + ton, 'Marktampel: ' + anzeigeText(ampel.modus, KA) +
        ' · Score ' + anzeigeText(ampel.score, '–') + '/' + anzeigeText(max, '–')));
      const neueste = liste[0];
      if (neueste) {
        reihe.appendChild(knopf('Neueste Ausgabe lesen', 'zart klein', function () {
          APP.briefingLesen(neueste);
        }));
      }
      k.appendChild(reihe);
    }
    return k;
  }

  function mbPortfolio(stand) {
    const k = karte('Dein Portfolio heute');
    const b = stand.bewertung;
    if (!stand.mitPositionen) {
      k.appendChild(leerHinweis('Noch keine Positionen erfasst — das Briefing wächst mit deinem Portfolio.'));
      return k;
    }
    const kopf = knoten('div', 'a-mb-pf-kopf');
    const summe = knoten('span', 'a-kachel-wert');
    summe.style.fontSize = '24px';
    summe.innerHTML = H().preisHTML(b.gesamt_eur, 'EUR', 0);
    kopf.appendChild(summe);
    kopf.appendChild(APP.pill(tagesAenderungPct(b), 'heute'));
    const tag = knoten('span', 'a-kachel-sub');
    if (zahlOk(b.tages_delta_eur)) {
      const betrag = knoten('span');
      betrag.innerHTML = H().preisHTML(Math.abs(b.tages_delta_eur), 'EUR', 0);
      tag.append(b.tages_delta_eur >= 0 ? '+' : '\u2212', betrag, ' Tagesveränderung');
    } else {
      tag.textContent = KA + ' Tagesveränderung';
    }
    kopf.appendChild(tag);
    k.appendChild(kopf);

    const bewegt = stand.zeilen.filter(function (z) { return zahlOk(z.delta_1t_pct) && zahlOk(z.wert_eur); })
      .sort(function (x, y) { return y.delta_1t_pct - x.delta_1t_pct; });
    if (bewegt.length > 0) {
      [['Stärkster Wert', bewegt[0]], ['Schwächster Wert', bewegt[bewegt.length - 1]]].forEach(function (paar) {
        const z = paar[1];
        const beitrag = positionsBeitrag(z.wert_eur, z.delta_1t_pct);
        const sub = paar[0] + ' · Beitrag ' + (beitrag === null ? KA : vorzeichenText(beitrag));
        k.appendChild(zeile(positionTicker(z), (z.info || {}).logo, positionName(z), sub, APP.pill(z.delta_1t_pct, '1T')));
      });
    }

    let groesste = null;
    stand.zeilen.forEach(function (z) {
      const wert = zahlOk(z.wert_eur) ? z.wert_eur : 0;
      if (groesste === null || wert > groesste.wert) groesste = { z: z, wert: wert };
    });
    const gewicht = groesste.z.gewicht_pct;
    if (zahlOk(gewicht)) {
      k.appendChild(knoten('div', 'a-fussnote', 'Größte Position: ' + positionName(groesste.z) + ' mit ' +
        H().fmtZahl(gewicht, 1) + ' % Gewicht' +
        (gewicht > 25 ? ' — deutliche Konzentration (Analyse-Tab zeigt Details).' : '.')));
    }
    return k;
  }

  // The donut reads its colours from the tokens, so it draws once the card is in the document.
  function mbAllokation(stand, spaeter) {
    const k = karte('Deine Allokation');
    const b = stand.bewertung;
    if (!stand.mitPositionen) {
      k.appendChild(leerHinweis('Noch keine Daten.'));
      return k;
    }
    const flaeche = knoten('div', 'chart-flaeche a-mb-donut');
    k.appendChild(flaeche);
    spaeter.push(function () {
      const gruppen = window.PF.gruppiere(stand.zeilen, 'klasse');
      window.CHARTS.donut(flaeche, (Array.isArray(gruppen) ? gruppen : []).map(function (g) {
        return { name: g.name, anteil_pct: g.anteil_pct, wert: H().preisText(g.wert_eur, 'EUR', 0) };
      }), { mitte: { name: 'Gesamt', wert: H().preisText(b.gesamt_eur, 'EUR', 0) } });
    });
    return k;
  }

  function mbDividenden(stand, werte) {
    const k = karte('Deine Dividenden-Termine',
      '<button type="button" class="a-knopf zart klein" data-ansicht="portfolio" data-pftab="dividenden">Kalender</button>');
    const eigene = dividendenKommend().filter(function (e) { return eigenesFeld(stand.bestand, e.ticker); }).slice(0, 5);
    if (eigene.length === 0) {
      k.appendChild(leerHinweis('Keine anstehenden Ausschüttungen für deine Positionen (k. A.).'));
      return k;
    }
    eigene.forEach(function (e) {
      const wert = werte.get(e.ticker);
      const anzahl = stand.bestand[e.ticker].anzahl;
      let sub = 'Ex ' + H().datumDe(e.ex);
      if (!leer(e.zahl)) sub += ' · Zahltag ' + H().datumDe(e.zahl);
      const rechts = zahlOk(e.betrag) && zahlOk(anzahl)
        ? '≈ ' + H().preisText(e.betrag * anzahl, e.waehrung || 'USD', 2) : KA;
      k.appendChild(zeile(e.ticker, wert ? wert.logo : null, String(e.ticker), sub, rechts));
    });
    k.appendChild(knoten('div', 'a-fussnote', 'Erwartung = letzter bekannter Betrag × Bestand, brutto vor Steuern.'));
    return k;
  }

  function mbTermine(stand, werteListe) {
    const k = karte('Termine deiner Werte');
    const tag = heute();
    const ab = function (datum) { return typeof datum === 'string' && datum !== '' && datum >= tag; };
    const eigene = werteListe.filter(function (w) { return eigenesFeld(stand.bestand, w.ticker) && ab(w.termin); })
      .sort(function (x, y) { return x.termin < y.termin ? -1 : x.termin > y.termin ? 1 : 0; })
      .slice(0, 5);
    const mt = D().makro_termine;
    const makro = (mt && Array.isArray(mt.termine) ? mt.termine : [])
      .filter(function (t) { return t !== null && typeof t === 'object' && ab(t.datum); })
      .slice(0, 3);
    if (eigene.length === 0 && makro.length === 0) {
      k.appendChild(leerHinweis('Keine anstehenden Termine (k. A.).'));
      return k;
    }
    eigene.forEach(function (w) {
      k.appendChild(zeile(w.ticker, w.logo, anzeigeText(w.name, String(w.ticker)) + ' · Zahlen', 'im Portfolio',
        H().datumDe(w.termin)));
    });
    if (makro.length > 0) {
      const kopf = knoten('div', 'a-kachel-name', 'Makro-Kalender');
      kopf.style.margin = '10px 0 2px';
      k.appendChild(kopf);
      makro.forEach(function (t) {
        const z = knoten('div', 'a-zeile');
        const haupt = knoten('div', 'a-zeile-haupt');
        const typ = anzeigeText(t.typ, '');
        haupt.appendChild(knoten('div', 'a-zeile-name', anzeigeText(t.titel, '') + (typ ? ' · ' + typ : '')));
        z.appendChild(haupt);
        z.appendChild(knoten('div', 'a-zeile-rechts', H().datumDe(t.datum)));
        k.appendChild(z);
      });
    }
    return k;
  }

  // One pattern for a list of plain texts: a few hundred held names against a few
  // hundred signals stay one pass per signal. Null for an empty list, which would match anything.
  function einerVon(texte) {
    if (texte.length === 0) return null;
    return new RegExp(texte.map(function (t) { return t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); }).join('|'));
  }

  // Plain substring search: names of one or two characters would match almost anything.
  function passendeSignale(stand, werte) {
    const namen = [];
    Object.keys(stand.bestand).forEach(function (ticker) {
      namen.push(ticker.toLowerCase());
      const wert = werte.get(ticker);
      if (wert && typeof wert.name === 'string' && wert.name !== '') namen.push(wert.name.toLowerCase());
    });
    const suchNamen = einerVon(namen.filter(function (n) { return n.length > 2; }));
    const sektorNamen = window.PF && window.PF.SEKTOR_NAMEN ? window.PF.SEKTOR_NAMEN : {};
    const sektoren = [];
    stand.zeilen.forEach(function (z) {
      if (typeof z.sektor !== 'string' || z.sektor === '') return;
      const name = eigenesFeld(sektorNamen, z.sektor) ? sektorNamen[z.sektor] : z.sektor;
      const klein = String(name).toLowerCase();
      if (klein !== '' && sektoren.indexOf(klein) < 0) sektoren.push(klein);
    });
    const sektorSuche = einerVon(sektoren);
    const signale = Array.isArray(D().signale) ? D().signale : [];
    const treffer = [];
    for (let i = 0; i < signale.length && treffer.length < 4; i += 1) {
      const s = signale[i];
      if (s === null || typeof s !== 'object') continue;
      const text = (anzeigeText(s.titel, '') + ' ' + anzeigeText(s.text, '')).toLowerCase();
      const passt = (suchNamen !== null && suchNamen.test(text)) ||
        (s.kategorie === 'sektor' && sektorSuche !== null && sektorSuche.test(text));
      if (passt) treffer.push(s);
    }
    return treffer;
  }

  function mbSignale(stand, werte) {
    const k = karte('Signale mit Bezug zu deinem Portfolio');
    const treffer = passendeSignale(stand, werte);
    if (treffer.length === 0) {
      k.appendChild(leerHinweis('Heute kein Signal mit direktem Bezug zu deinen Positionen.'));
      return k;
    }
    treffer.forEach(function (s) { k.appendChild(signalZeile(s)); });
    k.appendChild(knoten('div', 'a-fussnote', 'Zuordnung automatisch über Ticker-, Namens- und Sektor-Treffer.'));
    return k;
  }

  function mbBitcoin(stand) {
    const btc = D().bitcoin;
    if (!eigenesFeld(stand.bestand, 'BTC-USD') || !btc || typeof btc !== 'object') return null;
    const k = karte('Bitcoin in deinem Portfolio',
      '<button type="button" class="a-knopf zart klein" data-ansicht="bitcoin">Dashboard</button>');
    const kurse = Array.isArray(btc.kurse) ? btc.kurse : [];
    const zyklus = btc.zyklus && typeof btc.zyklus === 'object' ? btc.zyklus : {};
    const kacheln = [
      ['Kurs', kurse.length ? H().preisHTML(kurse[kurse.length - 1], 'USD', 0) : KA],
      ['1 Tag', H().fmtDelta(btc.delta_1t_pct)],
      ['Tage seit Halving', leer(zyklus.tage_seit_halving) ? KA : H().fmtZahl(zyklus.tage_seit_halving, 0)],
      ['Abstand 1J-Hoch', H().fmtDelta(zyklus.drawdown_vom_hoch_pct)],
    ];
    const grid = knoten('div', 'a-mb-btc');
    kacheln.forEach(function (paar) {
      const kachelEl = knoten('div', 'a-mb-btc-kachel');
      kachelEl.appendChild(knoten('div', 'a-kachel-name', paar[0]));
      const wert = knoten('div', 'a-kachel-wert');
      wert.innerHTML = String(paar[1]);
      kachelEl.appendChild(wert);
      grid.appendChild(kachelEl);
    });
    k.appendChild(grid);
    return k;
  }

  function mbFussnote() {
    const meta = D().meta || {};
    const konto = APP.zustand.konto || {};
    const portfolio = konto.angemeldet
      ? ', Server-Portfolio (' + anzeigeText(konto.email, '') + ')' : ', lokales Portfolio';
    return knoten('div', 'a-fussnote', 'Quellen: Tagesexport (Stand ' + H().datumDe(meta.kurs_stand) +
      '), Dividenden-Datenbank, Redaktions-Signale' + portfolio +
      '. Alle Werte aus echten Daten — nichts wird geschätzt.');
  }

  function briefingZeichnen() {
    const w = el('briefing-wurzel');
    if (!w) return;
    w.textContent = '';
    const stand = portfolioStand();
    const liste = APP.eintraege();
    const werteListe = alleWerte();
    // The first value of a ticker wins, as findeWert finds it.
    const werte = new Map();
    werteListe.forEach(function (v) { if (!werte.has(v.ticker)) werte.set(v.ticker, v); });
    const spaeter = [];

    w.appendChild(knoten('div', 'a-mb-kopf', 'Dein Briefing'));
    const datum = new Date().toLocaleDateString('de-DE', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
    w.appendChild(knoten('div', 'a-mb-untertitel', datum +
      ' · automatisch zusammengestellt aus deinem Portfolio, dem Tagesexport und der Redaktion. Keine Anlageberatung.'));

    const grid = knoten('div', 'a-mb-grid');
    grid.appendChild(mbLead(liste));
    grid.appendChild(mbPortfolio(stand));
    grid.appendChild(mbAllokation(stand, spaeter));
    grid.appendChild(mbDividenden(stand, werte));
    grid.appendChild(mbTermine(stand, werteListe));
    grid.appendChild(mbSignale(stand, werte));
    const btc = mbBitcoin(stand);
    if (btc) grid.appendChild(btc);
    const hot = liste.find(function (e) { return e.edition === 'hotstocks'; });
    if (hot) grid.appendChild(briefKarte(hot, 0, 'Hot Stocks — Redaktion'));
    w.appendChild(grid);
    w.appendChild(mbFussnote());
    if (APP.erstesRendern('briefing')) APP.stagger(grid);
    spaeter.forEach(function (fn) { fn(); });
  }

  APP.ansichten.briefing = function () {
    briefingZeichnen();
  };

  // ---------- end: Personal briefing ----------

  // ---------- Research views and catalogue ----------

  // Page state of the research views: kept for the page's life, never stored.
  let mapMetrik = 'delta_1t_pct';

  const MAP_METRIKEN = [
    { feld: 'delta_1t_pct', label: '1 Tag', grenze: 3 },
    { feld: 'delta_1w_pct', label: '1 Woche', grenze: 6 },
    { feld: 'delta_30t_pct', label: '30 Tage', grenze: 12 },
  ];

  const GEO_SYMBOLE = {
    'BZ=F': 'Brent',
    'GC=F': 'Gold',
    '^VIX': 'VIX',
    'DX-Y.NYB': 'US-Dollar-Index',
    'ZW=F': 'Weizen',
  };

  const KATALOG = [
    ['maerkte.html', 'Märkte', 'Indizes, Zinsen, Rohstoffe und Makro im Tagesbild.'],
    ['watchlist.html', 'Einzelwerte', 'Beobachtete Werte mit Kennzahlen und Erwähnungen.'],
    ['krypto.html', 'Krypto', 'Top-Kryptowerte mit Kursen und Marktkapitalisierung.'],
    ['hotstocks.html', 'Hot Stocks Lab', 'Ideen, Trigger und Auswertung der Redaktion.'],
    ['termine.html', 'Termine', 'Earnings- und Makro-Kalender in voller Tiefe.'],
    ['kalibrierung.html', 'Kalibrierung', 'Prognose-Register und Treffsicherheit.'],
    ['archiv.html', 'Archiv', 'Alle Ausgaben zum Nachlesen und Durchsuchen.'],
    ['fragen.html', 'Fragen', 'Das Archiv per lokaler KI befragen.'],
    ['status.html', 'Systemstatus', 'Datenstände, Dienste und Läufe im Überblick.'],
    ['konto.html', 'Konto (Website)', 'Registrierung, 2FA, Wiederherstellungscodes, Export.'],
  ];

  function liste(wert) {
    return Array.isArray(wert) ? wert : [];
  }

  function satz(wert) {
    return wert !== null && typeof wert === 'object' && !Array.isArray(wert) ? wert : {};
  }

  function istZahl(wert) {
    return typeof wert === 'number' && Number.isFinite(wert);
  }

  function eigenesFeld(objekt, schluessel) {
    return Object.prototype.hasOwnProperty.call(objekt, schluessel);
  }

  function wurzelLeeren(name) {
    const w = el(name + '-wurzel');
    if (w) w.textContent = '';
    return w;
  }

  // Descending by a number field; a missing number counts as -999, equal keys keep their order.
  function absteigendNach(eintraege, schluessel) {
    function wert(e) {
      return istZahl(e[schluessel]) ? e[schluessel] : -999;
    }
    return eintraege.slice().sort(function (a, b) { return wert(b) - wert(a); });
  }

  function researchKopf(hinweis, seite, titel) {
    const zeile = knoten('div', 'a-research-kopf');
    zeile.appendChild(knoten('div', 'a-research-hinweis', hinweis));
    const gruppe = knoten('div', 'a-research-aktionen');
    if (seite) {
      const web = knopf('Im Web öffnen', 'zart klein');
      web.setAttribute('data-seite-embed', seite);
      web.setAttribute('data-titel', titel || '');
      gruppe.appendChild(web);
    }
    zeile.appendChild(gruppe);
    return { zeile: zeile, gruppe: gruppe };
  }

  // A segment switch goes in front of the head's web button.
  function segmentSchalter(gruppe, optionen, aktuell, waehlen) {
    const schalter = knoten('div', 'a-segmente');
    schalter.setAttribute('role', 'group');
    optionen.forEach(function (o) {
      const b = knoten('button', o.wert === aktuell ? 'aktiv' : '', o.label);
      b.type = 'button';
      b.setAttribute('data-wert', o.wert);
      b.addEventListener('click', function () { waehlen(o.wert); });
      schalter.appendChild(b);
    });
    gruppe.insertBefore(schalter, gruppe.firstChild);
    return schalter;
  }

  // The pop-up may not exist (yet); a click then simply does nothing.
  function wertOeffnen(ticker) {
    if (typeof APP.wertModal === 'function') APP.wertModal(ticker);
  }

  function titelZeile(titel, pill) {
    const kopf = knoten('div', 'a-research-kartenkopf');
    kopf.appendChild(knoten('span', 'a-research-titel', titel));
    if (pill) kopf.appendChild(pill);
    return kopf;
  }

  function nameOder() {
    for (let i = 0; i < arguments.length; i += 1) {
      if (!leer(arguments[i])) return arguments[i];
    }
    return '';
  }

  // Markt-Map

  function mapHoehe() {
    const inhalt = el('a-inhalt');
    const h = (inhalt && inhalt.clientHeight) || 700;
    return Math.max(420, Math.min(760, h - 220));
  }

  APP.ansichten.marktmap = function () {
    const w = wurzelLeeren('marktmap');
    if (!w) return;
    const metrik = MAP_METRIKEN.find(function (m) { return m.feld === mapMetrik; }) || MAP_METRIKEN[0];
    const kopf = researchKopf('Fläche = Marktkapitalisierung · Farbe = Bewegung. Klick öffnet den Wert.',
      'markt-map.html', 'Markt-Map');
    segmentSchalter(kopf.gruppe, MAP_METRIKEN.map(function (m) { return { wert: m.feld, label: m.label }; }),
      metrik.feld, function (feld) {
        mapMetrik = feld;
        APP.ansichten.marktmap();
      });
    w.appendChild(kopf.zeile);

    const gruppenExport = liste(D().watchlist);
    const gruppen = [];
    gruppenExport.forEach(function (g) {
      if (!g || typeof g !== 'object') return;
      const werte = liste(g.werte).filter(function (v) { return v && typeof v === 'object' && v.privat !== true; });
      if (werte.length) gruppen.push({ name: g.name, schluessel: g.schluessel, werte: werte });
    });
    if (!gruppen.length) {
      w.appendChild(leerHinweis('Watchlist leer (k. A.).'));
      return;
    }

    const k = karte(null);
    k.classList.add('a-map-karte');
    const ziel = knoten('div', 'a-map-ziel');
    k.appendChild(ziel);
    w.appendChild(k);
    // A hidden element measures 0 wide; the next showing rebuilds the view anyway.
    if (APP.zustand.ansicht === 'marktmap') {
      window.CHARTS.treemap(ziel, gruppen, {
        metrik: metrik.feld,
        grenze: metrik.grenze,
        hoehe: mapHoehe(),
        metrik_label: metrik.label,
        beiKlick: wertOeffnen,
      });
    }

    const erste = satz(gruppenExport[0]);
    w.appendChild(knoten('div', 'a-fussnote', 'Watchlist des Tagesexports, sektor-gruppiert' +
      (leer(erste.stand) ? '' : ' · Stand ' + H().datumDe(erste.stand)) + '.'));
  };

  // Sektoren

  APP.ansichten.sektoren = function () {
    const w = wurzelLeeren('sektoren');
    if (!w) return;
    w.appendChild(researchKopf('Sektor-Gruppen der Watchlist mit Wochenbewegung und Top-Werten.',
      'sektoren.html', 'Sektoren').zeile);
    const grid = knoten('div', 'a-sektoren-grid');
    const gruppen = liste(D().watchlist).filter(function (g) { return g && typeof g === 'object'; });
    absteigendNach(gruppen, 'delta_1w_pct').forEach(function (g) {
      const k = karte(null);
      const kopf = titelZeile(nameOder(g.name, g.schluessel), APP.pill(g.delta_1w_pct, '1W'));
      kopf.classList.add('a-sektor-kopf');
      k.appendChild(kopf);
      if (!leer(g.etf)) {
        k.appendChild(knoten('div', 'a-kachel-sub a-sektor-etf', 'Referenz-ETF: ' + g.etf +
          (leer(g.etf_name) ? '' : ' (' + g.etf_name + ')')));
      }
      const sichtbar = liste(g.werte).filter(function (v) { return v && typeof v === 'object' && v.privat !== true; });
      absteigendNach(sichtbar, 'delta_1t_pct').slice(0, 3).forEach(function (v) {
        const z = zeile(v.ticker, v.logo, nameOder(v.name, v.ticker), v.ticker, APP.pill(v.delta_1t_pct, '1T'));
        z.classList.add('a-klickbar');
        z.addEventListener('click', function () { wertOeffnen(v.ticker); });
        k.appendChild(z);
      });
      grid.appendChild(k);
    });
    w.appendChild(grid);
    if (APP.erstesRendern('sektoren')) APP.stagger(grid);
  };

  // Thesen

  function beginntMit(wert, anfang) {
    return !leer(wert) && String(wert).toLowerCase().indexOf(anfang) === 0;
  }

  function thesenKarte(t) {
    const k = karte(null);
    const bewertung = satz(t.bewertung);
    let pill = null;
    if (!leer(bewertung.ueberwog)) {
      const pro = beginntMit(bewertung.ueberwog, 'pro');
      pill = knoten('span', pro ? 'a-pill pos' : 'a-pill neg',
        leer(bewertung.status) ? (pro ? 'Pro überwiegt' : 'Contra überwiegt') : bewertung.status);
    }
    k.appendChild(titelZeile(nameOder(t.titel, t.schluessel), pill));

    if (!leer(t.claim)) k.appendChild(knoten('div', 'a-these-claim', t.claim));

    const metrik = satz(t.metrik);
    if (!leer(t.metrik_label) && metrik.wert !== undefined && metrik.wert !== null) {
      const zeileM = knoten('div', 'a-kachel-sub a-these-metrik', t.metrik_label + ': ');
      const einheit = metrik.einheit === 'prozent_1w' ? ' %' : metrik.einheit === 'usd' ? ' USD' : '';
      zeileM.appendChild(knoten('span', 'mono', H().fmtZahl(metrik.wert, dezimalenVon(metrik)) + einheit));
      if (!leer(metrik.stand)) zeileM.appendChild(document.createTextNode(' · Stand ' + H().datumDe(metrik.stand)));
      k.appendChild(zeileM);
    }

    const pro = texte(bewertung.pro);
    const contra = texte(bewertung.contra);
    if (pro.length || contra.length) {
      const pc = knoten('div', 'a-pro-contra');
      [['pro', 'Pro', pro], ['contra', 'Contra', contra]].forEach(function (spalte) {
        const s = knoten('div', spalte[0]);
        s.appendChild(knoten('div', 'a-pc-titel', spalte[1]));
        const ul = knoten('ul');
        spalte[2].slice(0, 3).forEach(function (text) { ul.appendChild(knoten('li', null, text)); });
        s.appendChild(ul);
        pc.appendChild(s);
      });
      k.appendChild(pc);
    }

    const punkte = knoten('div', 'a-historie-punkte');
    liste(t.historie).slice(-14).forEach(function (h) {
      const eintrag = satz(h);
      const richtung = beginntMit(eintrag.ueberwog, 'pro') ? ' pro' : beginntMit(eintrag.ueberwog, 'con') ? ' contra' : '';
      const punkt = knoten('span', 'a-historie-punkt' + richtung);
      punkt.title = (leer(eintrag.datum) ? '' : String(eintrag.datum)) +
        (leer(eintrag.status) ? '' : ' · ' + eintrag.status);
      punkte.appendChild(punkt);
    });
    if (punkte.childElementCount) k.appendChild(punkte);

    const fuss = [];
    if (!leer(t.horizont)) fuss.push('Horizont ' + t.horizont);
    if (!leer(t.seit)) fuss.push('seit ' + t.seit);
    if (fuss.length) k.appendChild(knoten('div', 'a-fussnote', fuss.join(' · ')));
    return k;
  }

  APP.ansichten.thesen = function () {
    const w = wurzelLeeren('thesen');
    if (!w) return;
    w.appendChild(researchKopf('Haus-Thesen mit Status, Metrik und Pro/Contra aus der Redaktion.',
      'thesen.html', 'Thesen').zeile);
    const thesen = liste(D().thesen).filter(function (t) { return t && typeof t === 'object'; });
    if (!thesen.length) {
      w.appendChild(leerHinweis('Keine Thesen (k. A.).'));
      return;
    }
    const grid = knoten('div', 'a-thesen-grid');
    thesen.forEach(function (t) { grid.appendChild(thesenKarte(t)); });
    w.appendChild(grid);
    if (APP.erstesRendern('thesen')) APP.stagger(grid);
  };

  // Geopolitik

  async function jsonHolen(pfad) {
    const antwort = await fetch(APP.basis + '/' + pfad + '?t=' + Date.now(), { cache: 'no-store' });
    if (!antwort.ok) return { ok: false, daten: null };
    return { ok: true, daten: await antwort.json() };
  }

  // Throws on a network fault, malformed JSON or an index without a daily or weekly issue.
  async function geoHolen() {
    const index = await jsonHolen('daten/ausgaben_index.json');
    const eintrag = liste(index.ok ? satz(index.daten).eintraege : null).find(function (e) {
      return e && (e.edition === 'daily' || e.edition === 'weekly');
    });
    if (!eintrag) throw new Error('keine Ausgabe im Index');
    const ausgabe = await jsonHolen('daten/ausgaben/' + eintrag.edition + '_' + eintrag.datum + '.json');
    const geo = ausgabe.ok ? satz(satz(ausgabe.daten).inhalt).geopolitik : undefined;
    return { eintrag: eintrag, inhalt: geo && typeof geo === 'object' && !Array.isArray(geo) ? geo : null };
  }

  function feedEintragZu(eintrag) {
    return APP.eintraege().find(function (e) {
      return e.edition === eintrag.edition && e.datum === eintrag.datum;
    }) || null;
  }

  function geoZeichnen(bereich, geo) {
    bereich.textContent = '';
    const inhalt = satz(geo.inhalt);
    const eintrag = satz(geo.eintrag);
    const lagebild = texte(inhalt.lagebild);
    if (!geo.fehlt && lagebild.length) {
      const k = karte('Lagebild · ' + (leer(eintrag.datum_text) ? '' : eintrag.datum_text));
      if (!leer(inhalt.titel)) k.appendChild(knoten('div', 'a-schlagzeile', inhalt.titel));
      const ul = knoten('ul', 'a-punkte');
      lagebild.forEach(function (text) { ul.appendChild(knoten('li', null, text)); });
      k.appendChild(ul);
      const imFeed = feedEintragZu(eintrag);
      if (imFeed) {
        const reihe = knoten('div', 'a-geo-aktion');
        reihe.appendChild(knopf('Ganze Ausgabe lesen', 'zart klein', function () { APP.briefingLesen(imFeed); }));
        k.appendChild(reihe);
      }
      bereich.appendChild(k);
      const themen = liste(inhalt.nebenthemen).filter(function (n) { return n && typeof n === 'object'; });
      if (themen.length) {
        const grid = knoten('div', 'a-geo-grid');
        themen.forEach(function (n) {
          const karteN = karte(null);
          karteN.appendChild(knoten('div', 'a-geo-titel', leer(n.titel) ? '' : n.titel));
          karteN.appendChild(knoten('div', 'a-geo-text', leer(n.text) ? '' : n.text));
          grid.appendChild(karteN);
        });
        bereich.appendChild(grid);
        if (APP.erstesRendern('geopolitik')) APP.stagger(grid);
      }
    } else {
      const k = karte('Lagebild');
      k.appendChild(leerHinweis('Kein Geopolitik-Lagebild in der jüngsten Ausgabe (k. A.).'));
      bereich.appendChild(k);
    }

    const themenfelder = texte(D().geo_themen);
    if (themenfelder.length) {
      const k = karte('Beobachtete Themenfelder');
      const chips = knoten('div', 'a-geo-chips');
      themenfelder.forEach(function (t) { chips.appendChild(knoten('span', 'a-geo-chip', t)); });
      k.appendChild(chips);
      bereich.appendChild(k);
    }
  }

  APP.ansichten.geopolitik = function () {
    const w = wurzelLeeren('geopolitik');
    if (!w) return;
    w.appendChild(researchKopf('Lagebild aus der jüngsten Ausgabe plus beobachtete Themenfelder.',
      'geopolitik.html', 'Geopolitik').zeile);

    const kacheln = knoten('div', 'a-kachel-grid');
    liste(D().rohstoffe).forEach(function (r) {
      if (!r || typeof r !== 'object' || typeof r.symbol !== 'string' || !eigenesFeld(GEO_SYMBOLE, r.symbol)) return;
      const wert = r.kurs === undefined || r.kurs === null
        ? 'k. A.' : H().fmtZahl(r.kurs, dezimalenVon(r));
      kacheln.appendChild(kachel(GEO_SYMBOLE[r.symbol], wert, APP.pill(r.delta_1t_pct, '1T')));
    });
    if (kacheln.childElementCount) w.appendChild(kacheln);

    const bereich = knoten('div', 'a-geo-inhalt');
    const skelett = knoten('div', 'a-skelett');
    skelett.style.height = '180px';
    bereich.appendChild(skelett);
    w.appendChild(bereich);

    if (APP.zustand.geo) {
      geoZeichnen(bereich, APP.zustand.geo);
      return;
    }
    geoHolen().catch(function () {
      return { fehlt: true, inhalt: null };
    }).then(function (ergebnis) {
      // The first fetch to complete decides for the page's life; a later one draws only that.
      if (!APP.zustand.geo) APP.zustand.geo = ergebnis;
      if (bereich.isConnected && APP.zustand.ansicht === 'geopolitik') geoZeichnen(bereich, APP.zustand.geo);
    }).catch(function (e) {
      console.error(e);
    });
  };

  // Mehr

  APP.ansichten.mehr = function () {
    const w = wurzelLeeren('mehr');
    if (!w) return;
    w.appendChild(knoten('div', 'a-research-hinweis a-mehr-hinweis',
      'Diese Dashboards öffnen als eingebettete Website-Ansicht — volle Funktion, gleiche Daten.'));
    const grid = knoten('div', 'a-mehr-grid');
    KATALOG.forEach(function (eintrag) {
      const kachelM = knoten('button', 'a-mehr-kachel');
      kachelM.type = 'button';
      kachelM.setAttribute('data-seite-embed', eintrag[0]);
      kachelM.setAttribute('data-titel', eintrag[1]);
      kachelM.appendChild(knoten('div', 'a-mehr-name', eintrag[1]));
      kachelM.appendChild(knoten('div', 'a-mehr-text', eintrag[2]));
      grid.appendChild(kachelM);
    });
    w.appendChild(grid);
    if (APP.erstesRendern('mehr')) APP.stagger(grid);
  };

  // Signal-Center

  let sigFilter = 'alle';

  const SIG_FILTER = [
    { wert: 'alle', label: 'Alle' },
    { wert: 'hoch', label: 'Hoch' },
    { wert: 'mittel', label: 'Mittel' },
    { wert: 'info', label: 'Info' },
  ];

  const KATEGORIE = {
    markt: 'Markt & Makro',
    sektor: 'Sektoren',
    these: 'Thesen',
    termine: 'Termine',
    watchlist: 'Watchlist',
    hotstock: 'Hot Stocks',
  };

  // Groups in category order; unknown keys after the known ones, by first appearance.
  function signalGruppen(signale) {
    const gruppen = new Map();
    signale.forEach(function (s) {
      const schluessel = leer(s.kategorie) ? 'markt' : String(s.kategorie);
      if (!gruppen.has(schluessel)) gruppen.set(schluessel, []);
      gruppen.get(schluessel).push(s);
    });
    return Array.from(gruppen.keys())
      .sort(function (a, b) { return signalRang(a) - signalRang(b); })
      .map(function (schluessel) { return { schluessel: schluessel, signale: gruppen.get(schluessel) }; });
  }

  function signalHalter(s) {
    const halter = knoten('div', 'a-sig');
    halter.appendChild(signalZeile(s));
    const teile = [];
    if (!leer(s.stand)) teile.push('Stand ' + H().datumDe(s.stand));
    if (!leer(s.seit)) teile.push('seit ' + H().datumDe(s.seit));
    teile.push('Schwere: ' + (leer(s.schwere) ? 'info' : s.schwere));
    const innen = knoten('div', 'a-sig-detail-innen');
    innen.appendChild(knoten('span', null, teile.join(' · ')));
    if (!leer(s.link)) {
      // Opened by the shell's delegation, always inside the page frame.
      const web = knopf('Im Web öffnen', 'zart klein');
      web.setAttribute('data-seite-embed', String(s.link));
      web.setAttribute('data-titel', leer(s.titel) ? 'Signal' : String(s.titel));
      innen.appendChild(web);
    }
    const huelle = knoten('div');
    huelle.appendChild(innen);
    const detail = knoten('div', 'a-sig-detail');
    detail.appendChild(huelle);
    halter.appendChild(detail);
    halter.addEventListener('click', function (ev) {
      const ziel = ev.target instanceof Element ? ev.target : null;
      if (ziel && ziel.closest('[data-seite-embed]')) return;
      halter.classList.toggle('offen');
    });
    return halter;
  }

  APP.ansichten.signale = function () {
    const w = wurzelLeeren('signale');
    if (!w) return;
    const kopf = researchKopf('Regelbasierte Beobachtungen aus dem Tagesexport, nach Kategorie gruppiert.',
      'signale.html', 'Signale');
    segmentSchalter(kopf.gruppe, SIG_FILTER, sigFilter, function (filter) {
      sigFilter = filter;
      APP.ansichten.signale();
    });
    w.appendChild(kopf.zeile);

    const alle = signaleSortiert(D().signale);
    const gezeigt = sigFilter === 'alle' ? alle : alle.filter(function (s) { return s.schwere === sigFilter; });
    if (!gezeigt.length) {
      w.appendChild(leerHinweis('Keine Signale in dieser Auswahl.'));
      return;
    }
    const grid = knoten('div', 'a-signal-grid');
    signalGruppen(gezeigt).forEach(function (g) {
      const name = eigenesFeld(KATEGORIE, g.schluessel) ? KATEGORIE[g.schluessel] : g.schluessel;
      const k = karte(name + ' · ' + g.signale.length);
      g.signale.forEach(function (s) { k.appendChild(signalHalter(s)); });
      grid.appendChild(k);
    });
    w.appendChild(grid);
    if (APP.erstesRendern('signale')) APP.stagger(grid);
    w.appendChild(knoten('div', 'a-fussnote', alle.length +
      ' Signale gesamt · Zeile anklicken für Details · Quelle: Tagesexport der Redaktion. Keine Anlageberatung.'));
  };

  // Bitcoin

  const BTC_SCHLUESSEL = chartSchluessel('BTC-USD');

  // A hidden or replaced chart element is left alone: hidden it measures 0 wide.
  function btcZeichnen(ziel, quelle, historie, quellText) {
    if (APP.zustand.ansicht !== 'bitcoin' || !ziel.isConnected) return;
    const geld = H().chartGeld(historie.werte, leer(historie.waehrung) ? 'USD' : historie.waehrung);
    ziel.textContent = '';
    window.CHARTS.linie(ziel, {
      daten: historie.daten,
      werte: geld.werte,
      dezimalen: 0,
      einheit: geld.einheit,
      start_bereich: '1J',
      hoehe: chartHoehe(ziel),
    });
    quelle.textContent = quellText + (geld.umgerechnet ? ' · umgerechnet in ' + geld.einheit : '');
  }

  function btcAusCache(ziel, quelle) {
    const h = chartCache.get(BTC_SCHLUESSEL);
    btcZeichnen(ziel, quelle, h, 'Stand ' + (leer(h.stand) ? 'k. A.' : h.stand) + ' · ' + (leer(h.quelle) ? '' : h.quelle));
  }

  function btcChart(ziel, quelle, btc) {
    if (chartCache.has(BTC_SCHLUESSEL)) {
      btcAusCache(ziel, quelle);
      return;
    }
    const skelett = knoten('div', 'a-skelett');
    skelett.style.height = '280px';
    skelett.style.margin = '0';
    ziel.appendChild(skelett);
    const api = window.API;
    const anfrage = api && (api.backend || api.live) && typeof api.chart === 'function'
      ? Promise.resolve().then(function () { return api.chart('BTC-USD', 'max'); })
      : Promise.resolve(null);
    anfrage.catch(function () { return null; }).then(function (antwort) {
      if (istHistorie(antwort)) {
        if (!chartCache.has(BTC_SCHLUESSEL)) chartCache.set(BTC_SCHLUESSEL, antwort);
        btcAusCache(ziel, quelle);
        return;
      }
      // The export series is never cached, so the live layer is asked again next time.
      const kurse = liste(btc.kurse);
      if (kurse.length > 1 && Array.isArray(btc.daten) && btc.daten.length === kurse.length) {
        btcZeichnen(ziel, quelle, { daten: btc.daten, werte: kurse, waehrung: 'USD' },
          'Tagesexport · Stand ' + (leer(btc.stand) ? 'k. A.' : btc.stand));
      } else if (APP.zustand.ansicht === 'bitcoin' && ziel.isConnected) {
        ziel.textContent = '';
        ziel.appendChild(leerHinweis('Chart derzeit nicht verfügbar (k. A.).'));
      }
    }).catch(function (e) {
      console.error(e);
    });
  }

  function fgKachel() {
    const lesung = fgLesung() || {};
    const da = lesung.wert !== undefined && lesung.wert !== null;
    // The reading is outside data: escaped before it enters the value slot.
    const k = kachel('Fear & Greed', da ? H().esc(String(lesung.wert)) : 'k. A.');
    if (da) {
      k.appendChild(fgSkala(lesung.wert));
      const sub = (leer(lesung.label) ? '' : String(lesung.label)) +
        (lesung.wert_vor_7t === undefined || lesung.wert_vor_7t === null ? '' : ' · vor 7 Tagen: ' + lesung.wert_vor_7t);
      if (sub) k.appendChild(knoten('div', 'a-kachel-sub', sub));
    }
    return k;
  }

  function halvingKachel(zyklus) {
    const tage = zyklus.tage_seit_halving;
    if (!istZahl(tage)) return kachel('Halving-Zyklus', 'k. A.');
    const k = kachel('Halving-Zyklus', H().fmtZahl(tage, 0) + ' Tage');
    // 1440 days stand for the cycle of about four years.
    const p = Math.min(100, Math.max(0, tage / 1440 * 100));
    const balken = knoten('div', 'a-fortschritt');
    const fuellung = knoten('span');
    fuellung.style.setProperty('--p', p.toFixed(1) + '%');
    balken.appendChild(fuellung);
    k.appendChild(balken);
    k.appendChild(knoten('div', 'a-kachel-sub', '≈ ' + H().fmtZahl(p, 0) + ' % des ~4-Jahres-Zyklus' +
      (leer(zyklus.letztes_halving) ? '' : ' · Halving am ' + H().datumDe(zyklus.letztes_halving)) +
      ' · Termin blockzeitabhängig'));
    return k;
  }

  APP.ansichten.bitcoin = function () {
    const w = wurzelLeeren('bitcoin');
    if (!w) return;
    w.appendChild(researchKopf('Kurs, Zyklus seit Halving und Stimmung — lange Historie aus der eigenen EOD-Datenbank.',
      'bitcoin.html', 'Bitcoin').zeile);
    const btc = satz(D().bitcoin);

    const k = karte('Bitcoin · Kurs');
    const ziel = knoten('div', 'chart-flaeche a-btc-chart');
    const quelle = knoten('div', 'a-fussnote');
    k.appendChild(ziel);
    k.appendChild(quelle);
    w.appendChild(k);
    btcChart(ziel, quelle, btc);

    const kurse = liste(btc.kurse);
    const zyklus = satz(btc.zyklus);
    const korrelationen = satz(btc.korrelationen);
    const grid = knoten('div', 'a-kachel-grid');
    grid.appendChild(kachel('Kurs', kurse.length ? H().preisHTML(kurse[kurse.length - 1], 'USD', 0) : 'k. A.',
      APP.pill(btc.delta_1t_pct, '1T')));
    grid.appendChild(fgKachel());
    grid.appendChild(halvingKachel(zyklus));
    grid.appendChild(kachel('1J-Hoch', H().preisHTML(zyklus.hoch_1j, 'USD', 0),
      APP.pill(zyklus.drawdown_vom_hoch_pct, 'vom Hoch'),
      leer(zyklus.hoch_1j_datum) ? '' : 'am ' + H().datumDe(zyklus.hoch_1j_datum)));
    grid.appendChild(kachel('Korrelation Nasdaq (30T)', H().fmtZahl(korrelationen.nasdaq_30t, 2), null,
      korrelationen.gold_30t === undefined || korrelationen.gold_30t === null ? '' : 'Gold: ' + H().fmtZahl(korrelationen.gold_30t, 2)));
    w.appendChild(grid);
    if (APP.erstesRendern('bitcoin')) APP.stagger(grid);
  };

  // ---------- end: Research views and catalogue ----------

  // ---------- Portfolio view and account card ----------

  const PF_TAB_VERZUG = 40;
  const API_STATUS_VERZUG = 120;
  const KONTO_HINWEIS = 'Mit Konto synchronisiert das Portfolio geräteübergreifend mit der Website. Ohne Konto ' +
    'bleibt alles lokal in dieser App. Registrierung und Passwort-Reset: Konto-Seite der Website (unter „Mehr“).';
  const KONTO_SERVER_HINWEIS = 'Transaktionen liegen in der nutzer.db auf dem eigenen NAS; der tägliche Lauf ' +
    'schreibt die Verlaufs-Snapshots. Der lokale Spiegel bleibt für Offline-Ansichten aktuell.';

  function kontoDienst() {
    const konto = window.KONTO;
    return konto && konto.verfuegbar ? konto : null;
  }

  // A late answer rebuilds the view only while it is shown; the account state is kept anyway.
  function portfolioNeuBauen() {
    if (APP.zustand.ansicht === 'portfolio') APP.ansichten.portfolio();
  }

  function kontoFeld(id, typ, platzhalter, autocomplete) {
    const feld = knoten('input', 'a-konto-feld');
    feld.id = id;
    feld.type = typ;
    feld.placeholder = platzhalter;
    if (autocomplete) feld.autocomplete = autocomplete;
    feld.spellcheck = false;
    return feld;
  }

  function ablehnungText(grund) {
    const daten = grund !== null && typeof grund === 'object' ? grund.daten : null;
    const fehler = daten !== null && typeof daten === 'object' ? daten.fehler : null;
    if (!leer(fehler)) return 'Anmeldung fehlgeschlagen: ' + String(fehler);
    return 'Anmeldung fehlgeschlagen — E-Mail/Passwort prüfen (Rate-Limit: 5 Versuche je 15 Minuten).';
  }

  function zweiterFaktorVerlangt(grund) {
    const daten = grund !== null && typeof grund === 'object' ? grund.daten : null;
    return daten !== null && typeof daten === 'object' && Boolean(daten.zwei_faktor);
  }

  // The password goes to the module's call as typed and nowhere else.
  async function anmelden(konto, felder, hinweis) {
    const email = felder.email.value.trim();
    const passwort = felder.passwort.value;
    const code = felder.totp.hidden ? '' : felder.totp.value.trim();
    if (email === '' || passwort === '') {
      hinweis.textContent = 'Bitte E-Mail und Passwort eingeben.';
      return;
    }
    hinweis.textContent = 'Melde an …';
    try {
      await konto.anmelden(email, passwort, code === '' ? null : code);
    } catch (grund) {
      if (!hinweis.isConnected) return;
      if (zweiterFaktorVerlangt(grund)) {
        felder.totp.hidden = false;
        hinweis.textContent = 'Zweiter Faktor nötig — Code eingeben und erneut anmelden.';
      } else {
        hinweis.textContent = ablehnungText(grund);
      }
      return;
    }
    APP.zustand.konto = { angemeldet: true, email: email };
    if (hinweis.isConnected) hinweis.textContent = 'Angemeldet.';
    portfolioNeuBauen();
  }

  async function abmelden(konto) {
    try {
      await konto.abmelden();
    } catch (e) {
      return;
    }
    APP.zustand.konto = { angemeldet: false, email: null };
    portfolioNeuBauen();
  }

  // The login fields of the card now in the slot, or null. A rebuild moves these very
  // elements into the new card, so what was typed, a shown code field, the hint and a login
  // still waiting for its answer all carry over; the password lives only in its field.
  function offeneAnmeldung(slot) {
    const reihe = slot.querySelector('.a-konto-anmeldung');
    const hinweis = slot.querySelector('.a-konto-hinweis');
    if (!reihe || !hinweis) return null;
    const felder = {
      email: reihe.querySelector('#a-konto-email'),
      passwort: reihe.querySelector('#a-konto-passwort'),
      totp: reihe.querySelector('#a-konto-totp'),
    };
    if (!felder.email || !felder.passwort || !felder.totp) return null;
    return { felder: felder, hinweis: hinweis };
  }

  function kontoKarteRendern() {
    const slot = el('a-konto-slot');
    if (!slot) return;
    const vorher = offeneAnmeldung(slot);
    const fokus = vorher && slot.contains(document.activeElement) ? document.activeElement : null;
    let fokusZiel = null;
    slot.textContent = '';
    const konto = kontoDienst();
    if (!konto) return;
    const k = karte('Konto & Server-Sync');
    k.classList.add('a-konto-karte');
    const stand = APP.zustand.konto || {};

    if (stand.angemeldet) {
      const reihe = knoten('div', 'a-konto-reihe');
      const wer = knoten('span', 'a-konto-wer', 'Angemeldet als ');
      wer.appendChild(knoten('b', null, leer(stand.email) ? '—' : stand.email));
      reihe.append(
        wer,
        knoten('span', 'a-pill pos', 'Server = Wahrheit'),
        knopf('Abmelden', 'zart klein', function () { abmelden(konto); }),
        knopf('Konto verwalten (Website)', 'zart klein', function () { APP.seiteOeffnen('konto.html', 'Konto'); })
      );
      k.append(reihe, knoten('div', 'a-fussnote', KONTO_SERVER_HINWEIS));
    } else {
      let felder;
      let hinweis;
      if (vorher) {
        felder = vorher.felder;
        hinweis = vorher.hinweis;
      } else {
        felder = {
          email: kontoFeld('a-konto-email', 'email', 'E-Mail', 'username'),
          passwort: kontoFeld('a-konto-passwort', 'password', 'Passwort', 'current-password'),
          totp: kontoFeld('a-konto-totp', 'text', '2FA-Code', 'one-time-code'),
        };
        felder.totp.inputMode = 'numeric';
        felder.totp.hidden = true;
        hinweis = knoten('div', 'a-fussnote a-konto-hinweis', KONTO_HINWEIS);
      }
      const anmeldeKnopf = knopf('Anmelden', null, function () { anmelden(konto, felder, hinweis); });
      const reihe = knoten('div', 'a-konto-anmeldung');
      reihe.append(felder.email, felder.passwort, felder.totp, anmeldeKnopf);
      k.append(reihe, hinweis);
      if (fokus) fokusZiel = reihe.contains(fokus) ? fokus : anmeldeKnopf;
    }
    slot.appendChild(k);
    // Typing goes on where it was: a moved field keeps its value and caret, but not the focus.
    if (fokusZiel) fokusZiel.focus({ preventScroll: true });
  }

  // The fragment goes onto the document's own address: a bare "#tab" would resolve against
  // the base element of the boot, a foreign origin, and the change would be refused.
  function tabInAdresse(tab) {
    try {
      const adresse = new URL(document.URL);
      adresse.hash = tab;
      window.history.replaceState(window.history.state, '', adresse.href);
    } catch (e) {
      // The dashboard then starts on its own tab.
    }
  }

  function tabWaehlen(tab) {
    const leiste = el('pf2-tabs');
    if (!leiste) return;
    const knoepfe = leiste.querySelectorAll('[data-tab]');
    for (let i = 0; i < knoepfe.length; i += 1) {
      if (knoepfe[i].getAttribute('data-tab') !== tab) continue;
      if (!knoepfe[i].classList.contains('aktiv')) knoepfe[i].click();
      return;
    }
  }

  function apiStatusSenden() {
    const api = window.API;
    if (!api) return;
    document.dispatchEvent(new CustomEvent('api-status', { detail: { live: api.live, backend: api.backend } }));
  }

  function portfolioFehlt() {
    const kopf = el('pf2-kopf');
    if (!kopf) return;
    kopf.textContent = '';
    kopf.appendChild(leerHinweis('Portfolio-Module nicht geladen — bitte Verbindung prüfen.'));
  }

  APP.ansichten.portfolio = function () {
    kontoKarteRendern();
    const tab = leer(APP.zustand.pfTabWunsch) ? null : String(APP.zustand.pfTabWunsch);
    if (tab !== null) tabInAdresse(tab);

    const seiten = window.SEITEN;
    if (seiten && typeof seiten.portfolio === 'function') {
      let gezeichnet = true;
      try {
        seiten.portfolio();
      } catch (e) {
        console.error(e);
        gezeichnet = false;
        portfolioFehlt();
      }
      if (gezeichnet && tab !== null) setTimeout(function () { tabWaehlen(tab); }, PF_TAB_VERZUG);
      if (gezeichnet && window.API) setTimeout(apiStatusSenden, API_STATUS_VERZUG);
    } else {
      portfolioFehlt();
    }

    const fuss = el('a-portfolio-fuss');
    if (fuss) {
      fuss.textContent = 'Identisches Rechenwerk wie die Website (Durchschnittskosten, IZF/TTWROR, Szenarien) — ' +
        'gleiche Daten, gleiche Zahlen. ' +
        (APP.zustand.konto && APP.zustand.konto.angemeldet
          ? 'Server-Modus aktiv.' : 'Lokaler Modus: Daten bleiben in dieser App.') +
        ' Keine Anlageberatung.';
    }
  };

  // ---------- end: Portfolio view and account card ----------

  // ---------- Security pop-up ----------

  // Fixed markup only: every data text is set afterwards as text.
  const WERT_MODAL_HTML =
    '<div class="a-modal-kopf">' +
      '<div id="a-modal-logo" class="a-modal-logo"></div>' +
      '<div class="a-modal-titel">' +
        '<div><span class="a-modal-name"></span> <span class="a-modal-ticker mono"></span></div>' +
        '<div class="a-modal-gruppe"></div>' +
      '</div>' +
      '<div class="a-modal-rechts">' +
        '<div id="a-modal-kurs" class="a-modal-kurs mono"></div>' +
        '<div id="a-modal-pill"></div>' +
      '</div>' +
    '</div>' +
    '<div id="a-modal-chart" class="a-modal-chart"><div class="a-skelett a-modal-skelett"></div></div>' +
    '<div id="a-modal-fuss" class="a-modal-fuss"></div>' +
    '<div class="a-modal-aktionen">' +
      '<button type="button" id="a-modal-kauf" class="a-knopf klein">Im Portfolio erfassen</button>' +
    '</div>';

  const NEU_KNOEPFE = ['pf2-neu', 'pf2-start-kauf', 'pf2-akt-neu'];

  function kursIndexEintrag(ticker) {
    const pf = window.PF;
    if (!pf || typeof pf.kursIndex !== 'function' || ticker === undefined || ticker === null) return null;
    const index = pf.kursIndex();
    const schluessel = String(ticker).toUpperCase();
    if (!index || !Object.prototype.hasOwnProperty.call(index, schluessel)) return null;
    const info = index[schluessel];
    return info && typeof info === 'object' ? info : null;
  }

  function imPortfolioErfassen(ticker) {
    const h = H();
    if (h && typeof h.modalZu === 'function') h.modalZu();
    APP.ansichtWaehlen('portfolio', true, 'uebersicht');
    setTimeout(function () {
      let neuKnopf = null;
      for (let i = 0; i < NEU_KNOEPFE.length && !neuKnopf; i += 1) neuKnopf = el(NEU_KNOEPFE[i]);
      if (!neuKnopf) return;
      neuKnopf.click();
      const feld = el('dlg-ticker');
      if (!feld) return;
      feld.value = ticker;
      feld.dispatchEvent(new Event('change', { bubbles: true }));
    }, 220);
  }

  function liveChart(ticker) {
    const api = window.API;
    if (!api || !(api.backend || api.live) || typeof api.chart !== 'function') return Promise.resolve(null);
    try {
      return Promise.resolve(api.chart(ticker, 'max')).catch(function () { return null; });
    } catch (e) {
      return Promise.resolve(null);
    }
  }

  // An answer that comes after the pop-up was closed or replaced finds its holder gone or
  // hidden and draws nothing.
  function modalChartZeichnen(halter, fuss, antwort, info, w) {
    if (!halter.isConnected || halter.getClientRects().length === 0) return;
    const charts = window.CHARTS;
    try {
      if (antwort && Array.isArray(antwort.werte) && antwort.werte.length > 1) {
        const waehrung = antwort.waehrung || (info && info.waehrung) || 'USD';
        const geld = H().chartGeld(antwort.werte, waehrung);
        halter.textContent = '';
        charts.linie(halter, {
          daten: antwort.daten,
          werte: geld.werte,
          dezimalen: 2,
          einheit: geld.einheit,
          start_bereich: '1J',
          hoehe: 230,
        });
        return;
      }
      if (w && Array.isArray(w.spark_30t) && w.spark_30t.length > 1) {
        halter.textContent = '';
        charts.linie(halter, { daten: null, werte: w.spark_30t, dezimalen: 2, bereiche: false, hoehe: 200 });
        fuss.textContent += ' · 30-Tage-Verlauf aus dem Tagesexport';
        return;
      }
    } catch (e) {
      console.error(e);
    }
    halter.textContent = '';
    halter.appendChild(leerHinweis('Kein Kursverlauf verfügbar (k. A.).'));
  }

  APP.wertModal = function (ticker) {
    const h = H();
    if (!h || typeof h.modal !== 'function') return;
    const info = kursIndexEintrag(ticker);
    const w = findeWert(ticker);
    const tickerText = ticker === undefined || ticker === null ? '' : String(ticker);
    const name = !leer(info && info.name) ? info.name : !leer(w && w.name) ? w.name : tickerText;

    const inhalt = h.modal(WERT_MODAL_HTML);
    if (!inhalt) return;
    const teil = function (auswahl) { return inhalt.querySelector(auswahl); };

    teil('.a-modal-name').textContent = String(name);
    teil('.a-modal-ticker').textContent = tickerText;
    const gruppe = info ? (!leer(info.gruppe) ? info.gruppe : !leer(info.sektor) ? info.sektor : '') : '';
    teil('.a-modal-gruppe').textContent = String(gruppe);

    const logoPfad = info && !leer(info.logo) ? info.logo : w && !leer(w.logo) ? w.logo : null;
    teil('#a-modal-logo').appendChild(APP.logoElement(ticker, false, logoPfad));

    const kurs = teil('#a-modal-kurs');
    if (info && info.kurs !== undefined && info.kurs !== null) {
      kurs.innerHTML = h.preisHTML(info.kurs, info.waehrung || 'USD', 2);
    } else {
      kurs.textContent = 'k. A.';
    }
    teil('#a-modal-pill').appendChild(APP.pill(info ? info.delta_1t_pct : null, '1T'));

    const fuss = teil('#a-modal-fuss');
    fuss.textContent = info && !leer(info.stand)
      ? 'Stand ' + h.datumDe(info.stand) + ' · Quelle: ' + (info.quelle === 'live' ? 'Live-API' : 'Tagesexport')
      : '';

    teil('#a-modal-kauf').addEventListener('click', function () { imPortfolioErfassen(ticker); });

    const halter = teil('#a-modal-chart');
    liveChart(ticker).then(function (antwort) {
      modalChartZeichnen(halter, fuss, antwort, info, w);
    });
  };

  // ---------- end: Security pop-up ----------
})();
