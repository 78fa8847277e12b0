#pragma once

#include <filesystem>
#include <memory>

#include "core/autostart.hpp"

namespace qv::platform {

// The operating system's autostart facility for the program at `programm` (absolute path).
std::unique_ptr<Autostart> autostart_erzeugen(std::filesystem::path programm);

}  // namespace qv::platform
