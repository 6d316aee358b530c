// Stage 17's scene props and minor actors on their frame tables: the
// walker's step before its save, the drift prop's slide and spin-away,
// the spinner on the scene's signal, the timeline props' set-up by cut and
// their motions by the step's frames, the sparks in a short pool, the
// swaying actor's laps, the timed actors and the slide-back thresholds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_props_test {

using st17_fixture::St17Test;

constexpr uint32_t kWalker = 0x80100978, kDrift = 0x80100F10, kSpinner = 0x80102B28;
constexpr uint32_t kSceneInit = 0x80101534, kSparks = 0x80101990;
constexpr uint32_t kBobWobble = 0x801016B4, kMoveA = 0x801017A0, kApproach = 0x80101870;
constexpr uint32_t kSway = 0x80102D3C, kCutStep = 0x80103084, kFxStart = 0x80104F98,
                   kSlideBack = 0x801050C8;
constexpr uint32_t kProp = 0x8009F108;
constexpr uint32_t kSignal = 0x800C4C4F, kCut = 0x800C4C50, kStepFrames = 0x800C4C58;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFx = 0x80180000;

class St17PropsTest : public St17Test {
 protected:
  St17PropsTest() {
    for (uint32_t k = 0; k < 32; ++k) declare_work(kFx + 72 * k, 72);  // the effects it spawns, 72-byte works outside the pools
    record({"func_8002F9C4", "func_8002F9EC", "func_800322A8", "func_80032304", "func_80032488",
            "func_80032538", "func_800334C4", "func_80051B68", "func_8002FEA4"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_works == 0) return 0u;
      --free_works;
      return kFx + 72 * (given++);
    });
    fill(kProp, 960, 0);
    poke8(kProp + 1, 0x33);
    poke8(kSignal, 0);
    poke32(kStepFrames, 0);
  }
  // The old 8-byte groups a prop saves each frame, from the work as it was
  // before the frame: +20 to +44, +28 to +52, +84 to +92, +36 to +60.
  static std::vector<field_value> saved_groups(const std::vector<uint8_t>& before) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 24; ++i) out.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({92 + i, 1, before[84 + i]});
    return out;
  }
  uint32_t free_works = 0, given = 0;
};

TEST_F(St17PropsTest, TheWalkerStepsBeforeItSavesItsPlace) {
  const struct {
    uint8_t direction;
    int dx, dz;
  } cases[] = {{1, 1, 0}, {2, 0, -6}, {3, 0, 2}, {4, 0, 0}};
  poke8(kProp, 0x40);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.direction));
    put_halves(kProp + 20, {100, 0, 100});
    poke8(kProp + 12, c.direction);
    call(kWalker, kProp);
    expect_svector(kProp + 20, 100 + c.dx, 0, 100 + c.dz);
    expect_svector(kProp + 44, 100 + c.dx, 0, 100 + c.dz);
  }
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u) << "set up once";
  EXPECT_EQ(peek8(kProp), 0x42u) << "drawn, the other flags kept";
}

// The carrier moves -5 a frame along x and takes the actor of cast slot 2
// along; an empty slot is skipped.
TEST_F(St17PropsTest, TheCarrierSkipsAnEmptyCastSlot) {
  record({"func_80053158"});
  call(0x8010130C, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0}) << "animation 0";
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{0}) << "from its first frame";
  put_halves(kProp + 20, {100, -20, 300});
  poke32(0x800C4C74, 0);
  call(0x8010130C, kProp);
  EXPECT_TRUE(calls_of("func_80053158").empty());
  EXPECT_EQ(peek_s16(kProp + 20), 95);
  EXPECT_EQ(peek32(kProp + 28), 95u << 16);
  EXPECT_EQ(peek_s32(kProp + 32), -20 * 65536);
  poke32(0x800C4C74, 0x8009F4C8);
  call(0x8010130C, kProp);
  EXPECT_EQ(args_of("func_80053158"), std::vector<uint32_t>{0x8009F4C8});
  EXPECT_EQ(args_of("func_80053158", 1), std::vector<uint32_t>{kProp});
  EXPECT_EQ(peek_s16(kProp + 20), 90);
}

