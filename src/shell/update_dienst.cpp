/*
 * Runs the update check on a detached thread that is never joined, and reaches the main thread
 * only for the question and the follow-up actions. The question goes through a blocking queued
 * call, so the update thread waits for the answer; restart or quit go through a plain queued call
 * and the update thread does not wait. The environment's callbacks refer to the thread lambda's
 * own captures and locals, which live until update_pruefen returns.
 */
#include "shell/update_dienst.hpp"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <iostream>
#include <thread>

#include "core/update_pruefung.hpp"
#include "platform/update_installation.hpp"

namespace qv::shell {

bool update_nachfragen(const QString& version) {
    const UpdateFrage f = update_frage(version.toStdString());
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(f.titel));
    box.setText(QString::fromStdString(f.text));
    QPushButton* installieren = box.addButton(QString::fromStdString(f.bestaetigen), QMessageBox::AcceptRole);
    QPushButton* spaeter = box.addButton(QString::fromStdString(f.abbrechen), QMessageBox::RejectRole);
    // Escape and the close box answer with the cancelling button.
    box.setEscapeButton(spaeter);
    // The box runs its own event loop and blocks until a button or Escape answers.
    box.exec();
    // Escape, the close box and "Später" all give false.
    return box.clickedButton() == installieren;
}

void update_thread_starten(QObject* hauptthread, std::string basis, std::string pubkey, UpdateAktionen aktionen) {
    plattform::programmdatei_merken();
    UpdateEinstellungen e{std::move(basis), std::move(pubkey), plattform::update_plattform()};
    // The QPointer turns null once the main-thread object is destroyed, and the calls through it
    // are then skipped.
    std::thread([e = std::move(e), aktionen = std::move(aktionen), ziel = QPointer<QObject>(hauptthread)] {
        const std::string ca = plattform::system_ca_buendel();
        UpdateUmgebung u;
        // The CA bundle is read once per thread and lives until the thread lambda returns.
        u.abrufen = [&ca](const std::string& url, UpdateAbruf art) { return update_https_abrufen(url, art, ca); };
        u.nachfragen = [&ziel](const std::string& version) {
            bool antwort = false;
            // A call the main thread never delivers (shutdown) is dropped and releases this thread
            // with false, which counts as "Später".
            if (ziel)
                QMetaObject::invokeMethod(
                    ziel.data(), [&version] { return update_nachfragen(QString::fromStdString(version)); },
                    Qt::BlockingQueuedConnection, &antwort);
            return antwort;
        };
        u.installieren = [](std::string_view paket) { return plattform::update_installieren(paket); };
        u.nach_installation = [&aktionen, &ziel](NachInstallation n) {
            auto aktion = n == NachInstallation::neu_starten ? aktionen.neu_starten : aktionen.beenden;
            // The chosen action is a copy, moved into the queued call; the update thread does not
            // wait for it to run.
            if (ziel) QMetaObject::invokeMethod(ziel.data(), std::move(aktion), Qt::QueuedConnection);
        };
        // Text and newline go in as one insertion.
        u.melden = [](const std::string& zeile) { std::cerr << (zeile + "\n") << std::flush; };
        u.schlafen = [](std::chrono::seconds dauer) {
            std::this_thread::sleep_for(dauer);
            // The wait always ends with true.
            return true;
        };
        update_pruefen(e, u);
    }).detach();
}

}  // namespace qv::shell
