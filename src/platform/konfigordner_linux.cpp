#include "platform/konfigordner.hpp"

#include <cstdlib>

#include "core/identitaet.hpp"
#include "platform/umgebung.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {

// Resolved by hand: the toolkit's own lookup yields "//.config" when HOME is unset.
std::optional<std::filesystem::path> konfigordner() {
    auto basis = xdg_konfig_basis(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!basis) return std::nullopt;
    return *basis / system::pfad_aus_utf8(identitaet::kIdentifier);
}

}  // namespace qv::platform
