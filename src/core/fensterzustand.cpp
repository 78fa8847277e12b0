#include "core/fensterzustand.hpp"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "core/strikt_json.hpp"

namespace qv {

namespace {

using Json = nlohmann::ordered_json;

std::optional<int> ganzzahl(const Json& o, const char* name) {
    const auto it = o.find(name);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < INT_MIN / 4 || v > INT_MAX / 4) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> wahrheit(const Json& o, const char* name) {
    const auto it = o.find(name);
    if (it == o.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

}  // namespace

std::optional<FensterZustand> fensterzustand_lesen(std::string_view text, std::string_view label) {
    std::string kopie;
    const auto datei = Json::parse(strikt::nlohmann_eingabe(text, kopie), nullptr, false);
    if (datei.is_discarded() || !datei.is_object()) return std::nullopt;
    const auto eintrag = datei.find(std::string(label));
    if (eintrag == datei.end() || !eintrag->is_object()) return std::nullopt;
    const auto b = ganzzahl(*eintrag, "width"), h = ganzzahl(*eintrag, "height");
    const auto x = ganzzahl(*eintrag, "x"), y = ganzzahl(*eintrag, "y");
    const auto m = wahrheit(*eintrag, "maximized"), s = wahrheit(*eintrag, "visible");
    const auto d = wahrheit(*eintrag, "decorations"), v = wahrheit(*eintrag, "fullscreen");
    if (!b || !h || !x || !y || !m || !s || !d || !v || *b <= 0 || *h <= 0) return std::nullopt;
    return FensterZustand{*b, *h, *x, *y, *m, *s, *d, *v};
}

std::string fensterzustand_schreiben(std::string_view bisher, std::string_view label, const FensterZustand& z) {
    std::string kopie;
    auto datei = Json::parse(strikt::nlohmann_eingabe(bisher, kopie), nullptr, false);
    if (datei.is_discarded() || !datei.is_object()) datei = Json::object();
    Json eintrag;
    eintrag["width"] = z.breite;
    eintrag["height"] = z.hoehe;
    eintrag["x"] = z.x;
    eintrag["y"] = z.y;
    eintrag["maximized"] = z.maximiert;
    eintrag["visible"] = z.sichtbar;
    eintrag["decorations"] = z.dekoriert;
    eintrag["fullscreen"] = z.vollbild;
    datei[std::string(label)] = std::move(eintrag);
    return datei.dump(2);
}

bool position_auf_monitor(const Rechteck& f, const std::vector<Rechteck>& monitore) {
    // The title bar must be reachable: at least this much of the window on one monitor.
    const long min_breite = std::min(f.breite, 64), min_hoehe = std::min(f.hoehe, 32);
    if (min_breite <= 0 || min_hoehe <= 0) return false;
    for (const auto& m : monitore) {
        const long links = std::max<long>(f.x, m.x),
                   rechts = std::min<long>(long(f.x) + f.breite, long(m.x) + m.breite);
        const long oben = std::max<long>(f.y, m.y), unten = std::min<long>(long(f.y) + f.hoehe, long(m.y) + m.hoehe);
        if (rechts - links >= min_breite && unten - oben >= min_hoehe) return true;
    }
    return false;
}

}  // namespace qv
