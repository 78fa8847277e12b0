/* Schlusskurse der Universumswerte, die nicht in der Watchlist stehen. */
(function () {
  "use strict";
  var stand = window.DATEN && window.DATEN.meta ? window.DATEN.meta.kurs_stand : null;
  function k(kurs, waehrung, delta, gruppe, sektor, klasse) {
    return { kurs: kurs, waehrung: waehrung, delta_1t_pct: delta, stand: stand, gruppe: gruppe, sektor: sektor, klasse: klasse || "Aktien" };
  }
  window.UNIVERSUM_KURSE = {
    "AMZN": k(227.05, "USD", 0.73, "Konsum & Handel", "konsum"),
    "META": k(617.1, "USD", -0.35, "Software & Plattformen", "software"),
    "KO": k(62.4, "USD", 0.11, "Konsum & Handel", "konsum"),
    "DTE.DE": k(28.9, "EUR", 0.35, "Telekommunikation", "telekom"),
    "MUV2.DE": k(489.6, "EUR", 0.58, "Finanzen", "finanzen"),
    "BAS.DE": k(42.7, "EUR", -1.02, "Chemie", "chemie"),
    "EUNL.DE": k(104.32, "EUR", 0.21, "ETF", "etf", "ETF"),
    "ETH-USD": k(3712.4, "USD", 1.94, "Krypto", "krypto", "Krypto")
  };
})();
