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

// The monitor a window lies on: the one that holds the most of it; none when it lies on none.
std::optional<std::size_t> monitor_des_fensters(const Rechteck& fenster, const std::vector<Rechteck>& monitore);

// What the window manager's frame adds around the inner rectangle on each side.
struct Rahmen {
    int links = 0;
    int oben = 0;
    int rechts = 0;
    int unten = 0;
};

struct Einpassung {
    Rechteck innen;
    int min_breite = 0;
    int min_hoehe = 0;
};

// A window with its frame fits the free area of its screen (without panels): its inner size
// shrinks to what the area leaves, and the minimum inner size gives way where the area is smaller;
// it moves only as far as its frame sticks out. A window that fits keeps size and place.
Einpassung fenster_einpassen(const Rechteck& innen, int min_breite, int min_hoehe, const Rahmen& rahmen,
                             const Rechteck& bereich);

}  // namespace qv
