// Stage 17's flying boss: the homing shot and the final phase's two pods
// spawned at their own entries, next to a boss placed off the origin, into
// works filled with a pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_spawn_rows_test {

using std::vector;

constexpr uint32_t kBoss = 0x800C3580;
constexpr uint32_t kExt = 0x801A7000;
constexpr uint32_t kShot = 0x8009CF88 + 268 * 3, kShot2 = 0x8009CF88 + 268 * 5;

class St17BossSpawnRowsTest : public st17_fixture::St17Test {
 protected:
  St17BossSpawnRowsTest() {
    declare_work(kExt, 484);  // the boss extension (the 484 bytes past +960), given apart from its work
    record({"Sound_call2"});
    for (uint32_t i = 0; i < 1444; ++i) poke8(kBoss + i, uint8_t(0x17 + 3 * i));
    for (uint32_t i = 0; i < 400; ++i) poke8(kExt + i, uint8_t(0x85 + 7 * i));
    for (uint32_t i = 0; i < 268; ++i) {
      poke8(kShot + i, uint8_t(0x62 + 5 * i));
      poke8(kShot2 + i, uint8_t(0x26 + 9 * i));
    }
    put_halves(kBoss + 20, {-1000, 300, 2500});
  }
};

TEST_F(St17BossSpawnRowsTest, HomingShotStandsInItsColumnAndAimsAtThePlayer) {
  put_halves(0x8011BEC0, {40, -60, 80});
  poke16(kExt + 22, 0x0004);  // bit 2: +13 = 1
  poke8(kExt + 30, 0x9A);
  answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
  const uint32_t fixed_x = peek32(kShot + 28);
  expect_calls({{"func_80031518"}, {"Sound_call2", {417, kShot + 20}}});
  // Shot 5 of class 7 / 2, (e+22 >> 2) & 1 = 1 in +13, aimed at the
  // player's target point, at (-1000 + 40 + 200, 300 - 60, 2500 + 80).
  expect_effect(kShot, {{0, 1, 1}, {2, 2, 0x0207}, {12, 1, 5}, {13, 1, 1}, {14, 1, 1}, {15, 1, 0x9A},
                        {20, 2, uint32_t(-760) & 0xFFFF}, {22, 2, 240}, {24, 2, 2580},
                        {204, 4, 0x800B5558}});
  call(0x8010EFC8, kBoss, kExt, 5);
  EXPECT_EQ(peek8(kShot + 12), 5u);
  EXPECT_EQ(peek16(kShot + 2), 0x0207u);
  EXPECT_EQ(peek8(kShot), 1u);
  EXPECT_EQ(peek8(kShot + 14), 1u);
  EXPECT_EQ(peek8(kShot + 13), 1u);
  EXPECT_EQ(peek32(kShot + 204), 0x800B5558u);
  EXPECT_EQ(peek8(kShot + 15), 0x9Au);
  EXPECT_EQ(peek_s16(kShot + 20), -1000 + 40 + 200);  // column 5 mod 4 = 1
  EXPECT_EQ(peek_s16(kShot + 22), 300 - 60);
  EXPECT_EQ(peek_s16(kShot + 24), 2500 + 80);
  EXPECT_EQ(peek32(kShot + 28), fixed_x);  // the shot sets its 16.16 position itself
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>{417});
  EXPECT_EQ(args_of("Sound_call2", 1), vector<uint32_t>{kShot + 20});
  // No free work: no sound either.
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  import_calls.clear();
  expect_calls({{"func_80031518"}});
  call(0x8010EFC8, kBoss, kExt, 2);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
}

TEST_F(St17BossSpawnRowsTest, PodsStandEitherSideEvenWhenTheLeftOneIsMissing) {
  put_halves(0x8011BEC8, {700, -90, 30});
  // A pod as the spawn sets it up: active, class 2 in state 0, at x and
  // (300 - 90, 2500 + 30), with its 16.16 copies.
  auto pod = [](int x) {
    return vector<field_value>{{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {13, 1, 0}, {20, 2, uint32_t(x) & 0xFFFF},
                               {22, 2, 210}, {24, 2, 2530}, {28, 4, uint32_t(x) << 16},
                               {32, 4, 210u << 16}, {36, 4, 2530u << 16}};
  };
  vector<uint32_t> pool = {kShot, kShot2};
  answer_import("func_80031518", [&pool](const port_test::import_call&) {
    const uint32_t w = pool.front();
    pool.erase(pool.begin());
    return w;
  });
  expect_calls({{"func_80031518"}, {"func_80031518"}});
  expect_effect(kExt, {{4, 4, kShot}, {8, 4, kShot2}});  // the pods' work words
  expect_effect(kShot, pod(-1700));
  expect_effect(kShot2, pod(-300));
  call(0x8010F0D8, kBoss, kExt);
  EXPECT_EQ(peek32(kExt + 4), kShot);
  EXPECT_EQ(peek32(kExt + 8), kShot2);
  for (const auto& [w, x] : {std::pair{kShot, -1700}, std::pair{kShot2, -300}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(peek8(w + 4), 0u);
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 13), 0u);
    EXPECT_EQ(peek16(w + 2), 2u);
    EXPECT_EQ(peek_s16(w + 20), x);
    EXPECT_EQ(peek_s16(w + 22), 210);
    EXPECT_EQ(peek_s16(w + 24), 2530);
    EXPECT_EQ(peek32(w + 28), uint32_t(x) << 16);
    EXPECT_EQ(peek32(w + 32), 210u << 16);
    EXPECT_EQ(peek32(w + 36), 2530u << 16);
  }
  pool = {0, kShot2};
  poke32(kExt + 4, 0x12345678);
  expect_calls({{"func_80031518"}, {"func_80031518"}});
  expect_effect(kExt, {{4, 4, 0}, {8, 4, kShot2}});
  expect_effect(kShot2, pod(-300));
  call(0x8010F0D8, kBoss, kExt);
  EXPECT_EQ(peek32(kExt + 4), 0u);
  EXPECT_EQ(peek32(kExt + 8), kShot2);
}

}  // namespace st17_boss_spawn_rows_test
