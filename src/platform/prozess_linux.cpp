#include "platform/prozess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace qv::platform {
namespace {

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

// The kernel's record of getdents64.
struct Verzeichniseintrag {
    unsigned long long ino;
    long long off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// Between fork and exec only async-signal-safe calls: plain system calls, no allocation.
void setze_cloexec(int fd) {
    const int f = ::fcntl(fd, F_GETFD);
    if (f >= 0 && !(f & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, f | FD_CLOEXEC);
}

// Every descriptor from 3 on is closed by the exec; `melder` (close-on-exec already) stays usable
// until then to report a failed exec.
void nur_standardkanaele_vererben() {
    if (::syscall(SYS_close_range, 3U, UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
    // Kernels before 5.11: the open descriptors as the kernel lists them.
    const int ordner = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordner >= 0) {
        alignas(8) char puffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, ordner, puffer, sizeof puffer);
            if (n <= 0) break;
            for (long pos = 0; pos < n;) {
                const auto* eintrag = reinterpret_cast<const Verzeichniseintrag*>(puffer + pos);
                int fd = 0;
                bool zahl = eintrag->name[0] != '\0';
                for (const char* c = eintrag->name; *c; ++c) {
                    if (*c < '0' || *c > '9')
                        zahl = false;
                    else
                        fd = fd * 10 + (*c - '0');
                }
                if (zahl && fd > 2 && fd != ordner) setze_cloexec(fd);
                pos += eintrag->reclen;
            }
        }
        ::close(ordner);
        return;
    }
    // Without /proc: every possible descriptor.
    const long grenze = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (grenze > 0 ? grenze : 65536); ++fd) setze_cloexec(static_cast<int>(fd));
}

bool alles_schreiben(int fd, const void* daten, std::size_t laenge) {
    const char* p = static_cast<const char*>(daten);
    while (laenge > 0) {
        const ssize_t n = ::write(fd, p, laenge);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        laenge -= static_cast<std::size_t>(n);
    }
    return true;
}

// The first executable `name` along PATH, as a shell would find it.
std::optional<std::filesystem::path> im_suchpfad(std::string_view name) {
    const char* suchpfad = std::getenv("PATH");
    std::string_view rest = suchpfad ? suchpfad : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto ende = rest.find(':');
        const std::string_view ordner = rest.substr(0, ende);
        // An empty entry would mean the working folder, which is not the app's to trust.
        if (!ordner.empty() && ordner.front() == '/') {
            std::filesystem::path kandidat = std::filesystem::path(ordner) / name;
            if (::access(kandidat.c_str(), X_OK) == 0) return kandidat;
        }
        if (ende == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(ende + 1);
    }
}

Fehler os_fehler(int fehler) { return Fehler{std::system_category().message(fehler)}; }

}  // namespace

const std::optional<std::filesystem::path>& laufendes_programm() {
    static const std::optional<std::filesystem::path> pfad = []() -> std::optional<std::filesystem::path> {
        // The kernel's name of the executable, byte for byte. Once the file is replaced it names the
        // old one, marked as deleted.
        std::error_code ec;
        auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || !p.is_absolute() || p.native().ends_with(" (deleted)")) return std::nullopt;
        return p;
    }();
    return pfad;
}

Status programm_startbar(const std::filesystem::path& programm) {
    struct stat st {};
    if (::stat(programm.c_str(), &st) != 0) return os_fehler(errno);
    // The exec's own answer for a folder or another file that is no program.
    if (!S_ISREG(st.st_mode)) return os_fehler(EACCES);
    if (::faccessat(AT_FDCWD, programm.c_str(), X_OK, AT_EACCESS) != 0) return os_fehler(errno);
    return Status::erfolg();
}

Status im_browser_oeffnen(const std::string& url) {
    // The desktop's own opener picks the user's browser, as the toolkit's opener would.
    const auto opener = im_suchpfad("xdg-open");
    if (!opener) return Fehler{"xdg-open nicht gefunden"};
    return programm_starten(*opener, {url});
}

Status programm_starten(const std::filesystem::path& programm, const std::vector<std::string>& argumente) {
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    std::string name = programm.native();
    argv.push_back(name.data());
    std::vector<std::string> kopien(argumente);
    for (auto& a : kopien) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec here; a successful exec closes it unread.
    int melder[2];
    if (::pipe2(melder, O_CLOEXEC) != 0) return os_fehler(errno);

    const pid_t kind = ::fork();
    if (kind < 0) {
        const int fehler = errno;
        ::close(melder[0]);
        ::close(melder[1]);
        return os_fehler(fehler);
    }
    if (kind == 0) {
        // A session of its own, and a second fork so that the program is nobody's child here.
        ::setsid();
        const pid_t enkel = ::fork();
        if (enkel < 0) {
            const int fehler = errno;
            alles_schreiben(melder[1], &fehler, sizeof fehler);
            ::_exit(1);
        }
        if (enkel > 0) ::_exit(0);
        ::close(melder[0]);
        // Signals that this process blocks or ignores must not stay so in the new program.
        sigset_t leer;
        ::sigemptyset(&leer);
        ::sigprocmask(SIG_SETMASK, &leer, nullptr);
        for (int s = 1; s < NSIG; ++s) {
            if (s == SIGKILL || s == SIGSTOP) continue;
            ::signal(s, SIG_DFL);
        }
        nur_standardkanaele_vererben();
        ::execv(argv[0], argv.data());
        const int fehler = errno;
        alles_schreiben(melder[1], &fehler, sizeof fehler);
        ::_exit(127);
    }

    ::close(melder[1]);
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {}
    int fehler = 0;
    ssize_t n;
    do {
        n = ::read(melder[0], &fehler, sizeof fehler);
    } while (n < 0 && errno == EINTR);
    ::close(melder[0]);
    if (n == static_cast<ssize_t>(sizeof fehler)) return os_fehler(fehler);
    return Status::erfolg();
}

}  // namespace qv::platform
