// Stage 1A's missile flight, burst and effects: the contact frame still
// spawning its puff and homing, the 26750 quartering of a far target, the
// end on the 60th frame, the burst's fan (3 or 5 by level, none below
// y -30) and fade, the attack word by level, the flash, the puff and the
// fog change (length 0 releases at once).
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_missile_flight_test {

using namespace st1a_test;

constexpr uint32_t kFly = 0x801226E4, kBurst = 0x80122A24, kFlash = 0x80122D44,
                   kPuff = 0x80122DA4, kFog = 0x80122DEC, kFog2 = 0x80122FA0;
constexpr uint32_t kAccel = 0x8013312C, kLimit = 0x80133130, kFan = 0x80133160;
constexpr uint32_t kTarget = 0x800B5558;

class St1aMissileFlightTest : public St1aTest {
 protected:
  St1aMissileFlightTest() {
    poke16(kAccel, 10);
    poke16(kLimit, 100);
    put_words(kFan, {uint32_t(uint16_t(-200)) | 0u << 16, 200u | uint32_t(uint16_t(-400)) << 16, 400});
    missile = take(kPool268, 11, 33);
    poke8(missile, 1);
    poke16(missile + 2, 0x0133);
    poke8(missile + 8, 5);
    poke32(missile + 184, kTarget);
    poke16(missile + 110, 64);
    poke16(missile + 178, 200);
    put_svector(missile + 204, 0, 0, 4096);
    for (const char* name : {"RotMatrixYXZ", "ratan2", "func_800318D8", "func_80036A88"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80037694", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (works.empty()) return 0u;
      const uint32_t w = works.front();
      works.erase(works.begin());
      fill(w, 268, 0);
      return w;
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      put_svector(c.args[1], 0, 0, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      put_svector(c.args[0], 0, 0, 4096);
      return 0u;
    });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0]; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] + 1; });
    poke8(kLevelByte, 0);
  }
  uint32_t missile = 0, contact = 0;
  std::vector<uint32_t> works;
};

// Contact: the burst follows, but this frame still spawns a puff (the count
// reset), homes once and registers the volume.
TEST_F(St1aMissileFlightTest, AContactFrameStillPuffsHomesAndRegisters) {
  const uint32_t puff = kPool268.work(20);
  works = {puff};
  poke8(missile + 10, 4);
  poke8(missile + 11, 9);
  put_svector(missile + 20, 10, -100, 20);
  poke32(missile + 28, 10u << 16);
  poke32(missile + 32, uint32_t(-100) << 16);
  poke32(missile + 36, 20u << 16);
  contact = 5;
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 6u);
  EXPECT_EQ(peek16(puff + 2), 0xFE33u);
  EXPECT_EQ(peek8(puff), 1u);
  expect_svector(puff + 172, 10, -100, 20);
  expect_svector(puff + 20, 0, 0, 0);
  EXPECT_EQ(peek8(missile + 10), 1u);
  EXPECT_EQ(peek8(missile + 11), 1u);
  EXPECT_EQ(peek_s16(missile + 72), 4096 * 64 / 16);
  expect_svector(missile + 20, 10, -100, 20 + 64);
  EXPECT_EQ(peek16(missile + 110), 74u);
  EXPECT_EQ(leading_args("func_800341BC", 9)[0],
            (std::vector<uint32_t>{missile + 20, 100, 0, 0xA000, 33, missile + 196, 0x040A0040, 0, 128}));
  // A contact of 0x7FFF without a touch on record does not end the flight.
  poke8(missile + 8, 5);
  contact = 0x7FFF;
  poke32(missile + 196, 0x00FFFFFF);
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 5u);
}

