// Tasks over kernel threads: the scheduler pass by slot state, the entry
// switch, starting from a lower and a higher slot, sleeping, ending,
// killing, pausing, the work clear, the development-host loaders, the first
// task's step loop and start-up step, the fade-wait steps, and a task on
// real kernel threads for a thousand passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace tasks_test {

namespace {

constexpr uint32_t kTaskScheduleAt = 0x80012C80;
constexpr uint32_t kTaskStartAt = 0x80012E10;
constexpr uint32_t kTaskSleepAt = 0x80012E98;
constexpr uint32_t kTaskExitAt = 0x80012ECC;
constexpr uint32_t kTaskKillAt = 0x80012F24;
constexpr uint32_t kNewEntryAt = 0x80012F78;
constexpr uint32_t kTaskPauseAt = 0x80012FA4;
constexpr uint32_t kTaskResumeAt = 0x80012FC8;
constexpr uint32_t kTaskLoadPcExeAt = 0x80012FEC;
constexpr uint32_t kTaskExecPcExeAt = 0x800130D0;
constexpr uint32_t kTaskClearWorkAt = 0x8001319C;
constexpr uint32_t kGameFirstTaskAt = 0x800131FC;
constexpr uint32_t kGameStartStepAt = 0x8001326C;
constexpr uint32_t kFadeWaitStepAt = 0x80016D0C;
constexpr uint32_t kFadeWaitStep2At = 0x80016D38;

// Four slots of 128 bytes end at 0x801F8300, which is exactly where the current-task word lies.
// The address one past the last slot is therefore also the address of that word.
constexpr uint32_t kSlots = 0x801F8100;
constexpr uint32_t kCurrent = 0x801F8300;
// A task asks to be restarted by storing the new entry here and setting kEntrySwitch to 1; the
// scheduler acts on it once the task has switched away.
constexpr uint32_t kNextEntry = 0x80098158;
constexpr uint32_t kEntrySwitch = 0x800979D8;
constexpr uint32_t kStep = 0x80098B1C;
constexpr uint32_t kSubStep = 0x80098B1D;
constexpr uint32_t kStepTable = 0x80080894;
constexpr uint32_t kFadeRunning = 0x80098A72;
// The thread handle that tasks pass to ChangeTh to give control back to the scheduler.
constexpr uint32_t kRoot = 0xFF000000;
constexpr uint32_t kQueue = 0x800A3A40;
constexpr uint32_t kQueueWritePtr = 0x800989A4;

// Slot fields used here: state halfword at +0, sleep count halfword at +2, thread handle at +8,
// stack top at +0x10, executable header from +0x14, global pointer at +0x44 and work bytes from
// +0x60. For example, slot 2 is at 0x801F8200.
uint32_t slot(uint32_t n) { return kSlots + 128 * n; }
const uint32_t kStackTops[] = {0x801FEC00, 0x801FF000, 0x801FF400, 0x801FF800};
constexpr uint32_t kGp = 0x80097864;

// Gives the four slots the stack top, global pointer and handle that the task routines read but do
// not set up themselves. Slot n has handle 0xFF000001 + n, so a recorded handle tells which slot
// was meant. Unless a test uses real kernel threads, imports are answered by callbacks and no
// thread runs.
class TasksTest : public port_test::GameTest {
 protected:
  TasksTest() {
    for (uint32_t n = 0; n < 4; ++n) {
      poke32(slot(n) + 0x10, kStackTops[n]);
      poke32(slot(n) + 0x44, kGp);
      poke32(slot(n) + 0x08, 0xFF000001 + n);
    }
    poke32(kCurrent, slot(0));
    poke32(kQueueWritePtr, kQueue);
  }
  uint32_t state(uint32_t n) { return peek16(slot(n)); }
  uint32_t count(uint32_t n) { return peek16(slot(n) + 2); }
  // Leaving out the last argument also sets the count to 0, so a test that needs a count must pass
  // it each time.
  void set_state(uint32_t n, uint32_t s, uint32_t c = 0) {
    poke16(slot(n), s);
    poke16(slot(n) + 2, c);
  }
  // Gives the names in call order, so that comparing the list checks both the sequence and that no
  // further import was called.
  std::vector<std::string> import_names() {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls) out.push_back(c.name);
    return out;
  }
  std::vector<uint32_t> switched;  // handles given to ChangeTh
  // ChangeTh returns at once (the task "runs" in `meanwhile`).
  void record_switches(std::function<void(uint32_t)> meanwhile = {}) {
    // The callback is copied into the answer because the answer is used after this function has
    // returned. Handles pile up in `switched` until a test clears it.
    answer_import("ChangeTh", [this, meanwhile](const port_test::import_call& c) {
      switched.push_back(c.args[0]);
      if (meanwhile) meanwhile(c.args[0]);
      return 1u;
    });
  }
};

