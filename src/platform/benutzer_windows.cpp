#include "platform/benutzer.hpp"

#include <windows.h>

namespace qv::platform {

std::string benutzerkennung() {
    // Named pipes are visible machine-wide; the session id and user name keep users apart.
    DWORD sitzung = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &sitzung);
    char name[257] = {};
    DWORD laenge = sizeof name;
    if (!GetUserNameA(name, &laenge)) name[0] = '\0';
    return std::to_string(sitzung) + "-" + name;
}

}  // namespace qv::platform
