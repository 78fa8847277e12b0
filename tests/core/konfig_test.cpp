/*
 * Tests loading, writing and naming of the app configuration kept as app_konfig.json in a given
 * folder. A file the loader cannot use yields all defaults, never a mix, and most such failures
 * write one line with the reader's message to the given stream. An existing file is left as it is;
 * when the file is missing, the folder and a default file are created. The parameterised suite
 * runs each byte-level case in a fresh temporary folder, and the other tests cover odd files,
 * defaults, pretty and compact output, and field lookup.
 */
#include "core/konfig.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "testordner.hpp"

namespace qv {
namespace {

using test::datei_inhalt;
using test::datei_schreiben;
using test::Testordner;
using namespace std::string_literals;

// Demo folder under the source tree given by QV_SOURCE_DIR at build time. It is the default
// lokal_ordner, so the expected default file embeds it.
const std::string kDemo = std::string(QV_SOURCE_DIR) + "/demo/website";

// Exact bytes of the default file: two-space indent, fields in declaration order, eight newlines,
// and no newline after the closing brace.
const std::string kStandardDatei =
    "{\n"
    "  \"quelle\": \"domain\",\n"
    "  \"basis_url\": \"https://quorvalent.example\",\n"
    "  \"poll_sekunden\": 300,\n"
    "  \"autostart\": false,\n"
    "  \"beim_schliessen\": \"tray\",\n"
    "  \"lokal_ordner\": \"" +
    kDemo +
    "\",\n"
    "  \"lokal_port\": 8777\n"
    "}";

// Builds the complete stderr line for a reader message, em dash and trailing newline included, so
// tests compare the whole output.
std::string zeile(const std::string& fehler) {
    return "app_konfig.json fehlerhaft (" + fehler + ") \u2014 Standardwerte aktiv\n";
}

// One parameterised case: the file bytes, the expected configuration and the expected message.
struct Fall {
    const char* name;
    std::string datei;
    std::function<void(AppKonfig&)> erwartet;  // applied to the defaults; empty: the defaults
    std::string fehler;                        // the reader's text in the stderr line; empty: no line
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// Expected configuration: the defaults, changed by f when one is given.
AppKonfig mit(const std::function<void(AppKonfig&)>& f) {
    AppKonfig k = konfig_standard();
    if (f) f(k);
    return k;
}

// All seven fields in file order without the closing bracket, so one case can close it and another
// can add an eighth element.
const std::string kSieben = R"(["lokal", "http://x", 60, true, "beenden", "C:\\web", 9000)";

// An error anywhere gives all defaults, even after valid fields (FeldDoppelt). A non-UTF-8 file
// and an empty array give defaults silently. Unknown keys are skipped however nested, duplicated
// or overflowing they are. Numbers must be integers in the field's range, so 300.0 and 1e2 fail.
// An array fills the fields in file order.
const Fall kFaelle[] = {
    {"Leer", "", {}, "EOF while parsing a value at line 1 column 0"},
    {"NurLeerraum", " \n\t ", {}, "EOF while parsing a value at line 2 column 2"},
    {"BomVorJson", "\xEF\xBB\xBF{}", {}, "expected value at line 1 column 1"},
    {"KeinUtf8", "{\"quelle\": \"K\xF6ln\"}", {}, ""},
    {"LeeresObjekt", "{}", {}, ""},
    {"LeeresArray", "[]", {}, ""},
    {"NurQuelle", R"({"quelle": "lokal"})", [](AppKonfig& k) { k.quelle = "lokal"; }, ""},
    {"UnbekannteSchluesselVerschachtelt",
     R"({"x": {"a": [1, {"b": null}], "quelle": 5}, "quelle": "lokal", "y": [[{}], "s", -2.5e3]})",
     [](AppKonfig& k) { k.quelle = "lokal"; }, ""},
    {"FeldDoppelt", "{\"quelle\": \"a\",\n \"quelle\": \"b\"}", {}, "duplicate field `quelle` at line 2 column 9"},
    {"UnbekanntDoppelt", R"({"x": 1, "x": {"y": 2}, "lokal_port": 1})", [](AppKonfig& k) { k.lokal_port = 1; }, ""},
    {"Port65535", R"({"lokal_port": 65535})", [](AppKonfig& k) { k.lokal_port = 65535; }, ""},
    {"Port65536", R"({"lokal_port": 65536})", {}, "invalid value: integer `65536`, expected u16 at line 1 column 20"},
    {"Port0", R"({"lokal_port": 0, "poll_sekunden": 0})",
     [](AppKonfig& k) {
         // Zero passes for both fields: only the integer type limits them.
         k.lokal_port = 0;
         k.poll_sekunden = 0;
     },
     ""},
    {"PollNegativ", R"({"poll_sekunden": -1})", {}, "invalid value: integer `-1`, expected u64 at line 1 column 20"},
    {"PollBruch",
     R"({"poll_sekunden": 2.5})",
     {},
     "invalid type: floating point `2.5`, expected u64 at line 1 column 21"},
    {"Poll300Punkt0",
     R"({"poll_sekunden": 300.0})",
     {},
     "invalid type: floating point `300.0`, expected u64 at line 1 column 23"},
    {"PollExponent",
     R"({"poll_sekunden": 1e2})",
     {},
     "invalid type: floating point `1e2`, expected u64 at line 1 column 21"},
    {"PollAlsText",
     R"({"poll_sekunden": "300"})",
     {},
     R"(invalid type: string "300", expected u64 at line 1 column 23)"},
    {"Poll2Hoch64",
     R"({"poll_sekunden": 18446744073709551616})",
     {},
     "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 38"},
    {"Poll2Hoch64Minus1", R"({"poll_sekunden": 18446744073709551615})",
     [](AppKonfig& k) { k.poll_sekunden = 18446744073709551615ULL; }, ""},
    {"QuelleNull", R"({"quelle": null})", {}, "invalid type: null, expected a string at line 1 column 15"},
    {"AutostartAlsText",
     R"({"autostart": "true"})",
     {},
     R"(invalid type: string "true", expected a boolean at line 1 column 20)"},
    {"ZahlStattSatz", "5", {}, "invalid type: integer `5`, expected struct AppKonfig at line 1 column 1"},
    {"Array1", R"(["lokal"])", [](AppKonfig& k) { k.quelle = "lokal"; }, ""},
    {"Array7", kSieben + "]",
     [](AppKonfig& k) { k = AppKonfig{"lokal", "http://x", 60, true, "beenden", "C:\\web", 9000}; }, ""},
    {"Array8",
     kSieben + ", 1]",
     {},
     "invalid length 8, expected struct AppKonfig with at most 7 elements at line 1 column 61"},
    {"ArrayFalscherTyp", R"(["lokal", 5])", {}, "invalid type: integer `5`, expected a string at line 1 column 11"},
    {"TextDanach", "{}\n x", {}, "trailing characters at line 2 column 2"},
    {"LeerzeilenDanach", "{\"autostart\": true}\n\n\r\n\t\n", [](AppKonfig& k) { k.autostart = true; }, ""},
    {"Abgebrochen", "{\"quelle\": \"lokal\",\n", {}, "EOF while parsing a value at line 2 column 0"},
    {"UeberlaufUnterFremdemSchluessel", R"({"x": 1e309, "y": [-1e400], "lokal_port": 1})",
     [](AppKonfig& k) { k.lokal_port = 1; }, ""},
    {"PollUeberlauf",
     R"({"poll_sekunden": 1e309})",
     {},
     "invalid type: floating point `1e309`, expected u64 at line 1 column 23"},
    // A NUL byte ends nothing: what follows it is read, and a raw NUL is no JSON anywhere.
    {"NulUndMuellDanach",
     "{\"quelle\":\"lokal\",\"lokal_port\":8080}\0 garbage {{{{"s,
     {},
     "trailing characters at line 1 column 37"},
    {"NulAmEnde", "{\"quelle\":\"lokal\"}\n\0"s, {}, "trailing characters at line 2 column 1"},
    {"NulDavor",
     "\0{\"quelle\":\"lokal\"}"s,
     {},
     "syntax error while parsing value - invalid literal at line 1 column 1"},
    {"NulImLeerraum",
     "{\"quelle\":\"lokal\",\n\0 \"autostart\": true}"s,
     {},
     "syntax error while parsing object key - invalid literal at line 2 column 1"},
    {"NulImText",
     "{\"quelle\":\"lok\0al\"}"s,
     {},
     "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to "
     "\\u0000 at line 1 column 15"},
    {"NulMaskiert", R"({"quelle":"lok\u0000al", "x\u0000": 1})", [](AppKonfig& k) { k.quelle = "lok\0al"s; }, ""},
};

// Fixture for the table above; each case runs in its own temporary folder.
class KonfigLaden : public testing::TestWithParam<Fall> {};

// Checks the loaded values, the message, the unchanged file bytes and the absence of any other
// file. A load that rewrote the file or left something beside it would fail.
TEST_P(KonfigLaden, DateiErgibtSatzMeldungUndBleibtUnberuehrt) {
    const Fall& f = GetParam();
    Testordner t;
    auto pfad = t.pfad() / "app_konfig.json";
    datei_schreiben(pfad, f.datei);

    std::ostringstream fehler;
    AppKonfig k = konfig_laden(t.pfad(), fehler);

    EXPECT_EQ(k, mit(f.erwartet));
    EXPECT_EQ(fehler.str(), f.fehler.empty() ? "" : zeile(f.fehler));
    EXPECT_EQ(datei_inhalt(pfad), f.datei);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.pfad()), {}), 1) << "no stray files";
}

