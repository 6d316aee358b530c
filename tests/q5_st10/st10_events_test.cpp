// Stage 10's posed message event and two-object scene: the pose and the
// pauses before animation 50, the end once no window is open, the scene's
// messages, the vanish under the effect, and the skip before and after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_events_test {

using st10_fixture::kEventState;

constexpr uint32_t kPoseDispatch = 0x80100BD4;
constexpr uint32_t kDirector = 0x801011B8;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWindows = 0x80098A58;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kSlotObject = 0x8009CF88;  // 268-byte pool, slot 0
constexpr uint32_t kEffect = 0x800A3B40;  // 72-byte pool, slot 0
constexpr uint32_t kScriptEnd = 0x80190000;

class St10EventsTest : public st10_fixture::St10Test {
 protected:
  St10EventsTest() {
    record({"func_80042314", "func_8001F1DC", "func_8001E6C0", "func_80030150", "MojiTaskExec2",
            "func_8001EC0C", "func_8001F070", "func_8001F158", "func_8001D494", "func_80039820",
            "func_8003A264", "func_80053AA4", "func_800318D8"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x25u; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect_work; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    // The spawn fills the cast slot that record 0x801101A0 names (slot 0);
    // the other record finds no free work.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      if (c.args[0] != 0x801101A0) return 0u;
      poke32(kEventState + 36, kSlotObject);
      return kSlotObject;
    });
    poke8(kEventState, 1);
    // Both events script the player by its address (mode, state, its
    // routine word +12, the action byte, the stored pose), point the event
    // camera's list word and set the camera mode byte when they end.
    writes_player_state();
    writes_player_hold();
    also_writes(0x800BC7F0, 4);  // the event camera's list word
    also_writes(0x800A395C, 1);  // the camera mode byte
  }
  // The pose's start in the player work: scripted (3, 1), set down once at
  // the stored place (-256, -1, -291) facing 2048, animation 48.
  void expect_pose_start() {
    expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {189, 1, peek8(kPlayer + 189) | 0x10u},
                                  {1064, 4, 0xFF000000}, {1068, 4, 0xFFFF0000}, {1072, 4, 0xFEDD0000},
                                  {1088, 4, 0x08000000}, {1092, 2, 0}, {1096, 1, 48}});
    expect_effect(0x800BC7F0, 4, {{0, 4, 0x8011014C}});
  }
  // The end's camera mode 1.
  void expect_camera_back() { expect_effect(0x800A395C, 1, {{0, 1, 1}}); }
  uint32_t effect_work = kEffect;
  uint32_t skip = 0;
};

TEST_F(St10EventsTest, PoseHoldsThePlayerAndRequestsAnimation50On11thFrame) {
  put_words(0x80110138, {0x80100C10});
  poke8(0x8011013C, 255);  // no script routine
  poke32(kWindows, 0x80000000 | (0x08000000 >> 1));
  // The dispatch runs the step's routine; the start: step 1, a pause of 10,
  // the pose's script.
  const std::vector<port_test::expected_call> pose = {{0x80100C10u, {kEventState}}};
  expect_calls(pose);
  expect_effect(kEventState, 168, {{6, 1, 1}, {12, 4, 10}, {164, 4, 0x8011013C}});
  expect_pose_start();
  call(kPoseDispatch, kEventState);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0xFF000000, 0xFFFF0000, 0xFEDD0000}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(0x800B526D) & 0x10, 0x10u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8011014Cu);
  EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{1});
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{0});
  int frames = 1;
  while (peek8(kPlayer + 1096) == 48 && frames < 20) {
    // The pause counts down; below 0 the wait for the animation (step 2).
    const int32_t timer = 10 - frames;
    expect_calls(pose);
    if (timer < 0) {
      expect_effect(kEventState, 168, {{6, 1, 2}, {12, 4, uint32_t(timer)}});
      expect_effect(kPlayer, 1524, {{1096, 1, 50}});  // animation 50 asked for
    } else {
      expect_effect(kEventState, 168, {{12, 4, uint32_t(timer)}});
    }
    call(kPoseDispatch, kEventState);
    ++frames;
  }
  EXPECT_EQ(frames, 12) << "requested on the 11th frame after the start";
  EXPECT_EQ(peek8(kPlayer + 1096), 50u);
  // A hold frame starts a new pause of 16 + (rand & 31).
  poke8(kPlayer + 167, 0x80);
  expect_calls(pose);
  expect_effect(kEventState, 168, {{6, 1, 1}, {12, 4, 16 + 5}});
  call(kPoseDispatch, kEventState);
  EXPECT_EQ(peek_s32(kEventState + 12), 16 + 5);
  EXPECT_EQ(peek8(kEventState), 1u);
  poke32(kWindows, 0);
  // No window open: the event ends (the pause still counted).
  expect_calls(pose);
  expect_effect(kEventState, 168, {{0, 1, 0}, {12, 4, 16 + 5 - 1}});
  expect_camera_back();
  call(kPoseDispatch, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(peek8(0x800A395C), 1u);
}

