/*
 * Tests atomar_schreiben and temp_reste_entfernen against real files, with a fresh Testordner per
 * case. The checks cover the written content, the error text on failure, how symbolic links are
 * followed, the file modes kept, and the entries left in a folder, which shows that no temporary
 * file survives. Leftover temporary files are named after the target plus ".tmp-", a process id,
 * "-" and a counter. The last test forks writers and kills them with SIGKILL mid-write. It then
 * checks that each read sees a whole version and that konfig_laden clears what the killed writers
 * left.
 */
#include "core/atomar.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <random>
#include <sstream>
#include <vector>

#include "core/konfig.hpp"
#include "testordner.hpp"

namespace qv {
namespace {

using test::datei_inhalt;
using test::Testordner;

// The longer text goes first, so any leftover tail would show if the file were overwritten in
// place. The entry count of 1 shows that nothing but the target remains in the folder.
TEST(AtomarSchreiben, ErsetztDateiUndHinterlaesstNichts) {
    Testordner t;
    auto ziel = t.pfad() / "app_konfig.json";
    ASSERT_TRUE(atomar_schreiben(ziel, "alt, und l\u00e4nger").ok());
    ASSERT_TRUE(atomar_schreiben(ziel, "neu").ok());
    EXPECT_EQ(datei_inhalt(ziel), "neu");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.pfad()), {}), 1);
}

// A missing parent folder and a target that is itself a directory both fail. The status carries
// the plain system message, with no prefix added.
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
    // Only the inner directory remains, so a temporary file made beside it before the failing step
    // was removed again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.pfad() / "ordner"), {}), 1) << "temp removed";
}

// Counts a folder's entries, so a test can show that no temporary file was left behind.
std::size_t anzahl(const std::filesystem::path& ordner) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(ordner), {}));
}

// Follows links and keeps the permission, setuid, setgid and sticky bits (mask 07777). A failed
// stat is reported as a test failure and, because st is zeroed, yields 0.
mode_t modus(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// A save through a link replaces the file it leads to, in that file's folder; the link stays.
TEST(AtomarSchreiben, SchreibtDurchSymbolischeLinks) {
    namespace fs = std::filesystem;
    // Links are created inside hier in the listed order, so a chain's later links may come after
    // the ones that point to them.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link (in "hier") -> target text
        const char* ziel;                                        // the file that must get the text
    } faelle[] = {
        {"absolute", {{"app_konfig.json", "@/dort/echt.json"}}, "dort/echt.json"},
        {"relative", {{"app_konfig.json", "../dort/echt.json"}}, "dort/echt.json"},
        {"chain", {{"app_konfig.json", "zwischen.json"}, {"zwischen.json", "../dort/echt.json"}}, "dort/echt.json"},
        {"dangling", {{"app_konfig.json", "../dort/neu.json"}}, "dort/neu.json"},
    };
    for (const auto& f : faelle) {
        Testordner t;
        fs::create_directory(t.pfad() / "hier");
        fs::create_directory(t.pfad() / "dort");
        test::datei_schreiben(t.pfad() / "dort/echt.json", "alt");
        for (const auto& [link, ziel] : f.links) {
            // A leading '@' is replaced by the test folder's path: '@/dort/echt.json' becomes
            // <test folder>/dort/echt.json. Other texts stay relative and resolve from the link's
            // own folder, hier.
            const fs::path wohin = ziel[0] == '@' ? fs::path(t.pfad().string() + ziel.substr(1)) : fs::path(ziel);
            fs::create_symlink(wohin, t.pfad() / "hier" / link);
        }
        const auto link = t.pfad() / "hier/app_konfig.json";
        ASSERT_TRUE(atomar_schreiben(link, "neu").ok()) << f.name;
        EXPECT_EQ(datei_inhalt(t.pfad() / f.ziel), "neu") << f.name;
        EXPECT_EQ(datei_inhalt(link), "neu") << f.name;
        EXPECT_TRUE(fs::is_symlink(link)) << f.name;
        // hier must hold exactly the links, for example 2 in the chain case, so the replacement
        // was not made beside the link.
        EXPECT_EQ(anzahl(t.pfad() / "hier"), f.links.size()) << f.name << ": nothing but the links";
        // dort always holds echt.json with 'alt'. The dangling case adds the newly created
        // neu.json, hence 2. Every other case has only the replaced echt.json, hence 1.
        EXPECT_EQ(anzahl(t.pfad() / "dort"), std::string(f.name) == "dangling" ? 2u : 1u) << f.name << ": no temp";
    }
}

