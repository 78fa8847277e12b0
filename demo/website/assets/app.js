/* Formatierung und kleine Seitenhelfer der Website (global `H`).
   Zahlen, Daten und Preise erscheinen deutsch formatiert; ein fehlender Wert wird
   überall "k. A.". Preise werden in die gewählte Anzeigewährung umgerechnet. */
(function () {
  "use strict";

  var KA = "k. A.";
  var WAEHRUNG_SCHLUESSEL = "anzeige_waehrung";
  var ZEICHEN = { EUR: "€", USD: "$" };
  var ENTITAETEN = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" };

  function istZahl(x) { return typeof x === "number" && isFinite(x); }

  function esc(text) {
    if (text === null || text === undefined) return "";
    return String(text).replace(/[&<>"']/g, function (z) { return ENTITAETEN[z]; });
  }

  var formate = {};
  function format(dez) {
    if (!formate[dez]) {
      formate[dez] = new Intl.NumberFormat("de-DE", { minimumFractionDigits: dez, maximumFractionDigits: dez });
    }
    return formate[dez];
  }

  function stellen(dez, vorgabe) {
    var d = Number(dez);
    return isFinite(d) && d >= 0 && d <= 10 ? Math.floor(d) : vorgabe;
  }

  // Deutsches Zahlformat mit echtem Minuszeichen; eine auf null gerundete Zahl bekommt kein Vorzeichen.
  function fmtZahl(x, dez) {
    if (!istZahl(x)) return KA;
    var d = stellen(dez, 2);
    var text = format(d).format(x);
    if (/^-0(,0*)?$/.test(text)) text = text.slice(1);
    return text.replace(/^-/, "\u2212");
  }

  function fmtDelta(pct, dez) {
    if (!istZahl(pct)) return KA;
    var text = fmtZahl(pct, stellen(dez, 1));
    var vorzeichen = text.charAt(0) === "\u2212" || /^0(,0*)?$/.test(text) ? "" : "+";
    return vorzeichen + text + "\u00a0%";
  }

  function deltaKlasse(pct) {
    if (!istZahl(pct) || pct === 0) return "neutral";
    return pct > 0 ? "pos" : "neg";
  }

  function speicherLesen(schluessel) {
    try { return window.localStorage.getItem(schluessel); } catch (e) { return null; }
  }

  function speicherSchreiben(schluessel, wert) {
    try { window.localStorage.setItem(schluessel, wert); } catch (e) { /* Speicher gesperrt: Wahl gilt nur bis zum Neuladen */ }
  }

  var gewaehlt = null;
  function waehrung() {
    if (gewaehlt) return gewaehlt;
    return speicherLesen(WAEHRUNG_SCHLUESSEL) === "USD" ? "USD" : "EUR";
  }

  function waehrungSetzen(w) {
    gewaehlt = w === "USD" ? "USD" : "EUR";
    speicherSchreiben(WAEHRUNG_SCHLUESSEL, gewaehlt);
    return gewaehlt;
  }

  function eurUsd() {
    var D = window.DATEN;
    var kurs = D && D.meta && D.meta.fx ? D.meta.fx.EURUSD : null;
    return istZahl(kurs) && kurs > 0 ? kurs : null;
  }

  // Rechnet zwischen EUR und USD um; andere oder fehlende Währungen bleiben unverändert.
  function umrechnen(x, von, nach) {
    var kurs = eurUsd();
    if (von === nach || !kurs || !ZEICHEN[von] || !ZEICHEN[nach]) return null;
    return von === "EUR" ? x * kurs : x / kurs;
  }

  function inAnzeige(x, von) {
    var nach = waehrung();
    var quelle = von ? String(von) : nach;
    if (quelle === nach) return { wert: x, code: nach };
    var u = umrechnen(x, quelle, nach);
    return u === null ? { wert: x, code: quelle } : { wert: u, code: nach };
  }

  function preisText(x, von, dez) {
    if (!istZahl(x)) return KA;
    var p = inAnzeige(x, von);
    return fmtZahl(p.wert, stellen(dez, 2)) + "\u00a0" + (ZEICHEN[p.code] || p.code);
  }

  function preisHTML(x, von, dez) {
    if (!istZahl(x)) return KA;
    var p = inAnzeige(x, von);
    return '<span class="preis">' + fmtZahl(p.wert, stellen(dez, 2)) +
      '<span class="waehrung">\u00a0' + esc(ZEICHEN[p.code] || p.code) + "</span></span>";
  }

  function isoTag(text) {
    if (typeof text !== "string") return null;
    var m = /^(\d{4})-(\d{2})-(\d{2})/.exec(text);
    if (!m) return null;
    var t = Date.UTC(+m[1], +m[2] - 1, +m[3]);
    var d = new Date(t);
    if (d.getUTCMonth() !== +m[2] - 1 || d.getUTCDate() !== +m[3]) return null;
    return { zeit: t, jahr: m[1], monat: m[2], tag: m[3] };
  }

  function datumDe(iso) {
    var t = isoTag(iso);
    return t ? t.tag + "." + t.monat + "." + t.jahr : KA;
  }

  function tageBis(iso) {
    var t = isoTag(iso);
    if (!t) return null;
    var heute = isoTag(new Date().toISOString());
    return Math.round((t.zeit - heute.zeit) / 86400000);
  }

  function chartGeld(werte, von) {
    var liste = Array.isArray(werte) ? werte : [];
    var nach = waehrung();
    var quelle = von ? String(von) : "USD";
    var kurs = eurUsd();
    if (quelle === nach || !kurs || !ZEICHEN[quelle]) {
      return { werte: liste.slice(), einheit: ZEICHEN[quelle] || quelle, umgerechnet: false };
    }
    return {
      werte: liste.map(function (x) { return istZahl(x) ? umrechnen(x, quelle, nach) : x; }),
      einheit: ZEICHEN[nach],
      umgerechnet: true
    };
  }

  // Ein Dialog zur Zeit; ein erneutes Öffnen ersetzt den Inhalt.
  function modalZu() {
    var d = document.getElementById("h-modal-deckel");
    if (d) d.hidden = true;
    document.removeEventListener("keydown", escZu);
  }

  function escZu(e) {
    if (e.key === "Escape") modalZu();
  }

  function modal(html) {
    var deckel = document.getElementById("h-modal-deckel");
    if (!deckel) {
      deckel = document.createElement("div");
      deckel.id = "h-modal-deckel";
      deckel.className = "modal-deckel";
      deckel.innerHTML = '<div class="modal" role="dialog" aria-modal="true">' +
        '<button type="button" class="modal-zu" aria-label="Schließen">×</button>' +
        '<div class="modal-inhalt"></div></div>';
      deckel.addEventListener("click", function (e) {
        if (e.target === deckel || e.target.closest(".modal-zu")) modalZu();
      });
      document.body.appendChild(deckel);
    }
    var inhalt = deckel.querySelector(".modal-inhalt");
    inhalt.innerHTML = html === undefined || html === null ? "" : String(html);
    deckel.hidden = false;
    document.addEventListener("keydown", escZu);
    return inhalt;
  }

  // Börsenzustände nach UTC-Uhrzeit (Winterzeit, ohne Feiertage): genügt für die Datumszeile.
  var BOERSEN = [
    { name: "Xetra", vor: 7, auf: 8, zu: 16.5, nach: 21 },
    { name: "NYSE", vor: 9, auf: 14.5, zu: 21, nach: 25 },
    { name: "Tokio", vor: -1, auf: 0, zu: 6, nach: 6 }
  ];

  function boersenZustand(b, jetzt) {
    var wt = jetzt.getUTCDay();
    if (wt === 0 || wt === 6) return "";
    var h = jetzt.getUTCHours() + jetzt.getUTCMinutes() / 60;
    if (h >= b.auf && h < b.zu) return "offen";
    if (h >= b.vor && h < b.auf) return "vorboerse";
    if (h >= b.zu && h < b.nach) return "nachboerse";
    return "";
  }

  function datumszeileFuellen() {
    var z = document.getElementById("datumszeile");
    if (!z) return;
    var jetzt = new Date();
    z.textContent = "";
    var datum = document.createElement("span");
    datum.textContent = jetzt.toLocaleDateString("de-DE", { weekday: "long", day: "numeric", month: "long", year: "numeric" });
    z.appendChild(datum);
    var D = window.DATEN;
    if (D && D.meta && D.meta.kurs_stand) {
      var stand = document.createElement("span");
      stand.textContent = "Kurse vom " + datumDe(D.meta.kurs_stand);
      z.appendChild(stand);
    }
    BOERSEN.forEach(function (b) {
      var s = document.createElement("span");
      s.className = "boerse";
      var p = document.createElement("span");
      var zustand = boersenZustand(b, jetzt);
      p.className = "punkt" + (zustand ? " " + zustand : "");
      s.appendChild(p);
      s.appendChild(document.createTextNode(b.name));
      z.appendChild(s);
    });
  }

  window.H = {
    esc: esc,
    fmtZahl: fmtZahl,
    fmtDelta: fmtDelta,
    deltaKlasse: deltaKlasse,
    preisHTML: preisHTML,
    preisText: preisText,
    datumDe: datumDe,
    tageBis: tageBis,
    chartGeld: chartGeld,
    waehrung: waehrung,
    waehrungSetzen: waehrungSetzen,
    modal: modal,
    modalZu: modalZu
  };

  // Börsenzustände wechseln im Tagesverlauf; ein zweiter Lauf ersetzt den Takt des ersten.
  datumszeileFuellen();
  if (window.__H_DATUMSTAKT) clearInterval(window.__H_DATUMSTAKT);
  window.__H_DATUMSTAKT = setInterval(datumszeileFuellen, 60000);
})();
