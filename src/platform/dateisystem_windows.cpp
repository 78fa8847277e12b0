/*
 * Windows versions of the core's process and file helpers: process ids and liveness come from
 * process handles, a replacement writes a temporary file and renames it over the target, and
 * descriptors are opened read-only through the C runtime. No descriptor limit is computed here.
 */
#include "platform/dateisystem.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <fstream>
#include <system_error>

namespace qv::platform {
namespace fs = std::filesystem;

unsigned long prozess_kennung() { return ::GetCurrentProcessId(); }

bool prozess_lebt(unsigned long kennung) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(kennung));
    // A denied open still means the process exists, only under another user.
    if (h == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool lebt = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    ::CloseHandle(h);
    return lebt;
}

// The permissions argument is unnamed, because modes apply only on POSIX.
Status datei_ersetzen(const fs::path& echt, const fs::path& temp, std::string_view inhalt, std::optional<fs::perms>) {
    {
        std::ofstream aus(temp, std::ios::binary | std::ios::trunc);
        aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
        aus.flush();
        // Checked once after the flush, this catches a failed open, write or flush alike.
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

std::optional<OffeneDatei> datei_oeffnen(const std::filesystem::path& pfad) {
    // The descriptor is not inherited, so programs started from here never get it.
    const int fd = ::_wopen(pfad.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return std::nullopt;
    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG || info.st_size < 0) {
        ::_close(fd);
        return std::nullopt;
    }
    return OffeneDatei{fd, static_cast<std::uint64_t>(info.st_size)};
}
void datei_schliessen(int fd) { ::_close(fd); }

std::optional<unsigned> verbindungsgrenze() {
    return std::nullopt;  // the library's own bound
}

}  // namespace qv::platform
