#pragma once

#include <filesystem>
#include <string_view>

#include "core/ergebnis.hpp"

namespace qv {

// Replaces `ziel` as a whole: the content goes to a temporary file in the same folder, is flushed
// to disk and renamed over the old file, so a crash leaves the old or the new file, never a mix.
// The error is the operating system's text, unchanged.
Status atomar_schreiben(const std::filesystem::path& ziel, std::string_view inhalt);

}  // namespace qv
