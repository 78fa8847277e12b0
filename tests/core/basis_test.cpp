/*
 * Tests the helpers that choose the web base address and build values for the desktop page:
 * basis_waehlen, ohne_schraegstriche, init_skript and schliessen_zum_tray. The fixture builds a
 * real website directory, a plain file, a link to the directory and a dangling link. Local mode is
 * tried against each kind of path.
 */
#include "core/basis.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "testordner.hpp"

namespace {

namespace fs = std::filesystem;

class BasisWaehlenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(wurzel / "website");
        std::ofstream(wurzel / "datei.txt") << "x";
        fs::create_directory_symlink(wurzel / "website", wurzel / "verweis");
        fs::create_symlink(wurzel / "fehlt", wurzel / "toter-verweis");
    }
    qv::test::Testordner ordner;
    const fs::path wurzel = ordner.pfad();
};

TEST_F(BasisWaehlenTest, LokalerModusNurBeiGenauLokalUndVorhandenemOrdner) {
    const struct {
        const char* quelle;
        std::string ordner;
        bool lokal;
        const char* basis;
    } faelle[] = {
        {"lokal", (wurzel / "website").string(), true, "http://127.0.0.1:8777"},
        {"lokal", (wurzel / "verweis").string(), true, "http://127.0.0.1:8777"},
        {"Lokal", (wurzel / "website").string(), false, "https://example.org"},
        {"lokal ", (wurzel / "website").string(), false, "https://example.org"},
        {"domain", (wurzel / "website").string(), false, "https://example.org"},
        {"lokal", (wurzel / "fehlt").string(), false, "https://example.org"},
        {"lokal", (wurzel / "datei.txt").string(), false, "https://example.org"},
        {"lokal", (wurzel / "toter-verweis").string(), false, "https://example.org"},
        {"lokal", "", false, "https://example.org"},
        {"lokal", (wurzel / "website").string() + std::string("\0", 1), false, "https://example.org"},
        {"lokal", (wurzel / "website").string() + std::string("\0/x", 3), false, "https://example.org"},
    };
    // The two cases with a NUL byte are refused, even though the part before the byte names the
    // website folder.
    for (const auto& f : faelle) {
        qv::AppKonfig k = qv::konfig_standard();
        k.quelle = f.quelle;
        k.lokal_ordner = f.ordner;
        k.basis_url = "https://example.org//";
        const auto wahl = qv::basis_waehlen(k);
        EXPECT_EQ(wahl.lokal, f.lokal) << f.quelle << " " << f.ordner;
        EXPECT_EQ(wahl.basis, f.basis) << f.quelle << " " << f.ordner;
        // Only a failed local mode explains itself; other sources are silent.
        const bool meldet = std::string_view(f.quelle) == "lokal" && !f.lokal;
        ASSERT_EQ(wahl.meldung.has_value(), meldet) << f.quelle << " " << f.ordner;
        if (meldet) {
            // The message contains the configured path as it was given, including any NUL byte.
            EXPECT_EQ(*wahl.meldung, "lokal_ordner nicht gefunden (" + f.ordner + ") \u2014 nutze basis_url");
        }
    }
}

TEST_F(BasisWaehlenTest, LokaleBasisNimmtDenPortNichtBasisUrl) {
    qv::AppKonfig k = qv::konfig_standard();
    k.quelle = "lokal";
    k.lokal_ordner = (wurzel / "website").string();
    // The port is put into the address as it is, at both ends of its range, with basis_url
    // ignored.
    k.lokal_port = 0;
    EXPECT_EQ(qv::basis_waehlen(k).basis, "http://127.0.0.1:0");
    k.lokal_port = 65535;
    EXPECT_EQ(qv::basis_waehlen(k).basis, "http://127.0.0.1:65535");
}

// Only '/' at the very end is removed, as many times as it appears. A trailing space or backslash
// stops the removal, and a lone '/' becomes the empty text.
TEST(OhneSchraegstriche, NurSchraegstricheAmEndeFallenWeg) {
    const struct {
        const char* url;
        const char* basis;
    } faelle[] = {
        {"https://a.example///", "https://a.example"},
        {"/", ""},
        {"", ""},
        {"https://a.example/x/ ", "https://a.example/x/ "},
        {"https://a.example\\", "https://a.example\\"},
        {"https://a.example/pfad/", "https://a.example/pfad"},
    };
    for (const auto& f : faelle) EXPECT_EQ(qv::ohne_schraegstriche(f.url), f.basis) << f.url;
}

TEST(InitSkript, BasisIstEinJsonTextliteral) {
    const struct {
        std::string basis;
        std::string skript;
    } faelle[] = {
        {"http://127.0.0.1:8777", R"(window.__QV_APP__='desktop';window.__QV_BASIS__="http://127.0.0.1:8777";)"},
        {"", R"(window.__QV_APP__='desktop';window.__QV_BASIS__="";)"},
        {"https://a.example/\"x\\y", R"(window.__QV_APP__='desktop';window.__QV_BASIS__="https://a.example/\"x\\y";)"},
        {"a\nb\x01", R"(window.__QV_APP__='desktop';window.__QV_BASIS__="a\nb\u0001";)"},
        {"https://b\xc3\xbc"
         "ro.example",
         "window.__QV_APP__='desktop';window.__QV_BASIS__=\"https://b\xc3\xbcro.example\";"},
        // Not UTF-8: the literal falls back to the empty text so the script still parses.
        {"https://a.example/\xff", R"(window.__QV_APP__='desktop';window.__QV_BASIS__="";)"},
    };
    for (const auto& f : faelle) EXPECT_EQ(qv::init_skript(f.basis), f.skript) << f.basis;
}

// Only the exact text "beenden" turns off closing to the tray. Every other value keeps it on,
// including different case, a trailing space and the empty text.
TEST(SchliessenZumTray, NurGenauBeendenBeendet) {
    const struct {
        const char* wert;
        bool tray;
    } faelle[] = {{"beenden", false}, {"Beenden", true}, {"beenden ", true}, {"tray", true}, {"", true}};
    for (const auto& f : faelle) EXPECT_EQ(qv::schliessen_zum_tray(f.wert), f.tray) << '"' << f.wert << '"';
}

}  // namespace
