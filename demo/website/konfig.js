/* Website-Konfiguration. Worker und Backend der Demo sind zwei feste Antworten unter der
   Basis, von der dieses Skript geladen wurde (api/status, api/v2/gesund); so zeigt die
   Diagnose der App echte Prüfungen. Schalter für Tests: window.__DEMO_DIENSTE oder
   localStorage "demo_dienste" mit "aus" lässt beide Adressen leer ("nicht konfiguriert"). */
(function () {
  "use strict";
  var schalter = window.__DEMO_DIENSTE;
  if (schalter === undefined) {
    try { schalter = window.localStorage.getItem("demo_dienste"); } catch (e) { schalter = null; }
  }
  var basis = "";
  if (schalter !== "aus") {
    var skript = document.currentScript;
    try {
      basis = skript && skript.src ? new URL(".", skript.src).href : "";
    } catch (e) {
      basis = "";
    }
  }
  window.KONFIG = {
    name: "Quorvalent Research",
    api_basis: basis,
    backend_basis: basis,
    live_intervall_s: 120
  };
})();
