/*
 * Tests autostart_abgleichen, which brings an Autostart implementation into line with the wished
 * state. It uses a fake that records each switch call as "an" or "aus" and can fail either the
 * state query or the switching.
 */
#include "core/autostart.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "testordner.hpp"

namespace qv {
namespace {

class FakeAutostart final : public Autostart {
public:
    std::optional<bool> antwort;  // nothing: the question fails
    // When set, aktivieren and deaktivieren still record the call, then fail with this text.
    std::optional<std::string> schalt_fehler;
    std::vector<std::string> aufrufe;

    Ergebnis<bool> ist_aktiv() override {
        if (!antwort) return Fehler{"Frage fehlgeschlagen"};
        return *antwort;
    }
    Status aktivieren() override { return schalten("an"); }
    Status deaktivieren() override { return schalten("aus"); }

private:
    Status schalten(const char* was) {
        aufrufe.emplace_back(was);
        if (schalt_fehler) return Fehler{*schalt_fehler};
        return Status::erfolg();
    }
};

// A failed query counts as not active. With the wish true it switches on; with the wish false
// nothing is called. A state that already matches the wish calls nothing.
TEST(AutostartRegel, AlleSechsFaelle) {
    struct {
        std::optional<bool> antwort;
        bool wunsch;
        std::vector<std::string> aufrufe;
    } faelle[] = {
        {true, true, {}},   {true, false, {"aus"}},       {false, true, {"an"}},
        {false, false, {}}, {std::nullopt, true, {"an"}}, {std::nullopt, false, {}},
    };
    for (const auto& f : faelle) {
        FakeAutostart a;
        a.antwort = f.antwort;
        Status s = autostart_abgleichen(a, f.wunsch);
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(a.aufrufe, f.aufrufe) << "antwort " << (f.antwort ? int(*f.antwort) : -1) << " wunsch " << f.wunsch;
    }
}

TEST(AutostartRegel, FehlschlagGibtDenTextDesAutostartsZurueck) {
    for (bool wunsch : {true, false}) {
        FakeAutostart a;
        // The reported state is the opposite of the wish, so exactly one switch call is made, and
        // it fails.
        a.antwort = !wunsch;
        a.schalt_fehler = "Zugriff verweigert";
        Status s = autostart_abgleichen(a, wunsch);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.fehler(), "Zugriff verweigert");
        EXPECT_EQ(a.aufrufe.size(), 1u) << "no retry";
    }
}

}  // namespace
}  // namespace qv
