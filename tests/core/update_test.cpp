/*
 * Checks the self-update path: strict reading of the update manifest, the question shown to the
 * user, the HTTPS-only URL rule, the periodic check loop and the on-disk swap of the program file.
 * The loop tests call update_pruefen with settings and a UpdateUmgebung of callbacks taken from
 * Welt. The loop fetches the manifest, compares versions, asks, fetches and verifies the package,
 * installs it, then sleeps until schlafen says stop. Each step the fakes record lets a test check
 * what ran and in which order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>

#include "core/programm_ersetzen.hpp"
#include "core/update_manifest.hpp"
#include "core/update_pruefung.hpp"
#include "minisign_hilfe.hpp"
#include "testordner.hpp"

namespace {

using namespace std::chrono_literals;

TEST(UpdateManifest, LiestFelderUndUebergehtUnbekannte) {
    // The unknown top-level key "extra" is skipped, and "size" is given for one platform and
    // omitted for the other, so both forms must be accepted.
    const auto m = qv::update_manifest_lesen(R"({
      "version": "0.7.0", "notes": "Neu", "pub_date": "2026-12-01T00:00:00Z", "extra": [1, 2],
      "platforms": {
        "linux-x86_64": {"url": "https://h/q", "signature": "c2ln", "size": 3},
        "windows-x86_64": {"url": "https://h/q.exe", "signature": "d2lu"}
      }})");
    ASSERT_TRUE(m.ok()) << m.fehler();
    EXPECT_EQ(m.wert().version, "0.7.0");
    EXPECT_EQ(m.wert().notes, "Neu");
    EXPECT_EQ(m.wert().platforms.at("linux-x86_64").url, "https://h/q");
    EXPECT_EQ(m.wert().platforms.at("windows-x86_64").signatur, "d2lu");
    EXPECT_TRUE(qv::update_manifest_lesen(R"({"version":"1.0.0","notes":null,"platforms":{}})").ok());
    const auto nul = qv::update_manifest_lesen(R"({"version":"1.0.0","notes":"a\u0000b","platforms":{}})");
    ASSERT_TRUE(nul.ok()) << nul.fehler();
    EXPECT_EQ(nul.wert().notes, std::string("a\0b", 3));
}

TEST(UpdateManifest, LehntFalscheFormenAb) {
    // This is the smallest accepted manifest, 34 bytes long, so a byte appended to it sits in
    // column 35, as the exact parser message below expects.
    const std::string gueltig = R"({"version":"0.7.0","platforms":{}})";
    // Each case breaks one rule: empty text, an array at the top, a cut-off object, a missing or
    // non-string version, missing or non-object platforms, wrongly typed notes or pub_date, a
    // platform that is no object, a missing signature, a non-string url, and a raw NUL in four
    // positions.
    for (const std::string& json : std::initializer_list<std::string>{
             "",
             "[]",
             R"({"version":"0.7.0","platforms":{)",
             R"({"platforms":{}})",
             R"({"version":7,"platforms":{}})",
             R"({"version":"0.7.0"})",
             R"({"version":"0.7.0","platforms":[]})",
             R"({"version":"0.7.0","notes":5,"platforms":{}})",
             R"({"version":"0.7.0","pub_date":{},"platforms":{}})",
             R"({"version":"0.7.0","platforms":{"linux-x86_64":"https://h/q"}})",
             R"({"version":"0.7.0","platforms":{"linux-x86_64":{"url":"https://h/q"}}})",
             R"({"version":"0.7.0","platforms":{"linux-x86_64":{"url":1,"signature":"x"}}})",
             // A NUL byte does not end the manifest, and raw it is no JSON anywhere.
             gueltig + '\0' + " garbage {{{{",
             '\0' + gueltig,
             R"({"version":"0.7.0",)" + std::string(1, '\0') + R"("platforms":{}})",
             R"({"version":"0.7)" + std::string(1, '\0') + R"(.0","platforms":{}})",
         }) {
        const auto m = qv::update_manifest_lesen(json);
        ASSERT_FALSE(m.ok()) << json;
        EXPECT_TRUE(m.fehler().starts_with("Manifest fehlerhaft: ")) << m.fehler();
    }
    // Refused as any stray byte there, and named as the byte it is.
    EXPECT_EQ(qv::update_manifest_lesen(gueltig + '\0' + "x").fehler(),
              "Manifest fehlerhaft: [json.exception.parse_error.101] parse error at line 1, column 35: syntax error "
              "while parsing value - invalid literal; last read: '\"platforms\":{}}<U+0000>'; expected end of input");
}

TEST(UpdateFrage, GenaueTexte) {
    // A pre-release suffix goes into the question text unchanged.
    const auto f = qv::update_frage("0.7.0-rc.1");
    EXPECT_EQ(f.titel, "Quorvalent aktualisieren");
    EXPECT_EQ(f.text, "Version 0.7.0-rc.1 ist verf\u00fcgbar. Jetzt herunterladen und installieren?");
    EXPECT_EQ(f.bestaetigen, "Installieren");
    EXPECT_EQ(f.abbrechen, "Sp\u00e4ter");
}

TEST(UpdateUrl, NurHttpsKommtDurch) {
    // The constant is copied into a string that outlives the table, so its c_str() can be stored
    // as an expected error next to plain literals.
    const std::string nur_https(qv::kUpdateNurHttps);
    // A null fehler means the URL must pass; otherwise the check must fail with exactly that text.
    const struct {
        const char* url;
        const char* fehler;
    } faelle[] = {
        {"https://127.0.0.1:8443/app/latest.json", nullptr},
        {"https://example.org/app/latest.json", nullptr},
        {"http://127.0.0.1:4317/app/latest.json", nur_https.c_str()},
        {"HTTPS://example.org/app/latest.json", nullptr},  // the parser lower-cases the scheme
        {"ftp://example.org/app/latest.json", nur_https.c_str()},
        {"qv://app/app/latest.json", nur_https.c_str()},
        {"/app/latest.json", "Bad scheme"},
        {"https://exa mple.org/app/latest.json", "Bad hostname"},
    };
    for (const auto& f : faelle) {
        const auto s = qv::update_url_pruefen(f.url);
        // An unexpected success prints as "<ok>" in the mismatch, so fehler() is never read from a
        // success.
        if (f.fehler)
            EXPECT_EQ(s.ok() ? "<ok>" : s.fehler(), f.fehler) << f.url;
        else
            EXPECT_TRUE(s.ok()) << f.url << ": " << s.fehler();
    }
}

// A world of fakes: a clock that only sleeping moves, a network of fixed answers, a dialog with
// scripted answers that may keep the user thinking, and an installer that records what it got.
struct Welt {
    // A fresh key pair per world: anbieten signs with it and einstellungen hands its public key to
    // the check, so only packages signed here verify.
    qv::test::Schluesselpaar paar = qv::test::Schluesselpaar::neu();
    // Fake time, moved only by nachfragen (by bedenkzeit) and by schlafen (by the slept duration).
    std::chrono::seconds jetzt{0};
    // Maps URL to response body; a URL missing here is answered with an HTTP 404 error.
    std::map<std::string, std::string> netz;
    std::vector<std::string> abrufe;
    // Queued user answers; once empty, every further question is answered false, i.e. later.
    std::deque<bool> antworten;
    std::chrono::seconds bedenkzeit{0};
    std::vector<std::string> fragen;
    std::vector<std::chrono::seconds> frage_zeiten;
    std::vector<std::string> installiert;
    std::vector<qv::NachInstallation> neustarts;
    std::vector<std::string> zeilen;
    std::vector<std::pair<std::chrono::seconds, std::chrono::seconds>> schlaf;  // (start, duration)
    // schlafen decrements before testing, so 3 gives three checks and three sleeps, the third
    // returning false; 1 ends the loop after the first sleep.
    int zyklen_bis_ende = 3;

    static constexpr const char* kBasis = "https://briefing.test";
    static constexpr const char* kManifest = "https://briefing.test/app/latest.json";
    static constexpr const char* kPaketUrl = "https://briefing.test/app/quorvalent-0.7.0";
    // The literal is split so the hex escape does not take the following E as a further hex digit.
    const std::string paket = std::string(
        "\x7f"
        "ELF 0.7.0",
        9);

    // The signature's trusted comment carries signatur_version, which may differ from the manifest
    // version, to test a signature made for another release.
    void anbieten(const std::string& version, const std::string& signatur_version) {
        const auto sig = qv::test::b64(paar.signieren(paket, "file:q version:" + signatur_version));
        netz[kManifest] = R"({"version":")" + version + R"(","platforms":{"linux-x86_64":{"url":")" + kPaketUrl +
                          R"(","signature":")" + sig + R"("}}})";
        netz[kPaketUrl] = paket;
    }

    // The running version is 0.6.0 for platform linux-x86_64; with the default base the check
    // fetches kManifest, as the tests show.
    qv::UpdateEinstellungen einstellungen(std::string basis = kBasis) const {
        return {std::move(basis), paar.pubkey_base64(), "linux-x86_64", "0.6.0"};
    }

    qv::UpdateUmgebung umgebung() {
        qv::UpdateUmgebung u;
        // The URL is recorded before the lookup, so failed fetches are counted as well.
        u.abrufen = [this](const std::string& url, qv::UpdateAbruf) -> qv::Ergebnis<std::string> {
            abrufe.push_back(url);
            const auto it = netz.find(url);
            if (it == netz.end()) return qv::Fehler{"HTTP 404 Not Found"};
            return it->second;
        };
        // Records version and the time the question opens, then moves the clock as if the user
        // took bedenkzeit to answer.
        u.nachfragen = [this](const std::string& v) {
            fragen.push_back(v);
            frage_zeiten.push_back(jetzt);
            jetzt += bedenkzeit;
            if (antworten.empty()) return false;
            const bool a = antworten.front();
            antworten.pop_front();
            return a;
        };
        // Records the exact bytes handed over and always asks for a restart.
        u.installieren = [this](std::string_view p) -> qv::Ergebnis<qv::NachInstallation> {
            installiert.emplace_back(p);
            return qv::NachInstallation::neu_starten;
        };
        u.nach_installation = [this](qv::NachInstallation n) { neustarts.push_back(n); };
        u.melden = [this](const std::string& z) { zeilen.push_back(z); };
        // Records where each sleep starts and how long it is, moves the clock by that length, and
        // returns false once the cycle budget is used up.
        u.schlafen = [this](std::chrono::seconds d) {
            schlaf.emplace_back(jetzt, d);
            jetzt += d;
            return --zyklen_bis_ende > 0;
        };
        return u;
    }

    void laufen(std::string basis = kBasis) { qv::update_pruefen(einstellungen(std::move(basis)), umgebung()); }
};

TEST(UpdatePruefen, LokalerModusLehntJedenZyklusOhneAnfrageAb) {
    Welt w;
    w.laufen("http://127.0.0.1:4317");
    EXPECT_EQ(w.zeilen, std::vector<std::string>(3,
                                                 "Update-Prüfung: The configured updater endpoint must use a "
                                                 "secure protocol like `https`."));
    // The HTTP endpoint is refused before any request, in each of the three cycles.
    EXPECT_TRUE(w.abrufe.empty());
    EXPECT_TRUE(w.fragen.empty());
    ASSERT_EQ(w.schlaf.size(), 3u);
    // The first sleep starts at time 0, so each check runs before its sleep; every interval is
    // 21600 s, six hours.
    EXPECT_EQ(w.schlaf[0].first, 0s) << "the first check runs at once";
    for (const auto& [start, dauer] : w.schlaf) EXPECT_EQ(dauer, 21'600s);
}

TEST(UpdatePruefen, KeineFrageBeiGleichenOderAelterenVersionen) {
    // Equal, older, a pre-release of the same version (lower precedence) and build metadata
    // (ignored in precedence) must all raise no question.
    for (const char* version : {"0.6.0", "0.5.9", "0.6.0-rc.2", "0.6.0+neu"}) {
        Welt w;
        w.anbieten(version, version);
        w.laufen();
        EXPECT_TRUE(w.fragen.empty()) << version;
        EXPECT_TRUE(w.zeilen.empty()) << version;
        EXPECT_EQ(w.abrufe, std::vector<std::string>(3, Welt::kManifest)) << version;
    }
}

TEST(UpdatePruefen, SpaeterFragtImNaechstenZyklusErneutUndDerAbstandZaehltAbDerAntwort) {
    Welt w;
    w.anbieten("0.7.0", "0.7.0");
    w.antworten = {false, false, false};
    w.bedenkzeit = 9h;  // the question stays open over night
    w.laufen();
    EXPECT_EQ(w.fragen, std::vector<std::string>(3, "0.7.0"));
    EXPECT_TRUE(w.installiert.empty());
    EXPECT_TRUE(w.zeilen.empty());
    // No package was fetched for an offer the user postponed.
    EXPECT_EQ(w.abrufe, std::vector<std::string>(3, Welt::kManifest));
    ASSERT_EQ(w.frage_zeiten.size(), 3u);
    // First question at 0, answered at 9h, then a 21600 s sleep, so the second question opens at
    // 9h + 21600s: the interval starts at the answer.
    EXPECT_EQ(w.frage_zeiten[1] - w.frage_zeiten[0], 9h + 21'600s);
    EXPECT_EQ(w.schlaf[0].first, 9h);
}

TEST(UpdatePruefen, InstalliertGepruefteBytesDannNeustart) {
    Welt w;
    w.anbieten("0.7.0", "0.7.0");
    w.antworten = {true};
    w.laufen();
    // The installer gets exactly the verified bytes and the restart callback runs once.
    EXPECT_EQ(w.installiert, std::vector<std::string>{w.paket});
    EXPECT_EQ(w.neustarts, std::vector<qv::NachInstallation>{qv::NachInstallation::neu_starten});
    EXPECT_TRUE(w.zeilen.empty());
    // The loop ends after handing over to the restart, so schlafen is never reached.
    EXPECT_TRUE(w.schlaf.empty()) << "nothing after the restart belongs to the task";
}

TEST(UpdatePruefen, JederFehlschlagGibtEineZeileUndNichtsWirdInstalliert) {
    const struct {
        const char* name;
        std::function<void(Welt&)> aendern;
        const char* zeile;
    } faelle[] = {
        {"manifest unreachable", [](Welt& w) { w.netz.erase(Welt::kManifest); },
         "Update-Prüfung: Manifest nicht abrufbar: HTTP 404 Not Found"},
        {"manifest malformed", [](Welt& w) { w.netz[Welt::kManifest] = "{"; }, nullptr},
        {"version not semantic", [](Welt& w) { w.anbieten("0.7", "0.7"); },
         "Update-Prüfung: Manifest fehlerhaft: „0.7“ ist keine semantische Version"},
        {"no package for this platform",
         [](Welt& w) {
             // A manifest that offers only a Windows package.
             w.netz[Welt::kManifest] =
                 R"({"version":"0.7.0","platforms":{"windows-x86_64":{"url":"https://h/x","signature":"eA=="}}})";
         },
         "Update-Prüfung: Manifest enthält kein Paket für linux-x86_64"},
        {"package unreachable", [](Welt& w) { w.netz.erase(Welt::kPaketUrl); },
         "Update-Prüfung: Paket nicht abrufbar: HTTP 404 Not Found"},
        {"package tampered", [](Welt& w) { w.netz[Welt::kPaketUrl][3] ^= 1; },
         "Update-Prüfung: Signaturprüfung: Signatur passt nicht zum Paket"},
        {"signed for an older version", [](Welt& w) { w.anbieten("0.7.0", "0.5.0"); },
         "Update-Prüfung: Signaturprüfung: Signatur gilt nicht für Version 0.7.0"},
        {"package over plain http",
         [](Welt& w) {
             // Only the package URL starts with this text; its "https" (5 characters) becomes
             // "http", so the package URL must pass the same scheme rule as the endpoint.
             auto& m = w.netz[Welt::kManifest];
             m.replace(m.find("https://briefing.test/app/q"), 5, "http");
         },
         "Update-Prüfung: The configured updater endpoint must use a secure protocol like `https`."},
        {"signature not Base64",
         [](Welt& w) {
             auto& m = w.netz[Welt::kManifest];
             // The quoted key with colon and opening quote is 13 characters, so "!" becomes the
             // first character of the signature.
             m.insert(m.find(R"("signature":")") + 13, "!");
         },
         "Update-Prüfung: Signaturprüfung: Signatur ist kein gültiges Base64"},
    };
    // A fresh world per case with one cycle; each case changes the offer after anbieten, so the
    // change is what the check sees.
    for (const auto& f : faelle) {
        Welt w;
        w.zyklen_bis_ende = 1;
        w.anbieten("0.7.0", "0.7.0");
        w.antworten = {true};
        f.aendern(w);
        w.laufen();
        ASSERT_EQ(w.zeilen.size(), 1u) << f.name;
        if (f.zeile)
            EXPECT_EQ(w.zeilen[0], f.zeile) << f.name;
        else
            EXPECT_TRUE(w.zeilen[0].starts_with("Update-Prüfung: Manifest fehlerhaft: ")) << w.zeilen[0];
        EXPECT_TRUE(w.installiert.empty()) << f.name;
        EXPECT_TRUE(w.neustarts.empty()) << f.name;
        // Even after a failure the loop goes on to sleep once.
        EXPECT_EQ(w.schlaf.size(), 1u) << f.name;
    }
}

TEST(UpdatePruefen, InstallationsfehlerWirdGemeldet) {
    Welt w;
    w.zyklen_bis_ende = 1;
    w.anbieten("0.7.0", "0.7.0");
    w.antworten = {true};
    auto u = w.umgebung();
    // Only the installer is swapped; the other fakes still record into w.
    u.installieren = [](std::string_view) -> qv::Ergebnis<qv::NachInstallation> {
        return qv::Fehler{"/opt/q: Permission denied"};
    };
    qv::update_pruefen(w.einstellungen(), u);
    EXPECT_EQ(w.zeilen,
              std::vector<std::string>{"Update-Prüfung: Installation fehlgeschlagen: /opt/q: Permission denied"});
    EXPECT_TRUE(w.neustarts.empty());
}

class ProgrammErsetzen : public ::testing::Test {
protected:
    // Mode 0750 on the old program lets the tests see whether the replacement keeps the old
    // permissions.
    void SetUp() override {
        qv::test::datei_schreiben(ziel_, "alt");
        std::filesystem::permissions(ziel_, std::filesystem::perms(0750));
    }
    std::string inhalt() const { return qv::test::datei_inhalt(ziel_).value_or("<fehlt>"); }
    qv::test::Testordner ordner;
    // A reference into ordner; ordner is declared first, so it exists before ordner_ and ziel_ are
    // initialized.
    const std::filesystem::path& ordner_ = ordner.pfad();
    std::filesystem::path ziel_ = ordner_ / "quorvalent";
};

TEST_F(ProgrammErsetzen, ErsetztMitDenAltenRechtenOhneTempDatei) {
    // The explicit length 8 keeps the bytes after the embedded NUL.
    const std::string neu(
        "\x7f"
        "ELF\0neu",
        8);
    ASSERT_TRUE(qv::programm_ersetzen(ziel_, neu).ok());
    EXPECT_EQ(inhalt(), neu);
    struct stat st {};
    ASSERT_EQ(::stat(ziel_.c_str(), &st), 0);
    // The mask keeps permission and setuid, setgid and sticky bits and drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // Exactly one entry left in the folder: the program, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner_), {}), 1);
}

TEST_F(ProgrammErsetzen, GescheitertesUmbenennenEntferntDieNeueDatei) {
    // A folder in the program's place makes the final rename fail even for root.
    const auto belegt = ordner_ / "belegt";
    std::filesystem::create_directory(belegt);
    qv::test::datei_schreiben(belegt / "drin", "x");
    // A rename cannot replace a non-empty directory, so the final step fails after the new file
    // was written.
    const auto s = qv::programm_ersetzen(belegt, "neu");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.fehler().starts_with(belegt.string() + ": ")) << s.fehler();
    EXPECT_TRUE(std::filesystem::is_directory(belegt));
    // Two entries remain, belegt and the untouched program, so the written temporary file was
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner_), {}), 2) << "temp file left behind";
    EXPECT_EQ(inhalt(), "alt");
}

}  // namespace
