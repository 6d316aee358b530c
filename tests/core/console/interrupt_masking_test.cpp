// Masking against a blank that the watchdog thread delivers: the blank's
// guest handler runs on the interpreter on the watchdog thread while the
// game thread runs interpreted routines and critical sections on the same
// guest stack and memory. The two must never overlap, and the game's mask
// must come out as the game set it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "tests/core/console/mips_fixture.h"

namespace interrupt_masking_test {

namespace {

using namespace mips_asm;
using namespace mips_test;

constexpr uint32_t kHandler = kRoutine;
constexpr uint32_t kGameRoutine = kRoutine + 0x400;
// A compiled-code address that the game routine calls, so that the host
// looks in from inside the game's interpreted run.
constexpr uint32_t kProbe = 0x80010000;
constexpr uint32_t kHandlerRuns = kData;       // guest counter of handler runs
constexpr int64_t kWatchdogPeriodNs = 50'000;  // 50 us in place of one second

// Set while a blank's guest handler runs (on whichever thread).
std::atomic<int> g_in_handler{0};
std::atomic<int> g_watchdog_handlers{0};
// Times the game thread found a handler running inside its masked work.
std::atomic<int> g_overlaps{0};

void watched_runner(uint32_t handler) {
  g_in_handler.fetch_add(1);
  if (vblank_on_watchdog_thread()) g_watchdog_handlers.fetch_add(1);
  kernel_run_handler(handler);
  g_in_handler.fetch_sub(1);
}

void look_for_handler() {
  if (g_in_handler.load() != 0) g_overlaps.fetch_add(1);
}

int probe_hook(uint32_t address, const uint32_t*, uint64_t* result) {
  if (address != kProbe) return 0;
  look_for_handler();
  *result = 0;
  return 1;
}

class InterruptMaskingTest : public MipsTest {
 protected:
  InterruptMaskingTest() {
    port::log_reset_for_tests();
    port::options() = {};
    vblank_reset_for_tests();
    kernel_events_reset_for_tests();
    g_in_handler = 0;
    g_watchdog_handlers = 0;
    g_overlaps = 0;
  }
  ~InterruptMaskingTest() override {
    // The watchdog is joined here, before the guest memory goes away.
    kernel_events_reset_for_tests();
    vblank_reset_for_tests();
    mips_cpu_set_call_hook(nullptr);
    port::log_reset_for_tests();
  }

