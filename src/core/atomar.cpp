#include "core/atomar.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fstream>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {
namespace fs = std::filesystem;

namespace {

// The same bound the kernel sets for a path, so a loop of links ends with the system's text.
constexpr int kHoechstensLinks = 40;

#if defined(_WIN32)

unsigned long prozess_kennung() { return ::GetCurrentProcessId(); }

bool prozess_lebt(unsigned long kennung) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(kennung));
    if (h == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool lebt = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    ::CloseHandle(h);
    return lebt;
}

Status ersetzen(const fs::path& echt, const fs::path& temp, std::string_view inhalt, std::optional<fs::perms>) {
    {
        std::ofstream aus(temp, std::ios::binary | std::ios::trunc);
        aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
        aus.flush();
        if (!aus) {
            std::error_code ec;
            fs::remove(temp, ec);
            return Fehler{"write failed"};
        }
    }
    std::error_code ec;
    fs::rename(temp, echt, ec);  // MoveFileEx with replace-existing
    if (ec) {
        std::error_code egal;
        fs::remove(temp, egal);
        return Fehler{ec.message()};
    }
    return Status::erfolg();
}

#else

unsigned long prozess_kennung() { return static_cast<unsigned long>(::getpid()); }

bool prozess_lebt(unsigned long kennung) {
    if (kennung == 0 || kennung > static_cast<unsigned long>(INT32_MAX)) return false;
    return ::kill(static_cast<pid_t>(kennung), 0) == 0 || errno == EPERM;
}

std::string os_text(int fehler) { return std::system_category().message(fehler); }

Status ersetzen(const fs::path& echt, const fs::path& temp, std::string_view inhalt,
                std::optional<fs::perms> rechte) {
    // The replacement keeps the mode of the file it replaces (a private 0600 stays private); until
    // the mode is set the temporary file is readable by its owner only.
    std::optional<mode_t> modus;
    if (rechte) {
        modus = static_cast<mode_t>(*rechte) & 07777;
    } else if (struct stat alt {}; ::stat(echt.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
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

#endif

// "<name>.tmp-": what every temporary file of `echt` begins with.
fs::path::string_type temp_praefix(const fs::path& echt) {
    fs::path::string_type praefix = echt.filename().native();
    praefix += fs::path(".tmp-").native();
    return praefix;
}

// Unique within the folder: process id and a per-process counter.
fs::path temp_name(const fs::path& echt) {
    static std::atomic<unsigned> zaehler{0};
    fs::path p = echt.parent_path();
    p /= temp_praefix(echt) + fs::path(std::to_string(prozess_kennung()) + "-" + std::to_string(zaehler++)).native();
    return p;
}

// The writer's process id from the part after the prefix, "<pid>-<counter>"; nothing for names
// that are not ours.
std::optional<unsigned long> temp_prozess(const fs::path::string_type& rest) {
    unsigned long kennung = 0;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        if (kennung > 100'000'000UL) return std::nullopt;
        kennung = kennung * 10 + static_cast<unsigned long>(rest[i] - '0');
    }
    if (i == 0 || i + 1 >= rest.size() || rest[i] != '-') return std::nullopt;
    for (++i; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    return kennung;
}

}  // namespace

Ergebnis<fs::path> link_aufloesen(const fs::path& ziel) {
    fs::path p = ziel;
    for (int i = 0; i <= kHoechstensLinks; ++i) {
        std::error_code ec;
        // Anything that cannot be looked at is left to the write, which reports it in its own words.
        if (fs::symlink_status(p, ec).type() != fs::file_type::symlink) return p;
        const fs::path weiter = fs::read_symlink(p, ec);
        if (ec) return Fehler{ec.message()};
        p = weiter.is_absolute() ? weiter : p.parent_path() / weiter;
    }
    return Fehler{std::make_error_code(std::errc::too_many_symbolic_link_levels).message()};
}

Status atomar_schreiben(const fs::path& ziel, std::string_view inhalt, std::optional<fs::perms> rechte) {
    auto echt = link_aufloesen(ziel);
    if (!echt) return Fehler{echt.fehler()};
    return ersetzen(echt.wert(), temp_name(echt.wert()), inhalt, rechte);
}

void temp_reste_entfernen(const fs::path& ziel) {
    const auto echt = link_aufloesen(ziel);
    if (!echt) return;
    const auto praefix = temp_praefix(echt.wert());
    const fs::path ordner = echt.wert().parent_path().empty() ? fs::path(".") : echt.wert().parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const fs::path::string_type name = it->path().filename().native();
        if (name.compare(0, praefix.size(), praefix) != 0) continue;
        const auto kennung = temp_prozess(name.substr(praefix.size()));
        if (!kennung || *kennung == prozess_kennung() || prozess_lebt(*kennung)) continue;
        std::error_code egal;
        if (fs::symlink_status(it->path(), egal).type() == fs::file_type::regular) fs::remove(it->path(), egal);
    }
}

}  // namespace qv
