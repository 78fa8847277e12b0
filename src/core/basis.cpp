#include "core/basis.hpp"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "system/dateisystem.hpp"

namespace qv {

namespace {

bool ist_ordner(const std::string& pfad) {
    // The system sees a path only up to a NUL, so "web\0x" would pass as "web" and then be
    // served as a folder that does not exist.
    if (pfad.empty() || pfad.find('\0') != std::string::npos) return false;
    std::error_code fehler;
    // is_directory follows symbolic links; any error is "no folder".
    return std::filesystem::is_directory(system::pfad_aus_utf8(pfad), fehler) && !fehler;
}

}  // namespace

std::string ohne_schraegstriche(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return std::string(url);
}

BasisWahl basis_waehlen(const AppKonfig& konfig) {
    BasisWahl wahl;
    if (konfig.quelle == "lokal") {
        if (ist_ordner(konfig.lokal_ordner)) {
            wahl.lokal = true;
            wahl.basis = "http://127.0.0.1:" + std::to_string(konfig.lokal_port);
            return wahl;
        }
        wahl.meldung = "lokal_ordner nicht gefunden (" + konfig.lokal_ordner + ") \u2014 nutze basis_url";
    }
    wahl.basis = ohne_schraegstriche(konfig.basis_url);
    return wahl;
}

std::string init_skript(std::string_view basis) {
    std::string literal;
    try {
        literal = nlohmann::json(std::string(basis)).dump();
    } catch (const nlohmann::json::exception&) {
        // Only text that is not UTF-8 cannot be written; the page then takes its own default.
        literal = "\"\"";
    }
    return "window.__QV_APP__='desktop';window.__QV_BASIS__=" + literal + ";";
}

bool schliessen_zum_tray(std::string_view beim_schliessen) { return beim_schliessen != "beenden"; }

}  // namespace qv
