#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/base/log.h"
#include "port/core/console/vblank.h"
#include "tests/support/test_kit.h"

namespace kernel_events_test {

namespace {

std::vector<uint32_t> g_handlers_run;
void record_handler(uint32_t handler) { g_handlers_run.push_back(handler); }

std::vector<int64_t> g_sleeps;
int64_t fake_now() { return 0; }
void fake_sleep(int64_t ns) { g_sleeps.push_back(ns); }
// A watchdog period that never ends within a test (the stop ends it).
constexpr int64_t kParkedWatchdogPeriod = 3'600'000'000'000;

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::log_reset_for_tests();
    vblank_reset_for_tests();
    kernel_events_reset_for_tests();
    kernel_set_handler_runner(record_handler);
    g_handlers_run.clear();
    g_sleeps.clear();
    vblank_set_timing({fake_now, fake_sleep, kParkedWatchdogPeriod});
  }
  void TearDown() override {
    kernel_events_reset_for_tests();
    vblank_reset_for_tests();
    port::log_reset_for_tests();
  }
};

using KernelEventTest = KernelTest;

TEST_F(KernelEventTest, SixteenSlotsThenNone) {
  for (uint32_t s = 0; s < 16; ++s)
    EXPECT_EQ(uint32_t(kernel_open_event(0xF0000003, 0x20, 0x2000, 0)), 0xF1000000 | s);
  EXPECT_EQ(kernel_open_event(0xF0000003, 0x20, 0x2000, 0), -1);
  EXPECT_EQ(kernel_close_event(0xF1000005), 1);
  EXPECT_EQ(uint32_t(kernel_open_event(1, 2, 0x2000, 0)), 0xF1000005u);  // lowest free slot
}

TEST_F(KernelEventTest, DeliveryMarksOrRunsMatchingEventsInSlotOrder) {
  const uint32_t cls = 0xF4000001, spec = 0x0004;
  int32_t marked = kernel_open_event(cls, spec, 0x2000, 0x80012340);
  int32_t handled = kernel_open_event(cls, spec, 0x1000, 0x80011110);
  int32_t other_spec = kernel_open_event(cls, 0x8000, 0x2000, 0);
  int32_t handled2 = kernel_open_event(cls, spec, 0x1000, 0x80022220);
  int32_t closed = kernel_open_event(cls, spec, 0x1000, 0x80033330);
  kernel_close_event(closed);

  kernel_deliver_event(0xF4000002, spec);  // no class matches
  EXPECT_TRUE(g_handlers_run.empty());
  EXPECT_EQ(kernel_test_event(marked), 0);

  kernel_deliver_event(cls, spec);
  EXPECT_EQ(g_handlers_run, (std::vector<uint32_t>{0x80011110, 0x80022220}));
  EXPECT_EQ(kernel_test_event(handled), 0);  // a handler event is not marked
  EXPECT_EQ(kernel_test_event(other_spec), 0);
  EXPECT_EQ(kernel_test_event(marked), 1);
  EXPECT_EQ(kernel_test_event(marked), 0);  // TestEvent took the mark

  kernel_deliver_event(cls, spec);
  EXPECT_EQ(kernel_wait_event(marked), 1);  // never waits; clears the mark
  EXPECT_EQ(kernel_test_event(marked), 0);
  EXPECT_EQ(kernel_test_event(handled2), 0);
}

TEST_F(KernelEventTest, BadHandlesGetNeutralAnswers) {
  int32_t h = kernel_open_event(7, 7, 0x2000, 0);
  kernel_deliver_event(7, 7);
  struct row {
    uint32_t handle;
    int32_t test;  // TestEvent's answer; close, wait, enable and disable say 1
  };
  const row rows[] = {
      {0xF1000010, 0},  // slot 16
      {0xF2000000, 0},  // not an event handle
      {0x00000000, 0},
      {0xF1000001, 0},  // a free slot
  };
  for (const row& r : rows) {
    EXPECT_EQ(kernel_test_event(r.handle), r.test) << std::hex << r.handle;
    EXPECT_EQ(kernel_wait_event(r.handle), 1);
    EXPECT_EQ(kernel_close_event(r.handle), 1);
  }
  EXPECT_EQ(kernel_enable_event(), 1);
  EXPECT_EQ(kernel_disable_event(), 1);
  // Only the low 16 bits pick the slot: this handle is slot 0's.
  EXPECT_EQ(kernel_test_event(0xF1010000), 1);
  EXPECT_EQ(kernel_test_event(uint32_t(h)), 0);
}

TEST_F(KernelEventTest, InterruptSlotsStopAtTen) {
  for (uint32_t slot = 0; slot <= 10; ++slot) {
    EXPECT_EQ(kernel_interrupt_callback(slot, 0x80010000 + slot), 0u);
    EXPECT_EQ(kernel_interrupt_callback(slot, 0x80020000), 0x80010000 + slot);
  }
  for (uint32_t slot : {11u, 12u, 0xFFFFFFFFu}) {
    EXPECT_EQ(kernel_interrupt_callback(slot, 0x80010000), 0u);
    EXPECT_EQ(kernel_interrupt_callback(slot, 0x80020000), 0u) << "slot " << slot << " stored";
  }
}

TEST_F(KernelEventTest, DmaCallbacksGoToTheRegisterModel) {
  hwreg_reset();
  EXPECT_EQ(kernel_dma_callback(1, 0x80050000), 0u);
  EXPECT_EQ(kernel_dma_callback(1, 0x80060000), 0x80050000u);
  EXPECT_EQ(kernel_dma_callback(7, 0x80050000), 0u);
  EXPECT_EQ(kernel_dma_callback(7, 0x80060000), 0u);
  hwreg_reset();
}

