/*
 * Checks the XDG autostart entry: where it lives, how the program path is quoted in its Exec line,
 * which paths are refused, and that autostart_abgleichen creates, detects and removes it on disk.
 * XdgAutostart takes the optional entry path and the program path; autostart_abgleichen enables or
 * disables the entry through it.
 */
#include "platform/xdg_autostart.hpp"

#include <gtest/gtest.h>

#include "testordner.hpp"

namespace qv::platform {
namespace {

TEST(XdgAutostart, PfadAusXdgOderHome) {
    // The XDG value counts only when it is an absolute, non-empty path; otherwise the entry goes
    // under HOME/.config, and without an absolute HOME no path exists.
    EXPECT_EQ(xdg_autostart_pfad("/x", "/h"), "/x/autostart/org.quorvalent.app.desktop");
    EXPECT_EQ(xdg_autostart_pfad(nullptr, "/h"), "/h/.config/autostart/org.quorvalent.app.desktop");
    EXPECT_EQ(xdg_autostart_pfad("rel", "/h"), "/h/.config/autostart/org.quorvalent.app.desktop");
    EXPECT_EQ(xdg_autostart_pfad("", "/h"), "/h/.config/autostart/org.quorvalent.app.desktop");
    EXPECT_FALSE(xdg_autostart_pfad(nullptr, "rel"));
    EXPECT_FALSE(xdg_autostart_pfad(nullptr, nullptr));
}

TEST(XdgAutostart, ExecIstDerGequoteteProgrammpfad) {
    struct {
        const char* programm;
        const char* exec;
    } faelle[] = {
        {"/opt/quorvalent/quorvalent", R"(Exec="/opt/quorvalent/quorvalent")"},
        {"/home/a b/100% \"echt\"/$x`y`", R"(Exec="/home/a b/100%% \\"echt\\"/\\$x\\`y\\`")"},
        {"/a\\b", R"(Exec="/a\\\\b")"},
    };
    for (const auto& f : faelle) {
        auto text = xdg_autostart_eintrag(f.programm);
        ASSERT_TRUE(text.ok());
        // The Exec text must stand as a whole line of its own.
        EXPECT_NE(text.wert().find(std::string("\n") + f.exec + "\n"), std::string::npos) << text.wert();
        // rfind with start 0 returns 0 only when the entry begins with the header lines.
        EXPECT_EQ(text.wert().rfind("[Desktop Entry]\nType=Application\nName=Quorvalent\n", 0), 0u);
    }
    // A newline in the path could break the entry into extra lines, so it is refused.
    EXPECT_FALSE(xdg_autostart_eintrag("/a\nb").ok());
}

// A desktop entry is UTF-8 text: a path it cannot name, or no path at all, is refused with a text
// of its own and never written as an empty or mangled Exec.
TEST(XdgAutostart, EinPfadDenDerEintragNichtTragenKannWirdAbgelehnt) {
    struct {
        std::string programm;
        const char* fehler;
    } faelle[] = {
        {"/home/a/pr\xe4gramm/quorvalent", "Programmpfad ist kein gültiges UTF-8 — kein Autostart-Eintrag möglich"},
        {"/home/a/\xc3/quorvalent", "Programmpfad ist kein gültiges UTF-8 — kein Autostart-Eintrag möglich"},
        {"", "Programmdatei nicht bestimmbar"},
        {"quorvalent", "Programmdatei nicht bestimmbar"},
    };
    for (const auto& f : faelle) {
        const auto text = xdg_autostart_eintrag(f.programm);
        ASSERT_FALSE(text.ok()) << f.programm;
        EXPECT_EQ(text.fehler(), f.fehler) << f.programm;
    }
    // The same folder name in UTF-8 is written as it stands.
    const auto text = xdg_autostart_eintrag("/home/a/pr\xc3\xa4gramm/quorvalent");
    ASSERT_TRUE(text.ok()) << text.fehler();
    EXPECT_NE(text.wert().find("\nExec=\"/home/a/pr\xc3\xa4gramm/quorvalent\"\n"), std::string::npos);

    test::Testordner home;
    const auto pfad = xdg_autostart_pfad(nullptr, home.pfad().c_str());
    // The refused path is checked before anything is written, so not even the autostart folder may
    // appear.
    XdgAutostart a(pfad, "/home/a/pr\xe4gramm/quorvalent");
    EXPECT_EQ(autostart_abgleichen(a, true).fehler(),
              "Programmpfad ist kein gültiges UTF-8 — kein Autostart-Eintrag möglich");
    EXPECT_FALSE(std::filesystem::exists(pfad->parent_path())) << "no entry, not even its folder";
}

TEST(XdgAutostart, EintragAnlegenFindenEntfernen) {
    test::Testordner home;
    auto pfad = xdg_autostart_pfad(nullptr, home.pfad().c_str());
    XdgAutostart a(pfad, "/opt/q/quorvalent");
    ASSERT_TRUE(a.ist_aktiv().ok());
    EXPECT_FALSE(a.ist_aktiv().wert());

    ASSERT_TRUE(autostart_abgleichen(a, true).ok());
    EXPECT_TRUE(a.ist_aktiv().wert());
    EXPECT_EQ(test::datei_inhalt(*pfad), xdg_autostart_eintrag("/opt/q/quorvalent").wert());

    ASSERT_TRUE(autostart_abgleichen(a, false).ok());
    EXPECT_FALSE(a.ist_aktiv().wert());
    EXPECT_FALSE(std::filesystem::exists(*pfad));
    // Disabling twice succeeds, since a missing entry counts as already disabled.
    EXPECT_TRUE(a.deaktivieren().ok()) << "removing a missing entry is no error";
}

TEST(XdgAutostart, OhneOrdnerScheitertJedeOperation) {
    XdgAutostart a(std::nullopt, "/p");
    EXPECT_FALSE(a.ist_aktiv().ok());
    EXPECT_EQ(autostart_abgleichen(a, true).fehler(), "Autostart-Ordner unbekannt");
    // Without a folder, disabling has nothing to remove and succeeds, while enabling fails.
    EXPECT_TRUE(autostart_abgleichen(a, false).ok());
}

TEST(XdgAutostart, NichtAnlegbarGibtDenSystemtext) {
    test::Testordner home;
    // A plain file where the .config folder should be makes creating the autostart folder fail
    // with the system's own error text.
    test::datei_schreiben(home.pfad() / ".config", "eine Datei, kein Ordner");
    XdgAutostart a(xdg_autostart_pfad(nullptr, home.pfad().c_str()), "/p");
    Status s = autostart_abgleichen(a, true);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler(), "Not a directory");
}

}  // namespace
}  // namespace qv::platform
