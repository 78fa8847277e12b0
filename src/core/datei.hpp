#pragma once

#include <filesystem>
#include <string>

namespace qv {

enum class Lesestand { gelesen, fehlt, unlesbar };

// Reads a whole file of the app's own (settings, status, window state). Only a regular file is
// opened: a named pipe or a device in its place would block the reading thread for good.
Lesestand datei_lesen(const std::filesystem::path& pfad, std::string& inhalt);

}  // namespace qv
