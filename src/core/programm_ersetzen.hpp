#pragma once

#include <filesystem>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

// Replaces the program file as a whole, keeping its permissions: a crash or a failure leaves
// the old program or the complete new one, never a torn mix that could not start.
Status programm_ersetzen(const std::filesystem::path& ziel, std::string_view inhalt);

}  // namespace qv
