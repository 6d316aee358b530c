// Surface heights of polygons by type: axis slopes (with the extent and the
// limit at ya), ridges, the pyramid, diagonal and inverted planes, level
// slabs, the face code, and the box values brought to the object's
// position by its y extent.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace surfaces_test {

namespace {

using namespace port_test;

constexpr uint32_t kIntersectAt = 0x8004A060;

struct surface_case {
  const char* what;
  uint32_t type;
  int32_t ya, yb;
  int32_t x, z;
  int32_t ext[6];  // x_lo, x_hi, z_lo, z_hi, y_lo, y_hi
  int32_t top, bottom;  // box +8 and +10 after the call
  uint32_t face;
};

// Box (0, 100, 0, 100) throughout.
const surface_case kCases[] = {
    // A floor sloping along z: yb at z0, rising to ya at z1.
    {"0x08 at z1", 0x08, -100, 0, 50, 100, {}, -100, 0, 0},
    {"0x08 at z0", 0x08, -100, 0, 50, 0, {}, 0, 0, 0},
    {"0x08 beyond z1 is limited to ya", 0x08, -100, 0, 50, 110, {}, -100, 0, 0},
    {"0x08 steep", 0x08, -200, 0, 50, 50, {}, -100, 0, 1},
    {"0x08 lengthened by the extent", 0x08, -100, 0, 50, 50, {0, 0, -10, 10, -50, 10}, -70, 50,
     1},
    {"0x09", 0x09, -200, 0, 50, 30, {}, -140, 0, 2},
    {"0x0A", 0x0A, -200, 0, 30, 50, {}, -140, 0, 3},
    {"0x0B", 0x0B, -200, 0, 30, 50, {}, -60, 0, 4},
    // Ceiling undersides: the bottom slopes instead.
    {"0x10", 0x10, -100, 0, 50, 50, {}, -100, -50, 0},
    {"0x13 steep", 0x13, -200, 0, 30, 50, {}, -200, -60, 4},
    // Ridges: ya along the middle, yb at both edges.
    {"0x0C at the middle takes the first half", 0x0C, -100, 0, 0, 50, {}, -100, 0, 1},
    {"0x0C one past the middle", 0x0C, -100, 0, 0, 51, {}, -98, 0, 2},
    {"0x0C at z0", 0x0C, -100, 0, 0, 0, {}, 0, 0, 1},
    {"0x0D past the middle", 0x0D, -100, 0, 60, 0, {}, -80, 0, 3},
    {"0x0D at the middle", 0x0D, -100, 0, 50, 0, {}, -100, 0, 4},
    // The pyramid: ya at the centre.
    {"0x0E centre", 0x0E, -100, 0, 50, 50, {}, -100, 0, 0},
    {"0x0E centre, steep", 0x0E, -200, 0, 50, 50, {}, -200, 0, 3},
    {"0x0E the z0 face", 0x0E, -200, 0, 50, 10, {}, -40, 0, 1},
    {"0x0E the z1 face", 0x0E, -200, 0, 50, 90, {}, -40, 0, 2},
    {"0x0E the x0 face", 0x0E, -200, 0, 10, 50, {}, -40, 0, 4},
    // Diagonal planes at x 30, z 60, and the inverted ones.
    {"0x18", 0x18, -100, 0, 30, 60, {}, -30, 0, 5},
    {"0x24", 0x24, -100, 0, 30, 60, {}, -30, 0, 5},
    {"0x1B", 0x1B, -100, 0, 30, 60, {}, 30, 0, 6},
    {"0x54", 0x54, -100, 0, 30, 60, {}, 30, 0, 6},
    {"0x19", 0x19, -100, 0, 30, 60, {}, 10, 0, 7},
    {"0x34", 0x34, -100, 0, 30, 60, {}, 10, 0, 7},
    {"0x1A", 0x1A, -100, 0, 30, 60, {}, -10, 0, 8},
    {"0x44", 0x44, -100, 0, 30, 60, {}, -10, 0, 8},
    {"0x25", 0x25, -100, 0, 30, 60, {}, -70, 0, 6},
    {"0x55", 0x55, -100, 0, 30, 60, {}, -130, 0, 5},
    {"0x45", 0x45, -100, 0, 30, 60, {}, -90, 0, 7},
    {"0x35", 0x35, -100, 0, 30, 60, {}, -110, 0, 8},
    // Level slabs, the high byte ignored.
    {"0x00 level slab", 0x00, -100, 0, 50, 50, {}, -100, 0, 0},
    {"0x14 level slab", 0x14, -100, 0, 50, 50, {0, 0, 0, 0, -30, 20}, -120, 30, 0},
    {"0x108 is 0x08", 0x108, -200, 0, 50, 50, {}, -100, 0, 1},
    {"0x30 level slab", 0x30, -100, 0, 50, 50, {}, -100, 0, 0},
};

class SurfacesTest : public RoomTest {};

TEST_F(SurfacesTest, SurfaceAndFaceCodeByType) {
  for (const surface_case& c : kCases) {
    SCOPED_TRACE(c.what);
    put_extent(kExtentAt, c.ext[0], c.ext[1], c.ext[2], c.ext[3], c.ext[4], c.ext[5]);
    put_box(kBox, 0, 100, 0, 100, c.ya, c.yb);
    poke16(kCollX, c.x);
    poke16(kCollZ, c.z);
    poke8(kFaceCode, 0xEE);  // written on every call
    call(kIntersectAt, kBox, c.type);
    EXPECT_EQ(halfwords(kBox, 6), (std::vector<int32_t>{0, 100, 0, 100, c.top, c.bottom}));
    EXPECT_EQ(peek8(kFaceCode), c.face);
  }
}

TEST_F(SurfacesTest, AZeroDepthIsNotValidData) {
  put_extent(kExtentAt, 0, 0, 0, 0, 0, 0);
  put_box(kBox, 0, 100, 50, 50, -100, 0);
  EXPECT_TRAP(port::kTrapDivideByZero, call(kIntersectAt, kBox, 0x08));
}

}  // namespace

}  // namespace surfaces_test