// The case name becomes the test name, so every name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Dateien, KonfigLaden, testing::ValuesIn(kFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

// With the file missing, the nested folder path is created and the defaults come back without a
// message. The written file equals kStandardDatei, and no temporary is left beside it.
TEST(KonfigLadenOhneDatei, LegtOrdnerUndNeunzeiligeStandarddateiAn) {
    Testordner t;
    auto ordner = t.pfad() / "a" / "org.quorvalent.app";
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(ordner, fehler), konfig_standard());
    EXPECT_EQ(fehler.str(), "");
    EXPECT_EQ(datei_inhalt(ordner / "app_konfig.json"), kStandardDatei);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner), {}), 1) << "no temporary left behind";
}

// A link whose file does not exist yet: the defaults go into the file it names, not over the link.
TEST(KonfigLadenOhneDatei, ToterLinkBekommtSeineDatei) {
    Testordner t;
    std::filesystem::create_directories(t.pfad() / "org.quorvalent.app");
    std::filesystem::create_directories(t.pfad() / "dort");
    // The relative target is resolved from the link's own folder, so it points into dort.
    std::filesystem::create_symlink("../dort/konfig.json", t.pfad() / "org.quorvalent.app" / "app_konfig.json");
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(t.pfad() / "org.quorvalent.app", fehler), konfig_standard());
    EXPECT_EQ(fehler.str(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(t.pfad() / "org.quorvalent.app" / "app_konfig.json"));
    EXPECT_EQ(datei_inhalt(t.pfad() / "dort" / "konfig.json"), kStandardDatei);
}

