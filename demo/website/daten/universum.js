/* Suchuniversum: alle Werte, die Suche und Portfolio kennen (Kurse in universum_kurse.js).
   Ein Alias in Großbuchstaben ("GPU") und ein Eintrag ohne Namen (VOW3.DE) gehören zum Stand:
   so zeigt die Suche der App auch diese Fälle. */
(function () {
  "use strict";
  function e(ticker, name, aliase, logo) {
    return { ticker: ticker, name: name, aliase: aliase, logo: logo === undefined ? "assets/logos/" + ticker.replace(/\./g, "_") + ".svg" : logo };
  }
  window.UNIVERSUM = [
    e("NVDA", "NVIDIA", ["nvidia", "grafikchips", "GPU"]),
    e("ASML.AS", "ASML Holding", ["asml", "lithografie"]),
    e("TSM", "Taiwan Semiconductor", ["tsmc", "taiwan semi"]),
    e("AMD", "Advanced Micro Devices", ["amd"]),
    e("MSFT", "Microsoft", ["microsoft", "azure"]),
    e("SAP.DE", "SAP", ["sap", "walldorf"]),
    e("AAPL", "Apple", ["apple", "iphone"]),
    e("GOOGL", "Alphabet", ["google", "alphabet"]),
    e("LLY", "Eli Lilly", ["lilly"]),
    e("NVO", "Novo Nordisk", ["novo", "wegovy"]),
    e("JNJ", "Johnson & Johnson", ["j&j", "johnson"]),
    e("SIE.DE", "Siemens", ["siemens"]),
    e("RHM.DE", "Rheinmetall", ["rheinmetall", "rüstung"]),
    e("AIR.PA", "Airbus", ["airbus"]),
    e("ALV.DE", "Allianz", ["allianz", "versicherung"]),
    e("JPM", "JPMorgan Chase", ["jpmorgan", "jp morgan"]),
    e("BRK.B", "Berkshire Hathaway B", ["berkshire", "buffett"]),
    e("AMZN", "Amazon", ["amazon", "aws"], null),
    e("META", "Meta Platforms", ["facebook", "instagram"], null),
    e("KO", "Coca-Cola", ["coca cola", "coke"], null),
    e("DTE.DE", "Deutsche Telekom", ["telekom", "t-mobile"], null),
    e("MUV2.DE", "Münchener Rück", ["munich re", "münchener rück"], null),
    e("BAS.DE", "BASF", ["basf", "chemie"], null),
    e("EUNL.DE", "iShares Core MSCI World", ["msci world", "welt-etf"], null),
    e("BTC-USD", "Bitcoin", ["btc", "bitcoin"]),
    e("ETH-USD", "Ethereum", ["eth", "ether"], null),
    e("VOW3.DE", undefined, ["volkswagen", "vw"], null)
  ];
})();
