// Stage 05's lander: the descent (the halfword y 1152 against the 16.16
// y's 1216), the landing cue, the hinge's opening with its signal byte and
// its closing from step 14, and the rise.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_lander_test {

constexpr uint32_t kMain = 0x801103D8;
constexpr uint32_t kStates = 0x80131344;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)
constexpr uint32_t kMotion = kWork + 840;
constexpr int32_t kGround = 2000;

class St05LanderTest : public st05_stage::St05Test {
 protected:
  St05LanderTest() : St05Test() {
    load(&q5_st05::kModule);
    // The lander as the scene's spawn leaves it in a 1444-byte slot an
    // earlier work used, off the origin; the event state as earlier events
    // left it.
    used_slot(kWork, 1444);
    poke8(kWork, 1);
    put_svector(kWork + 20, 2600, -30, -900);
    fill_pattern(kEvent, 168);
    put_words(kStates, {0x8011049C, 0x80110550, 0x8011061C, 0x8011070C, 0x801107D8});
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80032538",
                              "func_8003346C", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
  }
  // One frame through the class routine: the state routine of +8 with the
  // work, the event state and the motion block, then the shadow.
  void frame() {
    expect_calls({{peek32(kStates + 4 * peek8(kWork + 8)), {kWork, kEvent, kMotion}},
                  {"func_8002C8CC", {kWork, 256u, 512u, 0u}}});
    call(kMain, kWork);
  }
  void cue(uint32_t cut, uint32_t time) {
    poke8(kEvent + 9, cut);
    poke32(kEvent + 16, time);
  }
};

// Raised 1216 above ground and spawn height, the lander sinks until its
// speed is down to 0x8000: the 16.16 y falls 1216, the halfword y 1152.
// It lands only on cut 4 with the timer at 121.
TEST_F(St05LanderTest, TheDescentFallsByTheWholePartsOnly) {
  effects_not_stated("a run of the descent: TheStatesOneFrameEach states each frame");
  poke16(kWork + 22, uint32_t(-30));
  poke8(kWork, 0x41);             // alive and another bit of the spawner
  frame();
  EXPECT_EQ(peek8(kWork), 0x43u);  // drawn, the other bits kept
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek_s16(kWork + 22), kGround - 30 - 1216);
  EXPECT_EQ(peek32(kMotion + 4), 0x88000u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(4, 121);
  int frames = 0;
  while (peek32(kMotion + 4) != 0x8000u && frames < 400) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 16 * 16);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s32(kWork + 32), (kGround - 30) * 65536);
  EXPECT_EQ(peek_s16(kWork + 22), kGround - 30 - 1216 + 1152);
  cue(4, 120);
  frame();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(4, 121);
  frame();
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(kMotion + 8), 0xE0000u);
}

// The hinge opens (step 14, growing by 20 every fourth frame) to exactly
// 1536 and raises the signal byte; a signal already raised keeps it shut.
// The close starts from step 14 and the rise speeds up every fifth frame.
TEST_F(St05LanderTest, TheHingeOpensSignalsAndClosesFromStepFourteen) {
  effects_not_stated("a run of the hinge: TheStatesOneFrameEach states each frame");
  for (uint32_t early : {0u, 2u}) {
    SCOPED_TRACE(early);
    // The hinge as the descent leaves it: angle 0, step 14, its counter 0.
    poke8(kWork + 8, 2);
    poke32(kMotion + 8, 0xE0000);
    poke16(kMotion + 12, 0);
    poke8(kEvent + 7, early);
    cue(5, 0);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(peek16(kMotion + 8), early ? 0u : 1536u);
    EXPECT_EQ(peek8(kEvent + 7), early ? 2u : 1u);
    cue(6, 11);
    frame();
    EXPECT_EQ(peek8(kWork + 8), 3u);
  }
  // The open ended with 0xE0600: the close steps down from 14.
  poke32(kMotion + 8, 0xE0600);
  poke16(kMotion + 12, 0);
  cue(6, 12);
  frame();
  EXPECT_EQ(peek16(kMotion + 8), 1536u - 14);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(peek16(kMotion + 8), 0u);
  cue(6, 51);
  poke16(kWork + 22, 100);
  frame();
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek32(kMotion + 4), 0x10000u);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(peek_s16(kWork + 22), 100 - 6);
  EXPECT_EQ(peek32(kMotion + 4), 0x18000u);
}

