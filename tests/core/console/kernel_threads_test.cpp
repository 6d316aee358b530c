/*
 * Runs the kernel's cooperative threads through guest entry functions and checks what each switch
 * keeps: guest memory, the guest stack pointer in globals[0], the native stack and the interrupt
 * mask. Thread entries and test bodies share g_trace, whose line order proves who ran when, and
 * g_handle, through which threads name each other. The fixture resets the kernel, installs the
 * hooks and opens threads; a test must end on the main thread. Further tests cover critical
 * sections, the per-slot stack pointers and the tables that the kernel writes into guest RAM.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/core/console/kernel.h"
#include "port/core/base/log.h"
#include "port/core/runtime/module.h"
#include "port/core/base/platform/stack_switch.h"
#include "port/core/console/thread_hooks.h"
#include "port/core/console/vblank.h"
#include "tests/support/test_kit.h"

namespace kernel_threads_test {

namespace {

// The low 16 bits of a handle are its slot, so this names slot 0, the main thread.
constexpr uint32_t kMainHandle = 0xFF000000;
// The value globals[0] has on the main thread when a test begins; every return to main must find
// it again.
constexpr uint32_t kMainStackPointer = 0x80444830;
constexpr size_t kNativeStackBytes = 1 << 20;

std::vector<std::string> g_trace;
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line longer than 127 characters is cut by vsnprintf. Threads and tests append to the same
// list, so its order is the order of execution across switches.
void trace(const char* format, ...) {
  char line[128];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  g_trace.push_back(line);
}

// Handles of the threads a test opened, by slot.
uint32_t g_handle[kKernelThreadSlots];

// ---- thread entries (compiled functions of the test module) -----------------

// Three rounds of: note its own guest stack pointer, keep a value in its
// guest frame, switch to the next thread, check both on return.
uint32_t round_robin(module_instance* m, int slot, uint32_t next) {
  // Lowers globals[0] by 16 for as long as f lives, so the traced stack pointer is the slot's
  // stack top minus 16.
  port::fn_frame f(m, 16);
  for (uint32_t i = 0; i < 3; ++i) {
    // Differs for each thread and round, so another thread writing into this frame would be
    // noticed: slot 2 in round 1 stores 0xA000 + 32 + 1 = 0xA021.
    uint32_t mark = 0xA000 + uint32_t(slot) * 16 + i;
    port::store_u32(m, f.local(0), mark);
    trace("T%d.%u sp=%08X", slot, i, m->globals[0]);
    // Returns only when some thread switches back to this one; the checks below therefore run one
    // whole turn later.
    EXPECT_EQ(kernel_change_thread(next), 1);
    EXPECT_EQ(port::load_u32(m, f.local(0)), mark);
    EXPECT_EQ(m->globals[0], f.base());
    EXPECT_EQ(kernel_current_thread(), slot);
  }
  return 0;
}
// The next handle is read from g_handle when the thread first runs, so all three threads must be
// open before main switches to the first. The third hands over to main, which makes one switch by
// main a full round.
uint32_t round_robin_1(module_instance* m) { return round_robin(m, 1, g_handle[2]); }
uint32_t round_robin_2(module_instance* m) { return round_robin(m, 2, g_handle[3]); }
uint32_t round_robin_3(module_instance* m) { return round_robin(m, 3, kMainHandle); }

// Native and guest frames many calls deep; switches away at the bottom and
// checks every level on the way back.
constexpr int kDeepLevels = 150;
// Calls itself from the given level down to 0, switches there, and counts the levels on the way
// back: level 0 gives 0 and each caller adds 1, so a start at 150 returns 150 after 151 frames.
uint32_t deep(module_instance* m, int level, uint32_t switch_to) {
  port::fn_frame f(m, 8);
  // Volatile makes the compiler really write and reread these bytes, so the check after the switch
  // looks at the native stack itself.
  volatile uint8_t native_local[256];
  for (auto& b : native_local) b = uint8_t(level);
  port::store_u32(m, f.local(0), uint32_t(level));
  uint32_t below = 0;
  if (level == 0)
    kernel_change_thread(switch_to);
  else
    below = deep(m, level - 1, switch_to) + 1;
  for (auto& b : native_local) EXPECT_EQ(b, uint8_t(level));
  EXPECT_EQ(port::load_u32(m, f.local(0)), uint32_t(level));
  return below;
}
uint32_t deep_a(module_instance* m) {
  trace("A %u", deep(m, kDeepLevels, g_handle[2]));
  return 0;
}
uint32_t deep_b(module_instance* m) {
  trace("B %u", deep(m, kDeepLevels, g_handle[1]));
  return 0;
}

// Back and forth with the main thread; the stack does not move.
constexpr int kPingPongs = 10000;
// Main switches here kPingPongs times, and each of them is answered by one switch back. After the
// last one the thread is still suspended inside the loop, so it never returns and its test has to
// close it.
uint32_t ping_pong(module_instance*) {
  volatile int local = 0;
  const volatile int* first = &local;
  for (int i = 0; i < kPingPongs; ++i) {
    kernel_change_thread(kMainHandle);
    if (&local != first) trace("stack moved");
  }
  return 0;
}

uint32_t note_and_return(module_instance*) {
  trace("A");
  return 0;
}
// Needs slot 1 to have finished already. Control then passes through that slot to main, and "B
// resumed" appears only once main switches to this thread again.
uint32_t switch_to_finished(module_instance*) {
  trace("B");
  EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);
  trace("B resumed");
  return 0;
}

// Reports whether interrupts were masked when it began.
uint32_t report_mask(module_instance*) {
  // kernel_enter_critical answers 1 when interrupts were not masked before the call and 0 when
  // they were, which is how the earlier state can be read.
  trace("started %s", kernel_enter_critical() ? "unmasked" : "masked");
  kernel_exit_critical();
  vblank_idle();  // blanks are delivered on this thread
  kernel_change_thread(kMainHandle);
  return 0;
}

// Closes itself and opens the next thread into its own slot while still
// running on that slot's stack, then returns.
uint32_t second_entry(module_instance*);
constexpr uint32_t kSecondEntry = 0x80100044;
// The closed slot 1 is the lowest free one, so the open call gets it back and returns 0xFF000001.
// The filled buffer shows that opening does not write over the native stack still in use here.
uint32_t reopen_own_slot(module_instance* m) {
  volatile char live[512];
  memset(const_cast<char*>(live), 0x5A, sizeof live);
  EXPECT_EQ(kernel_close_thread(g_handle[1]), 1);
  int32_t h = kernel_open_thread(kSecondEntry, 0, 0);
  trace("reopened 0x%08X", uint32_t(h));
  for (char c : live) EXPECT_EQ(c, 0x5A);
  return 0;
}
uint32_t second_entry(module_instance*) {
  trace("second entry");
  return 0;
}

// Uses three quarters of its native stack.
constexpr int kBigFrames = 24;
constexpr size_t kBigFrameBytes = 32 * 1024;
// Each frame holds 32 KiB, so 24 frames take 768 KiB of the 1 MiB stack. Writing every 512th byte
// touches all pages without filling the block. Every frame has its own n, and the result counts
// the frames whose bytes survived the deeper calls.
uint32_t use_stack(int n) {
  volatile uint8_t block[kBigFrameBytes];
  for (size_t i = 0; i < kBigFrameBytes; i += 512) block[i] = uint8_t(n);
  uint32_t intact_frames = n ? use_stack(n - 1) : 0;
  bool intact = true;
  for (size_t i = 0; i < kBigFrameBytes; i += 512) intact = intact && block[i] == uint8_t(n);
  return intact_frames + (intact ? 1 : 0);
}
uint32_t big_stack(module_instance*) {
  trace("touched %u", use_stack(kBigFrames - 1));
  return 0;
}

// Volatile hides from the compiler that the recursion has no end.
volatile bool g_keep_going = true;
uint32_t runaway(int n) {
  volatile uint8_t block[1024];
  block[0] = uint8_t(n);
  uint32_t r = g_keep_going ? runaway(n + 1) : 0;
  // Using block after the call keeps every frame alive, so the recursion cannot be turned into a
  // loop that needs no stack.
  return r + block[0];
}
uint32_t overflow(module_instance*) { return runaway(0); }

// Gives exactly 0x1234 when the arguments are all zero, so a stray value in one of them shows in
// the sum.
uint32_t sum_arguments(module_instance*, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  return 0x1234 + a0 + a1 + a2 + a3;
}

// Guest addresses under which the module's table lists the entries; kernel_open_thread is given
// these, not C++ pointers.
constexpr uint32_t kRoundRobin1 = 0x80100000, kRoundRobin2 = 0x80100004,
                   kRoundRobin3 = 0x80100008, kDeepA = 0x8010000C, kDeepB = 0x80100010,
                   kPingPong = 0x80100014, kNoteAndReturn = 0x80100018,
                   kSwitchToFinished = 0x8010001C, kReportMask = 0x80100020,
                   kReopenOwnSlot = 0x80100040, kBigStack = 0x80100048,
                   kOverflow = 0x8010004C, kSumArguments = 0x80100050;

std::vector<port::fn_entry> thread_entries() {
  return {PORT_FN(kRoundRobin1, round_robin_1),
          PORT_FN(kRoundRobin2, round_robin_2),
          PORT_FN(kRoundRobin3, round_robin_3),
          PORT_FN(kDeepA, deep_a),
          PORT_FN(kDeepB, deep_b),
          PORT_FN(kPingPong, ping_pong),
          PORT_FN(kNoteAndReturn, note_and_return),
          PORT_FN(kSwitchToFinished, switch_to_finished),
          PORT_FN(kReportMask, report_mask),
          PORT_FN(kReopenOwnSlot, reopen_own_slot),
          PORT_FN(kSecondEntry, second_entry),
          PORT_FN(kBigStack, big_stack),
          PORT_FN(kOverflow, overflow),
          PORT_FN(kSumArguments, sum_arguments)};
}

// SetUp clears the kernel state before it installs the hooks, and TearDown resets it again before
// the instance behind the hooks is taken away.
class ThreadTest : public ::testing::Test {
 protected:
  ThreadTest() : module_(thread_entries()), env_(module_.def()) {}
  void SetUp() override {
    port::log_reset_for_tests();
    vblank_reset_for_tests();
    kernel_threads_reset_for_tests();
    port_thread_hooks_set_instance(env_.m());
    kernel_set_thread_hooks(port_thread_entry, port_thread_switch_sp);
    g_trace.clear();
    memset(g_handle, 0, sizeof g_handle);
  }
  void TearDown() override {
    // A test that ended on another thread would run the rest of the teardown on that thread's
    // stack.
    EXPECT_EQ(kernel_current_thread(), 0);
    kernel_threads_reset_for_tests();
    port_thread_hooks_set_instance(nullptr);
    vblank_reset_for_tests();
    port::log_reset_for_tests();
  }
  // OpenTh as the import dispatcher serves it: the new thread's guest stack
  // pointer is the top of its slot's guest stack.
  uint32_t open(uint32_t entry) {
    int32_t h = kernel_open_thread(entry, 0x801FFF00, 0x80097864);
    if (h != -1) {
      int slot = int(uint32_t(h) & 0xFFFF);
      // Threads start with globals[0] at this stack top, not at the second argument passed to
      // kernel_open_thread above.
      port_thread_set_sp(slot, port_thread_guest_stack_top(slot));
      g_handle[slot] = uint32_t(h);
    }
    return uint32_t(h);
  }
  module_instance* m() { return env_.m(); }

  // Must stay declared before env_: members are constructed in declaration order and env_ is built
  // from module_.def().
  port_test::test_module module_;
  port_test::guest_env env_;
};

TEST_F(ThreadTest, ThreadsTakeTurnsEachOnItsOwnGuestStack) {
  EXPECT_EQ(open(kRoundRobin1), 0xFF000001u);
  EXPECT_EQ(open(kRoundRobin2), 0xFF000002u);
  EXPECT_EQ(open(kRoundRobin3), 0xFF000003u);
  ASSERT_EQ(m()->globals[0], kMainStackPointer);
  // The traced stack pointers show tops of 0x80E20000, 0x80DE0000 and 0x80DA0000, so neighbouring
  // slots lie 0x40000 bytes apart.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);
    trace("main");
    EXPECT_EQ(m()->globals[0], kMainStackPointer);
  }
  // Each thread's frame lies 16 bytes below its slot's stack top.
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "T1.0 sp=80E1FFF0", "T2.0 sp=80DDFFF0", "T3.0 sp=80D9FFF0", "main",
                         "T1.1 sp=80E1FFF0", "T2.1 sp=80DDFFF0", "T3.1 sp=80D9FFF0", "main",
                         "T1.2 sp=80E1FFF0", "T2.2 sp=80DDFFF0", "T3.2 sp=80D9FFF0", "main"}));
  // After three rounds each thread is still suspended in its last switch and has not returned.
  for (int slot = 1; slot <= 3; ++slot) kernel_close_thread(g_handle[slot]);
}

TEST_F(ThreadTest, SwitchesFromDeepInsideNestedCalls) {
  open(kDeepA);
  open(kDeepB);
  testing::internal::CaptureStderr();
  kernel_change_thread(g_handle[1]);  // A goes deep, B goes deep, A unwinds and ends
  trace("main");
  kernel_change_thread(g_handle[2]);  // B unwinds and ends
  trace("main");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A 150", "main", "B 150", "main"}));
  // All 151 guest frames of each thread were released on that thread's own stack pointer, so
  // main's is unchanged.
  EXPECT_EQ(m()->globals[0], kMainStackPointer);
}

TEST_F(ThreadTest, ManySwitchesLeaveBothStacksWhereTheyWere) {
  open(kPingPong);
  volatile int local = 0;
  const volatile int* first = &local;
  for (int i = 0; i < kPingPongs; ++i) {
    ASSERT_EQ(kernel_change_thread(g_handle[1]), 1);
    ASSERT_EQ(&local, first);
  }
  EXPECT_TRUE(g_trace.empty()) << g_trace.front();
  kernel_close_thread(g_handle[1]);
}

TEST_F(ThreadTest, FinishedThreadHandsControlBackToTheMainThread) {
  open(kNoteAndReturn);
  open(kSwitchToFinished);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);
  trace("main 1");
  // A finished thread can still be switched to: the call succeeds, runs nothing of the entry and
  // logs no second message.
  EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);  // bounces straight back
  trace("main 2");
  EXPECT_EQ(kernel_change_thread(g_handle[2]), 1);  // B switches to A, A to main
  trace("main 3");
  EXPECT_EQ(kernel_change_thread(g_handle[2]), 1);  // B resumes and ends
  trace("main 4");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: thread 0xFF000001 returned from its entry function\n"
            "port: thread 0xFF000002 returned from its entry function\n");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "main 1", "main 2", "B", "main 3",
                                               "B resumed", "main 4"}));
}

TEST_F(ThreadTest, NewThreadStartsUnmaskedAndTheCallerGetsItsMaskBack) {
  static std::vector<int> masked_during_switch;
  masked_during_switch.clear();
  // The hook is a plain function pointer, so the lambda cannot capture and the record has to be
  // static. Masking and at once restoring is how the current flag is read: both switches, there
  // and back, must happen with interrupts masked.
  kernel_set_thread_hooks(port_thread_entry, [](int from, int to) {
    int masked = vblank_mask_interrupts();
    vblank_restore_interrupts(masked);
    masked_during_switch.push_back(masked);
    port_thread_switch_sp(from, to);
  });
  vblank_clock_start(nullptr);
  open(kReportMask);
  EXPECT_EQ(kernel_enter_critical(), 1);
  EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);
  EXPECT_EQ(kernel_enter_critical(), 0);  // still masked, as before the switch
  EXPECT_EQ(vblank_deliver(), 0);
  kernel_exit_critical();
  EXPECT_EQ(vblank_deliver(), 1);
  EXPECT_EQ(g_trace, std::vector<std::string>{"started unmasked"});
  EXPECT_EQ(masked_during_switch, (std::vector<int>{1, 1}));
  EXPECT_EQ(vblank_count(), 2u);  // one delivered on the thread, one here
  kernel_close_thread(g_handle[1]);
}

TEST_F(ThreadTest, ChangeToNoSuchThreadFailsAndLogsFourTimes) {
  static int switches = 0;
  switches = 0;
  kernel_set_thread_hooks(port_thread_entry, [](int, int) { ++switches; });
  open(kRoundRobin1);
  open(kRoundRobin2);
  kernel_close_thread(g_handle[2]);
  // Slot 1 is open, so 0x00000001 and 0xFE000001 are refused for their upper bits alone. The first
  // four failures are logged, the fifth prints the notice about suppression and the sixth prints
  // nothing.
  const uint32_t bad[] = {0xFF000008, 0xFF000002 /* closed */, 0xFF000003 /* never opened */,
                          0x00000001, 0xFE000001, 0xFF00FFFF};
  testing::internal::CaptureStderr();
  for (uint32_t h : bad) EXPECT_EQ(kernel_change_thread(h), 0) << std::hex << h;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: ChangeTh(0xFF000008): no such thread\n"
            "port: ChangeTh(0xFF000002): no such thread\n"
            "port: ChangeTh(0xFF000003): no such thread\n"
            "port: ChangeTh(0x00000001): no such thread\n"
            "port: (ChangeTh: further messages suppressed)\n");
  // The running thread: 1 at once, no switch. Only the low 16 bits name the
  // slot.
  EXPECT_EQ(kernel_change_thread(kMainHandle), 1);
  EXPECT_EQ(kernel_change_thread(0xFF010000), 1);
  EXPECT_EQ(switches, 0);
  EXPECT_EQ(kernel_current_thread(), 0);
  kernel_close_thread(g_handle[1]);
}

