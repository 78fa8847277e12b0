#include "core/strikt_json.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

namespace qv::strikt {
namespace {

using json = nlohmann::json;

// What the lexer has taken from the text so far. nlohmann's own count includes the end of input
// and so says "column 1" for an empty text; ours counts only bytes really handed out.
struct Zaehler {
    std::size_t gelesen = 0;
    bool am_ende = false;
};

// A char iterator that counts what nlohmann reads and notices when it reaches the end.
class ZaehlIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ZaehlIterator(const char* p, Zaehler* z) : p_(p), z_(z) {}
    reference operator*() const { return *p_; }
    ZaehlIterator& operator++() {
        ++p_;
        ++z_->gelesen;
        return *this;
    }
    ZaehlIterator operator++(int) {
        auto alt = *this;
        ++*this;
        return alt;
    }
    bool operator==(const ZaehlIterator& o) const {
        bool gleich = p_ == o.p_;
        if (gleich) z_->am_ende = true;
        return gleich;
    }
    bool operator!=(const ZaehlIterator& o) const { return !(*this == o); }

private:
    const char* p_;
    Zaehler* z_;
};

std::string position_text(std::string_view text, std::size_t n) {
    n = std::min(n, text.size());
    std::size_t zeile = 1;
    std::size_t zeilenanfang = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            ++zeile;
            zeilenanfang = i + 1;
        }
    }
    return " at line " + std::to_string(zeile) + " column " + std::to_string(n - zeilenanfang);
}

std::string erwartung(const Ziel& ziel) {
    struct {
        std::string operator()(std::string*) const { return "a string"; }
        std::string operator()(std::optional<std::string>*) const { return "a string or null"; }
        std::string operator()(std::uint64_t*) const { return "u64"; }
        std::string operator()(std::uint16_t*) const { return "u16"; }
        std::string operator()(bool*) const { return "a boolean"; }
        std::string operator()(const Unter& u) const { return u.beginnen ? u.beginnen().name : "a record"; }
        std::string operator()(Rohtexte*) const { return "any value"; }
    } namen;
    return std::visit(namen, ziel);
}

std::string array_erwartung(const Satz& s) {
    std::string n = std::to_string(s.felder.size());
    std::string elemente = s.felder.size() == 1 ? " element" : " elements";
    if (s.array_regel == ArrayRegel::genau) return s.name + " with " + n + elemente;
    return s.name + " with at most " + n + elemente;
}

bool ist_ganzzahl_token(std::string_view roh) { return roh.find_first_of(".eE") == std::string_view::npos; }

bool ziffer(char c) { return c >= '0' && c <= '9'; }

bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a value begins that follows a token ending at `nach`: past the blanks and the one `:` or
// `,` between them, which the lexer has already accepted by then.
std::size_t wert_anfang(std::string_view text, std::size_t nach) {
    while (nach < text.size() && leer(text[nach])) ++nach;
    if (nach < text.size() && (text[nach] == ':' || text[nach] == ',')) ++nach;
    while (nach < text.size() && leer(text[nach])) ++nach;
    return nach;
}

// A complete JSON number: -?(0|[1-9]d*)(.d+)?([eE][+-]?d+)?
bool ist_json_zahl(std::string_view t) {
    std::size_t i = 0;
    const auto ziffern = [&] {
        const std::size_t von = i;
        while (i < t.size() && ziffer(t[i])) ++i;
        return i > von;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (!ziffern()) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!ziffern()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!ziffern()) return false;
    }
    return i == t.size();
}

// Numbers beyond the range of a double, by the byte offset where each ends. nlohmann ends the whole
// parse at such a number, even under a key that is ignored; they are handed to it as a harmless
// 0.000… of the same length, and the reader takes them from here whenever it needs the real text.
using Ersetzungen = std::map<std::size_t, std::string>;