TEST_F(St1aMissileFlightTest, AFarTargetIsQuarteredBeforeNormalising) {
  const struct {
    int32_t dx;
    std::vector<int32_t> vector;
  } cases[] = {{26750, {26750, 0, 0}}, {26751, {6687, 0, 0}}, {-26751, {-6688, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    forget_calls();
    poke8(missile + 10, 1);
    put_svector(missile + 20, 0, 0, 0);
    put_svector(kTarget, c.dx, 0, 0);
    call(kFly, missile);
    const auto normal = calls_of("VectorNormalS");
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(peek_s32(normal[0].args[0]), c.vector[0]);
  }
}

// Straight from frame 10 to 59 with the stored velocity; the 60th frame
// starts the burst; the speed stops at its limit.
TEST_F(St1aMissileFlightTest, TheFlightEndsOnItsSixtiethFrame) {
  poke16(missile + 110, 95);
  for (int i = 0; i < 9; ++i) call(kFly, missile);
  EXPECT_EQ(peek16(missile + 110), 100u);
  EXPECT_EQ(calls_of("VectorNormalS").size(), 9u);
  for (int i = 0; i < 50; ++i) call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 5u);
  EXPECT_EQ(calls_of("VectorNormalS").size(), 9u);
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 6u);
  EXPECT_EQ(calls_of("func_80031518").size(), 8u);  // a puff every 8 frames
}

TEST_F(St1aMissileFlightTest, TheBurstThrowsItsFanByLevelAboveYMinus30) {
  const struct {
    uint32_t level;
    int32_t y;
    uint32_t blasts;
  } cases[] = {{0, -30, 3}, {1, 0, 3}, {2, -30, 5}, {2, -31, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 100 - c.y);
    forget_calls();
    poke8(kLevelByte, c.level);
    put_svector(missile + 20, 7, c.y, 9);
    poke8(missile + 9, 0);
    works.clear();
    for (uint32_t k = 0; k < 5; ++k) works.push_back(kPool268.work(20 + k));
    call(kBurst, missile);
    EXPECT_EQ(calls_of("func_80031518").size(), c.blasts);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.blasts ? 1u : 0u);
    EXPECT_EQ(peek32(missile + 180), 0x02808080u);
    EXPECT_EQ(peek8(missile + 10), 16u);
    const int16_t fan[] = {-200, 0, 200, -400, 400};
    for (uint32_t k = 0; k < c.blasts; ++k) {
      const uint32_t b = kPool268.work(20 + k);
      EXPECT_EQ(peek16(b + 2), 0x0332u);
      EXPECT_EQ(peek8(b), 1u);
      EXPECT_EQ(peek_s16(b + 68), fan[k]);
      EXPECT_EQ(peek_s16(b + 72), fan[k] + 1);
      expect_svector(b + 20, 7, c.y, 9);
    }
  }
  // The fade: 16 more frames, released on the last, its colour written.
  for (int i = 0; i < 16; ++i) call(kBurst, missile);
  EXPECT_EQ(peek32(missile + 180), 0x02000000u);
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  // Level 2's volume.
  forget_calls();
  call(0x80122BC8, missile);
  EXPECT_EQ(calls_of("func_800341BC")[0].args[6], 0x040A0060u);
}

TEST_F(St1aMissileFlightTest, FlashPuffAndFogRunTheirFrames) {
  poke8(missile + 11, 128);
  std::vector<uint32_t> colours;
  for (int i = 0; i < 4; ++i) {
    call(kFlash, missile);
    colours.push_back(peek32(missile + 180));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x02606060, 0x02404040, 0x02202020, 0x02202020}));
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  forget_calls();
  poke16(missile + 10, 4096);
  int frames = 0;
  while (calls_of("func_800318D8").empty() && frames < 40) {
    call(kPuff, missile);
    ++frames;
  }
  EXPECT_EQ(frames, 28);
  // The fog change: length 0 releases at once; length 2 runs 3 frames.
  for (uint32_t routine : {kFog, kFog2}) {
    forget_calls();
    poke8(missile + 10, 0);
    poke8(missile + 11, 0);
    call(routine, missile);
    EXPECT_TRUE(calls_of("func_80036A88").empty());
    EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
    forget_calls();
    poke8(missile + 11, 2);
    put_svector(missile + 20, 100, 50, 0);
    poke16(missile + 26, 3000);
    put_svector(missile + 44, 0, 150, 9);
    poke16(missile + 50, 1000);
    for (int i = 0; i < 3; ++i) call(routine, missile);
    EXPECT_EQ(leading_args("func_80036A88", 4),
              (std::vector<std::vector<uint32_t>>{{0, 150, 9, 1000}, {50, 100, 4, 2000}, {100, 50, 0, 3000}}));
    EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  }
}

}  // namespace st1a_missile_flight_test
