// Library routines on steps their lists leave idle, in every copy: the
// warden getting up before its animation's end, the exit point past its
// behaviour 5, the closed message box past its behaviours, the departing
// boat and the face-actor scene's director past their last, the checkpoint
// actor past its step 5, the bouncing pickup from step 2 on, and
// the question seal on a step other than waiting and asked (its hit volume
// is still offered first).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace idle_steps_test {

constexpr uint32_t kWork268 = 0x8009CF88 + 268 * 4;  // slot 4 of the 268-byte pool
constexpr uint32_t kWork1444 = 0x800C3580 + 1444 * 2;  // slot 2 of the 1444-byte pool
constexpr uint32_t kWork960 = 0x8009F108 + 960 * 11;  // slot 11 of the 960-byte pool
constexpr uint32_t kWork80 = 0x800BF118 + 80 * 10;   // slot 10 of the 80-byte pool

struct copy {
  const char* name;
  const port::module_def* module;
  uint32_t routine;
};

class IdleStepsTest : public port_test::StageLibraryTest {
 protected:
  IdleStepsTest()
      : StageLibraryTest({&q5_st03::kModule, &q5_st13::kModule, &q5_st1b::kModule,
                          &q5_st05::kModule, &q5_st0e::kModule, &q5_st14::kModule,
                          &q5_st0b::kModule, &q5_st0d::kModule,
                          &q5_st00::kModule, &q5_st09::kModule, &q5_st1a::kModule,
                          &q5_st1d::kModule}) {}
};

// The warden's getting up (knock-down steps 1 and 2): until the control
// byte +167 of the animation's frame is set, only the animation advances.
TEST_F(IdleStepsTest, TheWardenGettingUpOnlyAdvancesItsAnimationUntilTheEnd) {
  load(&q5_st13::kModule);
  record({"func_80032488"});
  for (uint32_t routine : {0x80101A84u, 0x80101ADCu}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    expect_unchanged(
        kWork1444, 1444, [&] { poke8(kWork1444 + 167, 0); }, {{"func_80032488", {kWork1444}}},
        [&] { call(routine, kWork1444); });
  }
}

// The checkpoint actor's steps (+9) are 0 to 5; above 5 nothing.
TEST_F(IdleStepsTest, TheCheckpointActorAboveStepFiveDoesNothing) {
  const copy copies[] = {{"st03", &q5_st03::kModule, 0x801138D8},
                         {"st13", &q5_st13::kModule, 0x8011417C},
                         {"st1b", &q5_st1b::kModule, 0x8010B9DC}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t step : {6u, 7u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " step " << step);
      expect_unchanged(
          kWork268, 268, [&] { poke8(kWork268 + 9, step); }, {},
          [&] { call(c.routine, kWork268); });
    }
  }
}

// The exit point's behaviours (+9) are 0 to 5; above 5 it does nothing,
// whichever exit (+13) it names.
TEST_F(IdleStepsTest, TheExitPointAboveSubStateFiveDoesNothing) {
  const copy copies[] = {{"st0b", &q5_st0b::kModule, 0x8011285C},
                         {"st0d", &q5_st0d::kModule, 0x80104C9C}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t sub : {6u, 7u, 255u})
      for (uint32_t exit : {0u, 3u}) {
        SCOPED_TRACE(testing::Message() << c.name << " behaviour " << sub << ", exit " << exit);
        expect_unchanged(
            kWork268, 268,
            [&] {
              poke8(kWork268 + 9, sub);
              poke8(kWork268 + 13, exit);
            },
            {}, [&] { call(c.routine, kWork268); });
      }
  }
}

// The closed message box's behaviours (+9) are 0 to 5; any other does
// nothing.
TEST_F(IdleStepsTest, TheClosedBoxPastItsSubStatesDoesNothing) {
  const copy copies[] = {{"st00", &q5_st00::kModule, 0x80107060},
                         {"st09", &q5_st09::kModule, 0x8010A68C},
                         {"st0e", &q5_st0e::kModule, 0x801019DC},
                         {"st13", &q5_st13::kModule, 0x8010C0DC},
                         {"st14", &q5_st14::kModule, 0x801087E0},
                         {"st1a", &q5_st1a::kModule, 0x8010D124},
                         {"st1d", &q5_st1d::kModule, 0x80113788}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t sub : {6u, 7u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " behaviour " << sub);
      expect_unchanged(
          kWork960, 960, [&] { poke8(kWork960 + 9, sub); }, {},
          [&] { call(c.routine, kWork960); });
    }
  }
}

