/*
 * Tests building the application context: product identity, the version split into its semantic
 * parts, the window icon decoded from the 32×32 PNG, the updater endpoint and signing key, and
 * bridge scripts filled in by a caller-given function. It also tests the permission tables, which
 * admit only a fixed set of queries from the main window's own page. A last test builds the
 * context through a thread runner and checks that both the runner's failure and exceptions thrown
 * while building come back as errors.
 */
#include "core/kontext.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sodium.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "core/identitaet.hpp"
#include "core/minisign.hpp"

namespace qv {
namespace {

TEST(Kontext, IdentitaetUndPaketdaten) {
    auto k = kontext_erzeugen();
    ASSERT_TRUE(k.ok()) << k.fehler();
    const AppKontext& c = k.wert();
    EXPECT_EQ(c.produkt_name, "Quorvalent");
    EXPECT_EQ(c.version, "0.6.0");
    EXPECT_EQ(c.semver.major, 0u);
    EXPECT_EQ(c.semver.minor, 6u);
    EXPECT_EQ(c.semver.patch, 0u);
    EXPECT_TRUE(c.semver.vorab.empty());
    EXPECT_EQ(c.identifier, "org.quorvalent.app");
    EXPECT_EQ(c.beschreibung, "Quorvalent \u2014 Finanz- und Geopolitik-Briefing als Desktop-App");
    // size counts UTF-8 bytes: 60 characters, with the em dash taking three bytes.
    EXPECT_EQ(c.beschreibung.size(), 62u);
    EXPECT_EQ(c.autoren, "Quorvalent");
    EXPECT_EQ(c.paketname, "app_quorvalent");
    EXPECT_EQ(c.assets.size(), asset_tabelle().size());
    EXPECT_EQ(c.skript_hashes.size(), 2u);
}

// Reads the icon file as RGBA with libpng's simplified API and compares it byte for byte with the
// context's icon: 32 × 32 pixels × 4 bytes = 4096.
TEST(Kontext, FensterIconIstDasDekodierte32erIcon) {
    png_image bild{};
    bild.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&bild, QV_SOURCE_DIR "/icons/32x32.png"));
    bild.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixel(PNG_IMAGE_SIZE(bild));
    ASSERT_TRUE(png_image_finish_read(&bild, nullptr, pixel.data(), 0, nullptr));

    auto c = kontext_erzeugen().wert();
    EXPECT_EQ(c.fenster_icon.breite, 32u);
    EXPECT_EQ(c.fenster_icon.hoehe, 32u);
    ASSERT_EQ(c.fenster_icon.rgba.size(), 4096u);
    EXPECT_EQ(std::vector<std::uint8_t>(c.fenster_icon.rgba.begin(), c.fenster_icon.rgba.end()), pixel);
}

