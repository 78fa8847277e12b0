/*
 * Checks the window-state helpers. One helper stores a window's geometry and flags under a name
 * inside a JSON text and keeps other windows' entries; another reads an entry back only when it is
 * complete and well formed. Others decide whether a saved position still lies on a connected
 * monitor, pick the monitor that holds most of a window, and fit a window and its frame into a
 * monitor's free area. Each test runs a table of cases and names the failing case in the message.
 */
#include "core/fensterzustand.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

TEST(Fensterzustand, RundreiseBehaeltAndereFenster) {
    // Negative x is kept, since a window may sit on a monitor left of the origin. The flags
    // alternate, so two swapped fields would fail.
    const qv::FensterZustand z{1200, 800, -30, 40, true, false, true, false};
    const auto text = qv::fensterzustand_schreiben(R"({"anderes":{"width":1}})", "haupt", z);
    const auto gelesen = qv::fensterzustand_lesen(text, "haupt");
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(gelesen->breite, 1200);
    EXPECT_EQ(gelesen->hoehe, 800);
    EXPECT_EQ(gelesen->x, -30);
    EXPECT_EQ(gelesen->y, 40);
    EXPECT_TRUE(gelesen->maximiert);
    EXPECT_FALSE(gelesen->sichtbar);
    EXPECT_TRUE(gelesen->dekoriert);
    EXPECT_FALSE(gelesen->vollbild);
    // The other window's entry survives the write, so writing into a valid object merges with it.
    EXPECT_NE(text.find("\"anderes\""), std::string::npos);
    // A damaged file is replaced, not merged; also one whose object a NUL byte and more follow.
    EXPECT_TRUE(qv::fensterzustand_lesen(qv::fensterzustand_schreiben("{kaputt", "haupt", z), "haupt"));
    // The text after the NUL makes the whole input invalid. The other window's entry is therefore
    // dropped and only the new one is written, which still reads back.
    const auto ersetzt =
        qv::fensterzustand_schreiben(std::string(R"({"anderes":{"width":1}})") + '\0' + "x", "haupt", z);
    EXPECT_EQ(ersetzt.find("anderes"), std::string::npos) << ersetzt;
    EXPECT_TRUE(qv::fensterzustand_lesen(ersetzt, "haupt"));
}

// One complete valid entry. The cases below damage it in one place each, so a rejection can only
// come from that place.
const std::string kGueltig =
    R"({"haupt":{"width":10,"height":1,"x":0,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})";

// The file with a NUL byte put in at `stelle`.
std::string mit_nul(std::size_t stelle) { return kGueltig.substr(0, stelle) + '\0' + kGueltig.substr(stelle); }

// Any defect yields no state rather than a partial one: empty text, an array, an entry that is not
// an object, only another window's entry, zero width, a fraction, a string as a flag, an x of
// 99999999999, or a missing key.
TEST(Fensterzustand, BeschaedigteEintraegeErgebenNichts) {
    ASSERT_TRUE(qv::fensterzustand_lesen(kGueltig, "haupt"));
    const std::string faelle[] = {
        "",
        "[]",
        R"({"haupt":1})",
        R"({"anderes":{"width":1,"height":1,"x":0,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})",
        R"({"haupt":{"width":0,"height":1,"x":0,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})",
        R"({"haupt":{"width":10.5,"height":1,"x":0,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})",
        R"({"haupt":{"width":10,"height":1,"x":0,"y":0,"maximized":false,"visible":"ja","decorations":true,"fullscreen":false}})",
        R"({"haupt":{"width":10,"height":1,"x":99999999999,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})",
        R"({"haupt":{"width":10,"height":1,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})",
        // A NUL byte does not end the file, and raw it is no JSON anywhere: after the object, before
        // it, between the tokens, inside a key.
        kGueltig + '\0' + " garbage {{{{",
        mit_nul(0),
        mit_nul(kGueltig.find(":{") + 1),
        mit_nul(kGueltig.find("width") + 2),
    };
    for (const auto& f : faelle) EXPECT_FALSE(qv::fensterzustand_lesen(f, "haupt")) << f;
    // An escaped NUL is a character of a key like any other.
    EXPECT_TRUE(qv::fensterzustand_lesen(R"({"an\u0000deres":1,)" + kGueltig.substr(1), "haupt"));
}

