/*
 * Places the single-instance channel on a named pipe named after the session and user, with its
 * lock file in the temp folder, and checks a pipe's peer by comparing the user SIDs of both
 * processes' tokens. Pipe names are machine-wide, so the SID check, not the name, keeps another
 * user's listener out.
 */
#include "platform/einzelinstanz.hpp"

#include <windows.h>

#include <string>
#include <vector>

#include "system/dateisystem.hpp"

namespace qv::platform {

namespace {

// Named pipes are visible machine-wide; the session id and user name keep users apart.
std::string benutzerkennung() {
    DWORD sitzung = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &sitzung);
    wchar_t name[257] = {};
    // The size is counted in characters, not bytes: 257 holds the longest user name plus its null.
    DWORD laenge = sizeof name / sizeof name[0];
    if (!GetUserNameW(name, &laenge)) name[0] = L'\0';
    return std::to_string(sitzung) + "-" + system::utf8_aus_pfad(std::filesystem::path(name));
}

// The user SID of a process's token, or an empty buffer.
std::vector<unsigned char> benutzer_sid(DWORD pid) {
    HANDLE prozess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (prozess == nullptr) return {};
    HANDLE token = nullptr;
    const BOOL geoeffnet = OpenProcessToken(prozess, TOKEN_QUERY, &token);
    CloseHandle(prozess);
    if (!geoeffnet) return {};
    DWORD groesse = 0;
    // This first call is expected to fail and only reports the size it needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &groesse);
    std::vector<unsigned char> puffer(groesse);
    std::vector<unsigned char> sid;
    // A size of zero means the first call failed, and the SID then stays empty.
    if (groesse != 0 && GetTokenInformation(token, TokenUser, puffer.data(), groesse, &groesse)) {
        const PSID p = reinterpret_cast<const TOKEN_USER*>(puffer.data())->User.Sid;
        if (IsValidSid(p)) {
            sid.resize(GetLengthSid(p));
            CopySid(DWORD(sid.size()), sid.data(), p);
        }
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

// Another user may take the pipe name first: the peer check refuses that listener.
Ergebnis<InstanzOrt> instanz_ort(const std::string& name) {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD laenge = GetTempPathW(MAX_PATH + 1, temp);
    // A result above the buffer's length is the size the call would have needed.
    if (laenge == 0 || laenge > MAX_PATH) return Fehler{"kein Ordner für temporäre Dateien"};
    const std::string kanal = name + "-" + benutzerkennung();
    return InstanzOrt{kanal, std::filesystem::path(temp) / system::pfad_aus_utf8(kanal + ".lock")};
}

bool gegenseite_ist_benutzer(std::intptr_t deskriptor, bool als_server) {
    const HANDLE rohr = reinterpret_cast<HANDLE>(deskriptor);
    ULONG pid = 0;
    const BOOL ok = als_server ? GetNamedPipeClientProcessId(rohr, &pid) : GetNamedPipeServerProcessId(rohr, &pid);
    if (!ok) return false;
    const auto gegenseite = benutzer_sid(pid);
    const auto selbst = benutzer_sid(GetCurrentProcessId());
    // Two failed lookups give two empty buffers, which must not count as a match.
    return !gegenseite.empty() && gegenseite == selbst;
}

}  // namespace qv::platform
