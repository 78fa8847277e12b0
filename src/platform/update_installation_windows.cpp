#include "platform/update_installation.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qv::platform {

std::string update_plattform() { return "windows-x86_64"; }

// libcurl's Windows TLS backend reads the system store itself.
std::string system_ca_buendel() { return {}; }

void programmdatei_merken() {}

Ergebnis<NachInstallation> update_installieren(std::string_view paket) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return Fehler{"Temp-Ordner nicht bestimmbar"};
    const std::filesystem::path installer =
        std::filesystem::path(temp) / (L"Quorvalent-Update-" + std::to_wstring(GetCurrentProcessId()) + L".exe");

    // CREATE_ALWAYS with no sharing: nobody swaps the file between our write and the start.
    HANDLE h = CreateFileW(installer.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fehler{installer.string() + ": Fehler " + std::to_string(GetLastError())};
    std::size_t geschrieben = 0;
    bool ok = true;
    while (ok && geschrieben < paket.size()) {
        const DWORD stueck = static_cast<DWORD>(std::min<std::size_t>(paket.size() - geschrieben, 1u << 30));
        DWORD n_geschrieben = 0;
        ok = WriteFile(h, paket.data() + geschrieben, stueck, &n_geschrieben, nullptr) && n_geschrieben == stueck;
        geschrieben += n_geschrieben;
    }
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(installer.c_str());
        return Fehler{installer.string() + ": Schreiben fehlgeschlagen"};
    }

    std::wstring befehl = L"\"" + installer.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(installer.c_str(), befehl.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi))
        return Fehler{installer.string() + ": Start fehlgeschlagen (" + std::to_string(GetLastError()) + ")"};
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return NachInstallation::beenden;
}

}  // namespace qv::platform
