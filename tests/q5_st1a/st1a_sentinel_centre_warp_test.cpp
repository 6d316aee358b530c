// The sentinel's centre warp: the fade-out greys and the move to the
// centre, the camera swings growing every third frame while it is away
// and reappears with dust between them, the reappearing spin by the
// player's side and the wait for its parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_sentinel_centre_warp_test {

constexpr uint32_t kCentreWarp = 0x8011A8A8;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kDust = 0x800A3B40;
constexpr uint32_t kWave = 0x800BBCF8;

class St1aSentinelCentreWarpTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelCentreWarpTest() {
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    fill(kWave, 128, 0);
    fill(kDust, 72, 0);
    record({"func_8002FEA4", "func_80030150", "Swing_Camera2"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 40u; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return dust; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x1400u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x0110u; });
  }
  std::vector<uint32_t> colours() {
    std::vector<uint32_t> out;
    for (uint32_t j = 0; j < 16; ++j) out.push_back(peek16(kWork + 390 + 8 * j));
    return out;
  }
  uint32_t dust = kDust, turn = 0;
};

TEST_F(St1aSentinelCentreWarpTest, TheFadeOutRunsFromGrey16To0AndMovesToTheCentre) {
  poke8(kWork + 10, 2);
  poke16(kWork + 1092, 16);
  poke16(kWork + 102, 64);
  poke16(kWork + 100, 16);
  call(kCentreWarp, kWork);
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0xC210));
  EXPECT_EQ(peek8(kWork + 15) & 0x02u, 0x02u);
  EXPECT_EQ(peek16(kWork + 86), 64u);
  for (int frame = 2; frame <= 16; ++frame) call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  call(kCentreWarp, kWork);
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0x8000));
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork) & 0x02u, 0u) << "unseen";
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{0, 0xFFBF0000, 0x04000000}));
  EXPECT_EQ(peek16(kWork + 1092), 64u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{477}));
}

// Away 65 frames and back 17, the first of them shared: swings 1..28, one
// every third frame, dust in step 3 while their count is even (first frame
// included), in step 4 while it is a multiple of 4.
TEST_F(St1aSentinelCentreWarpTest, SwingsGrowWhileAwayWithDustBetweenThem) {
  poke8(kWork + 10, 3);
  poke16(kWork + 1092, 64);
  poke16(kWork + 20, 5);
  poke16(kWork + 24, 1024);
  call(kCentreWarp, kWork);
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(peek8(kDust), 5u);
  EXPECT_EQ(peek8(kDust + 2), 29u);
  EXPECT_EQ(peek8(kDust + 3), 66u);
  EXPECT_EQ(words(kDust + 12, 1), std::vector<uint32_t>{0x00000101u});
  EXPECT_EQ(peek_s16(kDust + 56), -107);
  EXPECT_EQ(peek_s16(kDust + 58), 40);
  EXPECT_EQ(peek_s16(kDust + 60), 912);
  for (int frame = 2; frame <= 64; ++frame) call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(calls_of("func_80031618").size(), 31u);
  call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(calls_of("func_80031618").size(), 32u);
  for (int frame = 2; frame <= 17; ++frame) call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(calls_of("func_80031618").size(), 36u);
  std::vector<uint32_t> strengths;
  for (uint32_t s = 1; s <= 28; ++s) strengths.push_back(s);
  EXPECT_EQ(args_of("Swing_Camera2"), strengths);
  EXPECT_EQ(args_of("Swing_Camera2", 1)[0], 2048u);
  EXPECT_EQ(args_of("Swing_Camera2", 2)[0], 3072u);
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0xC210));
  EXPECT_EQ(peek16(kWork + 1088) & 0x02u, 0x02u) << "attack volume on";
  EXPECT_EQ(peek8(kWork + 15) & 0x08u, 0x08u);
}

TEST_F(St1aSentinelCentreWarpTest, ItReappearsFacingThePlayerSpinningByItsSide) {
  const struct {
    uint32_t turn;
    int32_t speed, step;
  } cases[] = {{0xFFFFFFFB, -128, -16}, {0, 128, 16}, {5, 128, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    turn = c.turn;
    dust = 0;
    poke8(kWork + 10, 3);
    poke16(kWork + 1092, 0);
    poke8(kWork, 1);
    import_calls.clear();
    call(kCentreWarp, kWork);
    EXPECT_EQ(peek8(kWork + 10), 4u);
    EXPECT_EQ(peek8(kWork) & 0x02u, 0x02u);
    EXPECT_EQ(peek8(kWork + 172), 11u);
    EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0x8000)) << "the fade-in's first frame";
    // The spin applied once: heading 0x400 + speed, then slowed by the step.
    EXPECT_EQ(peek16(kWork + 86), uint32_t((0x400 + c.speed) & 0xFFF));
    EXPECT_EQ(peek_s16(kWork + 102), c.speed - c.step);
    EXPECT_EQ(peek_s16(kWork + 100), c.step);
    EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{522, 478}));
  }
}

TEST_F(St1aSentinelCentreWarpTest, ItEndsAfterItsPartsReportAndTheLastAnimation) {
  poke8(kWork + 10, 5);
  call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  poke8(kWork + 15, 0x10);
  poke16(kWork + 1210, 0);
  call(kCentreWarp, kWork);
  EXPECT_EQ(peek8(kWork + 10), 6u);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek16(kWork + 1210), 1u);
  EXPECT_EQ(peek16(kWork + 1208), 60u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{488}));
  call(kCentreWarp, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  poke8(kWork + 167, 0x80);
  call(kCentreWarp, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_centre_warp_test
