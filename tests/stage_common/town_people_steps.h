// The townspeople's kit for their idle, pacing, shuttle and wander steps,
// their state and step dispatchers, set-up, frame and talk check: the
// parameterised suite TownPeopleSteps over one stage's copy (`people_copy`:
// the copy's routine addresses and tables), run at the copy's own console
// addresses with the module loaded on a synthetic image, the work filled
// with a pattern, the person away from the origin, and the move and turn
// calls answered and checked with their arguments. Stage 12's and stage
// 1B's copies instantiate it (tests/q5_st12/st12_people_steps_test.cpp,
// tests/q5_st1b/st1b_people_steps_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/support/stage_library_test.h"

namespace town_people_steps {

// The routines under test take this address as their argument, and the offsets written as kWork +
// n in the tests are byte offsets into that one 960-byte record.
constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
// The player's coordinates are written as 16-bit halfwords, four bytes apart. The nearness routine
// runs compiled and reads them from memory, so a test steers its answer by moving the player, not
// by scripting a reply.
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
// place() fills the work with this byte, so an expected value of kPattern means that the step must
// leave that byte alone. It is not a value the step computes.
constexpr uint8_t kPattern = 0x5A;
// The same marker as a halfword: a 16-bit field that still reads 0x5A5A after the call was not
// changed.
constexpr uint32_t kUntouched16 = 0x5A5A;

using port_test::expected_call;

// One stage's copies of the steps.
struct people_copy {
  const char* stage;
  const port::module_def* module;
  // A table with one byte per class, indexed by the class number at +2: the speed of class 40 is
  // the byte at walk_speeds + 40.
  uint32_t walk_speeds;
  // The tests run these with the step byte at 2, 4, 5, 6, 7 and 10 in this order. In pacing, +860
  // is the direction (0 outbound, 1 homebound), +862 the frames left of the leg, +870 its full
  // length and +848 the frame counter.
  uint32_t pace_walk, pace_turn_back, pace_turn_look, pace_look_wait, pace_look_end,
      pace_gesture_end;
  // Shuttle reads the same offsets differently: +864 is what is left of the leg, +870 its full
  // length, +862 whether a U-turn is due and +866 the sense of turning. A change to a shared
  // offset has to be checked per behaviour.
  uint32_t shuttle_start, shuttle_walk;
  // For a wanderer +860 and +862 are the half sizes of its rectangle and +870 is the step to enter
  // after a turn. When the player stops it, +864 and +866 keep the interrupted step and animation.
  uint32_t wander_start, wander_circle, wander_turn;
  // These run at steps 1, 2 and 3. The last is reached by class 73 alone among the classes tested;
  // class 40 returns to step 0 from the gesture.
  uint32_t idle_wait, idle_gesture, idle_gesture_end;
  uint32_t waits[3];  // the plain wait of pacing, shuttle and wander
  // Pacing's steps 0, 8 and 9: the start, the turn that ends one leg and begins the next, and the
  // wait while the player stands in the way.
  uint32_t pace_start, pace_turn_leg, pace_blocked;
  // Shuttle's steps 3, 5 and 6. The blocked step leaves its turn rate in +848 and its target in
  // +868, and the turn about reads both.
  uint32_t shuttle_uturn, shuttle_turn_about, shuttle_blocked;
  uint32_t wander_walk, wander_blocked;
  // The class states' dispatch and table; the four behaviours' step
  // dispatches and tables (idle, pacing, shuttle, wander).
  uint32_t state_dispatch, states;
  // Parallel arrays in the order idle, pacing, shuttle, wander: dispatch t reads the step byte at
  // +10 and calls through table t.
  uint32_t step_dispatches[4], step_tables[4];
  // The first two take the work alone. The class speed takes the work and a mode word, and mode 1
  // selects the walk table.
  uint32_t facing_substate, talk_check, class_speed;
  uint32_t player_near;  // the player-ahead box test the blocked steps ask
  uint32_t init, talk_block;  // the start-up and the talk data stored at +16
  // The behaviour table is indexed by the byte at +9, one word per entry. The shadow table has
  // twelve bytes per class, three words passed on to the shadow call.
  uint32_t main, behaviours, shadows;  // the frame, its behaviour and shadow tables
  // The three class rules take a class number as their argument instead of a work address, while
  // the release takes the work.
  uint32_t gesture_anim, stand_anim, walk_anim, release;  // the class rules; the 960 release
};
// GoogleTest finds this overload by argument-dependent lookup and prints the stage name for a
// parameter instead of its raw bytes. It is inline because the header is included by more than one
// test source.
inline void PrintTo(const people_copy& c, std::ostream* os) { *os << c.stage; }

// The nearness test is each overlay's own compiled routine; it reads the
// player's seeded position, its point ahead comes from the matrix stand-ins.
class TownPeopleSteps : public matrix_standins::WithMatrices<port_test::StageLibraryTest>,
                        public testing::WithParamInterface<people_copy> {
 protected:
  // GetParam() is already valid while the fixture is being constructed, so each instance is built
  // around the one module its parameter names.
  TownPeopleSteps() : WithMatrices(std::vector<const port::module_def*>{GetParam().module}) {
    // The difference target - heading, wrapped to -2048..2047, limited to
    // the rate either way.
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      // Worked through: target 30 from heading 4090 gives -4060, masked to 36, so the turn goes
      // forward across zero. Target 100 from heading 512 gives -412, masked to 3684 and brought
      // back to -412 by the next line, then limited to -64. A difference of exactly 2048 comes out
      // negative.
      int32_t d = ((int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF);
      if (d >= 2048) d -= 4096;
      const int32_t r = int16_t(c.args[2]);
      if (d > r) d = r;
      if (d < -r) d = -r;
      return uint32_t(d);
    });
    // A move shifts the person by the test's step.
    answer_import("func_8002FEA4", [this](const port_test::import_call&) {
      // Only the halfword position moves here; the 16.16 position at +28 is left as it was. A
      // fixed-point value that a test expects after a move must therefore come from the step
      // itself.
      poke16(kWork + 20, peek16(kWork + 20) + step_x);
      poke16(kWork + 24, peek16(kWork + 24) + step_z);
      return 0u;
    });
  }

  // A person of the class at (1000, 50, -2000), home there, heading 512,
  // walking at 24, the rest of its work a pattern.
  void place(const people_copy& c, uint32_t cls) {
    load(c.module);
    // The fill has to come before the pokes below, which would otherwise be overwritten. It also
    // gives each case a fresh record, so nothing a previous case wrote can satisfy the next one.
    fill(kWork, 960, kPattern);
    poke8(kWork + 2, cls);
    poke8(kWork + 167, 0x00);
    // Position (+20) and home (+852) start equal, as do heading (+86) and home heading (+850). A
    // test of the snap home must first move the person away, or the snap would not show.
    put_svector(kWork + 20, 1000, 50, -2000);
    put_svector(kWork + 852, 1000, 50, -2000);
    poke16(kWork + 86, 512);
    poke16(kWork + 850, 512);
    // The same 24 is the default speed in moves() and move_call(), so the three have to change
    // together.
    poke16(kWork + 68, 24);
    player_ahead(false);
    // The call record starts empty after each placement, which lets one test place the person
    // several times and still count single calls. The calls made by address are not cleared here;
    // tests that count those clear them themselves.
    import_calls.clear();
  }
  // The walks' test looks 64 units ahead with half size 100: for the person
  // at (1000, -2000) facing 512 that point is (954, -2046). Not ahead, the
  // player stands 200 units behind the person.
  void player_ahead(bool ahead) {
    // At heading 512, an eighth of a turn, 64 units ahead is about 46 along each axis, hence 954
    // and -2046. The other position has z -1800, which is 246 from that point and so outside the
    // half size of 100. Cases with the player ahead must keep the placed position and heading, or
    // the point moves away from the player.
    poke16(kPlayerX, ahead ? 954 : 1000);
    poke16(kPlayerZ, uint32_t(ahead ? -2046 : -1800));
  }
  void at_step(uint32_t s) { poke8(kWork + 10, s); }
  uint32_t step() { return peek8(kWork + 10); }
  uint32_t anim() { return peek8(kWork + 172); }
  // The end of an animation is bit 7 of the byte at +167; the steps that watch a gesture poll this
  // bit.
  void anim_ends(bool ended) { poke8(kWork + 167, ended ? 0x80 : 0x00); }
  // The moves made, each checked to carry the work, its speed and no turn.
  size_t moves(uint32_t speed = 24) {
    // A step that stood still records no call, so the loop checks nothing and the result is 0.
    // Callers must compare the count as well to prove that a move happened.
    const std::vector<port_test::import_call> calls = calls_of("func_8002FEA4");
    for (const port_test::import_call& m : calls) {
      EXPECT_EQ(m.args[0], kWork);
      EXPECT_EQ(m.args[1], speed);
      EXPECT_EQ(m.args[2], 0u);
      EXPECT_EQ(m.args[3], 0u);
    }
    return calls.size();
  }
  // The one turn call, checked for its target, heading and rate.
  void expect_turn_call(uint32_t target, uint32_t heading, uint32_t rate) {
    const std::vector<port_test::import_call> calls = calls_of("func_80031D5C");
    // A fatal assertion ends only this helper, not the test that called it. It does keep the
    // indexing below from reading an empty list when the step made no turn.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], target);
    EXPECT_EQ(calls[0].args[1], heading);
    EXPECT_EQ(calls[0].args[2], rate);
  }

