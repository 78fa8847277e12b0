#pragma once

#include <QString>
#include <QStringList>

namespace qv::shell {

// Starts the program anew, detached. Called by main after the application object is gone
// (see Anwendung::neustarten, which asks for it).
void programm_neu_starten(const QString& programm, const QStringList& argumente);

}  // namespace qv::shell
