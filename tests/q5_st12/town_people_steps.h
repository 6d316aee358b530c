// The townspeople's pacing, shuttle and wander steps, run on one stage's
// copies at their own console addresses (module loaded on a synthetic image,
// the work filled with a pattern, the person away from the origin, the move
// and turn calls answered and checked with their arguments). A stage's test
// file instantiates the cases with its copy's addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/support/overlay_harness.h"

namespace town_people_steps {

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint8_t kPattern = 0x5A;
// A halfword still holding two pattern bytes. A case expects it where the step must leave a
// counter or a target heading alone.
constexpr uint32_t kUntouched16 = 0x5A5A;

// One stage's copies of the steps.
struct people_copy {
  const char* stage;
  const port::module_def* module;
  // Address of a table with one byte per class, indexed by the class byte at +2 of the work. The
  // wander start takes its speed from it.
  uint32_t walk_speeds;
  // Each routine is called directly with the work's address, so a case has to put the work in the
  // step that the routine serves: 2 for the walk, 4 and 5 for the two turns, 6 and 7 for the look,
  // 10 for the gesture's end.
  uint32_t pace_walk, pace_turn_back, pace_turn_look, pace_look_wait, pace_look_end,
      pace_gesture_end;
  uint32_t shuttle_start, shuttle_walk;
  uint32_t wander_start, wander_circle, wander_turn;
};
// googletest finds this by argument-dependent lookup and prints a parameter as its stage's name
// instead of dumping the struct's bytes.
inline void PrintTo(const people_copy& c, std::ostream* os) { *os << c.stage; }

// The nearness test is each overlay's own compiled routine; it reads the
// player's seeded position, its point ahead comes from the matrix stand-ins.
class TownPeopleSteps : public matrix_standins::WithMatrices<port_test::OverlayTest>,
                        public testing::WithParamInterface<people_copy> {
 protected:
  TownPeopleSteps() : WithMatrices(std::vector<const port::module_def*>{GetParam().module}) {
    // The difference target - heading, wrapped to -2048..2047, limited to
    // the rate either way.
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      // Masking to 12 bits makes the turn take the short way round. Target 30 from heading 4090
      // gives -4060, masked 36, so the person turns forward by 36 across zero. Target 100 from 512
      // gives 3684, wrapped to -412 and limited to -64.
      int32_t d = ((int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF);
      if (d >= 2048) d -= 4096;
      // The rate is read as a signed halfword, so the upper half of the argument does not matter.
      const int32_t r = int16_t(c.args[2]);
      if (d > r) d = r;
      if (d < -r) d = -r;
      return uint32_t(d);
    });
    // The answered move changes no position. A position that differs after a step was therefore
    // written by the step itself, and the walk shows only in the recorded call.
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  }

  // A person of the class at (1000, 50, -2000), home there, heading 512,
  // walking at 24, the rest of its work a pattern.
  void place(const people_copy& c, uint32_t cls) {
    load(c.module);
    // The fill comes before the pokes, which then replace only the fields a step needs. A byte
    // that still reads 0x5A afterwards shows no change by the step.
    fill(kWork, 960, kPattern);
    poke8(kWork + 2, cls);
    poke8(kWork + 167, 0x00);
    put_svector(kWork + 20, 1000, 50, -2000);
    put_svector(kWork + 852, 1000, 50, -2000);
    poke16(kWork + 86, 512);
    poke16(kWork + 850, 512);
    poke16(kWork + 68, 24);
    player_ahead(false);
    // The cases of a test share one fixture, so calls left by an earlier case would spoil the
    // counts. The call under test must come after this.
    import_calls.clear();
  }
  // The walks' test looks 64 units ahead with half size 100: for the person
  // at (1000, -2000) facing 512 that point is (954, -2046). Not ahead, the
  // player stands 200 units behind the person.
  void player_ahead(bool ahead) {
    poke16(kPlayerX, ahead ? 954 : 1000);
    // Behind means 200 units along z. The looked-at point is at most 64 units from the person,
    // which leaves at least 136 units on that axis, more than the half size of 100, whatever the
    // heading. Cases may thus change the heading without meeting the player by accident.
    poke16(kPlayerZ, uint32_t(ahead ? -2046 : -1800));
  }
  void at_step(uint32_t s) { poke8(kWork + 10, s); }
  uint32_t step() { return peek8(kWork + 10); }
  uint32_t anim() { return peek8(kWork + 172); }
  // Bit 7 of +167 is what the gesture steps read as the animation having ended.
  void anim_ends(bool ended) { poke8(kWork + 167, ended ? 0x80 : 0x00); }
  // The moves made, each checked to carry the work, its speed and no turn.
  size_t moves(uint32_t speed = 24) {
    // Counts every move since the last place(), so it is meaningful once per case. The checks
    // inside are EXPECT because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    const std::vector<port_test::import_call> calls = calls_of("func_8002FEA4");
    for (const port_test::import_call& m : calls) {
      EXPECT_EQ(m.args[0], kWork);
      EXPECT_EQ(m.args[1], speed);
      EXPECT_EQ(m.args[2], 0u);
      EXPECT_EQ(m.args[3], 0u);
    }
    return calls.size();
  }
};