  // The calls the steps make, with their words: the move at the speed, the
  // turn toward a target, and the nearness test (the player within 100 of
  // the point 64 ahead).
  static expected_call move_call(uint32_t speed = 24) {
    return {"func_8002FEA4", {kWork, speed, 0, 0}};
  }
  static expected_call turn_call(uint32_t target, uint32_t heading, uint32_t rate) {
    return {"func_80031D5C", {target, heading, rate}};
  }
  // The nearness test is a routine of the overlay at a different address in each stage, so its
  // expected call is keyed by address where the others are keyed by import name.
  static uint32_t near_routine() { return GetParam().player_near; }
  // The defaults are those of the walks. The frame and the start-up pass 0 ahead and the
  // activation distance as the half size, which makes a box centred on the person.
  static expected_call near_call(uint32_t ahead = 64, uint32_t half = 100) {
    return {near_routine(), {kWork, ahead, half}};
  }
  // A blocked step asks for the player only when its wait is over.
  void expect_nearness_only(bool asked) {
    if (asked)
      expect_calls({near_call()});
    else
      expect_calls({});
  }
  // The snap to the home point (1000, 50, -2000): the halfword position and
  // the 16.16 one.
  static std::vector<field_value> home_fields() {
    // The person's position is held twice, and a snap must write both forms or they disagree. For
    // z, -2000 is 0xF830 as a halfword and -2000 * 65536 as the 16.16 word.
    return {{20, 2, 1000}, {22, 2, 50},         {24, 2, uint32_t(-2000) & 0xFFFF},
            {28, 4, 1000u << 16}, {32, 4, 50u << 16}, {36, 4, uint32_t(-2000 * 65536)}};
  }

  // What one answered move adds to x and z. At the default of zero the person stays where the test
  // put it, however many moves are made.
  int32_t step_x = 0, step_z = 0;
};

// ---- pacing --------------------------------------------------------------------------------

TEST_P(TownPeopleSteps, APacerWalksItsLegThenLooksStopsForThePlayerOrChoosesAgain) {
  // The walk moves first, then counts the leg, then the frame counter, and asks for the player
  // last. A leg that ends therefore wins over the other two: with one frame left, +848 stays 5 and
  // step 5 follows even with the player ahead. Otherwise a counter reaching 0 goes to step 1, and
  // a player ahead stops the pacer at step 9 for 60 frames.
  const struct {
    const char* what;
    int32_t left, direction, frames;
    bool ahead;
    uint32_t step_after, anim_after, frames_after, left_after, target_after;
  } cases[] = {
      // The leg ends: look the far end's way (high nibble 4) or home's (low nibble 12).
      {"outbound leg done", 1, 0, 5, false, 5, kPattern, 5, 0, 1024},
      {"homebound leg done", 1, 1, 5, false, 5, kPattern, 5, 0, 3072},
      {"leg done before the player", 1, 0, 5, true, 5, kPattern, 5, 0, 1024},
      {"counter runs out", 9, 0, 1, false, 1, kPattern, 0, 8, kUntouched16},
      {"player ahead", 9, 1, 5, true, 9, 0, 60, 8, kUntouched16},
      {"walks on", 9, 0, 5, false, 2, kPattern, 4, 8, kUntouched16},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": " << c.what);
      place(copy, 40);
      // Each nibble is a heading in units of 256: the high 4 gives 1024 for the far end and the
      // low 12 gives 3072 for home. The one used depends on the direction of the leg that just
      // ended.
      poke8(kWork + 15, 0x4C);
      poke16(kWork + 862, uint32_t(c.left));
      poke16(kWork + 860, uint32_t(c.direction));
      poke16(kWork + 848, uint32_t(c.frames));
      at_step(2);
      player_ahead(c.ahead);
      std::vector<expected_call> calls = {move_call()};
      // The player test is expected only when neither the leg nor the counter ran out in this
      // frame, since both leave the walk before it is reached.
      if (c.left != 1 && c.frames != 1) calls.push_back(near_call());
      expect_calls(calls);
      expect_effect(kWork, {{10, 1, c.step_after},
                            {172, 1, c.anim_after},
                            {848, 2, c.frames_after},
                            {862, 2, c.left_after},
                            {100, 2, c.target_after},
                            {860, 2, uint32_t(c.direction)}});
      call(copy.pace_walk, kWork);
      EXPECT_EQ(moves(), 1u);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      EXPECT_EQ(peek16(kWork + 862), c.left_after);
      EXPECT_EQ(peek16(kWork + 100), c.target_after);
      EXPECT_EQ(peek16(kWork + 860), uint32_t(c.direction));
    }
  }
}

// Steps 4 and 5 of pacing and step 5 of wander turn 64 a frame toward +100;
// only the frame that finds no difference left moves on.
TEST_P(TownPeopleSteps, TheTurnStepsTurnAtSixtyFourAndMoveOnOnlyWhenFacingTheTarget) {
  // From 1000 to 1024 the turn covers the last 24 units, yet the step stays: it moves on only when
  // the turn routine answers 0, one frame later. From 4090, adding 36 gives 4126, which must be
  // masked to 30.
  const struct {
    const char* what;
    uint32_t heading, target, heading_after;
    bool done;
  } cases[] = {
      {"toward a larger heading", 512, 1024, 576, false},
      {"toward a smaller heading", 512, 100, 448, false},
      {"the last bit", 1000, 1024, 1024, false},
      {"across zero", 4090, 30, 30, false},
      {"facing it", 1536, 1536, 1536, true},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": " << c.what);
      // Pacing step 4: turning back mid-leg, the walked part is what is left.
      place(copy, 40);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 100, c.target);
      // The pacer is homebound with 15 of its 40 frames left. Turning back flips the direction to
      // 0 and leaves 40 - 15 = 25 frames, the distance already covered.
      poke16(kWork + 860, 1);
      poke16(kWork + 862, 15);
      poke16(kWork + 870, 40);
      at_step(4);
      expect_calls({turn_call(c.target, c.heading, 64)});
      expect_effect(kWork, {{86, 2, c.heading_after},
                            {10, 1, c.done ? 1u : 4u},
                            {860, 2, c.done ? 0u : 1u},
                            {862, 2, c.done ? 25u : 15u}});
      call(copy.pace_turn_back, kWork);
      ASSERT_EQ(calls_of("func_80031D5C").size(), 1u);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[0], c.target);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[1], c.heading);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[2], 64u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.done ? 1u : 4u);
      EXPECT_EQ(peek16(kWork + 860), c.done ? 0u : 1u);
      EXPECT_EQ(peek16(kWork + 862), c.done ? 25u : 15u);
      EXPECT_EQ(moves(), 0u);

      // Pacing step 5: facing the look heading, stand 20 frames.
      place(copy, 40);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 100, c.target);
      at_step(5);
      expect_calls({turn_call(c.target, c.heading, 64)});
      // Once the heading matches, the step loads 20 into the counter, sets animation 0 and enters
      // step 6. While turning, neither the counter nor the animation may change.
      expect_effect(kWork, {{86, 2, c.heading_after},
                            {10, 1, c.done ? 6u : 5u},
                            {848, 2, c.done ? 20u : kUntouched16},
                            {172, 1, c.done ? 0u : kPattern}});
      call(copy.pace_turn_look, kWork);
      ASSERT_EQ(calls_of("func_80031D5C").size(), 1u);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[2], 64u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.done ? 6u : 5u);
      EXPECT_EQ(peek16(kWork + 848), c.done ? 20u : kUntouched16);
      EXPECT_EQ(anim(), c.done ? 0u : kPattern);

      // Wander step 5: on to the step +870 names.
      place(copy, 40);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 100, c.target);
      // In wander this offset holds the number of the step to enter after the turn, not a leg
      // length: 2 resumes the walk, and the blocked step stores 1 to choose again.
      poke16(kWork + 870, 2);
      at_step(5);
      expect_calls({turn_call(c.target, c.heading, 64)});
      expect_effect(kWork, {{86, 2, c.heading_after}, {10, 1, c.done ? 2u : 5u}});
      call(copy.wander_turn, kWork);
      ASSERT_EQ(calls_of("func_80031D5C").size(), 1u);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[2], 64u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.done ? 2u : 5u);
      EXPECT_EQ(moves(), 0u);
    }
  }
}