TEST_F(St10EventsTest, PoseClosedEarlyEndsBeforeAnimation50) {
  put_words(0x80110138, {0x80100C10});
  put_words(0x8011013C, {0, 0x80123450});  // a script routine each frame
  poke32(kWindows, 0x80000000);
  expect_calls({{0x80100C10u, {kEventState}}});
  expect_effect(kEventState, 168, {{6, 1, 1}, {12, 4, 10}, {164, 4, 0x8011013C}});
  expect_pose_start();
  call(kPoseDispatch, kEventState);
  poke32(kWindows, 0);
  expect_calls({{0x80100C10u, {kEventState}}});
  expect_effect(kEventState, 168, {{0, 1, 0}, {12, 4, 9}});
  expect_camera_back();
  call(kPoseDispatch, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80123450, 0x80123450}))
      << "the script runs also in the frame that ends the event";
}

// While the player cannot be held the start does nothing: no message, no
// script routine, the event and the player as they were.
TEST_F(St10EventsTest, PoseStartWaitsWhileThePlayerCannotBeHeld) {
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  put_words(0x8011013C, {0, 0x80123450});  // a script routine, if it ran
  poke32(kEventState + 164, 0x8011013C);
  poke32(kWindows, 0x80000000);
  fill_pattern(kPlayer, 16);
  const std::vector<uint8_t> player = bytes(kPlayer, 16);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kEventState, 168, {});
    call(0x80100C10, kEventState);
  }
  EXPECT_EQ(peek8(kEventState + 6), 0u);
  EXPECT_EQ(peek8(kEventState), 1u);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  EXPECT_TRUE(called().empty()) << "no script routine before the hold";
  EXPECT_TRUE(writes_only(kPlayer, player, {}));
}

// Waiting for the animation (step 2): only a frame control byte with bit 7
// set starts a new pause of 16 + (rand & 31) and goes back to counting; with
// bit 7 clear the step and the timer stay. A window is open: no end.
TEST_F(St10EventsTest, PoseWaitRestartsThePauseOnlyOnAHoldFrame) {
  struct {
    const char* what;
    uint8_t control;
  } cases[] = {{"bit 7 clear", 0x7F}, {"bit 7 set", 0x80}, {"bit 7 and others", 0xC1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kEventState, 1);
    poke8(kEventState + 6, 2);
    poke32(kEventState + 12, uint32_t(-3));
    poke8(0x8011013C, 255);  // no script routine
    poke32(kEventState + 164, 0x8011013C);
    poke32(kWindows, 0x80000000);
    poke8(kPlayer + 167, c.control);
    const bool hold = (c.control & 0x80) != 0;
    if (hold) {
      expect_calls({{"rand"}});
      expect_effect(kEventState, 168, {{6, 1, 1}, {12, 4, 16 + 5}});
    } else {
      expect_calls({});
      expect_effect(kEventState, 168, {});
    }
    call(0x80100C10, kEventState);
    EXPECT_EQ(peek8(kEventState + 6), hold ? 1u : 2u);
    EXPECT_EQ(peek_s32(kEventState + 12), hold ? 21 : -3);
    EXPECT_EQ(peek8(kEventState), 1u);
    EXPECT_TRUE(calls_of("func_80042314").empty());
  }
}

