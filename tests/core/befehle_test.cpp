/*
 * Tests the command layer. befehle_verteilen handles the app's own commands konfig_lesen,
 * konfig_schreiben and app_neustarten, and seitenaufruf_bearbeiten guards calls that come from a
 * web page. A fake environment supplies the settings folder, a counting autostart, a restart that
 * can fail and a stream that collects diagnostic lines, so each test can see what a command
 * touched. The last tests fork a child that drops to an unprivileged user, to check that a
 * read-only settings file is refused and left as it was.
 */
#include "core/befehle.hpp"

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/konfig.hpp"
#include "testordner.hpp"

namespace {

namespace fs = std::filesystem;
using Art = qv::BefehlsAntwort::Art;

// Counts switch calls in an and aus. The query reports inactive by default, and schaltfehler makes
// both switch calls fail after they are counted.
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

// The environment handed to the commands. An empty ordner stands for an unknown settings folder,
// and zeilen collects whatever the code writes to diagnose().
class FakeUmgebung final : public qv::BefehlsUmgebung {
public:
    std::optional<fs::path> ordner;
    FakeAutostart autostart_fake;
    int neustarts = 0;
    std::optional<std::string> neustartfehler;
    std::ostringstream zeilen;

    std::optional<fs::path> konfigordner() override { return ordner; }
    qv::Autostart& autostart() override { return autostart_fake; }
    qv::Status neustarten() override {
        ++neustarts;
        if (neustartfehler) return qv::Fehler{*neustartfehler};
        return {};
    }
    std::ostream& diagnose() override { return zeilen; }
};

// Reads in binary mode, so the bytes come back unchanged for exact comparison with the expected
// JSON.
std::string lesen(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BefehleTest : public ::testing::Test {
protected:
    // Each test starts with a folder path that does not exist yet; schreiben creates it when first
    // needed.
    void SetUp() override { umgebung.ordner = wurzel / "org.quorvalent.app"; }
    fs::path datei() const { return *umgebung.ordner / "app_konfig.json"; }
    void schreiben(const std::string& text) {
        fs::create_directories(*umgebung.ordner);
        std::ofstream(datei(), std::ios::binary) << text;
    }
    // The arguments default to an empty JSON object.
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

    // Unknown members, including nested ones, are ignored. The answer is the compact form, with no
    // spaces, and begins with quelle followed by basis_url.
    schreiben(R"({"quelle":"lokal","lokal_port":9000,"fremd":[1,{"x":2}]})");
    auto k = qv::konfig_standard();
    k.quelle = "lokal";
    k.lokal_port = 9000;
    // konfig_lesen ignores its argument, so even a text that is not JSON is accepted.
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
    // The loader's complaint goes to the diagnostic stream and begins with the file name.
    EXPECT_EQ(umgebung.zeilen.str().rfind("app_konfig.json fehlerhaft (", 0), 0u) << umgebung.zeilen.str();
}

TEST_F(BefehleTest, KonfigSchreibenSchreibtDenSatzUndSchaltetDannAutostart) {
    const struct {
        const char* argumente;
        bool autostart;
        std::string quelle;
    } faelle[] = {
        {R"({"neu":{"autostart":true}})", true, "domain"},
        {R"({"neu":{"quelle":"lokal","extra":{"a":[1,2]},"autostart":false}})", false, "lokal"},
        {R"( { "andere" : "}" , "n\u0065u" : { "quelle" : "x\"}" } } )", false, "x\"}"},
        {R"({"neu":["lokal"]})", false, "lokal"},
        // An escaped NUL is a character like any other.
        {R"({"x":"\u0000","neu":{"quelle":"lo\u0000kal"}})", false, std::string("lo\0kal", 6)},
    };
    for (const auto& f : faelle) {
        // Each case starts without the folder and with a new fake, so the file and the counts
        // belong to that case alone.
        fs::remove_all(*umgebung.ordner);
        umgebung.autostart_fake = {};
        const auto a = rufe("konfig_schreiben", f.argumente);
        EXPECT_EQ(a.art, Art::wert) << f.argumente << " " << a.text;
        EXPECT_EQ(a.text, "null");
        auto erwartet = qv::konfig_standard();
        erwartet.autostart = f.autostart;
        erwartet.quelle = f.quelle;
        EXPECT_EQ(lesen(datei()), qv::konfig_als_json(erwartet).wert()) << f.argumente;
        // Autostart is switched on once, and only when the saved settings want it. The fake
        // reports inactive, so a wish of false calls nothing.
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
    // The settings path becomes an absolute link to a file that only its owner may read and write.
    fs::create_symlink(echt, datei());

    const auto a = rufe("konfig_schreiben", R"({"neu":{"quelle":"lokal"}})");
    EXPECT_EQ(a.art, Art::wert) << a.text;
    auto erwartet = qv::konfig_standard();
    erwartet.quelle = "lokal";
    EXPECT_TRUE(fs::is_symlink(datei()));
    // After the save, the link still points at the same target, and that target keeps its
    // owner-only mode.
    EXPECT_EQ(fs::read_symlink(datei()), echt);
    EXPECT_EQ(lesen(echt), qv::konfig_als_json(erwartet).wert());
    EXPECT_EQ(fs::status(echt).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(rufe("konfig_lesen").text, qv::konfig_kompakt(erwartet));
}

// Every refusal starts with the same prefix. grund is its fixed tail, or nullptr when the settings
// reader's own error text follows; in that case only the prefix is compared.
TEST_F(BefehleTest, KonfigSchreibenLehntUngueltigeArgumenteAbUndAendertNichts) {
    const std::string prefix = "Ung\u00fcltiges Argument \u201eneu\u201c f\u00fcr konfig_schreiben: ";
    const struct {
        std::string argumente;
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
        // The argument is also JSON as nlohmann reads it: a number beyond the range of a double is
        // refused wherever it stands, before a repetition counts; a byte-order mark, which nlohmann
        // skips, is no object either.
        {R"({"neu":{"poll_sekunden":1e309}})", "kein JSON-Objekt"},
        {R"({"neu":{},"x":[-1e400]})", "kein JSON-Objekt"},
        {R"({"neu":{},"neu":1e309})", "kein JSON-Objekt"},
        {"\xEF\xBB\xBF{\"neu\":{}}", "kein JSON-Objekt"},
        {R"("neu")", "kein JSON-Objekt"},
        {R"([{"neu":{}}])", "kein JSON-Objekt"},
        // A NUL byte does not end the argument: raw, it is no JSON wherever it stands. Inside the
        // value of `neu` the reader names the fault and where it is.
        {std::string(R"({"neu":{"quelle":"lokal"}})") + '\0' + " junk", "kein JSON-Objekt"},
        {std::string(1, '\0') + R"({"neu":{}})", "kein JSON-Objekt"},
        {std::string(R"({"neu":{},)") + '\0' + R"("x":1})", "kein JSON-Objekt"},
        {std::string(R"({"x)") + '\0' + R"(":1,"neu":{}})", "kein JSON-Objekt"},
        {std::string(R"({"neu":{"quelle":)") + '\0' + R"("lokal"}})",
         "syntax error while parsing value - invalid literal at line 1 column 18"},
        {std::string(R"({"neu":{"quelle":"lo)") + '\0' + R"(kal"}})",
         "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to "
         "\\u0000 at line 1 column 21"},
    };
    // The file holds text that is not JSON, and the autostart query fails. Any write or switch
    // would therefore show.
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
    // No refused case switched autostart in either direction.
    EXPECT_EQ(umgebung.autostart_fake.an + umgebung.autostart_fake.aus, 0);
    // The reader's own words come through, so the repeated key is named.
    EXPECT_NE(rufe("konfig_schreiben", R"({"neu":{"quelle":"a","quelle":"b"}})").text.find("duplicate field `quelle`"),
              std::string::npos);
}

// konfig_schreiben stops at the first failure, in this order: unknown folder, writing the file,
// switching autostart. Each later step is skipped.
TEST_F(BefehleTest, KonfigSchreibenGibtFehlschlaegeWeiter) {
    // No configuration folder.
    umgebung.ordner.reset();
    auto a = rufe("konfig_schreiben", R"({"neu":{"autostart":true}})");
    EXPECT_EQ(a.art, Art::fehler);
    EXPECT_EQ(a.text, "Konfigpfad unbekannt");
    EXPECT_EQ(umgebung.autostart_fake.an, 0);

    // The folder lies below a file: the write fails with the system's own text, autostart untouched.
    std::ofstream(wurzel / "datei") << "x";
    // A folder path below a regular file gives ENOTDIR. The expected text comes from
    // std::generic_category.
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
    // These failures produce no diagnostic line; they appear only in the answer.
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
    // The same rule as autostart_abgleichen: a failed query (nullopt) counts as inactive, so only
    // a wish of true switches anything.
    for (const auto& f : faelle) {
        umgebung.autostart_fake = {};
        umgebung.autostart_fake.antwort = f.antwort;
        const auto a = rufe("konfig_schreiben", f.gewuenscht ? R"({"neu":{"autostart":true}})" : R"({"neu":{}})");
        EXPECT_EQ(a.art, Art::wert);
        EXPECT_EQ(umgebung.autostart_fake.an, f.an);
        EXPECT_EQ(umgebung.autostart_fake.aus, f.aus);
    }
}

// app_neustarten answers nothing (Art::keine) and ignores its argument. Names that differ in case
// or spacing, the empty name and the family|name form are not handled here. None of them restarted
// anything or created the folder.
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

// A failed restart is reported as an error that carries the environment's text.
TEST_F(BefehleTest, EinNeustartDessenProgrammNichtStartetAntwortetMitDemSystemtext) {
    umgebung.neustartfehler = "No such file or directory";
    const auto a = rufe("app_neustarten");
    EXPECT_EQ(a.art, Art::fehler);
    EXPECT_EQ(a.text, "No such file or directory");
    EXPECT_EQ(umgebung.neustarts, 1);
}

// The callback allows only application|version and application|hidden, and only in the window
// haupt. It counts how often it is asked.
TEST_F(BefehleTest, SeitenaufrufeDurchlaufenHerkunftsUndErlaubnispruefung) {
    int gefragt = 0;
    const qv::ErlaubnisPruefung erlaubnis = [&](std::string_view familie, std::string_view befehl,
                                                std::string_view fenster) {
        ++gefragt;
        return familie == "application" && (befehl == "version" || befehl == "hidden") && fenster == "haupt";
    };
    // eigen says whether the call comes from the app's own page.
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
    // A foreign page is refused first, even for a name the callback would allow. Own-page names of
    // the form family|name go to the callback, and an allowed name with no handler, such as
    // application|hidden, is reported as not found. Plain names such as gibt_es_nicht and
    // konfig_lesen are settled without the callback.
    for (const auto& f : faelle) {
        const auto a = qv::seitenaufruf_bearbeiten({f.befehl, R"({"neu":{"autostart":true}})", f.fenster, f.eigen},
                                                   umgebung, erlaubnis);
        EXPECT_EQ(a.art, f.art) << f.befehl << " " << f.fenster << " " << f.eigen;
        EXPECT_EQ(a.text, f.text) << f.befehl << " " << f.fenster << " " << f.eigen;
    }
    // A foreign page changed nothing and never reached the permission check with its calls.
    EXPECT_EQ(umgebung.neustarts, 0);
    EXPECT_EQ(umgebung.autostart_fake.an, 0);
    // 5 is the number of own-page calls of the form family|name; plain names and every foreign
    // call skip the check.
    EXPECT_EQ(gefragt, 5);
}

// Unknown or refused names are cut to at most 200 characters, counted as code points and not
// bytes. An ellipsis is appended only when something was cut: 201 'c' gives 200 and the ellipsis,
// while 200 'b' gives all 200 without it.
TEST_F(BefehleTest, FremdeNamenKommenHoechstensZweihundertZeichenLangZurueck) {
    const qv::ErlaubnisPruefung nie = [](std::string_view, std::string_view, std::string_view) { return false; };
    const std::string lang(10 * 1024 * 1024, 'a');
    const std::string ae = "\u00e4", cjk = "\u682a";
    auto mal = [](const std::string& s, std::size_t n) {
        std::string aus;
        for (std::size_t i = 0; i < n; ++i) aus += s;
        return aus;
    };
    // In the notification case, the 13-character "notification|" plus 187 'a' make up the 200
    // characters.
    const struct {
        std::string befehl;
        std::string text;
    } faelle[] = {
        {lang, "Befehl nicht gefunden: " + std::string(200, 'a') + "\u2026"},
        {std::string(200, 'b'), "Befehl nicht gefunden: " + std::string(200, 'b')},
        {std::string(201, 'c'), "Befehl nicht gefunden: " + std::string(200, 'c') + "\u2026"},
        {mal(ae, 300), "Befehl nicht gefunden: " + mal(ae, 200) + "\u2026"},
        {mal(cjk, 201), "Befehl nicht gefunden: " + mal(cjk, 200) + "\u2026"},
        {mal(cjk, 200), "Befehl nicht gefunden: " + mal(cjk, 200)},
        {"notification|" + lang, "Nicht erlaubt: notification|" + std::string(187, 'a') + "\u2026"},
        {"", "Befehl nicht gefunden: "},
    };
    for (const auto& f : faelle) {
        const auto a = qv::seitenaufruf_bearbeiten({f.befehl, "{}", "haupt", true}, umgebung, nie);
        EXPECT_EQ(a.art, Art::fehler) << f.befehl.size();
        EXPECT_EQ(a.text, f.text) << f.befehl.size();
    }
}

// When the value of a member holds a lone UTF-16 surrogate escape, the answer names that member
// and gives the reader's message and position. Faults outside any member's value keep the general
// "kein JSON-Objekt" under the name neu.
TEST_F(BefehleTest, EinEinzelnesSurrogatInNeuWirdBeimNamenGenannt) {
    const std::string prefix = "Ung\u00fcltiges Argument \u201e";
    const std::string surrogat =
        "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by "
        "U+DC00..U+DFFF";
    const std::string einsam =
        "syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF";
    const struct {
        const char* argumente;
        std::string text;
    } faelle[] = {
        {R"({"neu":{"quelle":"\ud800"}})",
         prefix + "neu\u201c f\u00fcr konfig_schreiben: " + surrogat + " at line 1 column 25"},
        {R"({"neu":{"lokal_ordner":"a\udc00b"}})",
         prefix + "neu\u201c f\u00fcr konfig_schreiben: " + einsam + " at line 1 column 31"},
        {R"({"neu":"\ud800x"})", prefix + "neu\u201c f\u00fcr konfig_schreiben: " + surrogat + " at line 1 column 15"},
        {R"({"neu":{},"anderes":["\ud800"]})",
         prefix + "anderes\u201c f\u00fcr konfig_schreiben: " + surrogat + " at line 1 column 29"},
        // No member's value holds the fault: the argument is no JSON object, as before.
        {R"({"neu":{})", prefix + "neu\u201c f\u00fcr konfig_schreiben: kein JSON-Objekt"},
        {R"({"\ud800":{}})", prefix + "neu\u201c f\u00fcr konfig_schreiben: kein JSON-Objekt"},
        {R"(["\ud800"])", prefix + "neu\u201c f\u00fcr konfig_schreiben: kein JSON-Objekt"},
        // The fault counts before a repetition.
        {R"({"neu":{},"neu":{"quelle":"\ud800"}})",
         prefix + "neu\u201c f\u00fcr konfig_schreiben: " + surrogat + " at line 1 column 34"},
        // nlohmann stops at a number beyond the range of a double, which the reader reads past to the
        // surrogate in another member: neither member holds the fault both see.
        {R"({"x":1e309,"neu":{"quelle":"\ud800"}})", prefix + "neu\u201c f\u00fcr konfig_schreiben: kein JSON-Objekt"},
        {R"({"neu":{"quelle":"\ud800"},"x":1e309})",
         prefix + "neu\u201c f\u00fcr konfig_schreiben: " + surrogat + " at line 1 column 25"},
        // nlohmann skips a byte-order mark and finds the surrogate in the member; the reader stops at the mark.
        {"\xEF\xBB\xBF{\"neu\":\"\\ud800\"}",
         prefix + "neu\u201c f\u00fcr konfig_schreiben: expected value at line 1 column 1"},
    };
    // The file holds text that is not JSON, so any write would show in the comparison below.
    schreiben("unverändert");
    for (const auto& f : faelle) {
        const auto a = rufe("konfig_schreiben", f.argumente);
        EXPECT_EQ(a.art, Art::fehler) << f.argumente;
        EXPECT_EQ(a.text, f.text) << f.argumente;
        EXPECT_EQ(lesen(datei()), "unverändert") << f.argumente;
    }
    EXPECT_EQ(umgebung.autostart_fake.an + umgebung.autostart_fake.aus, 0);
}

// Root writes anything, so the save runs as another user: in a child process that becomes nobody
// and keeps only the right to pass folders (the test folder is root's own, mode 0700).
constexpr uid_t kNiemand = 65534;

// Returns true if the process is already not root. As root, it drops all groups and sets every id
// to kNiemand, keeping only CAP_DAC_READ_SEARCH, and returns false on any failure. PR_SET_KEEPCAPS
// must come before setresuid, or the change of user would clear the permitted set that capset then
// narrows.
bool als_niemand() {
    if (::geteuid() != 0) return true;  // already not root
    if (::prctl(PR_SET_KEEPCAPS, 1) != 0) return false;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNiemand, kNiemand, kNiemand) != 0 ||
        ::setresuid(kNiemand, kNiemand, kNiemand) != 0)
        return false;
    // Version 3 uses two data words. Only the bit for CAP_DAC_READ_SEARCH is set, as effective and
    // permitted, which drops every other capability.
    __user_cap_header_struct kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rechte[2]{};
    rechte[0].effective = rechte[0].permitted = 1u << CAP_DAC_READ_SEARCH;
    return ::syscall(SYS_capset, &kopf, rechte) == 0;
}

// What the child reports back: the command's answer and how many autostart switches it made.
struct Antwort {
    qv::BefehlsAntwort antwort;
    int autostart_schaltungen = 0;
};

// `konfig_schreiben` in a child process as nobody; its answer comes back through a pipe.
Antwort speichern_als_niemand(FakeUmgebung& umgebung, const std::string& argumente) {
    // The child writes "art|switch count|text" into the pipe, or "x" if it could not change user.
    // The parent reads until end of file and splits at the first two '|', so the text itself may
    // contain '|'.
    int rohr[2];
    if (::pipe(rohr) != 0) throw std::runtime_error("pipe");
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(rohr[0]);
        std::string bericht = "x";
        // The fork gives the child its own copy of the fake environment, so its switch counts
        // reach the parent only through the report.
        if (als_niemand()) {
            const auto a = qv::befehle_verteilen("konfig_schreiben", argumente, umgebung);
            bericht = std::to_string(static_cast<int>(a.art)) + "|" +
                      std::to_string(umgebung.autostart_fake.an + umgebung.autostart_fake.aus) + "|" + a.text;
        }
        (void)!::write(rohr[1], bericht.data(), bericht.size());
        ::_exit(0);
    }
    ::close(rohr[1]);
    std::string bericht;
    char puffer[4096];
    for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;) bericht.append(puffer, std::size_t(n));
    ::close(rohr[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    // A child that could not change user, or wrote nothing, makes the call throw, which fails the
    // test.
    if (bericht == "x" || bericht.empty()) throw std::runtime_error("kein anderer Benutzer: " + bericht);
    const auto a = bericht.find('|'), b = bericht.find('|', a + 1);
    return {{static_cast<Art>(std::stoi(bericht.substr(0, a))), bericht.substr(b + 1)},
            std::stoi(bericht.substr(a + 1, b - a - 1))};
}

// The folder and the file belong to the user the save runs as: kNiemand when the test runs as
// root, otherwise the current user. Only the file's mode then decides the outcome. Read-only modes
// must be refused with EACCES, while writable ones are saved; in both cases the mode and owner
// stay the same.
TEST_F(BefehleTest, EineSchreibgeschuetzteKonfigWirdNichtUeberschrieben) {
    const uid_t besitzer = ::geteuid() == 0 ? kNiemand : ::geteuid();
    fs::create_directories(*umgebung.ordner);
    ASSERT_EQ(::chown(umgebung.ordner->c_str(), besitzer, besitzer), 0);
    const std::string alt = "{\n  \"quelle\": \"lokal\"\n}";
    const struct {
        mode_t modus;
        bool gespeichert;
    } faelle[] = {{0444, false}, {0400, false}, {0644, true}, {0600, true}};
    for (const auto& f : faelle) {
        fs::remove(datei());
        schreiben(alt);
        ASSERT_EQ(::chown(datei().c_str(), besitzer, besitzer), 0);
        ASSERT_EQ(::chmod(datei().c_str(), f.modus), 0);
        const auto a = speichern_als_niemand(umgebung, R"({"neu":{"autostart":true,"lokal_port":9000}})");
        struct stat st {};
        ASSERT_EQ(::stat(datei().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f.modus) << std::oct << f.modus;
        EXPECT_EQ(st.st_uid, besitzer);
        if (f.gespeichert) {
            EXPECT_EQ(a.antwort.art, Art::wert) << a.antwort.text;
            auto k = qv::konfig_standard();
            k.autostart = true;
            k.lokal_port = 9000;
            EXPECT_EQ(lesen(datei()), qv::konfig_als_json(k).wert());
            EXPECT_EQ(a.autostart_schaltungen, 1);
        } else {
            // The system's own text, the file as it was, no temporary file left, autostart untouched.
            EXPECT_EQ(a.antwort.art, Art::fehler);
            EXPECT_EQ(a.antwort.text, std::strerror(EACCES));
            EXPECT_EQ(lesen(datei()), alt);
            EXPECT_EQ(a.autostart_schaltungen, 0);
            EXPECT_EQ(std::distance(fs::directory_iterator(*umgebung.ordner), fs::directory_iterator{}), 1);
        }
    }
}

// Root itself writes anything, also a read-only file; its mode stays.
TEST_F(BefehleTest, RootSpeichertAuchEineSchreibgeschuetzteKonfig) {
    if (::geteuid() != 0) GTEST_SKIP() << "nur als root";
    schreiben("{}");
    // Mode 0444: root's save still succeeds, and the file keeps that mode.
    fs::permissions(datei(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto a = rufe("konfig_schreiben", R"({"neu":{"quelle":"lokal"}})");
    EXPECT_EQ(a.art, Art::wert) << a.text;
    auto k = qv::konfig_standard();
    k.quelle = "lokal";
    EXPECT_EQ(lesen(datei()), qv::konfig_als_json(k).wert());
    EXPECT_EQ(fs::status(datei()).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