// A position counts only if enough of the window lies on the monitors. The cases put the limit
// above a 20 px sliver and at or below 100 px, and a 10 px strip at the bottom edge fails as well.
TEST(Fensterzustand, PositionNurAufEinemVorhandenenMonitor) {
    const std::vector<qv::Rechteck> monitore{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        qv::Rechteck fenster;
        bool ok;
    } faelle[] = {
        {{100, 100, 1360, 900}, true},   {{2000, 50, 1000, 700}, true},   // second monitor
        {{1900, 0, 800, 600}, true},                                      // across both
        {{3300, 100, 800, 600}, false},                                   // right of everything: that monitor is gone
        {{-2000, 100, 800, 600}, false}, {{-780, 100, 800, 600}, false},  // only a 20 px sliver left
        {{-700, 100, 800, 600}, true},                                    // 100 px remain on screen
        {{100, 1070, 800, 600}, false},  {{100, 100, 0, 0}, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(qv::position_auf_monitor(f.fenster, monitore), f.ok) << f.fenster.x << "," << f.fenster.y;
    // With no monitors at all, no position is valid.
    EXPECT_FALSE(qv::position_auf_monitor({0, 0, 100, 100}, {}));
}

// The chosen index is the monitor with the largest overlap. At x 1500 the 800 px window has 420 px
// on monitor 0 and 380 on monitor 1; at x 1700 it has 220 against 580. Unlike the position check,
// a 10 px overlap is enough to pick a monitor. No overlap, or an empty window, gives nullopt.
TEST(Fensterzustand, MonitorMitDemGroesstenTeilDesFensters) {
    const std::vector<qv::Rechteck> monitore{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {-1280, 0, 1280, 1024}};
    const struct {
        qv::Rechteck fenster;
        std::optional<std::size_t> monitor;
    } faelle[] = {
        {{100, 100, 1360, 900}, 0},
        {{2000, 50, 1000, 700}, 1},
        {{1500, 0, 800, 600}, 0},  // more on the left
        {{1700, 0, 800, 600}, 1},
        {{-700, 100, 800, 600}, 2},
        {{-300, 100, 800, 600}, 0},
        {{100, 1070, 800, 600}, 0},
        {{100, 1090, 800, 600}, std::nullopt},  // below the first
        {{5000, 3000, 800, 600}, std::nullopt},
        {{100, 100, 0, 0}, std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(qv::monitor_des_fensters(f.fenster, monitore), f.monitor) << f.fenster.x << "," << f.fenster.y;
    EXPECT_EQ(qv::monitor_des_fensters({0, 0, 100, 100}, {}), std::nullopt);
}

// The expected values show the openbox frame is 1 px left and right, 20 px above and 5 px below
// the inner rectangle. On 1366×768 the height shrinks to 768 − 20 − 5 = 743, and x is pulled back
// to 1366 − 1 − 1360 = 5. A window hanging out at the bottom right gets x = 1920 − 1 − 1100 = 819
// and y = 1080 − 5 − 750 = 325.
TEST(Fensterzustand, FensterPasstMitRahmenInDenFreienBereich) {
    const qv::Rahmen openbox{1, 20, 1, 5};
    const struct {
        const char* name;
        qv::Rechteck innen;
        qv::Rahmen rahmen;
        qv::Rechteck bereich;
        qv::Rechteck erwartet;
        int min_breite, min_hoehe;
    } faelle[] = {
        {"großer Schirm: nichts ändert sich",
         {100, 100, 1360, 900},
         openbox,
         {0, 0, 1920, 1080},
         {100, 100, 1360, 900},
         1080,
         720},
        {"gespeicherte Größe bleibt",
         {150, 100, 1520, 960},
         openbox,
         {0, 0, 1920, 1080},
         {150, 100, 1520, 960},
         1080,
         720},
        {"genau passend", {1, 20, 1918, 1055}, openbox, {0, 0, 1920, 1080}, {1, 20, 1918, 1055}, 1080, 720},
        {"1366×768", {100, 100, 1360, 900}, openbox, {0, 0, 1366, 768}, {5, 20, 1360, 743}, 1080, 720},
        {"1280×800, gespeichert größer",
         {100, 100, 1520, 960},
         openbox,
         {0, 0, 1280, 800},
         {1, 20, 1278, 775},
         1080,
         720},
        {"Rahmen ragt oben und links hinaus",
         {0, 0, 1100, 750},
         openbox,
         {0, 0, 1920, 1080},
         {1, 20, 1100, 750},
         1080,
         720},
        {"Rahmen ragt unten und rechts hinaus",
         {1500, 900, 1100, 750},
         openbox,
         {0, 0, 1920, 1080},
         {819, 325, 1100, 750},
         1080,
         720},
        {"Leiste oben", {200, 0, 1360, 900}, openbox, {0, 32, 1920, 1048}, {200, 52, 1360, 900}, 1080, 720},
        {"zweiter Monitor", {1900, 100, 1100, 750}, openbox, {1920, 0, 1280, 1024}, {1921, 100, 1100, 750}, 1080, 720},
        {"Monitor links vom ersten",
         {-1300, -50, 1360, 900},
         openbox,
         {-1280, 0, 1280, 1024},
         {-1279, 20, 1278, 900},
         1080,
         720},
        // The minimum gives way only where the area is smaller than it.
        {"1024×600: das Minimum weicht",
         {100, 100, 1360, 900},
         openbox,
         {0, 0, 1024, 600},
         {1, 20, 1022, 575},
         1022,
         575},
        {"unter dem Minimum gespeichert",
         {100, 100, 500, 400},
         openbox,
         {0, 0, 1920, 1080},
         {100, 100, 1080, 720},
         1080,
         720},
        {"ohne Rahmen", {0, 0, 1366, 768}, {}, {0, 0, 1366, 768}, {0, 0, 1366, 768}, 1080, 720},
        {"Bereich kleiner als der Rahmen", {50, 50, 1360, 900}, openbox, {0, 0, 1, 10}, {1, 20, 1, 1}, 1, 1},
    };
    for (const auto& f : faelle) {
        // The minimum of 1080×720 goes in and may come back lowered. On 1024×600 the usable
        // 1022×575 becomes the minimum, while a saved 500×400 grows to 1080×720 in place. With an
        // area smaller than the frame, the sizes stop at 1 and the position is the area's corner
        // plus the frame.
        const auto e = qv::fenster_einpassen(f.innen, 1080, 720, f.rahmen, f.bereich);
        EXPECT_EQ((std::array{e.innen.x, e.innen.y, e.innen.breite, e.innen.hoehe}),
                  (std::array{f.erwartet.x, f.erwartet.y, f.erwartet.breite, f.erwartet.hoehe}))
            << f.name;
        EXPECT_EQ((std::array{e.min_breite, e.min_hoehe}), (std::array{f.min_breite, f.min_hoehe})) << f.name;
    }
}

}  // namespace
