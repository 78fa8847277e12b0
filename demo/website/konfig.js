/* Website-Konfiguration: Dienstadressen, die Seiten und Diagnose anzeigen.
   Die Demo-Website hat keinen erreichbaren Live- oder Kontodienst; die Adressen
   beschreiben nur, wo er auf der echten Website läge. */
(function () {
  "use strict";
  window.KONFIG = {
    name: "Quorvalent Research",
    api_basis: "/api",
    konto_basis: "/konto-api",
    live_intervall_s: 120,
    demo: true
  };
})();
