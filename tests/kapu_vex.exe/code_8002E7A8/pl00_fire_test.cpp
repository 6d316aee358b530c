// Fire requests of the two slots, the shot gate and start, the four shot
// predicates, and the examine search with its box test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_fire_test {

namespace {

using namespace kapu;
using port_test::kPl0;

// These are addresses of the routines under test in the program's own memory. A test writes the
// player's fields, enters the routine through call() and reads the results back at raw offsets
// from kPl0.
constexpr uint32_t kFireRequestAt = 0x80040B68;
constexpr uint32_t kShotStartAt = 0x80040E9C;
constexpr uint32_t kChainReadyAt = 0x80040FA8;
constexpr uint32_t kHoldBlocksWalkAt = 0x80041044;
constexpr uint32_t kBlocksMovesAt = 0x800410D4;
constexpr uint32_t kBlocksTurnAt = 0x80041158;
constexpr uint32_t kExamineAt = 0x800411DC;

// The constructor below stores these masks in the player's own button fields, and the tests build
// the held word from the same values.
constexpr uint32_t kFireB = 0x0800, kFireA = 0x1000, kExamine = 0x0200;

class Pl00FireTest : public port_test::Pl00Test {
 protected:
  // Slot A holds weapon 2 and slot B weapon 3, so weapon(2, ...) and energy(..., 2, ...) act on
  // slot A and those with 3 on slot B. shots_available() changes only weapon 2's limit.
  Pl00FireTest() {
    pl().set(kPl00BtnFireB, kFireB);
    pl().set(kPl00BtnFireA, kFireA);
    pl().set(kPl00BtnExamine, kExamine);
    pl().set(kPl00WeaponA, 2);
    pl().set(kPl00WeaponB, 3);
    shots_available(true);
  }
  // The shot limit of weapon 2 (slot A) at level 0: one shot, or none; no
  // shot of it lives in the pool.
  void shots_available(bool yes) { poke8(0x800899E0 + 2, yes ? 1 : 0); }
};

TEST_F(Pl00FireTest, FireRequests) {
  struct test_case {
    const char* what;
    // In enable, bit 0 admits shots at all (6 refuses both slots) and bit 1 admits slot A (5
    // refuses it). A latch of 1 stands for a press of slot A. By the case names, mode 1 is moving
    // and 2 airborne.
    uint32_t shot, follow, enable, latch, held, energy_a, energy_b, avail, mode, move_a, move_b;
    // fire_word_after covers four bytes from +374, lowest first: the latch, the follow-up, then
    // the two-byte shot step word. So 0x0200 is a follow-up of 2 left in place, and 0x00010000 is
    // a step word of 1 with latch and follow-up cleared.
    uint32_t result, shot_after, fire_word_after, state_after;
  };
  // Shot values are sums: 65 is 64 + 1 for slot A, 130 is 128 + 2 for slot B, and a moving or
  // airborne shot adds 4, giving 69 and 134. A refused shot in mode 1 also drops the player to
  // state 0, while in mode 2 the state stays 2.
  const test_case cases[] = {
      {"a running shot only clears the latch", 65, 0, 7, 2, kFireB, 5, 5, 1, 0, 0, 0, 0, 65, 0, 2},
      {"follow-up B ignores energy", 0, 1, 5, 0, kFireB, 0, 0, 0, 0, 0, 0, 1, 130, 0x00010000, 2},
      {"follow-up A", 0, 2, 3, 0, kFireA, 0, 0, 1, 0, 0, 0, 1, 65, 0x00010000, 2},
      {"follow-up A over the limit", 0, 2, 3, 0, kFireA, 5, 0, 0, 0, 0, 0, 0, 0, 0x0200, 2},
      {"new B", 0, 0, 5, 0, kFireB, 0, 5, 0, 0, 0, 0, 1, 130, 0, 2},
      {"new A", 0, 0, 3, 0, kFireA, 5, 0, 1, 0, 0, 0, 1, 65, 0, 2},
      {"B without energy", 0, 0, 7, 0, kFireB, 5, 0, 1, 0, 0, 0, 0, 0, 0, 2},
      {"shots off", 0, 0, 6, 0, kFireA | kFireB, 5, 5, 1, 0, 0, 0, 0, 0, 0, 2},
      {"slot A off", 0, 0, 5, 0, kFireA, 5, 5, 1, 0, 0, 0, 0, 0, 0, 2},
      {"A over the shot limit", 0, 0, 7, 0, kFireA, 5, 5, 0, 0, 0, 0, 0, 0, 0, 2},
      {"a latched A fires without the button", 0, 0, 7, 1, 0, 5, 5, 1, 0, 0, 0, 1, 65, 0, 2},
      {"both masks: B wins", 0, 0, 7, 0, kFireA | kFireB, 5, 5, 1, 0, 0, 0, 1, 130, 0, 2},
      {"moving B that may move", 0, 0, 7, 0, kFireB, 5, 5, 1, 1, 0, 1, 1, 134, 0, 2},
      {"moving B that may not: stand", 0, 1, 7, 0, kFireB, 5, 5, 1, 1, 0, 0, 0, 0, 0x0100, 0},
      {"airborne A that may not", 0, 0, 7, 0, kFireA, 5, 5, 1, 2, 0, 0, 0, 0, 0, 2},
      {"airborne A that may", 0, 0, 7, 0, kFireA, 5, 5, 1, 2, 1, 0, 1, 69, 0, 2},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets all its inputs again, since the call before it may have changed the state,
    // the shot, the latch and the step word.
    pl().set(kPl00State, 2);
    pl().set(kPl00SubParam, 0x0303);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00FollowUp, c.follow);
    pl().set(kPl00ShotEnable, c.enable);
    pl().set(kPl00FireLatch, c.latch);
    pl().set(kPl00ShotStepWord, 0);
    pl().set(kPl00Held, c.held);
    energy(kPl0, 2, int32_t(c.energy_a));
    energy(kPl0, 3, int32_t(c.energy_b));
    shots_available(c.avail != 0);
    weapon(2, 0, c.move_a, 0, 0);
    weapon(3, 0, c.move_b, 0, 0);
    EXPECT_EQ(call(kFireRequestAt, kPl0, c.mode), c.result);
    EXPECT_EQ(peek8(kPl0 + 372), c.shot_after);
    EXPECT_EQ(peek32(kPl0 + 374), c.fire_word_after);
    EXPECT_EQ(peek8(kPl0 + 9), c.state_after);
  }
}