// The counter is lowered before it is tested, so 3 becomes 2 and the person stays, while 1 becomes
// 0 and starts the gesture in the same frame with the counter reloaded to 70. The animation comes
// from the class rule: 8 for class 40, 9 for class 42 and 0 for class 57.
TEST_P(TownPeopleSteps, TheLookStandsTwentyFramesThenGesturesSeventyByClass) {
  const struct {
    uint32_t cls, frames;
    uint32_t step_after, anim_after, frames_after;
  } cases[] = {
      {40, 3, 6, kPattern, 2},
      {40, 1, 7, 8, 70},
      {42, 1, 7, 9, 70},
      {57, 1, 7, 0, 70},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": class " << c.cls << " counter "
                                      << c.frames);
      place(copy, c.cls);
      poke16(kWork + 848, c.frames);
      at_step(6);
      expect_calls({});
      expect_effect(kWork, {{10, 1, c.step_after}, {172, 1, c.anim_after}, {848, 2, c.frames_after}});
      call(copy.pace_look_wait, kWork);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    }
  }
}

// While time runs, a finished gesture falls back to animation 0, except for class 73. When the
// counter reaches 0 the leg is refilled from +870 (7 becomes 40) and the target is set: 2560, half
// a turn from 512, after an outbound leg, or 512 after a homebound one. The direction is not
// flipped yet, because step 8 still needs the old one to decide on the snap home.
TEST_P(TownPeopleSteps, AfterTheGestureALegIsSetUpFacingHomeOrOutwardClass73GesturesAgain) {
  const struct {
    const char* what;
    uint32_t cls;
    bool ended;
    uint32_t frames;
    int32_t direction;
    uint32_t step_after, anim_after, left_after, target_after;
  } cases[] = {
      {"gesture over, time runs", 40, true, 5, 0, 7, 0, 7, kUntouched16},
      {"gesture playing", 40, false, 5, 0, 7, kPattern, 7, kUntouched16},
      {"class 73 keeps its gesture", 73, true, 5, 0, 7, kPattern, 7, kUntouched16},
      {"at the far end: face home", 40, false, 1, 0, 8, 1, 40, 2560},
      {"at home: face outward", 40, true, 1, 1, 8, 1, 40, 512},
      {"class 73 at the far end", 73, true, 1, 0, 10, 9, 40, 2560},
      {"class 73 at home", 73, false, 1, 1, 10, 9, 40, 512},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": " << c.what);
      place(copy, c.cls);
      anim_ends(c.ended);
      poke16(kWork + 848, c.frames);
      poke16(kWork + 860, uint32_t(c.direction));
      poke16(kWork + 862, 7);
      poke16(kWork + 870, 40);
      at_step(7);
      expect_calls({});
      expect_effect(kWork, {{10, 1, c.step_after},
                            {172, 1, c.anim_after},
                            {848, 2, c.frames - 1},
                            {862, 2, c.left_after},
                            {100, 2, c.target_after},
                            {86, 2, 512}});
      call(copy.pace_look_end, kWork);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames - 1);
      EXPECT_EQ(peek16(kWork + 862), c.left_after);
      EXPECT_EQ(peek16(kWork + 100), c.target_after);
      // The new heading is only stored as a target at +100; the turning itself is left to the step
      // that follows.
      EXPECT_EQ(peek16(kWork + 86), 512u) << "no turn here";
    }
  }
}

// This step has no counter: only the end bit of the animation releases it. It then sets animation
// 1 and enters step 8, which relies on the leg and target that step 7 has already prepared.
TEST_P(TownPeopleSteps, Class73sSecondGestureEndsIntoTheTurnForTheNextLeg) {
  {
    const people_copy& copy = GetParam();
    for (bool ended : {false, true}) {
      SCOPED_TRACE(testing::Message() << copy.stage << (ended ? ": ended" : ": playing"));
      place(copy, 73);
      anim_ends(ended);
      at_step(10);
      expect_calls({});
      expect_effect(kWork, {{10, 1, ended ? 8u : 10u}, {172, 1, ended ? 1u : kPattern}});
      call(copy.pace_gesture_end, kWork);
      EXPECT_EQ(step(), ended ? 8u : 10u);
      EXPECT_EQ(anim(), ended ? 1u : kPattern);
    }
  }
}

// ---- shuttle -------------------------------------------------------------------------------

TEST_P(TownPeopleSteps, AShuttleStartsOutboundWithAFullLegAndNoUTurnDue) {
  {
    const people_copy& copy = GetParam();
    SCOPED_TRACE(copy.stage);
    place(copy, 40);
    // The leg byte counts in units of 8 frames, so 6 gives 48. The start stores it both as the
    // full length at +870 and as what is left at +864.
    poke8(kWork + 14, 6);
    at_step(0);
    expect_calls({});
    expect_effect(kWork, {{10, 1, 1},
                          {866, 2, 0},
                          {860, 2, 0},
                          {862, 2, 0},
                          {70, 4, 0},
                          {870, 2, 48},
                          {864, 2, 48},
                          {68, 2, 24}});
    call(copy.shuttle_start, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek16(kWork + 866), 0u);
    EXPECT_EQ(peek16(kWork + 860), 0u);
    EXPECT_EQ(peek16(kWork + 862), 0u);
    EXPECT_EQ(peek32(kWork + 70), 0u);
    EXPECT_EQ(peek16(kWork + 870), 48u);
    EXPECT_EQ(peek16(kWork + 864), 48u);
    // The start leaves the frame counter and the turn-about target alone, so their patterns
    // survive.
    EXPECT_EQ(peek16(kWork + 848), kUntouched16);
    EXPECT_EQ(peek16(kWork + 868), kUntouched16);
    EXPECT_EQ(peek16(kWork + 68), 24u);
    EXPECT_EQ(moves(), 0u);
  }
}

// The person snaps home in two cases: an outbound leg with its full length left (40 of 40), and a
// reversed leg that ends at home. The first takes heading 512, the second 2560. Position errors
// gathered before are thus not carried into the next leg.
TEST_P(TownPeopleSteps, AShuttleSnapsHomeAtALegsStartWalksAndEndsTheLegOrStops) {
  const struct {
    const char* what;
    int32_t sense, direction, leg_left, due, frames;
    bool ahead;
    bool snaps;
    uint32_t heading_after, step_after, leg_left_after, due_after, frames_after, target_after,
        anim_after;
  } cases[] = {
      {"outbound leg starts", 0, 0, 40, 0, 5, false, true, 512, 2, 39, 0, 4, kUntouched16,
       kPattern},
      {"reversed leg ends at home", 1, 0, 1, 1, 5, false, true, 2560, 1, 0, 0, 5, 512, kPattern},
      {"homebound: no snap", 0, 1, 40, 0, 5, false, false, 2000, 2, 39, 0, 4, kUntouched16,
       kPattern},
      {"mid-leg", 0, 0, 20, 0, 5, false, false, 2000, 2, 19, 0, 4, kUntouched16, kPattern},
      {"leg done", 0, 0, 1, 0, 5, false, false, 2000, 1, 0, 1, 5, 0xFD0, kPattern},
      {"counter runs out", 0, 0, 20, 0, 1, false, false, 2000, 1, 19, 0, 0, kUntouched16,
       kPattern},
      {"player ahead", 0, 0, 20, 0, 5, true, false, 512, 6, 19, 0, 60, kUntouched16, 0},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": " << c.what);
      place(copy, 40);
      // Drifted off the line, except where the player test needs the home
      // point and heading.
      if (!c.ahead) {
        put_svector(kWork + 20, 1013, 50, -1990);
        poke16(kWork + 86, 2000);
      }
      player_ahead(c.ahead);
      // These fields together select the case. When a leg ends, the arc's target is half a turn
      // from the heading: 2000 gives 0xFD0 (4048), and the snapped 2560 gives 512. The due flag
      // goes from 0 to 1 after a normal leg and from 1 to 0 after the reversed one, and the frame
      // counter keeps its 5.
      poke16(kWork + 866, uint32_t(c.sense));
      poke16(kWork + 860, uint32_t(c.direction));
      poke16(kWork + 864, uint32_t(c.leg_left));
      poke16(kWork + 870, 40);
      poke16(kWork + 862, uint32_t(c.due));
      poke16(kWork + 848, uint32_t(c.frames));
      at_step(2);
      std::vector<expected_call> calls = {move_call()};
      // As in pacing, the end of the leg or of the counter leaves the step before the player is
      // looked for.
      if (c.leg_left != 1 && c.frames != 1) calls.push_back(near_call());
      expect_calls(calls);
      std::vector<field_value> fields = {{86, 2, c.heading_after},
                                         {10, 1, c.step_after},
                                         {864, 2, c.leg_left_after},
                                         {862, 2, c.due_after},
                                         {848, 2, c.frames_after},
                                         {100, 2, c.target_after},
                                         {172, 1, c.anim_after},
                                         {860, 2, uint32_t(c.direction)}};
      if (c.snaps)
        for (const field_value& f : home_fields()) fields.push_back(f);
      expect_effect(kWork, fields);
      call(copy.shuttle_walk, kWork);
      EXPECT_EQ(moves(), 1u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      if (c.snaps) {
        expect_svector(kWork + 20, 1000, 50, -2000);
        EXPECT_EQ(peek_s32(kWork + 28), 1000 << 16);
        EXPECT_EQ(peek_s32(kWork + 32), 50 << 16);
        EXPECT_EQ(peek_s32(kWork + 36), -2000 * 65536);
      } else if (!c.ahead) {
        expect_svector(kWork + 20, 1013, 50, -1990);
        // Without a snap the 16.16 position is not written at all: it still holds the fill
        // pattern.
        EXPECT_EQ(peek32(kWork + 28), 0x5A5A5A5Au);
      }
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(peek16(kWork + 864), c.leg_left_after);
      EXPECT_EQ(peek16(kWork + 862), c.due_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      EXPECT_EQ(peek16(kWork + 100), c.target_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 860), uint32_t(c.direction));
    }
  }
}