TEST_F(ThreadTest, SevenThreadsBesidesTheMainOneAndSlotsAreReused) {
  for (uint32_t slot = 1; slot <= 7; ++slot) EXPECT_EQ(open(kNoteAndReturn), 0xFF000000 | slot);
  testing::internal::CaptureStderr();
  // Slot 0 belongs to the main thread and 1 to 7 are taken, so there is no slot left.
  EXPECT_EQ(kernel_open_thread(kNoteAndReturn, 0, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: OpenTh: no free thread\n");
  EXPECT_EQ(kernel_close_thread(kMainHandle), 0);  // slot 0 cannot be closed
  EXPECT_EQ(kernel_close_thread(0xFF000008), 0);
  uint8_t* base = nullptr;
  size_t size = 0;
  ASSERT_TRUE(kernel_thread_stack(3, &base, &size));
  EXPECT_EQ(size, kNativeStackBytes);
  EXPECT_EQ(kernel_close_thread(0xFF000003), 1);
  EXPECT_EQ(open(kNoteAndReturn), 0xFF000003u);  // the lowest free slot again
  uint8_t* again = nullptr;
  ASSERT_TRUE(kernel_thread_stack(3, &again, &size));
  EXPECT_EQ(again, base);  // with the stack it had
  for (uint32_t slot = 1; slot <= 7; ++slot) EXPECT_EQ(kernel_close_thread(0xFF000000 | slot), 1);
}

TEST_F(ThreadTest, ThreadReopeningItsOwnSlotKeepsRunningOnItsStack) {
  open(kReopenOwnSlot);
  testing::internal::CaptureStderr();
  // The old thread's return leads to main, not into the new thread that now occupies the slot;
  // that one waits for a switch of its own.
  EXPECT_EQ(kernel_change_thread(g_handle[1]), 1);  // runs, reopens slot 1, ends
  trace("main");
  EXPECT_EQ(kernel_change_thread(0xFF000001), 1);  // the new thread starts afresh
  trace("main");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"reopened 0xFF000001", "main", "second entry",
                                               "main"}));
  kernel_close_thread(0xFF000001);
}