// State 2 slides x by exactly 12 with a clean 16.16 x; state 4 from zeroed
// counters reaches -810 on both speeds after 60 frames and has turned
// -192 after 64.
TEST_F(St17PropsTest, TheDriftPropSlidesAndSpinsAway) {
  call(kDrift, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek_s16(kProp + 68), -270);
  EXPECT_EQ(peek_s16(kProp + 72), -270);
  EXPECT_EQ(peek16(kProp + 172), 0x0101u) << "animation 1 started at once";
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{46});
  poke8(kProp + 8, 2);
  put_halves(kProp + 20, {30, 0, 0});
  poke32(kProp + 28, 0x001E8000);
  call(kDrift, kProp);
  EXPECT_EQ(peek_s16(kProp + 20), 42);
  EXPECT_EQ(peek32(kProp + 28), 0x002A0000u);
  poke8(kProp + 8, 4);
  poke16(kProp + 88, 1000);
  for (int i = 0; i < 60; ++i) call(kDrift, kProp);
  EXPECT_EQ(peek_s16(kProp + 68), -810);
  EXPECT_EQ(peek_s16(kProp + 72), -810);
  EXPECT_EQ(peek_s16(kProp + 88), 1000 - 180);
  for (int i = 0; i < 10; ++i) call(kDrift, kProp);
  EXPECT_EQ(peek_s16(kProp + 68), -810);
  EXPECT_EQ(peek_s16(kProp + 88), 1000 - 192);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 70u);
  EXPECT_EQ(moves[0].args[1], uint32_t(-279));
  EXPECT_EQ(moves[0].args[3], uint32_t(-279));
}

// The second drift prop's states on a pattern-filled work: the set-up,
// the animation in place, the sideways move, the turn away with its two
// counters on both sides of their limits, the posed animation, nothing in
// an unknown state; the draw list entry in every state; +173 keeps +172.
TEST_F(St17PropsTest, TheSecondDriftPropMovesTurnsAwayAndPoses) {
  const struct {
    const char* what;
    uint8_t state, count12, count13;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"set-up", 0, 5, 5,
       {{"func_8002F9EC", {kProp, 0}}, {"func_800322A8", {kProp, 1, 46}}},
       {{0, 1, 0x93}, {8, 1, 1}, {68, 2, 0}, {72, 2, 192}, {120, 4, 0},
        {344, 4, 0x02000200}, {348, 4, 0x42100200}}},
      {"in place", 1, 5, 5, {{"func_80032488", {kProp}}}, {}},
      {"sideways", 2, 5, 5, {{"func_8002FEA4", {kProp, 40, 0, uint32_t(-25)}},
                             {"func_80032488", {kProp}}}, {}},
      {"turning, both counters running", 3, 63, 59,
       {{"func_8002FEA4", {kProp, 32, 0, uint32_t(-9)}}, {"func_80032538", {kProp}},
        {"func_800334C4", {kProp}}},
       {{12, 1, 64}, {13, 1, 60}, {68, 2, 32}, {72, 2, uint16_t(-9)}, {88, 2, 0x0E13}}},
      {"turning, both counters done", 3, 64, 60,
       {{"func_8002FEA4", {kProp, 40, 0, uint32_t(-25)}}, {"func_80032538", {kProp}},
        {"func_800334C4", {kProp}}},
       {}},
      {"posed", 4, 5, 5, {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, {}},
      {"state 5", 5, 5, 5, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kProp, 960);
    put_fields(kProp, {{0, 1, 0x91}, {8, 1, r.state}, {12, 1, r.count12}, {13, 1, r.count13},
                       {68, 2, 40}, {72, 2, uint16_t(-25)}, {88, 2, 0x0E10}});
    const std::vector<uint8_t> before = bytes(kProp, 960);
    std::vector<port_test::expected_call> calls = r.calls;
    calls.push_back({"func_80051B68", {kProp, 1, uint32_t(-1), 0}});
    expect_calls(calls);
    call(0x80101130, kProp);
    std::vector<field_value> writes = saved_groups(before);
    writes.push_back({173, 1, before[172]});
    writes.insert(writes.end(), r.writes.begin(), r.writes.end());
    EXPECT_TRUE(writes_only(kProp, before, writes));
  }
}

