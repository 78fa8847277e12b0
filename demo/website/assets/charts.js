/* Diagramme als SVG: Linie, Treemap, Donut und Sparkline (global `CHARTS`).
   Farben kommen beim Zeichnen aus den Stil-Variablen, damit Hell und Dunkel stimmen;
   ein Themenwechsel braucht daher ein neues Zeichnen.
     linie(el, {daten, werte, dezimalen, einheit, start_bereich, bereiche, nulllinie, hoehe})
       — oder linie(el, werte, optionen); zeichnet bei Größenänderung des Fensters neu.
     treemap(el, gruppen, {metrik, grenze, hoehe, metrik_label, beiKlick(ticker)})
       — Fläche aus `mcap_mrd` der Werte, private Werte bleiben draußen.
     donut(el, [{name, anteil_pct, wert}], {mitte: {name, wert}, groesse})
     spark(werte, breite, hoehe) → SVG-Markup als Text. */
(function () {
  "use strict";

  var NS = "http://www.w3.org/2000/svg";
  var BEREICHE = [["1M", 31], ["6M", 183], ["1J", 366], ["3J", 1096], ["Max", 0]];

  function farbe(el, name, ersatz) {
    var v = getComputedStyle(el || document.documentElement).getPropertyValue(name).trim();
    return v || ersatz;
  }

  function svg(tag, attrs, eltern) {
    var e = document.createElementNS(NS, tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (eltern) eltern.appendChild(e);
    return e;
  }

  function zahl(x, dez) {
    return window.H && window.H.fmtZahl ? window.H.fmtZahl(x, dez) : (Math.round(x * 100) / 100).toString();
  }

  function datumText(iso) {
    return window.H && window.H.datumDe ? window.H.datumDe(iso) : String(iso);
  }

  function istZahl(x) { return typeof x === "number" && isFinite(x); }

  function breiteVon(el) {
    return el.clientWidth || (el.parentNode && el.parentNode.clientWidth) || 600;
  }

  // Linienbilder merken sich ihre Optionen, damit ein Größenwechsel sie neu zeichnet.
  var gezeichnet = [];

  function linieOptionen(a, b) {
    var o = {};
    var k;
    if (Array.isArray(a)) o.werte = a;
    else if (a && typeof a === "object") for (k in a) o[k] = a[k];
    if (b && typeof b === "object") for (k in b) o[k] = b[k];
    return o;
  }

  function linie(el, daten, optionen) {
    if (!el) return;
    var o = linieOptionen(daten, optionen);
    var werte = Array.isArray(o.werte) ? o.werte : [];
    var tage = Array.isArray(o.daten) && o.daten.length === werte.length ? o.daten : null;
    var bereich = o.bereich || o.start_bereich || "Max";
    zeichneLinie(el, o, werte, tage, bereich);
    gezeichnet = gezeichnet.filter(function (g) { return g.el !== el && document.contains(g.el); });
    gezeichnet.push({ el: el, o: o });
  }

  function zeichneLinie(el, o, alleWerte, alleTage, bereich) {
    el.textContent = "";
    var werte = alleWerte, tage = alleTage;
    var tageZahl = 0;
    BEREICHE.forEach(function (b) { if (b[0] === bereich) tageZahl = b[1]; });
    if (tageZahl && werte.length > tageZahl) {
      werte = werte.slice(-tageZahl);
      tage = tage ? tage.slice(-tageZahl) : null;
    }
    var paare = [];
    werte.forEach(function (w, i) { if (istZahl(w)) paare.push([i, w]); });
    if (paare.length < 2) {
      var leer = document.createElement("div");
      leer.className = "chart-leer";
      leer.textContent = "Keine Kursdaten (k. A.).";
      el.appendChild(leer);
      return;
    }

    if (o.bereiche !== false && alleWerte.length > 31) {
      var leiste = document.createElement("div");
      leiste.className = "chart-bereiche";
      BEREICHE.forEach(function (b) {
        if (b[1] && b[1] >= alleWerte.length + 31) return;
        var k = document.createElement("button");
        k.type = "button";
        k.textContent = b[0];
        k.className = b[0] === bereich ? "aktiv" : "";
        k.addEventListener("click", function () {
          o.bereich = b[0];
          zeichneLinie(el, o, alleWerte, alleTage, b[0]);
        });
        leiste.appendChild(k);
      });
      el.appendChild(leiste);
    }

    var breite = Math.max(160, breiteVon(el));
    var hoehe = istZahl(o.hoehe) ? o.hoehe : 260;
    var min = Infinity, max = -Infinity;
    paare.forEach(function (p) { if (p[1] < min) min = p[1]; if (p[1] > max) max = p[1]; });
    if (o.nulllinie && min > 0) min = 0;
    if (max === min) { max += 1; min -= 1; }
    var luft = (max - min) * 0.06;
    min -= luft; max += luft;
    var dez = istZahl(o.dezimalen) ? o.dezimalen : 2;
    var einheit = o.einheit ? "\u00a0" + o.einheit : "";
    // Platz rechts für die längste Achsenbeschriftung.
    var laengste = Math.max((zahl(max, dez) + einheit).length, (zahl(min, dez) + einheit).length);
    var rand = { l: 8, r: 14 + laengste * 7, o: 10, u: tage ? 24 : 8 };
    var n = werte.length;
    function x(i) { return rand.l + (breite - rand.l - rand.r) * (n === 1 ? 0 : i / (n - 1)); }
    function y(v) { return rand.o + (hoehe - rand.o - rand.u) * (1 - (v - min) / (max - min)); }

    var steigt = paare[paare.length - 1][1] >= paare[0][1];
    var linienFarbe = farbe(el, steigt ? "--gruen" : "--rot", steigt ? "#1e6b47" : "#a83a32");
    var rasterFarbe = farbe(el, "--hairline", "#d8cfc0");
    var textFarbe = farbe(el, "--tinte-soft", "#6b6259");

    var bild = svg("svg", { width: breite, height: hoehe, viewBox: "0 0 " + breite + " " + hoehe, class: "chart-linie", role: "img" }, el);
    for (var r = 0; r <= 3; r++) {
      var wert = min + (max - min) * (r + 0.5) / 4;
      svg("line", { x1: rand.l, x2: breite - rand.r, y1: y(wert), y2: y(wert), stroke: rasterFarbe, "stroke-width": 1, "stroke-dasharray": "3 4" }, bild);
      var t = svg("text", { x: breite - rand.r + 6, y: y(wert) + 4, fill: textFarbe, "font-size": 11 }, bild);
      t.textContent = zahl(wert, dez) + einheit;
    }
    if (o.nulllinie && min < 0 && max > 0) {
      svg("line", { x1: rand.l, x2: breite - rand.r, y1: y(0), y2: y(0), stroke: textFarbe, "stroke-width": 1 }, bild);
    }
    if (tage) {
      [0, n - 1].forEach(function (i, k) {
        var d = svg("text", { x: k ? breite - rand.r : rand.l, y: hoehe - 6, fill: textFarbe, "font-size": 11, "text-anchor": k ? "end" : "start" }, bild);
        d.textContent = datumText(tage[i]);
      });
    }

    var pfad = paare.map(function (p, i) { return (i ? "L" : "M") + x(p[0]).toFixed(1) + " " + y(p[1]).toFixed(1); }).join(" ");
    var verlaufId = "chart-verlauf-" + Math.random().toString(36).slice(2, 9);
    var defs = svg("defs", {}, bild);
    var grad = svg("linearGradient", { id: verlaufId, x1: 0, x2: 0, y1: 0, y2: 1 }, defs);
    svg("stop", { offset: "0%", "stop-color": linienFarbe, "stop-opacity": 0.22 }, grad);
    svg("stop", { offset: "100%", "stop-color": linienFarbe, "stop-opacity": 0 }, grad);
    var unten = hoehe - rand.u;
    svg("path", { d: pfad + " L" + x(paare[paare.length - 1][0]).toFixed(1) + " " + unten + " L" + x(paare[0][0]).toFixed(1) + " " + unten + " Z", fill: "url(#" + verlaufId + ")" }, bild);
    svg("path", { d: pfad, fill: "none", stroke: linienFarbe, "stroke-width": 2, "stroke-linejoin": "round" }, bild);

    // Fadenkreuz mit Wert und Datum unter dem Zeiger.
    var marke = svg("g", { visibility: "hidden" }, bild);
    svg("line", { y1: rand.o, y2: unten, stroke: textFarbe, "stroke-width": 1 }, marke);
    svg("circle", { r: 3.5, fill: linienFarbe }, marke);
    var etikett = svg("text", { fill: farbe(el, "--tinte", "#241f1a"), "font-size": 12, "font-weight": 700 }, marke);
    bild.addEventListener("mousemove", function (e) {
      var box = bild.getBoundingClientRect();
      var i = Math.round(((e.clientX - box.left) - rand.l) / (breite - rand.l - rand.r) * (n - 1));
      i = Math.max(0, Math.min(n - 1, i));
      if (!istZahl(werte[i])) return;
      var px = x(i), py = y(werte[i]);
      marke.setAttribute("visibility", "visible");
      marke.firstChild.setAttribute("x1", px);
      marke.firstChild.setAttribute("x2", px);
      marke.childNodes[1].setAttribute("cx", px);
      marke.childNodes[1].setAttribute("cy", py);
      etikett.textContent = zahl(werte[i], dez) + einheit + (tage ? " · " + datumText(tage[i]) : "");
      var links = px > breite / 2;
      etikett.setAttribute("x", links ? px - 8 : px + 8);
      etikett.setAttribute("y", rand.o + 12);
      etikett.setAttribute("text-anchor", links ? "end" : "start");
    });
    bild.addEventListener("mouseleave", function () { marke.setAttribute("visibility", "hidden"); });
  }

  // Squarified-Aufteilung: hält die Kacheln möglichst quadratisch.
  function aufteilen(posten, x, y, b, h) {
    var summe = 0;
    posten.forEach(function (p) { summe += p.flaeche; });
    var aus = [];
    var rest = posten.slice();
    while (rest.length) {
      var kurz = Math.min(b, h);
      var reihe = [];
      var reiheSumme = 0;
      var bestes = Infinity;
      while (rest.length) {
        var kand = reiheSumme + rest[0].flaeche;
        var skala = (b * h) / summe;
        var seite = kand * skala / kurz;
        var schlechtestes = 0;
        reihe.concat([rest[0]]).forEach(function (p) {
          var l = p.flaeche * skala / seite;
          schlechtestes = Math.max(schlechtestes, Math.max(seite / l, l / seite));
        });
        if (schlechtestes > bestes && reihe.length) break;
        bestes = schlechtestes;
        reihe.push(rest.shift());
        reiheSumme = kand;
      }
      var dicke = reiheSumme * ((b * h) / summe) / kurz;
      var pos = 0;
      reihe.forEach(function (p) {
        var laenge = p.flaeche / reiheSumme * kurz;
        if (b >= h) aus.push({ p: p, x: x, y: y + pos, b: dicke, h: laenge });
        else aus.push({ p: p, x: x + pos, y: y, b: laenge, h: dicke });
        pos += laenge;
      });
      if (b >= h) { x += dicke; b -= dicke; } else { y += dicke; h -= dicke; }
      summe -= reiheSumme;
      if (summe <= 0) break;
    }
    return aus;
  }

  function mischen(a, b, t) {
    function teile(f) {
      var m = /^#([0-9a-f]{6})$/i.exec(f);
      if (!m) return null;
      var n = parseInt(m[1], 16);
      return [n >> 16, (n >> 8) & 255, n & 255];
    }
    var x = teile(a), z = teile(b);
    if (!x || !z) return t > 0.5 ? b : a;
    return "rgb(" + x.map(function (v, i) { return Math.round(v + (z[i] - v) * t); }).join(",") + ")";
  }

  function treemap(el, gruppen, optionen) {
    if (!el) return;
    var o = optionen || {};
    var metrik = o.metrik || "delta_1t_pct";
    var grenze = istZahl(o.grenze) && o.grenze > 0 ? o.grenze : 3;
    var breite = Math.max(200, breiteVon(el));
    var hoehe = istZahl(o.hoehe) ? o.hoehe : 480;
    el.textContent = "";
    var liste = (Array.isArray(gruppen) ? gruppen : []).map(function (g) {
      var werte = (g.werte || []).filter(function (w) { return w && !w.privat; });
      var f = 0;
      werte.forEach(function (w) { f += istZahl(w.mcap_mrd) && w.mcap_mrd > 0 ? w.mcap_mrd : 1; });
      return { g: g, werte: werte, flaeche: f };
    }).filter(function (g) { return g.werte.length; });
    if (!liste.length) return;
    liste.sort(function (a, b) { return b.flaeche - a.flaeche; });
    var neutral = farbe(el, "--box-bg", "#f1e9db");
    var gruen = farbe(el, "--gruen", "#1e6b47");
    var rot = farbe(el, "--rot", "#a83a32");
    var rand = farbe(el, "--papier", "#faf5ec");
    var bild = svg("svg", { width: breite, height: hoehe, viewBox: "0 0 " + breite + " " + hoehe, class: "chart-treemap" }, el);
    aufteilen(liste, 0, 0, breite, hoehe).forEach(function (gk) {
      var posten = gk.p.werte.map(function (w) {
        return { w: w, flaeche: istZahl(w.mcap_mrd) && w.mcap_mrd > 0 ? w.mcap_mrd : 1 };
      }).sort(function (a, b) { return b.flaeche - a.flaeche; });
      var kopf = gk.h > 40 ? 18 : 0;
      if (kopf) {
        var t = svg("text", { x: gk.x + 6, y: gk.y + 13, "font-size": 11, fill: farbe(el, "--tinte-soft", "#6b6259"), class: "treemap-gruppe" }, bild);
        t.textContent = (gk.p.g.name || gk.p.g.schluessel || "").toUpperCase();
      }
      aufteilen(posten, gk.x, gk.y + kopf, gk.b, gk.h - kopf).forEach(function (k) {
        var w = k.p.w;
        var v = w[metrik];
        var anteil = istZahl(v) ? Math.min(1, Math.abs(v) / grenze) : 0;
        var fuell = istZahl(v) && v !== 0 ? mischen(neutral, v > 0 ? gruen : rot, 0.25 + anteil * 0.75) : neutral;
        var g = svg("g", { class: "treemap-kachel", "data-ticker": w.ticker, style: "cursor:pointer" }, bild);
        svg("rect", { x: k.x, y: k.y, width: Math.max(0, k.b), height: Math.max(0, k.h), fill: fuell, stroke: rand, "stroke-width": 2 }, g);
        var titel = svg("title", {}, g);
        titel.textContent = (w.name || w.ticker) + " · " + (o.metrik_label || metrik) + ": " + (window.H ? window.H.fmtDelta(v) : v);
        if (k.b > 46 && k.h > 30) {
          var hell = anteil > 0.45;
          var tf = hell ? "#fffdf8" : farbe(el, "--tinte", "#241f1a");
          var a = svg("text", { x: k.x + k.b / 2, y: k.y + k.h / 2 - 2, "text-anchor": "middle", "font-size": 12, "font-weight": 700, fill: tf }, g);
          a.textContent = w.ticker;
          var b = svg("text", { x: k.x + k.b / 2, y: k.y + k.h / 2 + 13, "text-anchor": "middle", "font-size": 11, fill: tf }, g);
          b.textContent = window.H ? window.H.fmtDelta(v) : String(v);
        }
        if (typeof o.beiKlick === "function") {
          g.addEventListener("click", function () { o.beiKlick(w.ticker); });
        }
      });
    });
  }

  var DONUT_FARBEN = ["--akzent", "--daily", "--hotstocks", "--gruen", "--weekly", "--tinte-soft", "--rot"];

  function donut(el, segmente, optionen) {
    if (!el) return;
    var o = optionen || {};
    var mitte = o.mitte || {};
    el.textContent = "";
    var liste = (Array.isArray(segmente) ? segmente : []).filter(function (s) { return s && istZahl(s.anteil_pct) && s.anteil_pct > 0; });
    var groesse = istZahl(o.groesse) ? o.groesse : 200;
    var r = groesse / 2, innen = r * 0.62;
    var huelle = document.createElement("div");
    huelle.className = "chart-donut";
    el.appendChild(huelle);
    var bild = svg("svg", { width: groesse, height: groesse, viewBox: "0 0 " + groesse + " " + groesse }, huelle);
    var summe = 0;
    liste.forEach(function (s) { summe += s.anteil_pct; });
    var winkel = -Math.PI / 2;
    // Auf der Website ist der Akzent das Daily-Blau; gleiche Töne zählen nur einmal.
    var palette = [];
    DONUT_FARBEN.forEach(function (n) {
      var f = farbe(el, n, "");
      if (f && palette.indexOf(f) < 0) palette.push(f);
    });
    if (!palette.length) palette.push("#888888");
    var farben = liste.map(function (s, i) { return palette[i % palette.length]; });
    liste.forEach(function (s, i) {
      var f = farben[i];
      var teil = s.anteil_pct / summe * Math.PI * 2;
      if (teil >= Math.PI * 2 - 1e-6) {
        svg("circle", { cx: r, cy: r, r: (r + innen) / 2, fill: "none", stroke: f, "stroke-width": r - innen }, bild);
      } else {
        var a1 = winkel, a2 = winkel + teil;
        var gross = teil > Math.PI ? 1 : 0;
        var d = "M" + (r + r * Math.cos(a1)) + " " + (r + r * Math.sin(a1)) +
          " A" + r + " " + r + " 0 " + gross + " 1 " + (r + r * Math.cos(a2)) + " " + (r + r * Math.sin(a2)) +
          " L" + (r + innen * Math.cos(a2)) + " " + (r + innen * Math.sin(a2)) +
          " A" + innen + " " + innen + " 0 " + gross + " 0 " + (r + innen * Math.cos(a1)) + " " + (r + innen * Math.sin(a1)) + " Z";
        svg("path", { d: d, fill: f }, bild);
      }
      winkel += teil;
    });
    var tinte = farbe(el, "--tinte", "#241f1a");
    if (mitte.name) {
      var n = svg("text", { x: r, y: r - 4, "text-anchor": "middle", "font-size": 11, fill: farbe(el, "--tinte-soft", "#6b6259") }, bild);
      n.textContent = String(mitte.name).toUpperCase();
    }
    if (mitte.wert !== undefined && mitte.wert !== null) {
      var w = svg("text", { x: r, y: r + 14, "text-anchor": "middle", "font-size": 15, "font-weight": 700, fill: tinte }, bild);
      w.textContent = String(mitte.wert);
    }
    var legende = document.createElement("ul");
    legende.className = "chart-legende";
    liste.forEach(function (s, i) {
      var li = document.createElement("li");
      var punkt = document.createElement("span");
      punkt.className = "chart-legende-punkt";
      punkt.style.background = farben[i];
      li.appendChild(punkt);
      var name = document.createElement("span");
      name.textContent = String(s.name === undefined ? "" : s.name);
      li.appendChild(name);
      var zahlEl = document.createElement("span");
      zahlEl.className = "chart-legende-wert";
      zahlEl.textContent = zahl(s.anteil_pct, 1) + "\u00a0%" + (s.wert !== undefined && s.wert !== null ? " · " + s.wert : "");
      li.appendChild(zahlEl);
      legende.appendChild(li);
    });
    huelle.appendChild(legende);
  }

  function spark(werte, breite, hoehe) {
    var b = istZahl(breite) ? breite : 120, h = istZahl(hoehe) ? hoehe : 26;
    var liste = (Array.isArray(werte) ? werte : []).filter(istZahl);
    if (liste.length < 2) return "";
    var min = Math.min.apply(null, liste), max = Math.max.apply(null, liste);
    if (max === min) { max += 1; min -= 1; }
    var punkte = liste.map(function (v, i) {
      return (i / (liste.length - 1) * (b - 2) + 1).toFixed(1) + "," + (1 + (h - 2) * (1 - (v - min) / (max - min))).toFixed(1);
    }).join(" ");
    var ton = liste[liste.length - 1] >= liste[0] ? "--gruen" : "--rot";
    return '<svg class="spark" width="' + b + '" height="' + h + '" viewBox="0 0 ' + b + " " + h +
      '" aria-hidden="true"><polyline points="' + punkte + '" fill="none" style="stroke:var(' + ton +
      ')" stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round"/></svg>';
  }

  var zeitgeber = null;
  function groesseGeaendert() {
    clearTimeout(zeitgeber);
    zeitgeber = setTimeout(function () {
      gezeichnet = gezeichnet.filter(function (g) { return document.contains(g.el); });
      gezeichnet.forEach(function (g) {
        if (g.el.clientWidth) zeichneLinie(g.el, g.o, g.o.werte || [], Array.isArray(g.o.daten) && g.o.daten.length === (g.o.werte || []).length ? g.o.daten : null, g.o.bereich || g.o.start_bereich || "Max");
      });
    }, 150);
  }

  // Ein zweiter Lauf des Skripts ersetzt den Größen-Hörer, statt einen weiteren anzumelden.
  if (window.CHARTS && window.CHARTS.__groesse) window.removeEventListener("resize", window.CHARTS.__groesse);
  window.addEventListener("resize", groesseGeaendert);

  window.CHARTS = { linie: linie, treemap: treemap, donut: donut, spark: spark, __groesse: groesseGeaendert };
})();