TEST_F(ThreadTest, ThreadStacksHoldAMegabyteAboveAGuard) {
  open(kBigStack);
  uint8_t* base = nullptr;
  size_t size = 0;
  ASSERT_TRUE(kernel_thread_stack(1, &base, &size));
  EXPECT_EQ(size, kNativeStackBytes);
  EXPECT_GE(port::platform::native_stack_guard_size(), size_t(4096));
  testing::internal::CaptureStderr();
  kernel_change_thread(g_handle[1]);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_trace, std::vector<std::string>{"touched 24"});
  base[0] = 1;  // the lowest byte is usable
  kernel_close_thread(g_handle[1]);
}

using ThreadDeathTest = ThreadTest;

TEST_F(ThreadDeathTest, GuardBelowTheStackFaults) {
  open(kNoteAndReturn);
  uint8_t* base = nullptr;
  size_t size = 0;
  ASSERT_TRUE(kernel_thread_stack(1, &base, &size));
  // The statement runs in a child process, so the parent survives and can go on. This is the
  // highest byte of the guard; the next check writes its lowest one.
  EXPECT_DEATH(*reinterpret_cast<volatile uint8_t*>(base - 1) = 1, "");
  EXPECT_DEATH(*reinterpret_cast<volatile uint8_t*>(
                   base - port::platform::native_stack_guard_size()) = 1,
               "");
  kernel_close_thread(g_handle[1]);
}

