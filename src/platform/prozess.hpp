#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/ergebnis.hpp"

namespace qv::platform {

// Starts `programm` with `argumente` (UTF-8 texts) as a process of its own that outlives this one
// and is not its child. It inherits standard input, output and error and nothing else: no other
// descriptor or handle of this process (the web engine's sockets, open files, connections)
// reaches it, so whatever waits for this process's end sees it. Returns once the program runs;
// the error is the system's text when it could not be started.
Status programm_starten(const std::filesystem::path& programm, const std::vector<std::string>& argumente);

}  // namespace qv::platform
