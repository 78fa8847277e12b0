#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <iostream>
#include <memory>

#include "core/update_pruefung.hpp"
#include "core/wecker.hpp"
#include "platform/update_installation.hpp"
#include "shell/anwendung.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {

bool update_nachfragen(const std::string& version) {
    const UpdateFrage f = update_frage(version);
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(f.titel));
    box.setText(QString::fromStdString(f.text));
    QPushButton* installieren = box.addButton(QString::fromStdString(f.bestaetigen), QMessageBox::AcceptRole);
    QPushButton* spaeter = box.addButton(QString::fromStdString(f.abbrechen), QMessageBox::RejectRole);
    // Escape and the close box answer with the cancelling button.
    box.setEscapeButton(spaeter);
    box.exec();
    return box.clickedButton() == installieren;
}

void update_pruefung_starten(Anwendung& app, const std::string& basis) {
    platform::programmdatei_merken();
    auto wecker = std::make_shared<Wecker>();
    // Quitting ends a wait at once; a download in progress is abandoned with the process.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [wecker] { wecker->stoppen(); });
    UpdateEinstellungen e{basis, app.update_pubkey(), platform::update_plattform()};
    dienst_thread_starten([e = std::move(e), wecker, ziel = QPointer<Anwendung>(&app)] {
        const std::string ca = platform::system_ca_buendel();
        UpdateUmgebung u;
        u.abrufen = [&ca](const std::string& url, UpdateAbruf art) { return update_https_abrufen(url, art, ca); };
        u.nachfragen = [&ziel](const std::string& version) {
            bool antwort = false;
            // The main thread shows the dialog while this thread waits. A call it never
            // delivers (shutdown) is dropped and releases this thread with false ("Später").
            // The window's owner is asked for on the main thread only: it is destroyed there, so
            // a test here could pass just before it goes.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&ziel, &version] { return ziel ? update_nachfragen(version) : false; },
                Qt::BlockingQueuedConnection, &antwort);
            return antwort;
        };
        u.installieren = [](std::string_view paket) { return platform::update_installieren(paket); };
        u.nach_installation = [&ziel](NachInstallation n) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [n, app = ziel] {
                    if (!app) return;
                    // A new file that cannot be started is reported there, and this version runs on.
                    if (n == NachInstallation::neu_starten)
                        (void)app->neustarten();
                    else
                        app->beenden();
                },
                Qt::QueuedConnection);
        };
        u.melden = [](const std::string& zeile) { std::cerr << (zeile + "\n") << std::flush; };
        u.schlafen = [&wecker](std::chrono::seconds dauer) { return wecker->schlafen(dauer); };
        update_pruefen(e, u);
    });
}

}  // namespace qv::shell