// ---- wander --------------------------------------------------------------------------------

TEST_P(TownPeopleSteps, AWandererStartsWithItsClassesWalkSpeedAndItsRectangle) {
  {
    const people_copy& copy = GetParam();
    SCOPED_TRACE(copy.stage);
    place(copy, 40);
    poke8(copy.walk_speeds + 40, 28);
    // The neighbouring entry gets a different speed, so an index that is one too high would give
    // 99 instead of 28.
    poke8(copy.walk_speeds + 41, 99);
    // The two bytes are half sizes in units of 16: 5 gives 80 along x and 3 gives 48 along z. The
    // leg bytes of pacing and shuttle count in units of 8 instead.
    poke8(kWork + 14, 5);
    poke8(kWork + 15, 3);
    at_step(0);
    expect_calls({});
    expect_effect(kWork, {{10, 1, 1}, {70, 4, 0}, {68, 2, 28}, {860, 2, 80}, {862, 2, 48}});
    call(copy.wander_start, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek32(kWork + 70), 0u);
    EXPECT_EQ(peek16(kWork + 68), 28u);
    EXPECT_EQ(peek16(kWork + 860), 80u);
    EXPECT_EQ(peek16(kWork + 862), 48u);
    EXPECT_EQ(peek16(kWork + 848), kUntouched16);
    EXPECT_EQ(peek16(kWork + 870), kUntouched16);
  }
}

// Each frame adds 128 to the heading, one thirty-second of the 4096-unit turn: 512 becomes 640,
// and 4000 becomes 4128, masked to 32. The counter's last frame still turns and moves before step
// 1 is entered.
TEST_P(TownPeopleSteps, ACircleTurnsAnEighthOfASixteenthAFrameUntilTheCounterOrThePlayer) {
  const struct {
    const char* what;
    uint32_t heading, frames;
    bool ahead;
    uint32_t heading_after, frames_after, step_after, anim_after;
    size_t moves;
  } cases[] = {
      {"circling", 512, 5, false, 640, 4, 4, kPattern, 1},
      {"across zero", 4000, 5, false, 32, 4, 4, kPattern, 1},
      {"the last frame still moves", 512, 1, false, 640, 0, 1, kPattern, 1},
      {"player ahead", 512, 5, true, 512, 5, 6, 0, 0},
  };
  {
    const people_copy& copy = GetParam();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.stage << ": " << c.what);
      place(copy, 40);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 848, c.frames);
      player_ahead(c.ahead);
      at_step(4);
      std::vector<field_value> fields = {{86, 2, c.heading_after},
                                         {848, 2, c.frames_after},
                                         {10, 1, c.step_after},
                                         {172, 1, c.anim_after}};
      if (c.moves) {
        // Here the player is looked for first, before the turn, the move and the countdown. A
        // blocked frame thus leaves heading and counter unchanged, and the question is asked even
        // on the counter's last frame.
        expect_calls({near_call(), move_call()});
      } else {
        expect_calls({near_call()});
        // Stopped, it keeps the step and animation the player stopped it in.
        fields.push_back({864, 2, 4});
        // The animation byte is widened to a halfword, so 0x5A is expected as 0x005A and the upper
        // byte of the fill must be gone.
        fields.push_back({866, 2, kPattern});
      }
      expect_effect(kWork, fields);
      call(copy.wander_circle, kWork);
      EXPECT_EQ(moves(), c.moves);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
    }
  }
}

// ---- idle and the plain waits ------------------------------------------------------------------

TEST_P(TownPeopleSteps, IdleWaitsThenGesturesAndClass73GesturesTwice) {
  // The wait reloads the counter as it ends: 1 for an ordinary class, 120 for class 73. The
  // gesture first runs that counter down to 0 and only then looks at the end bit, so an animation
  // that ended early is held. A counter already at 0 stays 0 here, unlike in the plain waits.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t routine_index;  // 0 wait, 1 gesture, 2 second gesture
    uint32_t cls, step, frames;
    bool ended;
    uint32_t step_after, anim_after, frames_after;
  } cases[] = {
      {"waiting", 0, 40, 1, 3, false, 1, kPattern, 2},
      {"wait over", 0, 40, 1, 1, false, 2, 8, 1},
      {"wait over, class 73 holds 120", 0, 73, 1, 1, false, 2, 8, 120},
      {"wait over, class 42's gesture", 0, 42, 1, 1, false, 2, 9, 1},
      {"hold runs before the end is watched", 1, 40, 2, 2, true, 2, kPattern, 1},
      {"gesture playing", 1, 40, 2, 0, false, 2, kPattern, 0},
      {"gesture over", 1, 40, 2, 0, true, 0, kPattern, 0},
      {"hold's last frame, gesture over", 1, 40, 2, 1, true, 0, kPattern, 0},
      {"class 73: the second gesture", 1, 73, 2, 0, true, 3, 9, 0},
      {"second gesture playing", 2, 73, 3, 7, false, 3, kPattern, 7},
      {"second gesture over", 2, 73, 3, 7, true, 0, kPattern, 7},
  };
  // The order has to match routine_index in the table above: wait, gesture, second gesture.
  const uint32_t routines[] = {copy.idle_wait, copy.idle_gesture, copy.idle_gesture_end};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, c.cls);
    at_step(c.step);
    poke16(kWork + 848, c.frames);
    anim_ends(c.ended);
    expect_calls({});
    expect_effect(kWork, {{10, 1, c.step_after}, {172, 1, c.anim_after}, {848, 2, c.frames_after}});
    call(routines[c.routine_index], kWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    EXPECT_EQ(moves(), 0u);
  }
}

TEST_P(TownPeopleSteps, EachPlainWaitCountsDownToTheChoiceAndAZeroWraps) {
  const people_copy& copy = GetParam();
  for (uint32_t wait : copy.waits) {
    // The wait serves whichever step it is entered from: while counting it leaves 3 or 4 in place,
    // and at the end it writes 1.
    for (uint32_t s : {3u, 4u}) {
      SCOPED_TRACE(testing::Message() << std::hex << wait << std::dec << " at step " << s);
      place(copy, 40);
      at_step(s);
      poke16(kWork + 848, 3);
      expect_calls({});
      expect_effect(kWork, {{10, 1, s}, {848, 2, 2}});
      call(wait, kWork);
      EXPECT_EQ(step(), s);
      EXPECT_EQ(peek16(kWork + 848), 2u);
      // The counter is lowered before it is compared with 0, so starting from 0 it wraps to 0xFFFF
      // and the wait goes on. Whoever enters a wait must load at least 1. The work is not placed
      // again between the three calls, so the step is also shown to survive the first two.
      poke16(kWork + 848, 0);
      expect_calls({});
      expect_effect(kWork, {{10, 1, s}, {848, 2, 0xFFFF}});
      call(wait, kWork);
      EXPECT_EQ(step(), s);
      EXPECT_EQ(peek16(kWork + 848), 0xFFFFu) << "65535 frames to go";
      poke16(kWork + 848, 1);
      expect_calls({});
      expect_effect(kWork, {{10, 1, 1}, {848, 2, 0}});
      call(wait, kWork);
      EXPECT_EQ(step(), 1u);
      EXPECT_EQ(peek16(kWork + 848), 0u);
      EXPECT_EQ(anim(), kPattern);
    }
  }
}

