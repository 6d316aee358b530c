// Stage 17's boss shots: the straight set-up, the homing burst speeds, the
// dive points, the close-in's 256-frame limit, ending on a map hit or a
// received hit, and the burst at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_shot_test {

constexpr uint32_t kMain = 0x80111A7C, kInit = 0x80111AB8, kRun = 0x80111D54,
                   kBurst = 0x80111E80, kStraight = 0x80111F2C, kDive = 0x80111FCC,
                   kHoming = 0x801121CC;
constexpr uint32_t kStateTable = 0x8011C1F8, kSubtypeTable = 0x8011C204;
constexpr uint32_t kCells = 0x8011C210;
constexpr uint32_t kShot = 0x8009C000;
constexpr uint32_t kSub = kShot + 208;
constexpr uint32_t kTargetPoint = 0x80140000;
constexpr uint32_t kFx = 0x800A3B40;

class St17BossShotTest : public st17_fixture::St17Test {
 protected:
  St17BossShotTest() {
    record({"func_800341BC", "func_800318D8"});
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return map_hit; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
    fill(kShot, 268, 0);
    poke32(kStateTable, kInit);
    poke32(kStateTable + 4, kRun);
    poke32(kStateTable + 8, kBurst);
    poke32(kSubtypeTable, kStraight);
    poke32(kSubtypeTable + 4, kDive);
    poke32(kSubtypeTable + 8, kHoming);
    for (uint32_t k = 0; k < 6; ++k) poke16(kCells + 2 * k, uint16_t(0x1000 + k));
    poke8(kShot, 1);
    poke8(kShot + 1, 17);
    poke8(kShot + 2, 7);
    poke8(kShot + 14, 1);
  }
  std::deque<uint32_t> rands;
  uint32_t map_hit = 0;
};

// A straight shot toward +x ends 6400 (+ rand & 15) out at 80 + a random
// 0..3 a frame; its attack value is 2 x step + base.
// The straight shot at its own entry: one velocity step on every axis and
// the cell of pair (counter / 2) mod 6, counter + 1; nothing else of the
// work changes.
TEST_F(St17BossShotTest, StraightShotMovesAndTurnsItsCellEverySecondFrame) {
  for (uint32_t i = 0; i < 268; ++i) poke8(kShot + i, uint8_t(0x35 + 11 * i));
  put_halves(kShot + 20, {100, -50, 7});
  put_halves(kShot + 68, {-12, 3, 40});
  for (uint32_t k = 0; k < 6; ++k) put_halves(kCells + 2 * k, {int(0x1100 * (k + 1) + 0x22 * k)});
  const struct {
    uint8_t counter, pair;
  } frames[] = {{5, 2}, {11, 5}, {12, 0}};
  int x = 100, y = -50, z = 7;
  for (const auto& f : frames) {
    SCOPED_TRACE(int(f.counter));
    poke8(kSub + 1, f.counter);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(0x80111F2C, kShot, kSub);
    x -= 12, y += 3, z += 40;
    EXPECT_EQ(peek_s16(kShot + 20), x);
    EXPECT_EQ(peek_s16(kShot + 22), y);
    EXPECT_EQ(peek_s16(kShot + 24), z);
    EXPECT_EQ(peek16(kShot + 150), peek16(kCells + 2 * f.pair));
    EXPECT_EQ(peek8(kSub + 1), f.counter + 1u);
    std::vector<uint8_t> after = bytes(kShot, 268);
    for (uint32_t i : {20u, 21u, 22u, 23u, 24u, 25u, 150u, 151u, 209u}) after[i] = before[i];
    EXPECT_EQ(after, before);
  }
}

