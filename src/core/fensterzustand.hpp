#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Rechteck {
    int x = 0;
    int y = 0;
    int breite = 0;
    int hoehe = 0;
};

// The remembered state of one window: inner size and inner position (of the normal, not maximised
// geometry), and the four flags. The inner position does not depend on the frame, which the
// window manager draws differently in each state.
struct FensterZustand {
    int breite = 0;
    int hoehe = 0;
    int x = 0;
    int y = 0;
    bool maximiert = false;
    bool sichtbar = true;
    bool dekoriert = true;
    bool vollbild = false;
};

// `.window-state.json`: one object per window label. A damaged file or entry gives nothing.
std::optional<FensterZustand> fensterzustand_lesen(std::string_view text, std::string_view label);
// The whole file with this window's entry set; entries of other labels in `bisher` are kept.
std::string fensterzustand_schreiben(std::string_view bisher, std::string_view label, const FensterZustand& zustand);

// A saved position is used only when enough of the window lands on a monitor that exists now.
bool position_auf_monitor(const Rechteck& fenster, const std::vector<Rechteck>& monitore);

}  // namespace qv