// A save killed halfway left its temporary file; the next load clears it.
TEST(KonfigLadenOhneDatei, VerwaisteTempDateiWirdEntfernt) {
    // Forking a child that exits at once, then reaping it, yields the pid of a process that no
    // longer runs. The temporary named after that pid therefore looks left behind by an
    // interrupted save.
    Testordner t;
    const pid_t kind = ::fork();
    if (kind == 0) ::_exit(0);
    ::waitpid(kind, nullptr, 0);
    const auto rest = t.pfad() / ("app_konfig.json.tmp-" + std::to_string(kind) + "-0");
    // The existing {} file loads as the defaults and keeps its bytes; only the temporary is
    // removed.
    datei_schreiben(t.pfad() / "app_konfig.json", "{}");
    datei_schreiben(rest, "{\n  \"quel");
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(t.pfad(), fehler), konfig_standard());
    EXPECT_FALSE(std::filesystem::exists(rest));
    EXPECT_EQ(datei_inhalt(t.pfad() / "app_konfig.json"), "{}");
}

// A regular file where a folder must go makes creating the folder fail. The load still returns the
// defaults and prints nothing.
TEST(KonfigLadenOhneDatei, OrdnerNichtAnlegbarBleibtStumm) {
    Testordner t;
    datei_schreiben(t.pfad() / "datei", "x");
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(t.pfad() / "datei" / "org.quorvalent.app", fehler), konfig_standard());
    EXPECT_EQ(fehler.str(), "");
}

// A folder in the file's place counts as unreadable: the defaults come back with no message, and
// the folder is neither removed nor filled.
TEST(KonfigLadenOhneDatei, OrdnerAnStelleDerDateiGiltAlsUnlesbar) {
    Testordner t;
    std::filesystem::create_directory(t.pfad() / "app_konfig.json");
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(t.pfad(), fehler), konfig_standard());
    EXPECT_EQ(fehler.str(), "");
    EXPECT_TRUE(std::filesystem::is_directory(t.pfad() / "app_konfig.json"));
    EXPECT_TRUE(std::filesystem::is_empty(t.pfad() / "app_konfig.json"));
}

// Without a resolvable folder there are no paths and loading gives the defaults. With one, each
// path is the folder plus a fixed file name.
TEST(KonfigLadenOhneDatei, UnaufloesbarerOrdnerGibtStandardOhnePfade) {
    std::ostringstream fehler;
    EXPECT_EQ(konfig_laden(std::nullopt, fehler), konfig_standard());
    EXPECT_EQ(fehler.str(), "");
    EXPECT_FALSE(konfig_pfad(std::nullopt));
    EXPECT_FALSE(status_pfad(std::nullopt));
    EXPECT_EQ(konfig_pfad(std::filesystem::path("/k/org.quorvalent.app")), "/k/org.quorvalent.app/app_konfig.json");
    EXPECT_EQ(status_pfad(std::filesystem::path("/k/org.quorvalent.app")), "/k/org.quorvalent.app/app_status.json");
}

