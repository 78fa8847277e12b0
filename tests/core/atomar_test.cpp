#include "core/atomar.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "core/konfig.hpp"
#include "testordner.hpp"

namespace qv {
namespace {

using test::datei_inhalt;
using test::Testordner;

TEST(AtomarSchreiben, ErsetztDateiUndHinterlaesstNichts) {
    Testordner t;
    auto ziel = t.pfad() / "app_konfig.json";
    ASSERT_TRUE(atomar_schreiben(ziel, "alt, und l\u00e4nger").ok());
    ASSERT_TRUE(atomar_schreiben(ziel, "neu").ok());
    EXPECT_EQ(datei_inhalt(ziel), "neu");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.pfad()), {}), 1);
}

TEST(AtomarSchreiben, FehlerIstDerTextDesSystems) {
    Testordner t;
    Status s = atomar_schreiben(t.pfad() / "fehlt" / "app_konfig.json", "x");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler(), "No such file or directory");

    std::filesystem::create_directory(t.pfad() / "ordner");
    std::filesystem::create_directory(t.pfad() / "ordner" / "app_konfig.json");
    s = atomar_schreiben(t.pfad() / "ordner" / "app_konfig.json", "x");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler(), "Is a directory");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.pfad() / "ordner"), {}), 1) << "temp removed";
}

// A writer killed at random moments: every reader afterwards sees one complete version.
TEST(AtomarSchreiben, SigkillMittenImSchreibenLaesstAltOderNeu) {
    Testordner t;
    auto ziel = t.pfad() / "app_konfig.json";
    AppKonfig a = konfig_standard();
    AppKonfig b = konfig_standard();
    b.lokal_ordner = std::string(20000, 'x');  // a longer text widens the window of a torn write
    const std::string text_a = konfig_als_json(a).wert();
    const std::string text_b = konfig_als_json(b).wert();
    ASSERT_TRUE(atomar_schreiben(ziel, text_a).ok());

    std::mt19937 zufall(42);
    int gesehen_b = 0;
    for (int runde = 0; runde < 150; ++runde) {
        int bereit[2];
        ASSERT_EQ(::pipe(bereit), 0);
        pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(bereit[0]);
            for (unsigned i = 0;; ++i) {
                (void)atomar_schreiben(ziel, (i + runde) % 2 ? text_b : text_a);
                if (i == 0) {
                    // The first write is through: from now on a kill lands inside a later one.
                    (void)!::write(bereit[1], "x", 1);
                    ::close(bereit[1]);
                }
            }
        }
        ::close(bereit[1]);
        char zeichen;
        ASSERT_EQ(::read(bereit[0], &zeichen, 1), 1);
        ::close(bereit[0]);
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(zufall));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        auto inhalt = datei_inhalt(ziel);
        ASSERT_TRUE(inhalt == text_a || inhalt == text_b) << "round " << runde << ": " << inhalt.value_or("<none>").size();
        gesehen_b += inhalt == text_b;
        auto gelesen = konfig_aus_json(*inhalt);
        ASSERT_TRUE(gelesen.ok());
    }
    EXPECT_GT(gesehen_b, 0) << "the writer never got through";
}

}  // namespace
}  // namespace qv
