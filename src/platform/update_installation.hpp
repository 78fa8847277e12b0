#pragma once

#include <string>
#include <string_view>

#include "core/update_pruefung.hpp"
#include "system/ergebnis.hpp"

namespace qv::platform {

// The manifest key of the packages this build installs.
std::string update_plattform();

// The system's CA store as one file, handed to the HTTP client explicitly so that no environment
// variable can change whom the updater trusts; empty where the TLS library finds the store itself.
std::string system_ca_buendel();

// Remembers the running program file; call once before any install can replace it.
void programmdatei_merken();

// Installs a package that already passed the signature check.
// Linux: the package is the new program file, renamed over the running one.
// Windows: the package is an installer, started detached; the app then quits.
Ergebnis<NachInstallation> update_installieren(std::string_view paket);

}  // namespace qv::platform
