// A path meets text through one pair of helpers: UTF-8 in, UTF-8 out, whatever the name holds.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/basis.hpp"
#include "core/konfig.hpp"
#include "core/programm_ersetzen.hpp"
#include "system/dateisystem.hpp"
#include "testordner.hpp"

namespace {

namespace fs = std::filesystem;
using qv::system::pfad_aus_utf8;
using qv::system::utf8_aus_pfad;

// Umlauts, ß, a CJK name, blanks, and a mix of all of them.
const char* const kNamen[] = {
    "J\u00fcrgen",   "Stra\u00dfe",           "\u00c4rger \u00d6l \u00dcbel",          "\u682a\u5f0f\u4f1a\u793e",
    "Meine Dateien", "  zwei  Leerzeichen  ", "Gr\u00fc\u00dfe aus \u6771\u4eac.json",
};

TEST(PfadAusUtf8, TextUndPfadGehenVerlustfreiHinUndZurueck) {
    for (const char* name : kNamen) {
        const std::string text = name;
        EXPECT_EQ(utf8_aus_pfad(pfad_aus_utf8(text)), text) << text;
        // As a part of a longer path: the parts and the whole keep their text.
        const std::string ganz = "/home/" + text + "/Quorvalent/" + text;
        const fs::path pfad = pfad_aus_utf8(ganz);
        EXPECT_EQ(utf8_aus_pfad(pfad), ganz);
        EXPECT_EQ(utf8_aus_pfad(pfad.filename()), text);
        EXPECT_EQ(utf8_aus_pfad(pfad.parent_path().parent_path().filename()), text);
        EXPECT_EQ(utf8_aus_pfad(pfad_aus_utf8("/home") / pfad_aus_utf8(text)), "/home/" + text);
    }
    EXPECT_EQ(utf8_aus_pfad(pfad_aus_utf8("")), "");
    EXPECT_TRUE(pfad_aus_utf8("").empty());
}

// The path made from the text names the folder of that name: the local folder is found.
TEST(PfadAusUtf8, LokalerOrdnerMitUmlautWirdGefunden) {
    qv::test::Testordner ordner;
    for (const char* name : kNamen) {
        const std::string text = utf8_aus_pfad(ordner.pfad()) + "/" + name;
        fs::create_directory(pfad_aus_utf8(text));
        auto konfig = qv::konfig_standard();
        konfig.quelle = "lokal";
        konfig.lokal_ordner = text;
        const auto wahl = qv::basis_waehlen(konfig);
        EXPECT_TRUE(wahl.lokal) << text;
        EXPECT_FALSE(wahl.meldung.has_value()) << text;
    }
}

// An error text names the path as the text it was given.
TEST(PfadAusUtf8, FehlertexteNennenDenPfadAlsText) {
    qv::test::Testordner ordner;
    const std::string text = utf8_aus_pfad(ordner.pfad()) + "/J\u00fcrgen \u682a/quorvalent";
    const auto s = qv::programm_ersetzen(pfad_aus_utf8(text), "neu");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler().rfind(text + ": ", 0), 0u) << s.fehler();
}

}  // namespace
