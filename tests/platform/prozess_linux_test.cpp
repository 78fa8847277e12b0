// A started program inherits standard input, output and error, and nothing else.
#include "platform/prozess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testordner.hpp"

namespace {

namespace fs = std::filesystem;

// The started program is not our child: it is killed however the test leaves, or it would
// outlive the test run.
class Beenden final {
public:
    explicit Beenden(pid_t pid) : pid_(pid) {}
    Beenden(const Beenden&) = delete;
    Beenden& operator=(const Beenden&) = delete;
    ~Beenden() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_;
};

TEST(ProgrammStarten, NurDieStandardkanaeleWerdenVererbt) {
    qv::test::Testordner ordner;
    // Descriptors that are not close-on-exec, as the web engine leaves some: a file and a pipe.
    const int datei = ::open("/dev/null", O_RDONLY);
    int rohr[2];
    ASSERT_GE(datei, 0);
    ASSERT_EQ(::pipe(rohr), 0);

    const fs::path pid_datei = ordner.pfad() / "pid";
    const auto s = qv::platform::programm_starten(
        "/bin/sh", {"-c", "echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 30", pid_datei.string()});
    ::close(datei);
    ::close(rohr[0]);
    ::close(rohr[1]);
    ASSERT_TRUE(s.ok()) << s.fehler();

    std::string text;
    for (int i = 0; i < 100 && !(text = qv::test::datei_inhalt(pid_datei).value_or("")).ends_with('\n'); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(text.ends_with('\n')) << "the program did not run";
    const pid_t pid = std::stoi(text);
    const Beenden beenden(pid);
    // The shell has become sleep; wait for the exec.
    const std::string comm = "/proc/" + std::to_string(pid) + "/comm";
    for (int i = 0; i < 100 && qv::test::datei_inhalt(comm).value_or("") != "sleep\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(qv::test::datei_inhalt(comm).value_or(""), "sleep\n") << "the shell never became sleep";
    std::set<std::string> deskriptoren;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        deskriptoren.insert(e.path().filename().string());
    // Not our child: it lives on when this process ends and is reaped by someone else.
    const std::string stat = qv::test::datei_inhalt("/proc/" + std::to_string(pid) + "/stat").value_or("");
    const auto eltern = std::stoi(stat.substr(stat.rfind(')') + 4));
    EXPECT_EQ(deskriptoren, (std::set<std::string>{"0", "1", "2"}));
    EXPECT_NE(eltern, ::getpid());
}

// What a restart asks before it lets the running app go: whatever exec would refuse outright.
TEST(ProgrammStartbar, NurEineAusfuehrbareDateiIstStartbar) {
    qv::test::Testordner ordner;
    const fs::path ausfuehrbar = ordner.pfad() / std::string("pr\xe4gram");
    const fs::path ohne_recht = ordner.pfad() / "ohne_recht";
    qv::test::datei_schreiben(ausfuehrbar, "#!/bin/sh\n");
    qv::test::datei_schreiben(ohne_recht, "#!/bin/sh\n");
    fs::permissions(ausfuehrbar, fs::perms::owner_all);
    fs::permissions(ohne_recht, fs::perms::owner_read | fs::perms::owner_write);
    struct {
        fs::path programm;
        const char* fehler;  // null: startable
    } faelle[] = {
        {ausfuehrbar, nullptr},
        {ordner.pfad() / "fehlt", "No such file or directory"},
        {ohne_recht, "Permission denied"},
        {ordner.pfad(), "Permission denied"},
        {"", "No such file or directory"},
    };
    for (const auto& f : faelle) {
        const auto s = qv::platform::programm_startbar(f.programm);
        if (f.fehler == nullptr) {
            EXPECT_TRUE(s.ok()) << f.programm << ": " << s.fehler();
        } else {
            ASSERT_FALSE(s.ok()) << f.programm;
            EXPECT_EQ(s.fehler(), f.fehler) << f.programm;
        }
    }
}

TEST(ProgrammStarten, EinFehlendesProgrammGibtDenSystemtext) {
    const auto s = qv::platform::programm_starten("/gibt/es/nicht", {});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.fehler(), "No such file or directory");
}

}  // namespace