TEST_F(ThreadDeathTest, RunawayRecursionOnAThreadDiesOnItsGuard) {
  open(kOverflow);
  EXPECT_DEATH(kernel_change_thread(g_handle[1]), "");
  // Only the child process switched, so in this process the thread has not started yet.
  kernel_close_thread(g_handle[1]);
}

TEST_F(ThreadTest, CriticalSectionsMaskBlankDelivery) {
  vblank_clock_start(nullptr);
  EXPECT_EQ(kernel_enter_critical(), 1);
  // The mask is a flag, not a counter: after two entries a single exit lets blanks through again.
  EXPECT_EQ(kernel_enter_critical(), 0);  // already inside
  EXPECT_EQ(vblank_deliver(), 0);
  kernel_exit_critical();
  EXPECT_EQ(vblank_deliver(), 1);
  kernel_flush_cache();
}

TEST_F(ThreadTest, ThreadEntryRunsTheCompiledFunctionWithNoArguments) {
  EXPECT_EQ(port_thread_entry(kSumArguments), 0x1234u);
}

TEST_F(ThreadTest, GuestStackPointerIsKeptPerSlot) {
  // Slot 7 lies six steps of 0x40000 below slot 1: 0x80E20000 - 0x180000 = 0x80CA0000.
  EXPECT_EQ(port_thread_guest_stack_top(1), 0x80E20000u);
  EXPECT_EQ(port_thread_guest_stack_top(7), 0x80CA0000u);
  port_thread_set_sp(4, 0x80D00000);
  m()->globals[0] = 0x80444000;
  // Saves globals[0] for the slot being left and loads the one stored for the slot being entered.
  // The later switch back therefore returns main's 0x80444000 and keeps 0x80CFFF00 for slot 4.
  port_thread_switch_sp(0, 4);
  EXPECT_EQ(m()->globals[0], 0x80D00000u);
  m()->globals[0] = 0x80CFFF00;
  port_thread_switch_sp(4, 0);
  EXPECT_EQ(m()->globals[0], 0x80444000u);
  EXPECT_EQ(port_thread_sp(4), 0x80CFFF00u);
}

