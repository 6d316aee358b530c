// Stage 03's event 8 scenes 0 to 2: holds, steps, timings and skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/q5_st03/st03_scene_fixture.h"

namespace st03_scenes_test {

using namespace st03_scene_fixture;

constexpr uint32_t kScene0Script = 0x80115FB4, kScene0Script2 = 0x8011600C;
constexpr uint32_t kScene1Script = 0x8011614C, kScene2Script = 0x801161D0;
constexpr uint32_t kPlayerPos = 0x800B51C4;

class St03ScenesTest : public SceneTest {
 protected:
  // The scenes' scripts start on a running cut.
  St03ScenesTest() {
    for (uint32_t script : {kScene0Script, kScene0Script2, kScene1Script, kScene2Script})
      put_words(script, {0x00000001, kCutRoutine});
    heading_to = 0x345;
  }
};

// A refused hold keeps scene 0 on its first step, doing nothing else.
TEST_F(St03ScenesTest, RefusedHoldWaits) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in Scene0PlaysStepByStep.
  calls_not_stated("a run of frames stated row by row in Scene0PlaysStepByStep");
  effects_not_stated("a run of frames stated row by row in Scene0PlaysStepByStep");
  hold = false;
  call(kScene0, kEv);
  call(kScene0, kEv);
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(calls_of("func_8001F1DC").empty());
  EXPECT_EQ(calls_of("func_80042238").size(), 2u);
  hold = true;
  call(kScene0, kEv);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80115FC4u);
  EXPECT_EQ(peek32(kEv + 164), 0x80115FB4u);
  EXPECT_EQ(peek8(member(0) + 4), 2u);
  EXPECT_EQ(peek16(member(0) + 86), 3703u);
  EXPECT_EQ(peek8(member(1) + 4), 1u);
  EXPECT_EQ(peek16(member(1) + 86), 3790u);
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u) << "scripted pose";
  EXPECT_EQ(placed_x(), -4584);
  EXPECT_EQ(placed_z(), 1431);
}

// Skipping scene 0 at step 3 ends it on the next frame: flags 10 and 3, the
// player placed facing 1255, group 0 activated again.
TEST_F(St03ScenesTest, Scene0SkipAtStep3EndsNextFrame) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in Scene0SkipsFromSteps3To10 and Scene0PlaysStepByStep.
  calls_not_stated(
      "a run of frames stated row by row in Scene0SkipsFromSteps3To10 and Scene0PlaysStepByStep");
  effects_not_stated(
      "a run of frames stated row by row in Scene0SkipsFromSteps3To10 and Scene0PlaysStepByStep");
  set_step(3);
  skip = true;
  call(kScene0, kEv);
  EXPECT_EQ(step(), 11u);
  EXPECT_TRUE(flag(10));
  EXPECT_EQ(placed_x(), -4584);
  EXPECT_EQ(placed_z(), 1431);
  EXPECT_EQ(scripted_heading(), 1255u);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 264u);
  skip = false;
  call(kScene0, kEv);
  EXPECT_EQ(peek8(kEv), 0u) << "ended";
  EXPECT_TRUE(flag(3));
  EXPECT_EQ(peek8(kCameraMode), 1u);
  EXPECT_EQ(groups(), std::vector<uint32_t>{0});
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
}

// With text off every window wait passes: steps 6 to 8 run in one frame as
// a chain, and the script's end then shows message 4.
TEST_F(St03ScenesTest, Scene0ChainRunsThroughWithTextOff) {
  set_step(6);
  // Steps 6 to 9 in one frame: each line and script step in turn, then the
  // skip test of the last wait.
  expect_calls({{"MojiTaskExec2", {0, 2}}, {"func_8001F158"}, {"MojiTaskExec2", {0, 3}},
                {"func_8001F158"}, {"MojiTaskExec2", {0, 4}}, {"func_8001DE84"}});
  expect_effect(kEv, {{6, 1, 10}});
  // Behave(0, 1), (1, 0), then (0, 0), (1, 3), then (1, 4).
  expect_effect(member(0), {{9, 1, 0}, {10, 2, 0}});
  expect_effect(member(1), {{9, 1, 4}, {10, 2, 0}});
  call(kScene0, kEv);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{2, 3, 4}));
  EXPECT_EQ(step(), 10u);
  EXPECT_EQ(peek8(member(1) + 9), 4u);
  EXPECT_EQ(peek8(member(0) + 9), 0u);
}

