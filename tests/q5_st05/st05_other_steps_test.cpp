// Stage 05's step routines on step values outside their lists: the event
// figure's act, the carrier's backing run, the gunner's idle, the strider's
// stagger and defeat and the lead runner's dodge of the player. Each does
// what its list says of the other values (nothing, or only its every-frame
// part), on works filled with the pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_other_steps_test {

constexpr uint32_t kWork960 = 0x8009F108 + 2 * 960;  // slot 2 of the 960-byte pool
constexpr uint32_t kWork1444 = 0x800C3580 + 1444;    // slot 1 of the 1444-byte pool
constexpr uint32_t kWork268 = 0x8009CF88 + 3 * 268;  // slot 3 of the 268-byte pool

constexpr uint32_t kFigureAct = 0x8010B9E4;
constexpr uint32_t kBackRun = 0x80115430;
constexpr uint32_t kBackRun2 = 0x801157E4;
constexpr uint32_t kStagger = 0x8011C5D8;
constexpr uint32_t kDeath = 0x8011C720;
constexpr uint32_t kPlayerDodge = 0x8012656C;

constexpr uint32_t kPlayerLife = 0x800B521E;
constexpr uint32_t kPlayerStep = 0x800B51BC;  // the player's +12 and +13
constexpr uint32_t kPadA = 0x800C0F96;
constexpr uint32_t kPadB = 0x800C0F9A;

class St05OtherStepsTest : public port_test::StageLibraryTest {
 protected:
  St05OtherStepsTest() : StageLibraryTest({&q5_st05::kModule}) { load(&q5_st05::kModule); }
};

// The figure's act (steps 0-3 on +9), the carrier's backing run (steps 0,
// 2, 3 and 4 on +11, both rows) and the strider's stagger (steps 0 and 1 on
// +10): any other step leaves the work as it is and makes no call.
TEST_F(St05OtherStepsTest, StepsOutsideTheListsDoNothing) {
  const struct {
    const char* what;
    uint32_t routine, work, bytes, step_at, step;
  } cases[] = {
      {"figure act, step 4", kFigureAct, kWork960, 960, 9, 4},
      {"figure act, step 255", kFigureAct, kWork960, 960, 9, 255},
      {"backing run, step 1", kBackRun, kWork960, 960, 11, 1},
      {"backing run, step 5", kBackRun, kWork960, 960, 11, 5},
      {"backing run (second row), step 1", kBackRun2, kWork960, 960, 11, 1},
      {"backing run (second row), step 200", kBackRun2, kWork960, 960, 11, 200},
      {"stagger, step 2", kStagger, kWork1444, 1444, 10, 2},
      {"stagger, step 255", kStagger, kWork1444, 1444, 10, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_unchanged(
        c.work, c.bytes, [&] { poke8(c.work + c.step_at, c.step); }, {},
        [&] { call(c.routine, c.work); });
  }
}

// The gunner's idle (both its rows, behaviours 0 and 1) on a step past 2
// returns at once, without the alert check that would finish it: the work
// stays as it is with the alert bits (+808 bit 8, +15 bit 0, +14 bit 0) set.
TEST_F(St05OtherStepsTest, TheGunnersIdlePastItsStepsSkipsTheAlertCheck) {
  for (uint32_t routine : {0x80112264u, 0x80112284u})
    for (uint32_t step : {3u, 255u}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << std::dec << " step " << step);
      expect_unchanged(
          kWork960, 960,
          [&] {
            poke8(kWork960 + 10, step);
            poke8(kWork960 + 14, 0x01);
            poke8(kWork960 + 15, 0x01);
            poke16(kWork960 + 808, 0x0100);
          },
          {}, [&] { call(routine, kWork960); });
    }
}

// The defeat's steps are 0 to 3 on +10; on any other step only its
// every-frame part runs: with the player alive (life not negative) flag
// 1632 and the music slots' step, with the player dead nothing.
TEST_F(St05OtherStepsTest, TheDefeatPastItsLastStepOnlySignalsWhileThePlayerLives) {
  record({"Sce_flag_on", "func_8001B33C"});
  const struct {
    int16_t life;
    uint32_t step;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {-1, 4, {}},
      {-300, 255, {}},
      {0, 4, {{"Sce_flag_on", {1632}}, {"func_8001B33C"}}},
      {25, 200, {{"Sce_flag_on", {1632}}, {"func_8001B33C"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "life " << c.life << ", step " << c.step);
    poke16(kPlayerLife, uint16_t(c.life));
    expect_unchanged(
        kWork1444, 1444, [&] { poke8(kWork1444 + 10, c.step); }, c.calls,
        [&] { call(kDeath, kWork1444); });
  }
}

// The dodge on a player step byte (+12) outside 0, 1, 2, 10, 11, 20 and 21:
// both scripted pad halfwords are cleared, then with the player's counter
// +13 below 11 nothing more; at 11 or more it finishes: the player's word
// +12 is cleared and the runner's step +12 goes on by one.
TEST_F(St05OtherStepsTest, TheDodgeOnAnOtherPlayerStepOnlyClearsThePadsUntilTheCountIsDone) {
  also_writes(kPadA, 2);
  also_writes(kPadB, 2);
  also_writes(kPlayerStep, 4);
  const struct {
    uint8_t step, count;
    bool finishes;
  } cases[] = {
      {5, 0, false}, {5, 10, false}, {3, 11, true}, {255, 30, true}, {9, 0x80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player step " << int(c.step) << ", count " << int(c.count));
    fill_pattern(kWork268, 268);
    poke8(kWork268 + 12, 6);
    poke16(kPadA, 0x0240);
    poke16(kPadB, 0x1111);
    put_words(kPlayerStep, {uint32_t(c.step) | uint32_t(c.count) << 8 | 0x5A5A0000u});
    expect_effect(kWork268, {{12, 1, c.finishes ? 7u : 6u}});
    expect_effect(kPadA, 2, {{0, 2, 0}});
    expect_effect(kPadB, 2, {{0, 2, 0}});
    expect_effect(kPlayerStep, 4, c.finishes ? std::vector<field_value>{{0, 4, 0}}
                                             : std::vector<field_value>{});
    expect_calls({});
    call(kPlayerDodge, kWork268);
    EXPECT_EQ(peek16(kPadA), 0u);
    EXPECT_EQ(peek16(kPadB), 0u);
    EXPECT_EQ(peek32(kPlayerStep),
              c.finishes ? 0u : uint32_t(c.step) | uint32_t(c.count) << 8 | 0x5A5A0000u);
  }
}

}  // namespace st05_other_steps_test
