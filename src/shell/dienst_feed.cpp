#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <iostream>
#include <memory>

#include "core/feed_watcher.hpp"
#include "core/konfig.hpp"
#include "core/wecker.hpp"
#include "platform/benachrichtigung.hpp"
#include "platform/konfigordner.hpp"
#include "shell/anwendung.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {
namespace {

// Where notifications are tray messages: hands the message to the GUI thread and returns at once;
// what happens after the hand-over is not reported back.
platform::TrayMeldung tray_meldung(Anwendung& app) {
    return [ziel = QPointer<Anwendung>(&app)](const std::string& titel, const std::string& text) -> Status {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ziel, titel = QString::fromStdString(titel), text = QString::fromStdString(text)] {
                if (ziel) (void)ziel->tray_meldung(titel, text);
            },
            Qt::QueuedConnection);
        return Status::erfolg();
    };
}

}  // namespace

void feed_watcher_starten(Anwendung& app, const std::string& basis, std::uint64_t poll_sekunden) {
    struct Dienst {
        Wecker wecker;
        std::unique_ptr<Benachrichtiger> benachrichtiger;
    };
    auto dienst = std::make_shared<Dienst>();
    dienst->benachrichtiger = platform::benachrichtiger_erzeugen(tray_meldung(app));
    // Quitting ends a wait at once; a fetch in progress is abandoned with the process.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [dienst] { dienst->wecker.stoppen(); });
    dienst_thread_starten([dienst, basis, poll_sekunden] {
        FeedUmgebung umgebung{*dienst->benachrichtiger, [] { return status_pfad(platform::konfigordner()); },
                              [&](std::chrono::seconds dauer) { return dienst->wecker.schlafen(dauer); }, std::cerr};
        feed_ueberwachen(basis, poll_sekunden, umgebung);
    });
}

}  // namespace qv::shell
