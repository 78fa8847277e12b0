/*
 * schlafen waits on the condition variable until the duration ends or until stoppen sets the flag
 * under the mutex and wakes every waiter.
 */
#include "core/wecker.hpp"

namespace qv {

bool Wecker::schlafen(std::chrono::seconds dauer) {
    std::unique_lock sperre(mutex_);
    return !bedingung_.wait_for(sperre, dauer, [this] { return gestoppt_; });
}

void Wecker::stoppen() {
    {
        std::lock_guard sperre(mutex_);
        gestoppt_ = true;
    }
    bedingung_.notify_all();
}

}  // namespace qv
