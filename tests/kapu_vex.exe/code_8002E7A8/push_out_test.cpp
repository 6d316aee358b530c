// The polygon push-out test by type: blocks (the climbed step), platforms,
// single faces, slopes with the step onto the top, ridges at their middle,
// the pyramid, ceilings and undersides, diagonal planes and their moving
// bounds, corner posts and slanted corners, volumes and the types without
// a solid; and polygon data whose divisors are 0.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/push_fixture.h"

namespace push_out_test {

namespace {

using namespace port_test;

constexpr uint32_t kPushTestAt = 0x8004BDC8;

class PushOutTest : public PushTest {
 protected:
  PushOutTest() {
    put_extent(kExtentAt, 0, 0, 0, 0, 0, 0);
    put3(kCarryK, 1, 2, 3);
    put3(kWallV, 7, 8, 9);
  }
  // The polygon: box (0, 100, 0, 100) unless given, heights ya, yb.
  uint32_t test(uint32_t type, int32_t ya, int32_t yb, int32_t x0 = 0, int32_t x1 = 100,
                int32_t z0 = 0, int32_t z1 = 100) {
    put_box(kBox, x0, x1, z0, z1, ya, yb);
    return call(kPushTestAt, kBox, type);
  }
};

TEST_F(PushOutTest, ABlockIsClimbedUpTo7UnitsBelowItsTop) {
  push_box(0, 100, 0, 100);
  body({50, -93, 30});
  ground(0);
  EXPECT_EQ(test(1, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 30}));
  EXPECT_EQ(peek8(kAirborne), 0u);
  EXPECT_EQ(peek8(kStanding), 1u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(peek8(kSideFlags), 0u);
  EXPECT_EQ(peek_s16(kBoxYLo), -100);
  EXPECT_EQ(peek_s16(kBoxYHi), 100);

  // 8 units below: pushed out sideways to the nearest face.
  push_box(0, 100, 0, 100);
  body({95, -92, 30});
  ground(0);
  put3(kCarryK, 1, 2, 3);
  EXPECT_EQ(test(1, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, -92, 30}));
  EXPECT_EQ(prev(), (std::vector<int32_t>{100, -92, 30}));
  EXPECT_EQ(peek8(kSideFlags), 1u);
  EXPECT_EQ(peek8(kStanding), 0u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PushOutTest, APlatformTakesABodyThatIsNotRisingFromBelow) {
  push_box(-500, 500, -500, 500);
  body({490, 50, 0, 0, 5, 0});  // moving down, deep inside
  ground(1);
  EXPECT_EQ(test(3, -100, 100, -500, 500, -500, 500), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{490, -100, 0}));
  EXPECT_EQ(peek8(kAirborne), 0u);
  EXPECT_EQ(peek8(kStanding), 1u);

  // Airborne and moving up: pushed by the axis select (mode 3), here to the
  // nearest x face.
  push_box(-500, 500, -500, 500);
  body({490, 50, 0, 0, -5, 0});
  ground(1);
  EXPECT_EQ(test(3, -100, 100, -500, 500, -500, 500), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{500, 50, 0}));
  EXPECT_EQ(peek8(kAirborne), 1u);
  EXPECT_EQ(peek8(kSideFlags), 1u);
}

TEST_F(PushOutTest, VolumesAnswerWithoutMoving) {
  for (uint32_t type : {0u, 32u, 48u, 64u, 80u}) {
    SCOPED_TRACE(type);
    push_box(0, 100, 0, 100);
    body({50, 0, 50, 3, 4, 5});
    const std::vector<uint8_t> before = bytes(kCollAreaAt, kCollAreaBytes);
    EXPECT_EQ(test(type, -100, 100), 1u);
    EXPECT_EQ(bytes(kCollAreaAt, kCollAreaBytes), before);
    body({50, -100, 50});  // on the top: no overlap
    EXPECT_EQ(test(type, -100, 100), 0u);
  }
}

