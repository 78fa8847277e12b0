/* Quorvalent views: every view is a render function registered in
 * APP.ansichten; it rebuilds its root completely from the website modules.
 * The helpers below are shared by the views and keep no state. */
(function () {
  'use strict';

  const APP = window.APP;
  if (!APP) return;

  // ---------- Access to the page and the modules ----------

  const el = APP.el;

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

  // ---------- Builders ----------

  function neu(tag, klasse, text) {
    const element = document.createElement(tag);
    if (klasse) element.className = klasse;
    if (text !== undefined && text !== null) element.textContent = String(text);
    return element;
  }

  // The action markup is always the views' own fixed markup, never module data.
  function karte(titel, aktionHTML) {
    const k = neu('div', 'a-karte');
    if (titel) {
      const zeile = neu('div', 'a-karte-titel', titel);
      if (aktionHTML) {
        const aktion = neu('span', 'a-titel-aktion');
        aktion.innerHTML = aktionHTML;
        zeile.appendChild(aktion);
      }
      k.appendChild(zeile);
    }
    return k;
  }

  // wertHTML comes only from H.preisHTML, H.fmtZahl, H.fmtDelta or CHARTS.spark.
  function kachel(name, wertHTML, pill, sub) {
    const k = neu('div', 'a-kachel');
    k.appendChild(neu('div', 'a-kachel-name', name));
    const wert = neu('div', 'a-kachel-wert');
    wert.innerHTML = leer(wertHTML) ? '' : String(wertHTML);
    k.appendChild(wert);
    if (!leer(sub)) k.appendChild(neu('div', 'a-kachel-sub', sub));
    if (pill) {
      const halter = neu('div');
      halter.style.marginTop = '4px';
      halter.appendChild(pill);
      k.appendChild(halter);
    }
    return k;
  }

  function zeile(logoTicker, logoPfad, name, sub, rechts) {
    const z = neu('div', 'a-zeile');
    z.appendChild(APP.logoElement(logoTicker, true, logoPfad));
    const haupt = neu('div', 'a-zeile-haupt');
    haupt.appendChild(neu('div', 'a-zeile-name', name));
    haupt.appendChild(neu('div', 'a-zeile-sub', leer(sub) ? '' : sub));
    z.appendChild(haupt);
    if (rechts) {
      const r = neu('div', 'a-zeile-rechts');
      r.append(rechts);
      z.appendChild(r);
    }
    return z;
  }

  function leerHinweis(text) {
    return neu('div', 'a-leer-hinweis', text);
  }

  function knopf(text, klassen, handler) {
    const b = neu('button', klassen ? 'a-knopf ' + klassen : 'a-knopf', text);
    b.type = 'button';
    if (handler) b.addEventListener('click', handler);
    return b;
  }

  function klappbar(ziel, zuText, aufText, inhalt) {
    const bereich = neu('div', 'a-klapp');
    const schalter = neu('button', 'a-klapp-knopf');
    schalter.type = 'button';
    const beschriftung = neu('span', null, zuText);
    schalter.append(neu('span', 'a-klapp-pfeil', '▸'), beschriftung);
    const huelle = neu('div', 'a-klapp-inhalt');
    const innen = neu('div');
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

  // ---------- Views ----------

  // Views whose content comes later show a calm empty state, never a blank lane.
  function vorlaeufig(name, hinweis) {
    return function () {
      const w = el(name + '-wurzel');
      if (!w) return;
      w.textContent = '';
      const k = karte(null);
      k.appendChild(leerHinweis(hinweis));
      w.appendChild(k);
    };
  }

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
    const balken = neu('div', 'a-fg-balken');
    const marke = neu('span', 'a-fg-marke');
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
    const z = neu('div', 'a-zeile');
    z.appendChild(neu('span', 'a-signal-punkt ' + (leer(s.schwere) ? 'info' : String(s.schwere))));
    const haupt = neu('div', 'a-zeile-haupt');
    haupt.appendChild(neu('div', 'a-zeile-name', leer(s.titel) ? '' : s.titel));
    const sub = neu('div', 'a-zeile-sub', leer(s.text) ? '' : s.text);
    sub.style.fontFamily = 'var(--sans)';
    sub.style.whiteSpace = 'normal';
    haupt.appendChild(sub);
    z.appendChild(haupt);
    return z;
  }

  // The day's change of a portfolio valuation in percent, measured against the
  // value before the day's move; null (the "k. A." pill) when that value is not
  // positive or a figure is missing, so no Infinity and no flipped sign.
  function tagesAenderungPct(bewertung) {
    const b = bewertung || {};
    const gesamt = b.gesamt_eur;
    const delta = b.tages_delta_eur;
    if (!Number.isFinite(gesamt) || !Number.isFinite(delta)) return null;
    const vorher = gesamt - delta;
    if (!(vorher > 0)) return null;
    return delta / vorher * 100;
  }

  // Views that draw charts sized to the window redraw once the size settles.
  document.addEventListener('a-resize', function () {
    try {
      const ansicht = APP.zustand.ansicht;
      if (ansicht === 'marktmap' || ansicht === 'bitcoin') {
        const fn = APP.ansichten[ansicht];
        if (typeof fn === 'function') fn();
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
    const roh = Array.isArray(eintrag.kernpunkte) ? eintrag.kernpunkte : [];
    const punkte = roh.filter(function (p) { return typeof p === 'string' && p.trim() !== ''; });
    return typeof maxPunkte === 'number' && maxPunkte > 0 ? punkte.slice(0, maxPunkte) : punkte;
  }

  // The card is drawn once; its "Neu" mark reflects the read state at this moment.
  function briefKarte(eintrag, maxPunkte, titelZeile) {
    const e = eintrag !== null && typeof eintrag === 'object' ? eintrag : {};
    const edition = e.edition;
    // Only the three known editions become classes: classList.add throws on blanks.
    const ohneEdition = typeof edition !== 'string' || edition === '';
    const farbe = ohneEdition ? 'daily' : bekannteEdition(edition) ? edition : '';

    const karteEl = neu('article', 'a-brief-karte');
    if (farbe) karteEl.classList.add(farbe);
    karteEl.tabIndex = 0;

    if (typeof titelZeile === 'string' && titelZeile !== '') {
      karteEl.appendChild(neu('div', 'a-kachel-name', titelZeile));
    }

    const kopf = neu('div', 'a-brief-kopf');
    kopf.appendChild(neu('span', farbe ? 'a-chip ' + farbe : 'a-chip',
      bekannteEdition(edition) ? EDITION_NAMEN[edition] : 'Briefing'));
    kopf.appendChild(neu('span', 'a-brief-datum', feedText(e.datum_text) || feedText(e.datum)));
    if (APP.istNeu(e)) kopf.appendChild(neu('span', 'a-neu', 'Neu'));
    karteEl.appendChild(kopf);

    karteEl.appendChild(neu('div', 'a-schlagzeile',
      feedText(e.schlagzeile) || feedText(e.titel) || 'Ohne Schlagzeile'));

    const punkte = kernpunkte(e, maxPunkte);
    if (punkte.length > 0) {
      const liste = neu(edition === 'hotstocks' ? 'ol' : 'ul', 'a-punkte');
      punkte.forEach(function (p) { liste.appendChild(neu('li', null, p)); });
      karteEl.appendChild(liste);
    }

    function oeffnen() {
      if (e === eintrag) APP.briefingLesen(eintrag);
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
    try {
      const wert = window.localStorage.getItem('qv_filter');
      return wert === null || wert === '' ? 'alle' : wert;
    } catch (e) {
      return 'alle';
    }
  })();

  function ausgabenFilterSetzen(schluessel) {
    ausgabenFilter = schluessel;
    try {
      window.localStorage.setItem('qv_filter', schluessel);
    } catch (e) {
      // The choice then lasts only for this page life.
    }
  }

  function filterLeiste(neuZeichnen) {
    const halter = neu('div', 'a-ausgaben-filter');
    const leiste = neu('div', 'a-segmente');
    AUSGABEN_FILTER.forEach(function (paar) {
      const an = paar[0] === ausgabenFilter;
      const b = neu('button', an ? 'aktiv' : '', paar[1]);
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

  function istEintrag(e) {
    return e !== null && typeof e === 'object';
  }

  function ausgabenZeichnen() {
    const w = el('ausgaben-wurzel');
    if (!w) return;
    w.textContent = '';
    const liste = APP.eintraege().filter(istEintrag);

    const picks = liste.find(function (e) { return e.edition === 'hotstocks'; });
    if (picks) {
      const block = neu('div', 'a-ausgaben-picks');
      block.appendChild(briefKarte(picks, 0, 'Hot Stocks — neueste Picks'));
      w.appendChild(block);
    }

    w.appendChild(filterLeiste(ausgabenZeichnen));

    const grid = neu('div', 'a-feed-grid');
    const auswahl = ausgabenFilter === 'alle' ? liste : liste.filter(function (e) {
      return e.edition === ausgabenFilter;
    });
    if (auswahl.length === 0) grid.appendChild(leerHinweis('Keine Ausgaben in dieser Auswahl.'));
    auswahl.forEach(function (e) { grid.appendChild(briefKarte(e, 3)); });
    w.appendChild(grid);
    if (APP.erstesRendern('ausgaben')) APP.stagger(grid);

    const feed = APP.zustand.feed;
    w.appendChild(neu('div', 'a-fussnote', feedText(feed && feed.hinweis)));
  }

  APP.ansichten.ausgaben = function () {
    ausgabenZeichnen();
  };

  // ---------- end: Briefing card and the view ausgaben ----------

  // ---------- Overview ----------

  APP.ansichten.uebersicht = vorlaeufig('uebersicht', 'Die Übersicht hat noch keine Inhalte.');

  // ---------- end: Overview ----------

  // ---------- Personal briefing ----------

  APP.ansichten.briefing = vorlaeufig('briefing', 'Dein Briefing hat noch keine Inhalte.');

  // ---------- end: Personal briefing ----------

  // ---------- Research views and catalogue ----------

  APP.ansichten.marktmap = vorlaeufig('marktmap', 'Die Markt-Map hat noch keine Inhalte.');

  APP.ansichten.sektoren = vorlaeufig('sektoren', 'Keine Sektordaten vorhanden.');

  APP.ansichten.signale = vorlaeufig('signale', 'Keine Signale vorhanden.');

  APP.ansichten.thesen = vorlaeufig('thesen', 'Keine Thesen vorhanden.');

  APP.ansichten.geopolitik = vorlaeufig('geopolitik', 'Keine Geopolitik-Inhalte vorhanden.');

  APP.ansichten.bitcoin = vorlaeufig('bitcoin', 'Keine Bitcoin-Daten vorhanden.');

  APP.ansichten.mehr = vorlaeufig('mehr', 'Keine weiteren Inhalte vorhanden.');

  // ---------- end: Research views and catalogue ----------

  // ---------- Portfolio view and account card ----------

  APP.ansichten.portfolio = function () {};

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
    APP.zustand.navAktiv = 'portfolio';
    APP.zustand.pfTabWunsch = 'uebersicht';
    APP.ansichtZeigen('portfolio');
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