// ---- pacing --------------------------------------------------------------------------------

TEST_P(TownPeopleSteps, APacerWalksItsLegThenLooksStopsForThePlayerOrChoosesAgain) {
  // The rows also fix the order of the tests. The leg is counted down first, and its end wins over
  // a player ahead and leaves the frame counter at 5. A player ahead comes next, replacing the
  // counter with 60, while the plain countdown of the counter applies only when neither happened.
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
      // Two look headings packed in one byte, each nibble in units of 256: 4 gives 1024 for the
      // far end and 12 gives 3072 for home.
      poke8(kWork + 15, 0x4C);
      poke16(kWork + 862, uint32_t(c.left));
      poke16(kWork + 860, uint32_t(c.direction));
      poke16(kWork + 848, uint32_t(c.frames));
      at_step(2);
      player_ahead(c.ahead);
      call(copy.pace_walk, kWork);
      // One move is expected in every row, so even the frame that ends the leg or meets the player
      // still walks.
      EXPECT_EQ(moves(), 1u);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      EXPECT_EQ(peek16(kWork + 862), c.left_after);
      EXPECT_EQ(peek16(kWork + 100), c.target_after);
      // The walk never turns the direction round, even when the leg is done.
      EXPECT_EQ(peek16(kWork + 860), uint32_t(c.direction));
    }
  }
}

// Steps 4 and 5 of pacing and step 5 of wander turn 64 a frame toward +100;
// only the frame that finds no difference left moves on.
TEST_P(TownPeopleSteps, TheTurnStepsTurnAtSixtyFourAndMoveOnOnlyWhenFacingTheTarget) {
  // In the row from 1000 to 1024 the difference of 24 is under the rate, so the heading lands
  // exactly on the target. The step still stays, because the difference found that frame was not
  // zero, and the next frame moves on.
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
      poke16(kWork + 860, 1);
      poke16(kWork + 862, 15);
      poke16(kWork + 870, 40);
      at_step(4);
      call(copy.pace_turn_back, kWork);
      // ASSERT stops the test here if no call was recorded, since the lines below index the first
      // one.
      ASSERT_EQ(calls_of("func_80031D5C").size(), 1u);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[0], c.target);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[1], c.heading);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[2], 64u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.done ? 1u : 4u);
      EXPECT_EQ(peek16(kWork + 860), c.done ? 0u : 1u);
      // The full leg at +870 is 40 and 15 were left, so 25 had been walked and 25 lead back. The
      // direction flips from 1 to 0 in the same frame.
      EXPECT_EQ(peek16(kWork + 862), c.done ? 25u : 15u);
      EXPECT_EQ(moves(), 0u);

      // Pacing step 5: facing the look heading, stand 20 frames.
      place(copy, 40);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 100, c.target);
      at_step(5);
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
      // The wander uses +870 for the number of the step to go to, while pacing and the shuttle
      // keep the full leg's length there.
      poke16(kWork + 870, 2);
      at_step(5);
      call(copy.wander_turn, kWork);
      ASSERT_EQ(calls_of("func_80031D5C").size(), 1u);
      EXPECT_EQ(calls_of("func_80031D5C")[0].args[2], 64u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(step(), c.done ? 2u : 5u);
      EXPECT_EQ(moves(), 0u);
    }
  }
}

TEST_P(TownPeopleSteps, TheLookStandsTwentyFramesThenGesturesSeventyByClass) {
  // The counter is decremented before it is tested: 3 becomes 2 and the look goes on, 1 becomes 0
  // and the gesture starts in that same frame with a new count of 70. The class only picks the
  // animation: 8, 9 or 0 in these rows.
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
      call(copy.pace_look_wait, kWork);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
    }
  }
}

TEST_P(TownPeopleSteps, AfterTheGestureALegIsSetUpFacingHomeOrOutwardClass73GesturesAgain) {
  // The counter alone ends this step, whether or not the animation has finished. Until then a
  // finished animation is replaced by 0, except for class 73. At the end the leg is refilled from
  // 7 to 40, and the target is 512 for outward or 512 + 2048 = 2560 for home. Class 73 goes to
  // step 10 with animation 9 where the others go to step 8 with animation 1.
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
      call(copy.pace_look_end, kWork);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames - 1);
      EXPECT_EQ(peek16(kWork + 862), c.left_after);
      EXPECT_EQ(peek16(kWork + 100), c.target_after);
      EXPECT_EQ(peek16(kWork + 86), 512u) << "no turn here";
    }
  }
}

