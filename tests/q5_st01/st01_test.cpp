// Stage 01: its module's entries, the frame and room routines, event 71
// from the player's hold to the leave, the backdrop step, the drifting
// model and the scrolling band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st01_test {

constexpr uint32_t kRoomHook = 0x801001EC;
constexpr uint32_t kRoomEventStart = 0x8010022C;
constexpr uint32_t kBackdropStep = 0x801002E4;
constexpr uint32_t kEventMain = 0x8010049C;
constexpr uint32_t kDriftMove = 0x801006A8;
constexpr uint32_t kDriftMain = 0x8010080C;
constexpr uint32_t kBandDispatch = 0x801008C0;
constexpr uint32_t kBandInit = 0x801008FC;
constexpr uint32_t kBandMain = 0x80100920;
constexpr uint32_t kBandLine = 0x80100A70;

// Stage data.
constexpr uint32_t kRoomRoutines = 0x80100F08;
constexpr uint32_t kScript = 0x80100F7C;
constexpr uint32_t kDriftBehaviours = 0x80100F8C;
constexpr uint32_t kBandStates = 0x80101094;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kEnvHold = 0x80098A8C;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kCameraPaths = 0x800BC7F0;
constexpr uint32_t kBg0 = 0x800BBA90, kBg1 = 0x800BBAC8, kBg2 = 0x800BBB00;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kKeepByte = 0x800C1B92;
constexpr uint32_t kGameMode = 0x80098AA8;
constexpr uint32_t kPad1Pressed = 0x800C0C2A;
constexpr uint32_t kAlwaysSkip = 0x800C1B6A;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kPlayer = 0x800B51B0;

constexpr uint32_t kModel = 0x8009F108;  // 960-byte slot 0
constexpr uint32_t kBand = 0x800A2D08 + 36 * 3;  // slot 3 of the event works
constexpr uint32_t kEnvRec = 0x801C0000;
constexpr uint32_t kPrims = 0x801A0000;
constexpr uint32_t kStep = 0x801E0100;   // a routine the overlay does not hold
constexpr uint32_t kRoutine = 0x801E0200;

