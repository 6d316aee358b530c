// Push resolvers on the paths the scans of the player and the objects use:
// the modes that choose the top face or the open axis tests, a single axis
// against a shorter vertical push, a face left through by its vertical
// neighbour, the nearest face of one axis, and the vertical pushes of the
// corner resolvers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/push_fixture.h"

namespace push_resolver_modes_test {

namespace {

using namespace port_test;

constexpr uint32_t kAxisSelectAt = 0x8004F44C;
constexpr uint32_t kZFaceAt = 0x8004F8BC;
constexpr uint32_t kXFaceAt = 0x8004FBE8;
constexpr uint32_t kCornerAt = 0x800501E8;
constexpr uint32_t kCornerSlopeAt = 0x8004FF14;

class PushResolverModesTest : public PushTest {
 protected:
  PushResolverModesTest() {
    put3(kCarryK, 1, 2, 3);
    put3(kPushP, 77, 78, 79);
    put3(kWallW, 55, 56, 57);
  }
};

// A position and the motion that brought it there.
struct moved {
  int32_t x, y, z, dx, dy, dz;
};

struct mode_case {
  const char* what;
  uint32_t mode;
  moved body;
  uint32_t result;
  std::vector<int32_t> pos, push_p, wall_w;
  uint32_t side_after;
};

TEST_F(PushResolverModesTest, AxisSelectModes) {
  const mode_case cases[] = {
      // Mode 3: the top face even when moving up, and no P y of the
      // all-axes case; x and z were both crossed, y is the shortest.
      {"top only, all axes", 3, {610, -95, 615, 20, -10, 20}, 1, {610, -100, 615},
       {77, 78, 79}, {55, 56, 57}, 32},
      // Mode 0x53: z crossed alone, shorter than the non-zero y push.
      {"z alone", 0x53, {650, -50, 610, 0, 0, 20}, 0, {650, -50, 600},
       {77, 78, 79}, {55, 56, 10}, 8},
      // Mode 0x63: x crossed alone, but the y push is shorter: P y and up.
      {"x alone, y shorter", 0x63, {610, -95, 650, 20, 0, 0}, 1, {610, -100, 650},
       {77, 5, 79}, {55, 56, 57}, 32},
      // Mode 0x73: x by the open test, deeper than its motion.
      {"x open, deeper than the motion", 0x73, {650, 0, 650, 5, 0, 0}, 0, {600, 0, 650},
       {77, 78, 79}, {50, 56, 57}, 2},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.what);
    put3(kPushP, 77, 78, 79);
    put3(kWallW, 55, 56, 57);
    push_box(600, 700, 600, 700, -100, 100);
    body({c.body.x, c.body.y, c.body.z, c.body.dx, c.body.dy, c.body.dz});
    side(0);
    EXPECT_EQ(call(kAxisSelectAt, kCollX, kCollPrevX, c.mode), c.result);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(vec3(kPushP), c.push_p);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kWallW), peek_s16(kWallW + 2), peek_s16(kWallW + 4)}),
              c.wall_w);
    EXPECT_EQ(peek8(kSideFlags), c.side_after);
    EXPECT_EQ(prev(), (std::vector<int32_t>{c.body.x - c.body.dx, c.body.y - c.body.dy,
                                            c.body.z - c.body.dz}))
        << "the entered face leaves the previous position";
  }
}

TEST_F(PushResolverModesTest, FaceLeftUpWhenTheVerticalPushIsShorter) {
  // The high z face is 50 away, the top 5 away and open while moving down.
  push_box(0, 100, 0, 100, -100, 100);
  body({50, -95, 50, 0, 5, 5});
  side(0);
  EXPECT_EQ(call(kZFaceAt, kCollX, kCollPrevX, 1), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 50}));
  EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{77, 5, 79}));
  EXPECT_EQ(peek8(kSideFlags), 32u);
  EXPECT_EQ(prev(), (std::vector<int32_t>{50, -100, 45}));
}

TEST_F(PushResolverModesTest, XFaceNeitherAllowedGoesToTheNearerXFace) {
  // No motion: neither face is allowed; the high x face is 5 away, the
  // vertical faces 100 (a tie: the bottom).
  push_box(0, 100, 0, 100, -100, 100);
  body({95, 0, 50});
  side(0);
  EXPECT_EQ(call(kXFaceAt, kCollX, kCollPrevX, 1), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, 0, 50}));
  EXPECT_EQ(prev(), (std::vector<int32_t>{100, 0, 50})) << "the previous position moves along";
  EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{77, 78, 79})) << "P is not written";
  EXPECT_EQ(peek8(kSideFlags), 1u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PushResolverModesTest, CornersPushVerticallyWhileMovingInY) {
  struct {
    const char* what;
    uint32_t at;
    moved body;
    std::vector<int32_t> pos;
    int32_t push_y;
  } const cases[] = {
      // Corner 0 (x high, z low): the diagonal is 10 each way, the bottom
      // 10 below while moving up.
      {"corner", kCornerAt, {690, 90, 610, 0, -5, 0}, {690, 100, 610}, -10},
      // The slanted line 4 outside corner 0: the foot is 7 away on x and on
      // z, the bottom 2 below.
      {"slanted line", kCornerSlopeAt, {90, 98, 10, 0, -3, 0}, {90, 100, 10}, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put3(kPushP, 77, 78, 79);
    put3(kWallW, 55, 56, 57);
    if (c.at == kCornerAt) push_box(600, 700, 600, 700, -100, 100);
    else push_box(0, 100, 0, 100, -100, 100);
    body({c.body.x, c.body.y, c.body.z, c.body.dx, c.body.dy, c.body.dz});
    side(2);
    EXPECT_EQ(call(c.at, kCollX, 0), 1u);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{77, c.push_y, 79}));
    EXPECT_EQ(peek_s16(kWallW), 55);
    EXPECT_EQ(peek_s16(kWallW + 4), 57);
    EXPECT_EQ(peek8(kSideFlags), 32u);
    EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST_F(PushResolverModesTest, ACornerNearerInZMovesByTheZDistance) {
  // 10 from the corner's z, 50 from its x: the diagonal is 10 each way,
  // toward the corner's x from either side of it.
  struct {
    uint32_t index;
    std::vector<int32_t> pos;
  } const cases[] = {
      {0, {660, 0, 600}},  // x high, z low: +x
      {1, {640, 0, 600}},  // x low, z low: -x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    put3(kCarryK, 1, 2, 3);
    push_box(600, 700, 600, 700, -100, 100);
    body({650, 0, 610});
    side(0);
    EXPECT_EQ(call(kCornerAt, kCollX, c.index), 0u);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(peek8(kSideFlags), 8u) << "the z side last";
    EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{77, 78, 79}));
  }
}

}  // namespace

}  // namespace push_resolver_modes_test
