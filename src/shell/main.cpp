#include <QApplication>
#include <QTimer>

#include <iostream>
#include <optional>

#include "core/identitaet.hpp"
#include "platform/faden.hpp"
#include "shell/anwendung.hpp"
#include "shell/dienste.hpp"
#include "shell/einrichten.hpp"
#include "shell/einzelinstanz.hpp"
#include "shell/neustart.hpp"
#include "shell/schema.hpp"

namespace {

// The exit status of every fatal end.
constexpr int kFatal = 101;
constexpr std::size_t kKontextStapel = 8 * 1024 * 1024;

// The application's identity and configuration as the shell uses them.
qv::shell::Anwendung::Ausstattung ausstattung_erzeugen() {
    qv::shell::Anwendung::Ausstattung a;
    a.fenster_icon.resize(32 * 32 * 4);
    for (std::size_t i = 0; i < a.fenster_icon.size(); i += 4) {
        a.fenster_icon[i] = 0x1f;
        a.fenster_icon[i + 1] = 0x3a;
        a.fenster_icon[i + 2] = 0x5f;
        a.fenster_icon[i + 3] = 0xff;
    }
    a.update_pubkey = qv::shell::updater_pubkey();
    a.erlaubnis = [](std::string_view familie, std::string_view befehl, std::string_view fenster) {
        return fenster == "haupt" && familie == "app" && (befehl == "version" || befehl == "name" || befehl == "identifier");
    };
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qv;

    // The page's origin must be known to the engine before the application object exists.
    shell::schema_registrieren();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // The identity and configuration are built on a thread with a large stack; nothing else runs meanwhile.
    std::optional<shell::Anwendung::Ausstattung> kontext;
    std::string kontextfehler;
    const Status faden = plattform::auf_eigenem_faden(kKontextStapel, "qv-kontext", [&] {
        try {
            kontext = ausstattung_erzeugen();
        } catch (const std::exception& e) {
            kontextfehler = e.what();
        }
    });
    if (!faden) {
        std::cerr << faden.fehler() << std::endl;
        return kFatal;
    }
    if (!kontext) {
        std::cerr << "Anwendungskontext nicht erzeugbar: " << kontextfehler << std::endl;
        return kFatal;
    }

    int code = 0;
    bool neustart = false;
    QString programm;
    QStringList argumente;
    {
        QApplication qapp(argc, argv);
        QCoreApplication::setApplicationName(QString::fromUtf8(identitaet::kIdentifier.data(), qsizetype(identitaet::kIdentifier.size())));
        QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
        // Closing a dialog while the window is hidden must not end the program.
        QApplication::setQuitOnLastWindowClosed(false);
        // Taken now: an installed update may replace the file before a restart.
        programm = QCoreApplication::applicationFilePath();
        argumente = QCoreApplication::arguments().mid(1);

        shell::Einzelinstanz instanz(shell::Einzelinstanz::kanalname());
        const auto rolle = instanz.beanspruchen();
        if (!rolle) {
            std::cerr << "Quorvalent-App konnte nicht starten: " << rolle.fehler() << std::endl;
            return kFatal;
        }
        if (rolle.wert() == shell::Einzelinstanz::Rolle::zweite) return 0;

        shell::Anwendung app(std::move(*kontext), instanz);
        QTimer::singleShot(0, &app, [&app] {
            if (const Status s = shell::einrichten(app); !s) {
                std::cerr << "Failed to setup app: error encountered during setup hook: " << s.fehler() << std::endl;
                QCoreApplication::exit(kFatal);
            }
        });
        code = QApplication::exec();
        app.abbauen();
        neustart = app.neustart_angefordert();
    }
    // Only now are the engine, its ports and the profile released, so the new process finds them free.
    if (neustart) shell::programm_neu_starten(programm, argumente);
    return code;
}
