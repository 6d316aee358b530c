// Stage 05's scene dispatcher: the chosen scene, the eight tasks in order
// and the one-frame signals; the task table's reset, start and stop; and
// the notice scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_scenes_test {

constexpr uint32_t kNotice = 0x801038C4;
constexpr uint32_t kDispatch = 0x80103A58;
constexpr uint32_t kDispatch2 = 0x80105220;
constexpr uint32_t kStart = 0x8010602C;
constexpr uint32_t kStop = 0x80106074;
constexpr uint32_t kReset = 0x80106098;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kScenes = 0x8012F458;
constexpr uint32_t kTaskRoutines = 0x80130638;
constexpr uint32_t kTasks = 0x80137E18;
constexpr uint32_t kExitRandom = 0x80137E78;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWindowMask = 0x80098A58;
constexpr uint32_t kScene = 0x801E0100;  // the test's routines
constexpr uint32_t kRoutineA = 0x801E0200;
constexpr uint32_t kRoutineB = 0x801E0300;
constexpr uint32_t kTownsfolk = 0x801052D8;
constexpr uint32_t kCue0 = 0x8010573C;
constexpr uint32_t kCue2 = 0x80105944;
constexpr uint32_t kSlotTable = 0x80138038;
constexpr uint32_t kTownsperson = 0x8009F108;  // slot k at + 960 k
constexpr uint32_t kGameStep = 0x800C1B11;
constexpr uint32_t kFadeRequest = 0x80098788;
constexpr uint32_t kCdVolume = 0x800AD146;
constexpr uint32_t kCameraMode = 0x800A395C;

uint32_t task(uint32_t k) { return kTasks + 12 * k; }

class St05ScenesTest : public st05_stage::St05Test {
 protected:
  St05ScenesTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    cd_volume_written();
    tasks_written();
    started_event(12);
    tasks_reset();
    for (const char* quiet : {"func_8001F1DC", "func_8005D7C0", "MojiTaskExec2", "func_80042314",
                              "func_8001D854", "func_8001E6C0", "func_80030150", "MojiTaskKill",
                              "func_80063BA8", "func_8001D494", "func_8001B314"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return held; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
  }
  // The event state as the event start (func_8001DDE4) leaves it over
  // what earlier events left: active, the event's number, the scene and
  // step word, the cut bytes, the five counters, the first sixteen cast
  // entries and the script pointer cleared.
  void started_event(uint32_t n) {
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 1, n);
    fill(kEvent + 4, 28, 0);
    fill(kEvent + 36, 64, 0);
    poke32(kEvent + 164, 0);
  }
  // The task records as the last reset left them: each inactive with its
  // number at step 0, its routine and timers what an earlier scene left,
  // the exit's random byte 0.
  void tasks_reset() {
    fill_pattern(kTasks, 12 * 8 + 1);
    for (uint32_t k = 0; k < 8; ++k) put_fields(task(k), {{0, 1, 0}, {1, 1, k}, {2, 2, 0}});
    poke8(kTasks + 96, 0);
  }
  // The townspeople in slots 0 to 3 (works their placement left in the
  // pool, off the origin), the scene's script at its end.
  void townsfolk() {
    for (uint32_t k = 0; k < 4; ++k) {
      used_slot(kTownsperson + 960 * k, 960);
      poke8(kTownsperson + 960 * k, 1);
      put_svector(kTownsperson + 960 * k + 20, 5000 + 100 * int32_t(k), -20, -1500 + 50 * int32_t(k));
      poke32(kSlotTable + 4 * k, kTownsperson + 960 * k);
    }
    also_writes_works_listed(kSlotTable, 4);  // the cues direct the scene's townspeople
    poke8(0x80130184, 0xFF);
    put_words(kTaskRoutines, {kRoutineA, kRoutineA, kRoutineA, kRoutineA});
    for (uint32_t n : {1542u, 1543u, 1544u, 1545u, 1550u, 5u}) set_flag(n, false);
  }
  uint32_t flags_raised(uint32_t n) const {
    uint32_t count = 0;
    for (const port_test::import_call& c : calls_of("Sce_flag_on")) count += c.args[0] == n;
    return count;
  }
  // A dispatcher frame's calls (`run`), then signals 1561 to 1564 lowered.
  static std::vector<port_test::expected_call> then_signals_off(
      std::vector<port_test::expected_call> run) {
    for (uint32_t n = 1561; n <= 1564; ++n) run.push_back({"Sce_flag_off", {n}});
    return run;
  }
  // The next call's whole effect on the eight task records and the random
  // byte behind them: fields of task k at 12 k + offset.
  void expect_tasks(std::vector<field_value> fields) {
    expect_effect(kTasks, 12 * 8 + 1, std::move(fields));
  }
  // The task reset: each task inactive with its number and step 0, the
  // exit's random byte cleared; `started` tasks then run routine A.
  std::vector<field_value> reset_tasks(uint32_t started = 0) {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 8; ++k) {
      f.insert(f.end(), {{12 * k, 1, k < started ? 1u : 0u}, {12 * k + 1, 1, k}, {12 * k + 2, 2, 0}});
      if (k < started) f.push_back({12 * k + 4, 4, kRoutineA});
    }
    f.push_back({96, 1, 0});
    return f;
  }
  // Townsperson k given behaviour b (its step halfword cleared first).
  void expect_behaviour(uint32_t k, uint32_t b) {
    expect_effect(kTownsperson + 960 * k, {{9, 1, b}, {10, 2, 0}});
  }
  uint32_t held = 1, skip = 0;
};

