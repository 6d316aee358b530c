// Stage 0A's large foe throwing with one hand: the wind-up while it turns
// toward the player, the work taken into holding part 3 and placed there,
// the wait until that work is ready, the hold of 14 frames, the letting go,
// and the cooldown with its request; with a full pool it skips to the end.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st0a/boss_fixture.h"

namespace st0a_boss_throw_test {

using namespace st0a_boss_fixture;

constexpr uint32_t kThrow = 0x8010CE0C;
constexpr uint32_t kHeld = 0x8009D1A0;  // a 268-byte work
constexpr uint32_t kPart3 = kBoss + 384 + 8 * 3;

class St0aBossThrowTest : public BossTest {
 protected:
  St0aBossThrowTest() {
    answer_import("func_80031518", [this](const port_test::import_call&) { return free268; });
    // The turn toward the player: the case's turn, held to the call's limit.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      const int32_t limit = int32_t(c.args[3]);
      const int32_t t = int32_t(turn);
      return uint32_t(t > limit ? limit : t < -limit ? -limit : t);
    });
    fill_pattern(kBoss, 1444);
    poke8(kBoss, 3);
    poke8(kBoss + 1, 64);
    poke8(kBoss + 2, kClass);
    poke32(kBoss + 1216, 0);
    fighting(0x0100);
    poke8(kBoss + 10, 0);
    poke16(kBoss + 86, 100);
    poke16(kBoss + 1154, 300);
    poke16(kBoss + 1152, 0x7777);
    poke16(kBoss + 1092, 0x5555);
    put_svector(kBoss + 20, -1200, 340, 2500);
    put_words(kPart3, {uint32_t(uint16_t(-700)) | uint32_t(uint16_t(-90)) << 16,
                       uint32_t(1800) | 0x00ABu << 16});
    fill(kHeld, 268, 0x5A);
    turn = 40;
  }
  // The turn toward the player from the heading, limited to 16.
  port_test::expected_call aim(uint32_t heading) {
    return {"func_80031BEC", {kBoss + 20, 0x800B51C4, heading, 16}};
  }
  void anim_ended(bool ended) { poke8(kBoss + 167, ended ? 0x80 : 0); }

  uint32_t free268 = kHeld;
};

