// The arena boss's opening, choice, death and defeat: the repeat rule over
// the history, the half-life test, the draws of each choice mode, the
// defeat's burst groups and flag 108, and the height steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_boss_states_test {

constexpr uint32_t kAppear = 0x8011CAB4, kChoose = 0x8011CB80, kDie = 0x8011E9D0,
                   kDefeated = 0x8011C870, kRise = 0x8011F150, kSink = 0x8011F1AC;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kFader = 0x801E4000, kBursts = 0x801E5000;

class St1aBossStatesTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossStatesTest() {
    declare_work(kFader, 268);  // the fader, a 268-byte work outside the pools
    for (uint32_t k = 0; k < 16; ++k) declare_work(kBursts + 72 * k, 72);  // the bursts, 72-byte works
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    life(5000, 6400);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.erase(draws.begin());
      ++rands;
      return r;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (fader) as_allocated(fader, true);
      return fader;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (!burst_free) return 0u;
      as_allocated(kBursts + 72 * bursts, false);
      return kBursts + 72 * bursts++;
    });
    record({"Sound_call", "func_8005D4E8"});
  }
  void life(int now, int max) {
    poke16(kWork + 110, uint32_t(now));
    poke16(kWork + 176, uint32_t(max));
  }
  std::vector<uint32_t> draws;
  uint32_t rands = 0, fader = kFader, bursts = 0;
  bool burst_free = true;

  // One call of a state routine as the game plays it, run on a copy
  // of the boss with the stand-ins' answers (the random words `draws`, then
  // 0): its calls and its whole effect on the boss.
  uint32_t run(uint32_t routine, int32_t dy = 0) {
    using port_test::expected_call;
    st1a_work_model::work_model<St1aBossStatesTest> work{this, bytes(kWork, 1444)};
    std::vector<uint8_t>& w = work.w;
    const std::vector<uint8_t> before = w;
    std::vector<expected_call> calls;
    // The works the call makes, with what it writes into each.
    std::vector<std::pair<uint32_t, std::vector<field_value>>> made;
    // The stage's fog-colour effect: flags 1, class 51 subtype 252, the far
    // colour and fog near distance, a fade of `frames`.
    const auto fog = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t near, uint32_t frames) {
      if (fader)
        made.push_back({fader, merged({handed(true), {{2, 1, 51}, {3, 1, 252}, {0, 1, 1},
                                                     {20, 2, r}, {22, 2, g}, {24, 2, b},
                                                     {26, 2, near}, {10, 1, 0}, {11, 1, frames}}})});
    };
    size_t drawn = 0;
    const auto rand_word = [&]() {
      calls.push_back({"rand", {}});
      return drawn < draws.size() ? draws[drawn++] : 0u;
    };
    const auto half_life_mode = [&]() { return work.g16(110) < work.g16(176) / 2 ? 2 : 1; };
    if (routine == kAppear) {
      if (w[10] == 0) {
        calls.push_back({"func_80031518", {}});
        fog(0, 16, 16, 1280, 30);
        w[11] = 30;
        w[10] = 1;
      } else if (w[10] == 1) {
        const uint32_t c = w[11];
        w[11] = uint8_t(c - 1);
        if (c == 1) {
          w[11] = 0;
          work.s16(9, 1);
          work.s16(1246, 0);
        }
      }
    } else if (routine == kChoose) {
      const int32_t mode = work.g16(1246);
      w[1251] = w[1250];
      w[1250] = w[1249];
      w[1249] = w[1248];
      if (mode == 0) {
        const uint32_t r = rand_word();
        w[11] = 0;
        const uint32_t next = (r & 8) ? 3 : 2;
        work.s16(9, int32_t(next));
        w[1248] = uint8_t(next);
        work.s16(1246, half_life_mode());
      } else if (mode == 1 || mode == 2) {
        for (int n = 1; n <= 16; ++n) {
          const uint32_t d = rand_word() & 15;
          uint32_t next;
          if (mode == 1) {
            next = d <= 1 ? 2 : d == 2 ? 3 : d <= 8 ? 4 : 5;
          } else {
            next = d <= 2 ? 2 : d <= 7 ? 4 : d <= 9 ? 5 : 6;
          }
          w[11] = 0;
          work.s16(9, int32_t(next));
          w[1248] = uint8_t(next);
          work.s16(1246, next <= 3 ? half_life_mode() : 0);
          if (!(next == w[1249] && next == w[1250])) break;
        }
      }
    } else if (routine == kDie) {
      work.s32(8, 2);
    } else if (routine == kDefeated) {
      const uint32_t step = w[9];
      if (step == 0) {
        calls.push_back({"func_80031518", {}});
        fog(200, 200, 200, 1792, 32);
        calls.push_back({"Sound_call", {524, 0, 0}});
        calls.push_back({"func_8005D4E8", {}});
        w[11] = 90;
        work.s16(1294, 0);
        w[9] = 1;
      } else if (step == 1) {
        const int32_t group = work.g16(1294);
        uint32_t given = bursts;
        for (uint32_t i = 0; i < 3; ++i) {
          calls.push_back({"func_80031618", {}});
          if (burst_free) {
            // A common burst (class 128 subtype 2, flags 5) on part 3g + i,
            // scattered by (rand & 255) - 128 on each axis.
            const uint32_t part = 384 + 8 * (3 * uint32_t(group) + i);
            std::vector<field_value> f = {{2, 2, 0x0280}, {0, 1, 5}};
            for (uint32_t axis = 0; axis < 3; ++axis)
              f.push_back({56 + 2 * axis, 2,
                           uint32_t(work.g16(part + 2 * axis) + int32_t(rand_word() & 255) - 128)});
            f.push_back({62, 2, uint32_t(work.g16(part + 6))});
            made.push_back({kBursts + 72 * given, merged({handed(), f})});
            ++given;
          }
        }
        const uint32_t c = w[11];
        w[11] = uint8_t(c - 1);
        work.s16(1294, group + 1 == 5 ? 0 : group + 1);
        if (c == 11) calls.push_back({"Sce_flag_on", {108}});
        if (c == 1) w[9] = 2;
      } else if (step >= 2 && step <= 7) {
        w[9] = uint8_t(step + 1);
      }
    } else {
      work.s32(28, uint32_t(work.g16(20)) << 16);
      work.s32(36, uint32_t(work.g16(24)) << 16);
      int32_t y = work.g16(22) + dy;
      if (routine == kRise) {
        if (y < -50) y = -51;
      } else if (y > -1) {
        y = -1;
      }
      work.s16(22, y);
      work.s32(32, uint32_t(y) << 16);
    }
    const std::vector<field_value> writes = st1a_work_model::changed<field_value>(before, w);
    expect_calls(calls);
    expect_effect(kWork, writes);
    for (const auto& [a, f] : made) expect_effect(a, f);
    return routine == kRise || routine == kSink ? call(routine, kWork, uint32_t(dy))
                                                : call(routine, kWork);
  }
};

