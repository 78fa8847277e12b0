#include "shell/uebersetzungen.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace qv::shell {

void uebersetzungen_laden(QCoreApplication& app) {
    // The engine takes its locale from the default locale when it starts: the page's language and
    // the formats of its form controls are then German, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char* katalog : {"qtbase_de", "qtwebengine_de"}) {
        auto* uebersetzer = new QTranslator(&app);
        if (uebersetzer->load(QStringLiteral(":/uebersetzungen/%1.qm").arg(QLatin1String(katalog))))
            QCoreApplication::installTranslator(uebersetzer);
        else
            delete uebersetzer;
    }
}

}  // namespace qv::shell