class St01Test : public port_test::StageLibraryTest {
 protected:
  St01Test() : StageLibraryTest({&q5_st01::kModule}) {
    load(&q5_st01::kModule);
    for (const char* quiet :
         {"func_8001B33C", "func_8001D58C", "func_8001D494", "func_8001DDE4", "func_8001E6C0",
          "func_8001EAE8", "func_8001EC0C", "Obj_work_flag_change", "func_80042314",
          "func_80039820", "func_80012F78", "func_8002F9C4", "func_800322A8", "func_80031824",
          "Close_EVE_WORK"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // A fade starts running: its word stays non-zero until the test ends it
    // (the stand-in's store).
    also_writes(kFadeWord, 2);
    answer_import("func_80017C30", [this](const port_test::import_call&) {
      poke16(kFadeWord, 1);
      return 0u;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
  }

  uint32_t fades() const { return uint32_t(calls_of("func_80017C30").size()); }
  // The fade stand-in's store: the fade word shows a running fade.
  void expect_fade_started() { expect_effect(kFadeWord, 2, {{0, 2, 1}}); }

  uint32_t hold = 1;
  uint32_t reading = 1;
};

// Twenty entries in the stages' window, the last at 0x80100A70: the
// module's end one past it.
TEST_F(St01Test, TheModuleAnswersItsTwentyEntries) {
  const port::module_def& def = q5_st01::kModule;
  ASSERT_EQ(def.table.size(), 20u);
  const port::fn_entry* rows = def.table.sorted();
  EXPECT_EQ(rows[0].address, 0x80100030u);
  EXPECT_EQ(rows[19].address + 4, 0x80100A74u);
  for (size_t i = 1; i < def.table.size(); ++i) EXPECT_GT(rows[i].address, rows[i - 1].address);
}

// The frame routine calls the routine of the signed room byte's room with
// the room work; nothing else.
TEST_F(St01Test, TheRoomHookRunsTheRoomsRoutine) {
  poke32(kRoomRoutines, kRoutine);
  poke32(kRoomRoutines - 4, kRoutine + 0x40);
  for (const auto& [room, routine] : {std::pair{0u, kRoutine}, std::pair{0xFFu, kRoutine + 0x40}}) {
    address_calls.clear();
    poke8(kRoomByte, room);
    expect_calls({{routine, {kRoomWork}}});
    call(kRoomHook);
    ASSERT_EQ(called(), std::vector<uint32_t>{routine});
    EXPECT_EQ(address_calls[0].args[0], kRoomWork);
  }
  EXPECT_TRUE(import_calls.empty());
}

// Fade type 8, event 71 once the fade has finished (the environments put
// again), then idle; a room work found at step 2 or more stays idle.
TEST_F(St01Test, TheRoomRoutineFadesInThenStartsEvent71Once) {
  also_writes(kEnvHold, 1);  // the display-environment byte the event start clears
  poke8(kRoomWork + 4, 0);
  poke8(kEnvHold, 1);
  expect_calls({{"func_80017C30", {8}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  expect_fade_started();
  call(kRoomEventStart, kRoomWork);
  EXPECT_EQ(peek8(kRoomWork + 4), 1u);
  ASSERT_EQ(fades(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 8u);
  expect_calls({});
  call(kRoomEventStart, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "waits while the fade runs";
  poke16(kFadeWord, 0);
  expect_calls({{"func_8001DDE4", {71}}});
  expect_effect(kRoomWork, {{4, 1, 2}});
  expect_effect(kEnvHold, 1, {{0, 1, 0}});  // the environments put again
  call(kRoomEventStart, kRoomWork);
  ASSERT_EQ(calls_of("func_8001DDE4").size(), 1u);
  EXPECT_EQ(calls_of("func_8001DDE4")[0].args[0], 71u);
  EXPECT_EQ(peek8(kEnvHold), 0u);
  EXPECT_EQ(peek8(kRoomWork + 4), 2u);

  for (uint32_t step : {2u, 3u, 0xFFu}) {
    import_calls.clear();
    poke8(kRoomWork + 4, step);
    expect_calls({});
    call(kRoomEventStart, kRoomWork);
    EXPECT_TRUE(import_calls.empty()) << step;
    EXPECT_EQ(peek8(kRoomWork + 4), step);
  }
}

class St01EventTest : public St01Test {
 protected:
  St01EventTest() {
    // The event state as event 71's start leaves it: active, number 71,
    // the step word, cut bytes, +10, the timers +12..+31, the script
    // pointer and cast slots 0 to 15 cleared; the rest as it was.
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 1, 71);
    poke32(kEvent + 4, 0);
    fill(kEvent + 8, 4, 0);
    fill(kEvent + 12, 20, 0);
    fill(kEvent + 36, 64, 0);
    poke32(kEvent + 164, 0);
    // The script: one record of the backdrop's shape (a routine of the
    // test) lasting 1000 frames, then the end.
    put_words(kScript, {0x03E80000, kStep, 0x0000FFFF, 0});
    also_writes(kCameraPaths, 4);  // the set-up's camera path list word
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  uint32_t step() { return peek8(kEvent + 4); }
  // One frame of the event's routine: the calls it makes and its whole
  // effect on the event state.
  void frame(std::vector<port_test::expected_call> calls,
             std::vector<port_test::GameTest::field_value> effect) {
    expect_calls(std::move(calls));
    expect_effect(kEvent, std::move(effect));
    call(kEventMain, kEvent);
  }
  // The backdrop step's fields of the three background records: record 0's
  // flags byte and x, the horizontal steps of records 1 and 2.
  void backdrop_outputs() {
    also_writes(kBg0, 1);
    also_writes(kBg0 + 12, 2);
    also_writes(kBg1 + 32, 2);
    also_writes(kBg2 + 32, 2);
  }
  void run(uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) call(kEventMain, kEvent);
  }
};

// From the hold (retried until it applies) through the music slots and the
// CD read, the drive's report and five frames, to the fade-in and the
// set-up with the first play in the same call.
TEST_F(St01EventTest, TheEventStartsAfterTheHoldTheCdAndFiveFrames) {
  const port_test::expected_call hold_call{"func_80042238", {kPlayer}};
  hold = 0;
  for (int i = 0; i < 3; ++i) frame({hold_call}, {});
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls_of("func_8001E6C0").empty());
  hold = 1;
  frame({hold_call, {"func_8001E6C0", {0, 0, 0}}}, {{4, 1, 1}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(calls_of("func_8001E6C0").size(), 1u);
  frame({{"func_8001B33C"}, {"func_8001D58C", {0x2000001E}}}, {{4, 1, 2}});
  EXPECT_EQ(step(), 2u);
  ASSERT_EQ(calls_of("func_8001D58C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x2000001Eu);
  EXPECT_EQ(calls_of("func_8001B33C").size(), 1u);
  reading = 0;
  for (int i = 0; i < 4; ++i) frame({{"func_8001D878"}}, {});
  EXPECT_EQ(step(), 2u);
  reading = 1;
  frame({{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 5}});
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(peek32(kEvent + 12), 5u);
  for (uint32_t left = 4; left >= 1; --left) frame({}, {{12, 4, left}});
  EXPECT_EQ(step(), 3u);
  frame({}, {{4, 1, 4}, {12, 4, 0}});
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(fades(), 0u);
  import_calls.clear();
  // The fade-in, the set-up and the first play (the step routine, the
  // camera path, the timers, which all advance by one).
  expect_fade_started();
  expect_effect(kCameraPaths, 4, {{0, 4, 0x80100F30}});
  frame({{"func_80017C30", {2}},
         {"func_8001E6C0", {0, 0, 0}},
         {"func_8001EAE8", {0x80100F1C}},
         {kStep, {kEvent}},
         {"func_8001EC0C"},
         {"func_8001F070"}},
        {{4, 1, 5}, {16, 4, 1}, {20, 4, 1}, {24, 4, 1}, {28, 4, 1}, {164, 4, kScript}});
  EXPECT_EQ(step(), 5u);
  ASSERT_EQ(fades(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 2u);
  EXPECT_EQ(peek32(kCameraPaths), 0x80100F30u);
  EXPECT_EQ(peek32(kEvent + 164), kScript);
  ASSERT_EQ(calls_of("func_8001EAE8").size(), 1u);
  EXPECT_EQ(calls_of("func_8001EAE8")[0].args[0], 0x80100F1Cu);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStep}) << "the first play in the same call";
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(peek32(kEvent + 16), 1u) << "the timers advanced";
}

struct skip_case {
  const char* what;
  uint32_t pressed;
  bool seen, always, fade;
  bool skips;
};

// Only START, only while no fade runs, and only when event 71 was seen
// (flag 967) or every event may be skipped.
TEST_F(St01EventTest, SkippingTakesStartWithNoFadeAndTheSeenFlag) {
  const skip_case cases[] = {
      {"START, seen", 0x08, true, false, false, true},
      {"START, all skippable", 0x08, false, true, false, true},
      {"START, not seen", 0x08, false, false, false, false},
      {"START during a fade", 0x08, true, false, true, false},
      {"CROSS, seen", 0x40, true, false, false, false},
  };
  for (const skip_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kEvent + 4, 5);
    poke32(kEvent + 164, kScript);
    put_words(kEvent + 16, {0, 0, 0, 0});
    poke16(kFadeWord, c.fade ? 1 : 0);
    poke16(kPad1Pressed, c.pressed);
    set_flag(967, c.seen);
    poke8(kAlwaysSkip, c.always ? 1 : 0);
    // The skip test only while no fade runs; then the play, whatever
    // happened: the step routine, the camera path and the timers.
    std::vector<port_test::expected_call> calls;
    if (!c.fade) calls.push_back({"func_8001DE84"});
    if (c.skips) calls.push_back({"func_80017C30", {10}});
    for (const port_test::expected_call& e :
         {port_test::expected_call{kStep, {kEvent}}, port_test::expected_call{"func_8001EC0C"},
          port_test::expected_call{"func_8001F070"}})
      calls.push_back(e);
    std::vector<port_test::GameTest::field_value> effect{
        {16, 4, 1}, {20, 4, 1}, {24, 4, 1}, {28, 4, 1}};
    if (c.skips) {
      effect.push_back({4, 1, 10});
      expect_fade_started();
    }
    frame(calls, effect);
    EXPECT_EQ(step(), c.skips ? 10u : 5u);
    EXPECT_EQ(fades(), c.skips ? 1u : 0u);
    if (c.skips) {
      EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
    }
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u) << "the play runs whatever happened";
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
    EXPECT_EQ(peek8(kEvent), 1u) << "the leave waits for the fade";
  }
}

// The end record starts the fade-out; the script keeps playing until the
// fade has finished, then the leave: works, CD, player, camera, the keep
// bit, the event, the game mode, and the restart at the game loop last.
TEST_F(St01EventTest, TheScriptsEndLeavesOnceTheFadeHasFinished) {
  poke8(kEvent + 4, 5);
  poke32(kEvent + 164, kScript + 8);
  poke8(kEvent + 8, 255);  // the script at its end record
  poke8(kKeepByte, 0xC1);
  poke16(kGameMode, 0x0307);
  poke8(kCameraMode, 0);
  // The leave: the camera mode byte, the keep bit's flags byte, the game
  // mode byte and its pause byte.
  also_writes(kCameraMode, 1);
  also_writes(kKeepByte, 1);
  also_writes(kGameMode, 2);
  // The timers advance by one a frame; no step routine runs at the end
  // record.
  const auto timers = [](uint32_t t) {
    return std::vector<port_test::GameTest::field_value>{
        {16, 4, t}, {20, 4, t}, {24, 4, t}, {28, 4, t}};
  };
  std::vector<port_test::GameTest::field_value> first = timers(1);
  first.push_back({4, 1, 10});
  expect_fade_started();
  frame({{"func_80017C30", {10}}, {"func_8001EC0C"}, {"func_8001F070"}}, first);
  EXPECT_EQ(step(), 10u);
  for (uint32_t t = 2; t <= 3; ++t) frame({{"func_8001EC0C"}, {"func_8001F070"}}, timers(t));
  EXPECT_EQ(peek8(kEvent), 1u);
  EXPECT_TRUE(calls_of("func_80012F78").empty());
  import_calls.clear();
  poke16(kFadeWord, 0);
  std::vector<port_test::GameTest::field_value> last = timers(4);
  last.push_back({0, 1, 0});
  // Follow camera, the keep bit cleared, game mode 7 moved on to 8 with its
  // step cleared.
  expect_effect(kCameraMode, 1, {{0, 1, 1}});
  expect_effect(kKeepByte, 1, {{0, 1, 0x41}});
  expect_effect(kGameMode, 2, {{0, 1, 8}, {1, 1, 0}});
  frame({{"func_8001EC0C"},
         {"func_8001F070"},
         {"Obj_work_flag_change", {0x56, 0x80}},
         {"func_8001D494", {0, 1, 0}},
         {"func_80042314", {kPlayer}},
         {"func_80039820"},
         {"func_80012F78", {0x80013420}}},
        last);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(kKeepByte), 0x41u);
  EXPECT_EQ(peek16(kGameMode), 0x0008u) << "mode 8, its step cleared";
  EXPECT_EQ(peek8(kCameraMode), 1u);
  std::vector<std::string> order;
  for (const std::string& n : names())
    if (n != "func_8001EC0C" && n != "func_8001F070") order.push_back(n);
  EXPECT_EQ(order, (std::vector<std::string>{"Obj_work_flag_change", "func_8001D494", "func_80042314",
                                             "func_80039820", "func_80012F78"}));
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 0x56u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[1], 0x80u);
  EXPECT_EQ(calls_of("func_8001D494")[0].args[0], 0u);
  EXPECT_EQ(calls_of("func_8001D494")[0].args[1], 1u);
  EXPECT_EQ(calls_of("func_80042314")[0].args[0], 0x800B51B0u);
  EXPECT_EQ(calls_of("func_80012F78")[0].args[0], 0x80013420u);
}

// The record's first frame sets the backdrop up and starts the model;
// background 0 shows at frame 2200, then slides to x -11 in 141 steps, one
// every 3 frames, and stays.
TEST_F(St01EventTest, TheBackdropSlidesToMinus11In141Steps) {
  also_writes_work(kModel);  // the event's cast model, which the step directs
  backdrop_outputs();
  effects_not_stated("the slide's frames are stated by TheBackdropStepsOneFrameAtATime");
  poke32(kEvent + 36, kModel);
  poke8(kModel, 1);
  poke16(kModel + 8, 0x0000);
  poke8(kModel + 10, 7);
  poke8(kBg0, 0x03);
  poke16(kBg1 + 32, 100);
  poke16(kBg2 + 32, 100);
  poke32(kEvent + 16, 0);
  call(kBackdropStep, kEvent);
  EXPECT_EQ(peek_s16(kBg0 + 12), 130);
  EXPECT_EQ(peek8(kBg0), 0x01u);
  EXPECT_EQ(peek_s16(kBg1 + 32), 84);
  EXPECT_EQ(peek_s16(kBg2 + 32), 44);
  EXPECT_EQ(peek8(kModel + 9), 1u);
  EXPECT_EQ(peek8(kModel + 10), 0u);
  EXPECT_EQ(peek32(kEvent + 12), 3u);

  for (int32_t t = 1; t <= 2200; ++t) {
    poke32(kEvent + 16, uint32_t(t));
    call(kBackdropStep, kEvent);
  }
  EXPECT_EQ(peek8(kBg0), 0x03u) << "shown at 2200";
  EXPECT_EQ(peek_s16(kBg0 + 12), 130);
  int32_t frames = 0;
  for (int32_t t = 2201; peek_s16(kBg0 + 12) != -11 && t < 4000; ++t, ++frames) {
    poke32(kEvent + 16, uint32_t(t));
    call(kBackdropStep, kEvent);
  }
  EXPECT_EQ(frames, 423) << "141 steps of 3 frames";
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  for (int32_t t = 2624; t < 2640; ++t) {
    poke32(kEvent + 16, uint32_t(t));
    call(kBackdropStep, kEvent);
  }
  EXPECT_EQ(peek_s16(kBg0 + 12), -11);
}

// One frame of the backdrop step at a time, its whole effect on the event
// state: the set-up on the record's first frame, the show at 2200, the
// slide's counter from 2201 on, a step left when it runs out and the end
// of the slide at x -11; a slide that is over does nothing.
TEST_F(St01EventTest, TheBackdropStepsOneFrameAtATime) {
  also_writes_work(kModel);  // the event's cast model, which the step directs
  backdrop_outputs();
  poke32(kEvent + 36, kModel);
  poke8(kModel, 1);
  struct frame_case {
    const char* what;
    uint32_t t;
    uint8_t slid, count;
    int16_t x;
    uint8_t flags;
    std::vector<port_test::GameTest::field_value> effect;
    int16_t x_after;
    uint8_t flags_after;
  };
  const frame_case cases[] = {
      {"the first frame", 0, 0, 9, 77, 0x03, {{12, 4, 3}}, 130, 0x01},
      {"the show", 2200, 0, 9, 130, 0x01, {}, 130, 0x03},
      {"the counter ticks", 2201, 0, 3, 130, 0x03, {{12, 4, 2}}, 130, 0x03},
      {"a step left", 2300, 0, 1, 5, 0x03, {{12, 4, 3}}, 4, 0x03},
      {"the last step", 2400, 0, 1, -10, 0x03, {{6, 1, 1}, {12, 4, 3}}, -11, 0x03},
      {"the slide is over", 2500, 1, 1, -11, 0x03, {}, -11, 0x03},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kBg0, c.flags);
    poke16(kBg0 + 12, uint16_t(c.x));
    poke16(kBg1 + 32, 100);
    poke16(kBg2 + 32, 100);
    put_fields(kEvent, {{6, 1, c.slid}, {12, 4, c.count}, {16, 4, c.t}});
    expect_effect(kEvent, c.effect);
    // Background 0's flags and x; on the record's first frame the steps of
    // backgrounds 1 and 2 less 16 and 56 and the cast model's behaviour 1
    // from its first sub-state.
    expect_effect(kBg0, 1, {{0, 1, c.flags_after}});
    expect_effect(kBg0 + 12, 2, {{0, 2, uint16_t(c.x_after)}});
    if (c.t == 0) {
      expect_effect(kBg1 + 32, 2, {{0, 2, 84}});
      expect_effect(kBg2 + 32, 2, {{0, 2, 44}});
      expect_effect(kModel, {{9, 1, 1}, {10, 1, 0}});
    }
    call(kBackdropStep, kEvent);
    EXPECT_EQ(peek_s16(kBg0 + 12), c.x_after);
    EXPECT_EQ(peek8(kBg0), c.flags_after);
  }
}

// An empty cast slot (word 0, or a work no longer in use) is not written
// through; the rest of the first frame's set-up happens.
TEST_F(St01EventTest, TheBackdropStepSkipsAnEmptyCastSlot) {
  struct {
    const char* what;
    uint32_t slot;
  } cases[] = {{"slot word 0", 0}, {"a released work", kModel}};
  backdrop_outputs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kModel, 16);
    poke8(kModel, 0);  // released
    fill(0, 16, 0x5A);  // catches a store through word 0
    poke32(kEvent + 36, c.slot);
    poke32(kEvent + 16, 0);
    poke32(kEvent + 12, 0);
    poke8(kBg0, 0x03);
    poke16(kBg0 + 12, 77);
    poke16(kBg1 + 32, 100);
    poke16(kBg2 + 32, 100);
    expect_effect(kEvent, {{12, 4, 3}});
    expect_effect(kBg0, 1, {{0, 1, 0x01}});
    expect_effect(kBg0 + 12, 2, {{0, 2, 130}});
    expect_effect(kBg1 + 32, 2, {{0, 2, 84}});
    expect_effect(kBg2 + 32, 2, {{0, 2, 44}});
    call(kBackdropStep, kEvent);
    EXPECT_TRUE(pattern_except(kModel, 16, {{0, 1, 0}})) << "the work not written";
    EXPECT_EQ(peek_s16(kBg0 + 12), 130);
    EXPECT_EQ(peek32(kEvent + 12), 3u);
  }
}

// The model's first frame sets it up, then each frame its behaviour and
// animation 0's first frame.
TEST_F(St01Test, TheDriftingModelSetsItselfUpOnce) {
  fill_pattern(kModel, 360);  // what the slot held under the cast's fields
  poke8(kModel, 0x01);
  poke8(kModel + 8, 0);
  poke8(kModel + 9, 1);
  poke32(kDriftBehaviours + 4, kRoutine);
  expect_calls({{"func_8002F9C4", {kModel, 0}},
                {kRoutine, {kModel}},
                {"func_800322A8", {kModel, 0, 0}}});
  expect_effect(kModel, {{0, 1, 0x03}, {8, 1, 1}, {16, 4, 0}, {86, 2, 1024}, {120, 4, 0},
                         {344, 2, 32}, {346, 2, 32}, {348, 2, 32}, {350, 2, 0x4210}});
  call(kDriftMain, kModel);
  EXPECT_EQ(peek8(kModel), 0x03u);
  EXPECT_EQ(peek8(kModel + 8), 1u);
  EXPECT_EQ(peek32(kModel + 120), 0u);
  EXPECT_EQ(peek16(kModel + 86), 1024u);
  EXPECT_EQ(bytes(kModel + 344, 8), (std::vector<uint8_t>{0x20, 0, 0x20, 0, 0x20, 0, 0x10, 0x42}));
  EXPECT_EQ(peek32(kModel + 16), 0u);
  EXPECT_EQ(peek8(kModel + 352), pattern_at(352));
  expect_calls({{kRoutine, {kModel}}, {"func_800322A8", {kModel, 0, 0}}});
  call(kDriftMain, kModel);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine, kRoutine}));
  ASSERT_EQ(calls_of("func_800322A8").size(), 2u);
  EXPECT_EQ(calls_of("func_800322A8")[1].args[1], 0u);
}