// The first drift prop waits in states 1 and 3 and any unknown one: only
// its animation runs, a tick when +172 equals +173, else animation 1
// from frame 46 with +173 taking +172; the carrier's state 2 only
// animates and its unknown states do nothing; the spinner past state 6
// keeps its angle and animates posed.
TEST_F(St17PropsTest, ThePropsWaitingStatesOnlyAnimate) {
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t state, anim, prev;
    std::vector<port_test::expected_call> calls;
    bool copies_anim, takes_anim;
  } rows[] = {
      {"drift prop, state 1", kDrift, 1, 3, 3,
       {{"func_80032488", {kProp}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}}, false,
       false},
      {"drift prop, state 3", kDrift, 3, 3, 3,
       {{"func_80032488", {kProp}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}}, false,
       false},
      {"drift prop, state 5, a new animation", kDrift, 5, 3, 7,
       {{"func_800322A8", {kProp, 1, 46}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}},
       false, true},
      {"carrier, state 2", 0x8010130C, 2, 3, 7, {{"func_80032488", {kProp}}}, false, false},
      {"carrier, state 3", 0x8010130C, 3, 3, 7, {}, false, false},
      {"spinner, state 7", kSpinner, 7, 3, 7,
       {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kProp, 960);
    put_fields(kProp, {{8, 1, r.state}, {172, 1, r.anim}, {173, 1, r.prev}});
    const std::vector<uint8_t> before = bytes(kProp, 960);
    expect_calls(r.calls);
    call(r.routine, kProp);
    std::vector<field_value> writes = saved_groups(before);
    if (r.copies_anim || r.takes_anim) writes.push_back({173, 1, r.anim});
    EXPECT_TRUE(writes_only(kProp, before, writes));
  }
}

// The spinner goes on only when the signal names its next state; state 3
// holds its angle at 500.
TEST_F(St17PropsTest, TheSpinnerFollowsTheSignalOnly) {
  poke8(kProp, 0x40);
  call(kSpinner, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek8(kProp), 0x42u) << "drawn, the other flags kept";
  EXPECT_EQ(peek_s16(kProp + 88), -319);
  EXPECT_EQ(peek8(kProp + 3), 1u);
  for (uint32_t s : {0u, 2u, 3u, 4u}) {
    poke8(kSignal, s);
    call(kSpinner, kProp);
    EXPECT_EQ(peek8(kProp + 8), 1u) << s;
  }
  const struct {
    uint32_t signal, state;
    int angle;
  } steps[] = {{1, 2, -319}, {0, 2, -256}, {2, 3, -193}, {3, 4, 500}, {0, 4, 329},
               {4, 5, 158},  {4, 6, -13},  {4, 6, -184}};
  for (const auto& s : steps) {
    poke8(kSignal, s.signal);
    call(kSpinner, kProp);
    EXPECT_EQ(peek8(kProp + 8), s.state) << s.signal;
    EXPECT_EQ(peek_s16(kProp + 88), s.angle) << s.state;
  }
  EXPECT_EQ(peek8(kProp + 3), 0u) << "the second model";
  EXPECT_EQ(args_of("func_8002F9C4", 1), (std::vector<uint32_t>{kProp + 3, kProp + 3}));
}

TEST_F(St17PropsTest, TheTimelinePropSetsUpByTheCut) {
  free_works = 30;
  const struct {
    uint8_t cut;
    int angle;
    uint32_t routine, sparks;
  } cases[] = {{0, 32, 1, 0}, {5, 7, 2, 24}, {7, 7, 3, 24}, {10, 64, 4, 0}, {3, 7, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cut));
    fill(kProp, 960, 0);
    poke8(kProp + 1, 0x33);
    poke16(kProp + 88, 7);
    poke8(kCut, c.cut);
    free_works = 30;
    given = 0;
    call(kSceneInit, kProp);
    EXPECT_EQ(peek_s16(kProp + 88), c.angle);
    EXPECT_EQ(peek8(kProp + 9), c.routine);
    EXPECT_EQ(given, c.sparks);
    expect_svector(kProp + 20, 0, -8000, 0);
    EXPECT_EQ(peek8(kProp) & 2, 2u);
  }
}

