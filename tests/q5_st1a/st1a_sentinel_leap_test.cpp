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
    fill_pattern(kEffect, 72);
    record({"func_8002FEA4", "func_80030150", "func_8002FFC4", "Swing_Camera2"});
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effect) as_allocated(effect, false);
      return effect;
    });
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

  // One frame of the leap as the game plays it, from the work and
  // the stand-ins' answers: its calls and its whole effect on the sentinel.
  // `inside`: the player stands inside the arena's octagon.
  void expect_leap(bool inside = true) {
    using port_test::expected_call;
    std::vector<expected_call> calls;
    std::vector<field_value> out;
    const uint32_t here = kWork + 20, step = peek8(kWork + 10), flags = peek16(kWork + 1088);
    const int32_t k = peek_s16(kWork + 1092);
    switch (step) {
      case 0:
        out.insert(out.end(), {{1168, 2, uint16_t(-96)}, {172, 1, 1}, {10, 1, 1}, {1092, 2, 30},
                               {1088, 2, flags | 0x20}, {1096, 2, peek8(kRecord + 10)},
                               {1170, 1, 0}, {1171, 1, 0}});
        if (inside) {
          out.insert(out.end(), {{1144, 4, peek32(kPlayerPos)}, {1148, 4, peek32(kPlayerPos + 4)}});
        } else {
          out.insert(out.end(), {{1152, 4, 0}, {1156, 4, uint32_t(-193) << 16}, {1160, 4, 1024u << 16}});
          calls.insert(calls.end(),
                       {{"func_80030150", {kWork + 1152, kWork + 1144}},
                        {"func_80031198", {kWork + 1144, kPlayerPos}},
                        {"func_80030374", {kWork + 1144, kPlayerPos}},
                        {"func_8002FFC4", {kWork + 1144, kWork + 1152, 0x234, 16 * reach - 4096, 0, 0}}});
        }
        calls.push_back({"func_80031BEC", {here, kWork + 1144, peek16(kWork + 86), 2048}});
        out.push_back({86, 2, (peek16(kWork + 86) + 0x10) & 0xFFF});
        calls.push_back({"func_80030374", {here, kWork + 1144}});
        out.push_back({76, 2, reach / 32});
        calls.push_back({"Sound_call2", {469, here}});
        break;
      case 1: {
        out.insert(out.end(), {{1092, 2, uint16_t(k - 1)}, {78, 2, uint16_t(64 - 4 * k)}});
        calls.push_back({"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 76) * 16),
                                           uint32_t((64 - 4 * k) * 16), 0}});
        const uint32_t anim = peek8(kWork + 172);
        if ((peek8(kWork + 167) & 0x80) && anim != 4) {
          out.push_back({172, 1, anim + 1});
          if (anim + 1 == 4) out.insert(out.end(), {{1096, 2, peek8(kRecord + 12)}, {1170, 1, 1}});
        }
        calls.push_back({"func_80048E6C", {kWork}});
        if (int32_t(ground) < peek_s16(kWork + 22)) {
          out.insert(out.end(), {{172, 1, 5}, {22, 2, ground & 0xFFFF}, {32, 4, ground << 16},
                                 {1092, 2, 0}, {10, 1, 2}, {1096, 2, peek8(kRecord + 10)},
                                 {1170, 1, 0}});
          calls.push_back({"func_80031618", {}});
          if (effect) {
            calls.insert(calls.end(), {{"Sound_call2", {480, here}}, {"Sound_call2", {470, here}}});
            // The shock: common class 128 subtype 6, flags 5, kind 2, at the
            // sentinel's place on the ground.
            expect_effect(effect, merged({handed(), {{0, 1, 5}, {2, 1, 128}, {3, 1, 6}, {15, 1, 2},
                                                       {56, 2, peek16(kWork + 20)}, {58, 2, ground & 0xFFFF},
                                                       {60, 2, peek16(kWork + 24)}}}));
          }
        }
        break;
      }
      case 2:
        if ((k & 3) == 0) {
          calls.push_back({"func_80031618", {}});
          if (effect) {
            calls.insert(calls.end(), {{"rand", {}}, {"rand", {}}, {"func_80048E6C", {kWork}},
                                       {"Swing_Camera2", {30, 2048, 3072, effect + 56}}});
            // Dust: class 29 subtype 65, flags 5, kinds 1 and 2, x and z
            // moved by (rand & 0x1FF) - 256 (the stand-in's 0x0300: 0), on
            // the ground.
            expect_effect(effect, merged({handed(), {{0, 1, 5}, {2, 1, 29}, {3, 1, 65}, {12, 1, 1},
                                                       {13, 1, 2}, {14, 1, 0},
                                                       {56, 2, peek16(kWork + 20)}, {58, 2, ground & 0xFFFF},
                                                       {60, 2, peek16(kWork + 24)}}}));
          }
        }
        out.push_back({1092, 2, uint16_t(k + 1)});
        if (peek8(kWork + 167) & 0x80) out.insert(out.end(), {{1092, 2, 10}, {10, 1, 3}});
        break;
      case 3:
        out.push_back({1092, 2, uint16_t(k - 1)});
        if (k - 1 < 0) out.push_back({1088, 2, flags | 1});
        break;
    }
    // Later fields of the same offset override earlier ones.
    std::vector<field_value> merged;
    for (const field_value& f : out) {
      bool replaced = false;
      for (field_value& m : merged)
        if (m.offset == f.offset) {
          m = f;
          replaced = true;
        }
      if (!replaced) merged.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, merged);
  }
  void leap(bool inside = true) {
    expect_leap(inside);
    call(kLeap, kWork);
  }
};