TEST_F(Pl00FireTest, ShotKindsSetTheShotStateAndTheUpperBody) {
  struct test_case {
    uint32_t kind, shot_before, anim_run;
    uint32_t shot, anim2, step_word, anim2_run, anim2_frame, anim_req;
  };
  // Kinds 0 to 3 set only the shot byte. Kinds 4 to 7 also choose an upper-body animation and zero
  // the step word, run and frame. An even kind below 8 is the moving form with the 4 added. Kind 8
  // leaves the shot byte alone and restarts the requested upper-body animation.
  const test_case cases[] = {
      {0, 0, 10, 134, 50, 0x0909, 51, 52, 10}, {1, 0, 10, 130, 50, 0x0909, 51, 52, 10},
      {2, 0, 10, 69, 50, 0x0909, 51, 52, 10},  {3, 0, 10, 65, 50, 0x0909, 51, 52, 10},
      {4, 0, 10, 134, 99, 0, 0, 0, 10},        {5, 0, 10, 130, 99, 0, 0, 0, 99},
      {6, 0, 10, 69, 67, 0, 0, 0, 10},         {7, 0, 10, 65, 67, 0, 0, 0, 67},
      {8, 0, 10, 0, 50, 0, 0, 0, 50},          {8, 4, 10, 4, 50, 0, 0, 0, 10},
      {7, 0, 11, 65, 67, 0, 0, 0, 10},  // a first-channel request pending: no restart
  };
  for (const test_case& c : cases) {
    pl().set(kPl00State, 2);
    pl().set(kPl00Quadrant, 1);
    pl().set(kPl00Shot, c.shot_before);
    // Distinct start values tell the outcomes apart: 50 in the whole-body request means it was
    // copied from the upper body, 10 that it was left alone. The copy is made only when the shot
    // lacks the 4 and request and run are equal, so a run of 11 against a request of 10 prevents
    // it.
    pl().set(kPl00Anim2Req, 50);
    pl().set(kPl00Anim2Run, 51);
    pl().set(kPl00Anim2Frame, 52);
    pl().set(kPl00ShotStepWord, 0x0909);
    pl().set(kPl00AnimReq, 10);
    pl().set(kPl00AnimRun, c.anim_run);
    call(kShotStartAt, kPl0, c.kind);
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    EXPECT_EQ(peek8(kPl0 + 372), c.shot);
    EXPECT_EQ(peek8(kPl0 + 260), c.anim2);
    EXPECT_EQ(peek16(kPl0 + 376), c.step_word);
    EXPECT_EQ(peek8(kPl0 + 261), c.anim2_run);
    EXPECT_EQ(peek8(kPl0 + 256), c.anim2_frame);
    EXPECT_EQ(peek8(kPl0 + 172), c.anim_req);
  }
}

