#include "platform/update_installation.hpp"

#include "core/programm_ersetzen.hpp"
#include "platform/prozess.hpp"

namespace qv::platform {

std::string update_plattform() { return "linux-x86_64"; }

std::string system_ca_buendel() { return "/etc/ssl/certs/ca-certificates.crt"; }

// After the rename the kernel names the old, deleted file, so the path is read before.
void programmdatei_merken() { (void)laufendes_programm(); }

Ergebnis<NachInstallation> update_installieren(std::string_view paket) {
    const auto& ziel = laufendes_programm();
    if (!ziel) return Fehler{std::string(kProgrammUnbekannt)};
    if (auto s = programm_ersetzen(*ziel, paket); !s) return Fehler{s.fehler()};
    return NachInstallation::neu_starten;
}

}  // namespace qv::platform