// Left every 4 frames, down every 5 until y 220, then left to x -290, 30
// frames and the release; a model starting at y 219 turns at its first y
// step, and one already left of x -290 when it turns goes on to its next
// left step before it waits.
TEST_F(St01Test, TheModelDriftsDownThenLeftThenGoes) {
  struct {
    int16_t x, y;
    int32_t frames_down;
    int16_t waits_at;
  } cases[] = {{0, 200, 100, -290}, {0, 219, 5, -290}, {-200, 219, 5, -290}, {-300, 219, 5, -302}};
  // The frames of these runs are stated one by one by
  // TheDriftStepsOneFrameAtATime; this case checks where the turns fall.
  calls_not_stated("the drift's frames are stated by TheDriftStepsOneFrameAtATime");
  effects_not_stated("the drift's frames are stated by TheDriftStepsOneFrameAtATime");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    import_calls.clear();
    poke8(kModel + 10, 0);
    poke16(kModel + 20, uint16_t(c.x));
    poke16(kModel + 22, uint16_t(c.y));
    poke32(kModel + 28, 0x12345678);
    call(kDriftMove, kModel);
    EXPECT_EQ(peek8(kModel + 10), 1u);
    EXPECT_EQ(peek_s16(kModel + 20), c.x) << "no move on the first frame";
    int32_t frames = 0;
    while (peek8(kModel + 10) == 1 && frames < 1000) {
      call(kDriftMove, kModel);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames_down);
    EXPECT_EQ(peek_s16(kModel + 22), 220);
    EXPECT_EQ(peek_s16(kModel + 20), c.x - c.frames_down / 4);
    while (peek8(kModel + 10) == 2 && frames < 3000) {
      call(kDriftMove, kModel);
      ++frames;
    }
    EXPECT_EQ(peek_s16(kModel + 20), c.waits_at);
    EXPECT_EQ(peek8(kModel + 12), 30u);
    for (int i = 0; i < 29; ++i) call(kDriftMove, kModel);
    EXPECT_TRUE(calls_of("func_80031824").empty());
    call(kDriftMove, kModel);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kModel);
    EXPECT_EQ(peek32(kModel + 28), 0x12345678u) << "the 16.16 position is left alone";
  }
}

