/*
 * Tests a strict JSON reader that fills C++ records through `Satz` descriptions. A description
 * carries a record name used in error texts, field bindings, an array rule and a depth limit.
 * `lesen` returns a `Status` whose error text ends with the line and column of the fault. Unknown
 * fields are skipped, raw fields collect value text as written, and two helpers check UTF-8 and
 * build escaped JSON strings.
 */
#include "core/strikt_json.hpp"

#include <gtest/gtest.h>

namespace qv::strikt {
namespace {

using namespace std::string_literals;

// Records shaped like the feed document's: a nested optional record, required fields,
// exact array length and a depth limit.
struct Eintrag {
    std::string edition, datei;
    std::optional<std::string> schlagzeile;
};
struct Dokument {
    std::optional<Eintrag> neuestes;
};

// Binds fields by reference to `e`. `edition` and `datei` are required, while `schlagzeile` may be
// missing or null. `ArrayRegel::genau` makes the array form need exactly three elements in field
// order, as the ArrayZuKurz case shows.
Satz eintrag_satz(Eintrag& e) {
    Satz s{"struct Eintrag",
           {feld("edition", e.edition, true), feld("datei", e.datei, true), feld("schlagzeile", e.schlagzeile)}};
    s.array_regel = ArrayRegel::genau;
    return s;
}

// The first callback runs for an object or array: it puts a fresh `Eintrag` in place and returns
// its description. The second runs for null and clears the optional. With a depth limit of 4,
// `{"x": [[{}]]}` passes, while `{"x": [[[{}]]]}` fails at column 10, the fifth opening bracket.
Satz dokument_satz(Dokument& d) {
    Satz s{"struct Dokument",
           {unter(
               "neuestes", [&d] { return eintrag_satz(d.neuestes.emplace()); }, [&d] { d.neuestes.reset(); })}};
    s.array_regel = ArrayRegel::genau;
    s.max_tiefe = 4;
    return s;
}

struct Fall {
    const char* name;
    std::string text;
    std::string fehler;  // empty: read succeeds
};

// Makes gtest print only the case name, not the text with its NUL bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// Errors point at the byte where the fault shows. In PflichtFehlt, column 33 is the closing brace
// of the inner object, where the missing `datei` is noticed. The "s literals keep embedded NUL
// bytes and everything after them.
const Fall kFaelle[] = {
    {"Objekt", R"({"neuestes": {"edition": "daily", "datei": "a.html", "x": [1]}})", ""},
    {"Null", R"({"neuestes": null})", ""},
    {"Fehlt", R"({"eintraege": [{"kaputt": true}]})", ""},
    {"ArrayForm", R"([["daily", "a.html", null]])", ""},
    {"PflichtFehlt", R"({"neuestes": {"edition": "daily"}})", "missing field `datei` at line 1 column 33"},
    {"PflichtNull", R"({"neuestes": {"edition": null}})", "invalid type: null, expected a string at line 1 column 29"},
    {"TextStattSatz", R"({"neuestes": "x"})",
     R"(invalid type: string "x", expected struct Eintrag at line 1 column 16)"},
    {"ArrayZuKurz", R"([["daily", "a.html"]])",
     "invalid length 2, expected struct Eintrag with 3 elements at line 1 column 20"},
    {"ArrayZuLang", R"([null, 1])", "invalid length 2, expected struct Dokument with 1 element at line 1 column 8"},
    {"Tiefe4", R"({"x": [[{}]]})", ""},
    {"Tiefe5", R"({"x": [[[{}]]]})", "recursion limit exceeded at line 1 column 10"},
    {"DoppeltVerschachtelt", R"({"neuestes": {"datei": "a", "datei": "b"}})",
     "duplicate field `datei` at line 1 column 35"},
    {"Syntaxfehler", R"({"neuestes": tru})", "syntax error while parsing value - invalid literal at line 1 column 17"},
    {"SchluesselOhneAnfuehrung", "{\n neuestes: 1}",
     "syntax error while parsing object key - invalid literal at line 2 column 3"},
    // A number beyond the range of a double is any JSON value where the value is skipped, and a
    // fault only where a field takes it.
    {"UeberlaufUebersprungen", R"({"x": 1e309, "neuestes": null, "y": -1E+400})", ""},
    {"UeberlaufVerschachteltUebersprungen",
     R"({"x": [1e309, {"z": [2.5e99999]}], "neuestes": {"edition": "d", "datei": "f", "k": 9e999}})", ""},
    {"RiesigeGanzzahlUebersprungen", R"({"x": )" + std::string(400, '9') + R"(, "neuestes": null})", ""},
    {"UnterlaufUebersprungen", R"({"x": 1e-400, "neuestes": null})", ""},
    {"UeberlaufImText", R"({"x": "1e309", "neuestes": {"edition": "1e309 \" 1e309", "datei": "f"}})", ""},
    {"UeberlaufAlsFeldwert", R"({"neuestes": {"edition": 1e309}})",
     "invalid type: floating point `1e309`, expected a string at line 1 column 30"},
    {"NegativerUeberlaufAlsFeldwert", "{\"neuestes\": {\"edition\": \"d\",\n \"datei\": -1.5e400}}",
     "invalid type: floating point `-1.5e400`, expected a string at line 2 column 18"},
    {"UeberlaufAlsSatz", "1e309", "invalid type: floating point `1e309`, expected struct Dokument at line 1 column 5"},
    {"UeberlaufMitMuell", R"({"x": 1e309x})",
     "syntax error while parsing object - invalid literal at line 1 column 12"},
    // A NUL byte is no end of the text: outside a string it is a stray byte where it stands,
    // inside one it must be escaped.
    {"NulNachDemWert", "{\"neuestes\": null}\0 garbage {{{{"s, "trailing characters at line 1 column 19"},
    {"NulAmEnde", "{\"neuestes\": null}\n\0"s, "trailing characters at line 2 column 1"},
    {"NulVorDemWert", "\0{\"neuestes\": null}"s,
     "syntax error while parsing value - invalid literal at line 1 column 1"},
    {"NulImLeerraum", "{\"neuestes\":\n \0 null}"s,
     "syntax error while parsing value - invalid literal at line 2 column 2"},
    {"NulNachZahl", "{\"x\": 12\0}"s, "syntax error while parsing object - invalid literal at line 1 column 9"},
    {"NulNachUeberlauf", "{\"x\": 1e309\0, \"neuestes\": null}"s,
     "syntax error while parsing object - invalid literal at line 1 column 12"},
    {"NulImUebersprungenenWert", "{\"x\": [1,\0 2], \"neuestes\": null}"s,
     "syntax error while parsing value - invalid literal at line 1 column 10"},
    {"NulImText", "{\"neuestes\": {\"edition\": \"da\0ily\", \"datei\": \"f\"}}"s,
     "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to "
     "\\u0000 at line 1 column 29"},
    {"NulImUebersprungenenText", "{\"x\": \"a\0\", \"neuestes\": null}"s,
     "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to "
     "\\u0000 at line 1 column 9"},
    {"NulImSchluessel", "{\"neu\0estes\": null}"s,
     "syntax error while parsing object key - invalid string: control character U+0000 (NUL) must be escaped "
     "to \\u0000 at line 1 column 6"},
    {"NulMaskiert", R"({"neuestes": {"edition": "d\u0000", "datei": "f"}, "x\u0000": "\u0000"})", ""},
};

