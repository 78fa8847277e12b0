/*
 * update_pruefen repeats update_zyklus, which checks a manifest for a newer version and installs
 * the package for this platform. A cycle fetches the manifest over https and compares its semantic
 * version with the running one. It then asks the user, downloads the package, verifies it with
 * minisign and installs it, in that order. Everything outside the process goes through the
 * UpdateUmgebung functions. update_https_abrufen is the real fetch, with limits per kind.
 */
#include "core/update_pruefung.hpp"

#include <curl/curl.h>

#include <memory>

#include "core/http_klient.hpp"
#include "core/minisign.hpp"
#include "core/semver.hpp"
#include "core/update_manifest.hpp"

namespace qv {
namespace {

constexpr std::string_view kManifestPfad = "/app/latest.json";

#ifndef QV_UPDATE_INTERVALL_S
#error "QV_UPDATE_INTERVALL_S comes from CMake"
#endif
// The interval is fixed at build time; without the macro, compilation stops at the #error above.
constexpr std::chrono::seconds kUpdateIntervall{QV_UPDATE_INTERVALL_S};

// These deleters free the libcurl URL handle and the scheme text it returns on every return path.
struct UrlLoeschen {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextLoeschen {
    void operator()(char* t) const { curl_free(t); }
};

}  // namespace

UpdateFrage update_frage(std::string_view version) {
    return {"Quorvalent aktualisieren",
            "Version " + std::string(version) + " ist verfügbar. Jetzt herunterladen und installieren?", "Installieren",
            "Später"};
}

Status update_url_pruefen(const std::string& url) {
    std::unique_ptr<CURLU, UrlLoeschen> u(curl_url());
    if (!u) return Fehler{"URL-Parser nicht verfügbar"};
    // Any syntactically valid scheme parses; the scheme rule below then gives its own text.
    if (const auto rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME); rc != CURLUE_OK)
        return Fehler{curl_url_strerror(rc)};
    char* roh = nullptr;
    // A URL that parses but yields no scheme gets the same error as a wrong scheme.
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &roh, 0) != CURLUE_OK) return Fehler{std::string(kUpdateNurHttps)};
    std::unique_ptr<char, TextLoeschen> schema(roh);
    // Only the exact text https passes; http and every other scheme get kUpdateNurHttps.
    if (std::string_view(schema.get()) != "https") return Fehler{std::string(kUpdateNurHttps)};
    return Status::erfolg();
}

Ergebnis<bool> update_zyklus(const std::string& endpunkt, const UpdateEinstellungen& e, const UpdateUmgebung& u) {
    if (auto s = update_url_pruefen(endpunkt); !s) return Fehler{s.fehler()};

    auto manifest_text = u.abrufen(endpunkt, UpdateAbruf::manifest);
    if (!manifest_text) return Fehler{"Manifest nicht abrufbar: " + manifest_text.fehler()};
    auto manifest = update_manifest_lesen(manifest_text.wert());
    if (!manifest) return Fehler{manifest.fehler()};
    const auto& m = manifest.wert();

    const auto angeboten = semver_lesen(m.version);
    if (!angeboten) return Fehler{"Manifest fehlerhaft: „" + m.version + "“ ist keine semantische Version"};
    const auto aktuell = semver_lesen(e.aktuelle_version);
    if (!aktuell) return Fehler{"eigene Version „" + e.aktuelle_version + "“ nicht lesbar"};
    // An equal or older offer is false, not an error: offered 1.2.0 against running 1.2.0 ends the
    // cycle quietly, and the loop tries again later.
    if (semver_vergleichen(*angeboten, *aktuell) != std::strong_ordering::greater) return false;

    const auto paket = m.platforms.find(e.plattform);
    if (paket == m.platforms.end()) return Fehler{"Manifest enthält kein Paket für " + e.plattform};

    // Declining is also false, so the question comes back one interval later.
    if (!u.nachfragen(m.version)) return false;

    // The package URL comes from the manifest, so it needs its own https check besides the
    // endpoint's.
    if (auto s = update_url_pruefen(paket->second.url); !s) return Fehler{s.fehler()};
    // Key and signature are decoded before the download, so a bad one fails without fetching a
    // package of up to 512 MiB.
    const auto schluessel = minisign_schluessel_lesen(e.pubkey);
    if (!schluessel) return Fehler{schluessel.fehler()};
    const auto signatur = base64_entschluesseln(paket->second.signatur);
    if (!signatur) return Fehler{"Signaturprüfung: Signatur ist " + signatur.fehler()};

    // The bytes checked here are the bytes installed; nothing is written before the check passed.
    const auto daten = u.abrufen(paket->second.url, UpdateAbruf::paket);
    if (!daten) return Fehler{"Paket nicht abrufbar: " + daten.fehler()};
    if (auto s = minisign_pruefen(schluessel.wert(), signatur.wert(), daten.wert(), m.version); !s)
        return Fehler{s.fehler()};

    const auto danach = u.installieren(daten.wert());
    if (!danach) return Fehler{"Installation fehlgeschlagen: " + danach.fehler()};
    // The cycle reports true only after nach_installation has returned, and that makes
    // update_pruefen return.
    u.nach_installation(danach.wert());
    return true;
}

void update_pruefen(const UpdateEinstellungen& e, const UpdateUmgebung& u) {
    const std::string endpunkt = e.basis + std::string(kManifestPfad);
    for (;;) {
        // An error is reported with the kUpdateZeile prefix and the loop goes on; true ends the
        // task; false just waits.
        const auto ergebnis = update_zyklus(endpunkt, e, u);
        if (!ergebnis)
            u.melden(std::string(kUpdateZeile) + ergebnis.fehler());
        else if (ergebnis.wert())
            return;
        // The interval counts from the end of the cycle; a refused sleep, as when the process is
        // ending, ends the task.
        if (!u.schlafen(kUpdateIntervall)) return;
    }
}

Ergebnis<std::string> update_https_abrufen(const std::string& url, UpdateAbruf art, const std::string& ca_buendel) {
    HttpOptionen o;
    o.nur_https = true;
    o.ca_buendel = ca_buendel;
    if (art == UpdateAbruf::manifest) {
        o.gesamt_timeout = std::chrono::seconds(30);
        // A manifest is capped at 1 MiB (1 << 20 bytes) within 30 s, a package at 512 MiB within
        // 30 minutes.
        o.max_rumpf = std::size_t{1} << 20;
    } else {
        o.gesamt_timeout = std::chrono::minutes(30);
        o.max_rumpf = std::size_t{512} << 20;
    }
    auto klient = HttpKlient::erzeugen(o);
    if (!klient) return Fehler{klient.fehler()};
    auto antwort = klient.wert().get(url);
    if (!antwort) return Fehler{antwort.fehler()};
    // Any status but 200 is an error, e.g. "HTTP 404" followed by the reason text when grundtext
    // gives one.
    if (antwort.wert().status != 200) {
        std::string text = "HTTP " + std::to_string(antwort.wert().status);
        if (const auto g = grundtext(antwort.wert().status)) text += " " + std::string(*g);
        return Fehler{std::move(text)};
    }
    return std::move(antwort.wert().rumpf);
}

}  // namespace qv
