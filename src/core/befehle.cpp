#include "core/befehle.hpp"

#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/atomar.hpp"
#include "core/identitaet.hpp"
#include "core/konfig.hpp"
#include "core/strikt_json.hpp"
#include "system/dateisystem.hpp"

namespace qv {

namespace fehlertext {

std::string echo(std::string_view text) {
    // Counted in characters: a byte that does not continue a UTF-8 sequence begins one.
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (zeichen++ == kEchoZeichen) return std::string(text.substr(0, i)) + "\u2026";
    }
    return std::string(text);
}

std::string unbekannter_befehl(std::string_view befehl) { return "Befehl nicht gefunden: " + echo(befehl); }

std::string ungueltiges_argument(std::string_view befehl, std::string_view schluessel, std::string_view grund) {
    return "Ung\u00fcltiges Argument \u201e" + echo(schluessel) + "\u201c f\u00fcr " + echo(befehl) + ": " +
           std::string(grund);
}

std::string nicht_erlaubt(std::string_view befehl) { return "Nicht erlaubt: " + echo(befehl); }

}  // namespace fehlertext

namespace {

BefehlsAntwort wert(std::string text) { return {BefehlsAntwort::Art::wert, std::move(text)}; }
BefehlsAntwort fehler(std::string text) { return {BefehlsAntwort::Art::fehler, std::move(text)}; }

bool leerzeichen(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Scanners over text that nlohmann has already accepted as JSON; they only find the spans.
void leer_ueberspringen(std::string_view t, std::size_t& i) {
    while (i < t.size() && leerzeichen(t[i])) ++i;
}

void text_ueberspringen(std::string_view t, std::size_t& i) {
    ++i;  // opening quote
    while (i < t.size() && t[i] != '"') i += (t[i] == '\\') ? 2 : 1;
    ++i;  // closing quote
}

void wert_ueberspringen(std::string_view t, std::size_t& i) {
    if (t[i] == '"') return text_ueberspringen(t, i);
    if (t[i] == '{' || t[i] == '[') {
        int tiefe = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '"') {
                text_ueberspringen(t, i);
                continue;
            }
            if (c == '{' || c == '[') ++tiefe;
            if (c == '}' || c == ']') --tiefe;
            ++i;
            if (tiefe == 0) return;
        }
        return;
    }
    while (i < t.size() && !leerzeichen(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']') ++i;
}

// Where the fault of an argument text that is no JSON lies: the top-level key whose value holds it,
// when it lies inside the value of one.
class FehlerOrt final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return wert(); }
    bool boolean(bool) override { return wert(); }
    bool number_integer(number_integer_t) override { return wert(); }
    bool number_unsigned(number_unsigned_t) override { return wert(); }
    bool number_float(number_float_t, const string_t&) override { return wert(); }
    bool string(string_t&) override { return wert(); }
    bool binary(binary_t&) override { return wert(); }
    bool start_object(std::size_t) override { return oeffnen(true); }
    bool start_array(std::size_t) override { return oeffnen(false); }
    bool end_object() override { return schliessen(); }
    bool end_array() override { return schliessen(); }
    bool key(string_t& name) override {
        if (tiefe_ == 1) {
            schluessel_ = name;
            wert_offen_ = true;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        im_wert_ = oben_objekt_ && (tiefe_ > 1 || (tiefe_ == 1 && wert_offen_));
        return false;
    }

    std::optional<std::string> schluessel() const { return im_wert_ ? std::optional(schluessel_) : std::nullopt; }

private:
    bool wert() {
        if (tiefe_ == 1) wert_offen_ = false;
        return true;
    }
    bool oeffnen(bool objekt) {
        if (tiefe_ == 0) oben_objekt_ = objekt;
        ++tiefe_;
        return true;
    }
    bool schliessen() {
        if (--tiefe_ == 1) wert_offen_ = false;
        return true;
    }

    std::size_t tiefe_ = 0;
    bool oben_objekt_ = false;
    bool wert_offen_ = false;
    bool im_wert_ = false;
    std::string schluessel_;
};

// An argument text that is no JSON: the member whose value holds the fault and the reader's
// description of it (a lone surrogate "\ud800" in a text, say); nothing when the fault is not
// inside a member's value.
struct Argumentfehler {
    std::string schluessel;
    std::string grund;
};
std::optional<Argumentfehler> argumentfehler(std::string_view t) {
    FehlerOrt ort;
    nlohmann::json::sax_parse(t, &ort, nlohmann::json::input_format_t::json, /*strict=*/true);
    auto schluessel = ort.schluessel();
    if (!schluessel) return std::nullopt;
    // The reader of the settings words the fault and counts its line and column.
    const Status gelesen = strikt::lesen(t, strikt::Satz{"an object", {}});
    if (gelesen) return std::nullopt;
    return Argumentfehler{std::move(*schluessel), gelesen.fehler()};
}

