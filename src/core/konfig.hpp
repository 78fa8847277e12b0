#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

// The user's desktop settings as stored in app_konfig.json; fields in file order.
struct AppKonfig {
    std::string quelle;
    std::string basis_url;
    std::uint64_t poll_sekunden = 0;
    bool autostart = false;
    std::string beim_schliessen;
    std::string lokal_ordner;
    std::uint16_t lokal_port = 0;

    bool operator==(const AppKonfig&) const = default;
};

// Field identifiers of the reader: 7 stands for every key that is no field.
enum class AppKonfigFeld : std::uint8_t {
    quelle = 0,
    basis_url = 1,
    poll_sekunden = 2,
    autostart = 3,
    beim_schliessen = 4,
    lokal_ordner = 5,
    lokal_port = 6,
    unbekannt = 7,
};
AppKonfigFeld konfig_feld(std::string_view schluessel);

// What a text that is no record was expected to be: "struct AppKonfig".
std::string_view konfig_erwartung();

AppKonfig konfig_standard();

// `ordner` is the application configuration folder (platform::konfigordner()); absent when unresolvable.
std::optional<std::filesystem::path> konfig_pfad(const std::optional<std::filesystem::path>& ordner);
std::optional<std::filesystem::path> status_pfad(const std::optional<std::filesystem::path>& ordner);

// Never fails: a missing file is created with the defaults (atomically, silently), an unreadable or
// non-UTF-8 one is left alone, a malformed one is reported on `fehler` and left alone; the
// defaults apply in each of these cases.
AppKonfig konfig_laden(const std::optional<std::filesystem::path>& ordner, std::ostream& fehler = std::cerr);

// The reader, for the file's text and for a command's argument given as JSON text.
Ergebnis<AppKonfig> konfig_aus_json(std::string_view text);

// The nine-line file format, no final line feed. Fails only on a text that is not UTF-8.
Ergebnis<std::string> konfig_als_json(const AppKonfig& konfig);

// Compact JSON with the seven fields in file order: the answer of konfig_lesen.
std::string konfig_kompakt(const AppKonfig& konfig);

}  // namespace qv