// ---- the dispatcher ----------------------------------------------------------------------

// Both forms run the scene of byte +4, then the active tasks in order with
// their records; a task started by a lower task runs in the same frame, by
// a higher one from the next frame.
TEST_F(St05ScenesTest, TheDispatcherRunsTheSceneThenTheTasksInOrder) {
  for (uint32_t entry : {kDispatch, kDispatch2}) {
    SCOPED_TRACE(entry);
    address_calls.clear();
    tasks_reset();
    poke8(kEvent + 4, 2);
    poke32(kScenes + 8, kScene);
    poke8(task(2), 1);
    poke32(task(2) + 4, kRoutineA);
    poke8(task(5), 3);  // bit 0 runs it
    poke32(task(5) + 4, kRoutineB);
    poke32(task(7) + 4, kRoutineB);
    poke32(task(1) + 4, kRoutineB);
    by_address = [this](const port_test::address_call& c) {
      if (c.address == kRoutineA) {
        poke8(task(7), 1);  // a higher task: this frame
        poke8(task(1), 1);  // a lower one: next frame
      }
      return 0u;
    };
    expect_effect(kEvent, 168, {});
    // Routine A's stand-in starts tasks 7 and 1.
    expect_tasks({{12 * 7, 1, 1}, {12 * 1, 1, 1}});
    expect_calls(then_signals_off({{kScene, {kEvent}},
                                   {kRoutineA, {task(2)}},
                                   {kRoutineB, {task(5)}},
                                   {kRoutineB, {task(7)}}}));
    call(entry, kEvent);
    ASSERT_EQ(address_calls.size(), 4u);
    EXPECT_EQ(called(), (std::vector<uint32_t>{kScene, kRoutineA, kRoutineB, kRoutineB}));
    EXPECT_EQ(address_calls[0].args[0], kEvent);
    EXPECT_EQ(address_calls[1].args[0], task(2));
    EXPECT_EQ(address_calls[2].args[0], task(5));
    EXPECT_EQ(address_calls[3].args[0], task(7));
    address_calls.clear();
    poke8(task(2), 0);
    expect_effect(kEvent, 168, {});
    expect_calls(then_signals_off({{kScene, {kEvent}},
                                   {kRoutineB, {task(1)}},
                                   {kRoutineB, {task(5)}},
                                   {kRoutineB, {task(7)}}}));
    call(entry, kEvent);
    EXPECT_EQ(address_calls[1].args[0], task(1));
  }
}

