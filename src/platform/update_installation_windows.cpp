#include "platform/update_installation.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prozess.hpp"
#include "system/dateisystem.hpp"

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
    if (h == INVALID_HANDLE_VALUE)
        return Fehler{system::utf8_aus_pfad(installer) + ": Fehler " + std::to_string(GetLastError())};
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
        return Fehler{system::utf8_aus_pfad(installer) + ": Schreiben fehlgeschlagen"};
    }

    // Started like a restart: detached, and with no handle of this process.
    if (const Status s = programm_starten(installer, {}); !s)
        return Fehler{system::utf8_aus_pfad(installer) + ": Start fehlgeschlagen (" + s.fehler() + ")"};
    return NachInstallation::beenden;
}

}  // namespace qv::platform
