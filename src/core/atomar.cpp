#include "core/atomar.hpp"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {
namespace {

#if defined(_WIN32)
unsigned long prozess_kennung() { return 0; }
#else
unsigned long prozess_kennung() { return static_cast<unsigned long>(::getpid()); }
std::string os_text(int fehler) { return std::system_category().message(fehler); }
#endif

// Unique within the folder: process id and a per-process counter.
std::filesystem::path temp_name(const std::filesystem::path& ziel) {
    static std::atomic<unsigned> zaehler{0};
    std::filesystem::path p = ziel;
    p += ".tmp-" + std::to_string(prozess_kennung()) + "-" + std::to_string(zaehler++);
    return p;
}

}  // namespace

#if defined(_WIN32)

Status atomar_schreiben(const std::filesystem::path& ziel, std::string_view inhalt,
                        std::optional<std::filesystem::perms>) {
    auto temp = temp_name(ziel);
    {
        std::ofstream aus(temp, std::ios::binary | std::ios::trunc);
        aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
        aus.flush();
        if (!aus) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return Fehler{"write failed"};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, ziel, ec);  // MoveFileEx with replace-existing
    if (ec) {
        std::filesystem::remove(temp);
        return Fehler{ec.message()};
    }
    return Status::erfolg();
}

#else

Status atomar_schreiben(const std::filesystem::path& ziel, std::string_view inhalt,
                        std::optional<std::filesystem::perms> rechte) {
    auto temp = temp_name(ziel);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    if (rechte && ::fchmod(fd, static_cast<mode_t>(*rechte) & 07777) != 0) return aufgeben(errno);
    if (::fsync(fd) != 0) return aufgeben(errno);
    if (::close(fd) != 0) {
        int fehler = errno;
        ::unlink(temp.c_str());
        return Fehler{os_text(fehler)};
    }
    if (::rename(temp.c_str(), ziel.c_str()) != 0) {
        int fehler = errno;
        ::unlink(temp.c_str());
        return Fehler{os_text(fehler)};
    }
    // The rename itself survives a power cut only once the folder is on disk too.
    std::filesystem::path ordner = ziel.parent_path().empty() ? "." : ziel.parent_path();
    int dfd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Status::erfolg();
}

#endif

}  // namespace qv