// A signal raised between two runs is seen by the tasks of the next run
// and cleared at its end.
TEST_F(St05ScenesTest, SignalsLastOneRun) {
  poke32(kScenes, kScene);
  poke8(task(0), 1);
  poke32(task(0) + 4, kRoutineA);
  for (uint32_t n = 1561; n <= 1564; ++n) set_flag(n, true);
  set_flag(1565, true);
  std::vector<bool> seen;
  by_address = [this, &seen](const port_test::address_call& c) {
    if (c.address == kRoutineA) seen.push_back(flag(1562));
    return 0u;
  };
  expect_effect(kEvent, 168, {});
  expect_calls(then_signals_off({{kScene, {kEvent}},
                                 {kRoutineA, {task(0)}}}));
  call(kDispatch, kEvent);
  expect_effect(kEvent, 168, {});
  expect_calls(then_signals_off({{kScene, {kEvent}},
                                 {kRoutineA, {task(0)}}}));
  call(kDispatch, kEvent);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  for (uint32_t n = 1561; n <= 1564; ++n) EXPECT_FALSE(flag(n)) << n;
  EXPECT_TRUE(flag(1565));
}

// ---- the tasks -------------------------------------------------------------------------------

// The reset stops every task at step 0 with its number and clears the
// exit's random byte, keeping routines and timers; a start (re)starts a
// task at step 0 with the numbered routine; a stop keeps step and routine.
TEST_F(St05ScenesTest, ResetStartAndStop) {
  fill_pattern(kTasks, 12 * 8);
  const std::vector<uint8_t> held_tasks = bytes(kTasks, 12 * 8);
  poke8(kExitRandom, 17);
  expect_tasks(reset_tasks());
  expect_calls({});
  call(kReset);
  for (uint32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // Inactive, its number, step 0; its routine and timers kept.
    std::vector<uint8_t> want(held_tasks.begin() + 12 * k, held_tasks.begin() + 12 * k + 12);
    want[0] = 0;
    want[1] = uint8_t(k);
    want[2] = 0;
    want[3] = 0;
    EXPECT_EQ(bytes(task(k), 12), want);
  }
  EXPECT_EQ(peek8(kExitRandom), 0u);

  put_words(kTaskRoutines, {0x80104000, 0x80104250, 0x801044F4});
  poke8(task(3), 1);
  poke8(task(3) + 2, 4);
  poke8(task(3) + 3, 9);
  poke16(task(3) + 8, 33);
  expect_tasks({{36, 1, 1}, {38, 2, 0}, {40, 4, 0x801044F4}});
  expect_calls({});
  call(kStart, 3, 2);
  EXPECT_EQ(bytes(task(3), 4), (std::vector<uint8_t>{1, 3, 0, 0}));
  EXPECT_EQ(peek32(task(3) + 4), 0x801044F4u);
  EXPECT_EQ(peek16(task(3) + 8), 33u);
  poke8(task(3) + 2, 2);
  expect_tasks({{36, 1, 0}});
  expect_calls({});
  call(kStop, 3);
  EXPECT_EQ(bytes(task(3), 4), (std::vector<uint8_t>{0, 3, 2, 0}));
  EXPECT_EQ(peek32(task(3) + 4), 0x801044F4u);
}

// ---- the notice scene ------------------------------------------------------------------------

