/*
 * Overwrites a file atomically through atomar_schreiben, giving the new content the permissions
 * read from the old file first.
 */
#include "core/programm_ersetzen.hpp"

#include <system_error>

#include "core/atomar.hpp"
#include "system/dateisystem.hpp"

namespace qv {

Status programm_ersetzen(const std::filesystem::path& ziel, std::string_view inhalt) {
    std::error_code ec;
    const auto rechte = std::filesystem::status(ziel, ec).permissions();
    // A missing target is an error here, so only an existing program is replaced.
    if (ec) return Fehler{system::utf8_aus_pfad(ziel) + ": " + ec.message()};
    if (auto s = atomar_schreiben(ziel, inhalt, rechte); !s)
        return Fehler{system::utf8_aus_pfad(ziel) + ": " + s.fehler()};
    return Status::erfolg();
}

}  // namespace qv