TEST_F(PushOutTest, TypesWithoutASolidNeverTouchTheBody) {
  std::vector<uint32_t> types = {86u, 0xFFu, 0x1FFu};
  for (uint32_t first : {20u, 38u, 54u, 70u})
    for (uint32_t t = first; t <= (first == 20u ? 23u : first + 9u); ++t) types.push_back(t);
  for (uint32_t type : types) {
    SCOPED_TRACE(type);
    push_box(0, 100, 0, 100);
    body({50, 0, 50, 3, 4, 5});
    const std::vector<uint8_t> before = bytes(kCollAreaAt, kCollAreaBytes);
    EXPECT_EQ(test(type, -100, 100), 0u);
    EXPECT_EQ(bytes(kCollAreaAt, kCollAreaBytes), before);
  }
  // Only the low byte counts: 0x101 is a block.
  push_box(0, 100, 0, 100);
  body({50, -93, 30});
  ground(0);
  side(0);
  EXPECT_EQ(test(0x101, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 30}));
}

TEST_F(PushOutTest, SingleFacesPushOutThroughTheirFace) {
  // Type 4: the low z face.
  push_box(0, 100, 0, 100);
  body({50, 0, 10, 0, 0, 5});
  side(0);
  EXPECT_EQ(test(4, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, 0, 0}));
  EXPECT_EQ(peek_s16(kPushP + 4), 10);
  EXPECT_EQ(peek8(kSideFlags), 8u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{0, 2, 0})) << "K y kept";

  // Type 7: the low x face.
  put3(kCarryK, 1, 2, 3);
  push_box(0, 100, 0, 100);
  body({10, 0, 50, 5, 0, 0});
  side(0);
  EXPECT_EQ(test(7, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{0, 0, 50}));
  EXPECT_EQ(peek_s16(kPushP), 10);
  EXPECT_EQ(peek8(kSideFlags), 2u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{0, 2, 0}));
}

TEST_F(PushOutTest, StepOntoTheTopOfASlopeWithin31Units) {
  // Type 8 (top rising toward high z), after a push toward lower z.
  push_box(0, 100, 0, 100);
  body({50, -69, 90});
  ground(0);
  side(8);
  EXPECT_EQ(test(8, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 90}));
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{7, 0, 9})) << "K x, z from V";
  EXPECT_EQ(peek8(kSideFlags), 32u);

  // 32 units below: the slope itself (surface -90 at z 90) takes the body,
  // and its low z bound moves in by D (yb - Y) / H2 = 68.
  put3(kCarryK, 1, 2, 3);
  push_box(0, 100, 0, 100);
  body({50, -68, 90});
  ground(0);
  side(8);
  EXPECT_EQ(test(8, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -90, 90}));
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 0, 3}));
  EXPECT_EQ(bounds(), (std::vector<int32_t>{0, 100, 68, 100}));
  EXPECT_EQ(peek8(kSideFlags), 8u);
}

TEST_F(PushOutTest, RidgesAtTheirExactMiddle) {
  // Type 12 at mid z takes the high-z half: the high z bound moves in.
  push_box(0, 100, 0, 100);
  body({50, -50, 50});
  ground(0);
  side(0);
  EXPECT_EQ(test(12, -100, 0), 1u);
  EXPECT_EQ(bounds(), (std::vector<int32_t>{0, 100, 0, 75}));
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 50})) << "up onto the ridge line";
  // Type 13 at mid x takes the low-x half: the low x bound moves in.
  push_box(0, 100, 0, 100);
  body({50, -50, 50});
  side(0);
  EXPECT_EQ(test(13, -100, 0), 1u);
  EXPECT_EQ(bounds(), (std::vector<int32_t>{25, 100, 0, 100}));
}