// Held where it stands with motion 53 and message 40; when the windows have
// closed the player is let go, the event ends and flags 1568 and 1325 are
// set. The skip is never asked.
TEST_F(St05ScenesTest, TheNoticeHoldsThePlayerUntilTheWindowCloses) {
  put_words(kPlayer + 20, {0x00200010, 0x00000030});
  put_words(kPlayer + 28, {0x00100000, 0x00200000, 0x00300000, 0x12345678});
  put_words(kPlayer + 84, {0x04000000, 0x00000000});
  poke8(kPlayer + 189, 0x01);
  set_flag(1546, true);
  poke8(kEvent, 1);
  held = 0;
  expect_effect(kEvent, 168, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kNotice, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  held = 1;
  expect_effect(kEvent, 168, {{6, 1, 2}});
  // Held where it stands: its place, 16.16 position and angles copied into
  // the placement record, motion 53.
  {
    std::vector<field_value> f = {{8, 1, 3}, {9, 1, 1}, {189, 1, 0x11}, {1096, 1, 53}};
    for (uint32_t i = 0; i < 8; i += 4) f.push_back({1080 + i, 4, peek32(kPlayer + 20 + i)});
    for (uint32_t i = 0; i < 16; i += 4) f.push_back({1064 + i, 4, peek32(kPlayer + 28 + i)});
    for (uint32_t i = 0; i < 8; i += 4) f.push_back({1088 + i, 4, peek32(kPlayer + 84 + i)});
    expect_player(f);
  }
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001F1DC"},
                {"Sce_flag_off", {1546u}},
                {"func_8005D7C0"},
                {"MojiTaskExec2", {0u, 40u}}});
  call(kNotice, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0x11u);
  EXPECT_EQ(bytes(kPlayer + 1080, 8), bytes(kPlayer + 20, 8));
  EXPECT_EQ(bytes(kPlayer + 1064, 16), bytes(kPlayer + 28, 16));
  EXPECT_EQ(bytes(kPlayer + 1088, 8), bytes(kPlayer + 84, 8));
  EXPECT_EQ(peek8(kPlayer + 1096), 53u);
  EXPECT_FALSE(flag(1546));
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 40u);

  poke32(kWindowMask, 0x80000000);
  expect_calls({});
  call(kNotice, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  poke32(kWindowMask, 0);
  expect_effect(kEvent, 168, {{6, 1, 3}});
  expect_calls({});
  call(kNotice, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 3u);
  expect_effect(kEvent, 168, {{0, 1, 0}});
  expect_calls({{"func_80042314", {kPlayer}}, {"Sce_flag_on", {1568u}}, {"Sce_flag_on", {1325u}}});
  call(kNotice, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(kEvent + 6), 3u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_TRUE(flag(1568));
  EXPECT_TRUE(flag(1325));
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
}

// ---- the townsfolk scene ---------------------------------------------------------------------

// While the player cannot be held the scene waits in step 0 without script
// or skip; then the player is placed, group 0's four tasks start, and the
// skip is offered only from step 3, where it jumps to step 10 and resets
// the tasks.
TEST_F(St05ScenesTest, TheTownsfolkHoldThePlayerAndSkipFromStepThree) {
  townsfolk();
  poke8(kEvent, 1);
  held = 0;
  skip = 1;
  expect_effect(kEvent, 168, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
  held = 1;
  expect_effect(kEvent, 168, {{6, 1, 2}, {12, 4, 30}, {164, 4, 0x80130184}});
  // The camera path, the CD volume 100, the player placed at (5654, y,
  // -1408) facing 1172 with motion 48 (the whole-unit copy is the
  // stand-in's), and the four tasks started on a reset table.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80130194}});
  expect_effect(kCdVolume, 2, {{0, 2, 100}});
  expect_player({{8, 1, 3},
                 {9, 1, 1},
                 {189, 1, peek8(kPlayer + 189) | 0x10u},
                 {1064, 4, 5654u << 16},
                 {1068, 4, 0xFFFFFFFF},
                 {1072, 4, uint32_t(-1408) << 16},
                 {1088, 2, 0},
                 {1090, 2, 1172},
                 {1092, 2, 0},
                 {1096, 1, 48}});
  expect_tasks(reset_tasks(4));
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001D854", {16u}},
                {"func_8001F1DC"},
                {"func_8001E6C0", {0u, 0u, 0u}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"Sce_flag_off", {1542u}},
                {"Sce_flag_off", {1543u}},
                {"Sce_flag_off", {1544u}},
                {"Sce_flag_off", {1545u}}});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  EXPECT_EQ(peek32(kPlayer + 1064), 5654u << 16);
  EXPECT_EQ(peek32(kPlayer + 1068), 0xFFFFFFFFu);
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(-1408) << 16);
  EXPECT_EQ(peek16(kPlayer + 1090), 1172u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek32(kEvent + 12), 30u);
  EXPECT_EQ(peek16(kCdVolume), 100u);
  EXPECT_EQ(peek32(kEvent + 164), 0x80130184u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek8(task(k)), 1u) << k;
  expect_calls({});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
  poke8(kGameStep, 2);
  expect_effect(kEvent, 168, {{6, 1, 10}, {12, 4, 0}});
  expect_tasks(reset_tasks());
  expect_calls(then_talk_stopped({{"func_8001DE84"}}));
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 10u);
  EXPECT_EQ(peek32(kEvent + 12), 0u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek8(task(k)), 0u) << k;
}

