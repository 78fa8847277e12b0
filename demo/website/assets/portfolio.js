/* Portfolio-Rechenwerk der Website (global `PF`) und Kontodienst (global `KONTO`).
   Der Speicher {transaktionen, snapshots} liegt unter "qv_portfolio_v2" im localStorage;
   bewertet wird nach Durchschnittskosten in EUR. */
(function () {
  "use strict";

  var SCHLUESSEL = "qv_portfolio_v2";

  var SEKTOR_NAMEN = {
    halbleiter: "Halbleiter",
    software: "Software & Plattformen",
    gesundheit: "Gesundheit",
    industrie: "Industrie",
    finanzen: "Finanzen",
    konsum: "Konsum & Handel",
    telekom: "Telekommunikation",
    chemie: "Chemie",
    etf: "ETF",
    krypto: "Krypto"
  };

  function istZahl(x) { return typeof x === "number" && isFinite(x); }
  function liste(x) { return Array.isArray(x) ? x : []; }

  function laden() {
    var roh = null;
    try { roh = JSON.parse(window.localStorage.getItem(SCHLUESSEL) || "null"); } catch (e) { roh = null; }
    // Nur Einträge, die Objekte sind: alles Weitere rechnet mit ihren Feldern.
    return {
      transaktionen: roh && Array.isArray(roh.transaktionen)
        ? roh.transaktionen.filter(function (t) { return t !== null && typeof t === "object" && !Array.isArray(t); })
        : [],
      snapshots: roh && Array.isArray(roh.snapshots) ? roh.snapshots : []
    };
  }

  function speichern(store) {
    var s = store || {};
    var sauber = { transaktionen: liste(s.transaktionen), snapshots: liste(s.snapshots) };
    try {
      window.localStorage.setItem(SCHLUESSEL, JSON.stringify(sauber));
      return true;
    } catch (e) {
      return false;
    }
  }

  function eurUsd() {
    var D = window.DATEN;
    var k = D && D.meta && D.meta.fx ? D.meta.fx.EURUSD : null;
    return istZahl(k) && k > 0 ? k : 1;
  }

  function inEur(betrag, waehrung) {
    if (!istZahl(betrag)) return null;
    return waehrung === "USD" ? betrag / eurUsd() : betrag;
  }

  // Durchschnittskosten: ein Verkauf mindert den Einstand anteilig. Ein Verkauf über den
  // Bestand hinaus wird auf den Bestand begrenzt, damit kein negativer Bestand entsteht.
  function bestandAusTransaktionen(transaktionen) {
    var sortiert = liste(transaktionen).map(function (t, i) { return { t: t, i: i }; })
      .sort(function (a, b) {
        var da = String(a.t && a.t.datum || ""), db = String(b.t && b.t.datum || "");
        return da < db ? -1 : da > db ? 1 : a.i - b.i;
      });
    var bestand = {};
    sortiert.forEach(function (e) {
      var t = e.t;
      if (!t || typeof t.ticker !== "string" || !t.ticker) return;
      var tk = t.ticker.toUpperCase();
      var p = bestand[tk] || (bestand[tk] = { ticker: tk, anzahl: 0, einstand_eur: 0, realisiert_eur: 0, dividenden_eur: 0, waehrung: t.waehrung || "EUR" });
      var anzahl = Number(t.anzahl), kurs = Number(t.kurs), gebuehren = Number(t.gebuehren) || 0;
      if (t.typ === "dividende") {
        p.dividenden_eur += inEur(Number(t.betrag) || (anzahl * kurs) || 0, t.waehrung) || 0;
        return;
      }
      if (!(anzahl > 0) || !(kurs >= 0)) return;
      if (t.typ === "verkauf") {
        var menge = Math.min(anzahl, p.anzahl);
        if (menge <= 0) return;
        var anteil = p.einstand_eur * menge / p.anzahl;
        p.realisiert_eur += inEur(menge * kurs - gebuehren, t.waehrung) - anteil;
        p.einstand_eur -= anteil;
        p.anzahl -= menge;
        if (p.anzahl < 1e-9) { p.anzahl = 0; p.einstand_eur = 0; }
      } else {
        p.einstand_eur += inEur(anzahl * kurs + gebuehren, t.waehrung);
        p.anzahl += anzahl;
        p.waehrung = t.waehrung || p.waehrung;
      }
    });
    return bestand;
  }

  // Live-Kurse, die nach einem `api-status` geholt wurden; überdecken den Tagesexport.
  var liveKurse = {};

  function kursIndex() {
    var index = {};
    var D = window.DATEN || {};
    liste(window.UNIVERSUM).forEach(function (u) {
      if (!u || !u.ticker) return;
      index[u.ticker.toUpperCase()] = { ticker: u.ticker, name: u.name || u.ticker, logo: u.logo || null, gruppe: null, sektor: null, klasse: "Aktien", kurs: null, waehrung: null, delta_1t_pct: null, stand: null, quelle: null };
    });
    var zusatz = window.UNIVERSUM_KURSE || {};
    Object.keys(zusatz).forEach(function (tk) {
      var k = zusatz[tk];
      var e = index[tk.toUpperCase()] || (index[tk.toUpperCase()] = { ticker: tk, name: tk, logo: null });
      e.kurs = k.kurs; e.waehrung = k.waehrung; e.delta_1t_pct = k.delta_1t_pct; e.stand = k.stand;
      e.gruppe = k.gruppe; e.sektor = k.sektor; e.klasse = k.klasse || "Aktien"; e.quelle = "export";
    });
    liste(D.watchlist).forEach(function (g) {
      liste(g.werte).forEach(function (w) {
        if (!w || w.privat || !w.ticker) return;
        var tk = w.ticker.toUpperCase();
        var e = index[tk] || (index[tk] = { ticker: w.ticker });
        e.name = w.name || e.name || w.ticker; e.logo = w.logo || e.logo || null;
        e.gruppe = g.name || null; e.sektor = w.sektor || g.schluessel || null; e.klasse = w.klasse || "Aktien";
        e.kurs = istZahl(w.kurs) ? w.kurs : null; e.waehrung = w.waehrung || null;
        e.delta_1t_pct = istZahl(w.delta_1t_pct) ? w.delta_1t_pct : null;
        e.stand = g.stand || (D.meta && D.meta.kurs_stand) || null; e.quelle = "export";
      });
    });
    liste(window.KRYPTO).forEach(function (k) {
      var tk = String(k.ticker || "").toUpperCase();
      if (!tk) return;
      var e = index[tk] || (index[tk] = { ticker: k.ticker, name: k.name, logo: null });
      e.name = e.name || k.name; e.kurs = istZahl(k.kurs) ? k.kurs : null; e.waehrung = "USD";
      e.delta_1t_pct = istZahl(k.delta_1t_pct) ? k.delta_1t_pct : null;
      e.gruppe = "Krypto"; e.sektor = "krypto"; e.klasse = "Krypto";
      e.stand = D.meta ? D.meta.kurs_stand : null; e.quelle = "export";
    });
    Object.keys(liveKurse).forEach(function (tk) {
      var e = index[tk];
      var l = liveKurse[tk];
      if (!e || !istZahl(l.kurs)) return;
      e.kurs = l.kurs;
      if (l.waehrung) e.waehrung = l.waehrung;
      if (istZahl(l.delta_1t_pct)) e.delta_1t_pct = l.delta_1t_pct;
      e.stand = new Date().toISOString().slice(0, 10);
      e.quelle = "live";
    });
    return index;
  }

  function bestandVon(arg) {
    if (arg === undefined || arg === null) return bestandAusTransaktionen(laden().transaktionen);
    if (Array.isArray(arg)) return bestandAusTransaktionen(arg);
    if (Array.isArray(arg.transaktionen)) return bestandAusTransaktionen(arg.transaktionen);
    return arg;
  }

  // Bewertung zu aktuellen Kursen. Argument: ein Speicher, eine Transaktionsliste oder ein
  // Bestand; ohne Argument der gespeicherte Speicher.
  function bewerten(arg) {
    var bestand = bestandVon(arg);
    var index = kursIndex();
    var zeilen = [], offen = [];
    var gesamt = 0, tag = 0, investiert = 0, bewertet = 0;
    Object.keys(bestand).forEach(function (tk) {
      var pos = bestand[tk];
      if (!(pos.anzahl > 0)) return;
      var info = index[tk.toUpperCase()] || { ticker: tk, name: tk, logo: null };
      var kursEur = inEur(info.kurs, info.waehrung);
      var wert = kursEur === null ? null : kursEur * pos.anzahl;
      var d = istZahl(info.delta_1t_pct) ? info.delta_1t_pct : null;
      if (wert === null) offen.push(pos.ticker);
      else {
        gesamt += wert;
        bewertet++;
        if (d !== null) tag += wert * (d / 100) / (1 + d / 100);
      }
      investiert += pos.einstand_eur;
      zeilen.push({
        pos: pos,
        info: info,
        kurs: istZahl(info.kurs) ? info.kurs : null,
        waehrung: info.waehrung || null,
        wert_eur: wert,
        gewicht_pct: null,
        delta_1t_pct: d,
        gewinn_eur: wert === null ? null : wert - pos.einstand_eur,
        gewinn_pct: wert === null || !(pos.einstand_eur > 0) ? null : (wert / pos.einstand_eur - 1) * 100,
        sektor: info.sektor || null,
        klasse: info.klasse || "Aktien"
      });
    });
    zeilen.forEach(function (z) {
      z.gewicht_pct = z.wert_eur === null || !(gesamt > 0) ? null : z.wert_eur / gesamt * 100;
    });
    zeilen.sort(function (a, b) { return (b.wert_eur || 0) - (a.wert_eur || 0); });
    return {
      gesamt_eur: bewertet ? gesamt : null,
      tages_delta_eur: bewertet ? tag : null,
      investiert_eur: investiert,
      zeilen: zeilen,
      offen: offen
    };
  }

  function gruppiere(zeilen, feld) {
    var f = feld || "klasse";
    var gruppen = [], nachName = {};
    var summe = 0;
    liste(zeilen).forEach(function (z) {
      if (!z || !istZahl(z.wert_eur)) return;
      var roh = z[f] || "Sonstige";
      var name = f === "sektor" ? (SEKTOR_NAMEN[roh] || roh) : roh;
      var g = nachName[name];
      if (!g) { g = nachName[name] = { name: name, wert_eur: 0, anteil_pct: 0, zeilen: [] }; gruppen.push(g); }
      g.wert_eur += z.wert_eur;
      g.zeilen.push(z);
      summe += z.wert_eur;
    });
    gruppen.forEach(function (g) { g.anteil_pct = summe > 0 ? g.wert_eur / summe * 100 : 0; });
    return gruppen.sort(function (a, b) { return b.wert_eur - a.wert_eur; });
  }

  function liveKurseSetzen(kurse) {
    Object.keys(kurse || {}).forEach(function (s) {
      if (kurse[s] && istZahl(kurse[s].kurs)) liveKurse[String(s).toUpperCase()] = kurse[s];
    });
  }

  window.PF = {
    SCHLUESSEL: SCHLUESSEL,
    SEKTOR_NAMEN: SEKTOR_NAMEN,
    laden: laden,
    speichern: speichern,
    bestandAusTransaktionen: bestandAusTransaktionen,
    bewerten: bewerten,
    kursIndex: kursIndex,
    gruppiere: gruppiere,
    inEur: inEur,
    liveKurseSetzen: liveKurseSetzen
  };

  /* Kontodienst. Die Demo-Website hat keinen Kontoserver: ohne Schalter ist der Dienst
     verfügbar, aber niemand angemeldet, und jede Anmeldung wird abgelehnt — es gibt kein
     eingebautes Passwort. Schalter für Tests: window.__DEMO_KONTO oder localStorage
     "demo_konto" mit
       "aus"         — `verfuegbar` false;
       "angemeldet"  — angemeldet als leser@beispiel.de, `transaktionen` liefert ein Demo-Depot;
       "ohne_liste"  — angemeldet, `transaktionen` liefert einen Speicher ohne Liste;
       "fehler"      — angemeldet, `transaktionen` wird abgelehnt;
       "zwei_faktor" — abgemeldet, `anmelden` verlangt einen zweiten Faktor;
       "anmeldbar"   — abgemeldet, `anmelden` gelingt (mit beliebigen nicht leeren Angaben);
       "zwei_faktor_ok" — abgemeldet, `anmelden` verlangt einen zweiten Faktor und gelingt mit Code;
       "ohne_text"   — abgemeldet, `anmelden` wird ohne Fehlertext abgelehnt;
       "ohne_wert"   — abgemeldet, `anmelden` wird ohne jeden Wert abgelehnt;
       "abmelden_fehler" — angemeldet, `abmelden` wird abgelehnt.
     Ohne Schalter gelingt keine Anmeldung: die Demo kennt kein Passwort. */
  function kontoModus() {
    var m = window.__DEMO_KONTO;
    if (typeof m !== "string") {
      try { m = window.localStorage.getItem("demo_konto"); } catch (e) { m = null; }
    }
    return ["aus", "angemeldet", "ohne_liste", "fehler", "zwei_faktor", "anmeldbar", "zwei_faktor_ok", "ohne_text",
      "ohne_wert", "abmelden_fehler"].indexOf(m) >= 0 ? m : "abgemeldet";
  }

  var modus = kontoModus();
  var abgemeldet = false;
  var angemeldetAls = null;

  function angemeldet() {
    if (angemeldetAls !== null) return true;
    return !abgemeldet && (modus === "angemeldet" || modus === "ohne_liste" || modus === "fehler" || modus === "abmelden_fehler");
  }

  function demoDepot() {
    var basis = window.DATEN && window.DATEN.meta ? window.DATEN.meta.export : new Date().toISOString().slice(0, 10);
    function tag(v) {
      var d = new Date(basis + "T00:00:00Z");
      d.setUTCDate(d.getUTCDate() + v);
      return d.toISOString().slice(0, 10);
    }
    return [
      { id: "s1", datum: tag(-400), typ: "kauf", ticker: "MSFT", anzahl: 12, kurs: 318.5, waehrung: "USD", gebuehren: 4.9 },
      { id: "s2", datum: tag(-320), typ: "kauf", ticker: "SAP.DE", anzahl: 30, kurs: 142.1, waehrung: "EUR", gebuehren: 4.9 },
      { id: "s3", datum: tag(-210), typ: "kauf", ticker: "NVDA", anzahl: 40, kurs: 88.4, waehrung: "USD", gebuehren: 4.9 },
      { id: "s4", datum: tag(-150), typ: "kauf", ticker: "ALV.DE", anzahl: 10, kurs: 251.3, waehrung: "EUR", gebuehren: 4.9 },
      { id: "s5", datum: tag(-90), typ: "kauf", ticker: "BTC-USD", anzahl: 0.05, kurs: 61200, waehrung: "USD", gebuehren: 1.5 },
      { id: "s6", datum: tag(-40), typ: "verkauf", ticker: "NVDA", anzahl: 10, kurs: 128.9, waehrung: "USD", gebuehren: 4.9 }
    ];
  }

  function abgelehnt(daten) {
    return Promise.reject({ daten: daten });
  }

  window.KONTO = {
    verfuegbar: modus !== "aus",
    status: function () {
      return Promise.resolve(angemeldet() ? { angemeldet: true, email: angemeldetAls || "leser@beispiel.de" } : { angemeldet: false, email: null });
    },
    transaktionen: function () {
      if (!angemeldet()) return abgelehnt({ fehler: "Nicht angemeldet." });
      if (modus === "fehler") return abgelehnt({ fehler: "Server nicht erreichbar." });
      if (modus === "ohne_liste") return Promise.resolve({ snapshots: [] });
      return Promise.resolve({ transaktionen: demoDepot(), snapshots: [] });
    },
    anmelden: function (email, passwort, code) {
      if ((modus === "zwei_faktor" || modus === "zwei_faktor_ok") && !code) return abgelehnt({ zwei_faktor: true });
      if (modus === "ohne_text") return abgelehnt({});
      if (modus === "ohne_wert") return Promise.reject();
      var gelingt = modus === "anmeldbar" || modus === "zwei_faktor_ok";
      if (!gelingt || typeof email !== "string" || !email || typeof passwort !== "string" || !passwort) {
        return abgelehnt({ fehler: "Die Demo-Website hat keinen Kontodienst." });
      }
      // Nach kurzer Wartezeit, wie ein echter Server.
      return new Promise(function (fertig) {
        setTimeout(function () {
          angemeldetAls = email;
          abgemeldet = false;
          fertig({ angemeldet: true, email: email });
        }, 300);
      });
    },
    abmelden: function () {
      if (modus === "abmelden_fehler" && angemeldetAls === null) return Promise.reject({ daten: { fehler: "Server nicht erreichbar." } });
      abgemeldet = true;
      angemeldetAls = null;
      return Promise.resolve(true);
    }
  };
})();
