#include "core/fensterzustand.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Fensterzustand, RundreiseBehaeltAndereFenster) {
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
    EXPECT_NE(text.find("\"anderes\""), std::string::npos);
    // A damaged file is replaced, not merged; also one whose object a NUL byte and more follow.
    EXPECT_TRUE(qv::fensterzustand_lesen(qv::fensterzustand_schreiben("{kaputt", "haupt", z), "haupt"));
    const auto ersetzt =
        qv::fensterzustand_schreiben(std::string(R"({"anderes":{"width":1}})") + '\0' + "x", "haupt", z);
    EXPECT_EQ(ersetzt.find("anderes"), std::string::npos) << ersetzt;
    EXPECT_TRUE(qv::fensterzustand_lesen(ersetzt, "haupt"));
}

const std::string kGueltig =
    R"({"haupt":{"width":10,"height":1,"x":0,"y":0,"maximized":false,"visible":true,"decorations":true,"fullscreen":false}})";

// The file with a NUL byte put in at `stelle`.
std::string mit_nul(std::size_t stelle) { return kGueltig.substr(0, stelle) + '\0' + kGueltig.substr(stelle); }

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
    EXPECT_FALSE(qv::position_auf_monitor({0, 0, 100, 100}, {}));
}

}  // namespace