// The key is base64 text of 152 characters. Decoded, it must be a minisign public-key file made of
// a comment line and a key line, and the project's own key reader must accept it.
TEST(Kontext, UpdaterEinstellungen) {
    auto c = kontext_erzeugen().wert();
    ASSERT_EQ(c.updater.endpoints.size(), 1u);
    EXPECT_TRUE(c.updater.endpoints[0].starts_with("https://"));
    EXPECT_TRUE(c.updater.endpoints[0].ends_with("/app/latest.json"));
    EXPECT_EQ(c.updater.pubkey.size(), 152u);
    ASSERT_GE(sodium_init(), 0);
    std::vector<unsigned char> roh(c.updater.pubkey.size());
    std::size_t laenge = 0;
    // A buffer as long as the text has room, because base64 decodes to fewer bytes; the real
    // length lands in laenge.
    ASSERT_EQ(sodium_base642bin(roh.data(), roh.size(), c.updater.pubkey.data(), c.updater.pubkey.size(), nullptr,
                                &laenge, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    std::string text(roh.begin(), roh.begin() + static_cast<std::ptrdiff_t>(laenge));
    EXPECT_TRUE(text.starts_with("untrusted comment: ")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_TRUE(minisign_schluessel_lesen(c.updater.pubkey).ok());
}

// The callback gets each script's name and returns its source. Six scripts are built, bruecke
// first and fensterzustand last. Without a callback the sources stay empty, as the fourth one
// shows.
TEST(Kontext, BrueckenSkripteVomShellGefuellt) {
    auto c = kontext_erzeugen([](std::string_view name) { return "/*" + std::string(name) + "*/"; }).wert();
    ASSERT_EQ(c.bruecken_skripte.size(), 6u);
    EXPECT_EQ(c.bruecken_skripte[0].name, "bruecke");
    EXPECT_EQ(c.bruecken_skripte[0].quelltext, "/*bruecke*/");
    EXPECT_EQ(c.bruecken_skripte[5].quelltext, "/*fensterzustand*/");
    EXPECT_EQ(kontext_erzeugen().wert().bruecken_skripte[3].quelltext, "");
}

// Only the exact label haupt, a page of its own and one of the listed queries pass. A remote page,
// other letter case, a similar label, a wildcard, the other listed commands and an unknown family
// are refused.
TEST(Berechtigungen, NurLesendeAbfragenFuerHaupt) {
    Berechtigungen b = berechtigungen_erzeugen();
    struct {
        const char* fenster;
        const char* familie;
        const char* befehl;
        bool eigene_seite;
        bool erlaubt;
    } faelle[] = {
        {"haupt", "application", "version", true, true},
        {"haupt", "application", "name", true, true},
        {"haupt", "paths", "resolve_directory", true, true},
        {"haupt", "windows", "is_maximized", true, true},
        {"haupt", "webviews", "list", true, true},
        {"haupt", "application", "version", false, false},  // a remote page
        {"Haupt", "application", "version", true, false},
        {"haupt2", "application", "version", true, false},
        {"*", "application", "version", true, false},
        {"haupt", "webviews", "toggle_devtools", true, false},
        {"haupt", "windows", "internal_toggle_maximize", true, false},
        {"haupt", "application", "listener_add", true, false},
        {"haupt", "notification", "notify", true, false},
        {"haupt", "updater", "check", true, false},
        {"haupt", "autostart", "enable", true, false},
        {"haupt", "dialog", "message", true, false},
        {"haupt", "window_state", "save_window_state", true, false},
        {"haupt", "events", "emit", true, false},
        {"haupt", "tray", "new", true, false},
        {"haupt", "menus", "new", true, false},
        {"haupt", "images", "from_path", true, false},
        {"haupt", "resources", "close", true, false},
        {"haupt", "unbekannt", "version", true, false},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(b.erlaubt_fuer(f.fenster, f.familie, f.befehl, f.eigene_seite), f.erlaubt)
            << f.fenster << " " << f.familie << "|" << f.befehl;
    }
}

TEST(Berechtigungen, KatalogUndAufgeloesteFreigabe) {
    Berechtigungen b = berechtigungen_erzeugen();
    // Both tables are kept sorted, the catalogue by group name.
    EXPECT_TRUE(std::is_sorted(b.katalog.begin(), b.katalog.end(),
                               [](const auto& x, const auto& y) { return x.name < y.name; }));
    EXPECT_TRUE(std::is_sorted(b.erlaubt.begin(), b.erlaubt.end()));
    std::set<std::string> familien;
    for (const auto& e : b.erlaubt) {
        EXPECT_EQ(e.fenster, "haupt");
        familien.insert(e.familie);
    }
    EXPECT_EQ(familien, (std::set<std::string>{"application", "paths", "webviews", "windows"}));
    // Every granted entry belongs to haupt and comes from one of four families, 44 entries in all.
    EXPECT_EQ(b.erlaubt.size(), 6u + 8u + 3u + 27u);
    std::size_t befehle = 0;
    for (const auto& g : b.katalog) {
        befehle += g.befehle.size();
        // Each command yields two permission names, and a group's default set names only its own
        // commands.
        EXPECT_EQ(berechtigungs_namen(g).size(), 2 * g.befehle.size()) << g.name;
        for (const auto& s : g.standard) EXPECT_NE(std::find(g.befehle.begin(), g.befehle.end(), s), g.befehle.end());
    }
    // 110 commands across all groups of the catalogue.
    EXPECT_EQ(befehle, 8u + 4u + 5u + 22u + 8u + 1u + 12u + 4u + 28u + 3u + 5u + 3u + 4u + 3u);
}

// The runner decides where the work runs and only reports whether it could start it. Here it runs
// the work on a fresh thread and joins, so the test can check that the context was built off the
// calling thread.
TEST(KontextThread, LaeuferBautDenKontextUndGibtSeineFehlerWeiter) {
    std::thread::id gebaut_auf;
    const ThreadLaeufer eigener = [&](const std::function<void()>& arbeit) {
        std::thread t([&] {
            gebaut_auf = std::this_thread::get_id();
            arbeit();
        });
        t.join();
        return Status::erfolg();
    };
    auto k = kontext_auf_thread_erzeugen(eigener);
    ASSERT_TRUE(k.ok()) << k.fehler();
    EXPECT_EQ(k.wert().version, "0.6.0");
    EXPECT_NE(gebaut_auf, std::this_thread::get_id());

    // A runner that fails passes its message through unchanged.
    const ThreadLaeufer scheitert = [](const std::function<void()>&) -> Status {
        return Fehler{"unable to create thread with 8MiB stack: Resource temporarily unavailable"};
    };
    EXPECT_EQ(kontext_auf_thread_erzeugen(scheitert).fehler(),
              "unable to create thread with 8MiB stack: Resource temporarily unavailable");

    // A runner that runs the work inline shows that an exception from the script callback becomes
    // an error with a fixed prefix instead of escaping.
    const ThreadLaeufer sofort = [](const std::function<void()>& arbeit) {
        arbeit();
        return Status::erfolg();
    };
    auto mit_ausnahme = kontext_auf_thread_erzeugen(
        sofort, [](std::string_view) -> std::string { throw std::runtime_error("kaputt"); });
    EXPECT_EQ(mit_ausnahme.fehler(), "building the application context failed: kaputt");
}

}  // namespace
}  // namespace qv
