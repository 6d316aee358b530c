// Footprint tests of polygon groups: the box and its quarters, the four
// triangles (their shift by the extent and the previous position's side),
// the diamond and the octagon, each adjusting the caller's box and leaving
// the matched area in the collision work area.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace footprints_test {

namespace {

using namespace port_test;

struct area_case {
  const char* what;
  uint32_t routine;
  uint32_t type;
  int32_t ext[4];  // x_lo, x_hi, z_lo, z_hi
  int32_t box[4];  // x0, x1, z0, z1
  int32_t pos[2];  // x, z
  int32_t prev[2];
  uint32_t result;
  int32_t adjusted[4];
  int32_t matched[4];  // x low, x high, z low, z high (when result != 0)
};

// The box: the extent widens it, all bounds are strict, and the quarter is
// told by the two diagonals.
const area_case kBoxCases[] = {
    {"on x0'", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {90, 300}, {0, 0}, 0,
     {90, 310, 180, 420}, {}},
    {"on x1'", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {310, 300}, {0, 0}, 0,
     {90, 310, 180, 420}, {}},
    {"on z0'", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 180}, {0, 0}, 0,
     {90, 310, 180, 420}, {}},
    {"on z1'", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 420}, {0, 0}, 0,
     {90, 310, 180, 420}, {}},
    {"the centre", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 300}, {0, 0}, 1,
     {90, 310, 180, 420}, {90, 310, 180, 420}},
    {"the x1' quarter", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {300, 300}, {0, 0},
     1, {90, 310, 180, 420}, {90, 310, 180, 420}},
    {"the z0' quarter", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 190}, {0, 0},
     2, {90, 310, 180, 420}, {90, 310, 180, 420}},
    {"the z1' quarter", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 410}, {0, 0},
     3, {90, 310, 180, 420}, {90, 310, 180, 420}},
    {"the x0' quarter", kAreaBox, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {100, 300}, {0, 0},
     4, {90, 310, 180, 420}, {90, 310, 180, 420}},
    {"none: nothing changes", kAreaNone, 0, {-10, 10, -20, 20}, {100, 300, 200, 400}, {200, 300},
     {0, 0}, 0, {100, 300, 200, 400}, {}},
};

// The triangles: inside with the slanted edge's tolerance of 4, 1 or 2 by
// the side of the slanted edge the previous position lay on.
const area_case kTriangleCases[] = {
    {"tri2 inside", kAreaTri2, 0x25, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 80}, {20, 80}, 1,
     {0, 100, 0, 100}, {0, 84, 16, 100}},
    {"tri2 from across", kAreaTri2, 0x25, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 80}, {90, 10}, 2,
     {0, 100, 0, 100}, {0, 84, 16, 100}},
    {"tri2 outside", kAreaTri2, 0x25, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 20}, {80, 20}, 0,
     {0, 100, 0, 100}, {}},
    {"tri3 inside", kAreaTri3, 0x35, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 80}, {80, 80}, 1,
     {0, 100, 0, 100}, {16, 100, 16, 100}},
    {"tri3 from across", kAreaTri3, 0x35, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 80}, {10, 10}, 2,
     {0, 100, 0, 100}, {16, 100, 16, 100}},
    {"tri3 outside", kAreaTri3, 0x35, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 20}, {20, 20}, 0,
     {0, 100, 0, 100}, {}},
    {"tri4 inside", kAreaTri4, 0x45, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 20}, {20, 20}, 1,
     {0, 100, 0, 100}, {0, 84, 0, 84}},
    {"tri4 from across", kAreaTri4, 0x45, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 20}, {90, 90}, 2,
     {0, 100, 0, 100}, {0, 84, 0, 84}},
    {"tri4 outside", kAreaTri4, 0x45, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 80}, {80, 80}, 0,
     {0, 100, 0, 100}, {}},
    {"tri5 inside", kAreaTri5, 0x55, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 20}, {80, 20}, 1,
     {0, 100, 0, 100}, {16, 100, 0, 84}},
    {"tri5 from across", kAreaTri5, 0x55, {0, 0, 0, 0}, {0, 100, 0, 100}, {80, 20}, {10, 90}, 2,
     {0, 100, 0, 100}, {16, 100, 0, 84}},
    {"tri5 outside", kAreaTri5, 0x55, {0, 0, 0, 0}, {0, 100, 0, 100}, {20, 80}, {20, 80}, 0,
     {0, 100, 0, 100}, {}},
};

// A triangle's own sub-type shifts the box one way, type 0 the other way
// (the position lies outside, only the adjustment is looked at).
const area_case kTriangleShiftCases[] = {
    {"tri2 0x25", kAreaTri2, 0x25, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {-10, 90, 10, 110}, {}},
    {"tri2 0", kAreaTri2, 0, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {10, 110, -10, 90}, {}},
    {"tri3 0x35", kAreaTri3, 0x35, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {10, 110, 10, 110}, {}},
    {"tri3 0", kAreaTri3, 0, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {-10, 90, -10, 90}, {}},
    {"tri4 0x45", kAreaTri4, 0x45, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {-10, 90, -10, 90}, {}},
    {"tri4 0", kAreaTri4, 0, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {10, 110, 10, 110}, {}},
    {"tri5 0x55", kAreaTri5, 0x55, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {10, 110, -10, 90}, {}},
    {"tri5 0", kAreaTri5, 0, {-10, 10, -10, 10}, {0, 100, 0, 100}, {-50, -50}, {0, 0}, 0,
     {-10, 90, 10, 110}, {}},
};