// A skip in step 10 while the fade runs sets the countdown to 0 again; the
// scene ends in the first call without a fade pending: group 1, flag 5,
// the follow camera and full CD volume.
TEST_F(St05ScenesTest, TheTownsfolkEndOnceTheFadeIsDone) {
  townsfolk();
  poke8(kEvent, 1);
  poke8(kEvent + 6, 10);
  poke32(kEvent + 12, 50);
  poke8(kFadeRequest, 1);
  skip = 1;
  expect_effect(kEvent, 168, {{12, 4, 0}});
  expect_tasks(reset_tasks());
  expect_calls(then_talk_stopped({{"func_8001DE84"}}));
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek32(kEvent + 12), 0u);
  EXPECT_EQ(peek8(kEvent), 1u);
  skip = 0;
  expect_effect(kEvent, 168, {});
  expect_calls({{"func_8001DE84"}});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent), 1u);
  poke8(kFadeRequest, 0);
  expect_effect(kEvent, 168, {{0, 1, 0}, {12, 4, 0xFFFFFFFFu}});
  // Tasks 0 to 3 stopped (already inactive here), the follow camera, full
  // CD volume.
  expect_tasks({{0, 1, 0}, {12, 1, 0}, {24, 1, 0}, {36, 1, 0}});
  expect_effect(0x800A395A, 3, {{2, 1, 1}});
  expect_effect(kCdVolume, 2, {{0, 2, 127}});
  expect_calls({{"func_80042314", {kPlayer}},
                {"Sce_flag_on", {5u}},
                {"func_8001D854", {32u}},
                {"func_8001DE84"}});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_TRUE(flag(5));
  EXPECT_EQ(peek8(kCameraMode), 1u);
  EXPECT_EQ(peek16(kCdVolume), 127u);
}

// Steps 3 to 9 one frame each, the windows closed: the countdowns, the
// messages 15 to 18 in window 0 and the cue flags.
TEST_F(St05ScenesTest, TheTownsfolkStepsOneFrameEach) {
  struct step_case {
    uint32_t step, countdown, step_after, countdown_after;
    std::vector<port_test::expected_call> calls;  // before the skip test
  };
  const step_case cases[] = {
      {3, 5, 3, 4, {}},
      {3, 0, 4, 0xFFFFFFFFu, {{"Sce_flag_on", {1542u}}, {"MojiTaskExec2", {0u, 15u}}}},
      {4,
       9,
       5,
       7,
       {{"MojiTaskExec2", {0u, 16u}},
        {"Sce_flag_on", {1542u}},
        {"Sce_flag_on", {1543u}},
        {"Sce_flag_on", {1544u}},
        {"Sce_flag_on", {1545u}}}},
      {5, 3, 5, 2, {}},
      {5, 0, 6, 0xFFFFFFFFu, {}},
      {6, 9, 7, 70, {{"Sce_flag_on", {1543u}}, {"Sce_flag_on", {1544u}}, {"Sce_flag_on", {1545u}}}},
      {7, 2, 7, 1, {}},
      {7, 1, 8, 0, {{"MojiTaskExec2", {0u, 17u}}}},
      {8,
       9,
       9,
       9,
       {{"MojiTaskExec2", {0u, 18u}}, {"Sce_flag_on", {1542u}}, {"Sce_flag_on", {1550u}}}},
      {9, 9, 10, 136, {}},
  };
  townsfolk();
  for (const step_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " / " << c.countdown);
    poke8(kEvent, 1);
    poke8(kEvent + 6, c.step);
    poke32(kEvent + 12, c.countdown);
    poke32(kEvent + 164, 0x80130184);
    poke32(kWindowMask, 0);
    std::vector<port_test::expected_call> calls = c.calls;
    calls.push_back({"func_8001DE84"});  // the skip test, from step 3
    expect_effect(kEvent, 168, {{6, 1, c.step_after}, {12, 4, c.countdown_after}});
    expect_calls(calls);
    call(kTownsfolk, kEvent);
    EXPECT_EQ(peek8(kEvent + 6), c.step_after);
    EXPECT_EQ(peek32(kEvent + 12), c.countdown_after);
  }
}