// Two links that point at each other cannot be resolved. The write fails with the system's ELOOP
// text and creates nothing, so the folder still holds only a and b.
TEST(AtomarSchreiben, LinkSchleifeIstEinFehler) {
    Testordner t;
    std::filesystem::create_symlink("b", t.pfad() / "a");
    std::filesystem::create_symlink("a", t.pfad() / "b");
    const Status s = atomar_schreiben(t.pfad() / "a", "x");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler(), "Too many levels of symbolic links");
    EXPECT_EQ(anzahl(t.pfad()), 2u);
}

// The replacement keeps the mode of the file it replaces; a new file gets the usual one.
TEST(AtomarSchreiben, BehaeltDieRechteDerAltenDatei) {
    // The modes include 0400, which the owner cannot write, and 0755 with execute bits. Each one
    // must still be there after the replacement.
    for (const mode_t alt : {0600, 0640, 0644, 0755, 0400}) {
        Testordner t;
        const auto ziel = t.pfad() / "app_konfig.json";
        test::datei_schreiben(ziel, "alt");
        ASSERT_EQ(::chmod(ziel.c_str(), alt), 0);
        ASSERT_TRUE(atomar_schreiben(ziel, "neu").ok());
        EXPECT_EQ(datei_inhalt(ziel), "neu");
        EXPECT_EQ(modus(ziel), alt) << std::oct << alt;
    }
    Testordner t;
    // With umask 022, a new file is expected at 0644, which is 0666 with the 022 bits cleared. The
    // old mask is restored at the end.
    const mode_t maske = ::umask(022);
    ASSERT_TRUE(atomar_schreiben(t.pfad() / "neu.json", "x").ok());
    EXPECT_EQ(modus(t.pfad() / "neu.json"), 0644u);
    // Through a link the target's mode counts, and an explicit mode wins over the old one.
    test::datei_schreiben(t.pfad() / "echt.json", "alt");
    ASSERT_EQ(::chmod((t.pfad() / "echt.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("echt.json", t.pfad() / "link.json");
    ASSERT_TRUE(atomar_schreiben(t.pfad() / "link.json", "neu").ok());
    EXPECT_EQ(modus(t.pfad() / "echt.json"), 0600u);
    // The explicit perms argument overrides the 0600 the file had before.
    ASSERT_TRUE(atomar_schreiben(t.pfad() / "echt.json", "prog", std::filesystem::perms(0755)).ok());
    EXPECT_EQ(modus(t.pfad() / "echt.json"), 0755u);
    ::umask(maske);
}

// The id of a process that has ended.
unsigned long beendeter_prozess() {
    // The child exits at once and is reaped, so its id names no running process unless the system
    // hands it out again. The cleanup treats files carrying such an id as a dead writer's
    // leftovers.
    const pid_t kind = ::fork();
    if (kind == 0) ::_exit(0);
    ::waitpid(kind, nullptr, 0);
    return static_cast<unsigned long>(kind);
}

TEST(TempResteEntfernen, NurVerwaisteEigeneDateien) {
    namespace fs = std::filesystem;
    Testordner t;
    const auto ziel = t.pfad() / "app_konfig.json";
    const std::string tot = std::to_string(beendeter_prozess());
    const std::string ich = std::to_string(::getpid());
    // bleibt says whether the entry must survive. Only names of the exact form
    // <target>.tmp-<pid>-<digits> whose pid no longer runs are removed. A missing part, a
    // non-digit or a different prefix keeps the file.
    const struct {
        std::string name;
        bool bleibt;
    } faelle[] = {
        {"app_konfig.json", true},
        {"app_konfig.json.tmp-" + tot + "-0", false},
        {"app_konfig.json.tmp-" + tot + "-17", false},
        {"app_konfig.json.tmp-" + ich + "-3", true},  // a save of this process in progress
        {"app_konfig.json.tmp-1-0", true},            // a process that still runs
        {"app_konfig.json.tmp-" + tot, true},
        {"app_konfig.json.tmp-" + tot + "-", true},
        {"app_konfig.json.tmp-" + tot + "-1x", true},
        {"app_konfig.json.tmp-x-1", true},
        {"app_konfig.json.bak", true},
        {"app_status.json.tmp-" + tot + "-0", true},  // another file's business
        {"xapp_konfig.json.tmp-" + tot + "-0", true},
    };
    for (const auto& f : faelle) test::datei_schreiben(t.pfad() / f.name, "x");
    fs::create_directory(t.pfad() / ("app_konfig.json.tmp-" + tot + "-99"));  // no file of ours

    // The cleanup is given the target path, not the folder. It looks only at siblings whose name
    // is the target's file name followed by the temporary suffix.
    temp_reste_entfernen(ziel);
    for (const auto& f : faelle) EXPECT_EQ(fs::exists(t.pfad() / f.name), f.bleibt) << f.name;
    EXPECT_TRUE(fs::exists(t.pfad() / ("app_konfig.json.tmp-" + tot + "-99")));

    // Behind a link the rests lie beside the file it leads to.
    fs::create_directory(t.pfad() / "dort");
    test::datei_schreiben(t.pfad() / ("dort/echt.json.tmp-" + tot + "-0"), "x");
    // The link is absolute and points at a file that does not exist. The leftover beside
    // dort/echt.json still disappears, so the cleanup resolves the link first.
    fs::create_symlink(t.pfad() / "dort/echt.json", t.pfad() / "link.json");
    temp_reste_entfernen(t.pfad() / "link.json");
    EXPECT_FALSE(fs::exists(t.pfad() / ("dort/echt.json.tmp-" + tot + "-0")));
}

// A writer killed at random moments: every reader afterwards sees one complete version, a link
// stays a link, and the next load clears what the killed writers left behind.
class SigkillTest : public ::testing::TestWithParam<bool> {};

// With the parameter true, every write goes through the link app_konfig.json -> dort/konfig.json.
// In that case echt is the file whose folder must end up clean.
TEST_P(SigkillTest, MittenImSchreibenLaesstAltOderNeu) {
    namespace fs = std::filesystem;
    const bool ueber_link = GetParam();
    Testordner t;
    fs::path ziel = t.pfad() / "app_konfig.json";
    fs::path echt = ziel;
    if (ueber_link) {
        fs::create_directory(t.pfad() / "dort");
        echt = t.pfad() / "dort" / "konfig.json";
        fs::create_symlink("dort/konfig.json", ziel);
    }
    AppKonfig a = konfig_standard();
    AppKonfig b = konfig_standard();
    b.lokal_ordner = std::string(20000, 'x');  // a longer text widens the window of a torn write
    const std::string text_a = konfig_als_json(a).wert();
    const std::string text_b = konfig_als_json(b).wert();
    ASSERT_TRUE(atomar_schreiben(ziel, text_a).ok());

    // The fixed seed makes the kill delays the same on every run.
    std::mt19937 zufall(42);
    int gesehen_b = 0;
    for (int runde = 0; runde < 150; ++runde) {
        // The parent blocks on this pipe until the child's first write has finished.
        int bereit[2];
        ASSERT_EQ(::pipe(bereit), 0);
        pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(bereit[0]);
            // The child writes forever until killed. (i + runde) % 2 picks the text: round 1
            // starts with text_b, then text_a, text_b and so on, while even rounds start with
            // text_a.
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
        // After the kill, the file must equal one of the two full texts. A missing or torn file
        // fails, and the failure message shows the length that was read.
        auto inhalt = datei_inhalt(ziel);
        ASSERT_TRUE(inhalt == text_a || inhalt == text_b)
            << "round " << runde << ": " << inhalt.value_or("<none>").size();
        ASSERT_EQ(fs::is_symlink(ziel), ueber_link) << "round " << runde;
        // Counts the rounds that ended on text_b, so the check after the loop can show that the
        // writer got through at least once.
        gesehen_b += inhalt == text_b;
        auto gelesen = konfig_aus_json(*inhalt);
        ASSERT_TRUE(gelesen.ok());
    }
    EXPECT_GT(gesehen_b, 0) << "the writer never got through";

    std::stringstream fehler;
    // konfig_laden is given the folder and must return the same settings without any complaint.
    // The counts below rely on it having removed the killed writers' temporary files.
    EXPECT_EQ(konfig_laden(t.pfad(), fehler), konfig_aus_json(*datei_inhalt(ziel)).wert());
    EXPECT_EQ(fehler.str(), "");
    // echt.parent_path() is dort when writing goes through the link, and the test folder itself
    // otherwise.
    EXPECT_EQ(anzahl(echt.parent_path()), 1u) << "only the settings file is left";
    if (ueber_link) {
        EXPECT_EQ(anzahl(t.pfad()), 2u) << "the link and its target's folder";
    }
}

// Runs the test twice, under the names Direkt and UeberLink.
INSTANTIATE_TEST_SUITE_P(AtomarSchreiben, SigkillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UeberLink" : "Direkt"; });

}  // namespace
}  // namespace qv
