// Stage 1A's missile class: the set-up's sorting of the subtypes (0xFB and
// 0x7F are missiles), the charge growing 16 a frame for 29 frames at the
// owner's launch point, the launch toward the player point (one frame of
// charge gives scale 16), and the matrix's spin and heading.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_missile_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x8012222C, kInit = 0x80122268, kCharge = 0x80122448,
                   kMatrix = 0x80122CC8;
constexpr uint32_t kStates = 0x80133134, kCollision = 0x8013311C, kSpeed = 0x80133128,
                   kAccel = 0x8013312C;
constexpr uint32_t kOwner = 0x800C3580 + 1444 * 3;
constexpr uint32_t kTarget = 0x800B5558;

class St1aMissileTest : public St1aTest {
 protected:
  St1aMissileTest() {
    put_words(kStates, {kInit, kCharge});
    poke16(kSpeed, 64);
    poke16(kAccel, uint16_t(-32));
    missile = take(kPool268, 9, 90);
    poke8(missile, 1);
    poke16(missile + 2, 0x0133);
    poke32(missile + 212, kOwner);
    poke32(missile + 184, kTarget);
    put_svector(kOwner + 504, 100, -300, 50);
    for (const char* name : {"RotMatrixYXZ", "func_80036B00"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("ratan2", [](const port_test::import_call& c) {
      return uint32_t(int32_t(c.args[0]) == 0 && int32_t(c.args[1]) == 0 ? 0 : 1024);
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      put_svector(c.args[1], 0, 0, 4096);
      return 0u;
    });
  }
  uint32_t missile = 0;
};

TEST_F(St1aMissileTest, SetUpSortsTheSubtypes) {
  const struct {
    uint32_t subtype, state;
  } cases[] = {{0xFC, 10}, {0xFD, 9}, {0xFE, 8}, {0xFF, 7}, {0xFB, 1}, {0x7F, 1}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    poke8(missile + 3, c.subtype);
    poke8(missile + 8, 0);
    poke8(missile, 1);
    call(kClass, missile);
    EXPECT_EQ(peek8(missile + 8), c.state);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.state == 1 ? 1u : 0u);
    if (c.state == 1) EXPECT_EQ(peek8(missile), 0x07u) << "the missile is shown";
  }
  EXPECT_EQ(leading_args("func_8002F9C4", 2)[0], (std::vector<uint32_t>{missile, missile + 3}));
  EXPECT_EQ(peek32(missile + 120), kCollision);
  expect_svector(missile + 20, 100, -300, 50);
  expect_svector(missile + 44, 100, -300, 50);
  EXPECT_EQ(peek_s32(missile + 32), -300 * 65536);
  EXPECT_EQ(peek16(missile + 178), 0u);
  EXPECT_EQ(peek16(missile + 68), 0u);
  EXPECT_EQ(peek16(missile + 72), 0u);
  EXPECT_EQ(leading_args("Sound_call2", 2)[0], (std::vector<uint32_t>{500, missile + 20}));
  // The effects' own starts.
  poke8(missile + 3, 0xFE);
  poke8(missile + 8, 0);
  call(kInit, missile);
  EXPECT_EQ(peek8(missile + 10), 0u);
  EXPECT_EQ(peek8(missile + 11), 16u);
  poke8(missile + 3, 0xFF);
  poke8(missile + 8, 0);
  poke8(missile, 1);
  call(kInit, missile);
  EXPECT_EQ(peek8(missile + 11), 128u);
  EXPECT_EQ(peek8(missile) & 0x26, 0x26u);
  poke8(missile + 3, 0xFC);
  poke8(missile + 8, 0);
  forget_calls();
  call(kInit, missile);
  EXPECT_EQ(leading_args("func_80036B00", 1), (std::vector<std::vector<uint32_t>>{{missile + 44}}));
}

// 16 a frame while the counter is below 30: 464 after 29 frames and still
// after 40; the position follows the launch point.
TEST_F(St1aMissileTest, TheChargeGrowsTo464AndFollowsTheLaunchPoint) {
  call(kClass, missile);
  for (int i = 0; i < 40; ++i) {
    put_svector(kOwner + 504, 100 + i, -300, 50);
    call(kClass, missile);
  }
  EXPECT_EQ(peek_s16(missile + 178), 464);
  EXPECT_EQ(peek8(missile + 10), 40u);
  EXPECT_EQ(peek8(missile + 8), 1u);
  expect_svector(missile + 20, 139, -300, 50);
  expect_svector(missile + 172, 139, -300, 50);
  EXPECT_EQ(peek_s32(missile + 28), 139 * 65536);
}

// Launched in its first charge frame: scale 16, sound 501, state 5, the
// direction to the player point, speed and acceleration from the data.
TEST_F(St1aMissileTest, ALaunchInTheFirstFrameFliesAtScale16) {
  call(kClass, missile);
  poke8(missile + 12, 1);
  put_svector(kTarget, 100, -300, 950);
  call(kClass, missile);
  EXPECT_EQ(peek_s16(missile + 178), 16);
  EXPECT_EQ(peek8(missile + 8), 5u);
  EXPECT_EQ(peek8(missile + 10), 0u);
  EXPECT_EQ(peek8(missile + 12), 0u);
  EXPECT_EQ(leading_args("Sound_call2", 2).back(), (std::vector<uint32_t>{501, missile + 20}));
  const auto normal = calls_of("VectorNormalS");
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(words(normal[0].args[0], 3), (std::vector<uint32_t>{0, 0, 900}));
  expect_svector(missile + 204, 0, 0, 4096);
  EXPECT_EQ(peek16(missile + 110), 64u);
  expect_svector(missile + 68, 0, 0, 16384);    // 4096 × 64 / 16
  expect_svector(missile + 76, 0, 0, -8192);    // 4096 × -32 / 16
}

TEST_F(St1aMissileTest, TheMatrixSpinsByTheCounterAndTurnsToTheHeading) {
  const struct {
    uint32_t spin;
    int16_t vx, vz;
    uint32_t pitch, heading;
  } cases[] = {{200, 0, 0, 25600, 2048}, {255, 5, 9, 32640, 3072}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    poke8(missile + 11, c.spin);
    poke16(missile + 68, uint16_t(c.vx));
    poke16(missile + 72, uint16_t(c.vz));
    poke16(missile + 178, 300);
    std::vector<uint32_t> angles;
    answer_import("RotMatrixYXZ", [&](const port_test::import_call& k) {
      angles = {peek16(k.args[0]), peek16(k.args[0] + 2), peek16(k.args[0] + 4)};
      EXPECT_EQ(k.args[1], missile + 140);
      return 0u;
    });
    std::vector<int32_t> scale;
    answer_import("ScaleMatrix", [&](const port_test::import_call& k) {
      scale = {peek_s32(k.args[1]), peek_s32(k.args[1] + 4), peek_s32(k.args[1] + 8)};
      return 0u;
    });
    call(kMatrix, missile);
    EXPECT_EQ(angles, (std::vector<uint32_t>{c.pitch, c.heading, 0}));
    EXPECT_EQ(scale, (std::vector<int32_t>{300, 300, 300}));
    answer_import("RotMatrixYXZ", [](const port_test::import_call&) { return 0u; });
    answer_import("ScaleMatrix", [](const port_test::import_call&) { return 0u; });
  }
}

}  // namespace st1a_missile_test
