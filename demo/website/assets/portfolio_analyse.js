/* Portfolio-Analyse: Konzentration, Sektorgewichte und interner Zinsfuß (IZF).
   Ergänzt `PF` um `analyse` und `izf`. */
(function () {
  "use strict";
  var PF = window.PF;
  if (!PF) return;

  function istZahl(x) { return typeof x === "number" && isFinite(x); }

  // Interner Zinsfuß p. a. aus datierten Zahlungen (Newton-Verfahren); null ohne Lösung.
  function izf(zahlungen) {
    var z = (Array.isArray(zahlungen) ? zahlungen : []).filter(function (p) { return p && istZahl(p.betrag) && !isNaN(Date.parse(p.datum)); });
    if (z.length < 2) return null;
    var hatPlus = z.some(function (p) { return p.betrag > 0; });
    var hatMinus = z.some(function (p) { return p.betrag < 0; });
    if (!hatPlus || !hatMinus) return null;
    var t0 = Date.parse(z[0].datum);
    z.forEach(function (p) { t0 = Math.min(t0, Date.parse(p.datum)); });
    var r = 0.1;
    for (var schritt = 0; schritt < 60; schritt++) {
      var f = 0, abl = 0;
      for (var i = 0; i < z.length; i++) {
        var jahre = (Date.parse(z[i].datum) - t0) / (365.25 * 86400000);
        var faktor = Math.pow(1 + r, jahre);
        f += z[i].betrag / faktor;
        abl -= jahre * z[i].betrag / (faktor * (1 + r));
      }
      if (!istZahl(f) || !istZahl(abl) || abl === 0) return null;
      var neu = r - f / abl;
      if (!istZahl(neu) || neu <= -0.9999) return null;
      if (Math.abs(neu - r) < 1e-9) return neu * 100;
      r = neu;
    }
    return null;
  }

  function analyse(bewertung, transaktionen) {
    var b = bewertung || PF.bewerten();
    var zeilen = (b.zeilen || []).filter(function (z) { return istZahl(z.wert_eur); });
    var hhi = 0;
    zeilen.forEach(function (z) { hhi += Math.pow((z.gewicht_pct || 0) / 100, 2); });
    var heute = new Date().toISOString().slice(0, 10);
    var zahlungen = (Array.isArray(transaktionen) ? transaktionen : PF.laden().transaktionen).map(function (t) {
      var betrag = PF.inEur(Number(t.anzahl) * Number(t.kurs), t.waehrung);
      if (t.typ === "dividende") betrag = PF.inEur(Number(t.betrag) || 0, t.waehrung);
      else if (t.typ !== "verkauf") betrag = -betrag;
      return { datum: t.datum, betrag: betrag };
    });
    if (istZahl(b.gesamt_eur)) zahlungen.push({ datum: heute, betrag: b.gesamt_eur });
    return {
      positionen: zeilen.length,
      groesste: zeilen.length ? zeilen[0] : null,
      hhi: zeilen.length ? hhi : null,
      effektive_positionen: hhi > 0 ? 1 / hhi : null,
      sektoren: PF.gruppiere(zeilen, "sektor"),
      klassen: PF.gruppiere(zeilen, "klasse"),
      izf_pct: izf(zahlungen)
    };
  }

  PF.izf = izf;
  PF.analyse = analyse;
})();
