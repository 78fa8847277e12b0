#include "shell/neustart.hpp"

#include <QProcess>

#include <iostream>

namespace qv::shell {

void programm_neu_starten(const QString& programm, const QStringList& argumente) {
    if (!QProcess::startDetached(programm, argumente)) std::cerr << "Neustart fehlgeschlagen" << std::endl;
}

}  // namespace qv::shell