// One frame of the drift in each sub-state, its whole effect on the work:
// the counters run out when their decremented value is 0 or less; y 220
// turns to the left-only drift, x -290 to the wait of 30 frames, whose
// end releases the work.
TEST_F(St01Test, TheDriftStepsOneFrameAtATime) {
  struct frame_case {
    const char* what;
    uint8_t sub, c12, c13;
    int16_t x, y;
    std::vector<port_test::GameTest::field_value> effect;
    bool releases;
  };
  const frame_case cases[] = {
      {"sub-state 0 sets the counters", 0, 9, 9, 10, 200, {{10, 1, 1}, {12, 1, 4}, {13, 1, 5}}, false},
      {"both counters tick", 1, 3, 3, 10, 200, {{12, 1, 2}, {13, 1, 2}}, false},
      {"both run out: left and down", 1, 1, 1, 10, 218,
       {{12, 1, 4}, {13, 1, 5}, {20, 2, 9}, {22, 2, 219}}, false},
      {"down to 220 turns", 1, 2, 1, 10, 219, {{10, 1, 2}, {12, 1, 1}, {13, 1, 5}, {22, 2, 220}}, false},
      {"left-only tick", 2, 3, 7, -100, 220, {{12, 1, 2}}, false},
      {"left to -290 waits", 2, 1, 7, -289, 220,
       {{10, 1, 3}, {12, 1, 30}, {20, 2, uint16_t(-290)}}, false},
      {"the wait ticks", 3, 2, 7, -290, 220, {{12, 1, 1}}, false},
      {"the wait's end releases", 3, 1, 7, -290, 220, {{12, 1, 0}}, true},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_fields(kModel, {{10, 1, c.sub}, {12, 1, c.c12}, {13, 1, c.c13}, {20, 2, uint16_t(c.x)},
                        {22, 2, uint16_t(c.y)}});
    expect_calls(c.releases ? std::vector<port_test::expected_call>{{"func_80031824", {kModel}}}
                            : std::vector<port_test::expected_call>{});
    expect_effect(kModel, c.effect);
    call(kDriftMove, kModel);
  }
}

