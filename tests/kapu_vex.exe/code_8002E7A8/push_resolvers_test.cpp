// Push resolvers and axis tests: the face entered versus the nearest face,
// ties between x and z, vertical pushes, single faces, corners and the
// slanted line before a corner (on its offset point too), the side-flag
// refusals and the side writers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/push_fixture.h"

namespace push_resolvers_test {

namespace {

using namespace port_test;

constexpr uint32_t kAxisSelectAt = 0x8004F44C;
constexpr uint32_t kNearestFaceAt = 0x80050400;
constexpr uint32_t kZFaceAt = 0x8004F8BC;
constexpr uint32_t kXFaceAt = 0x8004FBE8;
constexpr uint32_t kCornerAt = 0x800501E8;
constexpr uint32_t kCornerSlopeAt = 0x8004FF14;
constexpr uint32_t kXOpenAt = 0x80050A24;
constexpr uint32_t kXCrossedAt = 0x80050808;
constexpr uint32_t kZOpenAt = 0x80050A90;
constexpr uint32_t kZCrossedAt = 0x800508BC;
constexpr uint32_t kYOpenAt = 0x80050AFC;
constexpr uint32_t kYCrossedAt = 0x80050970;
constexpr uint32_t kYNonzeroAt = 0x80050B68;
constexpr uint32_t kXSideAt = 0x80050B74;
constexpr uint32_t kZSideAt = 0x80050BB4;
constexpr uint32_t kYSideAt = 0x80050BF4;

constexpr uint32_t kVec = 0x80160900;  // a push vector for the axis tests

class PushResolversTest : public PushTest {
 protected:
  PushResolversTest() { put3(kCarryK, 1, 2, 3); }
  uint32_t resolve(uint32_t at, uint32_t arg) { return call(at, kCollX, kCollPrevX, arg); }
};

TEST_F(PushResolversTest, TheFaceEnteredOrTheNearestFace) {
  // Moving +x by 20 into a box whose low x face was crossed in this motion.
  push_box(600, 700, 500, 1000);
  body({610, 0, 750, 20, 0, 0});
  side(0);
  EXPECT_EQ(resolve(kAxisSelectAt, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{600, 0, 750}));
  EXPECT_EQ(peek_s16(kWallW), 10);
  EXPECT_EQ(peek_s16(kPushP), 0) << "a push on x alone leaves P";
  EXPECT_EQ(peek8(kSideFlags), 2u);

  // Deeper than its motion: not crossed, so the nearest face (here x1).
  push_box(600, 700, 500, 1000);
  body({650, 0, 750, 20, 0, 0});
  side(0);
  EXPECT_EQ(resolve(kAxisSelectAt, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{700, 0, 750}));
  EXPECT_EQ(prev(), (std::vector<int32_t>{680, 0, 750})) << "the previous position moves along";
  EXPECT_EQ(peek8(kSideFlags), 1u);
}

TEST_F(PushResolversTest, AxisSelectBetweenXAndZ) {
  // Both crossed and as far: z is pushed.
  push_box(600, 700, 600, 700);
  body({610, 0, 610, 20, 0, 20});
  side(0);
  EXPECT_EQ(resolve(kAxisSelectAt, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{610, 0, 600}));
  EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{0, 0, 10}));
  EXPECT_EQ(peek_s16(kWallW + 4), 10);
  EXPECT_EQ(peek8(kSideFlags), 8u);
  // x nearer: x is pushed.
  put3(kPushP, 0, 0, 0);
  body({605, 0, 610, 20, 0, 20});
  side(0);
  EXPECT_EQ(resolve(kAxisSelectAt, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{600, 0, 610}));
  EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{5, 0, 0}));
  EXPECT_EQ(peek8(kSideFlags), 2u);
}

TEST_F(PushResolversTest, AxisSelectPushesUpWhenThatIsShortest) {
  push_box(600, 700, 600, 700, -100, 100);
  body({650, -95, 650, 0, 10, 0});
  side(0);
  EXPECT_EQ(resolve(kAxisSelectAt, 1), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{650, -100, 650}));
  EXPECT_EQ(peek_s16(kPushP + 2), 5);
  EXPECT_EQ(peek8(kSideFlags), 32u);
  // After a push down it is refused: the nearest face instead, and not the
  // vertical one, as a vertical push came before.
  body({650, -95, 650, 0, 10, 0});
  side(16);
  EXPECT_EQ(resolve(kAxisSelectAt, 1), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{700, -95, 650}));
}

