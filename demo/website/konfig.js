/* Website-Konfiguration. Die Dienstadressen sind leer: die Demo-Website hat weder
   Worker noch Backend, die Diagnose der App zeigt sie daher als nicht konfiguriert. */
(function () {
  "use strict";
  window.KONFIG = {
    name: "Quorvalent Research",
    api_basis: "",
    backend_basis: "",
    live_intervall_s: 120
  };
})();
