#include "core/konfig.hpp"

#include <array>
#include <system_error>

#include "core/atomar.hpp"
#include "core/datei.hpp"
#include "core/strikt_json.hpp"

#ifndef QV_DEMO_WEBSITE
#error "QV_DEMO_WEBSITE (absolute path of demo/website) comes from CMake"
#endif

namespace qv {
namespace {

constexpr std::array<std::string_view, 7> kFeldnamen = {
    "quelle", "basis_url", "poll_sekunden", "autostart", "beim_schliessen", "lokal_ordner", "lokal_port",
};

strikt::Satz konfig_satz(AppKonfig& k) {
    return strikt::Satz{
        std::string(konfig_erwartung()),
        {
            strikt::feld(kFeldnamen[0], k.quelle),
            strikt::feld(kFeldnamen[1], k.basis_url),
            strikt::feld(kFeldnamen[2], k.poll_sekunden),
            strikt::feld(kFeldnamen[3], k.autostart),
            strikt::feld(kFeldnamen[4], k.beim_schliessen),
            strikt::feld(kFeldnamen[5], k.lokal_ordner),
            strikt::feld(kFeldnamen[6], k.lokal_port),
        },
        strikt::ArrayRegel::hoechstens,
    };
}

// The seven fields as JSON in file order; the two forms differ only in their spacing.
std::string als_objekt(const AppKonfig& k, std::string_view einzug, std::string_view trenner,
                       std::string_view doppelpunkt, std::string_view ende) {
    const std::string werte[] = {
        strikt::als_json_text(k.quelle),
        strikt::als_json_text(k.basis_url),
        std::to_string(k.poll_sekunden),
        k.autostart ? "true" : "false",
        strikt::als_json_text(k.beim_schliessen),
        strikt::als_json_text(k.lokal_ordner),
        std::to_string(k.lokal_port),
    };
    std::string aus = "{";
    aus += einzug;
    for (std::size_t i = 0; i < kFeldnamen.size(); ++i) {
        if (i > 0) aus += trenner;
        aus += strikt::als_json_text(kFeldnamen[i]);
        aus += doppelpunkt;
        aus += werte[i];
    }
    aus += ende;
    return aus;
}

}  // namespace

AppKonfigFeld konfig_feld(std::string_view schluessel) {
    for (std::size_t i = 0; i < kFeldnamen.size(); ++i) {
        if (kFeldnamen[i] == schluessel) return static_cast<AppKonfigFeld>(i);
    }
    return AppKonfigFeld::unbekannt;
}

std::string_view konfig_erwartung() { return "struct AppKonfig"; }

AppKonfig konfig_standard() {
    return AppKonfig{
        .quelle = "domain",
        .basis_url = "https://quorvalent.example",
        .poll_sekunden = 300,
        .autostart = false,
        .beim_schliessen = "tray",
        .lokal_ordner = QV_DEMO_WEBSITE,
        .lokal_port = 8777,
    };
}

std::optional<std::filesystem::path> konfig_pfad(const std::optional<std::filesystem::path>& ordner) {
    if (!ordner) return std::nullopt;
    return *ordner / "app_konfig.json";
}

std::optional<std::filesystem::path> status_pfad(const std::optional<std::filesystem::path>& ordner) {
    if (!ordner) return std::nullopt;
    return *ordner / "app_status.json";
}

AppKonfig konfig_laden(const std::optional<std::filesystem::path>& ordner, std::ostream& fehler) {
    AppKonfig standard = konfig_standard();
    auto pfad = konfig_pfad(ordner);
    if (!pfad) return standard;
    // A save that was killed halfway leaves its temporary file behind; nobody else would remove it.
    temp_reste_entfernen(*pfad);

    std::string text;
    switch (datei_lesen(*pfad, text)) {
        case Lesestand::fehlt: {
            std::error_code ec;
            std::filesystem::create_directories(pfad->parent_path(), ec);
            if (auto inhalt = konfig_als_json(standard)) (void)atomar_schreiben(*pfad, inhalt.wert());
            return standard;
        }
        case Lesestand::unlesbar: return standard;
        case Lesestand::gelesen: break;
    }
    if (!strikt::ist_utf8(text)) return standard;

    auto gelesen = konfig_aus_json(text);
    if (gelesen) return std::move(gelesen).wert();
    fehler << "app_konfig.json fehlerhaft (" << gelesen.fehler() << ") \u2014 Standardwerte aktiv\n";
    fehler.flush();
    return standard;
}

Ergebnis<AppKonfig> konfig_aus_json(std::string_view text) {
    AppKonfig k = konfig_standard();
    Status s = strikt::lesen(text, konfig_satz(k));
    if (!s) return Fehler{s.fehler()};
    return k;
}

Ergebnis<std::string> konfig_als_json(const AppKonfig& konfig) {
    for (const std::string* t : {&konfig.quelle, &konfig.basis_url, &konfig.beim_schliessen, &konfig.lokal_ordner}) {
        if (!strikt::ist_utf8(*t)) return Fehler{"invalid UTF-8 in a text field"};
    }
    return als_objekt(konfig, "\n  ", ",\n  ", ": ", "\n}");
}

std::string konfig_kompakt(const AppKonfig& konfig) { return als_objekt(konfig, "", ",", ":", "}"); }

}  // namespace qv
