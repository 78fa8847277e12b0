#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

// Replaces `ziel` as a whole: the content goes to a temporary file in the same folder, is flushed
// to disk and renamed over the old file, so a crash leaves the old or the new file, never a mix.
// A symbolic link is written through: the file it leads to is replaced in that file's own folder,
// and the link stays a link. The new file keeps the permissions of the one it replaces; `rechte`
// sets them instead (POSIX only), for files whose mode matters, such as a program.
// The error is the operating system's text, unchanged.
Status atomar_schreiben(const std::filesystem::path& ziel, std::string_view inhalt,
                        std::optional<std::filesystem::perms> rechte = std::nullopt);

// The file that `ziel` names once every symbolic link on its last part is followed; the path
// itself when it is no link. A dangling link gives the path it points to.
Ergebnis<std::filesystem::path> link_aufloesen(const std::filesystem::path& ziel);

// Removes temporary files that a writer of `ziel` left behind when it was killed mid-write. Files
// of a process that still runs are left alone. Failures are ignored.
void temp_reste_entfernen(const std::filesystem::path& ziel);

}  // namespace qv