TEST_F(PushResolversTest, NearestFaceTies) {
  struct {
    uint32_t side;
    std::vector<int32_t> pos, prev;
    uint32_t side_after;
  } const cases[] = {
      {0, {700, 0, 650}, {700, 0, 650}, 1},   // x
      {2, {650, 0, 700}, {650, 0, 700}, 4},   // after an x push: z
      {16, {700, 0, 650}, {700, 0, 650}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    push_box(600, 700, 600, 700);
    body({650, 0, 650});
    side(c.side);
    EXPECT_EQ(resolve(kNearestFaceAt, 0), 0u);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(prev(), c.prev);
    EXPECT_EQ(peek8(kSideFlags), c.side_after);
  }
  // Vertical when the mode allows it and no vertical push came before.
  push_box(600, 700, 600, 700, -100, 100);
  body({650, -95, 650});
  side(0);
  EXPECT_EQ(resolve(kNearestFaceAt, 1), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{650, -100, 650}));
  EXPECT_EQ(prev(), (std::vector<int32_t>{650, -100, 650}));
  EXPECT_EQ(peek_s16(kPushP + 2), 5);
}

TEST_F(PushResolversTest, SingleFaces) {
  // The high z face, entered moving +z.
  push_box(0, 100, 0, 100);
  body({50, 0, 90, 0, 0, 5});
  side(0);
  EXPECT_EQ(resolve(kZFaceAt, 1), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, 0, 100}));
  EXPECT_EQ(peek_s16(kPushP + 4), -10);
  EXPECT_EQ(peek8(kSideFlags), 4u);
  // The high x face (face 0).
  push_box(0, 100, 0, 100);
  body({90, 0, 50, 5, 0, 0});
  side(0);
  EXPECT_EQ(resolve(kXFaceAt, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, 0, 50}));
  EXPECT_EQ(peek_s16(kPushP), -10);
  EXPECT_EQ(peek8(kSideFlags), 1u);
  // Neither allowed (no motion): the nearer of the y faces and the z faces;
  // the previous position moves along and P is not written.
  put3(kPushP, 77, 77, 77);
  push_box(0, 100, 0, 100, -100, 100);
  body({50, -95, 50});
  side(0);
  EXPECT_EQ(resolve(kZFaceAt, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 50}));
  EXPECT_EQ(prev(), (std::vector<int32_t>{50, -100, 50}));
  EXPECT_EQ(vec3(kPushP), (std::vector<int32_t>{77, 77, 77}));
}

TEST_F(PushResolversTest, CornerPushes) {
  // dY 0: never vertical, however short.
  push_box(600, 700, 600, 700, -100, 100);
  body({690, 99, 610});
  side(0);
  EXPECT_EQ(call(kCornerAt, kCollX, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{700, 99, 600}));
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
  // The smaller distance decides the diagonal: corner 3 (x low, z high).
  push_box(600, 700, 600, 700, -100, 100);
  body({620, 0, 650});
  EXPECT_EQ(call(kCornerAt, kCollX, 3), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{600, 0, 670}));
  // An index above 3 does nothing.
  const std::vector<uint8_t> before = bytes(kCollAreaAt, kCollAreaBytes);
  EXPECT_EQ(call(kCornerAt, kCollX, 4), 0u);
  EXPECT_EQ(bytes(kCollAreaAt, kCollAreaBytes), before);
}

TEST_F(PushResolversTest, CornerSlopeOntoTheSlantedLine) {
  push_box(0, 100, 0, 100, -100, 100);
  body({90, 0, 10});
  side(0);
  EXPECT_EQ(call(kCornerSlopeAt, kCollX, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{97, 0, 3}));
  EXPECT_EQ(vec3(kWallW), (std::vector<int32_t>{-7, 0, 7}));
  EXPECT_EQ(peek8(kSideFlags), 8u);
}

TEST_F(PushResolversTest, CornerSlopeOnTheOffsetPoint) {
  // Exactly on the point 4 units outside corner 0 (x high, z low): the foot
  // of the perpendicular is the point itself, so nothing moves sideways.
  push_box(0, 100, 0, 100, -100, 100);
  body({104, 0, -4});
  put3(kWallW, 5, 5, 5);
  side(0);
  EXPECT_EQ(call(kCornerSlopeAt, kCollX, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{104, 0, -4}));
  EXPECT_EQ(vec3(kWallW), (std::vector<int32_t>{0, 5, 0}));
  EXPECT_EQ(peek8(kSideFlags), 8u);
}

