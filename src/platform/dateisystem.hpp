#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/ergebnis.hpp"

// What the core's file and server rules need of the operating system. Linked into core itself.
namespace qv::platform {

// This process's id, and whether the process with that id still runs (also when it belongs to
// someone else).
unsigned long prozess_kennung();
bool prozess_lebt(unsigned long kennung);

// Writes `inhalt` to the new file `temp`, flushes it to disk and renames it over `echt`; the
// temporary file is gone again after any failure. The replacement keeps the mode of `echt`, or
// takes `rechte` (POSIX only). The error is the operating system's text, unchanged.
Status datei_ersetzen(const std::filesystem::path& echt, const std::filesystem::path& temp, std::string_view inhalt,
                      std::optional<std::filesystem::perms> rechte);

// An open regular file and its size at the moment of opening: the answer sends exactly that
// many bytes straight from the descriptor, so no file is ever held in memory, however large.
struct OffeneDatei {
    int fd = -1;
    std::uint64_t groesse = 0;
};

// Opens a regular file for reading without ever blocking on it (a named pipe in its place is
// refused); nothing for anything else.
std::optional<OffeneDatei> datei_oeffnen(const std::filesystem::path& pfad);
void datei_schliessen(int fd);

// How many connections may be open at once. Idle clients each hold a descriptor, so the soft
// descriptor limit is raised as far as the system allows, and a reserve stays for the rest of the
// application (its web view among them).
// Nothing leaves the HTTP library's own bound.
std::optional<unsigned> verbindungsgrenze();

}  // namespace qv::platform