TEST_F(PushOutTest, PyramidFace) {
  // The x1 face at x 80: surface -40; the high x bound moves in by 15.
  push_box(0, 100, 0, 100);
  body({80, -30, 50});
  ground(0);
  side(0);
  EXPECT_EQ(test(14, -100, 0), 1u);
  EXPECT_EQ(bounds(), (std::vector<int32_t>{0, 85, 0, 100}));
  EXPECT_EQ(pos(), (std::vector<int32_t>{80, -40, 50}));
  EXPECT_EQ(peek_s16(kPushP + 2), 10);
}

TEST_F(PushOutTest, CeilingsPushTheBodyUnder) {
  put_extent(kExtentAt, 0, 0, 0, 0, -20, 0);
  body({50, -10, 50});
  EXPECT_EQ(test(15, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, 20, 50})) << "bottom = yb - y_lo";
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{0, 0, 0}));

  // A sloped underside (type 16: height from z1): at z 30 its underside is
  // at -30, one unit below it the body goes.
  put_extent(kExtentAt, 0, 0, 0, 0, 0, 0);
  put3(kCarryK, 1, 2, 3);
  body({50, -20, 30});
  EXPECT_EQ(test(16, -100, 0), 0u) << "below the underside";
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -20, 30}));
  body({50, -40, 30});
  EXPECT_EQ(test(16, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -29, 30}));
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(PushOutTest, DiagonalPlanesAndTheirMovingBounds) {
  for (uint32_t type : {24u, 36u}) {
    SCOPED_TRACE(type);
    put3(kCarryK, 1, 2, 3);
    push_box(0, 100, 0, 100);
    body({10, -70, 90});
    ground(0);
    side(0);
    EXPECT_EQ(test(type, -100, 0), 1u);
    EXPECT_EQ(pos(), (std::vector<int32_t>{10, -80, 90})) << "stepped onto the plane";
    EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 0, 3}));
    EXPECT_EQ(bounds(), type == 24 ? (std::vector<int32_t>{0, 100, 0, 100})
                                   : (std::vector<int32_t>{0, 30, 70, 100}));
  }
}

TEST_F(PushOutTest, CornerPosts) {
  // Type 28: toward corner (x high, z low) by the smaller distance.
  push_box(600, 700, 600, 700);
  body({690, 0, 610});
  side(0);
  EXPECT_EQ(test(28, -100, 100, 600, 700, 600, 700), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{700, 0, 600}));
  EXPECT_EQ(peek8(kSideFlags), 8u) << "the side flags end as the z side";

  // Moving in y with the vertical push no longer: up onto the top.
  push_box(600, 700, 600, 700);
  body({690, -95, 610, 0, 3, 0});
  ground(1);
  EXPECT_EQ(test(28, -100, 100, 600, 700, 600, 700), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{690, -100, 610}));
  EXPECT_EQ(peek8(kAirborne), 0u);
  EXPECT_EQ(peek8(kStanding), 1u);

  // Type 35: a body moving down lands on the top, K untouched.
  put3(kCarryK, 1, 2, 3);
  body({50, 50, 50, 0, 4, 0});
  ground(1);
  EXPECT_EQ(test(35, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 50}));
  EXPECT_EQ(peek8(kAirborne), 0u);
  EXPECT_EQ(peek8(kStanding), 1u);
  EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PushOutTest, SlantedCornerByTheWayTheBodyCame) {
  // More along z than along x (|eZ| 10, |eX| 30) after a push toward higher
  // x: out through the low z face.
  push_box(0, 100, 0, 100);
  body({50, 0, 10, 0, 0, 5});
  poke16(kFrameMotionX, -30);
  poke16(kFrameMotionZ, 10);
  side(1);
  EXPECT_EQ(test(33, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, 0, 0}));
  EXPECT_EQ(peek8(kSideFlags), 8u);

  // Without that side flag: onto the slanted line 4 units outside the
  // corner (x high, z low).
  push_box(0, 100, 0, 100);
  body({50, 0, 10});
  side(0);
  EXPECT_EQ(test(33, -100, 100), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{53, 0, -3}));
  EXPECT_EQ(vec3(kWallW), (std::vector<int32_t>{-3, 0, 13}));
}

