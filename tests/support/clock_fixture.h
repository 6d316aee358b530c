// A clock on fake time for the clock's tests: nothing sleeps for real, and
// the watchdog thread stays parked (a period of an hour, ended by the stop)
// unless a test gives it a short one.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/console/vblank.h"

namespace clock_test {

extern int64_t g_now;
extern std::vector<int64_t> g_sleeps;
// Called after every fake sleep of the game thread.
extern void (*g_after_sleep)();

int64_t fake_now();
void fake_sleep(int64_t ns);
// Watchdog periods: one that never ends within a test, and a short real
// one in place of the watchdog's second.
constexpr int64_t kParkedWatchdogPeriod = 3'600'000'000'000;
constexpr int64_t kQuickWatchdogPeriod = 1'000'000;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Delivers blanks until the count is `count`.
  static void deliver_until(uint32_t count);
};

}  // namespace clock_test
