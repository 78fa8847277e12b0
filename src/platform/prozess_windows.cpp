#include "platform/prozess.hpp"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <system_error>

#include "system/dateisystem.hpp"

namespace qv::platform {
namespace {

// One argument as the C runtime's command-line parser reads it back: quoted when it holds a blank,
// a tab or a quote (or is empty); backslashes are doubled only before a quote.
void argument_anfuegen(std::wstring& zeile, const std::wstring& arg) {
    if (!zeile.empty()) zeile += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        zeile += arg;
        return;
    }
    zeile += L'"';
    std::size_t rueckstriche = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++rueckstriche;
            continue;
        }
        if (c == L'"') {
            zeile.append(rueckstriche * 2 + 1, L'\\');
        } else {
            zeile.append(rueckstriche, L'\\');
        }
        rueckstriche = 0;
        zeile += c;
    }
    zeile.append(rueckstriche * 2, L'\\');
    zeile += L'"';
}

Fehler os_fehler(DWORD code) { return Fehler{std::system_category().message(static_cast<int>(code))}; }

}  // namespace

const std::optional<std::filesystem::path>& laufendes_programm() {
    static const std::optional<std::filesystem::path> pfad = []() -> std::optional<std::filesystem::path> {
        // The module's own UTF-16 name, as long as it is.
        std::wstring name(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
            if (n == 0) return std::nullopt;
            if (n < name.size()) {
                name.resize(n);
                std::filesystem::path p(name);
                if (!p.is_absolute()) return std::nullopt;
                return p;
            }
            if (name.size() >= 32768) return std::nullopt;
            name.resize(name.size() * 2);
        }
    }();
    return pfad;
}

Status programm_startbar(const std::filesystem::path& programm) {
    const DWORD attribute = GetFileAttributesW(programm.c_str());
    if (attribute == INVALID_FILE_ATTRIBUTES) return os_fehler(GetLastError());
    if (attribute & FILE_ATTRIBUTE_DIRECTORY) return os_fehler(ERROR_ACCESS_DENIED);
    return Status::erfolg();
}

Status programm_starten(const std::filesystem::path& programm, const std::vector<std::string>& argumente) {
    std::wstring zeile;
    argument_anfuegen(zeile, programm.native());
    for (const auto& a : argumente) argument_anfuegen(zeile, system::pfad_aus_utf8(a).native());

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // bInheritHandles FALSE: no handle of this process, inheritable or not, reaches the program.
    if (!CreateProcessW(programm.c_str(), zeile.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi))
        return os_fehler(GetLastError());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Status::erfolg();
}

Status im_browser_oeffnen(const std::string& url) {
    // The shell's own opener, as the toolkit uses it here; it hands the browser no handle of ours.
    const auto ergebnis = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", system::pfad_aus_utf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (ergebnis <= 32) return os_fehler(GetLastError());
    return Status::erfolg();
}

}  // namespace qv::platform
