/*
 * Describes every setting once, as a row in kFelder holding a name, a member pointer and a
 * default. The reader, the defaults and both writers walk those same rows. For reading, the rows
 * become a strikt::Satz bound to an AppKonfig that already holds the defaults. konfig_laden adds
 * the file handling: it removes leftovers from an interrupted save, creates a missing file, and
 * falls back to the defaults whenever reading fails.
 */
#include "core/konfig.hpp"

#include <iterator>
#include <system_error>
#include <type_traits>
#include <variant>

#include "core/atomar.hpp"
#include "core/datei.hpp"
#include "core/strikt_json.hpp"

#ifndef QV_DEMO_WEBSITE
#error "QV_DEMO_WEBSITE (absolute path of demo/website) comes from CMake"
#endif

namespace qv {
namespace {

// A field of the record: the member it fills and its default. The member's type is the field's
// kind and so its rule: a text is any UTF-8 string (written escaped), a number a whole number in
// the range of its width, a switch true or false.
template <class T>
struct Spalte {
    // Points at the AppKonfig member that this row fills.
    T AppKonfig::*glied;
    // Text defaults are held as string_view so that the whole table can stay a constexpr array.
    // Assigning one to the std::string member copies it.
    std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T> standard;
};

struct Feldzeile {
    std::string_view name;
    // One alternative per value kind, and std::visit picks the matching code for each row.
    std::variant<Spalte<std::string>, Spalte<std::uint64_t>, Spalte<bool>, Spalte<std::uint16_t>> spalte;
};

// The settings in file order: the reader, both writers and the defaults all go by these rows.
constexpr Feldzeile kFelder[] = {
    {"quelle", Spalte<std::string>{&AppKonfig::quelle, "domain"}},
    {"basis_url", Spalte<std::string>{&AppKonfig::basis_url, "https://quorvalent.example"}},
    {"poll_sekunden", Spalte<std::uint64_t>{&AppKonfig::poll_sekunden, 300}},
    {"autostart", Spalte<bool>{&AppKonfig::autostart, false}},
    {"beim_schliessen", Spalte<std::string>{&AppKonfig::beim_schliessen, "tray"}},
    {"lokal_ordner", Spalte<std::string>{&AppKonfig::lokal_ordner, QV_DEMO_WEBSITE}},
    {"lokal_port", Spalte<std::uint16_t>{&AppKonfig::lokal_port, 8777}},
};
// Keeps the table and the enum in step: adding a row without a new identifier, or the reverse,
// fails to compile.
static_assert(std::size(kFelder) == static_cast<std::size_t>(AppKonfigFeld::unbekannt),
              "every row has its identifier, and the one after the last stands for unknown keys");

// The fields are bound to members of k by reference, so k must outlive the strikt::lesen call that
// uses the Satz.
strikt::Satz konfig_satz(AppKonfig& k) {
    strikt::Satz satz{std::string(konfig_erwartung()), {}, strikt::ArrayRegel::hoechstens};
    for (const Feldzeile& z : kFelder) {
        std::visit([&](const auto& s) { satz.felder.push_back(strikt::feld(z.name, k.*s.glied)); }, z.spalte);
    }
    return satz;
}

// Strings go through the strict escaper, switches become true or false, and both integer widths
// become decimal text, e.g. 8777 gives "8777".
template <class T>
std::string wert_als_json(const T& wert) {
    if constexpr (std::is_same_v<T, std::string>) {
        return strikt::als_json_text(wert);
    } else if constexpr (std::is_same_v<T, bool>) {
        return wert ? "true" : "false";
    } else {
        return std::to_string(wert);
    }
}

// The fields as JSON in file order; the two forms differ only in their spacing.
std::string als_objekt(const AppKonfig& k, std::string_view einzug, std::string_view trenner,
                       std::string_view doppelpunkt, std::string_view ende) {
    std::string aus = "{";
    aus += einzug;
    for (const Feldzeile& z : kFelder) {
        // Comparing row addresses puts the separator before every row except the first.
        if (&z != &kFelder[0]) aus += trenner;
        aus += strikt::als_json_text(z.name);
        aus += doppelpunkt;
        aus += std::visit([&](const auto& s) { return wert_als_json(k.*s.glied); }, z.spalte);
    }
    aus += ende;
    return aus;
}

}  // namespace

// Matching is exact and case-sensitive. The row index is the identifier, so "autostart" gives 3
// and "Autostart" gives unbekannt, which is 7.
AppKonfigFeld konfig_feld(std::string_view schluessel) {
    for (std::size_t i = 0; i < std::size(kFelder); ++i) {
        if (kFelder[i].name == schluessel) return static_cast<AppKonfigFeld>(i);
    }
    return AppKonfigFeld::unbekannt;
}

std::string_view konfig_erwartung() { return "struct AppKonfig"; }

// lokal_ordner defaults to the build-time QV_DEMO_WEBSITE path, and port 8777 and poll 300 come
// from the table.
AppKonfig konfig_standard() {
    AppKonfig k;
    for (const Feldzeile& z : kFelder) {
        std::visit([&](const auto& s) { k.*s.glied = s.standard; }, z.spalte);
    }
    return k;
}

std::optional<std::filesystem::path> konfig_pfad(const std::optional<std::filesystem::path>& ordner) {
    if (!ordner) return std::nullopt;
    return *ordner / "app_konfig.json";
}

std::optional<std::filesystem::path> status_pfad(const std::optional<std::filesystem::path>& ordner) {
    if (!ordner) return std::nullopt;
    return *ordner / "app_status.json";
}

// With no folder, the defaults come back without touching the disk.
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
            // Both the directory creation and the write ignore their errors, so a failed first
            // save still returns the defaults, and the next start tries again.
            std::filesystem::create_directories(pfad->parent_path(), ec);
            if (auto inhalt = konfig_als_json(standard)) (void)atomar_schreiben(*pfad, inhalt.wert());
            return standard;
        }
        case Lesestand::unlesbar: return standard;
        case Lesestand::gelesen: break;
    }
    // A file that is not UTF-8 falls back to the defaults without any message, unlike a malformed
    // one.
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

// Only text columns are checked, since numbers and switches always serialise. A field holding a
// stray invalid byte sequence yields the error before any output is built.
Ergebnis<std::string> konfig_als_json(const AppKonfig& konfig) {
    for (const Feldzeile& z : kFelder) {
        const auto* text = std::get_if<Spalte<std::string>>(&z.spalte);
        if (text && !strikt::ist_utf8(konfig.*text->glied)) return Fehler{"invalid UTF-8 in a text field"};
    }
    // The layout is one line for the opening brace, seven field lines and one for the closing
    // brace, with no trailing line feed.
    return als_objekt(konfig, "\n  ", ",\n  ", ": ", "\n}");
}

// The same rows with no spacing, e.g. {"quelle":"domain","basis_url":...,"lokal_port":8777}.
std::string konfig_kompakt(const AppKonfig& konfig) { return als_objekt(konfig, "", ",", ":", "}"); }

}  // namespace qv