// ---- pacing: start, the turn for the next leg, blocked ---------------------------------------

TEST_P(TownPeopleSteps, APacerStartsOutboundWithItsLegAndWalkSpeed) {
  const people_copy& copy = GetParam();
  place(copy, 40);
  poke8(copy.walk_speeds + 40, 28);
  poke8(copy.walk_speeds + 41, 99);
  // The leg byte is in units of 8 frames: 5 gives 40, stored both as the length at +870 and as
  // what is left at +862. The speed 28 comes from the class's table byte and replaces the 24 of
  // place().
  poke8(kWork + 14, 5);
  at_step(0);
  expect_calls({});
  expect_effect(kWork,
                {{10, 1, 1}, {860, 2, 0}, {870, 2, 40}, {862, 2, 40}, {70, 4, 0}, {68, 2, 28}});
  call(copy.pace_start, kWork);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek16(kWork + 860), 0u);
  EXPECT_EQ(peek16(kWork + 870), 40u);
  EXPECT_EQ(peek16(kWork + 862), 40u);
  EXPECT_EQ(peek32(kWork + 70), 0u);
  EXPECT_EQ(peek16(kWork + 68), 28u);
  EXPECT_EQ(peek16(kWork + 848), kUntouched16);
}

TEST_P(TownPeopleSteps, TheTurnForTheNextLegSnapsHomeOnlyAfterTheHomeboundLeg) {
  // When the heading matches the target the direction flips. Arriving with direction 1 means that
  // the person is back home, so position and heading are reset there: 3000 becomes the home
  // heading 512. Arriving with direction 0 it stands at the far end, where a snap home would throw
  // it across its whole leg.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t heading, target;
    int32_t direction;
    uint32_t heading_after, step_after;
    int32_t direction_after;
    bool snaps;
  } cases[] = {
      {"still turning", 1000, 1500, 1, 1064, 8, 1, false},
      {"outbound leg done: no snap", 2560, 2560, 0, 2560, 1, 1, false},
      {"homebound leg done: home point and heading", 3000, 3000, 1, 512, 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    // Put off the home point by (13, 10), so that the snapping case and the two others leave
    // visibly different positions.
    put_svector(kWork + 20, 1013, 50, -1990);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 100, c.target);
    poke16(kWork + 860, uint32_t(c.direction));
    at_step(8);
    expect_calls({turn_call(c.target, c.heading, 64)});
    std::vector<field_value> fields = {{86, 2, c.heading_after},
                                       {10, 1, c.step_after},
                                       {860, 2, uint32_t(c.direction_after)}};
    if (c.snaps)
      for (const field_value& f : home_fields()) fields.push_back(f);
    expect_effect(kWork, fields);
    call(copy.pace_turn_leg, kWork);
    expect_turn_call(c.target, c.heading, 64);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek_s16(kWork + 860), c.direction_after);
    if (c.snaps) {
      expect_svector(kWork + 20, 1000, 50, -2000);
      EXPECT_EQ(peek_s32(kWork + 28), 1000 << 16);
      EXPECT_EQ(peek_s32(kWork + 32), 50 << 16);
      EXPECT_EQ(peek_s32(kWork + 36), -2000 * 65536);
    } else {
      expect_svector(kWork + 20, 1013, 50, -1990);
      EXPECT_EQ(peek32(kWork + 28), 0x5A5A5A5Au);
    }
  }
}

TEST_P(TownPeopleSteps, ABlockedPacerWaitsThenTurnsBackOnlyPastTheLegsFirstFiveFrames) {
  // When the wait runs out with the player still there, the walked part decides. With 34 of 40
  // left, 6 frames were walked and the pacer turns back toward 2560, half a turn from 512. With 35
  // left only 5 were walked, so it waits another 60 frames.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t frames, left;
    bool ahead;
    uint32_t step_after, frames_after, anim_after, target_after;
  } cases[] = {
      {"still waiting", 5, 20, true, 9, 4, kPattern, kUntouched16},
      {"player gone", 1, 20, false, 1, 0, kPattern, kUntouched16},
      {"turns back", 1, 34, true, 4, 0, 1, 2560},
      {"too early in the leg: waits again", 1, 35, true, 9, 60, kPattern, kUntouched16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    poke16(kWork + 848, c.frames);
    poke16(kWork + 862, c.left);
    poke16(kWork + 870, 40);
    player_ahead(c.ahead);
    at_step(9);
    // The countdown guards the question: with 5 frames to go the step must not call the nearness
    // routine at all.
    expect_nearness_only(c.frames == 1);
    expect_effect(kWork, {{10, 1, c.step_after},
                          {848, 2, c.frames_after},
                          {172, 1, c.anim_after},
                          {100, 2, c.target_after}});
    call(copy.pace_blocked, kWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 100), c.target_after);
    EXPECT_EQ(moves(), 0u);
  }
}

// ---- shuttle: the arc, the turn about, blocked -------------------------------------------------

TEST_P(TownPeopleSteps, TheUTurnArcKeepsItsSenseEndsANewLegOrFreezesForThePlayer) {
  // The turn routine's answer is used for its size while the sense gives the sign: sense 0 adds,
  // sense 1 subtracts. Target 300 from 512 with sense 0 therefore goes up to 612 and takes the
  // long way round. An answer of 0 ends the arc: the leg is refilled to 48, the direction flips,
  // the due flag is cleared and step 1 follows.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    int32_t sense;
    uint32_t target, frames;
    bool ahead;
    uint32_t heading_after, step_after, frames_after, anim_after;
    size_t moves;
    bool arc_done;
  } cases[] = {
      {"with the sense", 0, 700, 9, false, 612, 3, 8, kPattern, 1, false},
      {"against the sense: the long way", 0, 300, 9, false, 612, 3, 8, kPattern, 1, false},
      {"shrinking sense", 1, 300, 9, false, 412, 3, 8, kPattern, 1, false},
      {"shrinking sense, target ahead", 1, 700, 9, false, 412, 3, 8, kPattern, 1, false},
      {"counter out: choose again, still turning", 0, 700, 1, false, 612, 1, 0, kPattern, 1,
       false},
      {"blocked: frozen", 0, 700, 9, true, 512, 6, 60, 0, 0, false},
      {"arc done", 0, 512, 9, false, 512, 1, 9, kPattern, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    // The arc's turn rate is this byte taken as it is, so 100 turns 100 units a frame.
    poke8(kWork + 15, 100);
    poke16(kWork + 866, uint32_t(c.sense));
    poke16(kWork + 100, c.target);
    poke16(kWork + 848, c.frames);
    poke16(kWork + 860, 1);
    poke16(kWork + 862, 1);
    poke16(kWork + 864, 0);
    poke16(kWork + 870, 48);
    player_ahead(c.ahead);
    at_step(3);
    std::vector<expected_call> calls = {turn_call(c.target, 512, 100)};
    // The order is turn, player, move. A finished arc or an expired counter skips the question but
    // still moves, while a player ahead stops the frame before heading or position change.
    if (!c.arc_done && c.frames != 1) calls.push_back(near_call());
    if (c.moves) calls.push_back(move_call());
    expect_calls(calls);
    expect_effect(kWork, {{86, 2, c.heading_after},
                          {10, 1, c.step_after},
                          {848, 2, c.frames_after},
                          {172, 1, c.anim_after},
                          {864, 2, c.arc_done ? 48u : 0u},
                          {860, 2, c.arc_done ? 0u : 1u},
                          {862, 2, c.arc_done ? 0u : 1u}});
    call(copy.shuttle_uturn, kWork);
    expect_turn_call(c.target, 512, 100);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(moves(), c.moves);
    EXPECT_EQ(peek16(kWork + 864), c.arc_done ? 48u : 0u);
    EXPECT_EQ(peek16(kWork + 860), c.arc_done ? 0u : 1u);
    EXPECT_EQ(peek16(kWork + 862), c.arc_done ? 0u : 1u);
  }
}