// The class routine on a pattern-filled work: the previous place and
// angles, the state routine of +8 with (work, event, motion), the shadow.
TEST_F(St05LanderTest, TheClassRoutineKeepsThePreviousPlaceRunsItsStateAndShadows) {
  on_both_patterns([&] {
    fill_pattern(kWork, 1444);
    poke8(kWork + 8, 3);
    poke32(kStates + 12, 0x801E0100);
    expect_effect(kWork, start_copies(bytes(kWork, 1444)));
    expect_calls({{0x801E0100u, {kWork, kEvent, kMotion}},
                  {"func_8002C8CC", {kWork, 256u, 512u, 0u}}});
    call(kMain, kWork);
  });
}

// Each state routine for one frame on a pattern-filled work: the calls
// with their words and every field of the work, the event state and the
// part-angle slot 1 that it writes.
TEST_F(St05LanderTest, TheStatesOneFrameEach) {
  constexpr uint32_t kInit = 0x8011049C, kDescend = 0x80110550, kOpen = 0x8011061C,
                     kClose = 0x8011070C, kRise = 0x801107D8;
  constexpr uint32_t kSlot1 = 0x1F800130;
  constexpr uint32_t m = 840;  // the motion block's offset in the work
  using fields = std::vector<port_test::GameTest::field_value>;
  const port_test::expected_call tick{"func_80032488", {kWork}};
  // The hinge states advance and pose the model in one call.
  const std::vector<port_test::expected_call> pose{{"func_80032538", {kWork}},
                                                   {"func_8003346C", {kWork}}};
  struct motion {
    uint16_t count;
    uint32_t speed;
    int16_t angle, step, hinge_count;
  };
  const struct {
    const char* what;
    uint32_t routine, state;
    int16_t y;
    uint32_t y16;
    motion before;
    uint8_t signal, cut;
    uint32_t timer;
    std::vector<port_test::expected_call> calls;
    fields writes;
    uint8_t signal_after;
    bool hinge;  // the slot 1 angle is stored
  } cases[] = {
      {"descend, 8.5 a frame", kDescend, 1, 754, 0x02F20000, {3, 0x88000, 0, 0, 0}, 0, 4, 200,
       {tick}, {{22, 2, 762}, {32, 4, 0x02FA8000}, {m, 2, 4}}, 0, false},
      {"descend, sixteenth frame at 1.0", kDescend, 1, 754, 0x02F20000, {15, 0x10000, 0, 0, 0}, 0,
       4, 200, {tick}, {{22, 2, 755}, {32, 4, 0x02F30000}, {m, 2, 0}, {m + 4, 4, 0x8000}}, 0,
       false},
      {"landed, cut 4 at 120 waits", kDescend, 1, 754, 0x02F20000, {0, 0x8000, 0, 0, 0}, 0, 4, 120,
       {tick}, {}, 0, false},
      {"landed, cut 3 waits", kDescend, 1, 754, 0x02F20000, {0, 0x8000, 0, 0, 0}, 0, 3, 500,
       {tick}, {}, 0, false},
      {"landed, cut 4 at 121 opens", kDescend, 1, 754, 0x02F20000, {0, 0x8000, 0, 0, 0}, 0, 4,
       121, {tick}, {{8, 1, 2}, {m + 8, 4, 0xE0000}, {m + 12, 2, 0}}, 0, false},
      {"open, angle grows", kOpen, 2, 754, 0x02F20000, {0, 0x8000, 100, 20, 2}, 0, 5, 0,
       pose, {{m + 8, 2, 120}, {m + 12, 2, 3}}, 0, true},
      {"open, fourth frame: the step grows", kOpen, 2, 754, 0x02F20000, {0, 0x8000, 100, 20, 3},
       0, 5, 0, pose, {{m + 8, 2, 120}, {m + 10, 2, 40}, {m + 12, 2, 4}}, 0,
       true},
      {"open at 1536: the signal", kOpen, 2, 754, 0x02F20000, {0, 0x8000, 1540, 60, 9}, 0, 5, 0,
       pose, {{m + 8, 4, 0xE0600}, {m + 12, 2, 0}}, 1, true},
      {"open, signal raised: shut, cut 6 at 11 closes", kOpen, 2, 754, 0x02F20000,
       {0, 0x8000, 0, 14, 0}, 2, 6, 11, pose, {{8, 1, 3}}, 2, true},
      {"close, angle falls", kClose, 3, 754, 0x02F20000, {0, 0x8000, 100, 14, 0}, 1, 6, 12,
       pose, {{m + 8, 2, 86}, {m + 12, 2, 1}}, 1, true},
      {"close, below 0: set to 0", kClose, 3, 754, 0x02F20000, {0, 0x8000, -5, 14, 7}, 1, 6, 12,
       pose, {{m + 8, 2, 0}}, 1, true},
      {"close, cut 6 at 51 rises", kClose, 3, 754, 0x02F20000, {7, 0x8000, 0, 14, 7}, 1, 6, 51,
       pose, {{m, 2, 0}, {m + 4, 4, 0x10000}, {m + 8, 2, 0}, {8, 1, 4}}, 1,
       true},
      {"rise", kRise, 4, 100, 0x00640000, {1, 0x18000, 0, 0, 0}, 1, 6, 60, {tick},
       {{22, 2, 99}, {32, 4, 0x00628000}, {m, 2, 2}}, 1, false},
      {"rise, fifth frame speeds up", kRise, 4, 100, 0x00640000, {4, 0x18000, 0, 0, 0}, 1, 6, 60,
       {tick}, {{22, 2, 99}, {32, 4, 0x00628000}, {m, 2, 0}, {m + 4, 4, 0x20000}}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 1444);
      poke8(kWork + 8, c.state);
      poke16(kWork + 22, uint16_t(c.y));
      poke32(kWork + 32, c.y16);
      poke16(kMotion, c.before.count);
      poke32(kMotion + 4, c.before.speed);
      poke16(kMotion + 8, uint16_t(c.before.angle));
      poke16(kMotion + 10, uint16_t(c.before.step));
      poke16(kMotion + 12, uint16_t(c.before.hinge_count));
      poke8(kEvent + 7, c.signal);
      cue(c.cut, c.timer);
      poke16(kSlot1, 0x5A5A);
      expect_effect(kWork, c.writes);
      expect_effect(kEvent, {{7, 1, c.signal_after}});
      if (c.hinge) {
        // The slot takes the angle as this frame leaves it.
        uint32_t angle = uint16_t(c.before.angle);
        for (const auto& f : c.writes)
          if (f.offset == m + 8) angle = f.value & 0xFFFF;
        expect_effect(kSlot1, 2, {{0, 2, angle}});
      }
      expect_calls(c.calls);
      call(c.routine, kWork, kEvent, kMotion);
    });
  }

  // The set-up: drawn (the spawner's bits kept), model bound, no probe
  // record, size and colour, raised 1216 above the ground and its spawn
  // height, the speed 8.5, animation 0, state 1.
  on_both_patterns([&] {
    fill_pattern(kWork, 1444);
    poke8(kWork, 0x41);
    poke8(kWork + 8, 0);
    poke16(kWork + 22, uint32_t(-30));
    expect_effect(kWork, {{0, 1, 0x43},
                          {8, 1, 1},
                          {22, 2, uint16_t(kGround - 30 - 1216)},
                          {32, 4, uint32_t(kGround - 30 - 1216) << 16},
                          {120, 4, 0},
                          {344, 2, 512},
                          {346, 2, 512},
                          {348, 2, 512},
                          {350, 2, 0x4210},
                          {m, 2, 0},
                          {m + 4, 4, 0x88000}});
    expect_calls({{"func_8002F9C4", {kWork, 0u}},
                  {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 0u, 0u}}});
    call(kInit, kWork, kEvent, kMotion);
  });
}

}  // namespace st05_lander_test