TEST_F(St1aBossStatesTest, TheOpeningDarkensTheFogThenChooses) {
  fill_pattern(kFader, 268);
  run(kAppear);
  EXPECT_EQ(peek8(kFader + 2), 51u);
  EXPECT_EQ(peek8(kFader + 3), 252u);
  EXPECT_EQ(words(kFader + 20, 2), (std::vector<uint32_t>{0x00100000, 0x05000010}));
  EXPECT_EQ(peek8(kFader + 11), 30u);
  EXPECT_EQ(peek8(kWork + 11), 30u);
  for (int frame = 0; frame < 29; ++frame) run(kAppear);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke16(kWork + 1246, 2);
  run(kAppear);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek16(kWork + 1246), 0u);
}

// History 4, 4 before the shift: a draw of 4 (d 3) is drawn again; with
// 4, 5 it stands. Choice mode 1 draws d: 3 gives 4, 0 gives 2.
TEST_F(St1aBossStatesTest, AThirdRepeatIsDrawnAgain) {
  const struct {
    uint32_t h0, h1;
    uint32_t state, rands;
  } cases[] = {{4, 4, 2, 2}, {4, 5, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h1);
    rands = 0;
    draws = {3, 0};
    poke16(kWork + 1246, 1);
    put_words(kWork + 1248, {c.h0 | (c.h1 << 8) | (7u << 16)});
    run(kChoose);
    EXPECT_EQ(peek8(kWork + 9), c.state);
    EXPECT_EQ(rands, c.rands);
    EXPECT_EQ(bytes(kWork + 1248, 4), (std::vector<uint8_t>{uint8_t(c.state), uint8_t(c.h0),
                                                              uint8_t(c.h1), 7}));
    EXPECT_EQ(peek16(kWork + 1246), c.state == 2 ? 1u : 0u);
  }
}

