/*
 * A Wecker whose stoppen wakes a thread blocked in a long schlafen, which then returns false, as
 * does every later schlafen; a fresh Wecker with zero duration returns true.
 */
#include "core/wecker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Wecker, StoppenBeendetLangenSchlaf) {
    qv::Wecker wecker;
    std::atomic<int> ergebnis{-1};
    std::thread schlaefer([&] { ergebnis = wecker.schlafen(std::chrono::seconds(3600)) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wecker.stoppen();
    schlaefer.join();
    EXPECT_EQ(ergebnis, 0);
    EXPECT_FALSE(wecker.schlafen(std::chrono::seconds(3600)));
    qv::Wecker kurz;
    EXPECT_TRUE(kurz.schlafen(std::chrono::seconds(0)));
}

}  // namespace
