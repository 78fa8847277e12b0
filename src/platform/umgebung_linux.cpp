/*
 * Turns environment values into absolute folders, treating null, empty and relative values as
 * unset; XDG_CONFIG_HOME wins over HOME.
 */
#include "platform/umgebung.hpp"

namespace qv::platform {

std::optional<std::filesystem::path> absoluter_pfad(const char* wert) {
    if (wert == nullptr || *wert == '\0') return std::nullopt;
    std::filesystem::path p(wert);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<std::filesystem::path> xdg_konfig_basis(const char* xdg_config_home, const char* home) {
    if (auto xdg = absoluter_pfad(xdg_config_home)) return *xdg;
    // For example, HOME="/home/a" gives "/home/a/.config".
    if (auto h = absoluter_pfad(home)) return *h / ".config";
    return std::nullopt;
}

}  // namespace qv::platform