class St10SceneTest : public St10EventsTest {
 protected:
  St10SceneTest() {
    put_words(0x801101E0, {0x80100E68});  // the player's routine 0
    // A do-nothing step, then the end record (its routine the same step).
    put_words(0x801101C8, {0, 0x80100E60, 0xFF, 0x80100E60});
    poke16(kSlotObject + 22, uint16_t(-300));
    put_words(kSlotObject + 20, {0x0000FED4 | (uint32_t(0xFED4) << 16), 0x00070040});
  }
  uint32_t player_step() { return peek8(kPlayer + 13); }
  // The set-up frame: the player held, the camera, both records spawned,
  // the camera path started; step 1, the cast slot the spawn filled, the
  // scene's script.
  void expect_setup_frame() {
    expect_calls({{"func_80042238", {kPlayer}},
                  {"func_8001E6C0", {0, 0, 0}},
                  {"func_8001EAE8", {0x801101A0}},
                  {"func_8001EAE8", {0x801101B4}},
                  {"func_8001EC0C"}});
    expect_effect(kEventState, 168, {{4, 1, 1}, {36, 4, kSlotObject}, {164, 4, 0x801101C8}});
    // The player scripted (3, 0, its routine word cleared), the camera path,
    // the spawned object kept to this room.
    expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
    expect_effect(0x800BC7F0, 4, {{0, 4, 0x80110174}});
    expect_effect(kSlotObject, {{6, 1, peek8(kSlotObject + 6) & ~0x20u}});
  }
  // What the player's part writes in a frame that moves its step on to n:
  // its step; step 0's stored pose at the scene's place (-8716, -513,
  // -5552) facing 2048 with animation 48, the talk target and the drawn
  // bit cleared.
  void expect_player_step(uint32_t n) {
    std::vector<field_value> f = {{13, 1, n}};
    if (n == 1)
      for (const field_value& v : std::vector<field_value>{
               {0, 1, peek8(kPlayer) & ~2u}, {388, 4, 0}, {1064, 4, 0xDDF40000}, {1068, 4, 0xFDFF0000},
               {1072, 4, 0xEA500000}, {1080, 4, 0xFDFFDDF4}, {1084, 2, 0xEA50}, {1088, 4, 0x08000000},
               {1092, 2, 0}, {1096, 1, 48}})
        f.push_back(v);
    expect_effect(kPlayer, 1524, f);
  }
  // A running frame: the skip test, the script's step, the player's routine
  // 0 and its place synced, the camera path and the event camera.
  void expect_run_frame(std::vector<field_value> event_fields, bool skip_test = true) {
    std::vector<port_test::expected_call> calls;
    if (skip_test) calls.push_back({"func_8001DE84"});
    calls.push_back({0x80100E60u, {kEventState}});
    calls.push_back({0x80100E68u, {kPlayer}});
    calls.push_back({"func_80030150", {kPlayer + 1064, kPlayer + 1080}});
    calls.push_back({"func_80030150", {kPlayer + 28, kPlayer + 20}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    expect_calls(calls);
    expect_effect(kEventState, 168, std::move(event_fields));
  }
  // The end frame: the player let go and shown, the camera back; the event
  // over.
  void expect_end_frame() {
    expect_calls({{"func_80042314", {kPlayer}}, {"func_8003A264"}});
    expect_effect(kEventState, 168, {{0, 1, 0}});
    expect_camera_back();
    expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) | 2u}});
  }
};