struct axis_case {
  const char* what;
  uint32_t routine;
  int32_t motion[3];
  int32_t v[3];
  uint32_t side;
  uint32_t result;
};

TEST_F(PushResolversTest, AxisTestsAndSideRefusals) {
  const axis_case cases[] = {
      {"x open: no motion", kXOpenAt, {0, 0, 0}, {-5, 0, 0}, 0, 0},
      {"x open: toward lower x", kXOpenAt, {3, 0, 0}, {-5, 0, 0}, 0, 1},
      {"x open: refused after higher x", kXOpenAt, {3, 0, 0}, {-5, 0, 0}, 1, 0},
      {"x open: toward higher x after lower x", kXOpenAt, {3, 0, 0}, {5, 0, 0}, 2, 0},
      {"x open: by 0 counts as lower", kXOpenAt, {3, 0, 0}, {0, 0, 0}, 2, 1},
      {"x crossed: within the motion", kXCrossedAt, {-5, 0, 0}, {5, 0, 0}, 0, 1},
      {"x crossed: beyond the motion", kXCrossedAt, {-5, 0, 0}, {6, 0, 0}, 0, 0},
      {"z open", kZOpenAt, {0, 0, 3}, {0, 0, 5}, 4, 1},
      {"z open: refused", kZOpenAt, {0, 0, 3}, {0, 0, 5}, 8, 0},
      {"z crossed", kZCrossedAt, {0, 0, 7}, {0, 0, -7}, 0, 1},
      {"z crossed: beyond", kZCrossedAt, {0, 0, 7}, {0, 0, -8}, 0, 0},
      {"y open: up", kYOpenAt, {0, 2, 0}, {0, -4, 0}, 32, 1},
      {"y open: up refused after down", kYOpenAt, {0, 2, 0}, {0, -4, 0}, 16, 0},
      {"y crossed", kYCrossedAt, {0, -4, 0}, {0, 4, 0}, 0, 1},
      {"y crossed: no motion", kYCrossedAt, {0, 0, 0}, {0, 0, 0}, 0, 0},
      {"y nonzero", kYNonzeroAt, {0, 0, 0}, {0, -1, 0}, 48, 1},
      {"y nonzero: 0", kYNonzeroAt, {0, 9, 0}, {9, 0, 9}, 0, 0},
  };
  for (const axis_case& c : cases) {
    SCOPED_TRACE(c.what);
    put3(kMotionX, c.motion[0], c.motion[1], c.motion[2]);
    put3(kVec, c.v[0], c.v[1], c.v[2]);
    side(c.side);
    EXPECT_EQ(call(c.routine, kVec), c.result);
    EXPECT_EQ(peek8(kSideFlags), c.side) << "the tests write nothing";
  }
}

struct side_case {
  const char* what;
  uint32_t routine;
  int32_t v[3];
  uint32_t side;
  uint32_t side_after;
  std::vector<int32_t> carry;
  uint32_t result;
};

TEST_F(PushResolversTest, SideWriters) {
  const side_case cases[] = {
      {"x down", kXSideAt, {-5, 0, 0}, 0, 2, {1, 2, 3}, 0},
      {"x by 0", kXSideAt, {0, 0, 0}, 0, 2, {1, 2, 3}, 0},
      {"x up after an x push drops K x", kXSideAt, {5, 0, 0}, 2, 1, {0, 2, 3}, 0},
      {"x after a z push keeps K x", kXSideAt, {5, 0, 0}, 8, 1, {1, 2, 3}, 0},
      {"z up", kZSideAt, {0, 0, 5}, 32, 4, {1, 2, 3}, 0},
      {"z down after a z push drops K z", kZSideAt, {0, 0, -5}, 4, 8, {1, 2, 0}, 0},
      {"y up", kYSideAt, {0, -5, 0}, 3, 32, {1, 2, 3}, 1},
      {"y by 0 counts as up", kYSideAt, {0, 0, 0}, 0, 32, {1, 2, 3}, 1},
      {"y down", kYSideAt, {0, 5, 0}, 32, 16, {1, 2, 3}, 0},
  };
  for (const side_case& c : cases) {
    SCOPED_TRACE(c.what);
    put3(kCarryK, 1, 2, 3);
    put3(kVec, c.v[0], c.v[1], c.v[2]);
    side(c.side);
    EXPECT_EQ(call(c.routine, kVec), c.result);
    EXPECT_EQ(peek8(kSideFlags), c.side_after);
    EXPECT_EQ(vec3(kCarryK), c.carry);
  }
}

}  // namespace

}  // namespace push_resolvers_test
