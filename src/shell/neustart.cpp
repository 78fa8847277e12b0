#include "shell/neustart.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "platform/prozess.hpp"

namespace qv::shell {

Status programm_neu_starten(const std::filesystem::path& programm, const QStringList& argumente) {
    // Not the toolkit's detached start: that one hands the new program every descriptor that is
    // not close-on-exec, among them the web engine's, and its helpers would then outlive us.
    std::vector<std::string> texte;
    texte.reserve(std::size_t(argumente.size()));
    for (const QString& a : argumente) texte.push_back(a.toStdString());
    Status s = platform::programm_starten(programm, texte);
    if (!s) std::cerr << "Neustart fehlgeschlagen: " << s.fehler() << std::endl;
    return s;
}

}  // namespace qv::shell
