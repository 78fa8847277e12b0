/*
 * Checks the pure functions behind the feed watcher against tables of inputs. feed_lesen and
 * app_status_lesen decide which JSON texts are accepted and what they yield, and app_status_text
 * must produce exact bytes that app_status_lesen reads back unchanged. The announcement helpers
 * pick a title, a body text and whether that text is masked for markup. Each row holds an input
 * and its expected outcome, and a loop compares them, so a new case needs only a new row.
 */
#include "core/feed.hpp"

#include "core/benachrichtigung.hpp"

#include <gtest/gtest.h>

namespace {

using qv::FeedEintrag;
using namespace std::string_literals;

// Builds an object whose "x" holds tiefe-1 nested empty arrays, so the deepest value sits at depth
// tiefe. For tiefe 3 it gives {"x":[[]],"neuestes":null}: the object plus two arrays. The table
// uses it to pin the limit, with 128 accepted and 129 refused. tiefe must be at least 1, since
// tiefe-1 becomes a string length.
std::string verschachtelt(int tiefe) {
    return "{\"x\":" + std::string(tiefe - 1, '[') + std::string(tiefe - 1, ']') + ",\"neuestes\":null}";
}

TEST(FeedLesen, NimmtGueltigeDokumenteUndLehntFehlerhafteAb) {
    // Fields are edition, file, headline and date text; the last two stay empty here.
    const FeedEintrag daily{"daily", "a.html", std::nullopt, std::nullopt};
    const struct {
        std::string text;
        bool ok;
        std::optional<FeedEintrag> neuestes;
    } faelle[] = {
        {"{}", true, std::nullopt},
        {"{\"neuestes\":null}", true, std::nullopt},
        {"{\"Neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}", true, std::nullopt},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}", true, daily},
        {" \t\r\n{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}} \n", true, daily},
        {"{\"neuestes\":{\"edition\":\"daily\"}}", false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"Datei\":\"a.html\"}}", false, {}},
        {"{\"neuestes\":{\"edition\":1,\"datei\":\"a.html\"}}", false, {}},
        {"{\"neuestes\":{\"edition\":null,\"datei\":\"a.html\"}}", false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":null}}", false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\",\"schlagzeile\":3}}", false, {}},
        {"{\"neuestes\":\"a.html\"}", false, {}},
        {"{\"neuestes\":null,\"neuestes\":null}", false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\",\"datei\":\"b\"}}", false, {}},
        {"{\"x\":1,\"x\":\"zwei\",\"neuestes\":null}", true, std::nullopt},
        {"{\"eintraege\":[{\"edition\":5},null,[1,2,{\"b\":false}]],\"build\":123,\"hinweis\":true,"
         "\"neuestes\":{\"titel\":5,\"edition\":\"daily\",\"kernpunkte\":[1,{}],\"datum\":null,"
         "\"datei\":\"a.html\",\"schlagzeile\":null,\"x\":-1.5e3}}",
         true, daily},
        {"[{\"edition\":\"daily\",\"datei\":\"a.html\"}]", true, daily},
        {"[null]", true, std::nullopt},
        {"{\"eintraege\":[{\"kurs\":1e309}],\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\",\"k\":-1e400}}",
         true, daily},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\",\"schlagzeile\":1e309}}", false, {}},
        {"[]", false, {}},
        {"[null,null]", false, {}},
        {"{\"neuestes\":[\"daily\",\"a.html\",\"Kopf\",null]}", true,
         FeedEintrag{"daily", "a.html", "Kopf", std::nullopt}},
        {"{\"neuestes\":[\"daily\",\"a.html\"]}", false, {}},
        {"{\"neuestes\":[\"daily\",\"a.html\",null,null,null]}", false, {}},
        {"\xEF\xBB\xBF{}", false, {}},
        {"{} x", false, {}},
        {"{}{}", false, {}},
        {"", false, {}},
        {"   ", false, {}},
        {"null", false, {}},
        {"\"a\"", false, {}},
        {"7", false, {}},
        {"{\"neuestes\":null", false, {}},
        {verschachtelt(128), true, std::nullopt},
        {verschachtelt(129), false, {}},
        {verschachtelt(200), false, {}},
        // A NUL byte is not the end of the document, and raw it is no JSON anywhere.
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}\0 garbage {{{{"s, false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}\n\0"s, false, {}},
        {"\0{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}"s, false, {}},
        {"{\"neuestes\": \0 {\"edition\":\"daily\",\"datei\":\"a.html\"}}"s, false, {}},
        {"{\"eintraege\":[\"a\0\"],\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a.html\"}}"s, false, {}},
        {"{\"neuestes\":{\"edition\":\"daily\",\"datei\":\"a\0.html\"}}"s, false, {}},
        {R"({"eintraege":["a\u0000"],"neuestes":{"edition":"daily","datei":"a.html","schlagzeile":"\u0000"}})", true,
         FeedEintrag{"daily", "a.html", "\0"s, std::nullopt}},
    };
    // ASSERT stops at a row with the wrong acceptance, so wert() is never read from a refused
    // result. The input is cut to 120 characters because the nesting rows are long, and the
    // parser's message is added only when the text is refused.
    for (const auto& f : faelle) {
        const auto r = qv::feed_lesen(f.text);
        ASSERT_EQ(r.ok(), f.ok) << f.text.substr(0, 120) << (r.ok() ? "" : " -> " + r.fehler());
        if (f.ok) {
            EXPECT_EQ(r.wert().neuestes, f.neuestes) << f.text.substr(0, 120);
        }
    }
}

// A refusal names the expected type, and for the array form also the required element count: 1 for
// a Feed and 4 for a FeedEintrag.
TEST(FeedLesen, FehlertexteNennenDenErwartetenSatz) {
    EXPECT_NE(qv::feed_lesen("7").fehler().find("struct Feed"), std::string::npos);
    EXPECT_NE(qv::feed_lesen("[]").fehler().find("struct Feed with 1 element"), std::string::npos);
    EXPECT_NE(qv::feed_lesen("{\"neuestes\":[\"a\"]}").fehler().find("struct FeedEintrag with 4 elements"),
              std::string::npos);
    EXPECT_NE(qv::feed_lesen("{\"neuestes\":3}").fehler().find("struct FeedEintrag"), std::string::npos);
    EXPECT_NE(qv::app_status_lesen("[]").fehler().find("struct AppStatus with 1 element"), std::string::npos);
}

// The status file is an object or a one-element array. A repeated letzte_datei, a byte order mark
// or a raw NUL refuses it, and other keys are ignored.
TEST(AppStatus, LiestNurGueltigeStatusdateien) {
    const struct {
        std::string text;
        bool ok;
        std::optional<std::string> letzte;
    } faelle[] = {
        {"{}", true, std::nullopt},
        {"{\"letzte_datei\": null}", true, std::nullopt},
        {"{\n  \"letzte_datei\": \"a.html\"\n}", true, "a.html"},
        {"[\"a.html\"]", true, "a.html"},
        {"{\"andere\": 1, \"letzte_datei\": \"a\"}", true, "a"},
        {"", false, {}},
        {"nicht json", false, {}},
        {"\xEF\xBB\xBF{\"letzte_datei\": \"a\"}", false, {}},
        {"5", false, {}},
        {"null", false, {}},
        {"{\"letzte_datei\": 5}", false, {}},
        {"{\"letzte_datei\": \"a\", \"letzte_datei\": \"a\"}", false, {}},
        {"[]", false, {}},
        {"[\"a\", \"b\"]", false, {}},
        {"{\"letzte_datei\": \"a\"}\0 garbage"s, false, {}},
        {"\0{\"letzte_datei\": \"a\"}"s, false, {}},
        {"{\"letzte_datei\":\0 \"a\"}"s, false, {}},
        {"{\"letzte_datei\": \"a\0b\"}"s, false, {}},
        {R"({"letzte_datei": "a\u0000b"})", true, "a\0b"s},
    };
    for (const auto& f : faelle) {
        const auto r = qv::app_status_lesen(f.text);
        ASSERT_EQ(r.ok(), f.ok) << f.text;
        if (f.ok) {
            EXPECT_EQ(r.wert().letzte_datei, f.letzte) << f.text;
        }
    }
}

TEST(AppStatus, SchreibtGenaueBytesUndLiestSieZurueck) {
    EXPECT_EQ(qv::app_status_text("2026-03-01-daily.html"), "{\n  \"letzte_datei\": \"2026-03-01-daily.html\"\n}");
    const struct {
        std::string datei;
        std::string geschrieben;
    } faelle[] = {
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"a\nb", "\"a\\nb\""},
        {"\b\t\f\r", "\"\\b\\t\\f\\r\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"a/b\x7f\xc3\xa4", "\"a/b\x7f\xc3\xa4\""},
    };
    for (const auto& f : faelle) {
        const std::string text = qv::app_status_text(f.datei);
        EXPECT_EQ(text, "{\n  \"letzte_datei\": " + f.geschrieben + "\n}");
        const auto zurueck = qv::app_status_lesen(text);
        ASSERT_TRUE(zurueck.ok()) << text;
        EXPECT_EQ(zurueck.wert().letzte_datei, f.datei);
    }
}

