#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "system/ergebnis.hpp"

namespace qv::platform {

// Where one user's single-instance channel lives.
struct InstanzOrt {
    std::string kanal;             // the local server's full name: a socket path or a pipe name
    std::filesystem::path sperre;  // the lock file that keeps two fast starts apart
};

// Places the channel `name` (a plain file name) where no other user can listen first. An error
// when no such place exists or can be made.
Ergebnis<InstanzOrt> instanz_ort(const std::string& name);

// Whether the process at the other end of the connected local socket `deskriptor` runs as this
// user. `als_server`: we accepted the connection (else we made it).
bool gegenseite_ist_benutzer(std::intptr_t deskriptor, bool als_server);

}  // namespace qv::platform
