/*
 * Checks the embedded asset table against the ui folder of the source tree, then the request rules
 * built on it. The first test walks every regular file and requires a key "/" plus its relative
 * path with identical bytes, and no key without a file. Later tests cover how request paths map to
 * keys and content types, type sniffing, the CSP hash's form and the order of the script hashes.
 */
#include "core/assets.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>

#include "core/csp_hash.hpp"
#include "testordner.hpp"

namespace qv {
namespace {

const std::filesystem::path kUi = std::filesystem::path(QV_SOURCE_DIR) / "ui";

TEST(Assets, JederSchluesselGibtGenauDieBytesSeinerDatei) {
    std::set<std::string> dateien;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kUi)) {
        if (!e.is_regular_file()) continue;
        // For example ui/js/x.js gives "/js/x.js"; generic_string uses forward slashes on every
        // system.
        std::string schluessel = "/" + std::filesystem::relative(e.path(), kUi).generic_string();
        dateien.insert(schluessel);
        auto inhalt = asset_suchen(schluessel);
        ASSERT_TRUE(inhalt) << schluessel;
        EXPECT_EQ(*inhalt, test::datei_inhalt(e.path())) << schluessel;
    }
    std::set<std::string> tabelle;
    for (const auto& e : asset_tabelle()) {
        tabelle.emplace(e.schluessel);
        // The stored data must stay below the original size plus 16 bytes.
        EXPECT_LT(e.komprimiert.size(), e.groesse + 16) << e.schluessel;
    }
    // Set equality: no file without a key and no key without a file.
    EXPECT_EQ(tabelle, dateien);
    for (const char* k : {"/index.html", "/app.css", "/app.js", "/ansichten.js"}) EXPECT_TRUE(tabelle.count(k)) << k;
    // Lookup is exact: no slash is added and case counts.
    EXPECT_FALSE(asset_suchen("index.html")) << "keys start with /";
    EXPECT_FALSE(asset_suchen("/INDEX.HTML"));
}

TEST(Assets, JederAufrufEntpacktNeu) {
    auto a = asset_suchen("/app.js");
    auto b = asset_suchen("/app.js");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // Equal bytes but separate buffers: each call unpacks into storage of its own.
    EXPECT_NE(a->data(), b->data());
}

// The cases: empty or "/" mean index.html; a missing slash or ".html" is added; one trailing slash
// is dropped, a second falls back; percent escapes are decoded; unknown paths, broken escapes and
// ".." fall back to index.html.
TEST(Assets, AnfragepfadRegeln) {
    struct {
        const char* anfrage;
        const char* schluessel;
        const char* typ;
    } faelle[] = {
        {"", "/index.html", "text/html"},
        {"/", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/index", "/index.html", "text/html"},
        {"/app.css", "/app.css", "text/css"},
        {"/app.css/", "/app.css", "text/css"},
        {"/app.css//", "/index.html", "text/html"},
        {"/app%2Ecss", "/app.css", "text/css"},
        {"/%61nsichten.js", "/ansichten.js", "text/javascript"},
        {"/app.js", "/app.js", "text/javascript"},
        {"app.js", "/app.js", "text/javascript"},
        {"/nichts.png", "/index.html", "text/html"},
        {"/a/b/", "/index.html", "text/html"},
        {"/%", "/index.html", "text/html"},
        {"/app.js%zz", "/index.html", "text/html"},
        {"/../ui/app.js", "/index.html", "text/html"},
    };
    for (const auto& f : faelle) {
        AssetAntwort a = asset_liefern(f.anfrage);
        EXPECT_EQ(a.schluessel, f.schluessel) << f.anfrage;
        EXPECT_EQ(a.inhaltstyp, f.typ) << f.anfrage;
        // value_or keeps a missing key from throwing, so the test fails with a mismatch.
        EXPECT_EQ(a.inhalt, asset_suchen(f.schluessel).value_or("?")) << f.anfrage;
    }
}

TEST(Assets, InhaltstypNachNameUndInhalt) {
    EXPECT_EQ(asset_inhaltstyp("/a.HTML", ""), "text/html");
    // Without an extension the content decides: a leading doctype after whitespace gives HTML,
    // anything else octet-stream.
    EXPECT_EQ(asset_inhaltstyp("/daten", "\n <!DOCTYPE html><html>"), "text/html");
    EXPECT_EQ(asset_inhaltstyp("/daten", "{}"), "application/octet-stream");
    EXPECT_EQ(asset_inhaltstyp("/x.json", "{}"), "application/json");
}

TEST(Assets, CspHashIstDieQuellformDesSha256) {
    // sodium_init gives 0 or 1 on success and a negative value on failure.
    ASSERT_GE(sodium_init(), 0);
    const std::pair<std::string_view, std::string_view> faelle[] = {
        {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
        {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
        {"alert('Hallo');", "'sha256-aV5tqRL+qWGkuS9LFLVv5WMI1ldktz5yzpz7ftN2I5k='"},
    };
    // The expected values are fixed texts in quoted 'sha256-...' form.
    for (const auto& [skript, erwartet] : faelle) EXPECT_EQ(csp_hash(skript), erwartet) << skript;
}

TEST(Assets, CspHashesDerSkripteInSchluesselreihenfolge) {
    ASSERT_GE(sodium_init(), 0);
    const std::vector<std::string> erwartet = {csp_hash(asset_suchen("/ansichten.js").value()),
                                               csp_hash(asset_suchen("/app.js").value())};
    // Key order puts "/ansichten.js" before "/app.js".
    EXPECT_EQ(std::vector<std::string>(asset_skript_hashes().begin(), asset_skript_hashes().end()), erwartet);
}

}  // namespace
}  // namespace qv
