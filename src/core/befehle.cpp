#include "core/befehle.hpp"

#include <cstddef>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/atomar.hpp"
#include "core/identitaet.hpp"
#include "core/konfig.hpp"
#include "core/strikt_json.hpp"
#include "system/dateisystem.hpp"

namespace qv {

namespace {

// What the page sent is echoed with at most this many characters, then "…".
constexpr std::size_t kEchoZeichen = 200;

std::string echo(std::string_view text) {
    // Counted in characters: a byte that does not continue a UTF-8 sequence begins one.
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (zeichen++ == kEchoZeichen) return std::string(text.substr(0, i)) + "\u2026";
    }
    return std::string(text);
}

}  // namespace

namespace fehlertext {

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

// Where the fault of an argument text that is no JSON lies: the top-level key whose value holds it,
// when it lies inside the value of one. A number beyond the range of a double names no key: the
// strict reader reads past it, so a fault it reports lies elsewhere, in another member or in none.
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        const bool zahl_ausser_bereich = dynamic_cast<const nlohmann::detail::out_of_range*>(&ex) != nullptr;
        im_wert_ = !zahl_ausser_bereich && oben_objekt_ && (tiefe_ > 1 || (tiefe_ == 1 && wert_offen_));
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

BefehlsAntwort konfig_schreiben(std::string_view argumente, BefehlsUmgebung& umgebung) {
    constexpr std::string_view befehl = "konfig_schreiben";
    strikt::Rohtexte neu_roh;
    strikt::Satz satz{"an object", {strikt::feld("neu", neu_roh)}, strikt::ArrayRegel::keine};
    const Status gelesen = strikt::lesen(argumente, satz);
    // The argument must also be JSON as nlohmann reads it: nlohmann refuses a number beyond the
    // range of a double wherever it stands, where the reader skips it unless a field takes it.
    FehlerOrt ort;
    std::string kopie;
    const bool json = nlohmann::json::sax_parse(strikt::nlohmann_eingabe(argumente, kopie), &ort,
                                                nlohmann::json::input_format_t::json, /*strict=*/true);
    if (!json || !gelesen) {
        // A fault inside a member's value names that member, in the reader's words with its line
        // and column; anything else is no JSON object.
        if (const auto schluessel = ort.schluessel(); schluessel && !gelesen)
            return fehler(fehlertext::ungueltiges_argument(befehl, *schluessel, gelesen.fehler()));
        return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "kein JSON-Objekt"));
    }
    if (neu_roh.empty()) return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "fehlt"));
    if (neu_roh.size() > 1) return fehler(fehlertext::ungueltiges_argument(befehl, "neu", "doppelt"));
    auto neu = konfig_aus_json(neu_roh.front());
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
        if (const Status s = umgebung.neustarten(); !s) return fehler(s.fehler());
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
