/*
 * Reads and writes the window-state file, which holds one JSON object per window label, and checks
 * or adjusts saved geometry against the current monitors and free area. Reading discards an entry
 * if any field is missing or has the wrong type. Writing replaces only the entry for the given
 * label and keeps the others. The geometry helpers work on plain rectangles and widen to long or
 * long long before adding positions and extents.
 */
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
    // Values are limited to a quarter of the int range, so a stored position plus a stored size
    // stays within int; for example, INT_MAX/4 plus INT_MAX/4 is about INT_MAX/2.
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
    // With exceptions disabled, a parse error yields a discarded value instead of throwing, which
    // is turned into no result below.
    const auto datei = Json::parse(strikt::nlohmann_eingabe(text, kopie), nullptr, false);
    if (datei.is_discarded() || !datei.is_object()) return std::nullopt;
    const auto eintrag = datei.find(std::string(label));
    if (eintrag == datei.end() || !eintrag->is_object()) return std::nullopt;
    const auto b = ganzzahl(*eintrag, "width"), h = ganzzahl(*eintrag, "height");
    const auto x = ganzzahl(*eintrag, "x"), y = ganzzahl(*eintrag, "y");
    const auto m = wahrheit(*eintrag, "maximized"), s = wahrheit(*eintrag, "visible");
    const auto d = wahrheit(*eintrag, "decorations"), v = wahrheit(*eintrag, "fullscreen");
    // All eight fields must be present with the right type, and width and height must be positive;
    // zero or negative x and y are accepted.
    if (!b || !h || !x || !y || !m || !s || !d || !v || *b <= 0 || *h <= 0) return std::nullopt;
    return FensterZustand{*b, *h, *x, *y, *m, *s, *d, *v};
}

std::string fensterzustand_schreiben(std::string_view bisher, std::string_view label, const FensterZustand& z) {
    std::string kopie;
    auto datei = Json::parse(strikt::nlohmann_eingabe(bisher, kopie), nullptr, false);
    // A previous file that is damaged or is not an object is replaced by an empty object, so any
    // entries it held for other labels are lost.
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

std::optional<std::size_t> monitor_des_fensters(const Rechteck& f, const std::vector<Rechteck>& monitore) {
    std::optional<std::size_t> bester;
    long long beste_flaeche = 0;
    for (std::size_t i = 0; i < monitore.size(); ++i) {
        const auto& m = monitore[i];
        const long long breite =
            std::min<long long>(static_cast<long long>(f.x) + f.breite, static_cast<long long>(m.x) + m.breite) -
            std::max<long long>(f.x, m.x);
        const long long hoehe =
            std::min<long long>(static_cast<long long>(f.y) + f.hoehe, static_cast<long long>(m.y) + m.hoehe) -
            std::max<long long>(f.y, m.y);
        // The strict comparison keeps the earlier monitor when overlaps are equal, and zero or
        // negative overlap never qualifies.
        if (breite <= 0 || hoehe <= 0 || breite * hoehe <= beste_flaeche) continue;
        beste_flaeche = breite * hoehe;
        bester = i;
    }
    return bester;
}

namespace {

// One axis: the inner extent and its start, for a frame of `vorn` + `hinten` in the area [anfang, anfang + platz).
void achse_einpassen(int& start, int& laenge, int& minimum, int vorn, int hinten, int anfang, int platz) {
    // A window keeps at least one pixel, even on an area its frame alone fills.
    const int frei = std::max(1, platz - vorn - hinten);
    minimum = std::clamp(minimum, 0, frei);
    laenge = std::clamp(laenge, minimum, frei);
    // With the window as large as the area allows, the lower bound never lies above the upper one;
    // on an area smaller than the frame the frame's leading edge wins, where the title bar is.
    const long long unten = static_cast<long long>(anfang) + vorn;
    // Trace for an area at 0 with size 1000, frame 30 and 10, and window length 1200 at start 50:
    // frei is 960, so length becomes 960; unten is 30 and oben is max(30, 1000-10-960=30)=30, so
    // start becomes 30. A 500-long window at 100 gets oben 490 and stays at 100.
    const long long oben = std::max(unten, static_cast<long long>(anfang) + platz - hinten - laenge);
    start = static_cast<int>(std::clamp<long long>(start, unten, oben));
}

}  // namespace

Einpassung fenster_einpassen(const Rechteck& innen, int min_breite, int min_hoehe, const Rahmen& rahmen,
                             const Rechteck& bereich) {
    Einpassung e{innen, min_breite, min_hoehe};
    // The two axes are fitted independently, each lowering its own minimum where the area on that
    // axis is smaller.
    achse_einpassen(e.innen.x, e.innen.breite, e.min_breite, rahmen.links, rahmen.rechts, bereich.x, bereich.breite);
    achse_einpassen(e.innen.y, e.innen.hoehe, e.min_hoehe, rahmen.oben, rahmen.unten, bereich.y, bereich.hoehe);
    return e;
}

}  // namespace qv
