// A clock on fake time for the tests of this folder: nothing sleeps for
// real, and the watchdog thread stays parked unless a test lets it run.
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
extern std::atomic<bool> g_release_watchdogs;

int64_t fake_now();
void fake_sleep(int64_t ns);
// Holds a watchdog thread until the test ends.
void parked_watchdog_sleep(int64_t ns);
// A short real sleep in place of the watchdog's second.
void quick_watchdog_sleep(int64_t ns);

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Delivers blanks until the count is `count`.
  static void deliver_until(uint32_t count);
};

}  // namespace clock_test