TEST_P(TownPeopleSteps, ATurnAboutFlipsTheSenseAndGivesTheRestOfTheLeg) {
  // A finished turn about flips the sense and leaves 48 - 20 + 1 = 29 frames to walk back. The
  // direction flips only when a U-turn was due. Until the heading matches, none of these fields
  // may change.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t target;
    int32_t due;
    uint32_t heading_after, step_after;
    int32_t direction_after, sense_after;
    uint32_t leg_after;
  } cases[] = {
      {"still turning at the counter's rate", 2000, 1, 542, 5, 0, 1, 20},
      {"done, U-turn due: the direction flips", 512, 1, 512, 1, 1, 0, 29},
      {"done, no U-turn due", 512, 0, 512, 1, 0, 0, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    poke16(kWork + 868, c.target);
    // In this step +848 is the turn rate, not a countdown: 30 moves the heading from 512 to 542
    // and is still 30 afterwards.
    poke16(kWork + 848, 30);
    poke16(kWork + 862, uint32_t(c.due));
    poke16(kWork + 860, 0);
    poke16(kWork + 866, 1);
    poke16(kWork + 870, 48);
    poke16(kWork + 864, 20);
    at_step(5);
    expect_calls({turn_call(c.target, 512, 30)});
    expect_effect(kWork, {{86, 2, c.heading_after},
                          {10, 1, c.step_after},
                          {860, 2, uint32_t(c.direction_after)},
                          {866, 2, uint32_t(c.sense_after)},
                          {864, 2, c.leg_after},
                          {848, 2, 30}});
    call(copy.shuttle_turn_about, kWork);
    expect_turn_call(c.target, 512, 30);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek_s16(kWork + 860), c.direction_after);
    EXPECT_EQ(peek_s16(kWork + 866), c.sense_after);
    EXPECT_EQ(peek16(kWork + 864), c.leg_after);
    EXPECT_EQ(peek16(kWork + 848), 30u);
  }
}

TEST_P(TownPeopleSteps, ABlockedShuttleTurnsAboutIfThePlayerStaysElseChoosesAgain) {
  // With the player still there at the end of the wait, the step stores 2560, half a turn from
  // 512, at +868 and puts 100 in +848. The turn about then uses that 100 as its rate. If the
  // player has left, step 1 chooses again.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t frames;
    bool ahead;
    uint32_t step_after, frames_after, anim_after, about_after;
  } cases[] = {
      {"waiting", 5, true, 6, 4, kPattern, kUntouched16},
      {"player stays", 1, true, 5, 100, 1, 2560},
      {"player gone", 1, false, 1, 0, kPattern, kUntouched16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    poke16(kWork + 848, c.frames);
    player_ahead(c.ahead);
    at_step(6);
    expect_nearness_only(c.frames == 1);
    expect_effect(kWork, {{10, 1, c.step_after},
                          {848, 2, c.frames_after},
                          {172, 1, c.anim_after},
                          {868, 2, c.about_after}});
    call(copy.shuttle_blocked, kWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 868), c.about_after);
  }
}

// ---- wander: the walk in its rectangle, blocked ----------------------------------------------

TEST_P(TownPeopleSteps, AWandererBouncesOffItsRectangleAndStopsForThePlayer) {
  // Around home (1000, -2000) the half sizes 80 and 48 allow x 920 to 1080 and z -2048 to -1952,
  // and the position is clamped to these. An x edge mirrors the heading as 4096 - heading (1024
  // gives 3072), a z edge as 2048 - heading (3000 gives 3144 after masking). With both edges the z
  // mirror of the original heading replaces the x one.
  const people_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t cls;
    bool ahead;
    int32_t dx, dz;
    uint32_t heading, frames;
    int32_t x, z;
    uint32_t target, frames_after, step_after, next_after;
    size_t moves;
  } cases[] = {
      {"inside", 40, false, 0, 0, 512, 20, 1000, -2000, kUntouched16, 19, 2, kUntouched16, 1},
      {"counter out", 40, false, 6, 0, 512, 1, 1006, -2000, kUntouched16, 0, 1, kUntouched16, 1},
      {"x edge: unmasked mirror", 40, false, 90, 0, 0, 20, 1080, -2000, 4096, 29, 5, 2, 1},
      {"low x edge", 40, false, -90, 0, 1024, 20, 920, -2000, 3072, 29, 5, 2, 1},
      {"both edges: the z mirror", 40, false, 90, 70, 512, 20, 1080, -1952, 1536, 39, 5, 2, 1},
      {"low z edge", 40, false, 0, -70, 3000, 20, 1000, -2048, 3144, 29, 5, 2, 1},
      {"player ahead", 40, true, 0, 0, 512, 20, 1000, -2000, kUntouched16, 20, 1, kUntouched16,
       0},
      {"player ahead of class 42", 42, true, 0, 0, 512, 20, 1000, -2000, kUntouched16, 20, 6,
       kUntouched16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, c.cls);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 860, 80);
    poke16(kWork + 862, 48);
    // Each edge touched adds 10 frames before the usual count of one: 20 becomes 29 for one edge
    // and 39 for two. With the player ahead the counter is not lowered.
    poke16(kWork + 848, c.frames);
    player_ahead(c.ahead);
    // The answered move applies this shift, which is how a case carries the person past an edge in
    // a single frame.
    step_x = c.dx;
    step_z = c.dz;
    at_step(2);
    if (c.moves)
      expect_calls({near_call(), move_call()});
    else
      expect_calls({near_call()});
    std::vector<field_value> fields = {{20, 2, uint32_t(c.x) & 0xFFFF},
                                       {24, 2, uint32_t(c.z) & 0xFFFF},
                                       {100, 2, c.target},
                                       {848, 2, c.frames_after},
                                       {10, 1, c.step_after},
                                       {870, 2, c.next_after}};
    if (c.step_after == 6) {
      // Class 42 keeps the step and animation the player stopped it in.
      fields.push_back({864, 2, 2});
      fields.push_back({866, 2, kPattern});
    }
    // After a move the step rewrites the whole 16.16 position from the halfword one, even when no
    // edge was touched. Without it the two copies would disagree after a clamp.
    if (c.moves) {
      fields.push_back({28, 4, uint32_t(c.x * 65536)});
      fields.push_back({32, 4, 50u << 16});
      fields.push_back({36, 4, uint32_t(c.z * 65536)});
    }
    expect_effect(kWork, fields);
    call(copy.wander_walk, kWork);
    EXPECT_EQ(moves(), c.moves);
    expect_svector(kWork + 20, c.x, 50, c.z);
    if (c.moves) {
      EXPECT_EQ(peek_s32(kWork + 28), c.x * 65536);
      EXPECT_EQ(peek_s32(kWork + 32), 50 << 16);
      EXPECT_EQ(peek_s32(kWork + 36), c.z * 65536);
    } else {
      EXPECT_EQ(peek32(kWork + 28), 0x5A5A5A5Au);
    }
    EXPECT_EQ(peek16(kWork + 100), c.target);
    EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek16(kWork + 870), c.next_after);
  }
}

TEST_P(TownPeopleSteps, ABlockedWandererTurnsAwayWalking) {
  const people_copy& copy = GetParam();
  place(copy, 40);
  poke16(kWork + 86, 0x1700);  // 1792 with a stray high bit
  at_step(6);
  expect_calls({});
  // The 1 at +870 makes the turn of step 5 end in step 1, a new choice, where the bounce stores 2
  // to walk on. The step does not count and does not ask for the player.
  expect_effect(kWork, {{100, 2, 3840}, {870, 2, 1}, {172, 1, 1}, {10, 1, 5}});
  call(copy.wander_blocked, kWork);
  EXPECT_EQ(peek16(kWork + 100), 3840u) << "(1792 & 0xFFF) ^ 0x800";
  EXPECT_EQ(peek16(kWork + 870), 1u);
  EXPECT_EQ(anim(), 1u);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(moves(), 0u);
}

// ---- the start-up -------------------------------------------------------------------------------