class StriktLesen : public testing::TestWithParam<Fall> {};

// Each case reads into a fresh `Dokument`; an empty expected text means the read must succeed.
TEST_P(StriktLesen, LiestOderNenntDenFehler) {
    Dokument d;
    Status s = lesen(GetParam().text, dokument_satz(d));
    EXPECT_EQ(s.ok() ? "" : s.fehler(), GetParam().fehler);
}

// The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Satzbeschreibung, StriktLesen, testing::ValuesIn(kFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses one `Dokument` across reads, so the null read shows that an earlier entry is cleared.
TEST(StriktLesen, FuelltVerschachteltenSatz) {
    Dokument d;
    ASSERT_TRUE(lesen(R"({"neuestes": ["weekly", "w.html", "Kopf"]})", dokument_satz(d)).ok());
    ASSERT_TRUE(d.neuestes);
    EXPECT_EQ(d.neuestes->edition, "weekly");
    EXPECT_EQ(d.neuestes->datei, "w.html");
    EXPECT_EQ(d.neuestes->schlagzeile, "Kopf");
    ASSERT_TRUE(lesen(R"({"neuestes": null})", dokument_satz(d)).ok());
    EXPECT_FALSE(d.neuestes);
    // An escaped NUL is a character of the string like any other.
    ASSERT_TRUE(lesen(R"({"neuestes": ["a\u0000b", "\u0000", null]})", dokument_satz(d)).ok());
    ASSERT_TRUE(d.neuestes);
    // The "s literals let the comparison include the embedded NUL.
    EXPECT_EQ(d.neuestes->edition, "a\0b"s);
    EXPECT_EQ(d.neuestes->datei, "\0"s);
}

