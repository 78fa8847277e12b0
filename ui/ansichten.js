/* Quorvalent views: every view is a render function registered in
 * APP.ansichten; it rebuilds its root completely from the website modules.
 * The helpers below are shared by the views and keep no state. */
(function () {
  'use strict';

  const APP = window.APP;
  if (!APP) return;

  // ---------- Access to the page and the modules ----------

  function el(id) {
    return document.getElementById(id);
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
    const text = neu('div', 'a-mb-text');
    const notiz = D().redaktion_makro;
    if (notiz && typeof notiz.text === 'string' && notiz.text !== '') {
      text.appendChild(neu('p', null, notiz.text));
      const quelle = neu('p', 'a-fussnote', 'Redaktionelle Einordnung aus der Ausgabe vom ' + H().datumDe(notiz.datum) + '.');
      quelle.style.margin = '0';
      text.appendChild(quelle);
    } else {
      text.appendChild(neu('p', 'a-leer-hinweis', 'Keine redaktionelle Einordnung im aktuellen Export (k. A.).'));
    }
    k.appendChild(text);

    const ampel = D().ampel;
    if (ampel && typeof ampel === 'object') {
      const reihe = neu('div', 'a-mb-ampel');
      const ton = ampel.farbe === 'gruen' ? 'pos' : ampel.farbe === 'rot' ? 'neg' : 'neutral';
      const max = ampel.max_score === 0 || ampel.max_score === '0' ? '' : ampel.max_score;
      reihe.appendChild(neu('span', 'a-pill ' + ton, 'Marktampel: ' + anzeigeText(ampel.modus, KA) +
        ' · Score ' + anzeigeText(ampel.score, '–') + '/' + anzeigeText(max, '–')));
      const neueste = liste.find(istEintrag);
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
    const kopf = neu('div', 'a-mb-pf-kopf');
    const summe = neu('span', 'a-kachel-wert');
    summe.style.fontSize = '24px';
    summe.innerHTML = H().preisHTML(b.gesamt_eur, 'EUR', 0);
    kopf.appendChild(summe);
    kopf.appendChild(APP.pill(tagesAenderungPct(b), 'heute'));
    const tag = neu('span', 'a-kachel-sub');
    if (zahlOk(b.tages_delta_eur)) {
      const betrag = neu('span');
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
      k.appendChild(neu('div', 'a-fussnote', 'Größte Position: ' + positionName(groesste.z) + ' mit ' +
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
    const flaeche = neu('div', 'chart-flaeche a-mb-donut');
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
    k.appendChild(neu('div', 'a-fussnote', 'Erwartung = letzter bekannter Betrag × Bestand, brutto vor Steuern.'));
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
      const kopf = neu('div', 'a-kachel-name', 'Makro-Kalender');
      kopf.style.margin = '10px 0 2px';
      k.appendChild(kopf);
      makro.forEach(function (t) {
        const z = neu('div', 'a-zeile');
        const haupt = neu('div', 'a-zeile-haupt');
        const typ = anzeigeText(t.typ, '');
        haupt.appendChild(neu('div', 'a-zeile-name', anzeigeText(t.titel, '') + (typ ? ' · ' + typ : '')));
        z.appendChild(haupt);
        z.appendChild(neu('div', 'a-zeile-rechts', H().datumDe(t.datum)));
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
    k.appendChild(neu('div', 'a-fussnote', 'Zuordnung automatisch über Ticker-, Namens- und Sektor-Treffer.'));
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
    const grid = neu('div', 'a-mb-btc');
    kacheln.forEach(function (paar) {
      const kachelEl = neu('div', 'a-mb-btc-kachel');
      kachelEl.appendChild(neu('div', 'a-kachel-name', paar[0]));
      const wert = neu('div', 'a-kachel-wert');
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
    return neu('div', 'a-fussnote', 'Quellen: Tagesexport (Stand ' + H().datumDe(meta.kurs_stand) +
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

    w.appendChild(neu('div', 'a-mb-kopf', 'Dein Briefing'));
    const datum = new Date().toLocaleDateString('de-DE', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
    w.appendChild(neu('div', 'a-mb-untertitel', datum +
      ' · automatisch zusammengestellt aus deinem Portfolio, dem Tagesexport und der Redaktion. Keine Anlageberatung.'));

    const grid = neu('div', 'a-mb-grid');
    grid.appendChild(mbLead(liste));
    grid.appendChild(mbPortfolio(stand));
    grid.appendChild(mbAllokation(stand, spaeter));
    grid.appendChild(mbDividenden(stand, werte));
    grid.appendChild(mbTermine(stand, werteListe));
    grid.appendChild(mbSignale(stand, werte));
    const btc = mbBitcoin(stand);
    if (btc) grid.appendChild(btc);
    const hot = liste.find(function (e) { return istEintrag(e) && e.edition === 'hotstocks'; });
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
