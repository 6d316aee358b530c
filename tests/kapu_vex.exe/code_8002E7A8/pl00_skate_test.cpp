// Skating (through the hook table at its console address): the start and
// run-up, the gaits and leans of skating, the brake, the turn sparks, and
// the smoke puffs at the feet.
#include <gtest/gtest.h>

#include "port/core/binding/hooks.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_skate_test {

namespace {

using namespace kapu;
using namespace port_test;

// Each call runs one frame of the routine on poked player memory, pad and effect allocation words,
// and the test reads back what that frame left: sub-state at +10, speeds at +68 and +72, turn at
// +180, animation, sounds, effect works and the moves recorded by the fixture's import stub.
// Between them the cases go from the start through the run-up and skating to the brake, sub-states
// 0 to 5 of state 3. Player memory carries over from call to call within a test, so the loops
// reset the fields their expectations depend on. The last test calls a second routine directly on
// one effect work.
constexpr uint32_t kMoveStateAt = 0x8003D1E0;
constexpr uint32_t kFootSmokeAt = 0x80042528;

class Pl00SkateTest : public Pl00StatesTest {
 protected:
  Pl00SkateTest() {
    // The skating cases rely on the 2: with 1 here, a frame in sub-state 4 ends in the brake even
    // while the skate button is held.
    poke8(kPl0 + 363, 2);  // skating learnt
    poke8(kPl0 + 9, 3);
  }
};

TEST_F(Pl00SkateTest, TheSkateStateIsReachedThroughTheHookTable) {
  EXPECT_EQ(m()->def->table.find(kMoveStateAt), nullptr) << "it stays out of the dispatch";
  state(3, 0);
  port_args args;
  args.w[0] = kPl0;
  uint32_t result = 7;
  port_context* before = port_context_get();
  port_set_context(ctx());  // the body runs on the run's main instance
  EXPECT_EQ(hook_table_call(kMoveStateAt, &args, &result), 1);
  port_set_context(before);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_EQ(anim(), 56u);
}

TEST_F(Pl00SkateTest, TheStartCountsAndWaitsForTheRunUp) {
  poke8(kPl0 + 1098, 9);
  // The start adds bit 0x04 and must keep the bits already there: 0x41 becomes 0x45.
  poke8(kPl0 + 372, 0x41);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(anim(), 56u);
  EXPECT_EQ(peek8(kPl0 + 1098), 10u);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_EQ(peek8(kPl0 + 372), 0x45u);
  EXPECT_TRUE(moves.empty());

  // No frame event yet: the count goes on, nothing moves.
  poke8(kPl0 + 166, 0);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 1098), 11u);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_TRUE(moves.empty());

  // The event: skating speed, and the run-up moves until the animation ends.
  poke8(kPl0 + 166, 1);
  call(kMoveStateAt, kPl0);
  // The frame that sees the event no longer counts, so the 11 of the waiting frame stays.
  EXPECT_EQ(peek8(kPl0 + 1098), 11u);
  EXPECT_EQ(peek8(kPl0 + 10), 3u);
  EXPECT_EQ(peek_s16(kPl0 + 68), 832);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].forward, 832);
  EXPECT_EQ(moves[0].side, 0);
  EXPECT_TRUE(queued_sound_ids().empty());

  // The run-up's last frame: the skating sound and skating in the same frame.
  fresh_frame();
  poke8(kPl0 + 167, 255);
  pad(kBtnDash);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 4u);
  EXPECT_EQ(anim(), 57u);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{140, 143}));
  // Run-up and skating are both handled in this frame, yet it may hold one move; a second would
  // carry the player twice as far.
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_EQ(peek8(kPl0 + 1101), 1u);
}