struct skip1_case {
  uint8_t at;
  uint8_t then;
};

// Scene 1: a skip before the camera script ends through step 6 without the
// camera byte; at steps 4 and 5 through step 5, which waits for the window
// and hands the camera back.
TEST_F(St03ScenesTest, Scene1SkipsByStep) {
  const skip1_case cases[] = {{2, 6}, {3, 6}, {4, 5}, {5, 5}};
  for (const skip1_case& c : cases) {
    SCOPED_TRACE(int(c.at));
    poke8(kEv, 1);
    poke8(kEv + 7, 5);
    poke8(kCameraMode, 7);
    poke8(kWindowByte, 0x08);
    set_step(c.at);
    skip = true;
    // The skipped frame: step 2 counts N down (5 to 4), step 3 waits for
    // the window, step 4 finds the script at its end and shows message 32,
    // step 5 waits; then the skip sequence, the skip's step and the place.
    std::vector<port_test::expected_call> skipped;
    if (c.at == 4) skipped.push_back(show_call(32));
    skipped = calls({skipped, {skip_test()}, skip_sequence_calls(), {place_call()}});
    expect_calls(skipped);
    std::vector<field_value> ev;
    if (c.then != c.at) ev.push_back({6, 1, c.then});
    if (c.at == 2) ev.push_back({7, 1, 4});
    expect_effect(kEv, ev);
    expect_effect(kPlayer, 1524, placed(-2496, 5065));
    call(kScene1, kEv);
    EXPECT_EQ(step(), c.then);
    EXPECT_EQ(placed_x(), -2496);
    EXPECT_EQ(placed_z(), 5065);
    skip = false;
    // The end of the scene: flag 4, the members' routines, group 1.
    const std::vector<port_test::expected_call> ends = {flag_call("Sce_flag_on", 4),
                                                        activate_call(1)};
    if (c.then == 5) {
      expect_calls({skip_test()});
      expect_effect(kEv, {});
      call(kScene1, kEv);
      EXPECT_EQ(step(), 5u) << "window 0 open";
      poke8(kWindowByte, 0);
    }
    expect_calls(ends);
    expect_effect(kEv, {{6, 1, 7}});
    // The scripted heading 0; at step 5 the camera handed back.
    expect_effect(kPlayer, 1524, {{1090, 2, 0}});
    expect_effect(kCameraMode, 1, c.then == 5 ? std::vector<field_value>{{0, 1, 1}}
                                              : std::vector<field_value>{});
    call(kScene1, kEv);
    EXPECT_EQ(step(), 7u);
    EXPECT_EQ(peek8(kCameraMode), c.then == 5 ? 1u : 7u);
    EXPECT_TRUE(flag(4));
    expect_calls({release_call()});
    expect_effect(kEv, {{0, 1, 0}});  // the end
    call(kScene1, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
  }
}

// Scene 1's turn toward the point: the scripted heading moves by the turn
// step until it is 0, then message 31.
TEST_F(St03ScenesTest, Scene1TurnsTheScriptedHeading) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in Scene1PlaysStepByStep.
  calls_not_stated("a run of frames stated row by row in Scene1PlaysStepByStep");
  effects_not_stated("a run of frames stated row by row in Scene1PlaysStepByStep");
  set_step(2);
  poke16(kPlayer + 1090, 4090);
  poke16(kPlayer + 22, 0xFFF0);
  ground = 0xFFFFFFF0;
  turn = 32;
  call(kScene1, kEv);
  EXPECT_EQ(scripted_heading(), 26u);
  EXPECT_EQ(peek8(kPlayer + 1096), 13u);
  ground = 0;
  turn = 0;
  call(kScene1, kEv);
  EXPECT_EQ(step(), 2u) << "off the ground";
  ground = 0xFFFFFFF0;
  call(kScene1, kEv);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{31});
}

// Scene 2 skipped during the close-up ends through step 12, which returns
// the camera and shows the player again.
TEST_F(St03ScenesTest, Scene2SkipDuringCloseUp) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in Scene2SkipEndsItsMembersFirst and Scene2PlaysStepByStep.
  calls_not_stated(
      "a run of frames stated row by row in Scene2SkipEndsItsMembersFirst and "
      "Scene2PlaysStepByStep");
  effects_not_stated(
      "a run of frames stated row by row in Scene2SkipEndsItsMembersFirst and "
      "Scene2PlaysStepByStep");
  for (uint8_t at : {0, 1}) {
    SCOPED_TRACE(int(at));
    poke8(kEv, 1);
    set_step(at);
    camera_moving = 1;
    skip = true;
    call(kScene2, kEv);
    EXPECT_EQ(step(), 12u);
    skip = false;
    import_calls.clear();
    call(kScene2, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    EXPECT_EQ(calls_of("func_80039E50").size(), 1u);
    EXPECT_EQ(peek8(kPlayer) & 2u, 2u);
    EXPECT_EQ(peek8(kPlayer + 189) & 0x40u, 0u);
    EXPECT_TRUE(flag(0));
  }
}

