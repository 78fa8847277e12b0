#include "system/dateisystem.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <string>

namespace qv::system {
namespace fs = std::filesystem;
namespace {

// The system's own message for an error code, in UTF-8: the ANSI form would come in the legacy
// code page, which turns every umlaut of a German system into something else.
std::string systemtext(DWORD code) {
    wchar_t* puffer = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&puffer), 0, nullptr);
    std::wstring breit = n > 0 && puffer != nullptr ? std::wstring(puffer, n) : std::wstring();
    if (puffer != nullptr) ::LocalFree(puffer);
    while (!breit.empty() && (breit.back() == L'\r' || breit.back() == L'\n' || breit.back() == L' ')) breit.pop_back();
    if (breit.empty()) return "Systemfehler " + std::to_string(code);
    return utf8_aus_pfad(fs::path(std::move(breit)));
}

}  // namespace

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
    if (merkmale & FILE_ATTRIBUTE_READONLY) return systemtext(ERROR_ACCESS_DENIED);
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
    // A new file only, as on Linux: a name that is somebody else's is never written through or removed.
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fehler{systemtext(::GetLastError())};
    auto aufgeben = [&](DWORD fehler) -> Status {
        ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        return Fehler{systemtext(fehler)};
    };
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    while (rest > 0) {
        // WriteFile takes a 32-bit count; a larger text goes in pieces.
        const DWORD stueck = static_cast<DWORD>(std::min<std::size_t>(rest, 1u << 30));
        DWORD geschrieben = 0;
        if (!::WriteFile(h, p, stueck, &geschrieben, nullptr)) return aufgeben(::GetLastError());
        if (geschrieben == 0) return aufgeben(ERROR_WRITE_FAULT);
        p += geschrieben;
        rest -= geschrieben;
    }
    // The contents reach the disk before the name points at them, so a power cut leaves the old
    // file or the new one, never an empty one.
    if (!::FlushFileBuffers(h)) return aufgeben(::GetLastError());
    if (!::CloseHandle(h)) {
        const DWORD fehler = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return Fehler{systemtext(fehler)};
    }
    // Write-through: the call returns only once the replaced name is on disk too.
    if (!::MoveFileExW(temp.c_str(), echt.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD fehler = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return Fehler{systemtext(fehler)};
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
