#include "shell/uebersetzungen.hpp"

#include <QCoreApplication>
#include <QTranslator>

namespace qv::shell {

void uebersetzungen_laden(QCoreApplication& app) {
    for (const char* katalog : {"qtbase_de", "qtwebengine_de"}) {
        auto* uebersetzer = new QTranslator(&app);
        if (uebersetzer->load(QStringLiteral(":/uebersetzungen/%1.qm").arg(QLatin1String(katalog))))
            QCoreApplication::installTranslator(uebersetzer);
        else
            delete uebersetzer;
    }
}

}  // namespace qv::shell
