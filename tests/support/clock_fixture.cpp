/*
 * Runs the clock on a counter in place of real time: a fake sleep records its length, moves the
 * counter on by that much and returns at once. SetUp and TearDown clear the same process-wide
 * options, log and clock state, so nothing carries over between tests.
 */
#include "tests/support/clock_fixture.h"

#include <chrono>
#include <thread>

namespace clock_test {

int64_t g_now = 0;
std::vector<int64_t> g_sleeps;
void (*g_after_sleep)() = nullptr;

int64_t fake_now() { return g_now; }

void fake_sleep(int64_t ns) {
  g_sleeps.push_back(ns);
  g_now += ns;
  // The hook runs after the time has moved, so it reads the time at which the sleep ends.
  if (g_after_sleep) g_after_sleep();
}

void ClockTest::SetUp() {
  port::log_reset_for_tests();
  vblank_reset_for_tests();
  frame_end_reset_for_tests();
  port::options() = {};
  port::stop_steps() = {};
  g_now = 1'000'000'000;
  g_sleeps.clear();
  g_after_sleep = nullptr;
  vblank_set_timing({fake_now, fake_sleep, kParkedWatchdogPeriod});
  // The clock's reset clears the frame end's counter, as in the program.
  vblank_device_services().frame_count_reset = port_frame_count_reset;
}

void ClockTest::TearDown() {
  vblank_reset_for_tests();
  frame_end_reset_for_tests();
  port::options() = {};
  port::stop_steps() = {};
  port::log_reset_for_tests();
}

void ClockTest::deliver_until(uint32_t count) {
  while (vblank_count() < count) ASSERT_EQ(vblank_deliver(), 1);
}

}  // namespace clock_test