class KernelTablesTest : public port_test::GuestTest {};

TEST_F(KernelTablesTest, TablesAreWrittenIntoGuestRam) {
  // The fill covers 0x80007F00 to 0x800087FF, so both bytes that should have been zeroed and bytes
  // written past the tables stand out.
  memset(guest_ptr(0x80007F00), 0xAB, 0x800 + 0x100);
  uint8_t* gp_word = kernel_tables_init(0x80097864);
  EXPECT_EQ(gp_word, guest_ptr(0x80008078));
  struct word {
    uint32_t address, value;
  };
  // The words from 0x80000108 are two address and size pairs: 8 bytes at 0x80007F00 and 0x600
  // bytes at 0x80008000. The first block's first word points to the second block, and the word at
  // 0x80008078 takes the function's argument.
  const word words[] = {{0x80000108, 0x80007F00}, {0x8000010C, 8},
                        {0x80000110, 0x80008000}, {0x80000114, 0x600},
                        {0x80007F00, 0x80008000}, {0x80008078, 0x80097864}};
  for (const word& w : words)
    EXPECT_EQ(port::load_u32(m(), w.address), w.value) << std::hex << w.address;
  for (uint32_t a = 0x80008000; a < 0x80008600; ++a)
    if (a < 0x80008078 || a >= 0x8000807C) {
      ASSERT_EQ(port::load_u8(m(), a), 0) << std::hex << a;
    }
  EXPECT_EQ(port::load_u8(m(), 0x80008600), 0xAB);  // nothing past the blocks
  // The second word of the 8-byte block is left as it was, neither set nor cleared.
  EXPECT_EQ(port::load_u8(m(), 0x80007F04), 0xAB);
}

}  // namespace

}  // namespace kernel_threads_test