// The departing boat's behaviours (+9) are 0 to 3; on any other only the
// move every frame ends with runs: forward at its speed +68, then the 16.16
// position into the halfwords.
TEST_F(IdleStepsTest, TheDepartingBoatPastItsSubStatesOnlyMoves) {
  record({"func_8002FEA4", "func_80030150"});
  const copy copies[] = {{"st0b", &q5_st0b::kModule, 0x80111BB4},
                         {"st0d", &q5_st0d::kModule, 0x80103FF4}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t sub : {4u, 5u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " behaviour " << sub);
      expect_unchanged(
          kWork268, 268,
          [&] {
            poke8(kWork268 + 9, sub);
            poke16(kWork268 + 68, 512);
          },
          {{"func_8002FEA4", {kWork268, 512, 0, 0}},
           {"func_80030150", {kWork268 + 28, kWork268 + 20}}},
          [&] { call(c.routine, kWork268, kWork268 + 204); });
    }
  }
}

// The face-actor scene's director has steps 0 to 4 on +5; on any other only
// the check every step ends with runs: a skip allowed sets bit 0 of +10.
TEST_F(IdleStepsTest, TheSceneDirectorPastItsStepsOnlyNotesASkip) {
  constexpr uint32_t kEv = port_test::kStageEventState;
  uint32_t skip = 0;
  answer_import("func_8001DE84", [&](const port_test::import_call&) { return skip; });
  const copy copies[] = {{"st0e", &q5_st0e::kModule, 0x801005A0},
                         {"st14", &q5_st14::kModule, 0x80100784}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t step : {5u, 255u})
      for (uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << c.name << " step " << step << ", skip " << s);
        skip = s;
        fill_pattern(kEv, 168);
        poke8(kEv + 5, step);
        poke8(kEv + 10, 0x80);
        if (s)
          expect_effect(kEv, {{10, 1, 0x81}});
        else
          expect_effect(kEv, {});
        expect_calls({{"func_8001DE84"}});
        call(c.routine, kEv);
      }
  }
}

// The pickup's bounce moves in steps 0 and 1 (+10); from 2 on nothing.
TEST_F(IdleStepsTest, TheBouncingPickupFromStepTwoDoesNothing) {
  const copy copies[] = {{"st05", &q5_st05::kModule, 0x80122E88},
                         {"st0e", &q5_st0e::kModule, 0x80105D94}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t step : {2u, 3u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " step " << step);
      expect_unchanged(
          kWork268, 268, [&] { poke8(kWork268 + 10, step); }, {},
          [&] { call(c.routine, kWork268); });
    }
  }
}

// On a step (+10) other than 0 and 1 the seal offers its hit volume, the
// centre its position with y less 150 on its frame: size 150, flags 0 and
// 0x8000, its slot, the result words +48, attack 0x4000001, 0, targeting
// 128; and stops there.
TEST_F(IdleStepsTest, TheSealOnAnOtherStepOnlyOffersItsVolume) {
  record({"func_800341BC"});
  const copy copies[] = {{"st0e", &q5_st0e::kModule, 0x8010B9D0},
                         {"st13", &q5_st13::kModule, 0x80107640},
                         {"st14", &q5_st14::kModule, 0x80103B10}};
  for (const copy& c : copies) {
    load(c.module);
    for (uint32_t step : {2u, 3u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " step " << step);
      std::vector<int32_t> centre;
      answer_import("func_800341BC", [&](const port_test::import_call& call) {
        centre = {peek_s16(call.args[0]), peek_s16(call.args[0] + 2), peek_s16(call.args[0] + 4)};
        return 0u;
      });
      expect_unchanged(
          kWork80, 80,
          [&] {
            poke8(kWork80 + 1, 234);
            poke8(kWork80 + 10, step);
            put_svector(kWork80 + 56, 100, -200, 300);
          },
          {{"func_800341BC",
            {port_test::any_word, 150, 0, 0x8000, 234, kWork80 + 48, 0x4000001, 0, 128}}},
          [&] { call(c.routine, kWork80); });
      EXPECT_EQ(centre, (std::vector<int32_t>{100, -350, 300}));
    }
  }
}

}  // namespace idle_steps_test
