#include "platform/update_installation.hpp"

#include <filesystem>
#include <mutex>
#include <optional>

#include "core/programm_ersetzen.hpp"

namespace qv::platform {
namespace {

// After the rename /proc/self/exe names the old, deleted file, so the path is read before.
const std::optional<std::filesystem::path>& programmdatei() {
    static const std::optional<std::filesystem::path> pfad = []() -> std::optional<std::filesystem::path> {
        std::error_code ec;
        auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || p.native().ends_with(" (deleted)")) return std::nullopt;
        return p;
    }();
    return pfad;
}

}  // namespace

std::string update_plattform() { return "linux-x86_64"; }

std::string system_ca_buendel() { return "/etc/ssl/certs/ca-certificates.crt"; }

void programmdatei_merken() { (void)programmdatei(); }

Ergebnis<NachInstallation> update_installieren(std::string_view paket) {
    const auto& ziel = programmdatei();
    if (!ziel) return Fehler{"Programmdatei nicht bestimmbar"};
    if (auto s = programm_ersetzen(*ziel, paket); !s) return Fehler{s.fehler()};
    return NachInstallation::neu_starten;
}

}  // namespace qv::platform
