// Footprint tests of polygon groups: whether the tested position lies in a
// group's box, one of the four right triangles of the box, the diamond or
// the octagon inside it. Each test first adjusts the caller's box by the
// current collision box and writes the adjusted bounds back; a footprint
// that holds the position also leaves the matched area's bounding box in
// the collision work area. Callers reach them through the executable's
// table by console address.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The slanted edge of a triangle has a tolerance of 4 units.
constexpr int32_t kEdgeTolerance = 4;
// Square root of 2 (5793 / 4096) and about (root 2 - 1) / 2 (53 / 256).
constexpr int32_t kRoot2 = 5793;
constexpr uint32_t kRoot2Shift = 12;
constexpr int32_t kOctagonCorner = 53;
constexpr uint32_t kOctagonCornerShift = 8;

// The triangle sub-types (the types of their surfaces).
constexpr uint32_t kTri2Type = 0x25;
constexpr uint32_t kTri3Type = 0x35;
constexpr uint32_t kTri4Type = 0x45;
constexpr uint32_t kTri5Type = 0x55;

// The adjusted box and the tested and previous positions of one test.
struct Footprint {
  int32_t x0, x1, z0, z1;
  int32_t x, z, px, pz;
  int32_t w() const { return x1 - x0; }
  int32_t d() const { return z1 - z0; }
};

struct Extent {
  int32_t x_lo, x_hi, z_lo, z_hi;
};

Extent current_extent(module_instance* m) {
  guest_rec a = coll_area(m);
  return {a.get(kCollExtXLo), a.get(kCollExtXHi), a.get(kCollExtZLo), a.get(kCollExtZHi)};
}

// Stores the adjusted bounds into the caller's box and reads them back as
// the 16-bit values the tests work on.
Footprint adjust(module_instance* m, uint32_t box, int32_t x0, int32_t x1, int32_t z0, int32_t z1) {
  guest_rec b{m, box}, a = coll_area(m);
  b.set(kBoxX0, x0);
  b.set(kBoxX1, x1);
  b.set(kBoxZ0, z0);
  b.set(kBoxZ1, z1);
  return {b.get(kBoxX0), b.get(kBoxX1), b.get(kBoxZ0), b.get(kBoxZ1),
          a.get(kCollX),  a.get(kCollZ),  a.get(kCollPrevX), a.get(kCollPrevZ)};
}

// The box grown by the extent on every side (box, diamond, octagon).
Footprint widen(module_instance* m, uint32_t box) {
  guest_rec b{m, box};
  Extent e = current_extent(m);
  return adjust(m, box, b.get(kBoxX0) - e.x_hi, b.get(kBoxX1) - e.x_lo, b.get(kBoxZ0) - e.z_hi,
                b.get(kBoxZ1) - e.z_lo);
}

// A triangle's box shifted by the extent: `sx0`.. give the sign with which
// x_hi, x_lo, z_hi and z_lo move x0, x1, z0 and z1 when the type is the
// routine's own sub-type; any other type shifts the opposite way.
Footprint shift(module_instance* m, uint32_t box, bool own, int32_t sx0, int32_t sx1, int32_t sz0,
                int32_t sz1) {
  guest_rec b{m, box};
  Extent e = current_extent(m);
  int32_t k = own ? 1 : -1;
  return adjust(m, box, b.get(kBoxX0) + k * sx0 * e.x_hi, b.get(kBoxX1) + k * sx1 * e.x_lo,
                b.get(kBoxZ0) + k * sz0 * e.z_hi, b.get(kBoxZ1) + k * sz1 * e.z_lo);
}

void store_matched(module_instance* m, int32_t x_lo, int32_t x_hi, int32_t z_lo, int32_t z_hi) {
  guest_rec a = coll_area(m);
  a.set(kCollBoxXLo, x_lo);
  a.set(kCollBoxXHi, x_hi);
  a.set(kCollBoxZLo, z_lo);
  a.set(kCollBoxZHi, z_hi);
}