// Scene 2's turns: slot 1 after 60 frames (T 140), slot 4 after 120 (T 80),
// the effect 81 frames later.
TEST_F(St03ScenesTest, Scene2TurnTimings) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in Scene2PlaysStepByStep.
  calls_not_stated("a run of frames stated row by row in Scene2PlaysStepByStep");
  effects_not_stated("a run of frames stated row by row in Scene2PlaysStepByStep");
  set_step(7);
  call(kScene2, kEv);
  ASSERT_EQ(timer(), 200);
  EXPECT_EQ(peek8(member(3) + 12), 0x44u);
  EXPECT_EQ(peek8(member(3) + 13), 0x45u);
  for (int f = 1; f <= 59; ++f) call(kScene2, kEv);
  EXPECT_EQ(peek8(member(1) + 9), 0u);
  call(kScene2, kEv);
  EXPECT_EQ(peek8(member(1) + 9), 1u) << "frame 60";
  EXPECT_EQ(peek8(member(1) + 12), 0x45u);
  for (int f = 61; f <= 119; ++f) call(kScene2, kEv);
  EXPECT_EQ(step(), 8u);
  call(kScene2, kEv);
  EXPECT_EQ(step(), 9u) << "frame 120";
  EXPECT_EQ(peek8(member(4) + 9), 1u);
  for (int f = 1; f <= 80; ++f) call(kScene2, kEv);
  EXPECT_EQ(step(), 9u);
  call(kScene2, kEv);
  EXPECT_EQ(step(), 10u) << "81 frames later";
  EXPECT_EQ(peek16(member(5) + 86), 2048u);
  EXPECT_EQ(peek8(member(5) + 9), 1u);
  EXPECT_EQ(peek16(kPlayer + 86), 1740u);
}

struct walk_case {
  bool flag22;
  size_t frames;
  int32_t x, z;
  uint32_t heading;
};

// Scene 3 walks the player 12 frames (flag 22 clear) or 10 (set) from its
// start by flag 22, with the member's cue when T reaches 5.
TEST_F(St03ScenesTest, Scene3WalkLengthByFlag22) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in St03Scenes2Test.Scene3PlaysStepByStep.
  calls_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene3PlaysStepByStep");
  effects_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene3PlaysStepByStep");
  const walk_case cases[] = {{false, 12, 5899, 24223, 465}, {true, 10, 7388, 20544, 1436}};
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.flag22);
    import_calls.clear();
    set_flag(22, c.flag22);
    set_step(0);
    poke8(0x800C1B11, 2);
    call(kScene3, kEv);
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(placed_x(), c.x);
    EXPECT_EQ(placed_z(), c.z);
    EXPECT_EQ(scripted_heading(), c.heading);
    EXPECT_EQ(peek32(0x800BC7F0), c.flag22 ? 0x8011639Cu : 0x8011630Cu);
    EXPECT_EQ(groups(), std::vector<uint32_t>{11});
    for (int f = 0; f < 20 && step() < 4; ++f) call(kScene3, kEv);
    EXPECT_EQ(step(), 4u);
    EXPECT_EQ(calls_of("func_8002FF34").size(), c.frames);
    EXPECT_TRUE(args_are_walk(calls_of("func_8002FF34")[0]));
    EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
    EXPECT_EQ(peek8(member(0) + 9), 3u);
  }
}

// Scene 3 skipped after step 4 activates group 12 again and turns both
// members by flag 22; window 0 closed, it ends on the next frame.
TEST_F(St03ScenesTest, Scene3SkipAfterStep4) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in St03Scenes2Test.Scene3SkipsByFlag22.
  calls_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene3SkipsByFlag22");
  effects_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene3SkipsByFlag22");
  set_flag(22, true);
  set_step(5);
  poke32(kEv + 12, 20);
  skip = true;
  call(kScene3, kEv);
  EXPECT_EQ(step(), 7u);
  EXPECT_EQ(groups(), std::vector<uint32_t>{12});
  EXPECT_EQ(peek16(member(0) + 86), 3000u);
  EXPECT_EQ(peek16(member(1) + 86), 2048u);
  EXPECT_EQ(placed_x(), 7130);
  EXPECT_EQ(scripted_heading(), 789u);
  EXPECT_EQ(peek8(kCameraMode), 7u) << "camera byte only for steps up to 4";
  skip = false;
  call(kScene3, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_TRUE(flag(23));
}