// Forward speed picks the side speed: 256 at 832, 192 at 1024 and 320 at 640, negated for side 3.
// A lean by a side button turns by 64 against the side's sign. A held turn button replaces that
// turn with its own 24 and also picks the animation, while the side speed stays.
TEST_F(Pl00SkateTest, GaitsAndLeans) {
  struct test_case {
    const char* name;
    // The skate button is left out here because the loop adds it to each case; without it the
    // frame would end in the brake.
    uint32_t held;
    int32_t forward, side, turn;
    uint32_t anim;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> effects;
  };
  const test_case cases[] = {
      // Without one side button held the frame's side speed is 0.
      {"cruising", 0, 832, 0, 0, 57, {143}, {}},
      {"forward", kBtnFwd, 1024, 0, 0, 57, {143}, {}},
      {"back", kBtnBack, 640, 0, 0, 57, {143}, {131, 131}},
      {"back with side 1", kBtnBack | kBtnSide1, 640, 320, -64, 61, {}, {131, 131}},
      {"forward wins over back", kBtnFwd | kBtnBack, 1024, 0, 0, 57, {143}, {}},
      {"side 3 negates", kBtnSide3, 832, -256, 64, 60, {}, {}},
      {"side 3 negates forward", kBtnSide3 | kBtnFwd, 1024, -192, 64, 60, {}, {}},
      {"side 3 negates back", kBtnSide3 | kBtnBack, 640, -320, 64, 60, {}, {131, 131}},
      {"side 1", kBtnSide1, 832, 256, -64, 61, {}, {}},
      {"both sides", kBtnSide1 | kBtnSide3, 832, 0, 0, 57, {143}, {}},
      {"turning", kBtnTurn3, 832, 0, 24, 60, {}, {}},
      {"turning the other way", kBtnTurn1, 832, 0, -24, 61, {}, {}},
      {"turning keeps its lean", kBtnTurn1 | kBtnSide3, 832, -256, -24, 61, {}, {}},
      {"turning with a side", kBtnTurn3 | kBtnSide1, 832, 256, 24, 60, {}, {}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_frame();
    // fresh_frame() leaves the effect pool alone, so both allocation words are cleared here;
    // otherwise effects() would still list the smoke of earlier cases.
    poke32(kWork72Mask, 0);
    poke32(kWork72Mask + 4, 0);
    state(3, 4);
    // The expected turns of 24 are the first frame's value, so the turn speed has to start from 0.
    poke16(kPl0 + 180, 0);
    poke8(kPl0 + 1101, 0);
    // 99 is none of the expected animations, so a frame that requests nothing fails the check.
    poke8(kPl0 + 172, 99);
    pad(c.held | kBtnDash);
    call(kMoveStateAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 68), c.forward);
    EXPECT_EQ(peek_s16(kPl0 + 72), c.side);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(anim(), c.anim);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(effects(), c.effects);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].forward, c.forward);
    EXPECT_EQ(moves[0].vertical, 0);
    EXPECT_EQ(moves[0].side, c.side);
    EXPECT_EQ(peek8(kPl0 + 1101), 1u);
    EXPECT_EQ(peek8(kPl0 + 10), 4u);
  }
}

TEST_F(Pl00SkateTest, TheGlideSoundOfALeanPlaysWithItsOwnTurnButton) {
  // Turn masks sharing a bit: the turn by +298 comes with +296 held, and
  // that lean plays the glide.
  poke16(kPl0 + 296, 0x0004);
  // The held bit 0x0004 lies in both masks. The lean is then the one of +298, animation 60, which
  // is silent in the table above where the masks share no bit; here sound 143 is due.
  poke16(kPl0 + 298, 0x000C);
  pad(0x0004 | kBtnDash);
  state(3, 4);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(anim(), 60u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{143});
}

TEST_F(Pl00SkateTest, SmokePuffsNeedRoomInThePool) {
  fill_effect_pool();
  // Slots count from the top bit of each word, so the one clear bit, 0x80000000 >> 31, is slot 63.
  // Braking smoke takes two works when there is room; here the first fills slot 63 and the second
  // is dropped, while the speed still becomes 640.
  poke32(kWork72Mask + 4, 0xFFFFFFFE);  // one free work: the last
  state(3, 4);
  pad(kBtnBack | kBtnDash);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(peek16(0x800A3B40 + 72 * 63 + 2), 131u);
  EXPECT_EQ(peek32(kWork72Mask + 4), 0xFFFFFFFFu);
  EXPECT_EQ(peek_s16(kPl0 + 68), 640);
}

