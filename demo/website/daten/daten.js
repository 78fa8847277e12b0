/* Tagesexport der Redaktion (Demo-Stand).
   Alle Daten sind fest; Datumsangaben hängen am Stichtag des Exports, damit Termine
   und Kalender der Demo nie veralten. Der Stichtag ist der heutige UTC-Tag oder,
   für reproduzierbare Läufe, der Text in window.__DEMO_STICHTAG ("JJJJ-MM-TT"). */
(function () {
  "use strict";

  var vorgabe = window.__DEMO_STICHTAG;
  var stichtag = typeof vorgabe === "string" && /^\d{4}-\d{2}-\d{2}$/.test(vorgabe)
    ? vorgabe
    : new Date().toISOString().slice(0, 10);

  function tag(versatz) {
    var d = new Date(stichtag + "T00:00:00Z");
    d.setUTCDate(d.getUTCDate() + versatz);
    return d.toISOString().slice(0, 10);
  }

  // Ein ruhiger, fest bestimmter Kursverlauf, der genau auf `ende` endet.
  function verlauf(ende, anzahl, schwankung, saat) {
    function form(i) {
      return Math.sin(i * 0.31 + saat) * 0.6 + Math.sin(i * 0.07 + saat * 2.3) * 1.1 + Math.sin(i * 1.7 + saat) * 0.15;
    }
    var werte = [];
    var letzte = form(anzahl - 1);
    for (var i = 0; i < anzahl; i++) {
      var v = ende * (1 + schwankung * (form(i) - letzte) - schwankung * 0.9 * (anzahl - 1 - i) / anzahl);
      werte.push(Math.round(v * 100) / 100);
    }
    return werte;
  }

  function wert(ticker, name, felder) {
    var w = {
      ticker: ticker,
      name: name,
      logo: "assets/logos/" + ticker.replace(/\./g, "_") + ".svg",
      privat: false
    };
    for (var k in felder) w[k] = felder[k];
    if (!w.spark_30t && typeof w.kurs === "number") w.spark_30t = verlauf(w.kurs, 30, 0.04, w.kurs % 7);
    return w;
  }

  var btcKurse = verlauf(96840, 365, 0.07, 1.3);
  var btcDaten = btcKurse.map(function (_, i) { return tag(i - 364); });
  var btcHoch = Math.max.apply(null, btcKurse);
  var btcHochTag = btcDaten[btcKurse.indexOf(btcHoch)];
  var halving = "2024-04-20";
  var seitHalving = Math.round((Date.parse(stichtag) - Date.parse(halving)) / 86400000);

  function rohstoff(symbol, kurs, dezimalen, delta, waehrung, saat) {
    return { symbol: symbol, kurs: kurs, dezimalen: dezimalen, delta_1t_pct: delta,
      kurse: verlauf(kurs, 30, 0.03, saat), waehrung: waehrung, stand: stichtag };
  }

  function index(symbol, kurs, delta, saat) {
    return { symbol: symbol, kurs: kurs, delta_1t_pct: delta, spark_30t: verlauf(kurs, 30, 0.03, saat), stand: stichtag };
  }

  var D = window.DATEN = {
    meta: {
      export: stichtag,
      kurs_stand: tag(-1),
      kurs_quelle: "Schlusskurse der Heimatbörsen",
      fx: { EURUSD: 1.0842 }
    },

    ampel: {
      farbe: "gelb",
      modus: "Selektiv investiert",
      score: 2,
      max_score: 10,
      stand: tag(-1),
      euphorie_flag: false,
      faktoren: [
        { faktor: "Trend S&P 500", wert: "über 200-Tage-Linie", punkte: 2,
          deutung: "Der Index notiert 6,1 % über seinem 200-Tage-Durchschnitt; der übergeordnete Trend ist intakt." },
        { faktor: "Marktbreite", wert: "54 % über 50T", punkte: 0,
          deutung: "Gut die Hälfte der Werte liegt über der 50-Tage-Linie — weder breite Stärke noch Schwäche." },
        { faktor: "Volatilität (VIX)", wert: "16,8", punkte: 1,
          deutung: "Die erwartete Schwankung liegt unter dem langjährigen Mittel von 19." },
        { faktor: "Zinskurve 10J–2J", wert: "+0,21 %-Pkt.", punkte: 0,
          deutung: "Die Kurve ist nach langer Inversion wieder leicht positiv; ein Signal ohne klare Richtung." },
        { faktor: "Kreditaufschläge", wert: "steigend", punkte: -1,
          deutung: "Hochzinsanleihen verlangen seit drei Wochen mehr Aufschlag — ein frühes Warnzeichen." }
      ],
      methodik: "Fünf Faktoren, je −2 bis +2 Punkte; Summe −10 bis +10. Grün ab +4, Rot ab −4."
    },

    indizes: [
      index("^GSPC", 6112.4, 0.42, 1),
      index("^IXIC", 20131.7, 0.87, 2),
      index("^GDAXI", 20418.9, -0.31, 3),
      index("^N225", 39204.5, 1.12, 4)
    ],

    rohstoffe: [
      rohstoff("BZ=F", 74.38, 2, -1.24, "USD", 5),
      rohstoff("GC=F", 2648.1, 1, 0.56, "USD", 6),
      rohstoff("^VIX", 16.8, 2, -3.9, null, 7),
      rohstoff("DX-Y.NYB", 106.92, 2, 0.18, null, 8),
      rohstoff("ZW=F", 552.25, 2, 1.47, "USD", 9),
      rohstoff("SI=F", 30.62, 2, -0.42, "USD", 10)
    ],

    bitcoin: {
      kurse: btcKurse,
      daten: btcDaten,
      stand: tag(0) + " 06:00 UTC",
      delta_1t_pct: Math.round((btcKurse[364] / btcKurse[363] - 1) * 10000) / 100,
      fg: { wert: 62, label: "Gier", wert_vor_7t: 48, stand: tag(0) },
      zyklus: {
        tage_seit_halving: seitHalving,
        letztes_halving: halving,
        hoch_1j: btcHoch,
        hoch_1j_datum: btcHochTag,
        drawdown_vom_hoch_pct: Math.round((btcKurse[364] / btcHoch - 1) * 1000) / 10
      },
      korrelationen: { nasdaq_30t: 0.41, gold_30t: -0.08 }
    },

    watchlist: [
      {
        name: "Halbleiter & KI", schluessel: "halbleiter", stand: tag(-1),
        etf: "SMH", etf_name: "VanEck Semiconductor", delta_1w_pct: 3.8,
        werte: [
          wert("NVDA", "NVIDIA", { kurs: 134.25, waehrung: "USD", delta_1t_pct: 2.31, delta_1w_pct: 5.4, delta_30t_pct: 9.8, mcap_mrd: 3290, sektor: "halbleiter", klasse: "Aktien", termin: tag(9) }),
          wert("ASML.AS", "ASML Holding", { kurs: 688.4, waehrung: "EUR", delta_1t_pct: -0.84, delta_1w_pct: 1.2, delta_30t_pct: 4.1, mcap_mrd: 271, sektor: "halbleiter", klasse: "Aktien", termin: tag(34) }),
          wert("TSM", "Taiwan Semiconductor", { kurs: 201.7, waehrung: "USD", delta_1t_pct: 1.05, delta_1w_pct: 4.6, delta_30t_pct: 7.2, mcap_mrd: 1046, sektor: "halbleiter", klasse: "Aktien", termin: tag(29) }),
          wert("AMD", "Advanced Micro Devices", { kurs: 124.9, waehrung: "USD", delta_1t_pct: -2.47, delta_1w_pct: -3.1, delta_30t_pct: -11.6, mcap_mrd: 202, sektor: "halbleiter", klasse: "Aktien", termin: tag(42) })
        ]
      },
      {
        name: "Software & Plattformen", schluessel: "software", stand: tag(-1),
        etf: "IGV", etf_name: "iShares Expanded Tech-Software", delta_1w_pct: 1.6,
        werte: [
          wert("MSFT", "Microsoft", { kurs: 447.3, waehrung: "USD", delta_1t_pct: 0.62, delta_1w_pct: 1.9, delta_30t_pct: 6.3, mcap_mrd: 3325, sektor: "software", klasse: "Aktien", termin: tag(40) }),
          wert("SAP.DE", "SAP", { kurs: 238.55, waehrung: "EUR", delta_1t_pct: 1.38, delta_1w_pct: 2.7, delta_30t_pct: 8.9, mcap_mrd: 293, sektor: "software", klasse: "Aktien", termin: tag(36) }),
          wert("AAPL", "Apple", { kurs: 251.04, waehrung: "USD", delta_1t_pct: -0.21, delta_1w_pct: 0.8, delta_30t_pct: 5.5, mcap_mrd: 3795, sektor: "software", klasse: "Aktien", termin: tag(44) }),
          wert("GOOGL", "Alphabet", { kurs: 196.66, waehrung: "USD", delta_1t_pct: 0.95, delta_1w_pct: 3.3, delta_30t_pct: 12.4, mcap_mrd: 2410, sektor: "software", klasse: "Aktien", termin: tag(47) })
        ]
      },
      {
        name: "Gesundheit", schluessel: "gesundheit", stand: tag(-1),
        etf: "XLV", etf_name: "Health Care Select Sector", delta_1w_pct: -1.9,
        werte: [
          wert("LLY", "Eli Lilly", { kurs: 772.1, waehrung: "USD", delta_1t_pct: -1.12, delta_1w_pct: -2.4, delta_30t_pct: -3.0, mcap_mrd: 733, sektor: "gesundheit", klasse: "Aktien", termin: tag(51) }),
          wert("NVO", "Novo Nordisk", { kurs: 86.2, waehrung: "USD", delta_1t_pct: -3.65, delta_1w_pct: -6.8, delta_30t_pct: -15.2, mcap_mrd: 387, sektor: "gesundheit", klasse: "Aktien", termin: tag(55) }),
          wert("JNJ", "Johnson & Johnson", { kurs: 146.4, waehrung: "USD", delta_1t_pct: 0.14, delta_1w_pct: -0.6, delta_30t_pct: -4.8, mcap_mrd: 352, sektor: "gesundheit", klasse: "Aktien", termin: tag(0) })
        ]
      },
      {
        name: "Industrie & Verteidigung", schluessel: "industrie", stand: tag(-1),
        etf: "EXH4", etf_name: "iShares STOXX Europe 600 Industrial", delta_1w_pct: 2.2,
        werte: [
          wert("SIE.DE", "Siemens", { kurs: 186.9, waehrung: "EUR", delta_1t_pct: 0.48, delta_1w_pct: 1.5, delta_30t_pct: 3.9, mcap_mrd: 148, sektor: "industrie", klasse: "Aktien", termin: tag(57) }),
          wert("RHM.DE", "Rheinmetall", { kurs: 618.2, waehrung: "EUR", delta_1t_pct: 3.82, delta_1w_pct: 7.9, delta_30t_pct: 14.1, mcap_mrd: 27, sektor: "industrie", klasse: "Aktien", termin: tag(82) }),
          wert("AIR.PA", "Airbus", { kurs: 152.3, waehrung: "EUR", delta_1t_pct: -0.57, delta_1w_pct: 0.4, delta_30t_pct: 2.2, mcap_mrd: 120, sektor: "industrie", klasse: "Aktien", termin: tag(61) }),
          wert("ZZ.INT", "Interner Beobachtungswert", { kurs: 10, waehrung: "EUR", delta_1t_pct: 9.99, delta_1w_pct: 9.99, delta_30t_pct: 9.99, mcap_mrd: 1, sektor: "industrie", klasse: "Aktien", privat: true })
        ]
      },
      {
        name: "Finanzen", schluessel: "finanzen", stand: tag(-1),
        etf: "XLF", etf_name: "Financial Select Sector", delta_1w_pct: null,
        werte: [
          wert("ALV.DE", "Allianz", { kurs: 296.1, waehrung: "EUR", delta_1t_pct: 0.27, delta_1w_pct: 0.9, delta_30t_pct: 2.6, mcap_mrd: 115, sektor: "finanzen", klasse: "Aktien", termin: tag(64) }),
          wert("JPM", "JPMorgan Chase", { kurs: 241.8, waehrung: "USD", delta_1t_pct: -0.66, delta_1w_pct: -1.4, delta_30t_pct: 1.1, mcap_mrd: 680, sektor: "finanzen", klasse: "Aktien", termin: tag(4) }),
          wert("BRK.B", "Berkshire Hathaway B", { kurs: 462.5, waehrung: "USD", delta_1t_pct: null, delta_1w_pct: 0.2, delta_30t_pct: 0.7, mcap_mrd: 996, sektor: "finanzen", klasse: "Aktien" })
        ]
      }
    ],

    signale: [
      { kategorie: "watchlist", schwere: "mittel", titel: "NVIDIA über Widerstand", text: "NVIDIA schließt erstmals seit sechs Wochen über 132 USD; das Volumen liegt 40 % über dem Schnitt.", stand: tag(-1), seit: tag(-1), link: "watchlist.html" },
      { kategorie: "markt", schwere: "hoch", titel: "Kreditaufschläge steigen", text: "Die Risikoprämien für Hochzinsanleihen steigen die dritte Woche in Folge — bisher ohne Reaktion der Aktienmärkte.", stand: tag(-1), seit: tag(-15), link: "maerkte.html" },
      { kategorie: "sektor", schwere: "mittel", titel: "Gesundheit schwächster Sektor der Woche", text: "Der Sektor verliert 1,9 % in fünf Tagen; Novo Nordisk belastet nach enttäuschenden Studiendaten.", stand: tag(-1), seit: tag(-5), link: "sektoren.html" },
      { kategorie: "these", schwere: "info", titel: "These „Rüstung Europa“ bestätigt", text: "Rheinmetall steigt nach neuem Rahmenvertrag; die Kennzahl der These liegt über der Zielmarke.", stand: tag(-1), seit: tag(-30), link: "thesen.html" },
      { kategorie: "termine", schwere: "info", titel: "Zahlen von JPMorgan in 4 Tagen", text: "JPMorgan eröffnet die Berichtssaison der US-Banken; der Markt erwartet ein EPS von 4,11 USD.", stand: tag(-1), seit: tag(-2), link: "termine.html" },
      { kategorie: "markt", schwere: "mittel", titel: "Ölpreis unter 75 USD", text: "Brent fällt unter die Marke von 75 USD; OPEC+ verschiebt die Förderausweitung erneut.", stand: tag(-1), seit: tag(-3) },
      { kategorie: "hotstock", schwere: "info", titel: "Hot-Stock-Pick Rheinmetall +14 %", text: "Der Pick aus der Hot-Stocks-Ausgabe liegt seit Aufnahme 14,1 % im Plus.", stand: tag(-1), seit: tag(-30), link: "hotstocks.html" },
      // Ohne Kategorie (zählt als Markt), ohne Schwere (zählt als Info) und aus einer Kategorie, die die App nicht kennt.
      { schwere: "mittel", titel: "Renditen zehnjähriger Bundesanleihen steigen", text: "Die Rendite klettert auf den höchsten Stand seit acht Wochen.", stand: tag(-1), seit: tag(-4) },
      { kategorie: "watchlist", titel: "Neuer Beobachtungswert geplant", text: "Die Redaktion prüft die Aufnahme eines weiteren Werts aus der Medizintechnik.", stand: tag(-1) },
      { kategorie: "makro", schwere: "hoch", titel: "Einkaufsmanager Eurozone unter 45", text: "Die Stimmung der Industrie fällt auf ein Jahrestief; Dienstleister halten sich besser.", stand: tag(-1), seit: tag(-1) }
    ],

    thesen: [
      {
        titel: "KI-Infrastruktur bleibt Engpass", schluessel: "ki_infrastruktur",
        claim: "Die Nachfrage nach Rechenzentren übersteigt das Angebot an Beschleunigern bis mindestens Ende 2027.",
        metrik_label: "SMH vs. S&P 500 (1 Woche)",
        metrik: { wert: 3.42, dezimalen: 2, einheit: "prozent_1w", stand: tag(-1) },
        bewertung: { ueberwog: "pro", status: "Pro überwiegt",
          pro: ["Investitionspläne der Hyperscaler erneut erhöht", "Lieferzeiten für Beschleuniger weiter über 30 Wochen", "Margen der Zulieferer stabil", "Neue Rechenzentren in Europa angekündigt"],
          contra: ["Bewertungen nahe historischer Hochs", "Exportbeschränkungen nach China"] },
        historie: [
          { ueberwog: "contra", datum: tag(-112), status: "Contra überwiegt" }, { ueberwog: "contra", datum: tag(-105) },
          { ueberwog: "neutral", datum: tag(-98) }, { ueberwog: "pro", datum: tag(-91) },
          { ueberwog: "pro", datum: tag(-84) }, { ueberwog: "neutral", datum: tag(-77) },
          { ueberwog: "pro", datum: tag(-70), status: "Pro überwiegt" }, { ueberwog: "pro", datum: tag(-63) },
          { ueberwog: "neutral", datum: tag(-56), status: "Ausgeglichen" }, { ueberwog: "pro", datum: tag(-49) },
          { ueberwog: "pro", datum: tag(-42) }, { ueberwog: "contra", datum: tag(-35), status: "Contra überwiegt" },
          { ueberwog: "pro", datum: tag(-28) }, { ueberwog: "pro", datum: tag(-21) },
          { ueberwog: "pro", datum: tag(-14) }, { ueberwog: "pro", datum: tag(-7) }
        ],
        horizont: "18 Monate", seit: "März 2025"
      },
      {
        titel: "Rüstung Europa", schluessel: "ruestung_europa",
        claim: "Europäische Verteidigungsbudgets steigen dauerhaft auf über 2 % des BIP; die Auftragsbücher wachsen schneller als die Kapazitäten.",
        metrik_label: "Auftragsbestand Rheinmetall",
        metrik: { wert: 52.1, dezimalen: 1, einheit: "mrd_eur", stand: tag(-20) },
        bewertung: { ueberwog: "pro", status: null,
          pro: ["Neue Rahmenverträge mit der Bundeswehr", "Munitionsnachfrage übersteigt Angebot"],
          contra: ["Politisches Risiko bei Waffenstillstand", "Kapazitätsausbau bindet Kapital", "Hohe Erwartungen eingepreist"] },
        historie: [ { ueberwog: "pro", datum: tag(-30) }, { ueberwog: "pro", datum: tag(-7) } ],
        horizont: "3 Jahre", seit: "Februar 2024"
      },
      {
        titel: "Gold als Absicherung", schluessel: "gold_absicherung",
        claim: "Notenbankkäufe halten den Goldpreis trotz hoher Realzinsen über 2.400 USD.",
        metrik_label: "Gold", metrik: { wert: 2648.1, dezimalen: 0, einheit: "usd", stand: tag(-1) },
        bewertung: { ueberwog: "neutral", pro: [], contra: ["Starker US-Dollar"] },
        historie: [], horizont: "12 Monate", seit: null
      }
    ],

    geo_themen: ["Nahost und Ölversorgung", "Taiwanstraße", "Zollstreit USA–EU", "Frachtrouten im Roten Meer", "Rohstoffpolitik Chinas"],

    redaktion_makro: {
      text: "Die Märkte preisen zwei Zinssenkungen der Fed im kommenden Jahr ein; steigende Kreditaufschläge mahnen dennoch zur Vorsicht bei zyklischen Werten.",
      datum: tag(-1)
    },

    makro_termine: {
      termine: [
        { datum: tag(-2), titel: "US-Verbraucherpreise", typ: "Inflation" },
        { datum: tag(1), titel: "EZB-Zinsentscheid", typ: "Notenbank" },
        { datum: tag(2), titel: "ifo-Geschäftsklima", typ: "Konjunktur" },
        { datum: tag(8), titel: "US-Arbeitsmarktbericht", typ: "" },
        { datum: tag(14), titel: "Fed-Protokoll", typ: "Notenbank" }
      ]
    }
  };

  // Schalter für Tests (Global vor dem Laden oder localStorage "demo_daten"):
  //   "privat" — jeder Watchlist-Wert ist privat; "fg_null" — Fear & Greed steht auf 0.
  var schalter = window.__DEMO_DATEN;
  if (typeof schalter !== "string") {
    try { schalter = window.localStorage.getItem("demo_daten"); } catch (e) { schalter = null; }
  }
  if (schalter === "privat") {
    D.watchlist.forEach(function (g) { g.werte.forEach(function (w) { w.privat = true; }); });
  } else if (schalter === "fg_null") {
    D.bitcoin.fg = { wert: 0, label: "Extreme Angst", wert_vor_7t: 0, stand: tag(0) };
  }
})();