// Scene 4's sequence: message 54 210 frames after T was set to 360, one
// cue a frame, and the step ends once T is 90 or below with window 0 closed.
TEST_F(St03ScenesTest, Scene4SequenceCuesAndMessage) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in St03Scenes2Test.Scene4PlaysStepByStep.
  calls_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene4PlaysStepByStep");
  effects_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene4PlaysStepByStep");
  put_words(0x801164E4, {uint32_t(350) | uint32_t(400) << 16, uint32_t(349) | uint32_t(401) << 16,
                         uint32_t(100) | uint32_t(402) << 16, 0xFFFFu});  // last: T -1, never
  set_step(9);
  poke32(kEv + 12, 0);
  call(kScene4, kEv);
  ASSERT_EQ(step(), 10u);
  EXPECT_EQ(timer(), 360);
  int shown_at = -1;
  for (int f = 1; f <= 400 && step() == 10; ++f) {
    call(kScene4, kEv);
    if (shown_at < 0 && !messages().empty()) shown_at = f;
    if (f == 269) poke8(kWindowByte, 0x08);
  }
  EXPECT_EQ(shown_at, 210);
  std::vector<uint32_t> sounds;
  for (const port_test::import_call& c : calls_of("Sound_call2")) sounds.push_back(c.args[0]);
  EXPECT_EQ(sounds, (std::vector<uint32_t>{400, 401, 402}));
  EXPECT_EQ(step(), 10u) << "window 0 open";
  EXPECT_EQ(timer(), 0);
  poke8(kWindowByte, 0);
  call(kScene4, kEv);
  EXPECT_EQ(step(), 11u);
}

// Skipping scene 4 at any step up to 15 ends it on the next frame: the skip
// raises flag 1543 itself.
TEST_F(St03ScenesTest, Scene4SkipEndsNextFrame) {
  // A run of frames: each frame's calls and whole effect are stated row
  // by row in St03Scenes2Test.Scene4SkipsToItsEnd.
  calls_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene4SkipsToItsEnd");
  effects_not_stated("a run of frames stated row by row in St03Scenes2Test.Scene4SkipsToItsEnd");
  for (uint8_t at : {0, 1, 2, 10, 15}) {
    SCOPED_TRACE(int(at));
    import_calls.clear();
    poke8(kEv, 1);
    set_step(at);
    camera_moving = 1;
    poke8(kWindowByte, 0x08);
    poke32(kEv + 12, 100);
    skip = true;
    call(kScene4, kEv);
    EXPECT_EQ(step(), at < 2 ? 17u : 16u);
    skip = false;
    call(kScene4, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    EXPECT_TRUE(flag(6));
    EXPECT_TRUE(flag(11));
    EXPECT_FALSE(flag(1543));
    EXPECT_EQ(groups(), std::vector<uint32_t>{16});
  }
}

// MENDED: a scene that names an empty slot skips it instead of writing
// into low memory.
TEST_F(St03ScenesTest, EmptySlotsAreSkipped) {
  poke32(kSlots + 4 * 3, 0);
  poke32(kSlots + 4 * 5, 0);
  const uint32_t low = peek32(0x8000000C);
  set_step(7);
  // The window wait passes; slot 3's member is not there to direct; the
  // timer T = 200.
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEv, {{6, 1, 8}, {12, 4, 200}});
  call(kScene2, kEv);
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(peek32(0x8000000C), low);
  EXPECT_EQ(peek8(0x80000009), 0u);
}