  // A loop of `iterations` steps that keeps a word on its stack frame and
  // counts in `counter`: stack, memory and registers all in use.
  static void place_loop(uint32_t at, uint32_t iterations, uint32_t counter, bool probe) {
    code c(at);
    c << addiu(sp, sp, -24) << sw(ra, 20, sp) << li(s0, iterations) << li(s1, counter);
    uint32_t loop = c.here();
    c << sw(s0, 16, sp) << lw(t0, 16, sp) << lw(t1, 0, s1) << addiu(t1, t1, 1) << sw(t1, 0, s1);
    if (probe) c << jal(kProbe) << nop;
    c << addiu(s0, t0, -1);
    c << bne(s0, zero, int32_t(loop - (c.here() + 4)) / 4) << nop;
    c << lw(ra, 20, sp) << addiu(sp, sp, 24) << jr(ra) << nop;
    c.place();
  }
};

TEST_F(InterruptMaskingTest, WatchdogBlanksNeverOverlapTheGameAndLeaveItsMaskAlone) {
  place_loop(kHandler, 2000, kHandlerRuns, false);
  place_loop(kGameRoutine, 200, kData + 0x100, true);
  mips_cpu_set_call_hook(probe_hook);
  kernel_set_handler_runner(watched_runner);
  vblank_set_timing({nullptr, nullptr, kWatchdogPeriodNs});

  testing::internal::CaptureStderr();
  kernel_reset_callback();
  kernel_interrupt_callback(0, kHandler);
  // Each round the game thread stays unmasked until the watchdog's next
  // blank has begun, then goes straight into its masked work: the blank is
  // still in flight then, so every round asks the mask to wait for it. The
  // claims hold over however many blanks arrive; a loaded machine only
  // makes the rounds slower, and the floor is what a starved watchdog
  // still reaches in the time allowed.
  constexpr int kRounds = 40;
  constexpr int kFloor = 10;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int rounds = 0;
  while (rounds < kRounds && std::chrono::steady_clock::now() < deadline) {
    int seen = g_watchdog_handlers.load();
    while (g_watchdog_handlers.load() == seen && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    run(kGameRoutine);
    int32_t entered = kernel_enter_critical();
    look_for_handler();
    set_word(kData + 0x200, word(kData + 0x200) + 1);
    look_for_handler();
    if (entered) kernel_exit_critical();
    ++rounds;
  }
  EXPECT_GE(g_watchdog_handlers.load(), kFloor);
  EXPECT_EQ(g_overlaps.load(), 0);

  // The game's flag is what the game left: unmasked, so VSync(0) returns.
  int masked = vblank_mask_interrupts();
  vblank_restore_interrupts(masked);
  ASSERT_EQ(masked, 0);
  uint32_t before = vblank_count();
  EXPECT_EQ(kernel_vsync(0), 8);
  EXPECT_GT(vblank_count(), before);
  kernel_stop_callback();
  testing::internal::GetCapturedStderr();
  // Every handler run finished its 2000 steps on its own stack frame.
  EXPECT_EQ(word(kHandlerRuns) % 2000, 0u);
}

TEST_F(InterruptMaskingTest, MasksInsideABlankAreTheBlanksOwn) {
  // A blank's work masks, enters a critical section and leaves it: within
  // the blank it sees its own state, starting unmasked, and the game's flag
  // does not move, whichever thread delivered the blank.
  struct row {
    const char* deliverer;
    void (*deliver)();
  };
  const row rows[] = {
      {"another thread (the watchdog's five silent checks)",
       [] {
         std::thread other([] {
           for (int i = 0; i < 5; ++i) vblank_watchdog_check();
         });
         other.join();
       }},
      {"the game thread", [] { EXPECT_EQ(vblank_deliver(), 1); }},
  };
  for (const row& r : rows) {
    static int seen[3];
    seen[0] = seen[1] = seen[2] = -1;
    vblank_reset_for_tests();
    vblank_set_timing({nullptr, nullptr, 3'600'000'000'000});
    vblank_clock_start([] {
      seen[0] = vblank_mask_interrupts();  // the blank starts unmasked: 0
      seen[1] = kernel_enter_critical();   // already masked: 0
      kernel_exit_critical();
      seen[2] = vblank_mask_interrupts();  // unmasked again by the exit: 0
    });
    testing::internal::CaptureStderr();
    r.deliver();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(vblank_count(), 1u) << r.deliverer;
    EXPECT_EQ(seen[0], 0) << r.deliverer;
    EXPECT_EQ(seen[1], 0) << r.deliverer;
    EXPECT_EQ(seen[2], 0) << r.deliverer;
    // The game's flag: still unmasked, so the next blank is delivered.
    EXPECT_EQ(vblank_mask_interrupts(), 0) << r.deliverer;
    vblank_restore_interrupts(0);
    EXPECT_EQ(vblank_deliver(), 1) << r.deliverer;
    vblank_clock_stop();
  }
}

// Interpreted code calls compiled code (the probe) that waits for a blank,
// as the menu overlay's save screen does through its card checks: unless
// the run began masked or its code entered a critical section, the blank is
// delivered on this thread (its guest handler in a nested run), the
// watchdog stays out while the call lasts, and the run's mask is back when
// the call returns.
struct call_out_seen {
  int delivered = -1;
  uint32_t handler_runs = 0;
  uint32_t watchdog_blanks = 0;
};
call_out_seen g_call_out;

int waiting_probe(uint32_t address, const uint32_t*, uint64_t* result) {
  if (address != kProbe) return 0;
  const uint32_t runs = *reinterpret_cast<const uint32_t*>(guest_ptr(kHandlerRuns));
  g_call_out.delivered = vblank_deliver();
  g_call_out.handler_runs = *reinterpret_cast<const uint32_t*>(guest_ptr(kHandlerRuns)) - runs;
  const uint32_t count = vblank_count();
  for (int i = 0; i < 6; ++i) vblank_watchdog_check();
  g_call_out.watchdog_blanks = vblank_count() - count;
  *result = 0;
  return 1;
}

TEST_F(InterruptMaskingTest, ACallOutOfARunWaitsForItsBlanks) {
  struct row {
    const char* what;
    bool outside_critical, guest_critical;
    int delivered;
  };
  const row rows[] = {{"plain run", false, false, 1},
                      {"run inside a critical section", true, false, 0},
                      {"run whose code entered a critical section", false, true, 0}};
  constexpr uint32_t kMaskedAfter = kData + 0x300;
  place_loop(kHandler, 3, kHandlerRuns, false);
  mips_cpu_set_call_hook(waiting_probe);
  vblank_set_timing({nullptr, nullptr, 3'600'000'000'000});
  testing::internal::CaptureStderr();
  kernel_reset_callback();
  kernel_interrupt_callback(0, kHandler);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    code c(kGameRoutine);
    c << addiu(sp, sp, -24) << sw(ra, 20, sp);
    if (r.guest_critical) c << addiu(a0, zero, 1) << syscall();
    c << jal(kProbe) << nop;
    // After the call: a critical section's entry says whether it was masked.
    c << addiu(a0, zero, 1) << syscall() << li(t0, kMaskedAfter) << sw(v0, 0, t0);
    if (!r.guest_critical) c << addiu(a0, zero, 2) << syscall();
    c << lw(ra, 20, sp) << addiu(sp, sp, 24) << jr(ra) << nop;
    c.place();
    g_call_out = {};
    set_word(kMaskedAfter, 7);
    const int32_t entered = r.outside_critical ? kernel_enter_critical() : 0;
    run(kGameRoutine);
    if (entered) kernel_exit_critical();
    EXPECT_EQ(g_call_out.delivered, r.delivered);
    EXPECT_EQ(g_call_out.handler_runs, r.delivered ? 3u : 0u) << "the blank's handler, nested";
    EXPECT_EQ(g_call_out.watchdog_blanks, 0u);
    EXPECT_EQ(word(kMaskedAfter), 0u) << "masked again after the call";
    // The game's flag after the run: unmasked.
    EXPECT_EQ(vblank_mask_interrupts(), 0);
    vblank_restore_interrupts(0);
  }
  kernel_stop_callback();
  testing::internal::GetCapturedStderr();
}

}  // namespace

}  // namespace interrupt_masking_test
