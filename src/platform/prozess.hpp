#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/ergebnis.hpp"

namespace qv::platform {

inline constexpr std::string_view kProgrammUnbekannt = "Programmdatei nicht bestimmbar";

// The running program's file by its real path, as the system names it: on Linux the kernel's bytes,
// on Windows the module's UTF-16 name, never through text of the toolkit's. Read at the first call
// and kept: an update later renames the new file over this path, and a restart or the autostart
// entry must start whatever the path then holds. Nothing when the system does not say.
const std::optional<std::filesystem::path>& laufendes_programm();

// Whether `programm` can be started as it stands: an existing regular file that this user may run;
// the system's text when not. A restart asks before it lets anything go.
Status programm_startbar(const std::filesystem::path& programm);

// Starts `programm` with `argumente` (UTF-8 texts) as a process of its own that outlives this one
// and is not its child. It inherits standard input, output and error and nothing else: no other
// descriptor or handle of this process (the web engine's sockets, open files, connections)
// reaches it, so whatever waits for this process's end sees it. Returns once the program runs;
// the error is the system's text when it could not be started.
Status programm_starten(const std::filesystem::path& programm, const std::vector<std::string>& argumente);

// Hands `url` to the user's browser, which inherits no more of this process than a program
// started above: a browser that was not running yet lives on long after the app, and a socket of
// the engine's that it held would keep the engine's helpers alive past a restart or quit.
Status im_browser_oeffnen(const std::string& url);

}  // namespace qv::platform