// From step 3 with the windows closed the scene raises flag 1542 three
// times, so slot 0 gestures, stands and startles and never walks.
TEST_F(St05ScenesTest, TheTownsfolkCueTheFirstTownspersonThreeTimes) {
  townsfolk();
  poke32(kScenes, kTownsfolk);
  poke8(kEvent, 1);
  poke8(kEvent + 6, 3);
  poke32(kEvent + 164, 0x80130184);
  poke8(task(0), 1);
  poke32(task(0) + 4, kCue0);
  std::vector<uint32_t> behaviours;
  poke8(kTownsperson + 9, 9);
  effects_not_stated(
      "a run of the scene's frames: TheTownsfolkStepsOneFrameEach and the townsfolk cases above "
      "state its single frames");
  for (int frame = 0; frame < 400 && peek8(kEvent); ++frame) {
    // The dispatcher's own calls: the scene, task 0 while it runs, the
    // signals cleared.
    std::vector<port_test::expected_call> calls{{kTownsfolk, {kEvent}}};
    // The scene's last frame (step 10's countdown running out, no fade
    // pending) stops the tasks before they run.
    const bool ends = peek8(kEvent + 6) == 10 && peek8(kFadeRequest) == 0 &&
                      int32_t(peek32(kEvent + 12)) <= 0;
    if ((peek8(task(0)) & 1) && !ends) calls.push_back({kCue0, {task(0)}});
    for (uint32_t n = 1561; n <= 1564; ++n) calls.push_back({"Sce_flag_off", {n}});
    expect_calls(calls);
    call(kDispatch, kEvent);
    if (peek8(kTownsperson + 9) != 9) behaviours.push_back(peek8(kTownsperson + 9));
    poke8(kTownsperson + 9, 9);
  }
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(flags_raised(1542), 3u);
  EXPECT_EQ(behaviours, (std::vector<uint32_t>{1, 0, 2}));
  EXPECT_EQ(peek8(task(0) + 2), 3u);
  // Messages 15 to 18 in text window 0, one after another.
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{15, 16, 17, 18}));
  EXPECT_EQ(args_of("MojiTaskExec2", 0), (std::vector<uint32_t>{0, 0, 0, 0}));
}

// Slot 2 after its third cue: 60 frames, the startle, then 240 frames or,
// with flag 1550, on at once without the walk; flag 1550 in the 60-frame
// wait changes nothing there.
TEST_F(St05ScenesTest, FlagFifteenFiftyEndsTheLongWaitEarly) {
  townsfolk();
  const uint32_t slot2 = kTownsperson + 960 * 2;
  poke8(task(2), 1);
  poke8(task(2) + 2, 2);
  set_flag(1544, true);
  expect_tasks({{26, 1, 3}, {32, 2, 60}});
  expect_calls({{"Sce_flag_test", {1544u}}, {"Sce_flag_off", {1544u}}});
  call(kCue2, task(2));
  EXPECT_EQ(peek8(task(2) + 2), 3u);
  EXPECT_FALSE(flag(1544));
  set_flag(1550, true);
  for (int i = 0; i < 59; ++i) {
    expect_tasks({{32, 2, uint32_t(59 - i)}});
    expect_calls({});
    call(kCue2, task(2));
  }
  EXPECT_EQ(peek8(task(2) + 2), 3u);
  expect_tasks({{26, 1, 4}, {32, 2, 240}});
  expect_behaviour(2, 2);
  expect_calls({});
  call(kCue2, task(2));
  EXPECT_EQ(peek8(task(2) + 2), 4u);
  EXPECT_EQ(peek8(slot2 + 9), 2u);
  expect_tasks({{26, 1, 5}});  // on at once, its countdown as it was
  expect_effect(slot2, {});
  expect_calls({{"Sce_flag_test", {1550u}}});
  call(kCue2, task(2));
  EXPECT_EQ(peek8(task(2) + 2), 5u);
  EXPECT_EQ(peek8(slot2 + 9), 2u);
  EXPECT_TRUE(flag(1550));
}

