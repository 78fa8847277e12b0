#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "core/identitaet.hpp"
#include "core/kontext.hpp"
#include "platform/prozess.hpp"
#include "platform/stapelthread.hpp"
#include "shell/anwendung.hpp"
#include "shell/bruecke.hpp"
#include "shell/dienste.hpp"
#include "shell/einrichten.hpp"
#include "shell/einzelinstanz.hpp"
#include "shell/grafik.hpp"
#include "shell/neustart.hpp"
#include "shell/schema.hpp"
#include "shell/uebersetzungen.hpp"

namespace {

// While the application object is built, the toolkit ends the process itself when no display can
// be used. The report is then the program's own fatal one, with the toolkit's reason.
QtMessageHandler vorheriger_handler = nullptr;
QString anzeige_grund;

void start_meldung(QtMsgType art, const QMessageLogContext& ort, const QString& text) {
    if (art == QtFatalMsg) {
        const QString grund = anzeige_grund.isEmpty() ? text.section(QLatin1Char('\n'), 0, 0) : anzeige_grund;
        std::cerr << "Quorvalent-App konnte nicht starten: keine Anzeige verfügbar (" << grund.trimmed().toStdString()
                  << ")" << std::endl;
        std::_Exit(qv::shell::kFatal);
    }
    if (art != QtDebugMsg && art != QtInfoMsg && ort.category && QByteArray(ort.category).startsWith("qt.qpa") &&
        anzeige_grund.isEmpty())
        anzeige_grund = text;
    vorheriger_handler(art, ort, text);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qv;

    // The page's origin must be known to the engine before the application object exists.
    shell::schema_registrieren();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // The identity and configuration are built on a thread with an 8 MiB stack; nothing else runs
    // meanwhile. Its failures (thread or context) are one line and the fatal status.
    auto kontext = kontext_auf_thread_erzeugen(&platform::auf_eigenem_thread, &shell::brueckenskript);
    if (!kontext) {
        std::cerr << kontext.fehler() << std::endl;
        return shell::kFatal;
    }

    // Taken now: an installed update may replace the file before a restart.
    const auto& programm = platform::laufendes_programm();
    int code = 0;
    bool neustart = false;
    QStringList argumente;
    {
        vorheriger_handler = qInstallMessageHandler(start_meldung);
        QApplication qapp(argc, argv);
        qInstallMessageHandler(vorheriger_handler);
        shell::uebersetzungen_laden(qapp);
        QCoreApplication::setApplicationName(
            QString::fromUtf8(identitaet::kIdentifier.data(), qsizetype(identitaet::kIdentifier.size())));
        QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
        // Closing a dialog while the window is hidden must not end the program.
        QApplication::setQuitOnLastWindowClosed(false);
        argumente = QCoreApplication::arguments().mid(1);

        shell::Einzelinstanz instanz(shell::Einzelinstanz::kanalname());
        const auto rolle = instanz.beanspruchen();
        if (!rolle) {
            std::cerr << "Quorvalent-App konnte nicht starten: " << rolle.fehler() << std::endl;
            return shell::kFatal;
        }
        if (rolle.wert() == shell::Einzelinstanz::Rolle::zweite) return 0;
        shell::szenengraph_waehlen();

        shell::Anwendung app(std::move(kontext).wert(), instanz);
        QTimer::singleShot(0, &app, [&app] {
            if (const Status s = shell::einrichten(app); !s) {
                std::cerr << "Failed to setup app: error encountered during setup hook: " << s.fehler() << std::endl;
                QCoreApplication::exit(shell::kFatal);
            }
        });
        code = QApplication::exec();
        app.abbauen();
        neustart = app.neustart_angefordert();
    }
    // Only now are the engine, its ports and the profile released, so the new process finds them free.
    // The restart checked the program before it let go; one that still does not start ends this
    // process as a failure, not as if the app had come back.
    if (neustart && !shell::programm_neu_starten(programm.value_or(std::filesystem::path()), argumente))
        return shell::kFatal;
    return code;
}