TEST_P(TownPeopleSteps, Class73sSecondGestureEndsIntoTheTurnForTheNextLeg) {
  {
    const people_copy& copy = GetParam();
    // Only the animation's end bit differs between the two runs, so it alone decides whether the
    // step is left.
    for (bool ended : {false, true}) {
      SCOPED_TRACE(testing::Message() << copy.stage << (ended ? ": ended" : ": playing"));
      place(copy, 73);
      anim_ends(ended);
      at_step(10);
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
    // The leg is this byte times 8: 6 gives 48, written both as the full length at +870 and as
    // what is left at +864.
    poke8(kWork + 14, 6);
    at_step(0);
    call(copy.shuttle_start, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek16(kWork + 866), 0u);
    EXPECT_EQ(peek16(kWork + 860), 0u);
    EXPECT_EQ(peek16(kWork + 862), 0u);
    // A word read at an offset that is not a multiple of 4, covering the halfwords at +70 and +72
    // together.
    EXPECT_EQ(peek32(kWork + 70), 0u);
    EXPECT_EQ(peek16(kWork + 870), 48u);
    EXPECT_EQ(peek16(kWork + 864), 48u);
    EXPECT_EQ(peek16(kWork + 848), kUntouched16);
    EXPECT_EQ(peek16(kWork + 868), kUntouched16);
    // The speed placed beforehand survives. The shuttle's start does not set it, unlike the
    // wander's.
    EXPECT_EQ(peek16(kWork + 68), 24u);
    EXPECT_EQ(moves(), 0u);
  }
}

TEST_P(TownPeopleSteps, AShuttleSnapsHomeAtALegsStartWalksAndEndsTheLegOrStops) {
  // The fields are laid out differently from pacing: the leg's rest is at +864, and +862 holds the
  // U-turn due, which flips between 0 and 1 when a leg ends. In the rows that snap, the leg with
  // sense 0 does so on its first frame, with 40 of 40 left, and the one with sense 1 on its last.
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
        // The drift of 13 and 10 units makes a snap visible, since place() puts the person exactly
        // at home.
        put_svector(kWork + 20, 1013, 50, -1990);
        poke16(kWork + 86, 2000);
      }
      player_ahead(c.ahead);
      poke16(kWork + 866, uint32_t(c.sense));
      poke16(kWork + 860, uint32_t(c.direction));
      poke16(kWork + 864, uint32_t(c.leg_left));
      poke16(kWork + 870, 40);
      poke16(kWork + 862, uint32_t(c.due));
      poke16(kWork + 848, uint32_t(c.frames));
      at_step(2);
      call(copy.shuttle_walk, kWork);
      EXPECT_EQ(moves(), 1u);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      if (c.snaps) {
        expect_svector(kWork + 20, 1000, 50, -2000);
        // The snap must also write the 16.16 form of the position at +28, not just the halfwords
        // at +20.
        EXPECT_EQ(peek_s32(kWork + 28), 1000 << 16);
        EXPECT_EQ(peek_s32(kWork + 32), 50 << 16);
        // Multiplied instead of shifted, because shifting a negative value left was undefined
        // before C++20.
        EXPECT_EQ(peek_s32(kWork + 36), -2000 * 65536);
      } else if (!c.ahead) {
        expect_svector(kWork + 20, 1013, 50, -1990);
        EXPECT_EQ(peek32(kWork + 28), 0x5A5A5A5Au);
      }
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(peek16(kWork + 864), c.leg_left_after);
      EXPECT_EQ(peek16(kWork + 862), c.due_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      // The U-turn's target is the heading after any snap plus 2048, within 4096: 2000 gives 4048,
      // which is 0xFD0, and 2560 gives 4608, which wraps to 512.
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
    // The neighbouring class gets a different speed, so an index off by one would show. The
    // expected 28 also differs from the 24 that place() wrote.
    poke8(copy.walk_speeds + 41, 99);
    poke8(kWork + 14, 5);
    poke8(kWork + 15, 3);
    at_step(0);
    call(copy.wander_start, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek32(kWork + 70), 0u);
    EXPECT_EQ(peek16(kWork + 68), 28u);
    // The rectangle's sides are the bytes at +14 and +15 times 16: 5 gives 80 and 3 gives 48. The
    // shuttle scales the same +14 by 8.
    EXPECT_EQ(peek16(kWork + 860), 80u);
    EXPECT_EQ(peek16(kWork + 862), 48u);
    EXPECT_EQ(peek16(kWork + 848), kUntouched16);
    EXPECT_EQ(peek16(kWork + 870), kUntouched16);
  }
}

TEST_P(TownPeopleSteps, ACircleTurnsAnEighthOfASixteenthAFrameUntilTheCounterOrThePlayer) {
  // Each frame adds 128 to the heading within 4096, so 4000 becomes 4128 and wraps to 32. The
  // player is tested first here: with the player ahead there is no turn, no count and no move,
  // whereas the pacing and shuttle walks still move in that frame.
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
      call(copy.wander_circle, kWork);
      EXPECT_EQ(moves(), c.moves);
      EXPECT_EQ(peek16(kWork + 86), c.heading_after);
      EXPECT_EQ(peek16(kWork + 848), c.frames_after);
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
    }
  }
}

}  // namespace town_people_steps