// Slot 2: a gesture on each of its first two cues; after the startle it
// walks once its 240 frames are over, and stands on its arrival signal;
// from step 6 on, and for slot 3 from step 5 on, nothing happens; nor in
// the scene past its step 10.
TEST_F(St05ScenesTest, TheCueWalkerOfSlotTwoWalksAndStands) {
  townsfolk();
  const uint32_t slot2 = kTownsperson + 960 * 2, t = task(2);
  set_flag(1563, false);
  poke8(t, 1);
  poke8(t + 2, 0);
  for (uint32_t step = 0; step < 2; ++step) {
    poke8(slot2 + 9, 9);
    poke16(slot2 + 10, 0x0505);
    expect_calls({{"Sce_flag_test", {1544u}}});
    call(kCue2, t);
    EXPECT_EQ(peek8(slot2 + 9), 9u) << "no cue yet";
    set_flag(1544, true);
    expect_behaviour(2, 1);
    expect_tasks({{26, 1, step + 1}});
    expect_calls({{"Sce_flag_test", {1544u}}, {"Sce_flag_off", {1544u}}});
    call(kCue2, t);
    EXPECT_FALSE(flag(1544));
    EXPECT_EQ(peek8(slot2 + 9), 1u);
    EXPECT_EQ(peek16(slot2 + 10), 0u);
    EXPECT_EQ(peek8(t + 2), step + 1);
  }
  poke8(t + 2, 4);
  poke16(t + 8, 240);
  poke8(slot2 + 9, 9);
  int frames = 0;
  while (peek8(t + 2) == 4 && frames < 300) {
    // The countdown; at its end the walk and the next step.
    const uint32_t left = peek16(t + 8) - 1;
    expect_tasks(left == 0 ? std::vector<field_value>{{26, 1, 5}, {32, 2, 0}}
                           : std::vector<field_value>{{32, 2, left}});
    if (left == 0) expect_behaviour(2, 3);
    expect_calls({{"Sce_flag_test", {1550u}}});
    call(kCue2, t);
    ++frames;
  }
  EXPECT_EQ(frames, 240);
  EXPECT_EQ(peek8(slot2 + 9), 3u) << "the walk";
  poke8(slot2 + 9, 9);
  expect_calls({{"Sce_flag_test", {1563u}}});
  call(kCue2, t);
  EXPECT_EQ(peek8(t + 2), 5u);
  set_flag(1563, true);
  expect_behaviour(2, 0);
  expect_tasks({{26, 1, 6}});
  expect_calls({{"Sce_flag_test", {1563u}}});
  call(kCue2, t);
  EXPECT_EQ(peek8(slot2 + 9), 0u);
  EXPECT_EQ(peek8(t + 2), 6u);
  for (const auto& c : {std::pair<uint32_t, uint32_t>{kCue2, 6}, {0x80105AA8, 5}}) {
    for (uint32_t n : {1544u, 1545u, 1550u, 1563u, 1564u}) set_flag(n, true);
    poke8(t + 2, c.second);
    for (uint32_t k = 2; k < 4; ++k) poke8(kTownsperson + 960 * k + 9, 9);
    expect_calls({});
    call(c.first, t);
    EXPECT_EQ(peek8(t + 2), c.second);
    EXPECT_EQ(peek8(t), 1u);
    for (uint32_t k = 2; k < 4; ++k) EXPECT_EQ(peek8(kTownsperson + 960 * k + 9), 9u);
    EXPECT_TRUE(flag(1544) && flag(1545));
  }
  poke32(kScenes, kTownsfolk);
  poke8(kEvent, 1);
  poke8(kEvent + 6, 11);
  poke32(kEvent + 164, 0x80130184);
  import_calls.clear();
  expect_effect(kEvent, 168, {});
  expect_calls({{"func_8001DE84"}});
  call(kTownsfolk, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 11u);
  EXPECT_EQ(peek8(kEvent), 1u);
  EXPECT_TRUE(calls_of("func_80042314").empty());
}

