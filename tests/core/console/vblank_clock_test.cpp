#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "port/core/app/frame_end.h"
#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/console/vblank.h"
#include "tests/support/test_kit.h"
#include "port/core/app/wiring.h"
#include "tests/support/clock_fixture.h"

namespace vblank_clock_test {

using namespace clock_test;

namespace {

constexpr int64_t kSlot = 16'666'666;  // 1 s / 60, integer division
constexpr int64_t kMs = 1'000'000;

const char kWatchdogLine[] =
    "port: game-paced clock: no wait for a vertical blank in 5 s (at blank %u, pc 0x0); "
    "delivering one, so this run is not reproducible\n";

std::string watchdog_line(unsigned blank) {
  char line[256];
  snprintf(line, sizeof line, kWatchdogLine, blank);
  return line;
}

// Polls until the condition holds or about five seconds passed.
template <typename F>
bool eventually(F condition) {
  for (int i = 0; i < 5000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

using VblankClockTest = ClockTest;

TEST_F(VblankClockTest, DeliveryNeedsAStartedClockAndUnmaskedInterrupts) {
  EXPECT_EQ(vblank_deliver(), 0);
  vblank_clock_start(nullptr);
  EXPECT_EQ(vblank_deliver(), 1);
  int previous = vblank_mask_interrupts();
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(vblank_mask_interrupts(), 1);
  EXPECT_EQ(vblank_deliver(), 0);
  vblank_restore_interrupts(previous);
  EXPECT_EQ(vblank_deliver(), 1);
  vblank_clock_stop();
  EXPECT_EQ(vblank_deliver(), 0);
  EXPECT_EQ(vblank_count(), 2u);
}

TEST_F(VblankClockTest, PacingHoldsEachBlankToItsSlotAndRebasesWhenFarBehind) {
  port::options().realtime_pacing = true;
  vblank_clock_start(nullptr);
  vblank_deliver();  // the base is now; blank 1 is due one slot later
  vblank_deliver();
  g_now += 10 * kMs;  // the game worked 10 ms
  vblank_deliver();
  g_now += 300 * kMs;  // more than 250 ms late: re-base, no sleep
  vblank_deliver();
  vblank_deliver();  // blank 2 of the new base
  EXPECT_EQ(g_sleeps, (std::vector<int64_t>{kSlot, kSlot, kSlot - 10 * kMs, 2 * kSlot}));
  EXPECT_EQ(vblank_count(), 5u);
}

TEST_F(VblankClockTest, SixtyBlanksTakeOneSecond) {
  port::options().realtime_pacing = true;
  vblank_clock_start(nullptr);
  int64_t start = g_now;
  for (int i = 0; i < 60; ++i) vblank_deliver();
  EXPECT_EQ(g_now - start, 60 * kSlot);
  EXPECT_EQ(g_sleeps, std::vector<int64_t>(60, kSlot));
}

TEST_F(VblankClockTest, RebaseStartsOnlyBeyondAQuarterSecondLate) {
  port::options().realtime_pacing = true;
  struct row {
    int64_t late_ns;                  // how far behind its slot the second blank is
    std::vector<int64_t> next_sleeps;  // what the third blank sleeps
  };
  const row rows[] = {
      {10 * kMs, {kSlot - 10 * kMs}},  // catches up within the next slot
      {250'000'000, {}},               // still behind, not re-based: no sleep
      {250'000'001, {2 * kSlot}},      // re-based: blank 2 of a base set just now
  };
  for (const row& r : rows) {
    vblank_reset_for_tests();
    vblank_set_timing({fake_now, fake_sleep, kParkedWatchdogPeriod});
    vblank_clock_start(nullptr);
    vblank_deliver();  // the base; sleeps one slot
    g_now += kSlot + r.late_ns;
    vblank_deliver();
    g_sleeps.clear();
    vblank_deliver();
    EXPECT_EQ(g_sleeps, r.next_sleeps) << "late by " << r.late_ns;
  }
}

TEST_F(VblankClockTest, MaskedWaitSleepsInShortStepsUntilRestored) {
  vblank_clock_start(nullptr);
  vblank_mask_interrupts();
  // The watchdog does nothing while masked, however long.
  for (int i = 0; i < 20; ++i) vblank_watchdog_check();
  EXPECT_EQ(vblank_count(), 0u);
  vblank_idle();  // refused, ignored
  EXPECT_TRUE(g_sleeps.empty());
  vblank_cd_wait();  // refused: one short sleep
  EXPECT_EQ(g_sleeps, std::vector<int64_t>{200'000});
  g_sleeps.clear();
  g_after_sleep = [] {
    if (g_sleeps.size() == 3) vblank_restore_interrupts(0);
  };
  EXPECT_EQ(vblank_wait(0), 1);
  EXPECT_EQ(g_sleeps, std::vector<int64_t>(3, 200'000));
  EXPECT_EQ(vblank_count(), 1u);
}

TEST_F(VblankClockTest, WaitReturnsOnceTheCountPassesTheTarget) {
  static int drains = 0;
  drains = 0;
  vblank_device_services().wav_drain = [] { ++drains; };
  vblank_clock_start(nullptr);
  EXPECT_EQ(vblank_wait(vblank_count()), 1);  // next blank
  EXPECT_EQ(vblank_count(), 1u);
  EXPECT_EQ(vblank_wait(vblank_count() + 2), 1);  // three blanks on
  EXPECT_EQ(vblank_count(), 4u);
  EXPECT_EQ(vblank_wait(1), 3);  // already past: no blank
  EXPECT_EQ(vblank_count(), 4u);
  EXPECT_EQ(drains, 3);  // the recorder is drained before every wait
}

TEST_F(VblankClockTest, DeliveryRunsTheDevicesInOrderUnderTheLimit) {
  static std::string order;
  static int pads_started = 0;
  order.clear();
  pads_started = 0;
  vblank_services& s = vblank_device_services();
  s.pads_started = [] { return pads_started; };
  s.pad_poll_vblank = [] { order += "pad "; };
  s.cd_vblank_tick = [] { order += "cd "; };
  s.audio_mix_vblank = [] { order += "mix "; };
  vblank_clock_start([] { order += "callback "; });
  vblank_deliver();
  EXPECT_EQ(order, "cd callback mix ");  // pads not started yet
  order.clear();
  pads_started = 1;
  vblank_deliver();
  EXPECT_EQ(order, "pad cd callback mix ");
}

// The limit --vblanks asked for ends a scripted run by itself: the same
// line and status, but no box to wait on. The boot stage's own limit is a
// failure the player is shown.
std::string g_box;
void record_box(const char* reason) { g_box += std::string(reason) + ";"; }

TEST_F(VblankClockTest, LimitStopsInsideTheBlankThatReachesIt) {
  struct row {
    const char* name;
    bool asked;
    const char* box;
  };
  const row rows[] = {{"--vblanks", true, ""},
                      {"the boot stage's limit", false, "vblank limit reached;"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    static int callbacks = 0;
    callbacks = 0;
    port::log_reset_for_tests();
    vblank_clock_reset();
    port::wire_clock_and_frame_end();
    port::set_fatal_box(record_box);
    g_box.clear();
    port::options().vblank_limit = 3;
    port::options().vblank_limit_asked = r.asked;
    vblank_clock_start([] { ++callbacks; });
    deliver_until(2);
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, vblank_deliver());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("port: stopping (vblank limit reached) after 0 frames, 3 vblanks;"),
              std::string::npos)
        << err;
    EXPECT_EQ(g_box, r.box);
    EXPECT_EQ(callbacks, 2);   // the stopping blank runs no further work
    EXPECT_EQ(vblank_deliver(), 0);  // the stop report stopped the clock
    EXPECT_EQ(vblank_count(), 3u);
  }
  port::set_fatal_box(nullptr);
}

TEST_F(VblankClockTest, LimitOfOneStopsTheFirstBlank) {
  port::options().vblank_limit = 1;
  vblank_clock_start(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, vblank_idle());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(vblank_count(), 1u);
}

TEST_F(VblankClockTest, EveryThirtyFiveThousandthPollDelivers) {
  vblank_clock_start(nullptr);
  for (int i = 0; i < 34999; ++i) vblank_busy_poll();
  EXPECT_EQ(vblank_count(), 0u);
  vblank_busy_poll();
  EXPECT_EQ(vblank_count(), 1u);
  for (int i = 0; i < 34999; ++i) vblank_busy_poll();
  EXPECT_EQ(vblank_count(), 1u);
  vblank_busy_poll();
  EXPECT_EQ(vblank_count(), 2u);
}

TEST_F(VblankClockTest, WatchdogDeliversAfterFiveSilentChecksAndLimitsItsLines) {
  vblank_clock_start(nullptr);
  testing::internal::CaptureStderr();
  std::string expected;
  for (unsigned round = 0; round < 7; ++round) {
    for (int i = 0; i < 4; ++i) vblank_watchdog_check();
    EXPECT_EQ(vblank_count(), round) << "round " << round;
    vblank_watchdog_check();
    EXPECT_EQ(vblank_count(), round + 1) << "round " << round;
    if (round < 5) expected += watchdog_line(round);
  }
  expected += "port: (watchdog: further messages suppressed)\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST_F(VblankClockTest, WatchdogCountsAgainAfterTheGameWaits) {
  vblank_clock_start(nullptr);
  for (int i = 0; i < 4; ++i) vblank_watchdog_check();
  vblank_idle();  // the game waited
  vblank_watchdog_check();  // sees the new blank
  for (int i = 0; i < 4; ++i) vblank_watchdog_check();
  EXPECT_EQ(vblank_count(), 1u);
  testing::internal::CaptureStderr();
  vblank_watchdog_check();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), watchdog_line(1));
  EXPECT_EQ(vblank_count(), 2u);
}

TEST_F(VblankClockTest, WatchdogThreadDeliversAndOnlyOneRuns) {
  // The threads that delivered a blank, seen from the blank's own work.
  static std::mutex m;
  static std::set<std::thread::id> deliverers;
  deliverers.clear();
  auto record = [] {
    std::lock_guard<std::mutex> lock(m);
    if (vblank_on_watchdog_thread()) deliverers.insert(std::this_thread::get_id());
  };
  vblank_set_timing({fake_now, fake_sleep, kQuickWatchdogPeriod});
  testing::internal::CaptureStderr();
  vblank_clock_start(record);
  EXPECT_TRUE(eventually([] { return vblank_count() >= 1; }));
  // Stopped and started again: the old watchdog ends, one new one runs.
  vblank_clock_stop();
  vblank_clock_start(record);
  vblank_clock_start(record);  // a second start while running adds none
  {
    std::lock_guard<std::mutex> lock(m);
    deliverers.clear();
  }
  uint32_t before = vblank_count();
  EXPECT_TRUE(eventually([before] { return vblank_count() >= before + 4; }));
  vblank_clock_stop();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind(watchdog_line(0), 0), 0u) << err;
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(deliverers.size(), 1u);
}

TEST_F(VblankClockTest, StopEndsTheWatchdogThreadBeforeItReturns) {
  // A parked watchdog (an hour's period) is woken and waited for by every
  // way the clock stops; a stop leaves no thread behind that could still
  // read what the caller changes next.
  struct row {
    const char* how;
    void (*stop)();
  };
  const row rows[] = {
      {"stop", vblank_clock_stop},
      {"reset", vblank_clock_reset},
  };
  for (const row& r : rows) {
    vblank_clock_start(nullptr);
    EXPECT_EQ(vblank_watchdogs_alive_for_tests(), 1) << r.how;
    auto start = std::chrono::steady_clock::now();
    r.stop();
    EXPECT_EQ(vblank_watchdogs_alive_for_tests(), 0) << r.how;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << r.how;
  }
}

TEST_F(VblankClockTest, StopFromInsideABlankLeavesTheWatchdogToTheNextStart) {
  // The blank's own work stops the clock (the stop report inside a blank):
  // that stop cannot wait for the watchdog, which may be waiting for the
  // blank; the next start waits for the old thread, so one watchdog runs.
  vblank_clock_start([] { vblank_clock_stop(); });
  EXPECT_EQ(vblank_deliver(), 1);
  EXPECT_EQ(vblank_deliver(), 0);  // stopped
  vblank_clock_start(nullptr);
  EXPECT_EQ(vblank_watchdogs_alive_for_tests(), 1);
  vblank_clock_stop();
  EXPECT_EQ(vblank_watchdogs_alive_for_tests(), 0);
}

TEST_F(VblankClockTest, WaitInsideABlankIsRefusedAndLoggedOnce) {
  static int32_t waited = -1;
  static int redelivered = -1;
  vblank_clock_start([] {
    waited = vblank_wait(vblank_count());
    redelivered = vblank_deliver();
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(vblank_deliver(), 1);
  EXPECT_EQ(vblank_deliver(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: game-paced clock: a wait for a vertical blank inside a blank's own work; "
            "refused\n");
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(redelivered, 0);
  EXPECT_EQ(vblank_count(), 2u);
}

TEST_F(VblankClockTest, MaskingWaitsForADeliveryInFlightOnAnotherThread) {
  static std::atomic<int> stage{0};  // 1 callback entered, 2 released, 3 callback left
  stage = 0;
  vblank_clock_start([] {
    stage = 1;
    while (stage.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stage = 3;
  });
  std::thread deliverer([] { vblank_deliver(); });
  ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
  std::atomic<int> stage_when_masked{-1};
  std::thread masker([&] {
    vblank_mask_interrupts();
    stage_when_masked = stage.load();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(stage_when_masked.load(), -1);  // still waiting for the delivery
  stage = 2;
  deliverer.join();
  masker.join();
  EXPECT_EQ(stage_when_masked.load(), 3);
  // Once masking returned, nobody delivers.
  EXPECT_EQ(vblank_deliver(), 0);
  for (int i = 0; i < 10; ++i) vblank_watchdog_check();
  EXPECT_EQ(vblank_count(), 1u);
}

TEST_F(VblankClockTest, ResetClearsCountsStopsAndSwitchesTheDisplayOff) {
  static int display_off = 0;
  struct row {
    const char* where;
    void (*callback)();  // the blank's own work
    void (*reset)();     // what the game thread does after three blanks
  };
  const row rows[] = {
      {"from the game thread", nullptr, [] { vblank_clock_reset(); }},
      // The fourth blank's own work resets the clock (the boot shim's reset
      // reached from inside a blank): no deadlock on the clock's mutex.
      {"from inside a blank",
       [] {
         if (vblank_count() == 4) vblank_clock_reset();
       },
       [] { EXPECT_EQ(vblank_deliver(), 1); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.where);
    vblank_reset_for_tests();
    vblank_set_timing({fake_now, fake_sleep, kParkedWatchdogPeriod});
    vblank_device_services().frame_count_reset = port_frame_count_reset;
    display_off = 0;
    vblank_device_services().display_enable_clear = [] { ++display_off; };
    vblank_clock_start(r.callback);
    deliver_until(3);
    port_frame_end();
    r.reset();
    EXPECT_EQ(vblank_count(), 0u);
    EXPECT_EQ(port_frame_count(), 0u);
    EXPECT_EQ(display_off, 1);
    EXPECT_EQ(vblank_deliver(), 0);
  }
}

// The watchdog's stop ends the process from the watchdog thread: the report
// is printed, the window is left alone there, and the status is 1.
void exit_naming_thread(int status) {
  fprintf(stderr, "exit %d on the %s thread\n", status,
          vblank_on_watchdog_thread() ? "watchdog" : "game");
  fflush(stderr);
  _exit(status);
}

TEST(VblankWatchdogDeathTest, LimitReachedByTheWatchdogStopsTheRun) {
  EXPECT_EXIT(
      {
        vblank_reset_for_tests();
        port::wire_clock_and_frame_end();
        port::stop_steps().video_shutdown = [] { _exit(42); };
        port::set_exit_function(exit_naming_thread);
        port::options().vblank_limit = 1;
        vblank_set_timing({nullptr, nullptr, kQuickWatchdogPeriod});
        vblank_clock_start(nullptr);
        std::this_thread::sleep_for(std::chrono::seconds(10));
      },
      testing::ExitedWithCode(1),
      "no wait for a vertical blank in 5 s \\(at blank 0, pc 0x0\\).*"
      "port: stopping \\(vblank limit reached\\) after 0 frames, 1 vblanks.*"
      "exit 1 on the watchdog thread");
}

// The game thread stops the run while the watchdog's blank is under way and
// that blank stops the run too (its limit): the report must not wait for
// the watchdog, which waits for the report. An alarm turns a hang into a
// failure.
TEST(VblankWatchdogDeathTest, AStopDuringAWatchdogBlankThatStopsTooEnds) {
  static std::atomic<int> stage{0};  // 1: the watchdog's blank is under way
  EXPECT_EXIT(
      {
        alarm(10);
        vblank_reset_for_tests();
        port::wire_clock_and_frame_end();
        port::stop_steps().video_shutdown = nullptr;
        port::set_exit_function([](int status) { _exit(status); });
        vblank_set_timing({nullptr, nullptr, kQuickWatchdogPeriod});
        vblank_clock_start([] {
          if (!vblank_on_watchdog_thread()) return;
          stage = 1;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          port_stop(1, "vblank limit reached");
        });
        while (stage.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        port_stop(0, "window closed");
      },
      testing::ExitedWithCode(0), "port: stopping \\(window closed\\)");
}

}  // namespace

}  // namespace vblank_clock_test