// The raw text of every value of `schluessel` in the top-level object, or nothing when the
// argument text is no JSON object.
std::optional<std::vector<std::string_view>> mitglieder_roh(std::string_view t, std::string_view schluessel) {
    if (!nlohmann::json::accept(t)) return std::nullopt;
    std::size_t i = 0;
    leer_ueberspringen(t, i);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    ++i;
    std::vector<std::string_view> treffer;
    leer_ueberspringen(t, i);
    if (t[i] == '}') return treffer;
    while (i < t.size()) {
        leer_ueberspringen(t, i);
        const std::size_t a = i;
        text_ueberspringen(t, i);
        // Keys may be written with escapes; compare their decoded text.
        const auto name = nlohmann::json::parse(t.substr(a, i - a)).get<std::string>();
        leer_ueberspringen(t, i);
        ++i;  // ':'
        leer_ueberspringen(t, i);
        const std::size_t w = i;
        wert_ueberspringen(t, i);
        if (name == schluessel) treffer.push_back(t.substr(w, i - w));
        leer_ueberspringen(t, i);
        if (i < t.size() && t[i] == ',') {
            ++i;
            continue;
        }
        break;
    }
    return treffer;
}

BefehlsAntwort konfig_schreiben(std::string_view argumente, BefehlsUmgebung& umgebung) {
    constexpr std::string_view befehl = "konfig_schreiben";
    const auto neu_roh = mitglieder_roh(argumente, "neu");
    if (!neu_roh) {
        if (auto f = argumentfehler(argumente))
            return fehler(fehlertext::ungueltiges_argument(befehl, f->schluessel, f->grund));
        return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "kein JSON-Objekt"));
    }
    if (neu_roh->empty()) return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "fehlt"));
    if (neu_roh->size() > 1) return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "doppelt"));
    auto neu = konfig_aus_json(neu_roh->front());
    if (!neu) return fehler(fehlertext::ungueltiges_argument(befehl, "neu", neu.fehler()));

    const auto ordner = umgebung.konfigordner();
    const auto pfad = konfig_pfad(ordner);
    if (!pfad) return fehler("Konfigpfad unbekannt");
    std::error_code ignoriert;  // the write below reports what matters
    std::filesystem::create_directories(pfad->parent_path(), ignoriert);

    const auto text = konfig_als_json(neu.wert());
    if (!text) return fehler(text.fehler());
    // The replace below would rename over a file its owner made read-only; that is refused as a
    // plain write would be, and the file stays as it is.
    if (const auto schutz = system::schreibschutz(*pfad)) return fehler(*schutz);
    if (const auto geschrieben = atomar_schreiben(*pfad, text.wert()); !geschrieben)
        return fehler(geschrieben.fehler());
    if (const auto abgleich = autostart_abgleichen(umgebung.autostart(), neu.wert().autostart); !abgleich)
        return fehler(abgleich.fehler());
    return wert("null");
}

// The shell's own commands that the host answers itself; everything else is unknown.
std::optional<std::string> shell_befehl(std::string_view familie, std::string_view befehl) {
    if (familie != "application") return std::nullopt;
    if (befehl == "version") return nlohmann::json(std::string(identitaet::kVersion)).dump();
    if (befehl == "name") return nlohmann::json(std::string(identitaet::kProduktName)).dump();
    if (befehl == "identifier") return nlohmann::json(std::string(identitaet::kIdentifier)).dump();
    return std::nullopt;
}

}  // namespace

BefehlsAntwort befehle_verteilen(std::string_view befehl, std::string_view argumente, BefehlsUmgebung& umgebung) {
    if (befehl == "konfig_lesen")
        return wert(konfig_kompakt(konfig_laden(umgebung.konfigordner(), umgebung.diagnose())));
    if (befehl == "konfig_schreiben") return konfig_schreiben(argumente, umgebung);
    if (befehl == "app_neustarten") {
        umgebung.neustarten();
        return {BefehlsAntwort::Art::keine, {}};
    }
    return {};
}

BefehlsAntwort seitenaufruf_bearbeiten(const Seitenaufruf& aufruf, BefehlsUmgebung& umgebung,
                                       const ErlaubnisPruefung& erlaubnis) {
    if (!aufruf.eigene_seite) return fehler(std::string(fehlertext::kFremdeSeite));
    const auto trenner = aufruf.befehl.find('|');
    if (trenner == std::string_view::npos) {
        auto antwort = befehle_verteilen(aufruf.befehl, aufruf.argumente, umgebung);
        if (antwort.art == BefehlsAntwort::Art::nicht_meins)
            return fehler(fehlertext::unbekannter_befehl(aufruf.befehl));
        return antwort;
    }
    const auto familie = aufruf.befehl.substr(0, trenner);
    const auto name = aufruf.befehl.substr(trenner + 1);
    if (!erlaubnis || !erlaubnis(familie, name, aufruf.fenster))
        return fehler(fehlertext::nicht_erlaubt(aufruf.befehl));
    if (auto antwort = shell_befehl(familie, name)) return wert(std::move(*antwort));
    return fehler(fehlertext::unbekannter_befehl(aufruf.befehl));
}

}  // namespace qv
