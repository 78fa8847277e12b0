/*
 * Tests the minisign verifier against signatures built in memory and against the minisign
 * command-line tool in both directions. The table test names the exact error for each kind of
 * damage. The order of those errors shows the key id is compared before the signature is checked,
 * and the version must appear as a whole "version:" token in the trusted comment. The tool tests
 * are skipped when minisign is not installed.
 */
#include "core/minisign.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "minisign_hilfe.hpp"
#include "testordner.hpp"

namespace {

using qv::test::Schluesselpaar;

TEST(Minisign, PrueftSchluesselPaketKommentarUndVersion) {
    const auto paar = Schluesselpaar::neu();
    const auto fremd = Schluesselpaar::neu();
    const std::string paket =
        "\x7f"
        "ELF neues Programm\n";
    std::string paket_geaendert = paket;
    // Flips the lowest bit of byte 5, so the data differ by a single bit.
    paket_geaendert[5] ^= 0x01;

    const std::string gut = paar.signieren(paket, "timestamp:1\tfile:quorvalent version:0.7.0");
    // A trusted comment swapped under a valid data signature: the global signature no longer fits.
    std::string kommentar_getauscht = gut;
    // 13 is the length of "version:0.7.0", so only the version in the trusted comment changes; the
    // data signature stays valid and only the global signature fails.
    kommentar_getauscht.replace(kommentar_getauscht.find("version:0.7.0"), 13, "version:0.8.0");
    // "trusted comment:" is 16 characters, so the cut keeps it plus " tim" and drops the rest of
    // the comment and the whole global signature line.
    const std::string abgeschnitten = gut.substr(0, gut.find("trusted comment:") + 20);
    std::string sig_gekuerzt = gut;
    // The signature line starts right after the first newline, so this removes characters 5 to 8
    // of that line. Four Base64 characters are three bytes, leaving the decoded line three bytes
    // short.
    sig_gekuerzt.erase(sig_gekuerzt.find('\n') + 5, 4);  // a Base64 quad less in the signature line

    const struct {
        const char* name;
        std::string signatur;
        std::string daten;
        const char* fehler;  // nullptr: valid
    } faelle[] = {
        {"valid", gut, paket, nullptr},
        {"valid with CRLF lines",
         [&] {
             std::string s;
             for (char c : gut) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return s;
         }(),
         paket, nullptr},
        {"version token between tabs", paar.signieren(paket, "a\tversion:0.7.0\tb"), paket, nullptr},
        {"other key with our key id", fremd.signieren(paket, "version:0.7.0", "ED", paar.id), paket,
         "Signaturprüfung: Signatur passt nicht zum Paket"},
        {"other key, its own id", fremd.signieren(paket, "version:0.7.0"), paket,
         "Signaturprüfung: Signatur stammt von einem anderen Schlüssel"},
        {"key id mismatch", paar.signieren(paket, "version:0.7.0", "ED", "ABCDEFGH"), paket,
         "Signaturprüfung: Signatur stammt von einem anderen Schlüssel"},
        {"one package byte changed", gut, paket_geaendert, "Signaturprüfung: Signatur passt nicht zum Paket"},
        {"trusted comment changed", kommentar_getauscht, paket,
         "Signaturprüfung: vertrauenswürdiger Kommentar nicht signiert"},
        {"comment names another version", paar.signieren(paket, "version:0.6.9"), paket,
         "Signaturprüfung: Signatur gilt nicht für Version 0.7.0"},
        {"version only as part of a token", paar.signieren(paket, "version:0.7.0.1 xversion:0.7.0"), paket,
         "Signaturprüfung: Signatur gilt nicht für Version 0.7.0"},
        {"no version in comment", paar.signieren(paket, "timestamp:1"), paket,
         "Signaturprüfung: Signatur gilt nicht für Version 0.7.0"},
        {"legacy Ed", paar.signieren(paket, "version:0.7.0", "Ed"), paket,
         "Signaturprüfung: nur vorab gehashte Signaturen (ED) werden angenommen"},
        {"truncated file", abgeschnitten, paket, "Signaturprüfung: Signaturdatei nicht lesbar"},
        {"truncated signature line", sig_gekuerzt, paket, "Signaturprüfung: Signaturdatei nicht lesbar"},
        {"empty", "", paket, "Signaturprüfung: Signaturdatei nicht lesbar"},
    };
    // The key is read from the same Base64 form the app carries, then used for every row.
    const auto schluessel = qv::minisign_schluessel_lesen(paar.pubkey_base64());
    ASSERT_TRUE(schluessel.ok()) << schluessel.fehler();
    for (const auto& f : faelle) {
        const auto s = qv::minisign_pruefen(schluessel.wert(), f.signatur, f.daten, "0.7.0");
        if (f.fehler)
            EXPECT_EQ(s.ok() ? std::string("<ok>") : s.fehler(), f.fehler) << f.name;
        else
            EXPECT_TRUE(s.ok()) << f.name << ": " << s.fehler();
    }
}

// Refused: an empty string, input that is not Base64, a missing key line, a first line without the
// "untrusted comment:" prefix, a key line four characters (three bytes) short, and a key line
// tagged "ED" instead of "Ed".
TEST(Minisign, LehntFehlerhafteOeffentlicheSchluesselAb) {
    const auto paar = Schluesselpaar::neu();
    EXPECT_TRUE(qv::minisign_schluessel_lesen(paar.pubkey_base64()).ok());
    const std::string key_line = qv::test::b64("Ed" + paar.id + std::string(32, 'k'));
    for (const std::string& falsch : {
             std::string(""),
             std::string("nicht base64!"),
             qv::test::b64("untrusted comment: x\n"),                              // no key line
             qv::test::b64("kommentar\n" + key_line + "\n"),                       // no comment prefix
             qv::test::b64("untrusted comment: x\n" + key_line.substr(4) + "\n"),  // short key
             qv::test::b64("untrusted comment: x\n" + qv::test::b64("ED" + paar.id + std::string(32, 'k')) + "\n"),
         })
        EXPECT_FALSE(qv::minisign_schluessel_lesen(falsch).ok()) << falsch;
}

// The Debian minisign tool and our verifier read the same files, in both directions.
class MinisignWerkzeug : public ::testing::Test {
protected:
    // `command -v` succeeds only when a minisign program is on the PATH.
    void SetUp() override {
        if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign fehlt";
    }
    int sh(const std::string& befehl) {
        // Runs the command inside the test folder, whose path is wrapped in single quotes for the
        // shell.
        return std::system(("cd '" + ordner_.pfad().string() + "' && " + befehl).c_str());
    }
    std::string lesen(const char* name) { return qv::test::datei_inhalt(ordner_.pfad() / name).value_or(""); }
    void schreiben(const char* name, const std::string& inhalt) {
        qv::test::datei_schreiben(ordner_.pfad() / name, inhalt);
    }
    qv::test::Testordner ordner_;
};

TEST_F(MinisignWerkzeug, WerkzeugSigniertWirPruefen) {
    schreiben("paket", std::string(100'000, 'p'));
    // -W creates the key without a password, so no prompt appears. -t sets the trusted comment
    // that the version check reads.
    ASSERT_EQ(sh("minisign -G -W -p k.pub -s k.key >/dev/null && "
                 "minisign -S -s k.key -m paket -t 'timestamp:1 file:paket version:0.7.0' >/dev/null"),
              0);
    // The tool's public-key file is Base64-encoded first, because the reader takes the key in that
    // form.
    const auto schluessel = qv::minisign_schluessel_lesen(qv::test::b64(lesen("k.pub")));
    ASSERT_TRUE(schluessel.ok()) << schluessel.fehler();
    const auto sig = lesen("paket.minisig");
    EXPECT_TRUE(qv::minisign_pruefen(schluessel.wert(), sig, lesen("paket"), "0.7.0").ok());
    EXPECT_FALSE(qv::minisign_pruefen(schluessel.wert(), sig, lesen("paket") + "x", "0.7.0").ok());
    EXPECT_FALSE(qv::minisign_pruefen(schluessel.wert(), sig, lesen("paket"), "0.7.1").ok());
    // The legacy form the tool still makes on request is refused.
    ASSERT_EQ(sh("minisign -S -l -s k.key -m paket -x alt.minisig -t 'version:0.7.0' >/dev/null"), 0);
    EXPECT_EQ(qv::minisign_pruefen(schluessel.wert(), lesen("alt.minisig"), lesen("paket"), "0.7.0").fehler(),
              "Signaturprüfung: nur vorab gehashte Signaturen (ED) werden angenommen");
}

TEST_F(MinisignWerkzeug, WirSignierenWerkzeugPrueft) {
    // Proves the signatures of the table above are real minisign files, not a format of our own.
    const auto paar = Schluesselpaar::neu();
    const std::string paket(70'000, 'q');
    schreiben("paket", paket);
    schreiben("paket.minisig", paar.signieren(paket, "version:0.7.0"));
    // Decoding the Base64 form gives back the two-line key file, which the tool reads as k.pub.
    const auto pub = qv::base64_entschluesseln(paar.pubkey_base64());
    ASSERT_TRUE(pub.ok());
    schreiben("k.pub", pub.wert());
    // Without -x the tool looks for paket.minisig next to the file, where the helper's signature
    // was written.
    EXPECT_EQ(sh("minisign -V -q -p k.pub -m paket"), 0);
    schreiben("paket", paket + "!");
    EXPECT_NE(sh("minisign -V -q -p k.pub -m paket 2>/dev/null"), 0);
}

}  // namespace
