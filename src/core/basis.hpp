#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/konfig.hpp"

namespace qv {

// What the setup step takes from the settings once, at start-up.
struct BasisWahl {
    std::string basis;
    // Local mode: the local content server is to serve `lokal_ordner` at `lokal_port`.
    bool lokal = false;
    // The diagnostic line (without its line feed) when local mode was asked for but has no folder.
    std::optional<std::string> meldung;
};

// Local mode only for exactly "lokal" and an existing folder (links followed, any query error
// counts as no folder); otherwise `basis_url` without its trailing "/".
BasisWahl basis_waehlen(const AppKonfig& konfig);

// Every trailing "/" removed, nothing else (blanks and backslashes stay).
std::string ohne_schraegstriche(std::string_view url);

// "window.__QV_APP__='desktop';window.__QV_BASIS__=<JSON string literal>;"
std::string init_skript(std::string_view basis);

// True unless the setting is exactly "beenden".
bool schliessen_zum_tray(std::string_view beim_schliessen);

}  // namespace qv
