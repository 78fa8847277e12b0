/* Live-Schicht: aktuelle Kurse, Kurshistorien und Fear & Greed vom eigenen Backend.
   Die Demo-Website hat kein Backend. Ohne Schalter bleibt die Schicht aus: `live` und
   `backend` sind false, jede Anfrage liefert null. Schalter (gelesen bei jedem `init`):
   window.__DEMO_API oder localStorage "demo_api" mit
     "live" — beide Flags true, Anfragen liefern feste Demo-Antworten;
     "leer" — beide Flags true, jede Anfrage liefert null (Backend erreichbar, ohne Daten).
   Im Modus "live" bewegt jede Kursabfrage die Kurse um einen kleinen Schritt weiter, damit
   ein Auffrischen sichtbar etwas ändert.
   Dazu window.__DEMO_CHART_MS oder localStorage "demo_chart_ms": `chart` antwortet erst nach
   so vielen Millisekunden (eine langsame Verbindung). */
(function () {
  "use strict";

  var QUELLE = "Demo-Live-API";

  function modusLesen() {
    var m = window.__DEMO_API;
    if (typeof m !== "string") {
      try { m = window.localStorage.getItem("demo_api"); } catch (e) { m = null; }
    }
    return m === "live" || m === "leer" ? m : "aus";
  }

  var modus = "aus";
  var chartVerzug = 0;
  var abfragen = 0;

  function chartVerzugLesen() {
    var v = window.__DEMO_CHART_MS;
    if (v === undefined || v === null) {
      try { v = window.localStorage.getItem("demo_chart_ms"); } catch (e) { v = null; }
    }
    var ms = Number(v);
    return isFinite(ms) && ms > 0 ? Math.min(ms, 60000) : 0;
  }

  function daten() { return window.DATEN || {}; }

  // Kurs des Tagesexports für ein Symbol, ohne Verlauf.
  function exportKurs(symbol) {
    var D = daten();
    var i, g, w;
    for (i = 0; i < (D.indizes || []).length; i++) {
      if (D.indizes[i].symbol === symbol) return { kurs: D.indizes[i].kurs, delta: D.indizes[i].delta_1t_pct, waehrung: null };
    }
    if (symbol === "BTC-USD" && D.bitcoin && D.bitcoin.kurse && D.bitcoin.kurse.length) {
      return { kurs: D.bitcoin.kurse[D.bitcoin.kurse.length - 1], delta: D.bitcoin.delta_1t_pct, waehrung: "USD" };
    }
    for (i = 0; i < (D.rohstoffe || []).length; i++) {
      if (D.rohstoffe[i].symbol === symbol) return { kurs: D.rohstoffe[i].kurs, delta: D.rohstoffe[i].delta_1t_pct, waehrung: D.rohstoffe[i].waehrung };
    }
    for (i = 0; i < (D.watchlist || []).length; i++) {
      g = D.watchlist[i];
      for (var j = 0; j < (g.werte || []).length; j++) {
        w = g.werte[j];
        if (w.ticker === symbol && !w.privat) return { kurs: w.kurs, delta: w.delta_1t_pct, waehrung: w.waehrung };
      }
    }
    return null;
  }

  function runde(x, stellen) {
    var f = Math.pow(10, stellen);
    return Math.round(x * f) / f;
  }

  // „Live“-Antwort: der Exportkurs, um einen kleinen Intraday-Schritt bewegt; der Schritt
  // wechselt mit jeder Abfrage (0,35 %, 0,45 %, 0,55 %, dann wieder von vorn).
  function liveKurs(symbol, takt) {
    var e = exportKurs(symbol);
    if (!e || typeof e.kurs !== "number") return null;
    var schritt = 0.0035 + 0.001 * (takt % 3);
    var delta = typeof e.delta === "number" ? runde(e.delta + schritt * 100, 2) : null;
    return { kurs: runde(e.kurs * (1 + schritt), 2), delta_1t_pct: delta, waehrung: e.waehrung, stand: "live" };
  }

  function liveVerlauf(symbol) {
    var D = daten();
    if (symbol === "BTC-USD" && D.bitcoin && D.bitcoin.kurse && D.bitcoin.kurse.length > 1) {
      return { daten: D.bitcoin.daten.slice(), werte: D.bitcoin.kurse.slice(), waehrung: "USD", stand: String(D.bitcoin.stand || ""), quelle: QUELLE };
    }
    var e = exportKurs(symbol);
    if (!e || typeof e.kurs !== "number") return null;
    var ende = Date.parse((D.meta && D.meta.export) || new Date().toISOString().slice(0, 10));
    var tage = 730;
    var werte = [], datum = [];
    function welle(i) { return Math.sin(i / 37) * 0.05 + Math.sin(i / 11) * 0.015; }
    for (var i = 0; i < tage; i++) {
      var rest = tage - 1 - i;
      werte.push(runde(e.kurs * (1 - rest * 0.0004 + welle(i) - welle(tage - 1)), 2));
      datum.push(new Date(ende - rest * 86400000).toISOString().slice(0, 10));
    }
    return { daten: datum, werte: werte, waehrung: e.waehrung, stand: datum[datum.length - 1], quelle: QUELLE };
  }

  // Built inside the promise: odd export data makes the request reject, never throw at the caller.
  function antwort(wert) {
    return new Promise(function (fertig) { fertig(modus === "live" ? wert() : null); });
  }

  window.API = {
    live: false,
    backend: false,
    init: function () {
      modus = modusLesen();
      chartVerzug = chartVerzugLesen();
      this.live = modus !== "aus";
      this.backend = modus !== "aus";
      return Promise.resolve(this.live);
    },
    kurse: function (symbole) {
      return antwort(function () {
        var aus = {};
        var takt = abfragen++;
        (Array.isArray(symbole) ? symbole : []).forEach(function (s) {
          var k = liveKurs(String(s), takt);
          if (k) aus[s] = k;
        });
        return aus;
      });
    },
    chart: function (symbol) {
      var jetzt = antwort(function () { return liveVerlauf(String(symbol)); });
      if (!chartVerzug) return jetzt;
      return jetzt.then(function (wert) {
        return new Promise(function (fertig) { setTimeout(function () { fertig(wert); }, chartVerzug); });
      });
    },
    feargreed: function () {
      return antwort(function () { return { wert: 64, label: "Gier", wert_vor_7t: 51, stand: "live" }; });
    }
  };
})();