// The sixteenth draw stands even as a third repeat.
TEST_F(St1aBossStatesTest, TheSixteenthDrawStands) {
  draws = std::vector<uint32_t>(16, 3);
  poke16(kWork + 1246, 1);
  put_words(kWork + 1248, {0x00000404});
  run(kChoose);
  EXPECT_EQ(rands, 16u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

// Move-in: bit 3 of the draw picks the jump; the next mode by the half of
// the maximum, strictly below (101 gives 50).
TEST_F(St1aBossStatesTest, TheMoveInChoiceAndTheHalfLife) {
  const struct {
    uint32_t draw;
    int life, max;
    uint32_t state, mode;
  } cases[] = {{8, 50, 101, 3, 1}, {7, 49, 101, 2, 2}, {0, 3200, 6400, 2, 1},
               {0xFFF7, 3199, 6400, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life);
    draws = {c.draw};
    life(c.life, c.max);
    poke16(kWork + 1246, 0);
    poke16(kWork + 10, 0x0303);
    run(kChoose);
    EXPECT_EQ(peek8(kWork + 9), c.state);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 1246), c.mode);
  }
}

TEST_F(St1aBossStatesTest, EachChoiceModesDraws) {
  const uint32_t healthy[16] = {2, 2, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5};
  const uint32_t wounded[16] = {2, 2, 2, 4, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6};
  for (uint32_t mode : {1u, 2u}) {
    for (uint32_t d = 0; d < 16; ++d) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " d " << d);
      draws = {0x30 | d};
      put_words(kWork + 1248, {0});
      poke16(kWork + 1246, mode);
      run(kChoose);
      EXPECT_EQ(peek8(kWork + 9), (mode == 1 ? healthy : wounded)[d]);
    }
  }
  rands = 0;
  poke16(kWork + 1246, 3);
  poke8(kWork + 9, 1);
  run(kChoose);
  EXPECT_EQ(rands, 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// The die: mode 2, all else cleared. The defeat: the pale fog, sound 524,
// the HUD off; 90 frames of bursts cycling groups 0..4 (parts 3g..3g+2),
// flag 108 on the 80th; then steps 2..8.
TEST_F(St1aBossStatesTest, TheDefeatBurstsTheGroupsAndSetsFlag108) {
  put_words(kWork + 8, {0x03020701});
  run(kDie);
  EXPECT_EQ(peek32(kWork + 8), 2u);

  fill_pattern(kFader, 268);
  run(kDefeated);
  EXPECT_EQ(words(kFader + 20, 2), (std::vector<uint32_t>{0x00C800C8, 0x070000C8}));
  EXPECT_EQ(peek8(kFader + 11), 32u);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 524u);
  EXPECT_EQ(calls_of("func_8005D4E8").size(), 1u);
  EXPECT_EQ(peek8(kWork + 11), 90u);

  poke16(kWork + 384 + 8 * 6, 1000);
  draws = {128, 0, 255};
  fill_pattern(kBursts, 72 * 3);
  poke16(kWork + 1294, 2);
  run(kDefeated);
  EXPECT_EQ(peek16(kBursts + 2), 0x0280u);
  EXPECT_EQ(peek8(kBursts), 5u);
  EXPECT_EQ(peek_s16(kBursts + 56), 1000);
  EXPECT_EQ(peek_s16(kBursts + 58), -128);
  EXPECT_EQ(peek_s16(kBursts + 60), 127);
  EXPECT_EQ(peek16(kWork + 1294), 3u);

  std::vector<uint32_t> groups;
  burst_free = false;
  for (int frame = 2; frame <= 90; ++frame) {
    groups.push_back(peek16(kWork + 1294));
    run(kDefeated);
    if (frame == 79) { EXPECT_FALSE(flag(108)); }
    if (frame == 80) { EXPECT_TRUE(flag(108)); }
    if (frame == 89) { EXPECT_EQ(peek8(kWork + 9), 1u); }
  }
  EXPECT_EQ(std::vector<uint32_t>(groups.begin(), groups.begin() + 4),
            (std::vector<uint32_t>{3, 4, 0, 1}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
  for (int frame = 0; frame < 8; ++frame) run(kDefeated);
  EXPECT_EQ(peek8(kWork + 9), 8u);
}

TEST_F(St1aBossStatesTest, TheHeightSteps) {
  const struct {
    uint32_t routine;
    int y, dy;
    uint32_t result;
    int y_after;
  } cases[] = {
      {kRise, -51, 0, 1, -51}, {kRise, -40, -5, 0, -45}, {kRise, -48, -3, 1, -51},
      {kRise, -47, -3, 0, -50}, {kSink, -10, 5, 0, -5},  {kSink, -3, 2, 1, -1},
      {kSink, -3, 9, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.dy);
    poke16(kWork + 20, 300);
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 24, 0xFF00);
    EXPECT_EQ(run(c.routine, c.dy), c.result);
    EXPECT_EQ(peek_s16(kWork + 22), c.y_after);
    EXPECT_EQ(peek_s32(kWork + 32), c.y_after * 65536);
    EXPECT_EQ(peek32(kWork + 28), 300u << 16);
    EXPECT_EQ(peek32(kWork + 36), 0xFF000000u);
  }
}

// The spawn: class 22 at (0, -51, 1024) with its copies, life unit 7 in
// 256ths (1792), the popups cleared, then the gauge and HUD mode 2; a full
// pool gives 0 and nothing else.
TEST_F(St1aBossStatesTest, TheSpawnPlacesTheBossWithItsLifeAndGauge) {
  constexpr uint32_t kSpawn = 0x8011F27C;
  record({"func_8005D7C0", "func_8005D620", "func_8005D4D4"});
  uint32_t granted = 0;
  answer_import("func_80031498", [&](const port_test::import_call&) { return granted; });
  expect_calls({{"func_80031498", {}}});
  EXPECT_EQ(call(kSpawn), 0u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  EXPECT_TRUE(calls_of("func_8005D7C0").empty());

  fill(kWork, 1444, 0x55);
  poke8(kWork + 6, 0x01);
  poke32(0x8009884C, 0x80181000);
  poke32(0x80181000 + 4 * 22, 0x80181100);
  poke8(0x80181100 + 8, 7);
  granted = kWork;
  // The popups cleared, the gauge bound to the work, the HUD in mode 2.
  expect_calls({{"func_80031498", {}}, {"func_8005D7C0", {}},
                {"func_8005D620", {kWork, 0, 0, 129, 0x806468}}, {"func_8005D4D4", {}}});
  // The boss at (0, -51, 1024) in whole units and 16.16, its copies, the
  // cleared turn and speed words and the life 7 << 8 (the answered work
  // keeps 0x55 elsewhere: the stand-in writes no allocator header).
  expect_effect(kWork, {{0, 1, 1}, {2, 1, 22}, {4, 1, 0}, {6, 1, 0x21},
                        {20, 2, 0}, {22, 2, 0xFFCD}, {24, 2, 1024},
                        {28, 4, 0}, {32, 4, 0xFFCD0000}, {36, 4, 0x04000000},
                        {44, 2, 0}, {46, 2, 0xFFCD}, {48, 2, 1024}, {50, 2, 0x5555},
                        {52, 4, 0}, {56, 4, 0xFFCD0000}, {60, 4, 0x04000000}, {64, 4, 0x55555555},
                        {68, 4, 0}, {72, 2, 0}, {84, 4, 0}, {88, 2, 0},
                        {92, 4, 0}, {96, 2, 0}, {98, 2, 0x5555},
                        {110, 2, 1792}, {176, 2, 1792}, {178, 2, 1792}});
  EXPECT_EQ(call(kSpawn), kWork);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(peek8(kWork + 2), 22u);
  EXPECT_EQ(peek8(kWork + 4), 0u);
  EXPECT_EQ(peek8(kWork + 6), 0x21u);
  EXPECT_EQ(words(kWork + 20, 6), (std::vector<uint32_t>{0xFFCD0000, 0x55550400, 0,
                                                          0xFFCD0000, 0x04000000, 0x55555555}));
  EXPECT_EQ(words(kWork + 44, 6), words(kWork + 20, 6));
  EXPECT_EQ(peek32(kWork + 60), 0x04000000u);
  EXPECT_EQ(peek32(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(words(kWork + 92, 2), words(kWork + 84, 2));
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(peek_s16(kWork + 110), 1792);
  EXPECT_EQ(peek_s16(kWork + 176), 1792);
  EXPECT_EQ(peek_s16(kWork + 178), 1792);
  EXPECT_EQ(import_order({"func_8005D7C0", "func_8005D620", "func_8005D4D4"}),
            (std::vector<std::string>{"func_8005D7C0", "func_8005D620", "func_8005D4D4"}));
  const auto gauge = calls_of("func_8005D620");
  EXPECT_EQ(gauge[0].args[0], kWork);
  EXPECT_EQ(gauge[0].args[3], 129u);
  EXPECT_EQ(gauge[0].args[4], 0x806468u);
}

}  // namespace st1a_boss_states_test