// Steps along the box's diagonals: x at depth `dz` into the box and z at
// width `dx`, each product formed before the division.
int32_t x_at(const Footprint& b, int32_t dz) { return div_s(dz * b.w(), b.d()); }
int32_t z_at(const Footprint& b, int32_t dx) { return div_s(dx * b.d(), b.w()); }

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

// 2 when the previous position lay across the slanted edge (both steps
// hold), else 1.
uint32_t crossing(bool first, bool inside_second) { return first && !inside_second ? 2 : 1; }

}  // namespace

// The box: 0 outside (all bounds strict), else the quarter that holds the
// position: 1 at the x1 edge, 2 at the z0 edge, 3 at the z1 edge, 4 at x0.
uint32_t Poly_area_box(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = widen(m, box);
  if (!(b.x0 < b.x && b.x < b.x1 && b.z0 < b.z && b.z < b.z1)) return 0;
  store_matched(m, b.x0, b.x1, b.z0, b.z1);
  uint32_t a = b.x < b.x0 + x_at(b, b.z1 - b.z) ? 1 : 0;
  uint32_t c = b.x < b.x0 + x_at(b, b.z - b.z0) ? 1 : 0;
  return 1 + a + 2 * c;
}

// A group without a footprint: never holds the position.
uint32_t Poly_area_none(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  return 0;
}

// The triangle on the x0/z1 side of the diagonal from (x0, z0) to (x1, z1).
uint32_t Poly_area_tri2(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = shift(m, box, type == kTri2Type, -1, 1, 1, -1);
  if (!(b.x0 < b.x)) return 0;
  int32_t lx = min32(b.x1, b.x0 + x_at(b, b.z - b.z0) + kEdgeTolerance);
  if (!(b.x < lx)) return 0;
  int32_t lz = max32(b.z0, b.z0 + z_at(b, b.x - b.x0) - kEdgeTolerance);
  if (!(lz < b.z && b.z < b.z1)) return 0;
  store_matched(m, b.x0, lx, lz, b.z1);
  bool first = b.px >= b.x0 + x_at(b, b.pz - b.z0);
  return crossing(first, first && b.z0 + z_at(b, b.px - b.x0) < b.pz);
}

// The triangle on the x1/z1 side of the diagonal from (x1, z0) to (x0, z1).
uint32_t Poly_area_tri3(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = shift(m, box, type == kTri3Type, 1, -1, 1, -1);
  if (!(b.z < b.z1 && b.x < b.x1)) return 0;
  int32_t lx = max32(b.x0, b.x1 - x_at(b, b.z - b.z0) - kEdgeTolerance);
  if (!(lx < b.x)) return 0;
  int32_t lz = max32(b.z0, b.z1 - z_at(b, b.x - b.x0) - kEdgeTolerance);
  if (!(lz < b.z)) return 0;
  store_matched(m, lx, b.x1, lz, b.z1);
  bool first = b.x1 - x_at(b, b.pz - b.z0) >= b.px;
  return crossing(first, first && b.z1 - z_at(b, b.px - b.x0) < b.pz);
}

// The triangle on the x0/z0 side of the diagonal from (x1, z0) to (x0, z1).
uint32_t Poly_area_tri4(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = shift(m, box, type == kTri4Type, -1, 1, -1, 1);
  if (!(b.x0 < b.x)) return 0;
  int32_t lx = min32(b.x1, b.x1 - x_at(b, b.z - b.z0) + kEdgeTolerance);
  if (!(b.x < lx && b.z0 < b.z)) return 0;
  int32_t lz = min32(b.z1, b.z1 - z_at(b, b.x - b.x0) + kEdgeTolerance);
  if (!(b.z < lz)) return 0;
  store_matched(m, b.x0, lx, b.z0, lz);
  bool first = b.px >= b.x1 - x_at(b, b.pz - b.z0);
  return crossing(first, first && b.pz < b.z1 - z_at(b, b.px - b.x0));
}