// Slots 1 and 3: a gesture on each of the first two cues (the cue taken);
// slot 1 startles on the third, slot 3 waits 30 frames after it and then
// startles; both then wait for their arrival signal, on which their task
// stops and their completion flag is raised.
TEST_F(St05ScenesTest, TheCueWalkersOfSlotsOneAndThree) {
  struct walker_case {
    uint32_t entry, slot, cue, arrival, done, wait;
  };
  const walker_case cases[] = {{0x8010582C, 1, 1543, 1562, 1565, 0},
                               {0x80105AA8, 3, 1545, 1564, 1566, 30}};
  for (const walker_case& c : cases) {
    SCOPED_TRACE(c.slot);
    townsfolk();
    for (uint32_t n : {c.arrival, c.done}) set_flag(n, false);
    const uint32_t w = kTownsperson + 960 * c.slot, t = task(c.slot);
    poke8(t, 1);
    poke8(t + 2, 0);
    auto behaviour_after_cue = [&](uint32_t expected) {
      poke8(w + 9, 9);
      poke16(w + 10, 0x0505);
      expect_calls({{"Sce_flag_test", {c.cue}}});
      call(c.entry, t);
      EXPECT_EQ(peek8(w + 9), 9u) << "no cue, no behaviour";
      set_flag(c.cue, true);
      const uint32_t s = peek8(t + 2);
      if (expected != 9) {
        expect_behaviour(c.slot, expected);
        expect_tasks({{12 * c.slot + 2, 1, s + 1}});
      } else {  // slot 3's third cue: the 30-frame countdown
        expect_effect(w, {});
        expect_tasks({{12 * c.slot + 2, 1, s + 1}, {12 * c.slot + 8, 2, c.wait}});
      }
      expect_calls({{"Sce_flag_test", {c.cue}}, {"Sce_flag_off", {c.cue}}});
      call(c.entry, t);
      EXPECT_FALSE(flag(c.cue)) << "the cue is taken";
      if (expected != 9) {
        EXPECT_EQ(peek8(w + 9), expected);
        EXPECT_EQ(peek16(w + 10), 0u);
      }
    };
    behaviour_after_cue(1);
    behaviour_after_cue(1);
    EXPECT_EQ(peek8(t + 2), 2u);
    behaviour_after_cue(c.wait ? 9 : 2);
    if (c.wait) {
      EXPECT_EQ(peek8(w + 9), 9u);
      for (uint32_t i = 1; i < c.wait; ++i) {
        expect_tasks({{12 * c.slot + 8, 2, c.wait - i}});
        expect_calls({});
        call(c.entry, t);
      }
      EXPECT_EQ(peek8(w + 9), 9u) << "still waiting";
      // The countdown's end: the startle, step 4 at once (no arrival yet).
      expect_behaviour(c.slot, 2);
      expect_tasks({{12 * c.slot + 2, 1, 4}, {12 * c.slot + 8, 2, 0}});
      expect_calls({{"Sce_flag_test", {c.arrival}}});
      call(c.entry, t);
      EXPECT_EQ(peek8(w + 9), 2u);
      EXPECT_EQ(peek8(t + 2), 4u);
    } else {
      EXPECT_EQ(peek8(t + 2), 3u);
    }
    expect_calls({{"Sce_flag_test", {c.arrival}}});
    call(c.entry, t);
    EXPECT_EQ(peek8(t), 1u) << "waiting for the arrival";
    EXPECT_FALSE(flag(c.done));
    set_flag(c.arrival, true);
    expect_tasks({{12 * c.slot, 1, 0}});  // its own task stopped
    expect_calls({{"Sce_flag_test", {c.arrival}}, {"Sce_flag_on", {c.done}}});
    call(c.entry, t);
    EXPECT_EQ(peek8(t), 0u) << "its task stopped";
    EXPECT_TRUE(flag(c.done));
  }
}

}  // namespace st05_scenes_test
