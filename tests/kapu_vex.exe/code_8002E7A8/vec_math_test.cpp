// Vector, distance and heading math: kind classes, moving along a heading,
// rounding 16.16 positions, rotation about a pivot, distances with and
// without the 16-bit cut, and the quadrant cases of the heading formulas.
#include <gtest/gtest.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "tests/kapu_vex.exe/geom_fixture.h"

namespace vec_math_test {

using namespace kapu;

namespace {

constexpr uint32_t kKindClassAt = 0x8002FE74;
constexpr uint32_t kMovePlayerAt = 0x8002FF34;
constexpr uint32_t kMovePositionAt = 0x8002FFC4;
constexpr uint32_t kStepAlongHeadingAt = 0x80030058;
constexpr uint32_t kRoundPositionAt = 0x80030150;
constexpr uint32_t kRotateAboutAt = 0x800301A8;
constexpr uint32_t kWorkDistanceAt = 0x80030254;
constexpr uint32_t kDistanceAt = 0x800302E4;
constexpr uint32_t kFlatDistanceAt = 0x80030374;
constexpr uint32_t kFlatDistanceSqAt = 0x800303CC;
constexpr uint32_t kHeading16At = 0x800310CC;
constexpr uint32_t kHeadingAt = 0x80031198;
constexpr uint32_t kHeadingAtan2At = 0x80031268;
constexpr uint32_t kPitchAtan2At = 0x8003129C;

// Scratch records in stage memory.
constexpr uint32_t kVecA = 0x80120000;
constexpr uint32_t kVecB = 0x80120020;
constexpr uint32_t kOut = 0x80120040;
constexpr uint32_t kMatrix = 0x80120060;
constexpr uint32_t kWorkA = 0x80130000;
constexpr uint32_t kWorkB = 0x80131000;

class VecMathTest : public port_test::GeomTest {};

TEST_F(VecMathTest, KindClasses) {
  const struct {
    uint32_t kind, cls;
  } cases[] = {{0x15, 0x10}, {0x0F, 0},    {0x00, 0},    {0x1F, 0x10}, {0x20, 0x20},
               {0xA7, 128},  {0xA0, 128},  {0xBF, 128},  {0xC3, 0xC0}, {0x80, 0x80},
               {0xE0, 0xE0}, {0x9F, 0x80}, {0x75, 0x60}};
  for (const auto& c : cases) EXPECT_EQ(call(kKindClassAt, c.kind), c.cls) << std::hex << c.kind;
}

TEST_F(VecMathTest, RoundingA1616PositionSendsHalvesUp) {
  const struct {
    uint32_t in;
    int32_t out;
  } cases[] = {
      {0x00018000, 2},     {0x00017FFF, 1},  {0xFFFF8000, 0},      {0xFFFF7FFF, -1},
      {0x00000000, 0},     {0xFFFF0000, -1}, {0x7FFF7FFF, 32767},  {0x7FFF8000, -32768},
      {0x80000000, -32768}, {0x12345678, 0x1234},
  };
  for (const auto& c : cases) {
    put_vector(kVecA, int32_t(c.in), int32_t(c.in), int32_t(c.in));
    poke16(kOut + 6, 0xBEEF);
    call(kRoundPositionAt, kVecA, kOut);
    expect_svector(kOut, c.out, c.out, c.out);
    EXPECT_EQ(peek16(kOut + 6), 0xBEEFu) << "the fourth halfword is not written";
  }
}

// The local step (side, vertical, -|speed|) x 4096 turned by the heading.
TEST_F(VecMathTest, StepAlongAHeading) {
  const struct {
    uint32_t heading, speed, vertical, side;
    int32_t x, y, z;
  } cases[] = {
      {2048, 16, 0, 0, 0, 0, 65536},   // 16 speed units: one world unit along +z
      {0, 16, 0, 0, 0, 0, -65536},
      {3072, 16, 0, 0, 65536, 0, 0},
      {1024, 16, 0, 0, -65536, 0, 0},
      {2048, 0, 8, 4, -16384, 32768, 0},  // no speed: vertical and side only
      {0, 0, uint32_t(-3), 0, 0, -12288, 0},
      {2048, 0x10010, 0, 0, 0, 0, 65536},  // the words count as 16-bit values
      {2048, 0xFFFF, 0, 0, 0, 0, -4096},
      {2048, uint32_t(-16), 0, 4, -16384, 0, -65536},
  };
  for (const auto& c : cases) {
    fill(kOut, 16, 0xEE);
    port_test::guard_bytes around = guard({{kOut, 16}});
    call(kStepAlongHeadingAt, kOut, c.heading, c.speed, c.vertical, c.side);
    EXPECT_TRUE(around.intact());
    SCOPED_TRACE(c.heading);
    expect_vector(kOut, c.x, c.y, c.z);
    EXPECT_EQ(rec(kOut).get(kVecPad), 0);
  }
}

TEST_F(VecMathTest, ANegativeSpeedMovesBackwardsWithTheSideMirrored) {
  for (uint32_t heading : {0u, 1024u, 2048u, 3072u}) {
    call(kStepAlongHeadingAt, kVecA, heading, uint32_t(-32), 5, 7);
    call(kStepAlongHeadingAt, kVecB, heading + 2048, 32, 5, uint32_t(-7));
    EXPECT_EQ(bytes(kVecA, 16), bytes(kVecB, 16)) << heading;
    EXPECT_EQ(calls_of("RotMatrixY").back().args[0], heading + 2048);
  }
}

TEST_F(VecMathTest, MovingAPlayerSizedWorkUpdatesIts1616PositionAndItsCopy) {
  rec(kWorkA).set(kObjHeading, 3072);
  put_vector(kWorkA + kPlPos16, 0x00017FFF, 0x10000, -0x10000);
  put_svector(kWorkA + kObjPos, 111, 222, 333);
  call(kMovePlayerAt, kWorkA, 8, 0, 0);  // half a unit along +x
  expect_vector(kWorkA + kPlPos16, 0x00017FFF + 0x8000, 0x10000, -0x10000);
  expect_svector(kWorkA + kPlPos, 2, 1, -1);
  expect_svector(kWorkA + kObjPos, 111, 222, 333);
  EXPECT_EQ(calls_of("RotMatrixY").at(0).args[0], 3072u);

  rec(kWorkA).set(kObjHeading, -1024);  // the heading is read as a signed halfword
  call(kMovePlayerAt, kWorkA, 16, 0, 0);
  EXPECT_EQ(calls_of("RotMatrixY").at(1).args[0], uint32_t(-1024));
}

TEST_F(VecMathTest, MovingAPositionStoresItsWholeUnitValue) {
  put_vector(kVecA, 5 << 16, 0, 0);
  call(kMovePositionAt, kOut, kVecA, 0, 16 * 3, 16, 0);  // heading 0: toward -z
  expect_vector(kVecA, 5 << 16, 1 << 16, -3 << 16);
  expect_svector(kOut, 5, 1, -3);
}

TEST_F(VecMathTest, RotatingAPointAboutAPivot) {
  const int32_t quarter[3][3] = {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}};
  const struct {
    int32_t point[3], pivot[3], rotated[3];
  } cases[] = {
      // The point is 10 units along +x of the pivot.
      {{110 << 16, 7, 20 << 16}, {100 << 16, 3, 20 << 16}, {100 << 16, 7, 10 << 16}},
      // The pivot lies 5 units further along z than the point.
      {{110 << 16, 7, 20 << 16}, {100 << 16, 3, 25 << 16}, {95 << 16, 7, 15 << 16}},
  };
  for (const auto& c : cases) {
    put_matrix(kMatrix, quarter);
    put_vector(kVecA, c.point[0], c.point[1], c.point[2]);
    put_vector(kVecB, c.pivot[0], c.pivot[1], c.pivot[2]);
    call(kRotateAboutAt, kMatrix, kVecA, kVecB);
    expect_vector(kVecA, c.rotated[0], c.rotated[1], c.rotated[2]);
    expect_vector(kVecB, c.pivot[0], c.pivot[1], c.pivot[2]);
  }
}

TEST_F(VecMathTest, Distances) {
  const struct {
    int32_t a[3], b[3];
    uint32_t cut3d, flat, flat_sq;
  } cases[] = {
      {{0, 0, 0}, {3, 4, 12}, 13, 12, 153},
      {{10, 20, 30}, {10, 20, 30}, 0, 0, 0},
      // 40000 apart on x: the 3D distance sees the 16-bit difference -25536.
      {{-20000, 0, 0}, {20000, 0, 0}, 25536, 40000, 1600000000},
      {{0, -30000, 0}, {0, 30000, 0}, 5536, 0, 0},
      {{-3, 0, 5}, {0, 0, 1}, 5, 5, 25},
  };
  for (const auto& c : cases) {
    put_svector(kVecA, c.a[0], c.a[1], c.a[2]);
    put_svector(kVecB, c.b[0], c.b[1], c.b[2]);
    put_svector(kWorkA + kObjPos, c.a[0], c.a[1], c.a[2]);
    put_svector(kWorkB + kObjPos, c.b[0], c.b[1], c.b[2]);
    EXPECT_EQ(call(kDistanceAt, kVecA, kVecB), c.cut3d);
    EXPECT_EQ(call(kWorkDistanceAt, kWorkA, kWorkB), c.cut3d);
    EXPECT_EQ(call(kFlatDistanceAt, kVecA, kVecB), c.flat);
    EXPECT_EQ(call(kFlatDistanceSqAt, kVecA, kVecB), c.flat_sq);
  }
}

// b relative to a: +z 2048, -z 0, +x 3072, -x 1024 (catan modelled as
// rounding the real arctangent; its argument is the tangent x 4096).
TEST_F(VecMathTest, HeadingBetweenTwoShortVectors) {
  const struct {
    int32_t dx, dz;
    uint32_t heading;
  } cases[] = {
      {0, 100, 2048},  {0, -100, 0},    {100, 0, 3072},   {-100, 0, 1024},
      {0, 0, 3072},    {100, 100, 2560}, {-100, 100, 1536}, {100, -100, 3584},
      {-100, -100, 512},
  };
  for (const auto& c : cases) {
    put_svector(kVecA, 1000, 5, -2000);
    put_svector(kVecB, 1000 + c.dx, 77, -2000 + c.dz);
    EXPECT_EQ(call(kHeadingAt, kVecA, kVecB), c.heading) << c.dx << "," << c.dz;
  }
  // The x difference is cut to 16 bits: 40000 apart reads as -25536 (-x).
  put_svector(kVecA, -20000, 0, 0);
  put_svector(kVecB, 20000, 0, 0);
  EXPECT_EQ(call(kHeadingAt, kVecA, kVecB), 1024u);
  // The tangent handed to catan: (dx << 16) / (dz * 16).
  import_calls.clear();
  put_svector(kVecA, 0, 0, 0);
  put_svector(kVecB, 300, 0, -100);
  call(kHeadingAt, kVecA, kVecB);
  EXPECT_EQ(calls_of("catan").at(0).args[0], uint32_t(300 * 65536 / 1600));
}

TEST_F(VecMathTest, HeadingBetweenTwo1616Vectors) {
  const struct {
    int32_t dx, dz;
    uint32_t heading;
  } cases[] = {
      {0, 100 << 16, 2048},
      {0, -(100 << 16), 0},
      {100 << 16, 0, 3072},
      {-(100 << 16), 0, 1024},
      {100 << 16, 100 << 16, 2560},
      {100 << 16, -(100 << 16), 3584},
      {-5, 4095, 1024},  // a z difference below one unit counts as none
      {5, 4095, 3072},
      {0, 4096, 2048},
      {0, -1, 0},  // ... but a negative one is one step of -1
      {0, 0, 3072},  // a point's heading to itself
  };
  for (const auto& c : cases) {
    put_vector(kVecA, 0x01000000, 0, 0x02000000);
    put_vector(kVecB, 0x01000000 + c.dx, 0, 0x02000000 + c.dz);
    EXPECT_EQ(call(kHeading16At, kVecA, kVecB), c.heading) << c.dx << "," << c.dz;
  }
}

// ratan2(y, x) is modelled as the rounded angle of (x, y).
TEST_F(VecMathTest, HeadingByTheTwoArgumentArctangent) {
  const struct {
    int32_t dx, dz;
    uint32_t heading;
  } cases[] = {
      {0, 100, 2048}, {100, 0, 3072}, {-100, 0, 1024}, {-100, -100, 512},
      {0, -100, 4096},  // not reduced to 12 bits
  };
  for (const auto& c : cases) {
    import_calls.clear();
    put_svector(kVecA, 10, 10, 10);
    put_svector(kVecB, 10 + c.dx, -50, 10 + c.dz);
    EXPECT_EQ(call(kHeadingAtan2At, kVecA, kVecB), c.heading) << c.dx << "," << c.dz;
    ASSERT_EQ(calls_of("ratan2").size(), 1u);
    EXPECT_EQ(calls_of("ratan2")[0].args[0], uint32_t(c.dx));
    EXPECT_EQ(calls_of("ratan2")[0].args[1], uint32_t(c.dz));
  }
}

// The negated angle of (dy, horizontal distance), as a 12-bit angle.
TEST_F(VecMathTest, PitchByTheTwoArgumentArctangent) {
  const struct {
    int32_t dx, dy, dz;
    uint32_t r, pitch;
  } cases[] = {
      {0, 100, 0, 0, 0},          {60, 0, 80, 100, 3072},  {0, -100, 0, 0, 2048},
      {-60, -100, 80, 100, 2560}, {60, 100, -80, 100, 3584},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    put_svector(kVecA, 10, 10, 10);
    put_svector(kVecB, 10 + c.dx, 10 + c.dy, 10 + c.dz);
    EXPECT_EQ(call(kPitchAtan2At, kVecA, kVecB), c.pitch) << c.dx << "," << c.dy << "," << c.dz;
    ASSERT_EQ(calls_of("ratan2").size(), 1u);
    EXPECT_EQ(calls_of("ratan2")[0].args[0], c.r);
    EXPECT_EQ(calls_of("ratan2")[0].args[1], uint32_t(c.dy));
  }
}

}  // namespace

}  // namespace vec_math_test
