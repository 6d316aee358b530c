// The sentinel's leap: its target with the player inside or outside the
// arena, its forward speed (none within 31 units), its arc, the strict
// floor test, the shock on landing and the dust while it stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_sentinel_leap_test {

constexpr uint32_t kLeap = 0x8011B000;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kEffect = 0x800A3B40;

class St1aSentinelLeapTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelLeapTest() {
    seed_sentinel(kWork, kRecords, kRecord, {{10, 7}, {12, 30}});  // ground, air powers
    fill(kEffect, 72, 0);
    record({"func_8002FEA4", "func_80030150", "func_8002FFC4", "Swing_Camera2"});
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0x10u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80030374", [this](const port_test::import_call&) { return reach; });
    answer_import("rand", [](const port_test::import_call&) { return 0x0300u; });
  }
  void player_at(int16_t x, int16_t y, int16_t z) {
    poke16(kPlayerPos, uint16_t(x));
    poke16(kPlayerPos + 2, uint16_t(y));
    poke16(kPlayerPos + 4, uint16_t(z));
    poke16(kPlayerPos + 6, 0x7777);
  }
  uint32_t ground = 0, effect = kEffect, reach = 1000;
};

TEST_F(St1aSentinelLeapTest, InsideTheArenaTheTargetIsThePlayer) {
  player_at(1335, -20, 1024);
  call(kLeap, kWork);
  EXPECT_EQ(words(kWork + 1144, 2), (std::vector<uint32_t>{0xFFEC0537, 0x77770400}));
  EXPECT_EQ(calls_of("func_8002FFC4").size(), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek16(kWork + 1092), 30u);
  EXPECT_EQ(peek16(kWork + 1096), 7u);
  EXPECT_EQ(peek16(kWork + 86), 0x10u);
  EXPECT_EQ(peek16(kWork + 76), 31u) << "1000 / 32";
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{469});
}

// Outside, the target starts at (0, -193, 1024) and moves P - 256 toward
// the player along the heading from it.
TEST_F(St1aSentinelLeapTest, OutsideTheArenaItAimsShortOfThePlayerFromTheCentre) {
  player_at(1336, 0, 1024);
  reach = 1080;
  call(kLeap, kWork);
  EXPECT_EQ(words(kWork + 1152, 3), (std::vector<uint32_t>{0, 0xFF3F0000, 0x04000000}));
  const auto from16 = calls_of("func_80030150");
  ASSERT_EQ(from16.size(), 1u);
  EXPECT_EQ(from16[0].args[0], kWork + 1152);
  EXPECT_EQ(from16[0].args[1], kWork + 1144);
  const auto moves = calls_of("func_8002FFC4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[0], kWork + 1144);
  EXPECT_EQ(moves[0].args[1], kWork + 1152);
  EXPECT_EQ(moves[0].args[2], 0x234u);
  EXPECT_EQ(moves[0].args[3], 13184u);
}

TEST_F(St1aSentinelLeapTest, ATargetWithin31UnitsLeapsStraightUp) {
  player_at(0, 0, 1024);
  const struct {
    uint32_t reach;
    uint32_t speed;
  } cases[] = {{31, 0}, {32, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reach);
    poke8(kWork + 10, 0);
    reach = c.reach;
    call(kLeap, kWork);
    EXPECT_EQ(peek16(kWork + 76), c.speed);
  }
}

// k = 30 before the frame: 56 up; speed 20 forward; both in sixteenths.
// Only a floor above y (ground < y) lands.
TEST_F(St1aSentinelLeapTest, TheArcLandsOnlyPastTheFloor) {
  poke8(kWork + 10, 1);
  poke8(kWork + 172, 1);
  poke16(kWork + 1092, 30);
  poke16(kWork + 76, 20);
  poke16(kWork + 22, 100);
  ground = 100;
  call(kLeap, kWork);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[1], 320u);
  EXPECT_EQ(int32_t(moves[0].args[2]), -896);
  EXPECT_EQ(peek_s16(kWork + 78), -56);
  EXPECT_EQ(peek_s16(kWork + 1092), 29) << "the air counter runs down";
  EXPECT_EQ(peek8(kWork + 10), 1u) << "y equal to the ground";
  ground = 99;
  poke16(kWork + 20, 300);
  poke16(kWork + 24, 900);
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek_s16(kWork + 22), 99);
  EXPECT_EQ(peek32(kWork + 32), 0x00630000u);
  EXPECT_EQ(peek8(kEffect), 5u);
  EXPECT_EQ(peek8(kEffect + 2), 128u);
  EXPECT_EQ(peek8(kEffect + 3), 6u);
  EXPECT_EQ(peek8(kEffect + 15), 2u);
  EXPECT_EQ(words(kEffect + 56, 2), (std::vector<uint32_t>{0x0063012C, 0x00000384}));
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{480, 470}));
}

TEST_F(St1aSentinelLeapTest, ALandingWithoutAFreeWorkIsSilent) {
  poke8(kWork + 10, 1);
  poke16(kWork + 22, 10);
  effect = 0;
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_TRUE(args_of("Sound_call2").empty());
}

// The air power from the frame animation 4 starts, the ground power back
// on landing.
TEST_F(St1aSentinelLeapTest, TheAirPowerHoldsFromAnimation4UntilLanding) {
  poke8(kWork + 10, 1);
  poke8(kWork + 172, 3);
  poke8(kWork + 167, 0x80);
  poke16(kWork + 22, -200);
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek16(kWork + 1096), 30u);
  EXPECT_EQ(peek8(kWork + 1170), 1u);
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 172), 4u) << "4 is held";
  poke16(kWork + 22, 1);
  call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 1096), 7u);
  EXPECT_EQ(peek8(kWork + 1170), 0u);
}

// Standing: dust and a swing of 30 every fourth frame, then 11 frames.
TEST_F(St1aSentinelLeapTest, StandingRaisesDustEveryFourthFrameThenEnds) {
  poke8(kWork + 10, 2);
  for (int frame = 0; frame < 8; ++frame) call(kLeap, kWork);
  EXPECT_EQ(args_of("Swing_Camera2"), (std::vector<uint32_t>{30, 30}));
  EXPECT_EQ(args_of("Swing_Camera2", 3)[0], kEffect + 56);
  EXPECT_EQ(peek8(kEffect + 3), 65u);
  EXPECT_EQ(words(kEffect + 12, 1)[0] & 0xFFFFFFu, 0x000201u);
  EXPECT_EQ(peek_s16(kEffect + 56), 0);
  poke8(kWork + 167, 0x80);
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  for (int frame = 1; frame <= 10; ++frame) call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_leap_test
