/* Quartalszahlen ausgewählter Werte (Umsatz in Mrd., Gewinn je Aktie). */
(function () {
  "use strict";
  window.QUARTALE = {
    "NVDA": [
      { quartal: "Q1 2026", umsatz_mrd: 44.1, eps: 0.81, waehrung: "USD" },
      { quartal: "Q2 2026", umsatz_mrd: 46.7, eps: 1.05, waehrung: "USD" },
      { quartal: "Q3 2026", umsatz_mrd: 51.2, eps: 1.19, waehrung: "USD" }
    ],
    "SAP.DE": [
      { quartal: "Q1 2026", umsatz_mrd: 9.0, eps: 1.44, waehrung: "EUR" },
      { quartal: "Q2 2026", umsatz_mrd: 9.2, eps: 1.50, waehrung: "EUR" },
      { quartal: "Q3 2026", umsatz_mrd: 9.4, eps: 1.59, waehrung: "EUR" }
    ],
    "ALV.DE": [
      { quartal: "Q2 2026", umsatz_mrd: 44.6, eps: 6.18, waehrung: "EUR" },
      { quartal: "Q3 2026", umsatz_mrd: 45.2, eps: 6.41, waehrung: "EUR" }
    ]
  };
})();