TEST_F(Pl00FireTest, ShotPredicates) {
  weapon(2, 10, 0, 0, 1);  // slot A: chain frame 10, neither move nor fire, may turn
  weapon(3, 20, 1, 1, 0);  // slot B: chain frame 20, may move and fire, not turn
  struct test_case {
    uint32_t shot, anim2_frame, held;
    uint32_t moves, turn, walk, chain;
  };
  // Chaining needs a frame past the weapon's chain frame: 10 is refused and 11 accepted for slot
  // A. A shot of 63 has neither 64 nor 128 and counts as no shot. 192 has both, matches neither
  // slot's weapon, and is not ready to chain. With no shot, a held button blocks the walk if its
  // weapon may not fire moving.
  const test_case cases[] = {
      {0, 0, 0, 0, 0, 0, 1},         {65, 10, 0, 1, 0, 0, 0},     {65, 11, 0, 1, 0, 0, 1},
      {130, 20, 0, 0, 1, 0, 0},      {134, 21, 0, 0, 1, 0, 1},    {192, 0, 0, 0, 0, 0, 0},
      {0, 0, kFireA, 0, 0, 1, 1},    {0, 0, kFireB, 0, 0, 0, 1},  {63, 0, kFireA | kFireB, 0, 0, 1, 1},
  };
  for (const test_case& c : cases) {
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00Anim2Frame, c.anim2_frame);
    pl().set(kPl00Held, c.held);
    SCOPED_TRACE(testing::Message() << c.shot << " " << c.anim2_frame << " " << c.held);
    EXPECT_EQ(call(kBlocksMovesAt, kPl0), c.moves);
    EXPECT_EQ(call(kBlocksTurnAt, kPl0), c.turn);
    EXPECT_EQ(call(kHoldBlocksWalkAt, kPl0), c.walk);
    EXPECT_EQ(call(kChainReadyAt, kPl0), c.chain);
  }
}

// ---- examine search -----------------------------------------------------------

