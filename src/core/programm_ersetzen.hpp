#pragma once

#include <filesystem>
#include <string_view>

#include "core/ergebnis.hpp"

namespace qv {

// Writes `inhalt` to a new file beside `ziel` with ziel's permissions and renames it over `ziel`,
// so the program file is either the old one or the complete new one, never a torn mix.
// On failure the new file is removed and `ziel` is untouched.
Status programm_ersetzen(const std::filesystem::path& ziel, std::string_view inhalt);

}  // namespace qv
