// The homing flights of an attack and of a marked target test the middle of
// each step as well as its end: a step whose end lies clear beyond a wall
// square that its middle is in ends the flight there.
#include <gtest/gtest.h>

#include <cmath>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace homing_midpoint_test {

using namespace kapu;

namespace {

constexpr uint32_t kAttackStepAt = 0x800364B0;
constexpr uint32_t kMarkStepAt = 0x80036D40;

constexpr uint32_t kPlayer0 = 0x800B51B0;
constexpr uint32_t kWork960 = 0x8009F108;
constexpr uint32_t kAttr = 0x800899AC;
constexpr uint32_t kEnemy = kWork960 + 960 * 3;
constexpr uint32_t kRec = kEnemy + 300;
constexpr uint32_t kObj = kWork960 + 960 * 2;  // slot id 34
constexpr uint32_t kMark = 0x8009A314;         // the second marked-target record
constexpr uint32_t kMarkCount = 0x80098560;

class HomingMidpointTest : public port_test::RoomTest {
 protected:
  void SetUp() override {
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      auto in = rec(c.args[0]);
      double x = in.get(kVecX), y = in.get(kVecY), z = in.get(kVecZ);
      double len = std::sqrt(x * x + y * y + z * z);
      put_svector(c.args[1], int32_t(std::lround(x * 4096 / len)),
                  int32_t(std::lround(y * 4096 / len)), int32_t(std::lround(z * 4096 / len)));
      return 0u;
    });
    room(0, 0, 128, 128);
    for (uint32_t sx = 60; sx < 68; ++sx)
      for (uint32_t sz = 56; sz < 68; ++sz) square(sx, sz, 0x8000);  // ground at -1
  }
  // The square from z -1024 to -512 a wall (its floor at -3969) or clear.
  void wall(bool on) { square(64, 62, on ? 0x9F00 : 0x8000); }
};

struct wall_case {
  bool wall;
  uint32_t state, count;
};

TEST_F(HomingMidpointTest, AnAttackWhoseStepMiddleIsInAWallGoesIdle) {
  // Without the wall the same step flies on and counts down.
  for (const wall_case& c : {wall_case{true, 0, 9}, wall_case{false, 1, 8}}) {
    SCOPED_TRACE(c.wall);
    wall(c.wall);
    poke32(kAttr + 4 * 2, 0x00200610);  // kind 2: 16 steps, hold 6, range 32 << 20
    poke32(kEnemy + 128, 100);
    put_svector(kPlayer0 + 20, 40, -500, -5000);
    poke8(kRec + 6, 2);
    poke8(kRec + 7, 1);  // flying
    poke8(kRec + 14, 9);
    put_svector(kRec, 40, -500, -950);
    put_svector(kRec + 8, 0, 0, -4096);
    EXPECT_EQ(call(kAttackStepAt, kRec, kEnemy, 0), 0u);
    EXPECT_EQ(peek8(kRec + 7), c.state);
    EXPECT_EQ(peek8(kRec + 14), c.count);
    // The end of the step, z -1050, lies in the clear square beyond the wall.
    expect_svector(kRec, 40, -500, -1050);
  }
}

TEST_F(HomingMidpointTest, AMarkerWhoseStepMiddleIsInAWallIsFreed) {
  for (const wall_case& c : {wall_case{true, 0, 30}, wall_case{false, 1, 29}}) {
    SCOPED_TRACE(c.wall);
    wall(c.wall);
    poke8(kObj, 3);
    poke8(kObj + 1, 34);
    put_svector(kObj + 20, 40, -500, -3000);
    poke32(kObj + 128, 0x100);
    poke8(kMark + 6, 34);
    poke8(kMark + 7, 1);  // flying
    poke8(kMark + 14, 30);
    poke32(kMarkCount, 2);
    put_svector(kMark, 40, -500, -950);
    put_svector(kMark + 8, 0, 0, -4096);
    EXPECT_EQ(call(kMarkStepAt, kMark), 0u);
    EXPECT_EQ(peek8(kMark + 6), c.wall ? 0u : 34u);
    EXPECT_EQ(peek8(kMark + 7), c.state);
    EXPECT_EQ(peek32(kMarkCount), c.wall ? 1u : 2u);
    EXPECT_EQ(peek8(kMark + 14), c.count) << "the steps left";
    expect_svector(kMark, 40, -500, -1050);
  }
}

}  // namespace

}  // namespace homing_midpoint_test