TEST_F(St10SceneTest, MessagesThenTheVanishUnderAnEffect100UnitsAbove) {
  poke16(kFade, 1);
  expect_setup_frame();
  call(kDirector, kEventState);  // set-up
  EXPECT_EQ(peek32(kEventState + 36), kSlotObject);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  expect_run_frame({});
  expect_player_step(1);
  call(kDirector, kEventState);
  EXPECT_EQ(player_step(), 1u);
  expect_run_frame({});
  call(kDirector, kEventState);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty()) << "the first message waits for the fade";
  poke16(kFade, 0);
  for (uint32_t i = 0; i < 6; ++i) {  // windows report closed
    expect_run_frame({});
    expect_player_step(2 + i);
    call(kDirector, kEventState);
  }
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{6, 7, 8}));
  EXPECT_EQ(player_step(), 7u);
  effect_work = 0;
  expect_run_frame({});
  call(kDirector, kEventState);
  EXPECT_EQ(player_step(), 7u) << "no free effect work: again next frame";
  effect_work = kEffect;
  // The vanish empties cast slot 0: the effect (flags 5, class 0x80
  // subtype 0x41) at the object's place, 100 units above it.
  expect_run_frame({{36, 4, 0}});
  expect_player_step(8);
  expect_effect(kEffect, {{0, 1, 5}, {2, 2, 0x4180}, {56, 2, 0xFED4}, {58, 2, uint16_t(-300 - 100)},
                          {60, 2, 0x0040}, {62, 2, 0x0007}});
  call(kDirector, kEventState);
  EXPECT_EQ(player_step(), 8u);
  EXPECT_EQ(peek8(kEffect), 5u);
  EXPECT_EQ(peek16(kEffect + 2), 0x4180u);
  EXPECT_EQ(peek16(kEffect + 56), peek16(kSlotObject + 20));
  EXPECT_EQ(peek_s16(kEffect + 58), int16_t(peek16(kSlotObject + 22)) - 100);
  EXPECT_EQ(peek16(kEffect + 60), peek16(kSlotObject + 24));
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kSlotObject});
  EXPECT_EQ(peek32(kEventState + 36), 0u);
  skip = 1;
  // The skip after the vanish: step 10 in a running frame, then the skip's
  // frame (window 0 closed, the voice stopped, the camera back; no cast
  // left to free), then the end.
  expect_run_frame({{4, 1, 10}});
  expect_player_step(9);
  call(kDirector, kEventState);
  expect_calls({{"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, {"func_80039820"}});
  expect_effect(kEventState, 168, {{4, 1, 11}});
  expect_camera_back();
  call(kDirector, kEventState);
  expect_end_frame();
  call(kDirector, kEventState);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kSlotObject}) << "released once";
  EXPECT_EQ(peek8(kEventState), 0u);
}

TEST_F(St10SceneTest, SkipBeforeTheMessagesReleasesTheObjectWithoutEffect) {
  expect_setup_frame();
  call(kDirector, kEventState);
  skip = 1;
  expect_run_frame({{4, 1, 10}});
  expect_player_step(1);
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 10u);
  expect_calls({{"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}},
                {"func_80039820"},
                {"func_800318D8", {kSlotObject}}});
  expect_effect(kEventState, 168, {{4, 1, 11}});
  expect_camera_back();
  call(kDirector, kEventState);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kSlotObject});
  EXPECT_TRUE(calls_of("func_80031618").empty());
  EXPECT_EQ(peek8(kEventState + 4), 11u);
  expect_end_frame();
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(peek8(kPlayer) & 2, 2u);
}

TEST_F(St10SceneTest, ScriptEndEndsTheSceneInTheSameFrame) {
  expect_setup_frame();
  call(kDirector, kEventState);
  poke32(kEventState + 164, 0x801101D0);  // the end record
  expect_run_frame({{4, 1, 11}});
  expect_player_step(1);
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 11u);
  expect_end_frame();
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
}

// The scene's set-up on its own: the event camera at the origin, the
// camera path and script, both records spawned in order with their works
// kept to this room, the player scripted (mode 3, state 0, word +12
// cleared); a record without a free work is passed over.
TEST_F(St10SceneTest, TheSetUpSpawnsBothRecordsAndScriptsThePlayer) {
  constexpr uint32_t kSecond = kSlotObject + 268;  // slot 1
  for (const bool second_free : {true, false}) {
    SCOPED_TRACE(second_free ? "both spawned" : "second without a work");
    import_calls.clear();
    answer_import("func_8001EAE8", [second_free](const port_test::import_call& c) {
      if (c.args[0] == 0x801101A0) return kSlotObject;
      return second_free ? kSecond : 0u;
    });
    poke8(kSlotObject + 6, 0xFF);
    poke8(kSecond + 6, 0xFF);
    fill_pattern(kPlayer, 16);
    poke32(0x800BC7F0, 0x5EED5EED);
    poke32(kEventState + 164, 0x5EED5EED);
    const std::vector<uint8_t> player = bytes(kPlayer, 16);
    expect_calls({{"func_8001E6C0", {0, 0, 0}},
                  {"func_8001EAE8", {0x801101A0}},
                  {"func_8001EAE8", {0x801101B4}}});
    expect_effect(kEventState, 168, {{164, 4, 0x801101C8}});
    // Both works kept to this room (bit 0x20 of their run flags off), the
    // camera path.
    expect_effect(kSlotObject, {{6, 1, 0xDF}});
    if (second_free) expect_effect(kSecond, {{6, 1, 0xDF}});
    expect_effect(0x800BC7F0, 4, {{0, 4, 0x80110174}});
    call(0x801010C8, kEventState);
    const auto camera = calls_of("func_8001E6C0");
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{camera[0].args[0], camera[0].args[1], camera[0].args[2]}),
              (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(peek32(0x800BC7F0), 0x80110174u);
    EXPECT_EQ(peek32(kEventState + 164), 0x801101C8u);
    EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x801101A0, 0x801101B4}));
    EXPECT_EQ(peek8(kSlotObject + 6), 0xDFu);
    EXPECT_EQ(peek8(kSecond + 6), second_free ? 0xDFu : 0xFFu);
    EXPECT_TRUE(writes_only(kPlayer, player, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}}));
  }
}