TEST_F(St17BossShotTest, StraightShotSetUp) {
  const struct {
    uint32_t dir, r;
    int end_x, vx;
  } cases[] = {{1, 0x1235, 6505, 81}, {0, 0x000F, -6315, -83}, {1, 0, 6500, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    fill(kShot + 8, 200, 0);
    put_halves(kShot + 20, {100, -50, 7});
    poke8(kShot + 12, uint8_t(c.dir));
    poke8(kShot + 13, 2);
    poke8(kShot + 15, 5);
    rands = {c.r};
    call(kMain, kShot);
    EXPECT_EQ(peek_s16(kSub + 10), c.end_x);
    EXPECT_EQ(peek_s16(kShot + 68), c.vx);
    EXPECT_EQ(peek32(kShot + 136), 0x3D08000Eu);
    EXPECT_EQ(peek32(kShot + 140), 0x2C808080u);
    EXPECT_EQ(peek16(kShot + 150), 0x1000u);
    EXPECT_EQ(peek16(kShot + 152), 64u);
    EXPECT_EQ(peek_s16(kSub + 12), 9);
    EXPECT_EQ(peek32(kShot + 8), 1u);
    EXPECT_EQ(peek_s16(kShot + 144), 100);
    EXPECT_EQ(peek8(kShot) & 2, 2u);
  }
}

// The homing burst: trunc(+76 / 16) x 16 on x, +-32 on y, -16 on z, less a
// sixteenth each frame.
TEST_F(St17BossShotTest, HomingBurstSpeeds) {
  const struct {
    uint32_t n, r;
    int vx, vy;
  } cases[] = {{3, 0, 32, 32},   {1, 0, -16, 32},   {2, 7, 16, -32},  {0, 15, -32, -32},
               {4, 0x78, 32, -32}, {6, 0, -16, -32}, {7, 0x7F, -32, 32}};
  poke32(kTargetPoint, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    fill(kShot + 8, 200, 0);
    poke8(kShot + 3, 2);
    poke8(kShot + 12, uint8_t(c.n));
    poke32(kShot + 204, kTargetPoint);
    rands = {c.r};
    call(kInit, kShot, kSub);
    EXPECT_EQ(peek32(kShot + 136), 0x3C48000Eu);
    call(kHoming, kShot, kSub);
    EXPECT_EQ(peek_s16(kShot + 68), c.vx);
    EXPECT_EQ(peek_s16(kShot + 70), c.vy);
    EXPECT_EQ(peek_s16(kShot + 72), -16);
    call(kHoming, kShot, kSub);
    EXPECT_EQ(peek_s16(kShot + 72), -15);
  }
}

// The dive starts past 928 + 132 x (rand & 7), on the near side of x = 0
// for the direction of flight, then slows 16 and dips 16.
TEST_F(St17BossShotTest, DivePointsAndTheDip) {
  const struct {
    uint32_t dir, r;
    int at;
  } cases[] = {{1, 0, -928}, {1, 7, -1852}, {0, 0, 928}, {0, 3, 1324}, {0, 0xF9, 1060}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " " << c.r);
    fill(kShot + 8, 200, 0);
    poke8(kShot + 3, 1);
    poke8(kShot + 12, uint8_t(c.dir));
    put_halves(kShot + 20, {c.dir ? -3000 : 3000, 0, 0});
    poke16(kShot + 68, uint16_t(c.dir ? 80 : -80));
    rands = {c.r};
    call(kDive, kShot, kSub);
    EXPECT_EQ(peek_s16(kSub + 8), c.at);
  }
  // Flying -x from 3000 at -80: past 928 after 26 frames, then 16 frames
  // of bending.
  uint32_t frames = 1;
  while (peek8(kShot + 9) != 3 && frames < 100) {
    call(kDive, kShot, kSub);
    ++frames;
  }
  EXPECT_EQ(peek_s16(kShot + 68), -64);
  EXPECT_EQ(peek_s16(kShot + 70), 16);
}