// The edition is matched exactly, case included. "Daily", the empty string and an unknown edition
// all get the generic title.
TEST(Ankuendigung, TitelNachEdition) {
    const std::pair<const char*, const char*> faelle[] = {
        {"daily", "Neues Daily Briefing"}, {"weekly", "Neues Weekly"}, {"hotstocks", "Neue Hot Stocks"},
        {"Daily", "Neues Briefing"},       {"", "Neues Briefing"},     {"monthly", "Neues Briefing"},
    };
    for (const auto& [edition, titel] : faelle) EXPECT_EQ(qv::ankuendigung_titel(edition), titel) << edition;
}

// A headline wins whenever it is present, even if empty. Only an absent headline lets the date
// text through, and only when both are absent is the fixed sentence used.
TEST(Ankuendigung, TextFaelltDerReiheNachZurueck) {
    using O = std::optional<std::string>;
    const struct {
        O schlagzeile, datum_text;
        const char* text;
    } faelle[] = {
        {"Kopf", "1. März", "Kopf"},
        {"", "1. März", ""},
        {std::nullopt, "1. März", "1. März"},
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, "Jetzt in der App lesen."},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(qv::ankuendigung_text(FeedEintrag{"daily", "a", f.schlagzeile, f.datum_text}), f.text);
}