// What nlohmann reads in place of a NUL byte outside a string: a byte it refuses wherever it stands
// there, as it refuses any stray byte ("invalid literal").
constexpr char kNulErsatz = '\x01';

// The one pass over the bytes outside strings that makes nlohmann's copy of the text: every NUL
// becomes kNulErsatz and, when `originale` is given, every number beyond the range of a double a
// 0.000… kept there. Nothing changes length, so a position in the copy is the same in the text.
// False when nothing needed replacing. The strings are tracked as the lexer reads them, which is
// all that counts up to the first fault, where the lexer stops.
bool ersetzen(std::string_view text, std::string& ersatz, Ersetzungen* originale) {
    bool ersetzt = false;
    const auto kopie = [&]() -> std::string& {
        if (!ersetzt) ersatz.assign(text);
        ersetzt = true;
        return ersatz;
    };
    bool in_text = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_text) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_text = false;
            continue;
        }
        if (c == '"') {
            in_text = true;
            continue;
        }
        if (c == '\0') {
            kopie()[i] = kNulErsatz;
            continue;
        }
        if (!originale || (c != '-' && !ziffer(c))) continue;
        std::size_t ende = i;
        while (ende < text.size() &&
               (ziffer(text[ende]) || std::string_view("+-.eE").find(text[ende]) != std::string_view::npos))
            ++ende;
        const std::string_view token = text.substr(i, ende - i);
        // The shortest number out of range is 1e309.
        if (token.size() >= 5 && ist_json_zahl(token)) {
            double wert = 0;
            if (std::from_chars(token.data(), token.data() + token.size(), wert).ec == std::errc::result_out_of_range) {
                std::string& ziel = kopie();
                const std::size_t anfang = i + (c == '-' ? 1 : 0);
                ziel[anfang] = '0';
                ziel[anfang + 1] = '.';
                std::fill(ziel.begin() + static_cast<std::ptrdiff_t>(anfang + 2),
                          ziel.begin() + static_cast<std::ptrdiff_t>(ende), '0');
                originale->emplace(ende, token);
            }
        }
        i = ende - 1;
    }
    return ersetzt;
}

class Leser final : public nlohmann::json_sax<json> {
public:
    Leser(std::string_view text, const Satz& satz, const Zaehler& z, const Ersetzungen& originale)
        : text_(text), satz_(satz), z_(z), originale_(originale) {}

    const std::optional<std::string>& fehler() const { return fehler_; }

    bool null() override { return skalar(Token{"null", Art::null}); }
    bool boolean(bool val) override {
        return skalar(Token{std::string("boolean `") + (val ? "true" : "false") + "`", Art::wahrheit, {}, 0, val});
    }
    bool number_integer(number_integer_t val) override {
        if (val >= 0) return number_unsigned(static_cast<number_unsigned_t>(val));
        return skalar(Token{"integer `" + std::to_string(val) + "`", Art::negativ}, true);
    }
    bool number_unsigned(number_unsigned_t val) override {
        return skalar(Token{"integer `" + std::to_string(val) + "`", Art::ganz, {}, val}, true);
    }
    bool number_float(number_float_t, const string_t& gelesen) override {
        const auto ersetzt = originale_.find(position(true));
        const std::string& roh = ersetzt == originale_.end() ? gelesen : ersetzt->second;
        // nlohmann turns an integer beyond 64 bits into a float; it stays an integer for us.
        if (ist_ganzzahl_token(roh)) return skalar(Token{"integer `" + roh + "`", Art::zu_gross}, true);
        return skalar(Token{"floating point `" + roh + "`", Art::bruch}, true);
    }
    bool string(string_t& val) override {
        return skalar(Token{"string " + als_json_text(val), Art::text, std::move(val)});
    }
    bool binary(binary_t&) override { return fehlschlag("invalid type: binary data", position()); }

    bool start_object(std::size_t) override { return behaelter_beginnen(true); }
    bool start_array(std::size_t) override { return behaelter_beginnen(false); }

