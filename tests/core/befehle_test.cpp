#include "core/befehle.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/konfig.hpp"
#include "testordner.hpp"

namespace {

namespace fs = std::filesystem;
using Art = qv::BefehlsAntwort::Art;

class FakeAutostart final : public qv::Autostart {
public:
    std::optional<bool> antwort = false;  // nothing: the question fails
    std::optional<std::string> schaltfehler;
    int an = 0, aus = 0;

    qv::Ergebnis<bool> ist_aktiv() override {
        if (!antwort) return qv::Fehler{"Frage fehlgeschlagen"};
        return *antwort;
    }
    qv::Status aktivieren() override {
        ++an;
        if (schaltfehler) return qv::Fehler{*schaltfehler};
        return {};
    }
    qv::Status deaktivieren() override {
        ++aus;
        if (schaltfehler) return qv::Fehler{*schaltfehler};
        return {};
    }
};

class FakeUmgebung final : public qv::BefehlsUmgebung {
public:
    std::optional<fs::path> ordner;
    FakeAutostart autostart_fake;
    int neustarts = 0;
    std::ostringstream zeilen;

    std::optional<fs::path> konfigordner() override { return ordner; }
    qv::Autostart& autostart() override { return autostart_fake; }
    void neustarten() override { ++neustarts; }
    std::ostream& diagnose() override { return zeilen; }
};

std::string lesen(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BefehleTest : public ::testing::Test {
protected:
    void SetUp() override { umgebung.ordner = wurzel / "org.quorvalent.app"; }
    fs::path datei() const { return *umgebung.ordner / "app_konfig.json"; }
    void schreiben(const std::string& text) {
        fs::create_directories(*umgebung.ordner);
        std::ofstream(datei(), std::ios::binary) << text;
    }
    qv::BefehlsAntwort rufe(std::string_view befehl, std::string_view argumente = "{}") {
        return qv::befehle_verteilen(befehl, argumente, umgebung);
    }
    qv::test::Testordner ordner;
    const fs::path wurzel = ordner.pfad();
    FakeUmgebung umgebung;
};

std::string standard_kompakt() { return qv::konfig_kompakt(qv::konfig_standard()); }

TEST_F(BefehleTest, KonfigLesenAntwortetMitDateiOderStandardwerten) {
    // Missing: the loader creates the file and the defaults are answered.
    auto a = rufe("konfig_lesen");
    EXPECT_EQ(a.art, Art::wert);
    EXPECT_EQ(a.text, standard_kompakt());
    EXPECT_EQ(lesen(datei()), qv::konfig_als_json(qv::konfig_standard()).wert());

    schreiben(R"({"quelle":"lokal","lokal_port":9000,"fremd":[1,{"x":2}]})");
    auto k = qv::konfig_standard();
    k.quelle = "lokal";
    k.lokal_port = 9000;
    a = rufe("konfig_lesen", "ignoriert");
    EXPECT_EQ(a.art, Art::wert);
    EXPECT_EQ(a.text, qv::konfig_kompakt(k));
    EXPECT_EQ(a.text.find(' '), std::string::npos);
    EXPECT_EQ(a.text.rfind(R"({"quelle":"lokal","basis_url":)", 0), 0u) << a.text;

    // Malformed: reported by the loader, defaults answered, file untouched.
    schreiben("{\"quelle\":");
    a = rufe("konfig_lesen");
    EXPECT_EQ(a.art, Art::wert);
    EXPECT_EQ(a.text, standard_kompakt());
    EXPECT_EQ(lesen(datei()), "{\"quelle\":");
    EXPECT_EQ(umgebung.zeilen.str().rfind("app_konfig.json fehlerhaft (", 0), 0u) << umgebung.zeilen.str();
}

TEST_F(BefehleTest, KonfigSchreibenSchreibtDenSatzUndSchaltetDannAutostart) {
    const struct {
        const char* argumente;
        bool autostart;
        const char* quelle;
    } faelle[] = {
        {R"({"neu":{"autostart":true}})", true, "domain"},
        {R"({"neu":{"quelle":"lokal","extra":{"a":[1,2]},"autostart":false}})", false, "lokal"},
        {R"( { "andere" : "}" , "n\u0065u" : { "quelle" : "x\"}" } } )", false, "x\"}"},
        {R"({"neu":["lokal"]})", false, "lokal"},
    };
    for (const auto& f : faelle) {
        fs::remove_all(*umgebung.ordner);
        umgebung.autostart_fake = {};
        const auto a = rufe("konfig_schreiben", f.argumente);
        EXPECT_EQ(a.art, Art::wert) << f.argumente << " " << a.text;
        EXPECT_EQ(a.text, "null");
        auto erwartet = qv::konfig_standard();
        erwartet.autostart = f.autostart;
        erwartet.quelle = f.quelle;
        EXPECT_EQ(lesen(datei()), qv::konfig_als_json(erwartet).wert()) << f.argumente;
        EXPECT_EQ(umgebung.autostart_fake.an, f.autostart ? 1 : 0) << f.argumente;
        EXPECT_EQ(umgebung.autostart_fake.aus, 0) << f.argumente;
    }
}

