// The polygon push-out test by type: blocks (the climbed step), platforms,
// single faces, slopes with the step onto the top, ridges at their middle,
// the pyramid, ceilings and undersides, diagonal planes and their moving
// bounds, corner posts and slanted corners, volumes and the types without
// a solid; and polygon data whose divisors are 0.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/push_fixture.h"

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
  for (uint32_t type : {20u, 23u, 38u, 47u, 54u, 63u, 70u, 79u, 86u, 0xFFu, 0x1FFu}) {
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
