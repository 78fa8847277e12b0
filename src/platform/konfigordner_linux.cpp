#include "platform/konfigordner.hpp"

#include <cstdlib>

#include "core/identitaet.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {

// Resolved by hand: the toolkit's own lookup yields "//.config" when HOME is unset.
std::optional<std::filesystem::path> konfigordner() {
    auto absolut = [](const char* wert) -> std::optional<std::filesystem::path> {
        if (wert == nullptr || *wert == '\0') return std::nullopt;
        std::filesystem::path p(wert);
        if (!p.is_absolute()) return std::nullopt;
        return p;
    };
    if (auto xdg = absolut(std::getenv("XDG_CONFIG_HOME")))
        return *xdg / system::pfad_aus_utf8(identitaet::kIdentifier);
    if (auto home = absolut(std::getenv("HOME")))
        return *home / ".config" / system::pfad_aus_utf8(identitaet::kIdentifier);
    return std::nullopt;
}

}  // namespace qv::platform