// Scene 0 frame by frame: the hold and the first layout, the wait for the
// game, the second script, message 1 after 15 frames, the chain of steps 6
// to 9 (each later row tested whether or not the one before acted), the
// last wait and the end.
TEST_F(St03ScenesTest, Scene0PlaysStepByStep) {
  const port_test::expected_call skip = skip_test();
  const port_test::expected_call script_step{"func_8001F158"};
  const std::vector<member_field> first_layout = {
      {0, {8, 1, 0}}, {0, {4, 1, 2}}, {0, {86, 2, 3703}},
      {1, {8, 1, 0}}, {1, {4, 1, 1}}, {1, {86, 2, 3790}}};
  run_frames(kScene0, {
      {.what = "step 0 waits for the hold", .step = 0, .hold_ok = false, .calls = {hold_call()},
       .next = 1},
      {.what = "step 1 holds: the first layout", .step = 1,
       .calls = calls({{hold_call()}, script_start_calls(), {place_call(), cut_call(), skip}}),
       .next = 3, .script_after = kScene0Script, .keys_after = 0x80115FC4,
       .player = join({{{8, 1, 3}, {9, 1, 1}}, placed(-4584, 1431), angles(0, 0, 0),
                       {{1096, 1, 48}}}),
       .bits = {{189, 0x10, 0}}, .members = first_layout},
      {.what = "step 3 waits for the game", .step = 3, .in_game = 1, .calls = {skip}, .next = 3},
      {.what = "step 3: the second script", .step = 3,
       .calls = calls({script_start_calls(), {cut_call(), skip}}), .next = 4,
       .ev = {{7, 1, 1}}, .script_after = kScene0Script2, .keys_after = 0x80116034},
      {.what = "step 3 on to sub-cut 1 at once", .step = 3,
       .calls = calls({script_start_calls(), {place_call(), cut_call(), skip}}), .next = 5,
       .timer_after = 15, .ev = {{7, 1, 1}}, .script_after = kScene0Script2,
       .keys_after = 0x80116034, .player = join({placed(-4584, 1431), {{1090, 2, 1255}}}),
       .seed = [&] { poke8(kScene0Script2 + 1, 1); },
       .also = [&] { poke8(kScene0Script2 + 1, 0); }},
      {.what = "step 4 waits for sub-cut 1", .step = 4, .sub_cut = 2, .calls = {skip}, .next = 4},
      {.what = "step 4 at sub-cut 1", .step = 4, .sub_cut = 1, .calls = {place_call(), skip},
       .next = 5, .timer_after = 15, .player = join({placed(-4584, 1431), {{1090, 2, 1255}}})},
      {.what = "step 5 at T 1", .step = 5, .timer = 1, .calls = {skip}, .next = 5},
      {.what = "step 5 at T 0: message 1", .step = 5, .calls = {show_call(1), skip}, .next = 6,
       .timer_after = -1, .members = behaves(1, 3)},
      {.what = "step 6 with the window open and the script at its end", .step = 6,
       .window_open = true, .calls = {show_call(4), skip}, .next = 7},
      {.what = "step 6 with the window open", .step = 6, .window_open = true, .cut = 2,
       .calls = {cut_call(), skip}, .next = 6},
      {.what = "steps 6 to 8 in one frame", .step = 6, .cut = 2,
       .calls = {show_call(2), script_step, show_call(3), script_step, cut_call(), skip},
       .next = 9, .members = [] {
         std::vector<member_field> m = behaves(0, 0);
         for (const member_field& f : behaves(1, 4)) m.push_back(f);
         return m;
       }()},
      {.what = "steps 7 to 9 in one frame", .step = 7,
       .calls = {script_step, show_call(3), script_step, show_call(4), skip}, .next = 10,
       .members = [] {
         std::vector<member_field> m = behaves(0, 0);
         for (const member_field& f : behaves(1, 4)) m.push_back(f);
         return m;
       }()},
      {.what = "step 9 while the script runs", .step = 9, .cut = 2, .calls = {cut_call(), skip},
       .next = 9},
      {.what = "step 10 waits for the window", .step = 10, .window_open = true, .calls = {skip},
       .next = 10},
      {.what = "step 10", .step = 10, .next = 11, .timer_after = 8},
      {.what = "step 11 at T 2", .step = 11, .timer = 2, .next = 11, .timer_after = 1},
      {.what = "step 11 at T 1 ends the scene", .step = 11, .timer = 1,
       .calls = {release_call(), flag_call("Sce_flag_on", 3), end_members_call(),
                 activate_call(0)},
       .next = 11, .ends = true, .camera = 1, .mask_after = 0},
      {.what = "step 12 runs only the cut", .step = 12, .cut = 2, .calls = {cut_call()},
       .next = 12},
  });
}

