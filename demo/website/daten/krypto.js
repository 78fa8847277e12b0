/* Top-Kryptowerte des Tagesexports (Kurse in USD, Marktkapitalisierung in Mrd. USD). */
(function () {
  "use strict";
  var btc = window.DATEN && window.DATEN.bitcoin ? window.DATEN.bitcoin : null;
  window.KRYPTO = [
    { ticker: "BTC-USD", name: "Bitcoin", kurs: btc && btc.kurse.length ? btc.kurse[btc.kurse.length - 1] : null, delta_1t_pct: btc ? btc.delta_1t_pct : null, mcap_mrd: 1915 },
    { ticker: "ETH-USD", name: "Ethereum", kurs: 3712.4, delta_1t_pct: 1.94, mcap_mrd: 447 },
    { ticker: "SOL-USD", name: "Solana", kurs: 214.8, delta_1t_pct: -2.3, mcap_mrd: 103 }
  ];
})();