using KernelVsyncTest = KernelTest;

TEST_F(KernelVsyncTest, BeforeResetCallbackOnlyCountsAndNoWaitWork) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(kernel_vsync(0), 0);
  EXPECT_EQ(kernel_vsync(2), 0);
  EXPECT_EQ(kernel_vsync(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: VSync(0) before ResetCallback: not waiting\n"
            "port: (VSync: further messages suppressed)\n");
  EXPECT_EQ(kernel_vsync(-1), 0);
  EXPECT_EQ(kernel_vsync(1), 8);
  EXPECT_EQ(vblank_count(), 0u);
}

TEST_F(KernelVsyncTest, VsyncZeroDeliversExactlyOneBlankEachCall) {
  kernel_reset_callback();
  vblank_idle();
  EXPECT_EQ(vblank_count(), 1u);
  EXPECT_EQ(kernel_vsync(0), 8);
  EXPECT_EQ(vblank_count(), 2u);
  EXPECT_EQ(kernel_vsync(0), 8);
  EXPECT_EQ(vblank_count(), 3u);
  EXPECT_EQ(kernel_vsync(-1), 3);
  EXPECT_EQ(kernel_vsync(1), 8);  // no wait
  EXPECT_EQ(vblank_count(), 3u);
}

TEST_F(KernelVsyncTest, VsyncTwoKeepsTwoBlanksBetweenFrames) {
  kernel_reset_callback();
  kernel_vsync(0);
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    kernel_vsync(2);
    EXPECT_EQ(vblank_count(), 1 + 2 * frame);
  }
  // Two blanks already passed since the last waiting VSync: no wait.
  vblank_idle();
  vblank_idle();
  vblank_idle();
  EXPECT_EQ(kernel_vsync(2), 8);
  EXPECT_EQ(vblank_count(), 14u);
  kernel_vsync(2);
  EXPECT_EQ(vblank_count(), 16u);
}

using KernelCallbackTest = KernelTest;

TEST_F(KernelCallbackTest, EveryBlankRunsTheVsyncCallbackThenInterruptSlotZero) {
  static std::vector<std::string>* order;
  std::vector<std::string> seen;
  order = &seen;
  kernel_reset_callback();
  kernel_vsync_callback([] { order->push_back("vsync"); });
  vblank_idle();
  EXPECT_EQ(seen, std::vector<std::string>{"vsync"});  // slot 0 empty: nothing more
  EXPECT_TRUE(g_handlers_run.empty());
  kernel_interrupt_callback(0, 0x80040000);
  kernel_interrupt_callback(1, 0x80041111);  // other slots are not run by blanks
  vblank_idle();
  vblank_idle();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(g_handlers_run, (std::vector<uint32_t>{0x80040000, 0x80040000}));
  kernel_vsync_fn previous = kernel_vsync_callback(nullptr);
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(kernel_vsync_callback(nullptr), nullptr);
}

TEST_F(KernelCallbackTest, ResetCallbackActsOnceAndStopCallbackStopsForGood) {
  // StopCallback before any ResetCallback leaves alone a clock that the
  // kernel did not start.
  vblank_clock_start(nullptr);
  kernel_stop_callback();
  EXPECT_EQ(vblank_deliver(), 1);
  vblank_clock_stop();

  kernel_interrupt_callback(3, 0x80030000);
  kernel_vsync_callback([] {});
  kernel_reset_callback();  // clears what was registered before and starts the clock
  EXPECT_EQ(kernel_interrupt_callback(3, 0x80031111), 0u);
  EXPECT_EQ(kernel_vsync_callback([] {}), nullptr);
  EXPECT_EQ(vblank_deliver(), 1);

  kernel_reset_callback();  // a second call does nothing
  EXPECT_EQ(kernel_interrupt_callback(3, 0), 0x80031111u);
  EXPECT_NE(kernel_vsync_callback(nullptr), nullptr);

  kernel_stop_callback();
  EXPECT_EQ(vblank_deliver(), 0);
  kernel_reset_callback();  // ResetCallback stays done: still stopped
  EXPECT_EQ(vblank_deliver(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kernel_vsync(0), 0);
  testing::internal::GetCapturedStderr();

  kernel_clear_callbacks();
  kernel_reset_callback();
  EXPECT_EQ(vblank_deliver(), 1);
}

TEST_F(KernelCallbackTest, ClearCallbacksStopsTheClockAndForgetsEverything) {
  kernel_reset_callback();
  kernel_vsync(0);
  kernel_vsync(0);
  kernel_vsync_callback([] {});
  kernel_interrupt_callback(0, 0x80040000);
  kernel_interrupt_callback(10, 0x80040010);
  kernel_clear_callbacks();
  EXPECT_EQ(vblank_deliver(), 0);
  EXPECT_EQ(kernel_vsync_callback(nullptr), nullptr);
  EXPECT_EQ(kernel_interrupt_callback(0, 0), 0u);
  EXPECT_EQ(kernel_interrupt_callback(10, 0), 0u);
  // The previous VSync count went back to 0 as well: with the count at 2,
  // VSync(2) right after the restart does not wait (it would wait for two
  // blanks after a previous count of 2).
  kernel_reset_callback();
  EXPECT_EQ(vblank_count(), 2u);
  kernel_vsync(2);
  EXPECT_EQ(vblank_count(), 2u);
}

}  // namespace

}  // namespace kernel_events_test