// A settings file that is a link to a file elsewhere (kept in a synced folder, say) keeps being
// that link, and the file behind it keeps its private mode.
TEST_F(BefehleTest, KonfigSchreibenSchreibtDurchEinenLinkUndBehaeltDieRechte) {
    fs::create_directories(*umgebung.ordner);
    fs::create_directories(wurzel / "sync");
    const fs::path echt = wurzel / "sync" / "quorvalent.json";
    std::ofstream(echt) << "{}";
    fs::permissions(echt, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(echt, datei());

    const auto a = rufe("konfig_schreiben", R"({"neu":{"quelle":"lokal"}})");
    EXPECT_EQ(a.art, Art::wert) << a.text;
    auto erwartet = qv::konfig_standard();
    erwartet.quelle = "lokal";
    EXPECT_TRUE(fs::is_symlink(datei()));
    EXPECT_EQ(fs::read_symlink(datei()), echt);
    EXPECT_EQ(lesen(echt), qv::konfig_als_json(erwartet).wert());
    EXPECT_EQ(fs::status(echt).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(rufe("konfig_lesen").text, qv::konfig_kompakt(erwartet));
}

TEST_F(BefehleTest, KonfigSchreibenLehntUngueltigeArgumenteAbUndAendertNichts) {
    const std::string prefix = "Ung\u00fcltiges Argument \u201eneu\u201c f\u00fcr konfig_schreiben: ";
    const struct {
        const char* argumente;
        const char* grund;  // nullptr: the reader's own text
    } faelle[] = {
        {"{}", "fehlt"},
        {R"({"neu":{},"neu":{}})", "doppelt"},
        {"", "kein JSON-Objekt"},
        {"[1]", "kein JSON-Objekt"},
        {R"({"neu":{})", "kein JSON-Objekt"},
        {R"({"neu":null})", nullptr},
        {R"({"neu":{"lokal_port":70000}})", nullptr},
        {R"({"neu":{"poll_sekunden":"300"}})", nullptr},
        {R"({"neu":{"poll_sekunden":300.0}})", nullptr},
        {R"({"neu":{"poll_sekunden":-1}})", nullptr},
        {R"({"neu":{"quelle":null}})", nullptr},
        {R"({"neu":{"quelle":"a","quelle":"b"}})", nullptr},
    };
    schreiben("unverändert");
    umgebung.autostart_fake.antwort = std::nullopt;
    for (const auto& f : faelle) {
        const auto a = rufe("konfig_schreiben", f.argumente);
        EXPECT_EQ(a.art, Art::fehler) << f.argumente;
        if (f.grund)
            EXPECT_EQ(a.text, prefix + f.grund) << f.argumente;
        else
            EXPECT_EQ(a.text.rfind(prefix, 0), 0u) << a.text;
        EXPECT_EQ(lesen(datei()), "unverändert") << f.argumente;
    }
    EXPECT_EQ(umgebung.autostart_fake.an + umgebung.autostart_fake.aus, 0);
    // The reader's own words come through, so the repeated key is named.
    EXPECT_NE(rufe("konfig_schreiben", R"({"neu":{"quelle":"a","quelle":"b"}})").text.find("duplicate field `quelle`"),
              std::string::npos);
}

TEST_F(BefehleTest, KonfigSchreibenGibtFehlschlaegeWeiter) {
    // No configuration folder.
    umgebung.ordner.reset();
    auto a = rufe("konfig_schreiben", R"({"neu":{"autostart":true}})");
    EXPECT_EQ(a.art, Art::fehler);
    EXPECT_EQ(a.text, "Konfigpfad unbekannt");
    EXPECT_EQ(umgebung.autostart_fake.an, 0);

    // The folder lies below a file: the write fails with the system's own text, autostart untouched.
    std::ofstream(wurzel / "datei") << "x";
    umgebung.ordner = wurzel / "datei" / "org.quorvalent.app";
    a = rufe("konfig_schreiben", R"({"neu":{"autostart":true}})");
    EXPECT_EQ(a.art, Art::fehler);
    EXPECT_EQ(a.text, std::generic_category().message(ENOTDIR));
    EXPECT_EQ(umgebung.autostart_fake.an, 0);

    // Switching fails after the file is written: the facility's text, the file stays.
    umgebung.ordner = wurzel / "org.quorvalent.app";
    umgebung.autostart_fake.schaltfehler = "Eintrag nicht schreibbar";
    a = rufe("konfig_schreiben", R"({"neu":{"autostart":true}})");
    EXPECT_EQ(a.art, Art::fehler);
    EXPECT_EQ(a.text, "Eintrag nicht schreibbar");
    auto k = qv::konfig_standard();
    k.autostart = true;
    EXPECT_EQ(lesen(datei()), qv::konfig_als_json(k).wert());
    EXPECT_TRUE(umgebung.zeilen.str().empty());
}

TEST_F(BefehleTest, AutostartRegelEntscheidetWasEinSpeichernSchaltet) {
    const struct {
        std::optional<bool> antwort;
        bool gewuenscht;
        int an, aus;
    } faelle[] = {
        {true, true, 0, 0},   {false, true, 1, 0},         {true, false, 0, 1},
        {false, false, 0, 0}, {std::nullopt, false, 0, 0}, {std::nullopt, true, 1, 0},
    };
    for (const auto& f : faelle) {
        umgebung.autostart_fake = {};
        umgebung.autostart_fake.antwort = f.antwort;
        const auto a = rufe("konfig_schreiben", f.gewuenscht ? R"({"neu":{"autostart":true}})" : R"({"neu":{}})");
        EXPECT_EQ(a.art, Art::wert);
        EXPECT_EQ(umgebung.autostart_fake.an, f.an);
        EXPECT_EQ(umgebung.autostart_fake.aus, f.aus);
    }
}

TEST_F(BefehleTest, NeustartAntwortetNieUndFremdeNamenSindNichtUnsere) {
    auto a = rufe("app_neustarten", "kein json");
    EXPECT_EQ(a.art, Art::keine);
    EXPECT_EQ(umgebung.neustarts, 1);
    for (const char* name : {"konfig_Lesen", "konfig_lesen ", "", "application|version", "neustarten"}) {
        a = rufe(name);
        EXPECT_EQ(a.art, Art::nicht_meins) << name;
    }
    EXPECT_EQ(umgebung.neustarts, 1);
    EXPECT_FALSE(fs::exists(*umgebung.ordner));
}

TEST_F(BefehleTest, SeitenaufrufeDurchlaufenHerkunftsUndErlaubnispruefung) {
    int gefragt = 0;
    const qv::ErlaubnisPruefung erlaubnis = [&](std::string_view familie, std::string_view befehl,
                                                std::string_view fenster) {
        ++gefragt;
        return familie == "application" && (befehl == "version" || befehl == "hidden") && fenster == "haupt";
    };
    const struct {
        const char* befehl;
        const char* fenster;
        bool eigen;
        Art art;
        std::string text;
    } faelle[] = {
        {"application|version", "haupt", true, Art::wert, "\"0.6.0\""},
        {"application|version", "anderes", true, Art::fehler, "Nicht erlaubt: application|version"},
        {"notification|notify", "haupt", true, Art::fehler, "Nicht erlaubt: notification|notify"},
        {"autostart|enable", "haupt", true, Art::fehler, "Nicht erlaubt: autostart|enable"},
        {"application|hidden", "haupt", true, Art::fehler, "Befehl nicht gefunden: application|hidden"},
        {"gibt_es_nicht", "haupt", true, Art::fehler, "Befehl nicht gefunden: gibt_es_nicht"},
        {"konfig_lesen", "haupt", true, Art::wert, standard_kompakt()},
        {"konfig_lesen", "haupt", false, Art::fehler, "Nicht erlaubt: Aufruf von einer fremden Seite"},
        {"konfig_schreiben", "haupt", false, Art::fehler, "Nicht erlaubt: Aufruf von einer fremden Seite"},
        {"app_neustarten", "haupt", false, Art::fehler, "Nicht erlaubt: Aufruf von einer fremden Seite"},
        {"application|version", "haupt", false, Art::fehler, "Nicht erlaubt: Aufruf von einer fremden Seite"},
    };
    for (const auto& f : faelle) {
        const auto a = qv::seitenaufruf_bearbeiten({f.befehl, R"({"neu":{"autostart":true}})", f.fenster, f.eigen},
                                                   umgebung, erlaubnis);
        EXPECT_EQ(a.art, f.art) << f.befehl << " " << f.fenster << " " << f.eigen;
        EXPECT_EQ(a.text, f.text) << f.befehl << " " << f.fenster << " " << f.eigen;
    }
    // A foreign page changed nothing and never reached the permission check with its calls.
    EXPECT_EQ(umgebung.neustarts, 0);
    EXPECT_EQ(umgebung.autostart_fake.an, 0);
    EXPECT_EQ(gefragt, 5);
}

}  // namespace