TEST_F(St1aSentinelLeapTest, InsideTheArenaTheTargetIsThePlayer) {
  player_at(1335, -20, 1024);
  leap();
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
  leap(false);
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
    leap();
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
  leap();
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
  leap();
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek_s16(kWork + 22), 99);
  EXPECT_EQ(peek32(kWork + 32), 0x00630000u);
  EXPECT_EQ(peek8(kEffect), 5u);
  EXPECT_EQ(peek8(kEffect + 2), 128u);
  EXPECT_EQ(peek8(kEffect + 3), 6u);
  EXPECT_EQ(peek8(kEffect + 15), 2u);
  EXPECT_EQ(words(kEffect + 56, 1)[0], 0x0063012Cu);
  EXPECT_EQ(peek16(kEffect + 60), 0x384u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{480, 470}));
}

TEST_F(St1aSentinelLeapTest, ALandingWithoutAFreeWorkIsSilent) {
  poke8(kWork + 10, 1);
  poke16(kWork + 22, 10);
  effect = 0;
  leap();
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
  leap();
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek16(kWork + 1096), 30u);
  EXPECT_EQ(peek8(kWork + 1170), 1u);
  leap();
  EXPECT_EQ(peek8(kWork + 172), 4u) << "4 is held";
  poke16(kWork + 22, 1);
  leap();
  EXPECT_EQ(peek16(kWork + 1096), 7u);
  EXPECT_EQ(peek8(kWork + 1170), 0u);
}

// Standing: dust and a swing of 30 every fourth frame, then 11 frames.
TEST_F(St1aSentinelLeapTest, StandingRaisesDustEveryFourthFrameThenEnds) {
  poke8(kWork + 10, 2);
  // With the pool full a dust frame asks for its work and nothing more: no
  // random values are taken for a dust work that is not made.
  effect = 0;
  leap();
  EXPECT_TRUE(calls_of("rand").empty());
  effect = kEffect;
  poke16(kWork + 1092, 0);
  for (int frame = 0; frame < 8; ++frame) leap();
  EXPECT_EQ(args_of("Swing_Camera2"), (std::vector<uint32_t>{30, 30}));
  EXPECT_EQ(args_of("Swing_Camera2", 3)[0], kEffect + 56);
  EXPECT_EQ(peek8(kEffect + 3), 65u);
  EXPECT_EQ(words(kEffect + 12, 1)[0] & 0xFFFFFFu, 0x000201u);
  EXPECT_EQ(peek_s16(kEffect + 56), 0);
  poke8(kWork + 167, 0x80);
  leap();
  EXPECT_EQ(peek8(kWork + 10), 3u);
  for (int frame = 1; frame <= 10; ++frame) leap();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  leap();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_leap_test
