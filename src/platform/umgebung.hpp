#pragma once

#include <filesystem>
#include <optional>

namespace qv::platform {

// Folders that come from environment variables (Linux). Null pointers stand for unset variables.

// A variable's folder counts only when it is an absolute path: an empty or relative value would
// depend on the working folder the desktop happened to start us in, so it counts as unset.
std::optional<std::filesystem::path> absoluter_pfad(const char* wert);

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config, under the rule above;
// nothing when neither gives an absolute path. The settings and the autostart entry both live
// below it, so the two can never disagree about where that is.
std::optional<std::filesystem::path> xdg_konfig_basis(const char* xdg_config_home, const char* home);

}  // namespace qv::platform