TEST_F(TasksTest, OnePassBySlotState) {
  struct test_case {
    const char* what;
    uint32_t state, count;
    bool switched;
    uint32_t state_after, count_after;
  };
  // A sleeping task's count is decremented first and the task runs when the result is 0: 1 becomes
  // 0 and switches, 3 becomes 2 and waits. A count of 0 wraps to 65535, so that sleep ends only on
  // the 65536th pass. Other runnable states leave the count as it is, as the started row with 9
  // shows. A state with the pause bit 0x40 matches none of the runnable values, even when its
  // count is 1.
  const test_case cases[] = {
      {"free", 0, 7, false, 0, 7},
      {"sleeping, last frame", 1, 1, true, 127, 0},
      {"sleeping, three frames", 1, 3, false, 1, 2},
      {"sleeping 0 wraps to 65535", 1, 0, false, 1, 0xFFFF},
      {"started", 2, 9, true, 127, 9},
      {"runnable", 4, 0, true, 127, 0},
      {"switched in", 127, 0, true, 127, 0},
      {"paused while sleeping", 0x41, 1, false, 0x41, 1},
      {"paused after start", 0x42, 0, false, 0x42, 0},
      {"resumed from 127", 63, 0, false, 63, 0},
      {"unknown state 3", 3, 0, false, 3, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other slots are freed so that a recorded switch can only come from slot 2, whose handle
    // is 0xFF000003.
    for (uint32_t n = 0; n < 4; ++n) set_state(n, 0);
    set_state(2, c.state, c.count);
    switched.clear();
    uint32_t current_during = 0;
    record_switches([&](uint32_t) { current_during = peek32(kCurrent); });
    call(kTaskScheduleAt);
    EXPECT_EQ(switched, c.switched ? std::vector<uint32_t>{0xFF000003} : std::vector<uint32_t>{});
    if (c.switched) { EXPECT_EQ(current_during, slot(2)); }
    EXPECT_EQ(state(2), c.state_after);
    EXPECT_EQ(count(2), c.count_after);
    // The scheduler walks the slots with the current-task word itself, so after slot 3 it is left
    // one past the end, at its own address. Task routines that use the current slot rely on being
    // called from inside a pass.
    EXPECT_EQ(peek32(kCurrent), 0x801F8300u);
  }
}

TEST_F(TasksTest, EveryRunnableSlotRunsOnceInSlotOrder) {
  // Three different runnable states are mixed with a free slot: runnable, sleeping in its last
  // frame, free, and just started. Slot 2 must be skipped without ending the walk.
  set_state(0, 4);
  set_state(1, 1, 1);
  set_state(2, 0);
  set_state(3, 2);
  std::vector<uint32_t> current_during;
  record_switches([&](uint32_t) { current_during.push_back(peek32(kCurrent)); });
  call(kTaskScheduleAt);
  EXPECT_EQ(switched, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000004}));
  EXPECT_EQ(current_during, (std::vector<uint32_t>{slot(0), slot(1), slot(3)}));
}

TEST_F(TasksTest, ATaskAskingForANewEntryGetsANewThread) {
  set_state(1, 4);
  // The request is made during the switch, as a running task would do it, so the scheduler finds
  // it when ChangeTh returns.
  record_switches([&](uint32_t) {
    poke32(kNextEntry, 0x80105000);
    poke32(kEntrySwitch, 1);
  });
  // The new handle differs from slot 1's old 0xFF000002, so that the check on the slot shows it
  // was replaced.
  answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000006u; });
  answer_import("CloseTh", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
  call(kTaskScheduleAt);
  // The old thread is closed before the new one is opened, both between the two calls that enter
  // and leave the critical section. The single ChangeTh shows that the new thread is not entered
  // in this pass.
  EXPECT_EQ(import_names(), (std::vector<std::string>{"ChangeTh", "func_8007FF70", "CloseTh", "OpenTh",
                                                      "func_8007FF80"}));
  EXPECT_EQ(calls_of("CloseTh")[0].args[0], 0xFF000002u);
  port_test::import_call open = calls_of("OpenTh")[0];
  EXPECT_EQ(open.args[0], 0x80105000u);
  EXPECT_EQ(open.args[1], 0x801FF000u);  // the slot's stack top
  EXPECT_EQ(open.args[2], kGp);
  EXPECT_EQ(peek32(slot(1) + 8), 0xFF000006u);
  // The request is one word shared by the slots; left set, it would make the scheduler restart the
  // next task that switches back too.
  EXPECT_EQ(peek32(kEntrySwitch), 0u);
  EXPECT_EQ(state(1), 127u) << "the new thread starts on the next pass";
}

