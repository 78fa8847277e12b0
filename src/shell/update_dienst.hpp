#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace qv::shell {

// The blocking question on the main thread; true only for "Installieren".
bool update_nachfragen(const QString& version);

// Runs `update_pruefen` on a thread of its own for the life of the process. The question hops to
// the main thread and blocks the update thread until answered; download, verification and install
// stay on the update thread. Call from the main thread with the event loop about to run.
class UpdateDienst final {
public:
    struct Aktionen {
        std::function<void()> neu_starten;  // the restart of `app_neustarten`
        std::function<void()> beenden;      // quit after an installer took over
    };

    UpdateDienst(std::string basis, std::string pubkey, Aktionen aktionen);
    ~UpdateDienst();
    UpdateDienst(const UpdateDienst&) = delete;
    UpdateDienst& operator=(const UpdateDienst&) = delete;

private:
    struct Zustand;
    std::shared_ptr<Zustand> zustand_;
};

}  // namespace qv::shell
