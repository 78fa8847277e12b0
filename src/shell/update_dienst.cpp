#include "shell/update_dienst.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "core/update_pruefung.hpp"
#include "platform/update_installation.hpp"

namespace qv::shell {

bool update_nachfragen(const QString& version) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Quorvalent aktualisieren"));
    box.setText(QStringLiteral("Version %1 ist verfügbar. Jetzt herunterladen und installieren?").arg(version));
    QPushButton* installieren = box.addButton(QStringLiteral("Installieren"), QMessageBox::AcceptRole);
    QPushButton* spaeter = box.addButton(QStringLiteral("Später"), QMessageBox::RejectRole);
    // Escape and the close box answer with the cancelling button.
    box.setEscapeButton(spaeter);
    box.exec();
    return box.clickedButton() == installieren;
}

// Shared with the update thread, which may outlive the service at shutdown.
struct UpdateDienst::Zustand {
    std::mutex mutex;
    std::condition_variable wecker;
    bool ende = false;
};

UpdateDienst::UpdateDienst(std::string basis, std::string pubkey, Aktionen aktionen)
    : zustand_(std::make_shared<Zustand>()) {
    plattform::programmdatei_merken();
    UpdateEinstellungen e{std::move(basis), std::move(pubkey), plattform::update_plattform()};
    std::thread([e = std::move(e), aktionen = std::move(aktionen), zustand = zustand_] {
        const std::string ca = plattform::system_ca_buendel();
        UpdateUmgebung u;
        u.abrufen = [&ca](const std::string& url, UpdateAbruf art) { return update_https_abrufen(url, art, ca); };
        u.nachfragen = [zustand](const std::string& version) {
            bool antwort = false;
            {
                std::lock_guard lock(zustand->mutex);
                if (zustand->ende) return false;
            }
            // Undelivered at shutdown, the queued call is dropped and releases this thread with false.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&version] { return update_nachfragen(QString::fromStdString(version)); },
                Qt::BlockingQueuedConnection, &antwort);
            return antwort;
        };
        u.installieren = [](std::string_view paket) { return plattform::update_installieren(paket); };
        u.nach_installation = [&aktionen](NachInstallation n) {
            auto aktion = n == NachInstallation::neu_starten ? aktionen.neu_starten : aktionen.beenden;
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(aktion), Qt::QueuedConnection);
        };
        u.melden = [](const std::string& zeile) { std::cerr << (zeile + "\n") << std::flush; };
        u.schlafen = [zustand](std::chrono::seconds dauer) {
            std::unique_lock lock(zustand->mutex);
            return !zustand->wecker.wait_for(lock, dauer, [&] { return zustand->ende; });
        };
        update_pruefen(e, u);
    }).detach();
}

UpdateDienst::~UpdateDienst() {
    // The thread may be inside a download; it is not waited for, only told to stop at its next pause.
    {
        std::lock_guard lock(zustand_->mutex);
        zustand_->ende = true;
    }
    zustand_->wecker.notify_all();
}

}  // namespace qv::shell
