#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace qv::shell {

// The blocking question on the main thread; true only for "Installieren".
bool update_nachfragen(const QString& version);

struct UpdateAktionen {
    std::function<void()> neu_starten;  // the restart of `app_neustarten`
    std::function<void()> beenden;      // quit after an installer took over
};

// Runs `update_pruefen` on a thread of its own for the life of the process; it is never waited
// for. The question and the actions hop to the thread of `hauptthread` (the main thread) and the
// update thread waits for the answer; download, verification and install stay on the update thread.
void update_thread_starten(QObject* hauptthread, std::string basis, std::string pubkey, UpdateAktionen aktionen);

}  // namespace qv::shell
