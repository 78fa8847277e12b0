#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"
#include "core/berechtigungen.hpp"
#include "core/semver.hpp"
#include "system/ergebnis.hpp"

namespace qv {

// The 32x32 icon of the set as raw pixels: rows top to bottom, RGBA, straight alpha.
extern const std::array<std::uint8_t, 4096> kFensterIconRgba;

struct FensterIcon {
    std::span<const std::uint8_t> rgba;
    std::uint32_t breite = 0;
    std::uint32_t hoehe = 0;
};

struct UpdaterEinstellungen {
    std::vector<std::string> endpoints;  // replaced per cycle by the base + "/app/latest.json"
    std::string pubkey;                  // Base64 of minisign's two-line public-key text
};

// A page script the shell runs before the page's own: its slot name and its text (filled by the shell).
struct SeitenSkript {
    std::string name;
    std::string quelltext;
};

// The names of the six bridge scripts, in the order the shell injects them.
inline constexpr std::array<std::string_view, 6> kBrueckenSkripte = {
    "bruecke", "autostart", "dialoge", "benachrichtigungen", "updater", "fensterzustand"};

// Everything the program carries about itself, built once at start-up and never changed.
struct AppKontext {
    std::string produkt_name;
    std::string version;
    SemVer semver;
    std::string identifier;
    std::string beschreibung;
    std::string autoren;
    std::string paketname;
    FensterIcon fenster_icon;
    UpdaterEinstellungen updater;
    std::vector<SeitenSkript> bruecken_skripte;  // one per name of kBrueckenSkripte
    Berechtigungen berechtigungen;
    std::span<const AssetEintrag> assets;
    std::span<const std::string_view> skript_hashes;  // CSP source form; no policy reads them
};

// `skript_quelle` gives the text of each bridge script by name; without it the texts stay empty.
Ergebnis<AppKontext> kontext_erzeugen(const std::function<std::string(std::string_view)>& skript_quelle = {});

// Runs work on a thread of its own and waits for it; start-up hands in the platform's thread with
// an 8 MiB stack (platform/stapelthread.hpp). Its error ends the build of the context.
using ThreadLaeufer = std::function<Status(const std::function<void()>&)>;

// kontext_erzeugen on such a thread, as start-up does it; an exception becomes the error text.
Ergebnis<AppKontext> kontext_auf_thread_erzeugen(
    const ThreadLaeufer& laeufer, const std::function<std::string(std::string_view)>& skript_quelle = {});

}  // namespace qv
