/* Dividenden-Datenbank: Kalender der nächsten Ausschüttungen und letzter bekannter Betrag je Wert.
   Datumsangaben hängen wie der Tagesexport am Stichtag. */
(function () {
  "use strict";
  var basis = window.DATEN && window.DATEN.meta && window.DATEN.meta.export
    ? window.DATEN.meta.export : new Date().toISOString().slice(0, 10);
  function tag(versatz) {
    var d = new Date(basis + "T00:00:00Z");
    d.setUTCDate(d.getUTCDate() + versatz);
    return d.toISOString().slice(0, 10);
  }
  function e(ticker, ex, zahl, betrag, waehrung, proJahr) {
    return { ticker: ticker, ex: tag(ex), zahl: zahl === null ? null : tag(zahl), betrag: betrag, waehrung: waehrung, pro_jahr: proJahr };
  }
  var kalender = [
    e("JNJ", -12, 2, 1.24, "USD", 4),
    e("MSFT", 3, 21, 0.83, "USD", 4),
    e("AAPL", 6, 12, 0.25, "USD", 4),
    e("JPM", 0, 25, 1.25, "USD", 4),
    e("KO", 11, 30, 0.51, "USD", 4),
    e("NVDA", 18, null, 0.01, "USD", 4),
    e("ALV.DE", 130, 133, 15.4, "EUR", 1),
    e("SAP.DE", 152, 155, 2.35, "EUR", 1),
    e("SIE.DE", 55, 58, 5.2, "EUR", 1),
    e("TSM", 24, 58, null, "USD", 4)
  ];
  var werte = {};
  kalender.forEach(function (k) {
    werte[k.ticker] = { naechster: { ex: k.ex, zahl: k.zahl, betrag: k.betrag, waehrung: k.waehrung, pro_jahr: k.pro_jahr } };
  });
  window.DIVIDENDEN = { stand: basis, kalender: kalender, werte: werte };
})();