// The diamond and the octagon: the matched box is the part of the shape's
// bounding box at the position, and the octagon's never leaves the box.
const area_case kShapeCases[] = {
    {"diamond centre", kAreaDiamond, 0, {-10, 10, -10, 10}, {0, 200, 0, 200}, {100, 100}, {0, 0},
     1, {-10, 210, -10, 210}, {-10, 210, -10, 210}},
    {"diamond off centre", kAreaDiamond, 0, {-10, 10, -10, 10}, {0, 200, 0, 200}, {150, 150},
     {0, 0}, 1, {-10, 210, -10, 210}, {40, 160, 40, 160}},
    {"diamond on its edge", kAreaDiamond, 0, {-10, 10, -10, 10}, {0, 200, 0, 200}, {160, 160},
     {0, 0}, 0, {-10, 210, -10, 210}, {}},
    {"diamond's box corner", kAreaDiamond, 0, {-10, 10, -10, 10}, {0, 200, 0, 200}, {0, 0},
     {0, 0}, 0, {-10, 210, -10, 210}, {}},
    {"octagon centre", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {200, 200}, {0, 0}, 1,
     {0, 400, 0, 400}, {0, 400, 0, 400}},
    {"octagon's cut corner", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {60, 60}, {0, 0}, 0,
     {0, 400, 0, 400}, {}},
    {"octagon near the z0 edge", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {200, 60},
     {0, 0}, 1, {0, 400, 0, 400}, {116, 284, 0, 400}},
    {"octagon near the x0 edge", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {100, 200},
     {0, 0}, 1, {0, 400, 0, 400}, {0, 400, 59, 341}},
    {"octagon between", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {150, 100}, {0, 0}, 1,
     {0, 400, 0, 400}, {59, 341, 0, 400}},
    {"octagon on its bound", kAreaOctagon, 0, {0, 0, 0, 0}, {0, 400, 0, 400}, {0, 200}, {0, 0}, 0,
     {0, 400, 0, 400}, {}},
    {"octagon with the extent", kAreaOctagon, 0, {-10, 10, -10, 10}, {10, 390, 10, 390},
     {200, 200}, {0, 0}, 1, {0, 400, 0, 400}, {0, 400, 0, 400}},
};

class FootprintsTest : public RoomTest {
 protected:
  void run(const area_case& c) {
    SCOPED_TRACE(c.what);
    put_extent(kExtentAt, c.ext[0], c.ext[1], c.ext[2], c.ext[3], 0, 0);
    put_box(kBox, c.box[0], c.box[1], c.box[2], c.box[3], 77, 88);
    poke16(kCollX, c.pos[0]);
    poke16(kCollZ, c.pos[1]);
    poke16(kCollPrevX, c.prev[0]);
    poke16(kCollPrevZ, c.prev[1]);
    for (uint32_t a : {kBoxXLo, kBoxXHi, kBoxZLo, kBoxZHi}) poke16(a, 0x5A5A);
    EXPECT_EQ(call(c.routine, kBox, c.type), c.result);
    EXPECT_EQ(halfwords(kBox, 6), (std::vector<int32_t>{c.adjusted[0], c.adjusted[1],
                                                        c.adjusted[2], c.adjusted[3], 77, 88}));
    std::vector<int32_t> matched = {peek_s16(kBoxXLo), peek_s16(kBoxXHi), peek_s16(kBoxZLo),
                                    peek_s16(kBoxZHi)};
    if (c.result != 0) {
      EXPECT_EQ(matched, (std::vector<int32_t>{c.matched[0], c.matched[1], c.matched[2],
                                               c.matched[3]}));
    }
    else
      EXPECT_EQ(matched, std::vector<int32_t>(4, 0x5A5A)) << "no matched box without a match";
  }
};

TEST_F(FootprintsTest, BoxBoundsAreStrictAndQuartersFollowTheDiagonals) {
  for (const area_case& c : kBoxCases) run(c);
}

TEST_F(FootprintsTest, TrianglesAndThePreviousPositionsSide) {
  for (const area_case& c : kTriangleCases) run(c);
}

TEST_F(FootprintsTest, TrianglesShiftByTheExtentOneWayForTheirSubType) {
  for (const area_case& c : kTriangleShiftCases) run(c);
}

TEST_F(FootprintsTest, DiamondAndOctagon) {
  for (const area_case& c : kShapeCases) run(c);
}

TEST_F(FootprintsTest, AFlatBoxIsNotValidData) {
  // The diamond divides by the width whether or not the position is near.
  put_extent(kExtentAt, 0, 0, 0, 0, 0, 0);
  put_box(kBox, 0, 0, 0, 100);
  poke16(kCollX, 500);
  poke16(kCollZ, 500);
  EXPECT_TRAP(port::kTrapDivideByZero, call(kAreaDiamond, kBox, 0));
}

}  // namespace

}  // namespace footprints_test