// With 20 free works only 20 sparks exist, numbered as they were asked.
TEST_F(St17PropsTest, SparksFillAShortPoolAndSkipNumbers) {
  free_works = 20;
  call(kSparks, kProp);
  EXPECT_EQ(given, 20u);
  EXPECT_EQ(free_works, 0u);
  EXPECT_EQ(peek16(kFx + 2), 0x011Au);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek8(kFx + 12), 0x33u);
  EXPECT_EQ(peek8(kFx + 13), 0u);
  EXPECT_EQ(peek8(kFx + 72 * 19 + 13), 19u);
}

TEST_F(St17PropsTest, TimelineMotionsFollowTheStepsFrames) {
  put_words(0x8011AF0C, {0x00020001, 0x00040003});
  poke16(kFrameCounter, 0);
  poke16(0x800BBCF8, 0x0C00);  // wave(0) = 3
  // The wobble counts up only at exactly t = 10.
  for (int t : {10, 11, 12}) {
    poke32(kStepFrames, uint32_t(t));
    call(kBobWobble, kProp);
  }
  EXPECT_EQ(peek8(kProp + 12), 1u);
  EXPECT_EQ(peek_s16(kProp + 22), 9);
  EXPECT_EQ(peek_s16(kProp + 88), 3);
  poke32(kStepFrames, 25);
  call(kBobWobble, kProp);
  EXPECT_EQ(peek8(kProp + 12), 0u);
  const struct {
    int t, turn, dx;
  } move_a[] = {{23, -4, 0}, {24, 6, 10}, {55, 6, 10}, {56, 0, 20}};
  for (const auto& c : move_a) {
    SCOPED_TRACE(c.t);
    fill(kProp, 960, 0);
    poke32(kStepFrames, uint32_t(c.t));
    call(kMoveA, kProp);
    EXPECT_EQ(peek_s16(kProp + 88), c.turn);
    EXPECT_EQ(peek_s16(kProp + 20), c.dx);
  }
  fill(kProp, 960, 0);
  put_halves(kProp + 84, {5, 6, 7});
  call(kApproach, kProp);
  expect_svector(kProp + 20, 0, -2000, -1232);
  expect_svector(kProp + 84, 0, 0, 0);
  call(kApproach, kProp);
  EXPECT_EQ(peek_s16(kProp + 24), -1264);
}

// Entry 56 first, 57 next; laps 0 and 1 wrap after 67; lap 2 runs to 102
// and that frame sets state 2.
TEST_F(St17PropsTest, TheSwayingActorRunsItsLaps) {
  for (uint32_t i = 0; i < 103; ++i) poke16(0x8011AF58 + 2 * i, 1000 + i);
  poke8(kProp, 0x40);
  for (uint32_t i = 0; i < 24; ++i) poke8(kProp + 20 + i, 0x31 + 3 * i);
  const std::vector<uint8_t> position = bytes(kProp + 20, 24);
  call(kSway, kProp);
  EXPECT_EQ(peek8(kProp), 0x42u) << "drawn, the other flags kept";
  EXPECT_EQ(bytes(kProp + 44, 24), position) << "the previous frame's copies";
  EXPECT_EQ(peek_s16(kProp + 88), 1056 - 546);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 12) & 0xFFFF, 0x0100u);
  call(kSway, kProp);
  EXPECT_EQ(peek_s16(kProp + 88), 1057 - 546);
  for (int i = 0; i < 10; ++i) call(kSway, kProp);  // entries 58 to 67
  EXPECT_EQ(peek8(kProp + 14), 0u);
  EXPECT_EQ(peek8(kProp + 15), 1u);
  for (int i = 0; i < 68; ++i) call(kSway, kProp);
  EXPECT_EQ(peek8(kProp + 15), 2u);
  for (int i = 0; i < 102; ++i) call(kSway, kProp);
  EXPECT_EQ(peek8(kProp + 14), 102u);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  call(kSway, kProp);
  EXPECT_EQ(peek_s16(kProp + 88), 1102 - 546);
  EXPECT_EQ(peek8(kProp + 8), 2u);
  // State 2 starts animation 8 unless it runs already.
  import_calls.clear();
  call(kSway, kProp);
  EXPECT_EQ(peek8(kProp + 8), 3u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{8});
  call(kSway, kProp);
  EXPECT_EQ(peek8(kProp + 8), 3u);
  poke8(kProp + 164, 8);
  call(kSway, kProp);
  EXPECT_EQ(peek8(kProp + 8), 4u);
  EXPECT_EQ(peek8(kProp + 3), 0u);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].args[2], 8u);
}

