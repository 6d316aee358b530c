// Stage 03's event 8 scenes 0 to 2: holds, steps, timings and skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/q5_st03/st03_scene_fixture.h"

namespace st03_scenes_test {

using namespace st03_scene_fixture;

class St03ScenesTest : public SceneTest {};

// A refused hold keeps scene 0 on its first step, doing nothing else.
TEST_F(St03ScenesTest, RefusedHoldWaits) {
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
    call(kScene1, kEv);
    EXPECT_EQ(step(), c.then);
    EXPECT_EQ(placed_x(), -2496);
    EXPECT_EQ(placed_z(), 5065);
    skip = false;
    call(kScene1, kEv);
    if (c.then == 5) {
      EXPECT_EQ(step(), 5u) << "window 0 open";
      poke8(kWindowByte, 0);
      call(kScene1, kEv);
    }
    EXPECT_EQ(step(), 7u);
    EXPECT_EQ(peek8(kCameraMode), c.then == 5 ? 1u : 7u);
    EXPECT_TRUE(flag(4));
    call(kScene1, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
  }
}

// Scene 1's turn toward the point: the scripted heading moves by the turn
// step until it is 0, then message 31.
TEST_F(St03ScenesTest, Scene1TurnsTheScriptedHeading) {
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
  call(kScene2, kEv);
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(peek32(0x8000000C), low);
  EXPECT_EQ(peek8(0x80000009), 0u);
}

}  // namespace st03_scenes_test
