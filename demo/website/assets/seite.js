/* Gemeinsames Skript der Website-Seiten: lädt die Module, setzt die Kopfleiste und
   zeichnet den Inhalt der Seite, die <body data-seite="…"> nennt. Jeder Text aus den
   Daten wird als Text gesetzt oder mit H.esc maskiert. */
(function () {
  "use strict";

  var MODULE = ["konfig.js", "daten/version.js", "daten/daten.js", "daten/universum.js", "daten/dividenden.js",
    "daten/krypto.js", "assets/api.js", "assets/charts.js", "assets/app.js"];

  function laden(i, fertig) {
    if (i >= MODULE.length) { fertig(); return; }
    var s = document.createElement("script");
    s.src = MODULE[i] + "?v=" + encodeURIComponent(window.__BUILD || "");
    s.onload = s.onerror = function () { laden(i + 1, fertig); };
    document.head.appendChild(s);
  }

  function el(tag, klasse, text) {
    var e = document.createElement(tag);
    if (klasse) e.className = klasse;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function karte(titel) {
    var k = el("section", "web-karte");
    if (titel) k.appendChild(el("h2", null, titel));
    return k;
  }

  function liste(eintraege) {
    var ul = el("ul", "web-liste");
    eintraege.forEach(function (t) { ul.appendChild(el("li", null, t)); });
    return ul;
  }

  // Zeilen aus Texten oder {html}; HTML nur aus den Formatierern von H.
  function tabelle(kopf, zeilen) {
    var t = el("table", "web-tabelle");
    var tr = el("tr");
    kopf.forEach(function (k) { tr.appendChild(el("th", null, k)); });
    t.appendChild(el("thead")).appendChild(tr);
    var body = el("tbody");
    zeilen.forEach(function (z) {
      var r = el("tr");
      z.forEach(function (zelle) {
        var td = el("td");
        if (zelle && typeof zelle === "object") td.innerHTML = zelle.html;
        else td.textContent = zelle === null || zelle === undefined ? "k. A." : String(zelle);
        r.appendChild(td);
      });
      body.appendChild(r);
    });
    t.appendChild(body);
    return t;
  }

  function D() { return window.DATEN || {}; }
  function werte() {
    var aus = [];
    (D().watchlist || []).forEach(function (g) {
      (g.werte || []).forEach(function (w) { if (!w.privat) aus.push({ w: w, g: g }); });
    });
    return aus;
  }
  function delta(p) { return { html: '<span class="' + H.deltaKlasse(p) + '">' + H.fmtDelta(p) + "</span>" }; }
  function heute() { return new Date().toISOString().slice(0, 10); }

  function jsonHolen(pfad) {
    return fetch(pfad + "?t=" + Date.now(), { cache: "no-store" }).then(function (r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.json();
    });
  }

  function ausgabeZeichnen(wurzel, a) {
    wurzel.appendChild(el("div", "web-marke", (a.titel || "Ausgabe") + (a.datum_text ? " · " + a.datum_text : "")));
    wurzel.appendChild(el("h1", null, a.schlagzeile || a.titel || "Ohne Schlagzeile"));
    var inhalt = a.inhalt || {};
    if (inhalt.einleitung) wurzel.appendChild(el("p", null, inhalt.einleitung));
    if (Array.isArray(a.kernpunkte) && a.kernpunkte.length) {
      var k = karte("Das Wichtigste");
      k.appendChild(liste(a.kernpunkte));
      wurzel.appendChild(k);
    }
    (inhalt.abschnitte || []).forEach(function (ab) {
      wurzel.appendChild(el("h2", null, ab.titel));
      (ab.absaetze || []).forEach(function (p) { wurzel.appendChild(el("p", null, p)); });
    });
    var geo = inhalt.geopolitik;
    if (geo && Array.isArray(geo.lagebild) && geo.lagebild.length) {
      var g = karte("Geopolitik · " + (geo.titel || "Lagebild"));
      g.appendChild(liste(geo.lagebild));
      (geo.nebenthemen || []).forEach(function (n) {
        var p = el("p");
        p.appendChild(el("strong", null, n.titel + ": "));
        p.appendChild(document.createTextNode(n.text || ""));
        g.appendChild(p);
      });
      wurzel.appendChild(g);
    }
  }

  var SEITEN = {
    lesen: function (w) {
      var f = new URLSearchParams(location.search).get("f") || "";
      // Nur Ausgabedateien dieses Ordners: kein Pfad, keine fremde Adresse.
      if (!/^[a-z0-9_-]+\.json$/i.test(f)) {
        w.appendChild(el("p", "web-fehler", "Ausgabe nicht gefunden."));
        return;
      }
      jsonHolen("daten/ausgaben/" + f).then(function (a) {
        document.title = (a.schlagzeile || a.titel || "Ausgabe") + " · Quorvalent Research";
        ausgabeZeichnen(w, a);
      }).catch(function () {
        w.appendChild(el("p", "web-fehler", "Ausgabe nicht gefunden."));
      });
    },
    "markt-map": function (w) {
      w.appendChild(el("h1", null, "Markt-Map"));
      var k = karte(null);
      var ziel = el("div", "chart-flaeche");
      k.appendChild(ziel);
      w.appendChild(k);
      CHARTS.treemap(ziel, D().watchlist || [], { metrik: "delta_1t_pct", grenze: 3, hoehe: 460, metrik_label: "1 Tag" });
    },
    sektoren: function (w) {
      w.appendChild(el("h1", null, "Sektoren"));
      w.appendChild(tabelle(["Sektor", "ETF", "1 Woche", "Werte"], (D().watchlist || []).map(function (g) {
        return [g.name, g.etf ? g.etf + (g.etf_name ? " (" + g.etf_name + ")" : "") : "–", delta(g.delta_1w_pct),
          (g.werte || []).filter(function (x) { return !x.privat; }).length];
      })));
    },
    signale: function (w) {
      w.appendChild(el("h1", null, "Signal-Center"));
      (D().signale || []).forEach(function (s) {
        var k = karte(s.titel);
        k.appendChild(el("p", null, s.text));
        k.appendChild(el("div", "web-marke", (s.kategorie || "markt") + " · " + (s.schwere || "info") + " · seit " + H.datumDe(s.seit)));
        w.appendChild(k);
      });
    },
    thesen: function (w) {
      w.appendChild(el("h1", null, "Thesen"));
      (D().thesen || []).forEach(function (t) {
        var k = karte(t.titel);
        if (t.claim) k.appendChild(el("p", null, t.claim));
        var b = t.bewertung || {};
        if ((b.pro || []).length) { k.appendChild(el("strong", "pos", "Pro")); k.appendChild(liste(b.pro)); }
        if ((b.contra || []).length) { k.appendChild(el("strong", "neg", "Contra")); k.appendChild(liste(b.contra)); }
        w.appendChild(k);
      });
    },
    geopolitik: function (w) {
      w.appendChild(el("h1", null, "Geopolitik"));
      var themen = karte("Beobachtete Themenfelder");
      themen.appendChild(liste(D().geo_themen || []));
      w.appendChild(themen);
      jsonHolen("daten/ausgaben_index.json").then(function (index) {
        var e = (index.eintraege || []).filter(function (x) { return x.edition === "daily" || x.edition === "weekly"; })[0];
        if (!e) return null;
        return jsonHolen("daten/ausgaben/" + e.edition + "_" + e.datum + ".json");
      }).then(function (a) {
        var geo = a && a.inhalt && a.inhalt.geopolitik;
        if (!geo) return;
        var k = karte("Lagebild · " + (a.datum_text || ""));
        if (geo.titel) k.appendChild(el("p", null, geo.titel));
        k.appendChild(liste(geo.lagebild || []));
        w.insertBefore(k, themen);
      }).catch(function () { /* ohne Lagebild bleiben die Themenfelder */ });
    },
    bitcoin: function (w) {
      var b = D().bitcoin || {};
      w.appendChild(el("h1", null, "Bitcoin"));
      var k = karte(null);
      var ziel = el("div", "chart-flaeche");
      k.appendChild(ziel);
      w.appendChild(k);
      CHARTS.linie(ziel, { daten: b.daten, werte: b.kurse, dezimalen: 0, einheit: "$", start_bereich: "1J", hoehe: 320 });
      var z = b.zyklus || {};
      w.appendChild(tabelle(["Kennzahl", "Wert"], [
        ["Tage seit Halving", H.fmtZahl(z.tage_seit_halving, 0)],
        ["1J-Hoch", { html: H.preisHTML(z.hoch_1j, "USD", 0) }],
        ["Abstand vom Hoch", delta(z.drawdown_vom_hoch_pct)],
        ["Fear & Greed", b.fg ? b.fg.wert + " · " + b.fg.label : null]
      ]));
    },
    maerkte: function (w) {
      w.appendChild(el("h1", null, "Märkte"));
      var zeilen = (D().indizes || []).map(function (i) { return [i.symbol, H.fmtZahl(i.kurs, 2), delta(i.delta_1t_pct), { html: CHARTS.spark(i.spark_30t, 120, 26) }]; });
      (D().rohstoffe || []).forEach(function (r) { zeilen.push([r.symbol, H.fmtZahl(r.kurs, r.dezimalen), delta(r.delta_1t_pct), { html: CHARTS.spark(r.kurse, 120, 26) }]); });
      w.appendChild(tabelle(["Symbol", "Stand", "1 Tag", "30 Tage"], zeilen));
    },
    watchlist: function (w) {
      w.appendChild(el("h1", null, "Einzelwerte"));
      w.appendChild(tabelle(["Wert", "Gruppe", "Kurs", "1 Tag", "30 Tage", "Zahlen"], werte().map(function (x) {
        return [x.w.name + " (" + x.w.ticker + ")", x.g.name, { html: H.preisHTML(x.w.kurs, x.w.waehrung, 2) }, delta(x.w.delta_1t_pct), delta(x.w.delta_30t_pct), x.w.termin ? H.datumDe(x.w.termin) : "–"];
      })));
    },
    krypto: function (w) {
      w.appendChild(el("h1", null, "Krypto"));
      w.appendChild(tabelle(["Wert", "Kurs", "1 Tag", "Marktkap. (Mrd. USD)"], (window.KRYPTO || []).map(function (k) {
        return [k.name, { html: H.preisHTML(k.kurs, "USD", 2) }, delta(k.delta_1t_pct), H.fmtZahl(k.mcap_mrd, 0)];
      })));
    },
    hotstocks: function (w) {
      w.appendChild(el("h1", null, "Hot Stocks Lab"));
      (D().signale || []).filter(function (s) { return s.kategorie === "hotstock"; }).forEach(function (s) {
        var k = karte(s.titel);
        k.appendChild(el("p", null, s.text));
        w.appendChild(k);
      });
      archivListe(w, "hotstocks");
    },
    termine: function (w) {
      w.appendChild(el("h1", null, "Termine"));
      var zeilen = werte().filter(function (x) { return x.w.termin && x.w.termin >= heute(); })
        .map(function (x) { return [x.w.termin, x.w.name + " · Zahlen", "Unternehmen"]; });
      ((D().makro_termine || {}).termine || []).forEach(function (t) { if (t.datum >= heute()) zeilen.push([t.datum, t.titel, t.typ || "Makro"]); });
      ((window.DIVIDENDEN || {}).kalender || []).forEach(function (d) { if (d.ex >= heute()) zeilen.push([d.ex, d.ticker + " · Ex-Dividende", "Dividende"]); });
      zeilen.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      w.appendChild(tabelle(["Datum", "Termin", "Art"], zeilen.map(function (z) { return [H.datumDe(z[0]), z[1], z[2]]; })));
    },
    kalibrierung: function (w) {
      w.appendChild(el("h1", null, "Kalibrierung"));
      w.appendChild(el("p", null, "Das Prognose-Register hält fest, wie oft die Einschätzungen der Thesen im Zeitverlauf recht behielten."));
      w.appendChild(tabelle(["These", "Einschätzungen", "davon Pro"], (D().thesen || []).map(function (t) {
        var h = t.historie || [];
        return [t.titel, h.length, h.filter(function (e) { return String(e.ueberwog).toLowerCase().indexOf("pro") === 0; }).length];
      })));
    },
    archiv: function (w) {
      w.appendChild(el("h1", null, "Archiv"));
      archivListe(w, null);
    },
    fragen: function (w) {
      w.appendChild(el("h1", null, "Fragen"));
      w.appendChild(el("p", null, "Die Archiv-Suche mit lokaler KI läuft nur auf dem Server der Redaktion und ist in dieser Demo nicht verfügbar."));
    },
    status: function (w) {
      var D0 = D();
      w.appendChild(el("h1", null, "Systemstatus"));
      w.appendChild(tabelle(["Bereich", "Stand"], [
        ["Build", window.__BUILD || null],
        ["Tagesexport", D0.meta ? H.datumDe(D0.meta.export) : null],
        ["Kurse", D0.meta ? H.datumDe(D0.meta.kurs_stand) : null],
        ["Live-API", window.API && window.API.live ? "erreichbar" : "nicht erreichbar"],
        ["Kontodienst", "nicht vorhanden (Demo)"]
      ]));
    },
    konto: function (w) {
      w.appendChild(el("h1", null, "Konto"));
      w.appendChild(el("p", null, "Registrierung, Zwei-Faktor-Anmeldung, Wiederherstellungscodes und Datenexport stehen auf der Website der Redaktion bereit. Diese Demo hat keinen Kontodienst."));
    }
  };

  function archivListe(w, edition) {
    var k = karte(edition ? "Ausgaben" : null);
    w.appendChild(k);
    jsonHolen("daten/ausgaben_index.json").then(function (index) {
      var ul = el("ul", "web-liste");
      (index.eintraege || []).forEach(function (e) {
        if (edition && e.edition !== edition) return;
        var li = el("li");
        var a = el("a", null, (e.datum_text || e.datum) + " — " + (e.schlagzeile || e.datei));
        a.href = "lesen.html?f=" + encodeURIComponent(e.datei);
        li.appendChild(a);
        ul.appendChild(li);
      });
      k.appendChild(ul);
    }).catch(function () { k.appendChild(el("p", "web-fehler", "Archiv nicht erreichbar.")); });
  }

  function kopfleiste() {
    var leiste = el("header", "app-leiste");
    var logo = el("img");
    logo.src = "assets/logo_offiziell.svg";
    logo.alt = "Quorvalent Research";
    leiste.appendChild(logo);
    leiste.appendChild(el("strong", "web-marke-wort", "Quorvalent Research"));
    [["archiv.html", "Archiv"], ["maerkte.html", "Märkte"], ["termine.html", "Termine"]].forEach(function (l) {
      var a = el("a", null, l[1]);
      a.href = l[0];
      leiste.appendChild(a);
    });
    document.body.insertBefore(leiste, document.body.firstChild);
  }

  laden(0, function () {
    kopfleiste();
    var haupt = document.getElementById("inhalt");
    var name = document.body.getAttribute("data-seite");
    if (!haupt || !SEITEN[name] || !window.H || !window.CHARTS) return;
    var w = el("div");
    haupt.appendChild(w);
    haupt.appendChild(el("p", "web-fuss", "Quorvalent Research · Keine Anlageberatung."));
    SEITEN[name](w);
  });
})();