// Over a patterned work: the fields the start-up names and nothing else;
// the player far away, so its closing run of the frame stops at the
// activation test.
TEST_P(TownPeopleSteps, TheStartUpWritesItsFieldsByClassAndFlags) {
  // The placement flags pick behaviour and range: 0x0B gives behaviour 3 and 0x12 gives behaviour
  // 2, and bit 0x10 raises the activation distance from 5000 to 10000. The scale follows the class
  // and can differ per axis, as 448, 512 and 384 do for class 94.
  const people_copy& copy = GetParam();
  answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  answer_import("func_800322A8", [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* what;
    uint32_t cls, subtype, flags;
    uint32_t scale_x, scale_y, scale_z, activation, behaviour;
  } cases[] = {
      {"class 40, near activation", 40, 0x5A, 0x0B, 512, 512, 512, 5000, 3},
      {"class 94, far activation", 94, 0x5A, 0x12, 448, 512, 384, 10000, 2},
      {"class 38, no subtype", 38, 0, 0x00, 471, 471, 471, 5000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, c.cls);
    poke8(kWork + 0, 0x48);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 0);
    poke8(kWork + 13, c.flags);
    poke16(kWork + 86, 1700);
    put_svector(kWork + 20, -1234, 56, 789);
    // More than 20000 units from the person on x, beyond the larger activation distance of 10000,
    // so the frame run at the end returns without drawing.
    poke16(0x800B51C4, 20000);
    poke16(0x800B51C8, 20000);
    // The expectation starts as a snapshot of the work and only the named fields are laid over it.
    // Any other byte the start-up writes then shows up as a difference.
    std::vector<uint8_t> expected = bytes(kWork, 960);
    auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
      // The value is laid down low byte first, matching the little-endian memory of the console.
      for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
    };
    put(0, 0x4A, 1);
    put(8, 1, 1);
    put(9, c.behaviour, 1);
    put(10, 0, 2);
    put(16, copy.talk_block, 4);
    put(68, 0, 2);
    put(72, 0, 2);
    put(84, 0, 2);
    put(88, 0, 2);
    put(110, 0, 2);
    put(120, 0, 4);
    put(176, 0, 4);
    put(344, c.scale_x, 2);
    put(346, c.scale_y, 2);
    // This write is four bytes wide and also covers +350, so the colour word on the next line has
    // to be put after it. The other way round the expected colour would be 0.
    put(348, c.scale_z, 4);
    put(350, 0x4210, 2);
    put(840, 2, 2);
    put(848, 0, 2);
    // The heading and position at start-up become the home heading and home point, which the snaps
    // of pacing and shuttle return to later.
    put(850, 1700, 2);
    for (uint32_t i = 0; i < 8; ++i) expected[852 + i] = expected[20 + i];
    put(872, c.activation, 2);
    import_calls.clear();
    // The closing run of the frame asks for the activation square.
    expect_calls({{"func_8002F9C4", {kWork, c.subtype ? kWork + 3 : 0u}},
                  {"func_800322A8", {kWork, 0, 0}},
                  near_call(0, c.activation)});
    call(copy.init, kWork);
    EXPECT_TRUE(writes_only(kWork, expected, {}));
    const std::vector<port_test::import_call> bind = calls_of("func_8002F9C4");
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].args[0], kWork);
    // The second word is the address of the subtype byte inside the work, or 0 when the subtype is
    // 0. The byte's value itself is not passed.
    EXPECT_EQ(bind[0].args[1], c.subtype ? kWork + 3 : 0u);
    const std::vector<port_test::import_call> anim = calls_of("func_800322A8");
    ASSERT_EQ(anim.size(), 1u);
    EXPECT_EQ(anim[0].args[0], kWork);
    EXPECT_EQ(anim[0].args[1], 0u);
    EXPECT_EQ(anim[0].args[2], 0u);
    EXPECT_TRUE(calls_of("func_80051B68").empty()) << "out of range: not drawn";
  }
}

// The frame: out of range nothing; else the colour, the previous position,
// the talk check while ready, the behaviour, the ground unless flag 0x20,
// the animation advanced or started, the shadow while drawn and the draw
// list entry (1 ready to talk, 3 not).
TEST_P(TownPeopleSteps, TheFrameRunsTheBehaviourGroundAnimationShadowAndDrawEntry) {
  const people_copy& copy = GetParam();
  constexpr uint32_t kTalkTarget = 0x800B5334;
  for (const char* quiet : {"func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  // Each of the nine entries gets its own made-up address, so the address recorded by the call
  // tells which behaviour was chosen.
  for (uint32_t b = 0; b < 9; ++b) poke32(copy.behaviours + 4 * b, 0x801A8000 + 0x100 * b);
  // The row of class 40 starts at 12 * 40 = 480 bytes. Three different values show that the words
  // are passed on in order.
  poke32(copy.shadows + 12 * 40, 0x11);
  poke32(copy.shadows + 12 * 40 + 4, 0x22);
  poke32(copy.shadows + 12 * 40 + 8, 0x33);
  const struct {
    const char* what;
    bool in_range, addressed;
    uint32_t talk_flags, place_flags, obj_flags;
    bool behaviour_changes_anim;
    uint32_t behaviour_called;
    bool ground, shadow;
    uint32_t draw_mode;
  } cases[] = {
      {"ready, drawn, on the ground", true, false, 0x0002, 0x00, 0x02, false, 2, true, true, 1},
      {"talking, hovering, hidden", true, false, 0x0004, 0x20, 0xFD, true, 2, false, false, 3},
      {"addressed: the talk behaviour runs", true, true, 0x0002, 0x00, 0x02, false, 4, true, true,
       3},
      {"out of range", false, false, 0x0002, 0x00, 0x02, false, 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(copy, 40);
    // Ascending bytes instead of one fill value, so that a copy taken from a wrong offset is
    // noticed. The position put next covers only the first six; the pad keeps 0x26 and 0x27.
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x20 + i);
    put_svector(kWork + 20, 1000, 50, -2000);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x70 + i);
    poke16(kWork + 86, 512);
    poke8(kWork + 0, c.obj_flags);
    poke8(kWork + 9, 2);
    poke8(kWork + 13, c.place_flags);
    poke16(kWork + 840, c.talk_flags);
    poke16(kWork + 872, 5000);
    // +172 is the animation wanted and +173 the one of the frame before. The frame copies 6 over
    // the 9 before the behaviour runs. If the behaviour then changes +172 to 11 the two differ and
    // the animation is started, otherwise it is advanced.
    poke8(kWork + 172, 6);
    poke8(kWork + 173, 9);
    poke32(kTalkTarget, c.addressed ? kWork : 0);
    if (!c.in_range) {
      // With z equal, 6001 - 1000 = 5001 is one unit beyond the activation distance of 5000.
      poke16(kPlayerX, 6001);
      poke16(kPlayerZ, uint32_t(-2000));
    }
    by_address = [&](const port_test::address_call&) {
      if (c.behaviour_changes_anim) poke8(kWork + 172, 11);
      return 0u;
    };
    const std::vector<uint8_t> before = bytes(kWork, 960);
    import_calls.clear();
    address_calls.clear();
    // The range test is made first in every case; when it fails it is the only call, and the work
    // must stay untouched.
    std::vector<expected_call> calls = {near_call(0, 5000)};
    if (c.in_range) {
      // The talk check runs before the dispatch, so an addressed person with behaviour 2 already
      // runs behaviour 4 in the same frame.
      calls.push_back({0x801A8000 + 0x100 * c.behaviour_called, {kWork}});
      if (c.ground) calls.push_back({"func_80048E6C", {kWork}});
      if (c.behaviour_changes_anim)
        calls.push_back({"func_800322A8", {kWork, 11, 0}});
      else
        calls.push_back({"func_80032488", {kWork}});
      if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 0x11, 0x22, 0x33}});
      calls.push_back({"func_80051B68", {kWork, c.draw_mode, 0xFFFFFFFFu, 0}});
    }
    expect_calls(calls);
    call(copy.main, kWork);
    if (!c.in_range) {
      EXPECT_TRUE(writes_only(kWork, before, {}));
      EXPECT_TRUE(address_calls.empty());
      EXPECT_TRUE(calls_of("func_80051B68").empty());
      EXPECT_TRUE(calls_of("func_80032488").empty());
      continue;
    }
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 173), 6u);
    expect_svector(kWork + 44, 1000, 50, -2000);
    for (uint32_t i = 8; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x20 + i) << "+" << 44 + i;
    EXPECT_EQ(peek16(kWork + 92), 0x7170u);
    EXPECT_EQ(peek16(kWork + 94), 512u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801A8000 + 0x100 * c.behaviour_called);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    if (c.ground) {
      ASSERT_EQ(calls_of("func_80048E6C").size(), 1u);
      EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kWork);
      EXPECT_EQ(peek_s16(kWork + 22), -300);
      // The ground height -300 is 0xFED4, and the frame stores it in the upper half of the 16.16
      // height with a zero fraction.
      EXPECT_EQ(peek32(kWork + 32), 0xFED40000u);
    } else {
      EXPECT_TRUE(calls_of("func_80048E6C").empty());
      EXPECT_EQ(peek16(kWork + 22), 50u);
    }
    if (c.behaviour_changes_anim) {
      EXPECT_TRUE(calls_of("func_80032488").empty());
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 11u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    } else {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
      ASSERT_EQ(calls_of("func_80032488").size(), 1u);
      EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    }
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 0x11u);
      EXPECT_EQ(shadows[0].args[2], 0x22u);
      EXPECT_EQ(shadows[0].args[3], 0x33u);
    }
    const std::vector<port_test::import_call> draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], kWork);
    EXPECT_EQ(draws[0].args[1], c.draw_mode);
    EXPECT_EQ(draws[0].args[2], 0xFFFFFFFFu);
    EXPECT_EQ(draws[0].args[3], 0u);
    EXPECT_EQ(import_calls.back().name, "func_80051B68") << "the draw entry comes last";
    // The whole frame: the colour, the animation kept, the previous
    // position and angles, the ground, the talk check's switch.
    std::vector<field_value> fields = {
        {350, 2, 0x4210},         {173, 1, 6},
        {172, 1, c.behaviour_changes_anim ? 11u : 6u},
        {44, 2, 1000},            {46, 2, 50},
        {48, 2, uint32_t(-2000) & 0xFFFF}, {50, 2, 0x2726},
        {52, 4, 0x2B2A2928},      {56, 4, 0x2F2E2D2C},
        {60, 4, 0x33323130},      {64, 4, 0x37363534},
        {92, 2, 0x7170},          {94, 2, 512},
        {96, 2, 0x7574},          {98, 2, 0x7776}};
    if (c.ground) {
      fields.push_back({22, 2, 0xFED4});
      fields.push_back({32, 4, 0xFED40000u});
    }
    // Being addressed also turns the ready flag 2 into the talking flag 4, which is why this case
    // gets draw mode 3 instead of 1.
    if (c.addressed) {
      fields.push_back({9, 1, 4});
      fields.push_back({843, 1, 0});
      fields.push_back({840, 2, 4});
    }
    EXPECT_TRUE(writes_only(kWork, before, fields));
  }
}