TEST_F(St0aBossThrowTest, WindUpHoldLetGoAndCooldown) {
  also_writes_works_listed(kBoss + 1216, 1);  // the held work it lets go
  expect_calls({});
  expect_effect(kBoss, {{10, 1, 1}, {172, 1, 2}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 1u);
  EXPECT_EQ(peek8(kBoss + 172), 2u);

  // Step 1 turns by the turn step toward the player, the turning part the
  // other way, until the animation ends.
  anim_ended(false);
  expect_calls({aim(100)});
  expect_effect(kBoss, {{86, 2, 116}, {1154, 2, 284}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 1u);
  EXPECT_EQ(peek16(kBoss + 86), 116u);
  EXPECT_EQ(peek16(kBoss + 1154), 284u);
  const port_test::call_words aim_words = calls_of("func_80031BEC").at(0).args;
  EXPECT_EQ(aim_words[0], kBoss + 20);
  EXPECT_EQ(aim_words[2], 100u);
  EXPECT_EQ(aim_words[3], 16u);

  // The last frame turns too, then takes a work into part 3: alive, class
  // 2, on the part's record (x -700, y -90, z 1800 and its colour word).
  anim_ended(true);
  expect_calls({aim(116), {"func_80031518"}});
  expect_effect(kBoss, {{86, 2, 132}, {1154, 2, 268}, {172, 1, 3}, {10, 1, 2}, {1216, 4, kHeld}});
  expect_effect(kHeld, {{0, 1, 1},
                        {2, 2, 2},
                        {4, 1, 0},
                        {13, 1, 0},
                        {20, 4, 0xFFA6FD44},
                        {24, 4, 0x00AB0708},
                        {28, 4, 0xFD440000},
                        {32, 4, 0xFFA60000},
                        {36, 4, 0x07080000}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 2u);
  EXPECT_EQ(peek8(kBoss + 172), 3u);
  EXPECT_EQ(peek16(kBoss + 86), 132u) << "the last frame turns too";
  EXPECT_EQ(peek32(kBoss + 1216), kHeld);
  EXPECT_EQ(peek8(kHeld + 0), 1u);
  EXPECT_EQ(peek16(kHeld + 2), 2u);
  EXPECT_EQ(peek8(kHeld + 4), 0u);
  EXPECT_EQ(peek8(kHeld + 13), 0u);
  EXPECT_EQ(words(kHeld + 20, 2), words(kPart3, 2));
  EXPECT_EQ(peek32(kHeld + 28), uint32_t(-700) << 16);
  EXPECT_EQ(peek32(kHeld + 32), uint32_t(-90) << 16);
  EXPECT_EQ(peek32(kHeld + 36), 1800u << 16);
  EXPECT_EQ(peek8(kHeld + 12), 0x5Au) << "the work's own ready byte";

  // Step 2 waits for the held work's ready byte, turning meanwhile.
  poke8(kHeld + 12, 0);
  expect_calls({aim(132)});
  expect_effect(kBoss, {{86, 2, 148}, {1154, 2, 252}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 2u);
  EXPECT_EQ(peek16(kBoss + 86), 148u);
  EXPECT_EQ(peek16(kBoss + 1154), 252u);
  poke8(kHeld + 12, 3);
  expect_calls({aim(148)});
  expect_effect(kBoss, {{86, 2, 164}, {1154, 2, 236}, {172, 1, 4}, {1092, 2, 14}, {10, 1, 3}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 3u);
  EXPECT_EQ(peek8(kBoss + 172), 4u);
  EXPECT_EQ(peek16(kBoss + 1092), 14u);

  // Held 14 frames, then let go.
  for (uint32_t i = 0; i < 13; ++i) {
    expect_calls({});
    expect_effect(kBoss, {{1092, 2, 13 - i}});
    call(kThrow, kBoss);
  }
  EXPECT_EQ(peek8(kBoss + 10), 3u);
  EXPECT_EQ(peek32(kBoss + 1216), kHeld);
  expect_calls({});
  expect_effect(kBoss, {{1092, 2, 0}, {10, 1, 4}, {1216, 4, 0}});
  expect_effect(kHeld, {{12, 1, 3 + 128}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 4u);
  EXPECT_EQ(peek8(kHeld + 12), 3u + 128);
  EXPECT_EQ(peek32(kBoss + 1216), 0u);

  anim_ended(false);
  expect_calls({});
  expect_effect(kBoss, {});
  call(kThrow, kBoss);
  EXPECT_EQ(peek16(kBoss + 1152), 0x7777u);
  EXPECT_EQ(peek16(kBoss + 1088), 0x0100u);
  anim_ended(true);
  expect_calls({});
  expect_effect(kBoss, {{1152, 2, 120}, {1088, 2, 0x0101}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek16(kBoss + 1152), 120u);
  EXPECT_EQ(peek16(kBoss + 1088), 0x0101u);
}

// A full pool: no held work, and step 2 goes straight to the end.
TEST_F(St0aBossThrowTest, WithAFullPoolTheThrowSkipsToItsEnd) {
  free268 = 0;
  poke8(kBoss + 10, 1);
  poke32(kBoss + 1216, 0x12345678);
  anim_ended(true);
  expect_calls({aim(100), {"func_80031518"}});
  expect_effect(kBoss, {{86, 2, 116}, {1154, 2, 284}, {172, 1, 3}, {10, 1, 2}, {1216, 4, 0}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 2u);
  EXPECT_EQ(peek32(kBoss + 1216), 0u);
  expect_calls({aim(116)});
  expect_effect(kBoss, {{86, 2, 132}, {1154, 2, 268}, {172, 1, 4}, {10, 1, 4}});
  call(kThrow, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 4u);
  EXPECT_EQ(peek8(kBoss + 172), 4u);
  EXPECT_EQ(peek16(kBoss + 1092), 0x5555u);
  EXPECT_EQ(bytes(kHeld, 268), std::vector<uint8_t>(268, 0x5A));
}

}  // namespace st0a_boss_throw_test