// A slot started by a lower slot's task runs later in the same pass; one
// started by a higher slot's task waits for the next pass.
TEST_F(TasksTest, StartedSlotsRunInThisPassOnlyWhenAboveTheStarter) {
  answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000009u; });
  answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
  struct test_case {
    uint32_t starter, started;
    std::vector<uint32_t> first_pass;
  };
  // With starter 0, the walk reaches slot 2 afterwards, finds state 2 and switches to the new
  // handle. With starter 3, slot 1 has already been passed, so it keeps state 2 until the next
  // pass.
  const test_case cases[] = {
      {0, 2, {0xFF000001, 0xFF000009}},
      {3, 1, {0xFF000004}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.starter);
    for (uint32_t n = 0; n < 4; ++n) {
      set_state(n, 0);
      // Starting a slot overwrites its handle with 0xFF000009, so the handles are restored for the
      // next case.
      poke32(slot(n) + 8, 0xFF000001 + n);
    }
    set_state(c.starter, 4);
    bool started = false;
    switched.clear();
    record_switches([&](uint32_t h) {
      // The starter runs again in the second pass; without the `started` guard it would start the
      // other slot a second time.
      if (h == 0xFF000001 + c.starter && !started) {
        started = true;
        port::call_address(m(), kTaskStartAt, c.started, 0x80105000);
      }
    });
    call(kTaskScheduleAt);
    EXPECT_EQ(switched, c.first_pass);
    EXPECT_EQ(state(c.started), c.started > c.starter ? 127u : 2u);
    switched.clear();
    call(kTaskScheduleAt);
    EXPECT_EQ(switched.size(), 2u) << "both run in the next pass";
  }
}

TEST_F(TasksTest, StartOpensTheThreadInsideTheCriticalSection) {
  const int32_t handles[] = {int32_t(0xFF000005), -1};  // -1: no free thread, stored as it comes
  for (int32_t h : handles) {
    import_calls.clear();
    answer_import("OpenTh", [h](const port_test::import_call&) { return uint32_t(h); });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    // The whole slot is filled with 0xEE and only the two fields that starting reads are put back.
    // What starting does not write, such as the count, stays recognisable.
    fill(slot(3), 128, 0xEE);
    poke32(slot(3) + 0x10, 0x801FF800);
    poke32(slot(3) + 0x44, kGp);
    call(kTaskStartAt, 3, 0x80120000);
    EXPECT_EQ(import_names(), (std::vector<std::string>{"func_8007FF70", "OpenTh", "func_8007FF80"}));
    EXPECT_EQ(calls_of("OpenTh")[0].args[0], 0x80120000u);
    EXPECT_EQ(calls_of("OpenTh")[0].args[1], 0x801FF800u);
    EXPECT_EQ(calls_of("OpenTh")[0].args[2], kGp);
    EXPECT_EQ(peek32(slot(3) + 8), uint32_t(h));
    EXPECT_EQ(state(3), 2u);
    EXPECT_EQ(count(3), 0xEEEEu) << "the count is left alone";
  }
}