// The triangle on the x1/z0 side of the diagonal from (x0, z0) to (x1, z1).
uint32_t Poly_area_tri5(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = shift(m, box, type == kTri5Type, 1, -1, -1, 1);
  if (!(b.z0 < b.z && b.x < b.x1)) return 0;
  int32_t lx = max32(b.x0, b.x0 + x_at(b, b.z - b.z0) - kEdgeTolerance);
  if (!(lx < b.x)) return 0;
  int32_t lz = min32(b.z1, b.z0 + z_at(b, b.x - b.x0) + kEdgeTolerance);
  if (!(b.z < lz)) return 0;
  store_matched(m, lx, b.x1, b.z0, lz);
  bool first = b.x0 + x_at(b, b.pz - b.z0) >= b.px;
  return crossing(first, first && b.pz < b.z0 + z_at(b, b.px - b.x0));
}

// The diamond whose corners are the middles of the box's edges.
uint32_t Poly_area_diamond(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = widen(m, box);
  int32_t xc = b.x0 + div_s(b.w(), 2);
  int32_t zc = b.z0 + div_s(b.d(), 2);
  int32_t dz = div_s(int32_t(abs32(b.x - xc)) * b.d(), b.w());
  int32_t dx = div_s(int32_t(abs32(b.z - zc)) * b.w(), b.d());
  if (b.x0 + dx >= b.x || b.x >= b.x1 - dx || b.z0 + dz >= b.z || b.z >= b.z1 - dz) return 0;
  store_matched(m, b.x0 + dx, b.x1 - dx, b.z0 + dz, b.z1 - dz);
  return 1;
}

// The octagon inside the box (its slanted sides cut the corners).
uint32_t Poly_area_octagon(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  Footprint b = widen(m, box);
  if (!(b.x0 < b.x && b.x < b.x1 && b.z0 < b.z && b.z < b.z1)) return 0;
  int32_t xc = b.x0 + div_s(b.w(), 2);
  int32_t zc = b.z0 + div_s(b.d(), 2);
  int32_t bz = div_s(int32_t(abs32(b.x - xc)) * b.d(), b.w());
  int32_t cx = port::sar(div_s(int32_t(abs32(b.z - zc)) * b.w(), b.d()) * kRoot2, kRoot2Shift);
  if (!(b.x0 + cx < b.x && b.x < b.x1 - cx)) return 0;
  int32_t bb = port::sar(bz * kRoot2, kRoot2Shift);
  if (!(b.z0 + bb < b.z && b.z < b.z1 - bb)) return 0;
  int32_t mw = port::sar(b.w() * kOctagonCorner, kOctagonCornerShift);
  int32_t md = port::sar(b.d() * kOctagonCorner, kOctagonCornerShift);
  // The matched bounds are compared with the box as 16-bit values.
  int32_t x_lo = max32(port::sext16(b.x0 + cx - mw), b.x0);
  int32_t x_hi = min32(port::sext16(b.x1 + mw - cx), b.x1);
  int32_t z_lo = max32(port::sext16(b.z0 + bb - md), b.z0);
  int32_t z_hi = min32(port::sext16(b.z1 + md - bb), b.z1);
  store_matched(m, x_lo, x_hi, z_lo, z_hi);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(footprints,
    PORT_FN(0x8004E304, Poly_area_box),
    PORT_FN(0x8004E488, Poly_area_none),
    PORT_FN(0x8004E490, Poly_area_tri2),
    PORT_FN(0x8004E750, Poly_area_tri3),
    PORT_FN(0x8004EA10, Poly_area_tri4),
    PORT_FN(0x8004ECD0, Poly_area_tri5),
    PORT_FN(0x8004EF90, Poly_area_diamond),
    PORT_FN(0x8004F150, Poly_area_octagon))
