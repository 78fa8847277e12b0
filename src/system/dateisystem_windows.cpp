#include "system/dateisystem.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <string>
#include <system_error>

namespace qv::system {
namespace fs = std::filesystem;

// Without MB_ERR_INVALID_CHARS and WC_ERR_INVALID_CHARS the system puts U+FFFD in place of what
// cannot be converted instead of failing.
fs::path pfad_aus_utf8(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int laenge = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), laenge, nullptr, 0);
    if (n <= 0) return {};
    std::wstring breit(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), laenge, breit.data(), n);
    return fs::path(std::move(breit));
}

std::string utf8_aus_pfad(const fs::path& pfad) {
    const std::wstring& breit = pfad.native();
    if (breit.empty() || breit.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int laenge = static_cast<int>(breit.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, breit.data(), laenge, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, breit.data(), laenge, text.data(), n, nullptr, nullptr);
    return text;
}

std::optional<std::string> schreibschutz(const fs::path& pfad) {
    const DWORD merkmale = ::GetFileAttributesW(pfad.c_str());
    if (merkmale == INVALID_FILE_ATTRIBUTES || (merkmale & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    if (merkmale & FILE_ATTRIBUTE_READONLY) return std::system_category().message(ERROR_ACCESS_DENIED);
    return std::nullopt;
}

unsigned long prozess_kennung() { return ::GetCurrentProcessId(); }

bool prozess_lebt(unsigned long kennung) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(kennung));
    if (h == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool lebt = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    ::CloseHandle(h);
    return lebt;
}

Status datei_ersetzen(const fs::path& echt, const fs::path& temp, std::string_view inhalt, std::optional<fs::perms>) {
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

std::optional<OffeneDatei> datei_oeffnen(const std::filesystem::path& pfad) {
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

}  // namespace qv::system