class St01BandTest : public St01Test {
 protected:
  St01BandTest() {
    put_words(kBandStates, {kBandInit, kBandMain});
    fill_pattern(kBand, 36);
    poke8(kBand, 1);
    poke8(kBand + 8, 0);  // placed in state 0
    poke32(kCurEnv, kEnvRec);
    // The band's lines: the primitive pointer, the head of entry +120 of
    // the current environment and the 176 forty-byte line packets.
    also_writes(kPrimNext, 4);
    also_writes(kEnvRec + 120, 4);
    also_writes(kPrims, 176 * 40);
  }
  // One frame of the band's class routine; the rows drawn on lines 32 and
  // 207 (-1: none), and the lines drawn.
  struct frame {
    uint32_t lines;
    int32_t top_row, bottom_row;
  };
  // The fields of the band's line packet for screen row y, texture row t
  // and colour c, linked to `link`, at `at` in the packet area.
  static void add_line(std::vector<field_value>& out, uint32_t at, uint32_t y, uint32_t t, uint32_t c,
                       uint32_t link) {
    const uint32_t v = t & 0xFF;
    for (const field_value& f : std::vector<field_value>{
             {0, 4, 0x09000000 | link}, {4, 4, c | 0x2C000000},
             {8, 2, 32}, {10, 2, y}, {12, 1, 0}, {13, 1, v}, {14, 2, 0x7C00},
             {16, 2, 287}, {18, 2, y}, {20, 1, 255}, {21, 1, v}, {22, 2, 53 + (t >> 8)},
             {24, 2, 32}, {26, 2, y + 1}, {28, 1, 0}, {29, 1, v},
             {32, 2, 287}, {34, 2, y + 1}, {36, 1, 255}, {37, 1, v}})
      out.push_back({at + f.offset, f.width, f.value});
  }
  // What a frame of the band's main state draws from the row counter c:
  // the 16 fading-in lines from screen row 32, the 144 lines of the body
  // from row 48 and the 16 fading-out lines from row 192, each whose
  // texture row lies in 0..1023, one packet after the other, each linked
  // to the head it found; the primitive pointer past them and the head at
  // the last.
  void expect_band_frame(int32_t c) {
    std::vector<field_value> f;
    uint32_t n = 0, link = 0x00FFFFFF;
    const auto line = [&](uint32_t y, int32_t t, uint32_t colour) {
      if (uint32_t(t) > 1023) return;
      add_line(f, 40 * n, y, uint32_t(t), colour, link);
      link = (kPrims + 40 * n) & 0xFFFFFF;
      ++n;
    };
    for (uint32_t i = 0; i < 16; ++i) line(32 + i, c + int32_t(i), 0x02000000 + i * 0x080808);
    for (uint32_t y = 48; y < 192; ++y) line(y, c + int32_t(y) - 32, 0x02808080);
    for (uint32_t j = 0; j < 16; ++j) line(192 + j, c + 160 + int32_t(j), 0x02808080 - j * 0x080808);
    expect_effect(kPrims, 176 * 40, f);
    expect_effect(kPrimNext, 4, {{0, 4, kPrims + 40 * n}});
    expect_effect(kEnvRec + 120, 4, {{0, 4, link}});
  }
  frame run_frame() {
    poke32(kPrimNext, kPrims);
    poke32(kEnvRec + 120, 0x00FFFFFF);
    fill_pattern(kPrims, 176 * 40);
    // The state's routine and its whole effect on the work: the set-up
    // (state 0), else the frame counter +11, whose third frame moves the
    // row counter +26 on by one.
    if (peek8(kBand + 8) == 0) {
      expect_calls({{kBandInit, {kBand}}});
      expect_effect(kBand, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {26, 2, uint16_t(-190)}});
    } else {
      const uint32_t n = peek8(kBand + 11) + 1;
      expect_calls({{kBandMain, {kBand}}});
      expect_band_frame(peek_s16(kBand + 26));
      if (n == 3)
        expect_effect(kBand, {{11, 1, 0}, {26, 2, uint16_t(peek16(kBand + 26) + 1)}});
      else
        expect_effect(kBand, {{11, 1, n}});
    }
    call(kBandDispatch, kBand);
    frame out{(peek32(kPrimNext) - kPrims) / 40, -1, -1};
    for (uint32_t p = kPrims; p < peek32(kPrimNext); p += 40) {
      const int32_t y = peek_s16(p + 10);
      const int32_t row = int32_t(peek8(p + 13)) | int32_t(peek16(p + 22) - 53) << 8;
      if (y == 32) out.top_row = row;
      if (y == 207) out.bottom_row = row;
    }
    return out;
  }
};