class Pl00ExamineTest : public Pl00FireTest {
 protected:
  Pl00ExamineTest() {
    poke8(0x800A3962, 0xFF);  // no camera transition
    // Facing +z: the probes lie 80, 128 and 176 units along +z.
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    // This is -1.0 in 4.12 fixed point. The first search test finds its low half, 0xF000, in the
    // scratchpad.
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-4096); });
    put_pos(kPl0 + 20, 0, 0, 0);
    pl().set(kPl00Held, kExamine);
    box(kBox, 20, 100);
  }
  // A box takes six halfwords, 12 bytes, so the two boxes 16 bytes apart do not overlap.
  static constexpr uint32_t kBox = 0x80150000;
  static constexpr uint32_t kWideBox = 0x80150010;
  // A box of half size `half` around the object, heights within +-dy.
  void box(uint32_t at, int32_t half, int32_t dy) {
    const int32_t v[6] = {-half, half, -half, half, -dy, dy};
    // poke16 keeps the low half of the value, so -20 is stored as 0xFFEC.
    for (int i = 0; i < 6; ++i) poke16(at + 2 * uint32_t(i), uint32_t(v[i]));
  }
  void object(uint32_t work, int32_t z, uint32_t box_at, uint32_t pos_offset = 20) {
    // The search passes over a work whose first byte is 0, which is how a test takes an object out
    // again.
    poke8(work, 3);
    poke32(work + 16, box_at);
    put_pos(work + pos_offset, 0, 0, z);
  }
};

// The nearer object sits in the later pool entry, so the result shows that distance decides and
// not the first match. The stored distance runs from the player, 100, not from a probe.
TEST_F(Pl00ExamineTest, TheNearestBoxAheadIsChosen) {
  object(0x8009F108 + 960, 150, kBox);
  object(0x8009F108 + 2 * 960, 100, kBox);
  EXPECT_EQ(call(kExamineAt, kPl0), 1u);
  EXPECT_EQ(peek32(kPl0 + 388), 0x8009F108u + 2 * 960);
  EXPECT_EQ(peek_s16(kPl0 + 386), 100);
  EXPECT_EQ(peek16(0x1F800102), 0xF000u);
}

TEST_F(Pl00ExamineTest, TiesKeepThePoolOrderAndCommonClassesAreSkipped) {
  object(0x800C3580, 100, kBox);          // 1444-byte work
  object(0x800BF118, 100, kBox, 28);      // 80-byte work, first position block
  object(0x8009CF88, 90, kBox);           // 268-byte work of a common class
  // With 128 in this byte the work is skipped although it is nearest at 90; with 127, below, it
  // wins.
  poke8(0x8009CF88 + 2, 128);
  EXPECT_EQ(call(kExamineAt, kPl0), 1u);
  EXPECT_EQ(peek32(kPl0 + 388), 0x800C3580u);
  poke8(0x8009CF88 + 2, 127);
  EXPECT_EQ(call(kExamineAt, kPl0), 1u);
  EXPECT_EQ(peek32(kPl0 + 388), 0x8009CF88u);
  EXPECT_EQ(peek_s16(kPl0 + 386), 90);
  // The 80-byte work's second position block.
  fill(0x8009CF88, 8, 0);
  poke8(0x800C3580, 0);
  // The added 4 selects the position block at +56. The first block still says 100, so a distance
  // of 120 proves which one was read.
  poke8(0x800BF118, 3 | 4);
  put_pos(0x800BF118 + 56, 0, 0, 120);
  EXPECT_EQ(call(kExamineAt, kPl0), 1u);
  EXPECT_EQ(peek32(kPl0 + 388), 0x800BF118u);
  EXPECT_EQ(peek_s16(kPl0 + 386), 120);
}