// The default values in field order; the demo folder path must also be absolute.
TEST(KonfigStandard, WerteDerTabelle) {
    AppKonfig k = konfig_standard();
    EXPECT_EQ(k, (AppKonfig{"domain", "https://quorvalent.example", 300, false, "tray", kDemo, 8777}));
    EXPECT_TRUE(std::filesystem::path(k.lokal_ordner).is_absolute());
}

// Writing the defaults reproduces the default file exactly: nine lines joined by eight newlines.
TEST(KonfigSchreiben, StandarddateiByteFuerByte) {
    auto text = konfig_als_json(konfig_standard());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.wert(), kStandardDatei);
    EXPECT_EQ(std::count(text.wert().begin(), text.wert().end(), '\n'), 8);
}

TEST(KonfigSchreiben, EscapesUndUmlaute) {
    AppKonfig k = konfig_standard();
    k.lokal_ordner = "C:\\Users\\J\u00fcrgen\\Web";
    k.quelle = "a\"b/c\x01\t\n\x7f";
    k.basis_url = "";
    auto text = konfig_als_json(k);
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.wert().find("  \"lokal_ordner\": \"C:\\\\Users\\\\J\u00fcrgen\\\\Web\",\n"), std::string::npos);
    EXPECT_NE(text.wert().find("  \"quelle\": \"a\\\"b/c\\u0001\\t\\n\x7f\",\n"), std::string::npos);
    EXPECT_NE(text.wert().find("  \"basis_url\": \"\",\n"), std::string::npos);
    EXPECT_EQ(text.wert().back(), '}');
}

// Extreme values survive both formats: the largest u64 poll interval, port 65535, repeated
// slashes, and quotes inside a path.
TEST(KonfigSchreiben, RundreiseUeberDateiUndKompakt) {
    AppKonfig k{
        "lokal", "https://x.example///", 18446744073709551615ULL, true, "beenden", "D:\\Daten\\\u00c4rger \"neu\"",
        65535};
    auto text = konfig_als_json(k);
    ASSERT_TRUE(text.ok());
    auto zurueck = konfig_aus_json(text.wert());
    ASSERT_TRUE(zurueck.ok()) << zurueck.fehler();
    EXPECT_EQ(zurueck.wert(), k);
    auto kompakt = konfig_aus_json(konfig_kompakt(k));
    ASSERT_TRUE(kompakt.ok()) << kompakt.fehler();
    EXPECT_EQ(kompakt.wert(), k);
}

// Bytes that are not valid UTF-8 make writing fail. The same bytes read from a file only lead to
// defaults (KeinUtf8).
TEST(KonfigSchreiben, KeinUtf8IstEinFehler) {
    AppKonfig k = konfig_standard();
    k.quelle = "K\xF6ln";
    EXPECT_FALSE(konfig_als_json(k).ok());
}

// The compact form keeps the same field order with no spaces or newlines.
TEST(KonfigKompakt, FelderInDateireihenfolgeOhneLeerraum) {
    AppKonfig k{"domain", "https://quorvalent.example", 300, false, "tray", "/w", 8777};
    EXPECT_EQ(konfig_kompakt(k),
              R"({"quelle":"domain","basis_url":"https://quorvalent.example","poll_sekunden":300,)"
              R"("autostart":false,"beim_schliessen":"tray","lokal_ordner":"/w","lokal_port":8777})");
}

// Lookup is exact: case and a trailing space matter, and a miss gives unbekannt.
TEST(KonfigFeld, NamenGenauUndGrossKleinGetrennt) {
    EXPECT_EQ(konfig_feld("quelle"), AppKonfigFeld::quelle);
    EXPECT_EQ(konfig_feld("lokal_port"), AppKonfigFeld::lokal_port);
    EXPECT_EQ(konfig_feld("Quelle"), AppKonfigFeld::unbekannt);
    EXPECT_EQ(konfig_feld("quelle "), AppKonfigFeld::unbekannt);
}

// Each identifier names the field it says, also those between the first and the last.
TEST(KonfigFeld, JederNameHatSeinenBezeichner) {
    const struct {
        const char* name;
        AppKonfigFeld feld;
    } faelle[] = {
        {"basis_url", AppKonfigFeld::basis_url},       {"poll_sekunden", AppKonfigFeld::poll_sekunden},
        {"autostart", AppKonfigFeld::autostart},       {"beim_schliessen", AppKonfigFeld::beim_schliessen},
        {"lokal_ordner", AppKonfigFeld::lokal_ordner}, {"", AppKonfigFeld::unbekannt},
    };
    for (const auto& f : faelle) EXPECT_EQ(konfig_feld(f.name), f.feld) << f.name;
}

}  // namespace
}  // namespace qv