// One row per polygon type over the same polygon: box (0, 100, 0, 100), top
// ya = -100 and bottom yb = 0, push box on the polygon, no extent unless the
// row gives one, K = (1, 2, 3) and V = (7, 8, 9). Each row is placed where
// its own shape, bound or face answers differently from its neighbours'.
struct row_body {
  int32_t x, y, z;
  int32_t dx = 0, dy = 0, dz = 0;
};
struct type_row {
  uint32_t type;
  row_body body;
  uint32_t airborne, side_in;
  uint32_t answer;
  std::vector<int32_t> pos;
  uint32_t side_out;
  std::vector<int32_t> bounds = {0, 100, 0, 100};  // x low, x high, z low, z high
  int32_t frame_x = 0, frame_z = 0;                // eX, eZ
  std::vector<int32_t> extent = {0, 0, 0, 0};      // exl, exh, ezl, ezh
};

const type_row kTypeRows[] = {
    // Volumes: touched, never moved.
    {0, {50, -50, 50}, 1, 0, 1, {50, -50, 50}, 0},
    {32, {50, -50, 50}, 1, 0, 1, {50, -50, 50}, 0},
    {48, {50, -50, 50}, 1, 0, 1, {50, -50, 50}, 0},
    {64, {50, -50, 50}, 1, 0, 1, {50, -50, 50}, 0},
    {80, {50, -50, 50}, 1, 0, 1, {50, -50, 50}, 0},
    // Blocks: 1 takes a body falling through its top up (vertical push
    // allowed), 2 only sideways to the nearest face; 3 lands a falling body.
    {1, {50, -95, 50, 0, 10, 0}, 1, 0, 1, {50, -100, 50}, 32},
    {2, {50, -95, 50, 0, 10, 0}, 1, 0, 1, {100, -95, 50}, 1},
    {3, {50, -50, 50, 0, 5, 0}, 1, 0, 1, {50, -100, 50}, 0},
    // Single faces: 4 low z, 5 high z, 6 high x, 7 low x.
    {4, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {50, -50, 0}, 8},
    {5, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {50, -50, 100}, 4},
    {6, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {100, -50, 50}, 1},
    {7, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {0, -50, 50}, 2},
    // Slopes: onto the surface 10 units above the body, the bound on the
    // rising side moved in by the body's depth.
    {8, {50, -80, 90}, 0, 0, 1, {50, -90, 90}, 0, {0, 100, 80, 100}},
    {9, {50, -80, 10}, 0, 0, 1, {50, -90, 10}, 0, {0, 100, 0, 20}},
    {10, {10, -80, 50}, 0, 0, 1, {10, -90, 50}, 0, {0, 20, 0, 100}},
    {11, {90, -80, 50}, 0, 0, 1, {90, -90, 50}, 0, {80, 100, 0, 100}},
    // Ridges off their middle: the other half than the middle takes; the
    // body is pushed up onto the surface.
    {12, {50, -30, 20}, 0, 0, 1, {50, -40, 20}, 32, {0, 100, 15, 100}},
    {13, {80, -30, 50}, 0, 0, 1, {80, -40, 50}, 32, {0, 85, 0, 100}},
    // The pyramid's four faces: x1 face, z0 face, z1 face, x0 face.
    {14, {80, -30, 50}, 0, 0, 1, {80, -40, 50}, 32, {0, 85, 0, 100}},
    {14, {50, -30, 20}, 0, 0, 1, {50, -40, 20}, 32, {0, 100, 15, 100}},
    {14, {50, -30, 80}, 0, 0, 1, {50, -40, 80}, 32, {0, 100, 0, 85}},
    {14, {20, -30, 50}, 0, 0, 1, {20, -40, 50}, 32, {15, 100, 0, 100}},
    // Ceiling and sloped undersides (each 70 units along its slope).
    {15, {50, -50, 50}, 1, 0, 1, {50, 0, 50}, 0},
    {16, {50, -50, 30}, 1, 0, 1, {50, -29, 30}, 0},
    {17, {50, -50, 70}, 1, 0, 1, {50, -29, 70}, 0},
    {18, {70, -50, 50}, 1, 0, 1, {70, -29, 50}, 0},
    {19, {30, -50, 50}, 1, 0, 1, {30, -29, 50}, 0},
    // Diagonal planes 10 units in from their high corner: onto the surface;
    // the moving types' bounds move in by the body's depth.
    {24, {10, -70, 90}, 0, 0, 1, {10, -80, 90}, 0},
    {36, {10, -70, 90}, 0, 0, 1, {10, -80, 90}, 0, {0, 30, 70, 100}},
    {25, {90, -70, 90}, 0, 0, 1, {90, -80, 90}, 0},
    {52, {90, -70, 90}, 0, 0, 1, {90, -80, 90}, 0, {70, 100, 70, 100}},
    {26, {10, -70, 10}, 0, 0, 1, {10, -80, 10}, 0},
    {68, {10, -70, 10}, 0, 0, 1, {10, -80, 10}, 0, {0, 30, 0, 30}},
    {27, {90, -70, 10}, 0, 0, 1, {90, -80, 10}, 0},
    {84, {90, -70, 10}, 0, 0, 1, {90, -80, 10}, 0, {70, 100, 0, 30}},
    // Inverted planes 20 units in from their low corner.
    {37, {20, -30, 80}, 0, 0, 1, {20, -40, 80}, 0, {0, 70, 30, 100}},
    {53, {80, -30, 80}, 0, 0, 1, {80, -40, 80}, 0, {30, 100, 30, 100}},
    {69, {20, -30, 20}, 0, 0, 1, {20, -40, 20}, 0, {0, 70, 0, 70}},
    {85, {80, -30, 20}, 0, 0, 1, {80, -40, 20}, 0, {30, 100, 0, 70}},
    // Corner posts from the middle: straight into their corner.
    {28, {50, -50, 50}, 1, 0, 1, {100, -50, 0}, 8},
    {29, {50, -50, 50}, 1, 0, 1, {0, -50, 0}, 8},
    {30, {50, -50, 50}, 1, 0, 1, {100, -50, 100}, 4},
    {31, {50, -50, 50}, 1, 0, 1, {0, -50, 100}, 4},
    // Slanted corners, with an extent whose low and high sides differ so
    // that each measure counts: through the z face after the z bit, through
    // the x face after the x bit, else onto the slanted line of the corner.
    {33, {50, -50, 50, 5, 0, 5}, 1, 1, 1, {50, -50, 0}, 8, {0, 100, 0, 100}, 40, 10, {-20, 5, -20, 5}},
    {33, {50, -50, 50, 5, 0, 5}, 1, 8, 1, {100, -50, 50}, 1, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {33, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {77, -50, 23}, 8, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {34, {50, -50, 50, 5, 0, 5}, 1, 8, 1, {100, -50, 50}, 1, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {34, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {77, -50, 23}, 8, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {49, {50, -50, 50, 5, 0, 5}, 1, 2, 1, {50, -50, 0}, 8, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {49, {50, -50, 50, 5, 0, 5}, 1, 8, 1, {0, -50, 50}, 2, {0, 100, 0, 100}, 5, 10, {-20, 5, -20, 5}},
    {49, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {23, -50, 23}, 8, {0, 100, 0, 100}, 5, 10, {-20, 5, -20, 5}},
    {50, {50, -50, 50, 5, 0, 5}, 1, 2, 1, {50, -50, 0}, 8, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {50, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {23, -50, 23}, 8, {0, 100, 0, 100}, 5, 10, {-20, 5, -20, 5}},
    {65, {50, -50, 50, 5, 0, 5}, 1, 1, 1, {50, -50, 100}, 4, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {65, {50, -50, 50, 5, 0, 5}, 1, 4, 1, {100, -50, 50}, 1, {0, 100, 0, 100}, 10, 20, {-20, 5, -20, 5}},
    {65, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {77, -50, 77}, 4, {0, 100, 0, 100}, 10, 20, {-20, 5, -20, 5}},
    {66, {50, -50, 50, 5, 0, 5}, 1, 4, 1, {100, -50, 50}, 1, {0, 100, 0, 100}, 10, 20, {-20, 5, -20, 5}},
    {66, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {77, -50, 77}, 4, {0, 100, 0, 100}, 10, 20, {-20, 5, -20, 5}},
    {81, {50, -50, 50, 5, 0, 5}, 1, 2, 1, {50, -50, 100}, 4, {0, 100, 0, 100}, 40, 10, {-20, 5, -20, 5}},
    {81, {50, -50, 50, 5, 0, 5}, 1, 4, 1, {0, -50, 50}, 2, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {81, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {23, -50, 77}, 4, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {82, {50, -50, 50, 5, 0, 5}, 1, 4, 1, {0, -50, 50}, 2, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    {82, {50, -50, 50, 5, 0, 5}, 1, 0, 1, {23, -50, 77}, 4, {0, 100, 0, 100}, 20, 10, {-20, 5, -20, 5}},
    // Corner posts with a landing top: a rising body goes onto the slanted
    // line of its corner, a falling one lands.
    {35, {50, -50, 50, 0, -5, 0}, 1, 0, 1, {77, -50, 23}, 8},
    {51, {50, -50, 50, 0, -5, 0}, 1, 0, 1, {23, -50, 23}, 8},
    {67, {50, -50, 50, 0, -5, 0}, 1, 0, 1, {77, -50, 77}, 4},
    {83, {50, -50, 50, 0, -5, 0}, 1, 0, 1, {23, -50, 77}, 4},
    {51, {50, -50, 50, 0, 5, 0}, 1, 0, 1, {50, -100, 50}, 0},
    {67, {50, -50, 50, 0, 5, 0}, 1, 0, 1, {50, -100, 50}, 0},
    {83, {50, -50, 50, 0, 5, 0}, 1, 0, 1, {50, -100, 50}, 0},
};

TEST_F(PushOutTest, EveryTypeByItsRow) {
  for (const type_row& r : kTypeRows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " at (" << r.body.x << ", "
                                    << r.body.y << ", " << r.body.z << ") side " << r.side_in);
    put_extent(kExtentAt, r.extent[0], r.extent[1], r.extent[2], r.extent[3], 0, 0);
    put3(kCarryK, 1, 2, 3);
    push_box(0, 100, 0, 100);
    body({r.body.x, r.body.y, r.body.z, r.body.dx, r.body.dy, r.body.dz});
    poke16(kFrameMotionX, r.frame_x);
    poke16(kFrameMotionZ, r.frame_z);
    ground(r.airborne);
    side(r.side_in);
    EXPECT_EQ(test(r.type, -100, 0), r.answer);
    EXPECT_EQ(pos(), r.pos);
    EXPECT_EQ(peek8(kSideFlags), r.side_out);
    EXPECT_EQ(bounds(), r.bounds);
  }
}

// The step onto the top for every type that has one: with Y 25 below the
// top at a point where the shape's own surface lies below the body, a
// grounded body whose last push went a way in the type's mask is lifted
// onto the top; after a push any other way nothing happens.
TEST_F(PushOutTest, EachStepOntoTheTopTakesItsOwnSideFlags) {
  struct mask_row {
    uint32_t type, mask;
    int32_t x, z;
  };
  const mask_row rows[] = {
      {8, 8, 50, 50},   {9, 4, 50, 50},   {10, 1, 50, 50},  {11, 2, 50, 50},
      {24, 9, 50, 50},  {36, 9, 50, 50},  {25, 10, 50, 50}, {52, 10, 50, 50},
      {26, 5, 50, 50},  {68, 5, 50, 50},  {27, 6, 50, 50},  {84, 6, 50, 50},
      {37, 6, 10, 90},  {53, 5, 90, 90},  {69, 10, 10, 10}, {85, 9, 90, 10},
  };
  for (const mask_row& r : rows) {
    for (uint32_t flag : {1u, 2u, 4u, 8u}) {
      SCOPED_TRACE(testing::Message() << "type " << r.type << " side " << flag);
      put3(kCarryK, 1, 2, 3);
      push_box(0, 100, 0, 100);
      body({r.x, -75, r.z});
      ground(0);
      side(flag);
      if (r.mask & flag) {
        EXPECT_EQ(test(r.type, -100, 0), 1u);
        EXPECT_EQ(pos(), (std::vector<int32_t>{r.x, -100, r.z}));
        EXPECT_EQ(peek8(kSideFlags), 32u);
        EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{7, 0, 9}));
      } else {
        EXPECT_EQ(test(r.type, -100, 0), 0u);
        EXPECT_EQ(pos(), (std::vector<int32_t>{r.x, -75, r.z}));
        EXPECT_EQ(peek8(kSideFlags), flag);
        EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
      }
    }
  }
}

// Deep inside a diagonal plane the axis select runs with both horizontal
// axes open (not only the ones crossed in this motion): a small motion in x
// or in z still pushes the body out sideways when that is shorter than the
// way up.
TEST_F(PushOutTest, DiagonalPlanesPushSidewaysOnEitherAxis) {
  // Type 26 at (10, 20): surface -70, the body 40 below it.
  push_box(0, 100, 0, 100);
  body({10, -30, 20, 0, 0, 5});
  ground(0);
  side(0);
  EXPECT_EQ(test(26, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{10, -30, 0}));
  EXPECT_EQ(peek8(kSideFlags), 8u);

  push_box(0, 100, 0, 100);
  body({10, -30, 20, 5, 0, 0});
  ground(0);
  side(0);
  EXPECT_EQ(test(26, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{0, -30, 20}));
  EXPECT_EQ(peek8(kSideFlags), 2u);
}

// The body's y span against the polygon is open at both ends: a body whose
// position is exactly the top or the bottom does not touch a block, and one
// exactly at a sloped underside is not under it.
TEST_F(PushOutTest, ABodyExactlyAtATopOrAnUndersideIsNotTouched) {
  for (int32_t y : {-100, 0}) {
    SCOPED_TRACE(y);
    push_box(0, 100, 0, 100);
    body({50, y, 50, 0, 5, 0});
    ground(1);
    side(0);
    EXPECT_EQ(test(3, -100, 0), 0u);
    EXPECT_EQ(pos(), (std::vector<int32_t>{50, y, 50}));
  }
  push_box(0, 100, 0, 100);
  body({50, -99, 50, 0, 5, 0});
  EXPECT_EQ(test(3, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 50}));

  // Type 16 at z 30: the underside is at -30.
  body({50, -30, 30});
  EXPECT_EQ(test(16, -100, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -30, 30}));
  body({50, -31, 30});
  EXPECT_EQ(test(16, -100, 0), 1u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -29, 30}));
  // A body exactly at the top is above the underside's span.
  body({50, -100, 30});
  EXPECT_EQ(test(16, -100, 0), 0u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{50, -100, 30}));
}

TEST_F(PushOutTest, PolygonsWithAZeroDivisorAreNotValidData) {
  push_box(0, 100, 50, 50);
  body({50, -50, 50});
  ground(0);
  side(0);
  EXPECT_TRAP(port::kTrapDivideByZero, test(8, -100, 0, 0, 100, 50, 50));  // depth 0
  // Height 0 of a plane whose bounds move.
  push_box(0, 100, 0, 100);
  body({10, 0, 90});
  EXPECT_TRAP(port::kTrapDivideByZero, test(36, 0, 0));
}

}  // namespace

}  // namespace push_out_test
