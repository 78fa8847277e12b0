/*
 * Builds the program's self-description from the identity constants, a parsed version, the window
 * icon, updater settings, bridge scripts, permissions and asset tables. The second function runs
 * that build on a runner thread supplied by the caller. There, an exception or the runner's own
 * failure becomes an error text.
 */
#include "core/kontext.hpp"

#include <exception>
#include <optional>

#include "core/identitaet.hpp"

#ifndef QV_UPDATE_PUBKEY
#error "QV_UPDATE_PUBKEY comes from CMake"
#endif

namespace qv {

Ergebnis<AppKontext> kontext_erzeugen(const std::function<std::string(std::string_view)>& skript_quelle) {
    AppKontext k;
    k.produkt_name = identitaet::kProduktName;
    k.version = identitaet::kVersion;
    k.identifier = identitaet::kIdentifier;
    // A version string that does not parse as semantic versioning stops the build with an error
    // naming that string.
    auto semver = semver_lesen(k.version);
    if (!semver) return Fehler{"version is no semantic version: " + k.version};
    k.semver = *semver;
    k.beschreibung = identitaet::kBeschreibung;
    k.autoren = identitaet::kAutoren;
    k.paketname = identitaet::kPaketname;
    k.fenster_icon = FensterIcon{kFensterIconRgba, 32, 32};
    k.updater = UpdaterEinstellungen{{std::string(identitaet::kUpdateEndpoint)}, QV_UPDATE_PUBKEY};
    for (std::string_view name : kBrueckenSkripte) {
        // One entry per name, in kBrueckenSkripte order. Without a callback, each text stays
        // empty.
        k.bruecken_skripte.push_back({std::string(name), skript_quelle ? skript_quelle(name) : std::string()});
    }
    k.berechtigungen = berechtigungen_erzeugen();
    k.assets = asset_tabelle();
    k.skript_hashes = asset_skript_hashes();
    return k;
}

Ergebnis<AppKontext> kontext_auf_thread_erzeugen(const ThreadLaeufer& laeufer,
                                                 const std::function<std::string(std::string_view)>& skript_quelle) {
    std::optional<Ergebnis<AppKontext>> ergebnis;
    // The work writes its result or the caught exception into ergebnis, which the caller reads
    // once the runner has returned.
    Status s = laeufer([&] {
        try {
            ergebnis.emplace(kontext_erzeugen(skript_quelle));
        } catch (const std::exception& e) {
            ergebnis.emplace(Fehler{std::string("building the application context failed: ") + e.what()});
        }
    });
    // The runner's own failure is checked before ergebnis is read.
    if (!s) return Fehler{s.fehler()};
    return std::move(*ergebnis);
}

}  // namespace qv