// Scene 0 skipped at steps 3 to 10: T 1 and step 11, flag 10, the player
// placed facing 1255.
TEST_F(St03ScenesTest, Scene0SkipsFromSteps3To10) {
  for (uint8_t at : {3, 10}) {
    SCOPED_TRACE(int(at));
    run_frames(kScene0, {
        {.what = "skipped", .step = at, .timer = 5, .window_open = true, .skipped = true,
         .in_game = 1,
         .calls = calls({{skip_test()}, skip_sequence_calls(),
                         {flag_call("Sce_flag_on", 10), place_call()}}),
         .next = 11, .timer_after = 1,
         .player = join({placed(-4584, 1431), {{1090, 2, 1255}}})},
    });
  }
}

// Scene 1 frame by frame: the hold with the player's place and angles kept
// as the scripted block, the ten-frame wait, the turn toward the point on
// the ground, the script with slot 3's member, the slow turn while sub-cut
// 1 runs and the end.
TEST_F(St03ScenesTest, Scene1PlaysStepByStep) {
  const port_test::expected_call skip = skip_test();
  const port_test::expected_call ground_test{"func_80048E6C", {kPlayer}};
  const port_test::expected_call turn_call{"func_80031BEC", {kPlayerPos, 0x801164DC, 1000, 32}};
  const auto on_ground = [&] {
    poke16(kPlayer + 22, 0xFFF0);
    poke16(kPlayer + 86, 1000);
    ground = 0xFFFFFFF0u;
  };
  run_frames(kScene1, {
      {.what = "step 0 waits for the hold", .step = 0, .hold_ok = false, .calls = {hold_call()},
       .next = 0},
      {.what = "step 0 holds and keeps the player's place", .step = 0, .calls = {hold_call(), skip},
       .next = 2, .ev = {{7, 1, 9}}, .player = {{8, 1, 3}, {9, 1, 1}, {1096, 1, 48}},
       .bits = {{189, 0x10, 0}}, .copies = {{20, 1080, 8}, {28, 1064, 16}, {84, 1088, 8}}},
      {.what = "step 2 waits", .step = 2, .calls = {skip}, .next = 2, .ev = {{7, 1, 2}},
       .seed = [&] { poke8(kEv + 7, 3); }},
      {.what = "step 2 off the ground", .step = 2, .calls = {ground_test, skip}, .next = 2,
       .seed = [&] {
         poke8(kEv + 7, 0);
         on_ground();
         ground = 0;
       }},
      {.what = "step 2 turns toward the point", .step = 2, .turn_by = 32,
       .calls = {ground_test, turn_call, skip}, .next = 2,
       .player = {{1096, 1, 13}, {1090, 2, 4032}},
       .seed = [&] {
         poke8(kEv + 7, 0);
         on_ground();
       }},
      {.what = "step 2 faces it: message 31", .step = 2,
       .calls = {ground_test, turn_call, show_call(31), skip}, .next = 3,
       .player = {{1096, 1, 48}},
       .seed = [&] {
         poke8(kEv + 7, 0);
         on_ground();
       }},
      {.what = "step 3 waits for the window", .step = 3, .window_open = true, .calls = {skip},
       .next = 3},
      {.what = "step 3: the script with slot 3's member", .step = 3,
       .calls = calls({{{"Sound_call", {270, 0, 0}}}, script_start_calls(),
                       {place_call(), cut_call(), skip}}),
       .next = 4, .ev = {{7, 1, 10}}, .script_after = kScene1Script, .keys_after = 0x80116164,
       .player = join({placed(-2496, 5065), {{1090, 2, 2240}}}),
       .members = [] {
         std::vector<member_field> m = behaves(3, 1);
         m.push_back({3, {86, 2, 1536}});
         return m;
       }()},
      {.what = "step 4 counts on sub-cut 1", .step = 4, .cut = 2, .sub_cut = 1,
       .calls = {cut_call(), skip}, .next = 4, .ev = {{7, 1, 3}},
       .seed = [&] { poke8(kEv + 7, 4); }},
      {.what = "step 4 turns on sub-cut 1", .step = 4, .cut = 2, .sub_cut = 1,
       .calls = {cut_call(), skip}, .next = 4, .player = {{1090, 2, 4032}},
       .seed = [&] { poke8(kEv + 7, 0); }},
      {.what = "step 4 while another cut runs", .step = 4, .cut = 2, .sub_cut = 2,
       .calls = {cut_call(), skip}, .next = 4},
      {.what = "step 4 at the script's end: message 32", .step = 4,
       .calls = {show_call(32), skip}, .next = 5},
      {.what = "step 5 waits for the window", .step = 5, .window_open = true, .calls = {skip},
       .next = 5},
      {.what = "step 5: group 1", .step = 5,
       .calls = {flag_call("Sce_flag_on", 4), end_members_call(), activate_call(1)}, .next = 7,
       .camera = 1, .player = {{1090, 2, 0}}, .mask_after = 0},
      {.what = "step 6: group 1, the camera left", .step = 6,
       .calls = {flag_call("Sce_flag_on", 4), end_members_call(), activate_call(1)}, .next = 7,
       .player = {{1090, 2, 0}}, .mask_after = 0},
      {.what = "step 7 ends the scene", .step = 7, .calls = {release_call()}, .next = 7,
       .ends = true},
      {.what = "step 8 does nothing", .step = 8, .next = 8},
  });
}

