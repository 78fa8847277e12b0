#pragma once

#include <QStringList>

#include <filesystem>

#include "system/ergebnis.hpp"

namespace qv::shell {

// Starts the program anew, detached. Called by main after the application object is gone
// (see Anwendung::neustarten, which asks for it); a failure is one line on standard error.
Status programm_neu_starten(const std::filesystem::path& programm, const QStringList& argumente);

}  // namespace qv::shell