// While the player cannot be held the director stays in step 0: no set-up,
// no spawn, no camera path, the player and the event as they were.
TEST_F(St10SceneTest, TheDirectorWaitsWhileThePlayerCannotBeHeld) {
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  fill_pattern(kPlayer, 16);
  poke32(0x800BC7F0, 0x5EED5EED);
  const std::vector<uint8_t> player = bytes(kPlayer, 16);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kEventState, 168, {});
    call(kDirector, kEventState);
  }
  EXPECT_EQ(peek8(kEventState + 4), 0u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x5EED5EEDu);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_TRUE(calls_of("func_8001EC0C").empty());
  EXPECT_TRUE(writes_only(kPlayer, player, {}));
}

// Step 2 (the script ended) runs the frame part without the end-of-script
// and skip tests, even with a skip allowed and a script record that has a
// routine, and goes to 11 in the same frame.
TEST_F(St10SceneTest, Step2RunsTheFrameWithoutTheSkipTestAndEnds) {
  expect_setup_frame();
  call(kDirector, kEventState);
  poke8(kEventState + 4, 2);
  skip = 1;
  expect_run_frame({{4, 1, 11}}, false);
  expect_player_step(1);
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 11u);
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
  EXPECT_TRUE(calls_of("func_80053AA4").empty()) << "no skip";
  expect_end_frame();
  call(kDirector, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
}

// The player's message steps 2, 4 and 6 move on only once window 0 (bit 3
// of 0x80098A5B) is closed; other windows open do not hold them.
TEST_F(St10SceneTest, TheMessageWaitsHoldWhileWindow0IsOpen) {
  struct {
    uint8_t step;
    uint32_t mask;
    uint8_t step_after;
  } cases[] = {{2, 0x08000000, 2}, {4, 0x88000000, 4}, {6, 0xFFFFFFFF, 6},
               {2, 0x80000000, 3}, {4, 0xF7FFFFFF, 5}, {6, 0, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.step));
    SCOPED_TRACE(c.mask);
    fill_pattern(kPlayer, 16);
    poke8(kPlayer + 13, c.step);
    poke32(kWindows, c.mask);
    const std::vector<uint8_t> player = bytes(kPlayer, 16);
    expect_calls({});
    expect_effect(kEventState, 168, {});
    call(0x80100E68, kPlayer);
    EXPECT_EQ(player_step(), c.step_after);
    if (c.step_after == c.step) {
      EXPECT_TRUE(writes_only(kPlayer, player, {}));
    }
    else
      EXPECT_TRUE(writes_only(kPlayer, player, {{13, 1, c.step_after}}));
  }
}

// Step 7 with cast slot 0 empty: nothing to replace, no effect work taken,
// nothing released; the step goes on to 8.
TEST_F(St10SceneTest, TheVanishWithAnEmptySlotGoesStraightOn) {
  fill_pattern(kPlayer, 16);
  poke8(kPlayer + 13, 7);
  poke32(kEventState + 36, 0);
  fill_pattern(kEffect, 72);
  const std::vector<uint8_t> player = bytes(kPlayer, 16);
  const std::vector<uint8_t> effect = bytes(kEffect, 72);
  expect_calls({});
  expect_effect(kEventState, 168, {});
  call(0x80100E68, kPlayer);
  EXPECT_EQ(player_step(), 8u);
  EXPECT_TRUE(writes_only(kPlayer, player, {{13, 1, 8}}));
  EXPECT_EQ(bytes(kEffect, 72), effect);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  EXPECT_TRUE(calls_of("func_800318D8").empty());
}

}  // namespace st10_events_test
