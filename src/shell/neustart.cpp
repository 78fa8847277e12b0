#include "shell/neustart.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "platform/prozess.hpp"
#include "system/dateisystem.hpp"

namespace qv::shell {

void programm_neu_starten(const QString& programm, const QStringList& argumente) {
    // Not the toolkit's detached start: that one hands the new program every descriptor that is
    // not close-on-exec, among them the web engine's, and its helpers would then outlive us.
    std::vector<std::string> texte;
    texte.reserve(std::size_t(argumente.size()));
    for (const QString& a : argumente) texte.push_back(a.toStdString());
    if (const Status s = platform::programm_starten(system::pfad_aus_utf8(programm.toStdString()), texte); !s)
        std::cerr << "Neustart fehlgeschlagen: " << s.fehler() << std::endl;
}

}  // namespace qv::shell
