#include "system/dateisystem.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace qv::system {
namespace fs = std::filesystem;
namespace {

std::string os_text(int fehler) { return std::system_category().message(fehler); }

}  // namespace

fs::path pfad_aus_utf8(std::string_view text) { return fs::path(std::string(text)); }

std::string utf8_aus_pfad(const fs::path& pfad) { return pfad.native(); }

std::optional<std::string> schreibschutz(const fs::path& pfad) {
    // The effective ids, as the write itself would be checked; root passes, as it writes anything.
    if (::faccessat(AT_FDCWD, pfad.c_str(), W_OK, AT_EACCESS) == 0) return std::nullopt;
    const int fehler = errno;
    if (fehler == EACCES || fehler == EPERM || fehler == EROFS) return os_text(fehler);
    return std::nullopt;
}

unsigned long prozess_kennung() { return static_cast<unsigned long>(::getpid()); }

bool prozess_lebt(unsigned long kennung) {
    if (kennung == 0 || kennung > static_cast<unsigned long>(INT32_MAX)) return false;
    return ::kill(static_cast<pid_t>(kennung), 0) == 0 || errno == EPERM;
}

Status datei_ersetzen(const fs::path& echt, const fs::path& temp, std::string_view inhalt,
                      std::optional<fs::perms> rechte) {
    // The replacement keeps the mode of the file it replaces (a private 0600 stays private); until
    // the mode is set the temporary file is readable by its owner only.
    std::optional<mode_t> modus;
    if (rechte) {
        modus = static_cast<mode_t>(*rechte) & 07777;
    } else if (struct stat alt{}; ::stat(echt.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        modus = alt.st_mode & 07777;
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus ? 0600 : 0666);
    if (fd < 0) return Fehler{os_text(errno)};
    auto aufgeben = [&](int fehler) -> Status {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fehler{os_text(fehler)};
    };
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    while (rest > 0) {
        ssize_t n = ::write(fd, p, rest);
        if (n < 0) {
            if (errno == EINTR) continue;
            return aufgeben(errno);
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    if (modus && ::fchmod(fd, *modus) != 0) return aufgeben(errno);
    if (::fsync(fd) != 0) return aufgeben(errno);
    if (::close(fd) != 0) {
        int fehler = errno;
        ::unlink(temp.c_str());
        return Fehler{os_text(fehler)};
    }
    if (::rename(temp.c_str(), echt.c_str()) != 0) {
        int fehler = errno;
        ::unlink(temp.c_str());
        return Fehler{os_text(fehler)};
    }
    // The rename itself survives a power cut only once the folder is on disk too.
    fs::path ordner = echt.parent_path().empty() ? "." : echt.parent_path();
    int dfd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Status::erfolg();
}

std::optional<OffeneDatei> datei_oeffnen(const std::filesystem::path& pfad) {
    // Opening without blocking and checking the type before reading keeps a named pipe in the
    // folder from stalling every other client.
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    return OffeneDatei{fd, static_cast<std::uint64_t>(info.st_size)};
}
void datei_schliessen(int fd) { ::close(fd); }

std::optional<unsigned> verbindungsgrenze() {
    rlimit grenze{};
    if (::getrlimit(RLIMIT_NOFILE, &grenze) != 0) return std::nullopt;
    if (grenze.rlim_cur < grenze.rlim_max) {
        rlimit hoeher = grenze;
        hoeher.rlim_cur = grenze.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &hoeher) == 0) grenze = hoeher;
    }
    constexpr rlim_t kReserve = 256;
    constexpr rlim_t kHoechstens = 65536;
    if (grenze.rlim_cur == RLIM_INFINITY || grenze.rlim_cur > kHoechstens + kReserve) return kHoechstens;
    if (grenze.rlim_cur <= 2 * kReserve) return static_cast<unsigned>(grenze.rlim_cur / 2);
    return static_cast<unsigned>(grenze.rlim_cur - kReserve);
}

}  // namespace qv::system