// The first frame (the set-up) draws nothing; the next 45 show no picture
// row; on the 46th the bottom line shows row 0.
TEST_F(St01BandTest, TheBandShowsRowZeroOnItsBottomLineAtFrame46) {
  EXPECT_EQ(run_frame().lines, 0u);
  EXPECT_EQ(peek_s16(kBand + 26), -190);
  for (int i = 1; i <= 45; ++i) ASSERT_EQ(run_frame().lines, 0u) << i;
  const frame f = run_frame();
  EXPECT_EQ(f.lines, 1u);
  EXPECT_EQ(f.bottom_row, 0);
}

// The last frame shows row 1023 on line 32 only and closes the work once
// the row counter reaches 1024.
TEST_F(St01BandTest, TheBandClosesAfterShowingRow1023OnItsTopLine) {
  poke8(kBand + 8, 1);
  poke16(kBand + 26, 1022);
  poke8(kBand + 11, 2);
  EXPECT_EQ(run_frame().lines, 2u);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
  poke8(kBand + 11, 1);
  frame f = run_frame();
  EXPECT_EQ(f.lines, 1u);
  EXPECT_EQ(f.top_row, 1023);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
  f = run_frame();
  EXPECT_EQ(f.top_row, 1023);
  EXPECT_EQ(peek16(kBand + 26), 1024u);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kBand);
}