// `eintrag_satz` sets no depth limit, so 100000 nested arrays under a skipped field are accepted.
// The missing-field error points at the closing brace: 6 bytes of prefix and 200000 brackets put
// it at column 200007.
TEST(StriktLesen, TiefeOhneGrenzeUndUebersprungen) {
    std::string tief = std::string(100000, '[') + std::string(100000, ']');
    Eintrag e;
    Satz s = eintrag_satz(e);
    EXPECT_EQ(lesen(R"({"x": )" + tief + "}", s).fehler(), "missing field `edition` at line 1 column 200007");
    EXPECT_TRUE(lesen(R"({"edition": "d", "datei": "f", "x": )" + tief + "}", s).ok());
}

// A raw field hands out its values as written, whatever their type and spacing; it may repeat,
// and a plain field beside it keeps its rules.
TEST(StriktLesen, RohesFeldGibtJedenWertWieGeschrieben) {
    const struct {
        const char* text;
        ArrayRegel regel;
        std::vector<std::string_view> roh;
        std::string fehler;  // empty: read succeeds
    } faelle[] = {
        {R"({"neu": "a\"}]\\" })", ArrayRegel::hoechstens, {R"("a\"}]\\")"}, ""},
        {"{\"neu\"\n:\t-1.5E+3\r\n}", ArrayRegel::hoechstens, {"-1.5E+3"}, ""},
        {R"({"neu":7})", ArrayRegel::hoechstens, {"7"}, ""},
        {R"({"neu" : null, "name": "n"})", ArrayRegel::hoechstens, {"null"}, ""},
        {"{\"neu\" :\n {\"a\": \"}\", \"b\": [1, {\"c\": \"]\"}]} }",
         ArrayRegel::hoechstens,
         {"{\"a\": \"}\", \"b\": [1, {\"c\": \"]\"}]}"},
         ""},
        {R"({"n\u0065u": [ 1 , [] ]})", ArrayRegel::hoechstens, {"[ 1 , [] ]"}, ""},
        // Repeated at the top in order, never from inside another value.
        {R"({"neu": 1, "x": {"neu": 2}, "neu": [3], "neu": true})", ArrayRegel::hoechstens, {"1", "[3]", "true"}, ""},
        {R"({"x": 1})", ArrayRegel::hoechstens, {}, ""},
        {R"(["n" , {"b": 1}])", ArrayRegel::hoechstens, {R"({"b": 1})"}, ""},
        {"[\"n\",\n 2 ]", ArrayRegel::hoechstens, {"2"}, ""},
        // Numbers beyond the range of a double come back as written.
        {R"({"neu": [1e309, -2E400], "neu": 1e309})", ArrayRegel::hoechstens, {"[1e309, -2E400]", "1e309"}, ""},
        {R"({"neu": 1, "name": "a", "name": "b"})",
         ArrayRegel::hoechstens,
         {"1"},
         "duplicate field `name` at line 1 column 30"},
        {R"({"neu": [1, }, "neu": 2})",
         ArrayRegel::hoechstens,
         {},
         "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal at line 1 column 13"},
        {R"(["n", 1])", ArrayRegel::keine, {}, "invalid type: sequence, expected an object at line 1 column 1"},
        {R"({"neu": ["n", 1]})", ArrayRegel::keine, {R"(["n", 1])"}, ""},
    };
    // `Rohtexte` gathers each top-level value of "neu" in order, even when the key is written with
    // escapes. Values gathered before an error stay in it.
    for (const auto& f : faelle) {
        Rohtexte roh;
        std::string name;
        // `hoechstens` lets the array form be shorter than the field list, binding elements in
        // field order. `keine` rejects the array form outright.
        Satz s{"an object", {feld("name", name), feld("neu", roh)}, f.regel};
        const Status gelesen = lesen(f.text, s);
        EXPECT_EQ(gelesen.ok() ? "" : gelesen.fehler(), f.fehler) << f.text;
        EXPECT_EQ(roh, f.roh) << f.text;
    }
}

// Rejects truncated sequences, overlong forms, surrogates, code points above U+10FFFF and stray
// continuation or Latin-1 bytes.
TEST(Utf8, NurGueltigeFolgenSindUtf8) {
    struct {
        const char* text;
        bool ok;
    } faelle[] = {
        {"", true},
        {"a\u00e4\u20ac\U0001F600", true},
        {"\xC3", false},              // cut off
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xF6", false},              // Latin-1 ö
        {"\x80", false},
    };
    for (const auto& f : faelle) EXPECT_EQ(ist_utf8(f.text), f.ok) << f.text;
}

TEST(JsonText, MaskiertAnfuehrungszeichenBackslashUndSteuerzeichen) {
    EXPECT_EQ(als_json_text("a\"\\/\b\f\n\r\t\x01\x1f\x7f\u00fc"),
              "\"a\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\u00fc\"");
}

}  // namespace
}  // namespace qv::strikt
