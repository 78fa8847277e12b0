#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/ergebnis.hpp"

namespace qv {

// Replaces `ziel` as a whole: the content goes to a temporary file in the same folder, is flushed
// to disk and renamed over the old file, so a crash leaves the old or the new file, never a mix.
// The error is the operating system's text, unchanged. `rechte` sets the new file's permissions
// before the rename (POSIX only), for files whose mode matters, such as a program.
Status atomar_schreiben(const std::filesystem::path& ziel, std::string_view inhalt,
                        std::optional<std::filesystem::perms> rechte = std::nullopt);

}  // namespace qv