// One line: the packet's words, linked at the head of entry +120 (its top
// byte kept); rows past 1023 and negative rows draw nothing.
TEST_F(St01BandTest, ALineIsOneQuadLinkedOverTheWorld) {
  poke32(kPrimNext, kPrims);
  poke32(kEnvRec + 120, 0x05123456);
  fill_pattern(kPrims, 48);
  // Row 100 showing texture row 0x2A5 (page 55, v 0xA5), linked to the
  // entry's old link; the entry's top byte kept.
  std::vector<field_value> packet;
  add_line(packet, 0, 100, 0x2A5, 0x02101010, 0x123456);
  expect_effect(kPrims, 176 * 40, packet);
  expect_effect(kPrimNext, 4, {{0, 4, kPrims + 40}});
  expect_effect(kEnvRec + 120, 4, {{0, 4, 0x05000000u | (kPrims & 0xFFFFFF)}});
  call(kBandLine, 0u, 100u, 0x2A5u, 0x02101010u);
  EXPECT_EQ(peek32(kPrimNext), kPrims + 40);
  EXPECT_EQ(peek32(kEnvRec + 120), 0x05000000u | (kPrims & 0xFFFFFF));
  const uint32_t kept28 = pattern_word_at(28) & 0xFFFF0000, kept36 = pattern_word_at(36) & 0xFFFF0000;
  EXPECT_EQ(words(kPrims, 10),
            (std::vector<uint32_t>{0x09123456, 0x2E101010, 0x00640020, 0x7C00A500, 0x0064011F,
                                   0x0037A5FF, 0x00650020, kept28 | 0xA500, 0x0065011F, kept36 | 0xA5FF}));
  EXPECT_EQ(peek32(kPrims + 40), pattern_word_at(40));
  for (uint32_t row : {1024u, 0xFFFFFFFFu}) {
    expect_calls({});
    call(kBandLine, 0u, 100u, row, 0x02808080u);
    EXPECT_EQ(peek32(kPrimNext), kPrims + 40) << row;
  }
}

}  // namespace st01_test