TEST_F(Pl00SkateTest, LettingGoOrLosingTheAbilityBrakesInThatFrame) {
  struct test_case {
    const char* name;
    uint32_t held, ability;
    uint32_t sub_after;
    std::vector<uint32_t> sounds;
    uint32_t anim;
  };
  // The first 143 belongs to the skating frame itself, as in the first case; entering the brake
  // then queues 142 and 143 behind it.
  const test_case cases[] = {
      {"skating on", kBtnDash, 2, 4, {143}, 57},
      {"skate button let go", 0, 2, 5, {143, 142, 143}, 58},
      {"ability lost", kBtnDash, 1, 5, {143, 142, 143}, 58},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_frame();
    state(3, 4);
    poke8(kPl0 + 172, 99);
    poke8(kPl0 + 363, c.ability);
    pad(c.held);
    call(kMoveStateAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(anim(), c.anim);
    ASSERT_EQ(moves.size(), 1u);  // the move comes first
    EXPECT_EQ(moves[0].forward, 832);
  }
}

TEST_F(Pl00SkateTest, BrakingGoesBelowZeroUntilTheBrakeAnimationEnds) {
  // The parameter 4 and the count 12 are nonzero so that the final checks can see them cleared.
  state(3, 5, 4);
  poke16(kPl0 + 68, 60);
  poke8(kPl0 + 1098, 12);
  pad(kBtnTurn3);
  // The brake takes 40 from the speed per frame without stopping at zero: 60, 20, -20, and -60 in
  // the closing frame below.
  for (int32_t speed : {20, -20}) {
    fresh_frame();
    call(kMoveStateAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 68), speed);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].forward, speed);
    EXPECT_EQ(moves[0].side, 0);
    EXPECT_EQ(peek8(kPl0 + 9), 3u);
    EXPECT_EQ(peek8(kPl0 + 10), 5u);
  }
  EXPECT_EQ(peek_s16(kPl0 + 180), 32);  // the brake still turns, at most 32
  fresh_frame();
  poke8(kPl0 + 167, 255);
  call(kMoveStateAt, kPl0);
  ASSERT_EQ(moves.size(), 1u);
  // The closing frame still moves with its own step, -20 - 40 = -60, and clears the stored speed
  // afterwards. Clearing it first would lose this move.
  EXPECT_EQ(moves[0].forward, -60);
  EXPECT_EQ(peek16(kPl0 + 68), 0u);
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 11), 0u);
  EXPECT_TRUE(queued_sound_ids().empty());
}