// The class rules' animations, each asked with the class number.
TEST_P(TownPeopleSteps, TheClassRulesGiveEachClassItsAnimations) {
  const people_copy& copy = GetParam();
  uint32_t draw = 0;
  answer_import("rand", [&](const port_test::import_call&) { return draw; });
  const struct {
    uint32_t cls, stand, walk, gesture;
  } cases[] = {
      {0, 0, 1, 0},  {17, 1, 1, 1}, {40, 0, 1, 8}, {42, 0, 1, 9}, {57, 0, 0, 0},
      {73, 0, 1, 8}, {76, 0, 0, 8}, {77, 0, 0, 8}, {80, 0, 1, 0}, {200, 0, 1, 8},
  };
  load(copy.module);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls);
    EXPECT_EQ(call(copy.stand_anim, c.cls), c.stand);
    EXPECT_EQ(call(copy.walk_anim, c.cls), c.walk);
    EXPECT_EQ(call(copy.gesture_anim, c.cls), c.gesture);
  }
  // Class 83 draws one of its two gestures by bit 0 of rand.
  std::vector<uint32_t> gestures;
  // Two even and two odd draws: the results must agree within each pair, and the pairs together
  // must give 8 and 9. Which parity gives which gesture is left open.
  for (uint32_t r : {0x1234u, 0x1235u, 0x7FFEu, 0x0001u}) {
    draw = r;
    // Set anew for each draw, so every call of the rule has to ask for exactly one random number.
    expect_calls({{"rand"}});
    gestures.push_back(call(copy.gesture_anim, 83));
  }
  EXPECT_EQ(gestures[0], gestures[2]);
  EXPECT_EQ(gestures[1], gestures[3]);
  EXPECT_EQ(std::min(gestures[0], gestures[1]), 8u);
  EXPECT_EQ(std::max(gestures[0], gestures[1]), 9u);
}

TEST_P(TownPeopleSteps, TheReleaseHandsTheWorkBackToThe960BytePool) {
  const people_copy& copy = GetParam();
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  place(copy, 40);
  expect_calls({{"func_80031824", {kWork}}});
  call(copy.release, kWork);
  const std::vector<port_test::import_call> freed = calls_of("func_80031824");
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0].args[0], kWork);
}

// ---- the class's dispatches, the talk check, the facing test, the speeds ---------------------

TEST_P(TownPeopleSteps, TheDispatchesCallTheRoutineOfTheirByteFromTheirOwnTable) {
  const people_copy& copy = GetParam();
  // Each table its own routines: a dispatch that read another's table shows.
  for (uint32_t t = 0; t < 5; ++t) {
    const uint32_t table = t < 4 ? copy.step_tables[t] : copy.states;
    // Every entry is unique, for example 0x801A2020 for table 2, entry 2, so the recorded address
    // identifies both the table and the index.
    for (uint32_t i = 0; i < 3; ++i) poke32(table + 4 * i, 0x801A0000 + 0x1000 * t + 0x10 * i);
  }
  for (uint32_t t = 0; t < 5; ++t) {
    for (uint32_t index : {0u, 2u}) {
      SCOPED_TRACE(testing::Message() << "table " << t << " index " << index);
      place(copy, 40);
      // The byte that the dispatch should not read is set to 1, an entry that is never expected. A
      // dispatch that used the step byte for the state, or the reverse, would call that entry and
      // fail.
      poke8(kWork + 8, t < 4 ? 1 : index);
      at_step(t < 4 ? index : 1);
      address_calls.clear();
      expect_calls({{0x801A0000 + 0x1000 * t + 0x10 * index, {kWork}}});
      // An empty list of fields: the dispatch itself must not write to the work.
      expect_effect(kWork, {});
      call(t < 4 ? copy.step_dispatches[t] : copy.state_dispatch, kWork);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, 0x801A0000 + 0x1000 * t + 0x10 * index);
      EXPECT_EQ(address_calls[0].args[0], kWork);
    }
  }
}

// Addressed, the person takes its class's talk behaviour, a fresh talk
// step and the talking flag; its behaviour step and the target word stay.
TEST_P(TownPeopleSteps, TheTalkCheckSwitchesToTheClassesTalkWhenAddressed) {
  // In the flags 0x5A5A bit 1 is cleared and bit 2 set, giving 0x5A5C, with the other bits kept.
  // The behaviour depends on the class: 4 for class 40, 8 for 73, 6 for 52 and 7 for 17.
  const people_copy& copy = GetParam();
  constexpr uint32_t kTalkTarget = 0x800B5334;
  const struct {
    uint32_t cls;
    bool addressed;
    uint32_t behaviour_after, flags_after, talk_step_after;
  } cases[] = {
      {40, true, 4, 0x5A5C, 0}, {73, true, 8, 0x5A5C, 0}, {52, true, 6, 0x5A5C, 0},
      {17, true, 7, 0x5A5C, 0}, {40, false, 1, 0x5A5A, kPattern},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << (c.addressed ? "" : ", not addressed"));
    place(copy, c.cls);
    poke8(kWork + 9, 1);
    at_step(5);
    // When not addressed, the target holds the next slot of the pool instead of 0. The check must
    // compare with its own work, not just test for a target.
    poke32(kTalkTarget, c.addressed ? kWork : kWork + 960);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.behaviour_after},
                          {840, 2, c.flags_after},
                          {843, 1, c.talk_step_after},
                          {10, 1, 5}});
    call(copy.talk_check, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour_after);
    EXPECT_EQ(peek16(kWork + 840), c.flags_after);
    EXPECT_EQ(peek8(kWork + 843), c.talk_step_after);
    EXPECT_EQ(step(), 5u);
    EXPECT_EQ(peek32(kTalkTarget), c.addressed ? kWork : kWork + 960);
  }
}

// After a talk, the person turns back only at the steps where it was
// turning: saved animation 1 at steps 4, 5 and 8; 3 at steps 4 and 5.
TEST_P(TownPeopleSteps, TheFacingTestAnswersBySavedAnimationAndStep) {
  // The saved animation is compared as a whole byte: 0x81 at step 4 answers 0 although its low
  // bits are 1.
  const people_copy& copy = GetParam();
  const struct {
    uint32_t saved, step;
    uint32_t answer;
  } cases[] = {
      {1, 4, 1}, {1, 5, 1}, {1, 8, 1}, {1, 6, 0}, {1, 0, 0}, {3, 4, 1}, {3, 5, 1},
      {3, 8, 0}, {0, 4, 0}, {2, 5, 0}, {0x81, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << c.saved << " step " << c.step);
    place(copy, 40);
    poke8(kWork + 842, c.saved);
    at_step(c.step);
    EXPECT_EQ(call(copy.facing_substate, kWork), c.answer);
  }
}

TEST_P(TownPeopleSteps, TheClassSpeedIsTheWalkTablesByteOrTheRunSpeed) {
  // Mode 1 reads the class's table byte, seeded below as 10 + class, so class 40 gives 50. The
  // other modes do not use the table: mode 0 gives 384 for class 40 and 320 for class 5, and mode
  // 2 gives 64 for class 42.
  const people_copy& copy = GetParam();
  for (uint32_t cls : {5u, 40u, 42u}) poke8(copy.walk_speeds + cls, 10 + cls);
  const struct {
    uint32_t cls, mode, speed;
  } cases[] = {
      {40, 1, 50}, {42, 1, 52}, {5, 1, 15}, {40, 0, 384}, {42, 2, 64}, {5, 0, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << " mode " << c.mode);
    place(copy, c.cls);
    EXPECT_EQ(call(copy.class_speed, kWork, c.mode), c.speed);
  }
}

}  // namespace town_people_steps