// A homing shot that never gets near ends after 256 frames of close-in; a
// map hit ends a shot in the frame it registered its volume; a received
// hit ends it without a volume.
TEST_F(St17BossShotTest, EndsByTimeMapOrHit) {
  put_halves(kTargetPoint, {30000, 0, 0});
  poke8(kShot + 3, 2);
  poke8(kShot + 8, 1);
  poke8(kShot + 9, 3);
  poke32(kShot + 204, kTargetPoint);
  uint32_t frames = 0;
  while (peek8(kShot + 8) == 1 && frames < 400) {
    call(kRun, kShot, kSub);
    ++frames;
    put_halves(kShot + 20, {0, 0, 0});
  }
  EXPECT_EQ(frames, 256u);
  EXPECT_EQ(peek8(kShot + 8), 2u);
  EXPECT_EQ(peek8(kSub), 0u);

  const struct {
    uint32_t map, received;
    size_t volumes;
  } cases[] = {{1, 0, 1}, {0, 0x02000000, 0}, {0, 0x08000000, 0}, {0, 0x04000000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.received);
    import_calls.clear();
    fill(kShot + 8, 200, 0);
    poke8(kShot + 8, 1);
    poke8(kShot + 12, 1);
    poke16(kSub + 10, 6000);
    poke8(kShot + 14, 1);
    poke32(kShot + 188, c.received);
    map_hit = c.map;
    call(kRun, kShot, kSub);
    EXPECT_EQ(calls_of("func_800341BC").size(), c.volumes);
    EXPECT_EQ(peek8(kShot + 8), c.volumes == 1 && c.map == 0 ? 1u : 2u);
    EXPECT_EQ(peek32(kShot + 188), 0u);
  }
  const auto v = calls_of("func_800341BC");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].args[0], kShot + 20);
  EXPECT_EQ(v[0].args[1], 64u);
  EXPECT_EQ(v[0].args[4], 17u);
  EXPECT_EQ(v[0].args[5], kShot + 188);
  EXPECT_EQ(v[0].args[8], 128u);
}

// The end checks at their own row: an ending hit kind ends the shot without
// a volume; the straight and dive shots end past their end x by their
// direction (2 never), the homing shot never there; the map ends any; the
// hit word is cleared in every case; the volume carries the attack value.
TEST_F(St17BossShotTest, TheHitRowEndsTheShotAndRegistersItsVolume) {
  const struct {
    const char* what;
    uint32_t subtype, direction;
    int x;
    uint32_t received, map, hit_flag;
    bool ends, volume;
  } cases[] = {
      {"ending kind 0x02", 0, 1, 0, 0x02000000, 0, 1, true, false},
      {"ending kind 0x08", 1, 0, 0, 0x08000000, 0, 1, true, false},
      {"+x, past", 0, 1, 6001, 0x04000000, 0, 1, true, true},
      {"+x, at the end", 0, 1, 6000, 0, 0, 0, false, true},
      {"-x, past", 1, 0, 5999, 0, 0, 1, true, true},
      {"-x, short of it", 1, 0, 6001, 0, 0, 1, false, true},
      {"direction 2", 0, 2, 9000, 0, 0, 1, false, true},
      {"homing", 2, 1, 9000, 0, 0, 1, false, true},
      {"map", 2, 1, 0, 0, 1, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kShot + 3, c.subtype);
    poke8(kShot + 12, c.direction);
    poke8(kShot + 14, c.hit_flag);
    put_halves(kShot + 20, {c.x, -700, 300});
    poke32(kShot + 188, c.received);
    poke8(kSub, 0x80);
    poke16(kSub + 10, 6000);
    poke16(kSub + 12, 0x0123);
    map_hit = c.map;
    call(0x80112748, kShot, kSub);
    EXPECT_EQ(peek8(kSub), c.ends ? 0x81u : 0x80u);
    EXPECT_EQ(peek32(kShot + 188), 0u);
    const auto v = calls_of("func_800341BC");
    ASSERT_EQ(v.size(), c.volume ? 1u : 0u);
    if (c.volume) {
      EXPECT_EQ((std::vector<uint32_t>(v[0].args.w, v[0].args.w + 9)),
                (std::vector<uint32_t>{kShot + 20, 64, 0, 0x8000, 17, kShot + 188, 0x04000123, 0,
                                       c.hit_flag ? 128u : 0u}));
    }
  }
}

// The burst: the common effect at the shot, then the shot is freed.
TEST_F(St17BossShotTest, BurstThenFree) {
  put_halves(kShot + 20, {11, 22, 33, 44});
  poke8(kShot + 8, 2);
  call(kMain, kShot);
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek_s16(kFx + 58), 22);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  call(kMain, kShot);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kShot});
}

}  // namespace st17_boss_shot_test