TEST_F(Pl00SkateTest, ATurnPressThrowsOneSparkAtFullSpeedOnly) {
  struct test_case {
    const char* name;
    uint32_t sub, frame_end, held, pressed;
    std::vector<uint32_t> effects;
  };
  // Effect 393 goes with +298 and 137 with +296, and the order in a list is slot order. In
  // sub-states 3 and 4 a spark needs a fresh press, but in sub-state 1 a held +296 is enough. A
  // frame that ends in the brake throws none, though it began in sub-state 4.
  const test_case cases[] = {
      {"press toward +298 in the run-up", 3, 0, kBtnTurn3, kBtnTurn3, {393}},
      {"press toward +296 in the run-up", 3, 0, kBtnTurn1, kBtnTurn1, {137}},
      {"press while skating", 4, 0, kBtnTurn1 | kBtnDash, kBtnTurn1, {137}},
      {"both pressed", 4, 0, kBtnTurn1 | kBtnTurn3 | kBtnDash, kBtnTurn1 | kBtnTurn3, {393, 137}},
      {"held, not pressed", 4, 0, kBtnTurn3 | kBtnDash, 0, {}},
      {"pressed as the brake starts", 4, 0, kBtnTurn3, kBtnTurn3, {}},
      {"pressed at the start", 0, 0, kBtnTurn3, kBtnTurn3, {}},
      {"landed holding +296", 1, 0, kBtnTurn1, 0, {137}},
      {"landed holding both, pressing +298", 1, 0, kBtnTurn1 | kBtnTurn3, kBtnTurn3, {137, 393}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the allocation words makes the sparks of each case start at slot 0, which the check
    // of the first bytes below counts on.
    poke32(kWork72Mask, 0);
    poke32(kWork72Mask + 4, 0);
    state(3, c.sub);
    poke8(kPl0 + 166, 0);
    poke8(kPl0 + 167, c.frame_end);
    pad(c.held, c.pressed);
    call(kMoveStateAt, kPl0);
    EXPECT_EQ(effects(), c.effects);
    for (uint32_t n = 0; n < c.effects.size(); ++n) EXPECT_EQ(peek8(0x800A3B40 + 72 * n), 1u);
  }
}

TEST_F(Pl00SkateTest, AFullPoolThrowsNoSpark) {
  fill_effect_pool();
  // The whole pool, 64 works of 72 bytes, is compared, so a spark written into a work that was
  // never allocated would show up.
  const std::vector<uint8_t> before = bytes(0x800A3B40, 64 * 72);
  state(3, 4);
  pad(kBtnTurn1 | kBtnDash, kBtnTurn1);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(bytes(0x800A3B40, 64 * 72), before);
}

TEST_F(Pl00SkateTest, SubStatesAboveBrakingDoNothing) {
  state(3, 6);
  poke16(kPl0 + 68, 500);
  pad(kBtnTurn3 | kBtnDash, kBtnTurn3);
  // The copy is taken after pad() and state(), since both write inside these 1524 bytes.
  const std::vector<uint8_t> before = bytes(kPl0, 1524);
  call(kMoveStateAt, kPl0);
  EXPECT_EQ(bytes(kPl0, 1524), before);
  EXPECT_TRUE(moves.empty());
  EXPECT_TRUE(effects().empty());
}

// Kind 0 smokes at the player's position, kind 1 at part 14 and kind 2 at part 11, each 16 higher
// in y: -200 gives -184, 15 gives 31 and 12 gives 28. Kind 3 still sets up the work but leaves x
// and z as they were.
TEST_F(Pl00SkateTest, FootSmokeByKind) {
  put_pos(kPl0 + 20, 100, -200, 300);
  put_pos(kPl0 + 1024, 11, 12, 13);  // part 11
  put_pos(kPl0 + 1048, 14, 15, 16);  // part 14
  struct test_case {
    uint32_t kind;
    bool placed;
    int32_t x, y, z;
  };
  const test_case cases[] = {
      {0, true, 100, -184, 300}, {1, true, 14, 31, 16}, {2, true, 11, 28, 13}, {3, false, 0, 0, 0},
  };
  // The caller hands over the work, so slot 5 is used directly without marking it in the
  // allocation words.
  const uint32_t e = 0x800A3B40 + 72 * 5;
  for (const test_case& c : cases) {
    fill(e, 72, 0x5A);
    // The two ranges are the places the routine may write: the first four bytes and the three
    // position halfwords.
    auto g = guard({{e, 4}, {e + 28, 6}}, 16, 0x5A);
    call(kFootSmokeAt, kPl0, e, c.kind);
    EXPECT_TRUE(g.intact()) << c.kind;
    EXPECT_EQ(peek16(e + 2), 131u) << c.kind;
    EXPECT_EQ(peek8(e), 3u) << c.kind;
    // This byte lies inside the first permitted range, so the guard cannot vouch for it and it is
    // checked on its own.
    EXPECT_EQ(peek8(e + 1), 0x5Au) << c.kind;
    if (c.placed) {
      EXPECT_EQ(peek_s16(e + 28), c.x) << c.kind;
      EXPECT_EQ(peek_s16(e + 30), c.y) << c.kind;
      EXPECT_EQ(peek_s16(e + 32), c.z) << c.kind;
    } else {
      EXPECT_EQ(peek16(e + 28), 0x5A5Au);
      EXPECT_EQ(peek16(e + 32), 0x5A5Au);
    }
  }
}

}  // namespace

}  // namespace pl00_skate_test