    bool key(string_t& val) override {
        token_ende_ = position();
        if (ueberspringen_ > 0) return true;
        Rahmen& r = rahmen_.back();
        r.unbekannt = true;
        for (std::size_t i = 0; i < r.satz.felder.size(); ++i) {
            const Feld& f = r.satz.felder[i];
            if (f.name != val) continue;
            if (r.gesehen[i] && !std::holds_alternative<Rohtexte*>(f.ziel))
                return fehlschlag("duplicate field `" + val + "`", position());
            r.gesehen[i] = true;
            r.unbekannt = false;
            r.feld = i;
            break;
        }
        return true;
    }

    bool end_object() override { return behaelter_beenden(); }
    bool end_array() override { return behaelter_beenden(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string_view was = ex.what();
        std::string text;
        if (was.find("unexpected end of input") != std::string_view::npos) {
            text = "EOF while parsing a value";
        } else if (was.find("; expected end of input") != std::string_view::npos) {
            text = "trailing characters";
        } else {
            // Keep nlohmann's description, without its own (differently counted) position.
            auto p = was.find("parse error");
            auto doppelpunkt = p == std::string_view::npos ? p : was.find(": ", p);
            text = std::string(doppelpunkt == std::string_view::npos ? was : was.substr(doppelpunkt + 2));
            // "last read" echoes the lexer's buffer, which need not even be where the fault is.
            if (auto zuletzt = text.find("; last read"); zuletzt != std::string::npos) text.resize(zuletzt);
        }
        fehlschlag(text, z_.gelesen);
        return false;
    }

private:
    enum class Art { null, wahrheit, ganz, negativ, zu_gross, bruch, text };
    struct Token {
        Token(std::string b, Art a, std::string t = {}, std::uint64_t z = 0, bool w = false)
            : beschreibung(std::move(b)), art(a), text(std::move(t)), zahl(z), wahr(w) {}
        std::string beschreibung;
        Art art;
        std::string text;
        std::uint64_t zahl;
        bool wahr;
    };
    struct Rahmen {
        Satz satz;
        bool objekt;
        std::vector<bool> gesehen;
        std::size_t feld = 0;     // object: the field whose value comes next
        bool unbekannt = false;   // object: the next value belongs to a key that is no field
        std::size_t element = 0;  // array: index of the next element
    };
    // Where the next value goes: nowhere (skip), a field of the open record, or the top record.
    struct Platz {
        const Feld* feld = nullptr;
        bool oben = false;
        bool ueberspringen = false;
    };

    std::size_t position(bool zahl = false) const {
        // A number is only known once the byte after it was read; that byte is given back.
        return (zahl && !z_.am_ende && z_.gelesen > 0) ? z_.gelesen - 1 : z_.gelesen;
    }

    bool fehlschlag(const std::string& text, std::size_t pos) {
        if (!fehler_) fehler_ = text + position_text(text_, pos);
        return false;
    }

    bool typfehler(const std::string& gefunden, const std::string& erwartet, std::size_t pos) {
        return fehlschlag("invalid type: " + gefunden + ", expected " + erwartet, pos);
    }

    // Resolves the slot of the value that starts now; false when that is already a fault.
    bool platz_nehmen(Platz& platz, std::size_t pos) {
        if (rahmen_.empty()) {
            platz.oben = true;
            return true;
        }
        Rahmen& r = rahmen_.back();
        if (r.objekt) {
            if (r.unbekannt) {
                platz.ueberspringen = true;
            } else {
                platz.feld = &r.satz.felder[r.feld];
            }
            r.unbekannt = false;
            return true;
        }
        std::size_t i = r.element++;
        if (i >= r.satz.felder.size()) {
            return fehlschlag("invalid length " + std::to_string(i + 1) + ", expected " + array_erwartung(r.satz), pos);
        }
        platz.feld = &r.satz.felder[i];
        return true;
    }

    bool skalar(Token t, bool zahl = false) {
        const std::size_t pos = position(zahl);
        const std::size_t vorher = token_ende_;
        token_ende_ = pos;
        if (ueberspringen_ > 0) return true;
        Platz platz;
        if (!platz_nehmen(platz, pos)) return false;
        if (platz.ueberspringen) return true;
        if (platz.oben) return typfehler(t.beschreibung, satz_.name, pos);
        if (auto* roh = std::get_if<Rohtexte*>(&platz.feld->ziel)) {
            const std::size_t anfang = wert_anfang(text_, vorher);
            (*roh)->push_back(text_.substr(anfang, pos - anfang));
            return true;
        }
        return zuweisen(*platz.feld, std::move(t), pos);
    }

    bool zuweisen(const Feld& f, Token t, std::size_t pos) {
        const Ziel& z = f.ziel;
        if (auto* s = std::get_if<std::string*>(&z)) {
            if (t.art != Art::text) return typfehler(t.beschreibung, "a string", pos);
            **s = std::move(t.text);
            return true;
        }
        if (auto* o = std::get_if<std::optional<std::string>*>(&z)) {
            if (t.art == Art::null) {
                (*o)->reset();
                return true;
            }
            if (t.art != Art::text) return typfehler(t.beschreibung, "a string or null", pos);
            **o = std::move(t.text);
            return true;
        }
        if (auto* b = std::get_if<bool*>(&z)) {
            if (t.art != Art::wahrheit) return typfehler(t.beschreibung, "a boolean", pos);
            **b = t.wahr;
            return true;
        }
        if (auto* u = std::get_if<Unter>(&z)) {
            if (t.art == Art::null && u->bei_null) {
                u->bei_null();
                return true;
            }
            return typfehler(t.beschreibung, erwartung(z), pos);
        }
        // The two integer fields.
        std::string erwartet = erwartung(z);
        switch (t.art) {
            case Art::ganz: break;
            case Art::negativ:
            case Art::zu_gross: return fehlschlag("invalid value: " + t.beschreibung + ", expected " + erwartet, pos);
            default: return typfehler(t.beschreibung, erwartet, pos);
        }
        if (auto* g = std::get_if<std::uint64_t*>(&z)) {
            **g = t.zahl;
            return true;
        }
        auto* k = std::get<std::uint16_t*>(z);
        if (t.zahl > 0xFFFF) return fehlschlag("invalid value: " + t.beschreibung + ", expected u16", pos);
        *k = static_cast<std::uint16_t>(t.zahl);
        return true;
    }

    bool behaelter_beginnen(bool objekt) {
        std::size_t pos = position();
        token_ende_ = pos;
        if (satz_.max_tiefe != 0 && tiefe_ + 1 > satz_.max_tiefe) {
            return fehlschlag("recursion limit exceeded", pos);
        }
        ++tiefe_;
        if (ueberspringen_ > 0) {
            ++ueberspringen_;
            return true;
        }
        Platz platz;
        if (!platz_nehmen(platz, pos)) return false;
        if (platz.ueberspringen) {
            ueberspringen_ = 1;
            return true;
        }
        const char* gefunden = objekt ? "map" : "sequence";
        Satz satz;
        if (platz.oben) {
            satz = satz_;
        } else if (auto* u = std::get_if<Unter>(&platz.feld->ziel)) {
            satz = u->beginnen();
        } else if (auto* roh = std::get_if<Rohtexte*>(&platz.feld->ziel)) {
            // Skipped like an unknown value, from the bracket just read to its partner.
            roh_ = {*roh, pos - 1};
            ueberspringen_ = 1;
            return true;
        } else {
            return typfehler(gefunden, erwartung(platz.feld->ziel), pos);
        }
        if (!objekt && satz.array_regel == ArrayRegel::keine) return typfehler(gefunden, satz.name, pos);
        std::vector<bool> gesehen(satz.felder.size(), false);
        rahmen_.push_back(Rahmen{std::move(satz), objekt, std::move(gesehen)});
        return true;
    }

    bool behaelter_beenden() {
        --tiefe_;
        std::size_t pos = position();
        token_ende_ = pos;
        if (ueberspringen_ > 0) {
            if (--ueberspringen_ == 0 && roh_.ziel) {
                roh_.ziel->push_back(text_.substr(roh_.anfang, pos - roh_.anfang));
                roh_ = {};
            }
            return true;
        }
        Rahmen& r = rahmen_.back();
        if (r.objekt) {
            for (std::size_t i = 0; i < r.satz.felder.size(); ++i) {
                if (r.satz.felder[i].pflicht && !r.gesehen[i]) {
                    return fehlschlag("missing field `" + std::string(r.satz.felder[i].name) + "`", pos);
                }
            }
        } else if (r.satz.array_regel == ArrayRegel::genau && r.element != r.satz.felder.size()) {
            return fehlschlag("invalid length " + std::to_string(r.element) + ", expected " + array_erwartung(r.satz),
                              pos);
        }
        rahmen_.pop_back();
        return true;
    }

    std::string_view text_;
    const Satz& satz_;
    const Zaehler& z_;
    const Ersetzungen& originale_;
    std::vector<Rahmen> rahmen_;
    std::size_t ueberspringen_ = 0;  // open containers of a skipped value
    std::size_t tiefe_ = 0;
    std::size_t token_ende_ = 0;  // where the last token seen ended: a raw scalar begins after it
    struct {
        Rohtexte* ziel = nullptr;
        std::size_t anfang = 0;
    } roh_;  // the raw value being skipped, when the skipped value is one
    std::optional<std::string> fehler_;
};

}  // namespace