// State 2 with animation 8 already asked for keeps it running (a tick, no
// start); states 4 and above only tick, with the posing flag's tick when
// it is set.
TEST_F(St17PropsTest, TheSwayingActorKeepsARunningAnimationAndLaterOnlyTicks) {
  const struct {
    uint8_t state, anim, posing;
    std::vector<port_test::expected_call> calls;
    uint8_t state_after;
  } cases[] = {
      {2, 8, 1, {{"func_80032488", {kProp}}}, 3},
      {4, 3, 0, {{"func_80032488", {kProp}}}, 4},
      {200, 3, 1, {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    poke8(kProp + 8, c.state);
    poke8(kProp + 172, c.anim);
    poke8(kProp + 13, c.posing);
    expect_calls(c.calls);
    call(kSway, kProp);
    EXPECT_EQ(peek8(kProp + 8), c.state_after);
    EXPECT_EQ(peek8(kProp + 172), c.state == 2 ? 8u : c.anim);
  }
}

TEST_F(St17PropsTest, TimedActorsFollowTheEventTimer) {
  for (uint32_t t : {19u, 20u, 50u, 80u, 100u}) {
    poke32(kStepFrames, t);
    call(kCutStep, kProp);
  }
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{2, 2, 3}));
  EXPECT_EQ(calls_of("func_80032488").size(), 5u);
  free_works = 4;
  poke32(kStepFrames, 15);
  poke8(kProp + 9, 5);  // not the set-up byte
  call(kFxStart, kProp);
  call(kFxStart, kProp);
  EXPECT_EQ(peek8(kProp + 10), 1u) << "set up once";
  EXPECT_EQ(given, 4u);
  EXPECT_EQ(peek8(kProp + 12), 2u);
  EXPECT_EQ(peek8(kFx + 72 * 2 + 13), 2u);
  EXPECT_EQ(peek8(kFx + 72 * 3 + 13), 2u);
  EXPECT_EQ(peek16(kFx + 2), 26u);
}

// Thresholds 7680 + 944 per index at speeds -20 + 4 per index; below the
// threshold the speed rises by 8 a frame, -7 to -1 stop at once; index 5
// never changes its speed.
TEST_F(St17PropsTest, TheSlideBackActorStopsAtItsIndexsPoint) {
  const struct {
    int index, threshold, speed;
  } cases[] = {{0, 7680, -20}, {1, 8624, -16}, {2, 9568, -12}, {3, 10512, -8}, {4, 11456, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    fill(kProp, 960, 0);
    poke8(kProp + 12, uint32_t(c.index));
    poke16(kProp + 24, uint32_t(c.threshold + 1));
    call(kSlideBack, kProp);
    EXPECT_EQ(peek_s16(kProp + 72), c.speed);
    EXPECT_EQ(peek_s16(kProp + 24), c.threshold + 1 + c.speed);
    EXPECT_EQ(peek_s32(kProp + 36), (c.threshold + 1 + c.speed) * 65536);
    call(kSlideBack, kProp);
    EXPECT_EQ(peek_s16(kProp + 72), c.speed >= -8 ? 0 : c.speed + 8);
  }
  fill(kProp, 960, 0);
  poke8(kProp + 12, 5);
  poke16(kProp + 24, 20000);
  poke32(kProp + 120, 0x12345678);
  call(kSlideBack, kProp);
  EXPECT_EQ(peek32(kProp + 120), 0u) << "no ground record";
  EXPECT_EQ(peek_s16(kProp + 72), 0);
  EXPECT_EQ(peek_s16(kProp + 24), 20000);
  EXPECT_EQ(peek16(kProp + 344), 3072u);
  EXPECT_EQ(peek8(kProp) & 0x42, 0x42u);
}

}  // namespace st17_props_test