TEST_F(Pl00ExamineTest, DistanceZeroAndTheReachAreNotHits) {
  // The wide box keeps the box test from deciding at 207 and 208, so the distance limit alone is
  // seen: 207 is a hit and 208 is not.
  box(kWideBox, 200, 100);
  object(0x8009F108, 0, kWideBox);
  pl().set(kPl00ExamineTarget, 0x1234);
  EXPECT_EQ(call(kExamineAt, kPl0), 0u);
  EXPECT_EQ(peek32(kPl0 + 388), 0u);
  put_pos(0x8009F108 + 20, 0, 0, 208);
  // A nonzero target is planted again so that the 0 read afterwards must come from this call.
  pl().set(kPl00ExamineTarget, 0x1234);
  EXPECT_EQ(call(kExamineAt, kPl0), 0u);
  EXPECT_EQ(peek32(kPl0 + 388), 0u);
  put_pos(0x8009F108 + 20, 0, 0, 207);
  EXPECT_EQ(call(kExamineAt, kPl0), 1u);
  EXPECT_EQ(peek_s16(kPl0 + 386), 207);
}

// Facing +z the probes stand at z 80, 128 and 176 with margins 12, 24 and
// 36: a box of half size 20 reaches x up to 20 + 36 = 56 from the last
// probe only, and the height difference must stay within the box's bounds.
TEST_F(Pl00ExamineTest, AnObjectBesideTheProbesOrOutOfHeightIsMissed) {
  struct test_case {
    const char* what;
    int32_t x, y, z;
    uint32_t found;
    int32_t distance;
  };
  // The distance ignores height: 100 up and 100 ahead gives 100. For x 56 and z 150 it is the root
  // of 25636, cut to 160. At z 80 only the first probe can reach, with 20 + 12 = 32 to each side,
  // so -33 misses.
  const test_case cases[] = {
      {"at the last probe's margin", 56, 0, 150, 1, 160},
      {"one unit past every probe's margin", 57, 0, 150, 0, 0},
      {"past the side of the first probe", -33, 0, 80, 0, 0},
      {"too high above the player", 0, 101, 100, 0, 0},
      {"too far below the player", 0, -101, 100, 0, 0},
      {"at the height bounds", 0, 100, 100, 1, 100},
  };
  for (const test_case& c : cases) {
    object(0x8009F108 + 960, c.z, kBox);
    // object() puts x and y at 0, so the full position has to be written after it.
    put_pos(0x8009F108 + 960 + 20, c.x, c.y, c.z);
    pl().set(kPl00ExamineTarget, 0x1234);
    // A miss clears the target but leaves the distance as it was, which this marker value shows.
    pl().set(kPl00ExamineDist, 0x5A5A);
    EXPECT_EQ(call(kExamineAt, kPl0), c.found) << c.what;
    EXPECT_EQ(peek32(kPl0 + 388), c.found ? 0x8009F108u + 960 : 0u) << c.what;
    EXPECT_EQ(peek_s16(kPl0 + 386), c.found ? c.distance : 0x5A5A) << c.what;
  }
}

TEST_F(Pl00ExamineTest, WhenTheSearchDoesNotRun) {
  // This object would be found at 100, so each 0 result comes from the condition under test.
  object(0x8009F108, 100, kBox);
  struct test_case {
    const char* what;
    uint32_t camera, shot, follow, held, airborne;
    uint32_t target_after;
  };
  // The refusals come in two sorts: a camera transition, a shot or a follow-up leaves the old
  // target, while a released button or being airborne clears it.
  const test_case cases[] = {
      {"camera transition", 5, 0, 0, kExamine, 0, 0x1234},
      {"shot", 0xFF, 64, 0, kExamine, 0, 0x1234},
      {"follow-up", 0xFF, 0, 1, kExamine, 0, 0x1234},
      {"released", 0xFF, 0, 0, 0, 0, 0},
      {"airborne", 0xFF, 0, 0, kExamine, 1, 0},
  };
  for (const test_case& c : cases) {
    poke8(0x800A3962, c.camera);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00FollowUp, c.follow);
    pl().set(kPl00Held, c.held);
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00ExamineTarget, 0x1234);
    EXPECT_EQ(call(kExamineAt, kPl0), 0u) << c.what;
    EXPECT_EQ(peek32(kPl0 + 388), c.target_after) << c.what;
  }
}

}  // namespace

}  // namespace pl00_fire_test
