/* Szenarien und das Portfolio-Dashboard der Website (global `SEITEN.portfolio`).
   Das Dashboard zeichnet sich in #pf2-kopf: Kopf mit Summe, Reiter #pf2-tabs
   (Knöpfe mit data-tab, der gezeigte mit Klasse "aktiv") und den Inhalt des Reiters.
   Schalter für Tests: window.__DEMO_PORTFOLIO oder localStorage "demo_portfolio" mit
   "ohne_neu" — der Kopf zeigt keinen Knopf "+ Transaktion" (#pf2-neu). */
(function () {
  "use strict";
  var PF = window.PF;
  if (!PF) return;

  var REITER = [
    ["uebersicht", "Übersicht"], ["aktivitaeten", "Aktivitäten"], ["dividenden", "Dividenden"],
    ["analyse", "Analyse"], ["szenarien", "Szenarien"]
  ];

  var SZENARIEN = [
    { name: "Marktkorrektur", text: "Alle Aktien −20 %", wirkung: function (z) { return z.klasse === "Krypto" ? 0 : -0.20; } },
    { name: "Tech-Abverkauf", text: "Halbleiter und Software −30 %", wirkung: function (z) { return z.sektor === "halbleiter" || z.sektor === "software" ? -0.30 : 0; } },
    { name: "Krypto-Winter", text: "Kryptowerte −60 %", wirkung: function (z) { return z.klasse === "Krypto" ? -0.60 : 0; } },
    { name: "Schwacher US-Dollar", text: "USD −10 % gegenüber EUR", wirkung: function (z) { return z.waehrung === "USD" ? -0.10 : 0; } },
    { name: "Zinswende", text: "Finanzen +8 %, Wachstumswerte −12 %", wirkung: function (z) {
      if (z.sektor === "finanzen") return 0.08;
      return z.sektor === "halbleiter" || z.sektor === "software" ? -0.12 : 0;
    } }
  ];

  function szenarien(bewertung) {
    var b = bewertung || PF.bewerten();
    return SZENARIEN.map(function (s) {
      var delta = 0;
      (b.zeilen || []).forEach(function (z) { if (typeof z.wert_eur === "number") delta += z.wert_eur * s.wirkung(z); });
      return { name: s.name, text: s.text, delta_eur: delta, delta_pct: b.gesamt_eur > 0 ? delta / b.gesamt_eur * 100 : null };
    });
  }
  PF.szenarien = szenarien;

  var H = function () { return window.H; };
  var zustand = window.__PF2_ZUSTAND || (window.__PF2_ZUSTAND = { tab: null });

  function heute() { return new Date().toISOString().slice(0, 10); }

  function ohneNeuKnopf() {
    var m = window.__DEMO_PORTFOLIO;
    if (typeof m !== "string") {
      try { m = window.localStorage.getItem("demo_portfolio"); } catch (e) { m = null; }
    }
    return m === "ohne_neu";
  }

  function kopfZeichnen(b, store) {
    var h = H();
    var summe = store.transaktionen.length && b.gesamt_eur !== null
      ? '<div class="pf2-summe">' + h.preisHTML(b.gesamt_eur, "EUR", 0) + '</div><div class="pf2-unter">' +
        (b.gesamt_eur > b.tages_delta_eur
          ? '<span class="' + h.deltaKlasse(b.tages_delta_eur) + '">' + h.fmtDelta(b.tages_delta_eur / (b.gesamt_eur - b.tages_delta_eur) * 100) + "</span> heute · "
          : "") + "Einstand " + h.preisHTML(b.investiert_eur, "EUR", 0) + "</div>"
      : '<div class="pf2-summe">Mein Portfolio</div><div class="pf2-unter">Noch keine Transaktionen</div>';
    var reiter = REITER.map(function (r) {
      return '<button type="button" data-tab="' + r[0] + '"' + (r[0] === zustand.tab ? ' class="aktiv"' : "") + ">" + r[1] + "</button>";
    }).join("");
    var neu = ohneNeuKnopf() ? "" : '<button type="button" id="pf2-neu" class="pf2-knopf">+ Transaktion</button>';
    return '<div class="pf2-kopfzeile"><div>' + summe + "</div>" + neu + "</div>" +
      '<div id="pf2-tabs" class="pf2-tabs" role="tablist">' + reiter + '</div><div id="pf2-inhalt" class="pf2-inhalt"></div>';
  }

  function kachel(name, wertHtml, unter) {
    return '<div class="pf2-kachel"><div class="pf2-kachel-name">' + H().esc(name) + '</div><div class="pf2-kachel-wert">' + wertHtml +
      "</div>" + (unter ? '<div class="pf2-kachel-unter">' + unter + "</div>" : "") + "</div>";
  }

  function deltaSpan(pct) {
    return '<span class="' + H().deltaKlasse(pct) + '">' + H().fmtDelta(pct) + "</span>";
  }

  function uebersicht(inhalt, b, store) {
    var h = H();
    if (!store.transaktionen.length) {
      inhalt.innerHTML = '<div class="pf2-karte pf2-leer"><h3>Dein Portfolio ist leer</h3><p>Erfasse den ersten Kauf — Kurse, Gewichte und Dividenden rechnet die Website aus.</p>' +
        '<button type="button" id="pf2-start-kauf" class="pf2-knopf">Ersten Kauf erfassen</button></div>';
      return;
    }
    var gewinn = b.gesamt_eur === null ? null : b.gesamt_eur - b.investiert_eur;
    var html = '<div class="pf2-kacheln">' +
      kachel("Depotwert", h.preisHTML(b.gesamt_eur, "EUR", 0)) +
      kachel("Einstand", h.preisHTML(b.investiert_eur, "EUR", 0)) +
      kachel("Gewinn/Verlust", h.preisHTML(gewinn, "EUR", 0), b.investiert_eur > 0 && gewinn !== null ? deltaSpan(gewinn / b.investiert_eur * 100) : "") +
      kachel("Heute", h.preisHTML(b.tages_delta_eur, "EUR", 0)) + "</div>";
    html += '<div class="pf2-raster"><div class="pf2-karte"><h3>Positionen</h3><div class="pf2-tabelle-rahmen"><table class="pf2-tabelle"><thead><tr><th>Wert</th><th>Anzahl</th><th>Kurs</th><th>Wert (EUR)</th><th>Gewicht</th><th>1T</th><th>G/V</th></tr></thead><tbody>';
    b.zeilen.forEach(function (z) {
      html += "<tr><td><strong>" + h.esc(z.info.name || z.pos.ticker) + '</strong><br><span class="mono zart">' + h.esc(z.pos.ticker) + "</span></td>" +
        '<td class="mono">' + h.fmtZahl(z.pos.anzahl, z.pos.anzahl % 1 ? 4 : 0) + '</td><td class="mono">' + h.preisHTML(z.kurs, z.waehrung || "USD", 2) +
        '</td><td class="mono">' + h.preisHTML(z.wert_eur, "EUR", 0) + '</td><td class="mono">' + (z.gewicht_pct === null ? "k. A." : h.fmtZahl(z.gewicht_pct, 1) + "\u00a0%") +
        '</td><td class="mono">' + deltaSpan(z.delta_1t_pct) + '</td><td class="mono">' + deltaSpan(z.gewinn_pct) + "</td></tr>";
    });
    html += "</tbody></table></div>" + (b.offen.length ? '<p class="pf2-hinweis">Ohne aktuellen Kurs: ' + h.esc(b.offen.join(", ")) + " (k. A.).</p>" : "") + "</div>" +
      '<div class="pf2-karte"><h3>Allokation</h3><div id="pf2-donut" class="chart-flaeche"></div></div></div>';
    if (store.snapshots.length > 1) html += '<div class="pf2-karte"><h3>Verlauf</h3><div id="pf2-verlauf" class="chart-flaeche"></div></div>';
    inhalt.innerHTML = html;
    if (window.CHARTS) {
      window.CHARTS.donut(document.getElementById("pf2-donut"), PF.gruppiere(b.zeilen, "klasse").map(function (g) {
        return { name: g.name, anteil_pct: g.anteil_pct, wert: h.preisText(g.wert_eur, "EUR", 0) };
      }), { mitte: { name: "Gesamt", wert: h.preisText(b.gesamt_eur, "EUR", 0) } });
      var verlauf = document.getElementById("pf2-verlauf");
      if (verlauf) {
        var snaps = store.snapshots.filter(function (s) { return s && typeof s.wert_eur === "number"; });
        window.CHARTS.linie(verlauf, { daten: snaps.map(function (s) { return s.datum; }), werte: snaps.map(function (s) { return s.wert_eur; }), dezimalen: 0, einheit: "€", bereiche: false, hoehe: 220 });
      }
    }
  }

  function aktivitaeten(inhalt, b, store) {
    var h = H();
    var html = '<div class="pf2-karte"><div class="pf2-kartenkopf"><h3>Transaktionen</h3><button type="button" id="pf2-akt-neu" class="pf2-knopf">Neue Transaktion</button></div>';
    if (!store.transaktionen.length) {
      html += '<p class="pf2-hinweis">Noch keine Transaktionen.</p></div>';
      inhalt.innerHTML = html;
      return;
    }
    var TYPEN = { kauf: "Kauf", verkauf: "Verkauf", dividende: "Dividende" };
    html += '<div class="pf2-tabelle-rahmen"><table class="pf2-tabelle"><thead><tr><th>Datum</th><th>Art</th><th>Wert</th><th>Anzahl</th><th>Kurs</th><th></th></tr></thead><tbody>';
    store.transaktionen.map(function (t, i) { return { t: t, i: i }; })
      .sort(function (a, c) { var x = String(a.t.datum || ""), y = String(c.t.datum || ""); return x < y ? 1 : x > y ? -1 : a.i - c.i; })
      .forEach(function (e) {
        var t = e.t;
        html += '<tr><td class="mono">' + h.datumDe(t.datum) + "</td><td>" + h.esc(TYPEN[t.typ] || "Kauf") + "</td><td>" + h.esc(t.ticker) +
          '</td><td class="mono">' + h.fmtZahl(Number(t.anzahl), Number(t.anzahl) % 1 ? 4 : 0) + '</td><td class="mono">' + h.preisHTML(Number(t.kurs), t.waehrung || "EUR", 2) +
          '</td><td><button type="button" class="pf2-knopf zart" data-loeschen="' + e.i + '">Löschen</button></td></tr>';
      });
    inhalt.innerHTML = html + "</tbody></table></div></div>";
  }

  function dividenden(inhalt, b) {
    var h = H();
    var D = window.DIVIDENDEN || {};
    var bestand = {};
    b.zeilen.forEach(function (z) { bestand[z.pos.ticker] = z.pos; });
    var kommend = (Array.isArray(D.kalender) ? D.kalender : []).filter(function (k) { return bestand[k.ticker] && k.ex >= heute(); })
      .sort(function (a, c) { return a.ex < c.ex ? -1 : a.ex > c.ex ? 1 : 0; });
    var erhalten = 0;
    b.zeilen.forEach(function (z) { erhalten += z.pos.dividenden_eur || 0; });
    var html = '<div class="pf2-kacheln">' + kachel("Erhalten (brutto)", h.preisHTML(erhalten, "EUR", 2)) + kachel("Nächste Termine", String(kommend.length)) + "</div>";
    html += '<div class="pf2-karte"><h3>Dividenden-Kalender</h3>';
    if (!kommend.length) html += '<p class="pf2-hinweis">Keine anstehenden Ausschüttungen für deine Positionen (k. A.).</p>';
    else {
      html += '<div class="pf2-tabelle-rahmen"><table class="pf2-tabelle"><thead><tr><th>Wert</th><th>Ex-Tag</th><th>Zahltag</th><th>Betrag je Stück</th><th>Erwartet</th></tr></thead><tbody>';
      kommend.forEach(function (k) {
        var erwartet = typeof k.betrag === "number" ? k.betrag * bestand[k.ticker].anzahl : null;
        html += "<tr><td>" + h.esc(k.ticker) + '</td><td class="mono">' + h.datumDe(k.ex) + '</td><td class="mono">' + (k.zahl ? h.datumDe(k.zahl) : "k. A.") +
          '</td><td class="mono">' + h.preisHTML(k.betrag, k.waehrung || "USD", 2) + '</td><td class="mono">' + h.preisHTML(erwartet, k.waehrung || "USD", 2) + "</td></tr>";
      });
      html += "</tbody></table></div>";
    }
    inhalt.innerHTML = html + '<p class="pf2-hinweis">Erwartung = letzter bekannter Betrag × Bestand, brutto vor Steuern.</p></div>';
  }

  function analyse(inhalt, b, store) {
    var h = H();
    var a = PF.analyse ? PF.analyse(b, store.transaktionen) : null;
    if (!a || !a.positionen) {
      inhalt.innerHTML = '<div class="pf2-karte"><p class="pf2-hinweis">Noch keine Daten für eine Analyse.</p></div>';
      return;
    }
    var g = a.groesste;
    inhalt.innerHTML = '<div class="pf2-kacheln">' +
      kachel("Positionen", String(a.positionen), "effektiv " + h.fmtZahl(a.effektive_positionen, 1)) +
      kachel("Größte Position", h.esc(g.info.name || g.pos.ticker), h.fmtZahl(g.gewicht_pct, 1) + "\u00a0% Gewicht") +
      kachel("IZF p. a.", a.izf_pct === null ? "k. A." : h.fmtDelta(a.izf_pct), "interner Zinsfuß seit dem ersten Kauf") + "</div>" +
      '<div class="pf2-raster"><div class="pf2-karte"><h3>Sektoren</h3><div id="pf2-sektoren" class="chart-flaeche"></div></div>' +
      (g.gewicht_pct > 25 ? '<div class="pf2-karte thesen-hinweis"><h3>Konzentration</h3><p>' + h.esc(g.info.name || g.pos.ticker) + " macht " + h.fmtZahl(g.gewicht_pct, 1) + "\u00a0% des Depots aus. Eine einzelne Nachricht bewegt damit das ganze Portfolio.</p></div>" : "") +
      "</div>";
    if (window.CHARTS) {
      window.CHARTS.donut(document.getElementById("pf2-sektoren"), a.sektoren.map(function (s) {
        return { name: s.name, anteil_pct: s.anteil_pct, wert: h.preisText(s.wert_eur, "EUR", 0) };
      }), { mitte: { name: "Sektoren", wert: String(a.sektoren.length) } });
    }
  }

  function szenarienZeichnen(inhalt, b) {
    var h = H();
    if (!(b.gesamt_eur > 0)) {
      inhalt.innerHTML = '<div class="pf2-karte"><p class="pf2-hinweis">Szenarien brauchen bewertete Positionen.</p></div>';
      return;
    }
    var html = '<div class="pf2-karte"><h3>Was wäre, wenn …</h3><div class="pf2-tabelle-rahmen"><table class="pf2-tabelle"><thead><tr><th>Szenario</th><th>Annahme</th><th>Wirkung</th><th>Depot danach</th></tr></thead><tbody>';
    szenarien(b).forEach(function (s) {
      html += "<tr><td><strong>" + h.esc(s.name) + "</strong></td><td>" + h.esc(s.text) + '</td><td class="mono">' + h.preisHTML(s.delta_eur, "EUR", 0) + " (" + deltaSpan(s.delta_pct) +
        ')</td><td class="mono">' + h.preisHTML(b.gesamt_eur + s.delta_eur, "EUR", 0) + "</td></tr>";
    });
    inhalt.innerHTML = html + '</tbody></table></div><p class="pf2-hinweis">Vereinfachte Schocks auf die heutigen Positionswerte; keine Prognose.</p></div>';
  }

  var INHALT = { uebersicht: uebersicht, aktivitaeten: aktivitaeten, dividenden: dividenden, analyse: analyse, szenarien: szenarienZeichnen };

  function zeichnen() {
    var kopf = document.getElementById("pf2-kopf");
    if (!kopf || !window.H) return;
    var store = PF.laden();
    var b = PF.bewerten(store);
    kopf.innerHTML = kopfZeichnen(b, store);
    var sektion = document.getElementById("portfolio");
    if (sektion) sektion.classList.add("pf2");
    INHALT[zustand.tab](document.getElementById("pf2-inhalt"), b, store);
  }

  function dialogOeffnen() {
    var h = H();
    if (!h || !h.modal) return;
    var index = PF.kursIndex();
    var optionen = Object.keys(index).map(function (tk) { return '<option value="' + h.esc(index[tk].ticker) + '">' + h.esc(index[tk].name) + "</option>"; }).join("");
    var inhalt = h.modal('<h3 class="pf2-dlg-titel">Transaktion erfassen</h3><div class="pf2-formular">' +
      '<label>Art<select id="dlg-typ"><option value="kauf">Kauf</option><option value="verkauf">Verkauf</option></select></label>' +
      '<label>Wert (Ticker)<input id="dlg-ticker" list="dlg-ticker-liste" autocomplete="off" spellcheck="false"><datalist id="dlg-ticker-liste">' + optionen + "</datalist></label>" +
      '<label>Datum<input id="dlg-datum" type="date" value="' + heute() + '"></label>' +
      '<label>Anzahl<input id="dlg-anzahl" type="number" min="0" step="any"></label>' +
      '<label>Kurs<input id="dlg-kurs" type="number" min="0" step="any"></label>' +
      '<label>Währung<select id="dlg-waehrung"><option>EUR</option><option>USD</option></select></label>' +
      '</div><p id="dlg-fehler" class="pf2-fehler"></p><div class="pf2-dlg-aktionen"><button type="button" id="dlg-speichern" class="pf2-knopf">Speichern</button></div>');
    var feld = function (id) { return inhalt.querySelector("#" + id); };
    feld("dlg-ticker").addEventListener("change", function () {
      var e = index[this.value.trim().toUpperCase()];
      if (!e) return;
      if (typeof e.kurs === "number") feld("dlg-kurs").value = String(e.kurs);
      if (e.waehrung === "EUR" || e.waehrung === "USD") feld("dlg-waehrung").value = e.waehrung;
    });
    feld("dlg-speichern").addEventListener("click", function () {
      var t = {
        id: "t" + Date.now().toString(36),
        typ: feld("dlg-typ").value === "verkauf" ? "verkauf" : "kauf",
        ticker: feld("dlg-ticker").value.trim().toUpperCase(),
        datum: feld("dlg-datum").value,
        anzahl: Number(feld("dlg-anzahl").value),
        kurs: Number(feld("dlg-kurs").value),
        waehrung: feld("dlg-waehrung").value === "USD" ? "USD" : "EUR",
        gebuehren: 0
      };
      var fehler = !t.ticker ? "Bitte einen Wert angeben." : !/^\d{4}-\d{2}-\d{2}$/.test(t.datum) ? "Bitte ein Datum angeben."
        : !(t.anzahl > 0) ? "Die Anzahl muss größer als null sein." : !(t.kurs >= 0) || feld("dlg-kurs").value === "" ? "Bitte einen Kurs angeben." : "";
      if (fehler) { feld("dlg-fehler").textContent = fehler; return; }
      var store = PF.laden();
      store.transaktionen.push(t);
      if (!PF.speichern(store)) { feld("dlg-fehler").textContent = "Speichern nicht möglich (Browser-Speicher gesperrt)."; return; }
      h.modalZu();
      zeichnen();
    });
    feld("dlg-ticker").focus();
  }

  function klick(e) {
    var kopf = document.getElementById("pf2-kopf");
    if (!kopf || !kopf.contains(e.target)) return;
    var reiter = e.target.closest("#pf2-tabs button[data-tab]");
    if (reiter) {
      zustand.tab = reiter.getAttribute("data-tab");
      zeichnen();
      return;
    }
    if (e.target.closest("#pf2-neu, #pf2-start-kauf, #pf2-akt-neu")) { dialogOeffnen(); return; }
    var loeschen = e.target.closest("[data-loeschen]");
    if (loeschen) {
      var store = PF.laden();
      store.transaktionen.splice(Number(loeschen.getAttribute("data-loeschen")), 1);
      PF.speichern(store);
      zeichnen();
    }
  }

  function apiStatus(e) {
    var d = e.detail || {};
    if (!d.live || !window.API || typeof window.API.kurse !== "function") return;
    var tickers = PF.bewerten().zeilen.map(function (z) { return z.pos.ticker; });
    if (!tickers.length) return;
    window.API.kurse(tickers).then(function (kurse) {
      if (!kurse) return;
      PF.liveKurseSetzen(kurse);
      zeichnen();
    });
  }

  // Angemeldet gilt der Server: sein Depot ersetzt den lokalen Spiegel.
  function serverAbgleich() {
    var K = window.KONTO;
    if (!K || !K.verfuegbar) return;
    K.status().then(function (s) {
      if (!s || !s.angemeldet) return null;
      return K.transaktionen();
    }).then(function (store) {
      if (!store || !Array.isArray(store.transaktionen)) return;
      var vorher = JSON.stringify(PF.laden());
      PF.speichern({ transaktionen: store.transaktionen, snapshots: Array.isArray(store.snapshots) ? store.snapshots : [] });
      if (JSON.stringify(PF.laden()) !== vorher) zeichnen();
    }).catch(function () { /* Server nicht erreichbar: der lokale Spiegel bleibt */ });
  }

  function portfolio() {
    if (!zustand.tab) {
      var wunsch = String(window.location.hash || "").slice(1);
      zustand.tab = REITER.some(function (r) { return r[0] === wunsch; }) ? wunsch : "uebersicht";
    }
    zeichnen();
    serverAbgleich();
  }

  // Ein zweiter Lauf des Skripts ersetzt die Hörer des ersten.
  var alt = window.SEITEN && window.SEITEN.__hoerer;
  if (alt) {
    document.removeEventListener("click", alt.klick);
    document.removeEventListener("api-status", alt.apiStatus);
  }
  document.addEventListener("click", klick);
  document.addEventListener("api-status", apiStatus);

  window.SEITEN = window.SEITEN || {};
  window.SEITEN.portfolio = portfolio;
  window.SEITEN.__hoerer = { klick: klick, apiStatus: apiStatus };
})();
