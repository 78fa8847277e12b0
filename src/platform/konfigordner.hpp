#pragma once

#include <filesystem>
#include <optional>

namespace qv::platform {

// The per-user application configuration folder named after the identifier, or nothing when
// the environment does not resolve to an absolute path.
std::optional<std::filesystem::path> konfigordner();

}  // namespace qv::platform
