#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "system/ergebnis.hpp"

// What the core's file and server rules need of the operating system. Linked into core itself.
namespace qv::system {

// A path from UTF-8 text and back: the one way a path meets text (settings, messages, the
// toolkit's texts). On Linux the bytes stay as they are; on Windows the text is converted
// between UTF-8 and the system's UTF-16, never through the legacy code page. Neither throws: a
// byte sequence that is no UTF-8, or a name that is no valid UTF-16, comes out with U+FFFD in its
// place (Windows only).
std::filesystem::path pfad_aus_utf8(std::string_view text);
std::string utf8_aus_pfad(const std::filesystem::path& pfad);

// Whether this user may change the existing file `pfad` (its effective ids and rights): nothing
// when it may, or when the file does not exist or cannot be asked about (the write itself then
// reports); the system's text when it may not (mode 0444, a read-only attribute, a read-only
// file system). A replace by rename would otherwise overwrite a file its owner made read-only.
std::optional<std::string> schreibschutz(const std::filesystem::path& pfad);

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

}  // namespace qv::system