TEST_F(TasksTest, SleepExitKillAndNewEntry) {
  answer_import("CloseTh", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
  record_switches();
  // Sleeping and exiting take no slot number and act on the current-task word, so slot 1 has to be
  // made current first.
  poke32(kCurrent, slot(1));
  set_state(1, 127);

  call(kTaskSleepAt, 5);
  EXPECT_EQ(state(1), 1u);
  EXPECT_EQ(count(1), 5u);
  EXPECT_EQ(import_names(), std::vector<std::string>{"ChangeTh"});
  EXPECT_EQ(switched, std::vector<uint32_t>{kRoot});

  // Only the import record is cleared here, not `switched`, which keeps the handle from the sleep;
  // the later steps therefore check ChangeTh through the import record.
  import_calls.clear();
  set_state(1, 127);
  call(kTaskExitAt);
  EXPECT_EQ(state(1), 0u);
  // A task that ends closes its own thread and leaves the critical section before switching to the
  // root thread. The slot is already free by then, so the scheduler will not pick it again.
  EXPECT_EQ(import_names(), (std::vector<std::string>{"func_8007FF70", "CloseTh", "func_8007FF80", "ChangeTh"}));
  EXPECT_EQ(calls_of("CloseTh")[0].args[0], 0xFF000002u);

  import_calls.clear();
  set_state(3, 4);
  call(kTaskKillAt, 3);
  EXPECT_EQ(state(3), 0u);
  // Killing another slot makes no ChangeTh call, because the caller goes on running.
  EXPECT_EQ(import_names(), (std::vector<std::string>{"func_8007FF70", "CloseTh", "func_8007FF80"}));
  EXPECT_EQ(calls_of("CloseTh")[0].args[0], 0xFF000004u);

  import_calls.clear();
  call(kNewEntryAt, 0x80013420);
  EXPECT_EQ(peek32(kNextEntry), 0x80013420u);
  EXPECT_EQ(peek32(kEntrySwitch), 1u);
  EXPECT_EQ(import_names(), std::vector<std::string>{"ChangeTh"});
  EXPECT_EQ(calls_of("ChangeTh")[0].args[0], kRoot);
}

TEST_F(TasksTest, PauseAndResume) {
  struct test_case {
    uint32_t state, paused, resumed;
  };
  // Pausing sets bit 0x40 and resuming clears it: 1 becomes 0x41 and then 1 again. In 127 the bit
  // is already set, so pausing changes nothing and resuming gives 63, a state the scheduler passes
  // over.
  const test_case cases[] = {{0, 0x40, 0}, {1, 0x41, 1}, {2, 0x42, 2}, {4, 0x44, 4}, {127, 127, 63}};
  for (const test_case& c : cases) {
    set_state(1, c.state, 3);
    call(kTaskPauseAt, 1);
    EXPECT_EQ(state(1), c.paused) << c.state;
    call(kTaskResumeAt, 1);
    EXPECT_EQ(state(1), c.resumed) << c.state;
    EXPECT_EQ(count(1), 3u);
  }
}

TEST_F(TasksTest, APausedSleepingTaskKeepsItsCountUntilResumed) {
  record_switches();
  for (uint32_t n = 0; n < 4; ++n) set_state(n, 0);
  // The count of 2 survives three paused passes. After resuming, the first pass takes it to 1
  // without a switch and the second to 0, which runs the task.
  set_state(2, 1, 2);
  call(kTaskPauseAt, 2);
  for (int pass = 0; pass < 3; ++pass) call(kTaskScheduleAt);
  EXPECT_EQ(count(2), 2u);
  call(kTaskResumeAt, 2);
  call(kTaskScheduleAt);
  EXPECT_TRUE(switched.empty());
  call(kTaskScheduleAt);
  EXPECT_EQ(switched, std::vector<uint32_t>{0xFF000003});
}

TEST_F(TasksTest, ClearWorkClearsTheWorkFieldsOfTheCurrentTaskOnly) {
  fill(kSlots, 512, 0xEE);
  poke32(kCurrent, slot(2));
  std::vector<uint8_t> expected = bytes(kSlots, 512);
  // Slot 2 starts 256 bytes into the block. Its bytes 0x60 to 0x7F become 0, except the one at
  // 0x70, which must keep its 0xEE.
  for (uint32_t i = 0x60; i < 0x80; ++i)
    if (i != 0x70) expected[256 + i] = 0;
  port_test::guard_bytes g = guard({{kSlots, 512 + 4}});  // the slots and the current-task word
  call(kTaskClearWorkAt);
  EXPECT_EQ(bytes(kSlots, 512), expected);
  EXPECT_TRUE(g.intact());
}

// MENDED behaviour of both loaders: a failed open reads and starts nothing.
TEST_F(TasksTest, PcLoadersStartNothingWhenTheFileDoesNotOpen) {
  answer_import("PCopen", [](const port_test::import_call&) { return 0xFFFFFFFFu; });
  poke32(kCurrent, slot(1));
  // The field is at +0x1C because the header starts at +0x14 and the text address is its third
  // word. A loader that went on after the failed open would find a usable address here.
  poke32(slot(1) + 0x1C, 0x80110000);  // a stale t_addr
  const uint32_t name = 0x80120000;
  for (uint32_t at : {kTaskLoadPcExeAt, kTaskExecPcExeAt}) {
    import_calls.clear();
    // The first loader takes a slot number and starts that slot; the second takes only the name
    // and restarts the current task.
    if (at == kTaskLoadPcExeAt)
      call(at, 3, name);
    else
      call(at, name);
    EXPECT_EQ(import_names(), std::vector<std::string>{"PCopen"});
    EXPECT_EQ(calls_of("PCopen")[0].args[0], name);
    EXPECT_EQ(calls_of("PCopen")[0].args[1], 0u);
    EXPECT_EQ(calls_of("PCopen")[0].args[2], 0u);
    // Each loader would leave its own trace had it gone on: the second would set the entry switch,
    // the first would set slot 3's state.
    EXPECT_EQ(peek32(kEntrySwitch), 0u);
    EXPECT_EQ(state(3), 0u);
  }
}

TEST_F(TasksTest, PcLoadersReadTheHeaderAndTextThenStartTheEntry) {
  for (uint32_t at : {kTaskLoadPcExeAt, kTaskExecPcExeAt}) {
    SCOPED_TRACE(at == kTaskLoadPcExeAt ? "Task_load_pc_exe" : "Task_exec_pc_exe");
    import_calls.clear();
    set_state(2, 0);
    poke32(kEntrySwitch, 0);
    // Slot 2 is both the current task and the slot given to the first loader, so the header is
    // expected at the same address for both.
    poke32(kCurrent, slot(2));
    std::vector<uint8_t> id_buffer;
    answer_import("PCopen", [](const port_test::import_call&) { return 5u; });
    // Reads of 16, 60 and 1972 bytes, then 2048-byte reads of which the
    // third comes back short.
    int text_reads = 0;
    answer_import("PCread", [&](const port_test::import_call& c) -> uint32_t {
      // The buffer is copied at the moment of the read, since that shows its contents before the
      // file data would arrive.
      if (c.args[2] == 16) id_buffer = bytes(c.args[1], 16);
      // Only the two header words that the loaders use are filled in. The 60 bytes span +0x14 to
      // +0x4F of the slot and so include the global pointer at +0x44, which this answer leaves as
      // the fixture set it.
      if (c.args[2] == 60) {
        poke32(c.args[1] + 0, 0x80118000);  // pc0
        poke32(c.args[1] + 8, 0x80110000);  // t_addr
      }
      if (c.args[2] != 2048) return c.args[2];
      return ++text_reads == 3 ? 100u : 2048u;
    });
    answer_import("func_8007699C", [](const port_test::import_call&) { return 0u; });
    answer_import("FlushCache", [](const port_test::import_call&) { return 0u; });
    answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    answer_import("ChangeTh", [](const port_test::import_call&) { return 1u; });
    if (at == kTaskLoadPcExeAt)
      call(at, 2, 0x80120000);
    else
      call(at, 0x80120000);
    std::vector<port_test::import_call> reads = calls_of("PCread");
    ASSERT_EQ(reads.size(), 6u);
    // The first three reads add up to 16 + 60 + 1972 = 2048 bytes, so the text begins at file
    // offset 2048. The 1972 bytes go to the text address only to be skipped, and the first text
    // block then overwrites them. Later blocks go 0x800 higher each time, until the read of 100
    // bytes, shorter than 2048, ends the loop. The first address is a filler and is not compared.
    const uint32_t expected[][2] = {{0, 16},          {slot(2) + 0x14, 60}, {0x80110000, 1972},
                                    {0x80110000, 2048}, {0x80110800, 2048},  {0x80111000, 2048}};
    for (size_t i = 0; i < reads.size(); ++i) {
      EXPECT_EQ(reads[i].args[0], 5u);
      if (i > 0) { EXPECT_EQ(reads[i].args[1], expected[i][0]) << i; }
      EXPECT_EQ(reads[i].args[2], expected[i][1]) << i;
    }
    EXPECT_EQ(id_buffer, std::vector<uint8_t>(16, 0)) << "the identification buffer starts zeroed";
    EXPECT_EQ(calls_of("func_8007699C")[0].args[0], 5u);
    // Code has just been written to memory as data, so the instruction cache must be flushed
    // before the entry is run.
    EXPECT_EQ(calls_of("FlushCache").size(), 1u);
    // The first loader opens a thread at pc0 and marks the slot started. The second cannot replace
    // the thread it is running on, so it leaves pc0 as the new entry and switches to the root
    // thread for the scheduler to do it.
    if (at == kTaskLoadPcExeAt) {
      EXPECT_EQ(calls_of("OpenTh")[0].args[0], 0x80118000u);
      EXPECT_EQ(state(2), 2u);
    } else {
      EXPECT_EQ(peek32(kNextEntry), 0x80118000u);
      EXPECT_EQ(peek32(kEntrySwitch), 1u);
      EXPECT_EQ(calls_of("ChangeTh")[0].args[0], kRoot);
    }
  }
}

TEST_F(TasksTest, FirstTaskCallsEachStepOncePerFrameUntilItMovesOn) {
  put_words(kStepTable, {0x80105000, 0x80105100});
  // Junk in both bytes shows that the task clears them itself before its first step; 0x77 would
  // index far beyond the two table entries.
  poke8(kStep, 0x77);
  poke8(kSubStep, 0x55);
  poke32(kCurrent, slot(0));
  set_state(0, 127);
  int calls_of_step0 = 0;
  by_address = [&](const port_test::address_call& c) -> uint32_t {
    EXPECT_EQ(c.args[0], kStep);
    if (c.address == 0x80105000 && ++calls_of_step0 == 3) poke8(kStep, 1);
    return 0;
  };
  std::vector<uint32_t> sleep_counts;
  // Five switches are answered and the sixth leaves the endless loop by throwing. That gives six
  // step calls but only five recorded sleeps.
  answer_change_th(5, [&](uint32_t handle) {
    EXPECT_EQ(handle, kRoot);
    // Count and state are packed into one number, so a sleep of one frame reads 1 << 8 | 1 =
    // 0x101.
    sleep_counts.push_back(count(0) << 8 | state(0));
    set_state(0, 127);  // switched in again by the scheduler
  });
  EXPECT_THROW(call(kGameFirstTaskAt), port_test::leave_loop);
  std::vector<uint32_t> called;
  for (const port_test::address_call& c : address_calls) called.push_back(c.address);
  EXPECT_EQ(called, (std::vector<uint32_t>{0x80105000, 0x80105000, 0x80105000, 0x80105100, 0x80105100,
                                           0x80105100}));
  EXPECT_EQ(sleep_counts, std::vector<uint32_t>(5, 1 << 8 | 1)) << "one frame each";
  EXPECT_EQ(peek8(kSubStep), 0u);
}

TEST_F(TasksTest, StartStepBuildsTheFadePrimitivesAndResetsTheGameStatus) {
  // The areas are filled with 0xEE and copied before the call. The expected images are built from
  // those copies, so a byte written outside the listed ones fails the comparison.
  fill(0x80098A00, 0x50, 0xEE);
  fill(0x800C1B10, 0x80, 0xEE);
  fill(0x80098900, 0x20, 0xEE);
  fill(0x800C3528, 48, 0xEE);  // the four logo records
  fill(0x800BB6B8, 5 * 196, 0xEE);  // the five text window records
  poke32(0x80098A58, 0xEEEEEEEE);   // the text windows' mask
  poke8(0x1F800074, 0xEE);
  poke8(kStep, 4);
  answer_import("SetDispMask", [](const port_test::import_call&) { return 0u; });
  answer_import("GetTPage", [](const port_test::import_call&) { return 0x1234u; });
  answer_import("SetDrawMode", [](const port_test::import_call&) { return 0u; });
  // The text windows' reset queues their file (30) and sleeps until the CD
  // task has drained the queue: the one switch away drains it.
  std::vector<uint32_t> queued_at_switch;
  // The drain is done by setting the write pointer back to the start of the queue. The request has
  // to be copied first, because the next one is written over it.
  answer_change_th(1, [&](uint32_t) {
    queued_at_switch = words(kQueue, 2);
    poke32(kQueueWritePtr, kQueue);
  });
  std::vector<uint8_t> before_fade = bytes(0x80098A00, 0x50);
  std::vector<uint8_t> before_status = bytes(0x800C1B10, 0x80);
  std::vector<uint8_t> before_card = bytes(0x80098900, 0x20);

  call(kGameStartStepAt, kStep);

  EXPECT_EQ(import_names(), (std::vector<std::string>{"SetDispMask", "GetTPage", "SetDrawMode", "GetTPage",
                                                      "SetDrawMode", "ChangeTh"}));
  EXPECT_EQ(calls_of("SetDispMask")[0].args[0], 1u);
  // In GetTPage the second argument is the blending mode, and mode 2 subtracts the drawn colour
  // from the picture. A full-screen tile drawn this way darkens the screen as its colour rises.
  for (const port_test::import_call& c : calls_of("GetTPage")) {
    EXPECT_EQ(c.args[0], 2u);
    EXPECT_EQ(c.args[1], 2u);
    EXPECT_EQ(c.args[2], 0u);
    EXPECT_EQ(c.args[3], 0u);
  }
  const uint32_t draw_modes[] = {0x80098A10, 0x80098A1C};
  for (int i = 0; i < 2; ++i) {
    port_test::import_call c = calls_of("SetDrawMode")[size_t(i)];
    EXPECT_EQ(c.args[0], draw_modes[i]);
    EXPECT_EQ(c.args[1], 0u);
    EXPECT_EQ(c.args[2], 0u);
    // The made-up page value 0x1234 shows that the result of GetTPage is what reaches SetDrawMode.
    EXPECT_EQ(c.args[3], 0x1234u);
    EXPECT_EQ(c.args[4], 0u);
  }
  // The two tiles: length 3, code 0x62, position 0, 320 x 240; the colour
  // bytes and the tag's address bytes are the fade's own.
  std::vector<uint8_t> fade = before_fade;
  // Each tile is 16 bytes. Code 0x62 is a plain rectangle, 0x60, with the semi-transparency bit
  // 0x02; sizes are low byte first, so 0x40, 0x01 is 320 and 0xF0, 0x00 is 240.
  for (uint32_t tile : {0x28u, 0x38u}) {
    const uint8_t written[][2] = {{3, 3},   {7, 0x62}, {8, 0},    {9, 0},   {10, 0},
                                  {11, 0},  {12, 0x40}, {13, 0x01}, {14, 0xF0}, {15, 0}};
    for (const auto& w : written) fade[tile + w[0]] = w[1];
  }
  EXPECT_EQ(bytes(0x80098A00, 0x50), fade);
  EXPECT_TRUE(address_calls.empty());  // the logos and the text windows are built
  EXPECT_EQ(bytes(0x800C3528, 48), std::vector<uint8_t>(48, 0));  // every logo cleared
  // Every text window closed (+0), numbered (+6) and without a page (+72)
  // or script (+108); the mask cleared.
  EXPECT_EQ(queued_at_switch, (std::vector<uint32_t>{6, 30}));
  for (uint32_t n = 0; n < 5; ++n) {
    uint32_t w = 0x800BB6B8 + 196 * n;
    EXPECT_EQ(peek32(w), 0u) << "window " << n;
    EXPECT_EQ(peek16(w + 6), n) << "window " << n;
    EXPECT_EQ(peek32(w + 72), 0u) << "window " << n;
    EXPECT_EQ(peek32(w + 108), 0u) << "window " << n;
  }
  EXPECT_EQ(peek32(0x80098A58), 0u);

  // File 29 queued.
  EXPECT_EQ(words(kQueue, 2), (std::vector<uint32_t>{6, 29}));
  // The pointer moves by one 16-byte record from the start, since the earlier request was drained
  // during the switch.
  EXPECT_EQ(peek32(kQueueWritePtr), kQueue + 16);

  std::vector<uint8_t> status = before_status;
  // Offsets count from 0x800C1B10, so 0x54 stands for 0x800C1B64. Bytes between the listed ones,
  // such as 0x56 and 0x57, must keep their fill.
  const std::pair<uint32_t, uint8_t> status_bytes[] = {
      {0x10, 0}, {0x11, 0}, {0x12, 0}, {0x13, 0}, {0x14, 0}, {0x15, 0}, {0x16, 0}, {0x17, 0},  // 0x800C1B20
      {0x18, 0}, {0x19, 0}, {0x1A, 0}, {0x1B, 0},                                             // 0x800C1B28
      {0x54, 0}, {0x55, 0}, {0x58, 0}, {0x59, 0}, {0x5B, 1},
      {0x70, 0xFF}, {0x71, 0xFF}, {0x72, 0xFF}, {0x73, 0xFF}, {0x74, 0xFF}, {0x75, 0xFF}, {0x76, 0xFF},
      {0x77, 0xFF}};
  for (const auto& b : status_bytes) status[b.first] = b.second;
  EXPECT_EQ(bytes(0x800C1B10, 0x80), status);
  std::vector<uint8_t> card = before_card;
  for (uint32_t i = 0x10; i < 0x18; ++i) card[i] = 0;  // 0x80098910 halfword, 0x80098914 word
  // The loop also cleared the two bytes after the halfword, which the step does not write, so they
  // are put back from the copy.
  card[0x12] = before_card[0x12];
  card[0x13] = before_card[0x13];
  EXPECT_EQ(bytes(0x80098900, 0x20), card);
  EXPECT_EQ(peek8(0x1F800074), 0u);
  EXPECT_EQ(peek8(kStep), 5u);
}

TEST_F(TasksTest, FadeWaitStepsMoveOnOnlyWithoutAFade) {
  for (uint32_t at : {kFadeWaitStepAt, kFadeWaitStep2At}) {
    for (uint32_t fade : {0u, 1u, 0xFFFFu}) {
      // The steps work on the record they are given, here not the one at kStep. Without a fade
      // only the second byte rises, 0x0302 to 0x0402; the upper halfword must keep its fill.
      put_words(0x80098AA8, {0xEEEE0302});  // step 2, sub-step 3
      poke16(kFadeRunning, fade);
      call(at, 0x80098AA8);
      EXPECT_EQ(peek32(0x80098AA8), fade == 0 ? 0xEEEE0402u : 0xEEEE0302u) << std::hex << at << " " << fade;
    }
  }
}

// ---- on real kernel threads ----------------------------------------------------

TEST_F(TasksTest, TheFirstTaskOnRealThreadsSleepsAndRestartsAtANewEntry) {
  // ChangeTh really switches from here on, so the callback below runs on the task's own thread and
  // stops in the middle of the sleep and new-entry calls.
  use_kernel_threads();
  for (uint32_t n = 0; n < 4; ++n) set_state(n, 0);
  poke32(kCurrent, slot(0));
  put_words(kStepTable, {0x80105000});
  constexpr uint32_t kGameLoop = 0x80105100;
  int pass = 0;
  std::vector<std::string> log;
  std::vector<uint32_t> loop_sp;
  by_address = [&](const port_test::address_call& c) -> uint32_t {
    if (c.address == 0x80105000) {  // the first task's step
      log.push_back("step " + std::to_string(pass));
      if (pass == 3) {
        // This call must not return: the scheduler closes the calling thread and opens another at
        // the game loop.
        port::call_address(m(), kNewEntryAt, kGameLoop);
        ADD_FAILURE() << "a task restarted at a new entry came back";
      }
      return 0;
    }
    if (c.address == kGameLoop) {  // the new entry: sleeps a frame at a time
      for (;;) {
        log.push_back("loop " + std::to_string(pass));
        // The first global is the guest stack pointer. Recording it each frame shows whether
        // sleeping leaves anything on the stack.
        loop_sp.push_back(m()->globals[0]);
        port::call_address(m(), kTaskSleepAt, 1);
      }
    }
    return 0;
  };
  const uint32_t sp = m()->globals[0];
  call(kTaskStartAt, 0, kGameFirstTaskAt);
  EXPECT_EQ(state(0), 2u);
  // `pass` is shared with the callback by reference, which is how the log entries get their pass
  // number.
  for (pass = 1; pass <= 1000; ++pass) {
    call(kTaskScheduleAt);
    if (HasFailure()) break;
  }
  std::vector<std::string> expected = {"step 1", "step 2", "step 3"};
  // The restart is asked for in pass 3, but the new thread is first entered in pass 4, so no pass
  // has two entries and none is without one.
  for (int p = 4; p <= 1000; ++p) expected.push_back("loop " + std::to_string(p));
  EXPECT_EQ(log, expected);
  EXPECT_EQ(loop_sp.front(), 0x80E20000u) << "the new entry starts at the top of its own guest stack";
  EXPECT_EQ(loop_sp, std::vector<uint32_t>(loop_sp.size(), loop_sp.front()));
  // A thousand switches must leave the scheduler's own stack pointer where it was before the
  // start.
  EXPECT_EQ(m()->globals[0], sp);
  EXPECT_EQ(port::this_thread_runtime().depth, 0u);
  // The task is still asleep inside its endless loop, and its callback refers to this test's local
  // variables, so its thread is closed before they go out of scope.
  call(kTaskKillAt, 0);
}

}  // namespace

}  // namespace tasks_test
