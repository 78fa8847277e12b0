#pragma once

// Strict reading of JSON records and the one JSON string form that our files use.
//
// A record is described once per read by a `Satz`: its name for error texts and its fields in
// declared order, each bound to the member it fills. The reader streams the text through
// nlohmann's SAX interface, so the first fault ends reading and its position is where the fault
// is, not where a syntax check would have stopped later:
//
//   AppStatus status;
//   strikt::Satz satz{"struct AppStatus", {strikt::feld("letzte_datei", status.letzte_datei)}};
//   satz.array_regel = strikt::ArrayRegel::genau;   // [x] must hold every field
//   satz.max_tiefe = 128;                            // deeper nesting is refused
//   Status s = strikt::lesen(text, satz);            // error text ends " at line L column C"
//
// A nested record is a field whose `beginnen` creates the target and returns its description:
//
//   strikt::unter("neuestes", [&] { feed.neuestes.emplace(); return eintrag_satz(*feed.neuestes); },
//                 [&] { feed.neuestes.reset(); })   // the second function allows null
//
// A field can also take its value as written, for a caller that hands it to another reader:
//
//   strikt::Rohtexte neu;                              // every value of "neu", in order
//   strikt::Satz satz{"an object", {strikt::feld("neu", neu)}, strikt::ArrayRegel::keine};
//
// Rules, whatever the record:
// - whitespace is space, tab, line feed and carriage return; a byte-order mark is not skipped;
// - a NUL byte is a stray byte like any other, also after the value; inside a string it must be
//   escaped (`\u0000` stays accepted);
// - only whitespace may follow the value; an empty text is an error at line 1 column 0;
// - a record is an object, or an array holding the fields in order (see `ArrayRegel`);
// - a field key is matched byte for byte; a field given twice is "duplicate field `x`", except a
//   raw one (see `Rohtexte`); every other key is skipped whatever its value (also when it repeats);
// - whole numbers are integer tokens only: 300.0 and 1e2 are refused like 2.5;
// - a number of any size is skipped like any other value; beyond the range of a double (1e309)
//   it is an error only where a field takes it;
// - a missing field keeps the value the target already holds, unless it is `pflicht`.
// The caller checks that the text is UTF-8 (`ist_utf8`) before reading when that matters to it;
// nlohmann refuses bad UTF-8 only inside strings.
// Lines and columns count bytes; the column is that of the last byte read (0 before any).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "system/ergebnis.hpp"

namespace qv::strikt {

struct Satz;

// The record a field value opens: `beginnen` prepares the target and describes it; `bei_null`,
// when set, accepts null (and clears the target).
struct Unter {
    std::function<Satz()> beginnen;
    std::function<void()> bei_null;
};

// A field's value as it stands in the text, whatever its type: views into the text being read.
// Such a field may be given more than once; every value is kept, in order, and the caller says what
// a repetition means.
using Rohtexte = std::vector<std::string_view>;

// Fixed-width integers are read within their range; optional texts accept null.
using Ziel =
    std::variant<std::string*, std::optional<std::string>*, std::uint64_t*, std::uint16_t*, bool*, Unter, Rohtexte*>;

struct Feld {
    std::string_view name;
    Ziel ziel;
    bool pflicht = false;  // missing in object form: "missing field `name`"
};

enum class ArrayRegel {
    hoechstens,  // fewer elements leave the rest as they are; one more is an error
    genau,       // the array holds exactly one element per field
    keine,       // only the object form: an array is a type error
};

struct Satz {
    std::string name;  // "struct AppKonfig": the expectation named in type errors
    std::vector<Feld> felder;
    ArrayRegel array_regel = ArrayRegel::hoechstens;
    std::size_t max_tiefe = 0;  // containers nested deeper than this are refused; 0 means no limit
};

template <class T>
Feld feld(std::string_view name, T& ziel, bool pflicht = false) {
    return Feld{name, Ziel{&ziel}, pflicht};
}
inline Feld unter(std::string_view name, std::function<Satz()> beginnen, std::function<void()> bei_null = {},
                  bool pflicht = false) {
    return Feld{name, Ziel{Unter{std::move(beginnen), std::move(bei_null)}}, pflicht};
}

// Reads `text` into the targets of `satz`. On an error the targets may hold part of the text;
// callers read into a scratch record and keep it only on success.
Status lesen(std::string_view text, const Satz& satz);

// The text as nlohmann must be given it. nlohmann takes a NUL byte outside a string for the end of
// the text and never looks at what follows, so `{"a":1}` + NUL + garbage would pass as `{"a":1}`. In
// the copy each such byte is one that nlohmann refuses at the same place, as any stray byte; its
// error echo ("last read") then shows U+0001 for it. `kopie` holds the copy when one is needed.
// Every reader that hands a text to nlohmann by itself goes through here; `lesen` does so already.
std::string_view nlohmann_eingabe(std::string_view text, std::string& kopie);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool ist_utf8(std::string_view text);

// `text` as a JSON string literal: the quotation mark and reverse solidus escaped, \b \t \n \f \r,
// other bytes below 0x20 as \u00xx (lower-case hex); everything else, "/" and non-ASCII included,
// unchanged.
std::string als_json_text(std::string_view text);

}  // namespace qv::strikt