// Scene 2 frame by frame: the close-up of slot 1's member, message 45, the
// hold and group 1, the members' talk in turn on the windows and flag 1542,
// the timed turns, the effect with slot 5's member and the end.
TEST_F(St03ScenesTest, Scene2PlaysStepByStep) {
  const port_test::expected_call skip = skip_test();
  const port_test::expected_call script_step{"func_8001F158"};
  const auto restarted = [](std::initializer_list<uint32_t> slots) {
    std::vector<member_field> m;
    for (uint32_t s : slots) {
      m.push_back({s, {8, 1, 0}});
      m.push_back({s, {4, 1, 1}});
    }
    return m;
  };
  const auto both = [](std::vector<member_field> a, const std::vector<member_field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  run_frames(kScene2, {
      {.what = "step 0: the close-up of slot 1's member", .step = 0,
       .calls = {{"func_80031198", {member(1) + 20, kPlayerPos}},
                 {"func_80039FFC", {port_test::any_word, 300, 0x345 + 32, 0x1000 + 97}}, skip},
       .next = 1, .bits = {{0, 0, 0x02}, {189, 0x40, 0}},
       .seed = [&] { put_halves(member(1) + 20, {-700, -200, 900}); },
       .also = [&] {
         EXPECT_EQ(close_up_point,
                   (std::vector<uint32_t>{uint32_t(-700), uint32_t(-280), 900}));
       }},
      {.what = "step 1 waits for the camera", .step = 1, .moving = true,
       .calls = {{"func_8003A13C"}, skip}, .next = 1},
      {.what = "step 1: message 45", .step = 1, .calls = {{"func_8003A13C"}, show_call(45), skip},
       .next = 2},
      {.what = "step 2 waits for the window", .step = 2, .window_open = true, .calls = {skip},
       .next = 2},
      {.what = "step 2 waits for the hold", .step = 2, .hold_ok = false,
       .calls = {hold_call(), skip}, .next = 2},
      {.what = "step 2 holds: group 1", .step = 2,
       .calls = calls({{hold_call(), {"func_80039E50"}}, script_start_calls(),
                       {show_call(46), place_call(), end_members_call(), activate_call(1),
                        flag_call("Sce_flag_off", 1542), flag_call("Sce_flag_off", 1543),
                        cut_call(), skip}}),
       .next = 3, .script_after = kScene2Script, .keys_after = 0x801161F8,
       .player = join({{{8, 1, 3}, {9, 1, 1}}, placed(-2924, 1164), angles(0, 2092, 0),
                       {{1096, 1, 48}}}),
       .bits = {{189, 0x10, 0x40}}, .members = restarted({3, 4, 1}), .mask_after = 0},
      {.what = "step 3 waits for the window", .step = 3, .window_open = true, .calls = {skip},
       .next = 3},
      {.what = "step 3: slot 1's member to slot 3's", .step = 3, .calls = {script_step, skip},
       .next = 4, .bits = {{0, 0x02, 0}},
       .members = both(both(behaves(3, 1), behaves(1, 2)), {{1, {12, 1, 0x43}}})},
      {.what = "step 4 waits for flag 1542", .step = 4,
       .calls = {flag_call("Sce_flag_test", 1542), skip}, .next = 4},
      {.what = "step 4: message 47", .step = 4, .flags = {1542},
       .calls = {flag_call("Sce_flag_test", 1542), flag_call("Sce_flag_off", 1542),
                 show_call(47), skip},
       .next = 5, .members = both(behaves(3, 3), behaves(1, 0))},
      {.what = "step 5 waits for the window", .step = 5, .window_open = true, .calls = {skip},
       .next = 5},
      {.what = "step 5: message 49", .step = 5, .calls = {show_call(49), skip}, .next = 6,
       .members = both(behaves(3, 0), behaves(4, 2))},
      {.what = "step 6 waits for the window", .step = 6, .window_open = true, .calls = {skip},
       .next = 6},
      {.what = "step 6: message 51", .step = 6, .calls = {show_call(51), skip}, .next = 7,
       .members = both(behaves(3, 3), behaves(4, 0))},
      {.what = "step 7 waits for the window", .step = 7, .window_open = true, .calls = {skip},
       .next = 7},
      {.what = "step 7: slot 3's member to slots 4 and 5", .step = 7, .calls = {skip}, .next = 8,
       .timer_after = 200,
       .members = both(behaves(3, 2), {{3, {12, 1, 0x44}}, {3, {13, 1, 0x45}}})},
      {.what = "step 8 at T 150", .step = 8, .timer = 150, .calls = {skip}, .next = 8,
       .timer_after = 149},
      {.what = "step 8 at T 140: slot 1 turns", .step = 8, .timer = 141, .calls = {skip},
       .next = 8, .timer_after = 140, .members = both(behaves(1, 1), {{1, {12, 1, 0x45}}})},
      {.what = "step 8 at T 80: slot 4 turns", .step = 8, .timer = 81, .calls = {skip}, .next = 9,
       .timer_after = 80, .members = both(behaves(4, 1), {{4, {12, 1, 0x45}}})},
      {.what = "step 9 at T 1", .step = 9, .timer = 1, .calls = {skip}, .next = 9},
      {.what = "step 9 at T -1: the effect", .step = 9,
       .calls = {script_step, place_call(), {"func_8002FE74", {0x43}}, {"func_8002FE74", {0x44}},
                 {"func_8002FE74", {0x41}}, {"Sound_call", {271, 0, 0}}, skip},
       .next = 10, .timer_after = 180,
       .player = join({placed(-2601, 1108), {{86, 2, 1740}}}),
       .members = {{5, {86, 2, 2048}}, {5, {15, 1, 0xC1}}, {5, {9, 1, 1}}, {5, {10, 1, 0}},
                   {5, {11, 1, 0}}},
       .mask_after = 0,  // slots 3, 4 and 1 ended
       .seed = [&] {
         poke32(kMask, 0x58000000);  // slots 1, 3 and 4
         poke8(member(5) + 15, 0x81);
       }},
      {.what = "step 10 at T 1", .step = 10, .timer = 1, .calls = {skip}, .next = 10},
      {.what = "step 10 at T -1", .step = 10, .next = 11, .timer_after = -1,
       .player = {{1090, 2, 2048}}},
      {.what = "step 11 ends the scene", .step = 11,
       .calls = {release_call(), {"func_80039820"}, {"func_8002FE74", {0x45}},
                 flag_call("Sce_flag_on", 0)},
       .next = 11, .ends = true, .camera = 1, .mask_after = 0,  // slot 5 ended
       .seed = [&] { poke32(kMask, 0x04000000); }},
      {.what = "step 12 ends the skipped close-up", .step = 12,
       .calls = {{"func_80039E50"}, release_call(), flag_call("Sce_flag_on", 0)}, .next = 12,
       .ends = true, .bits = {{0, 0x02, 0}, {189, 0, 0x40}}},
      {.what = "step 13 does nothing", .step = 13, .next = 13},
  });
}

// A skip of scene 2 ends the members of slots 3, 4, 1 and 5 first.
TEST_F(St03ScenesTest, Scene2SkipEndsItsMembersFirst) {
  run_frames(kScene2, {
      {.what = "at step 5", .step = 5, .window_open = true, .skipped = true,
       .calls = calls({{skip_test(), {"func_8002FE74", {0x43}}, {"func_8002FE74", {0x44}},
                        {"func_8002FE74", {0x41}}, {"func_8002FE74", {0x45}}},
                       skip_sequence_calls(), {place_call()}}),
       .next = 11,
       .player = join({{{8, 1, 3}, {9, 1, 1}}, placed(-2601, 1108), angles(0, 2048, 0),
                       {{1096, 1, 0}}}),
       .bits = {{189, 0x10, 0}}, .mask_after = 0,  // slots 3, 4, 1 and 5 ended
       .seed = [&] { poke32(kMask, 0x5C000000); }},
  });
}

}  // namespace st03_scenes_test
