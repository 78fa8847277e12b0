#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/identitaet.hpp"
#include "system/ergebnis.hpp"

namespace qv {

inline constexpr std::string_view kUpdateZeile = "Update-Prüfung: ";
inline constexpr std::string_view kUpdateNurHttps =
    "The configured updater endpoint must use a secure protocol like `https`.";

enum class UpdateAbruf { manifest, paket };

// What comes after a successful install: a new program file is started by us; an installer
// that replaces the program starts it itself, so the app only quits.
enum class NachInstallation { neu_starten, beenden };

// Everything a cycle reaches outside itself; the service wires the real ones, tests wire fakes.
struct UpdateUmgebung {
    std::function<Ergebnis<std::string>(const std::string& url, UpdateAbruf art)> abrufen;
    // Blocks until the user answers; true only for "Installieren".
    std::function<bool(const std::string& version)> nachfragen;
    // Gets only bytes that passed the signature check.
    std::function<Ergebnis<NachInstallation>(std::string_view paket)> installieren;
    std::function<void(NachInstallation)> nach_installation;
    std::function<void(const std::string& zeile)> melden;
    // Sleeps; false when the process is ending and the task should stop.
    std::function<bool(std::chrono::seconds)> schlafen;
};

struct UpdateEinstellungen {
    std::string basis;      // without a trailing "/"
    std::string pubkey;     // Base64 of the minisign public-key file, compiled in
    std::string plattform;  // manifest key of this build, e.g. "linux-x86_64"
    std::string aktuelle_version{identitaet::kVersion};
};

// The texts of the update question; the shell only lays them out.
struct UpdateFrage {
    std::string titel;
    std::string text;
    std::string bestaetigen;  // true
    std::string abbrechen;    // false, as are Escape and the close box
};
UpdateFrage update_frage(std::string_view version);

// The URL must parse and its scheme must be exactly "https".
Status update_url_pruefen(const std::string& url);

// One cycle: check, ask, download, verify, install. True when an install succeeded.
Ergebnis<bool> update_zyklus(const std::string& endpunkt, const UpdateEinstellungen& e, const UpdateUmgebung& u);

// The task body: a cycle at once, then one every six hours (21,600 s) counted from the end of
// the previous one. Returns only after an install (restart handed over) or when sleeping is refused.
void update_pruefen(const UpdateEinstellungen& e, const UpdateUmgebung& u);

// The real network side: https only, the system trust store, size and time limits per kind.
Ergebnis<std::string> update_https_abrufen(const std::string& url, UpdateAbruf art, const std::string& ca_buendel);

}  // namespace qv