Status lesen(std::string_view text, const Satz& satz) {
    // nlohmann skips a byte-order mark by itself; here it is no JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return Fehler{"expected value" + position_text(text, 1)};
    std::string ersatz;
    Ersetzungen originale;
    const std::string_view eingabe = ersetzen(text, ersatz, &originale) ? std::string_view(ersatz) : text;
    Zaehler z;
    Leser leser(text, satz, z, originale);
    ZaehlIterator anfang(eingabe.data(), &z);
    ZaehlIterator ende(eingabe.data() + eingabe.size(), &z);
    bool ok = json::sax_parse(anfang, ende, &leser, json::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/false);
    if (ok && !leser.fehler()) return Status::erfolg();
    return Fehler{leser.fehler().value_or("invalid JSON")};
}

std::string_view nlohmann_eingabe(std::string_view text, std::string& kopie) {
    return ersetzen(text, kopie, nullptr) ? std::string_view(kopie) : text;
}

bool ist_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t laenge;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            laenge = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            laenge = 3;
            if (c == 0xE0) min2 = 0xA0;  // overlong
            if (c == 0xED) max2 = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            laenge = 4;
            if (c == 0xF0) min2 = 0x90;  // overlong
            if (c == 0xF4) max2 = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (i + laenge > n) return false;
        if (p[i + 1] < min2 || p[i + 1] > max2) return false;
        for (std::size_t k = 2; k < laenge; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        }
        i += laenge;
    }
    return true;
}

std::string als_json_text(std::string_view text) {
    std::string aus;
    aus.reserve(text.size() + 2);
    aus.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"': aus += "\\\""; break;
            case '\\': aus += "\\\\"; break;
            case '\b': aus += "\\b"; break;
            case '\t': aus += "\\t"; break;
            case '\n': aus += "\\n"; break;
            case '\f': aus += "\\f"; break;
            case '\r': aus += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char puffer[8];
                    std::snprintf(puffer, sizeof puffer, "\\u%04x", static_cast<unsigned>(c));
                    aus += puffer;
                } else {
                    aus.push_back(c);
                }
        }
    }
    aus.push_back('"');
    return aus;
}

}  // namespace qv::strikt
