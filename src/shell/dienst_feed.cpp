#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

#include "core/feed_watcher.hpp"
#include "core/konfig.hpp"
#include "platform/benachrichtigung.hpp"
#include "platform/konfigordner.hpp"
#include "shell/dienste.hpp"

namespace qv::shell {

void feed_watcher_starten(Anwendung&, const std::string& basis, std::uint64_t poll_sekunden) {
    struct Dienst {
        Wecker wecker;
        std::unique_ptr<Benachrichtiger> benachrichtiger = plattform::benachrichtiger_erzeugen();
    };
    auto dienst = std::make_shared<Dienst>();
    // Quitting ends a wait at once; a fetch in progress is abandoned with the process.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [dienst] { dienst->wecker.stoppen(); });
    try {
        std::thread([dienst, basis, poll_sekunden] {
            FeedUmgebung umgebung{*dienst->benachrichtiger,
                                  [] { return status_pfad(plattform::konfigordner()); },
                                  [&](std::chrono::seconds dauer) { return dienst->wecker.schlafen(dauer); },
                                  std::cerr};
            feed_ueberwachen(basis, poll_sekunden, umgebung);
        }).detach();
    } catch (const std::system_error& e) {
        std::cerr << "failed to spawn thread: " << e.what() << std::endl;
        std::exit(101);
    }
}

}  // namespace qv::shell
