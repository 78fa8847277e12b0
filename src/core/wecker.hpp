#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qv {

// An interruptible sleep that wakes only at its end or when stopped; the background services wait
// with it between their cycles, so quitting never waits out an interval.
class Wecker final {
public:
    // False when stopped (before or during the sleep).
    bool schlafen(std::chrono::seconds dauer);
    void stoppen();

private:
    std::mutex mutex_;
    std::condition_variable bedingung_;
    bool gestoppt_ = false;
};

}  // namespace qv