// All five XML special characters are replaced and existing entities are not recognised, so
// "&amp;" is masked again; non-ASCII text passes unchanged.
TEST(Ankuendigung, TextWirdFuerMarkupMaskiert) {
    EXPECT_EQ(qv::fuer_markup("Zinsen <fallen> & \"Öl\" steigt's"),
              "Zinsen &lt;fallen&gt; &amp; &quot;Öl&quot; steigt&apos;s");
    EXPECT_EQ(qv::fuer_markup("&amp;"), "&amp;amp;");
    EXPECT_EQ(qv::fuer_markup(""), "");
}

// Only the exact capability "body-markup" turns masking on, and names that differ in case, spacing
// or prefix do not. A failed capability query (nullopt) also leads to masking.
TEST(Ankuendigung, NurEinDienstMitBodyMarkupBekommtMaskiertenText) {
    using Liste = std::optional<std::vector<std::string>>;
    const std::string text = "S&P 500 <b>fällt</b> \"stark\"";
    const std::string maskiert = "S&amp;P 500 &lt;b&gt;fällt&lt;/b&gt; &quot;stark&quot;";
    const struct {
        const char* was;
        Liste faehigkeiten;
        std::string erwartet;
    } faelle[] = {
        {"dunst", Liste{{"actions", "body", "body-hyperlinks", "icon-static", "body-markup"}}, maskiert},
        {"nur body-markup", Liste{{"body-markup"}}, maskiert},
        {"ohne body-markup", Liste{{"actions", "body", "body-hyperlinks"}}, text},
        {"keine Fähigkeiten", Liste{std::vector<std::string>{}}, text},
        {"nur ähnliche Namen", Liste{{"Body-Markup", "body-markup ", "x-body-markup"}}, text},
        {"Frage gescheitert", std::nullopt, maskiert},
    };
    for (const auto& f : faelle) EXPECT_EQ(qv::benachrichtigung_koerper(text, f.faehigkeiten), f.erwartet) << f.was;
}

}  // namespace
