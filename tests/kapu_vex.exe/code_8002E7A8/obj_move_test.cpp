// Movement along the heading, turn steps and angle tests.
#include <gtest/gtest.h>

#include "port/core/binding/hooks.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/kapu_vex.exe/geom_fixture.h"

namespace obj_move_test {

namespace {

constexpr uint32_t kMove = 0x8002FEA4, kTurn = 0x80031BEC, kPitchTurn = 0x80031CA4,
                   kClamp = 0x80031D5C;
constexpr uint32_t kCone16 = 0x80031DCC, kCone16Same = 0x80031E60, kConeSv = 0x80031EF0;
constexpr uint32_t kHitDir = 0x80031F84;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kA = 0x80150000, kB = 0x80150010;
constexpr uint32_t kHitOrigin = 0x80097CF4;

class ObjMoveTest : public port_test::GeomTest {
 protected:
  ObjMoveTest() {
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
  }
  // Runs the mover as game code does: through its import stub.
  void move(uint32_t speed, uint32_t vertical, uint32_t side) {
    kapu::func_8002FEA4(m(), kWork, speed, vertical, side);
  }
  // Places b at heading h from a (h a multiple of 1024) at distance 100.
  void put_points_at(uint32_t a, uint32_t b, int32_t h, bool wide) {
    int32_t dx = 0, dz = 0;
    switch (h & 4095) {
      case 0: dz = -100; break;
      case 1024: dx = -100; break;
      case 2048: dz = 100; break;
      default: dx = 100; break;
    }
    if (wide) {
      put_vector(a, 0, 0, 0);
      put_vector(b, dx << 16, 0, dz << 16);
    } else {
      put_svector(a, 0, 0, 0);
      put_svector(b, dx, 0, dz);
    }
  }
};

uint32_t g_seen[4];
uint32_t record_override(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_seen[0] = a0, g_seen[1] = a1, g_seen[2] = a2, g_seen[3] = a3;
  return 0;
}

TEST_F(ObjMoveTest, TheMoverStepsAlongTheHeadingThroughTheHookTable) {
  put_vector(kWork + 28, 0x00050000, 0x00060000, 0x00070000);
  poke16(kWork + 86, 0);
  move(0, 0, 0);
  expect_vector(kWork + 28, 0x00050000, 0x00060000, 0x00070000);
  expect_svector(kWork + 20, 5, 6, 7);
  move(16, 0, 0);
  expect_vector(kWork + 28, 0x00050000, 0x00060000, 0x00060000);
  expect_svector(kWork + 20, 5, 6, 6);
  move(8, 0, 0);
  expect_svector(kWork + 20, 5, 6, 6);  // 5.5 rounds up
  EXPECT_EQ(peek32(kWork + 36), 0x00058000u);

  hook_set_override(kMove, record_override);
  move(16, 2, 3);
  hook_clear_override(kMove);
  EXPECT_EQ(g_seen[0], kWork);
  EXPECT_EQ(g_seen[1], 16u);
  EXPECT_EQ(g_seen[2], 2u);
  EXPECT_EQ(g_seen[3], 3u);
  EXPECT_EQ(peek32(kWork + 36), 0x00058000u) << "the override replaced the move";
}

TEST_F(ObjMoveTest, TurnStepsGiveTheWholeDifferenceBelowTwiceTheStep) {
  put_svector(kA, 0, 0, 0);
  put_svector(kB, 0, 0, 100);  // heading 2048
  struct row {
    int32_t current;
    uint32_t step;
    int32_t turn;
  };
  const row rows[] = {{2048 - 300, 200, 300}, {2048 - 500, 200, 200},
                      {2048 + 500, 200, -200}, {0, 4000, 2048}, {2048, 200, 0}};
  for (const row& r : rows)
    EXPECT_EQ(int32_t(call(kTurn, kA, kB, r.current, r.step)), r.turn) << r.current;
}

// The pitch form: the same rule on the pitch from a to b (the negated
// arctangent of the horizontal distance over the height difference): 3072
// for a point level with a, 2048 for one straight above it.
TEST_F(ObjMoveTest, PitchTurnStepsFollowTheSameRule) {
  put_svector(kA, 10, -20, 30);
  struct row {
    int32_t bx, by, bz;
    int32_t current;
    uint32_t step;
    int32_t turn;
  };
  const row rows[] = {{110, -20, 30, 3072 - 300, 200, 300}, {110, -20, 30, 3072 - 500, 200, 200},
                      {110, -20, 30, 3072 + 500, 200, -200}, {110, -20, 30, 3072, 200, 0},
                      {10, -120, 30, 0, 4000, 2048},         {10, -120, 30, 2048 + 100, 50, -50}};
  for (const row& r : rows) {
    put_svector(kB, r.bx, r.by, r.bz);
    EXPECT_EQ(int32_t(call(kPitchTurn, kA, kB, r.current, r.step)), r.turn)
        << r.by << " " << r.current;
  }
}

TEST_F(ObjMoveTest, ClampedDifferenceIsTheShortestWay) {
  struct row {
    uint32_t a, b, limit;
    int32_t d;
  };
  const row rows[] = {{100, 4000, 64, 64},   {4000, 100, 64, -64}, {10, 0, 64, 10},
                      {2048, 0, 2048, -2048}, {2048, 0, 100, -100}, {0, 10, 64, -10}};
  for (const row& r : rows)
    EXPECT_EQ(int32_t(call(kClamp, r.a, r.b, r.limit)), r.d) << r.a << " " << r.b;
}

TEST_F(ObjMoveTest, ConeTestsCheckBothSectors) {
  struct row {
    uint32_t fn;
    bool wide;
    int32_t h;  // heading from p to q
    uint32_t angle1, half1, angle2, half2;
    uint32_t result;
  };
  const row rows[] = {
      {kCone16, true, 1024, 1024, 0, 3072, 0, 1},       // exact: q back to p along angle2
      {kCone16, true, 1024, 1000, 0, 3072, 0, 0},       // half 0 needs an exact heading
      {kCone16, true, 1024, 3072, 2048, 3072, 10, 1},   // half 2048: always
      {kCone16, true, 1024, 1024, 0xFFFF, 3072, 10, 0}, // negative half
      {kCone16, true, 1024, 1024, 0, 1024, 10, 0},      // second sector is the back one
      {kCone16Same, true, 1024, 1024, 0, 1024, 10, 1},  // same direction for both
      {kConeSv, false, 2048, 2000, 48, 0, 0, 1},
      {kConeSv, false, 2048, 2000, 47, 0, 0, 0},
  };
  for (const row& r : rows) {
    put_points_at(kA, kB, r.h, r.wide);
    EXPECT_EQ(call(r.fn, kA, r.angle1, r.half1, kB, r.angle2, r.half2), r.result)
        << std::hex << r.fn << std::dec << " " << r.angle1 << "/" << r.half1;
  }
}

TEST_F(ObjMoveTest, HitDirectionSectors) {
  // The source has its own position: the heading is from a to b.
  put_svector(kA, 0, 0, 0);
  put_svector(kB, 0, 0, 100);  // h = 2048
  poke16(kB + 6, 1);
  struct row {
    uint32_t facing, four_way, result;
  };
  const row rows[] = {
      {2048 - 511, 1, 2048 ^ 0x800},       {2048 - 512, 1, 3072 | 0x20000},
      {2048 - 1535, 1, 3072 | 0x20000},    {2048 - 1536, 1, 2048 | 0x10000},
      {(2048 - 2559) & 0xFFF, 1, 2048 | 0x10000}, {(2048 - 2560) & 0xFFF, 1, 1024 | 0x30000},
      {(2048 - 3583) & 0xFFF, 1, 1024 | 0x30000}, {(2048 - 3584) & 0xFFF, 1, 2048 ^ 0x800},
      {2048, 0, 0},                        {2048 - 1023, 0, 0},
      {2048 - 1024, 0, 2048 | 0x10000},    {(2048 - 3071) & 0xFFF, 0, 2048 | 0x10000},
  };
  for (const row& r : rows)
    EXPECT_EQ(call(kHitDir, kA, kB, r.facing, r.four_way), r.result)
        << r.facing << " " << r.four_way;

  // Without its own position the source is seen toward the fixed point.
  poke16(kB + 6, 0);
  put_svector(kHitOrigin, -100, 0, 100);  // from b: heading 1024
  EXPECT_EQ(call(kHitDir, kA, kB, 1024, 0), 1024u ^ 0x800);
}

}  // namespace

}  // namespace obj_move_test
