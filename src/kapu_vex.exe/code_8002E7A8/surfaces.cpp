// Surface heights of map polygons: the vertical interval one polygon's
// solid occupies at the tested position (a level slab, a slope along an
// axis, a ridge, a four-sided pyramid or a diagonal plane), brought to the
// object's position by its collision box, and the face code that tells how
// steep the matched face is and which way it falls.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Surface shapes (the type's low byte).
enum : uint32_t {
  kSlopeZ0 = 0x08,  // floor rising toward z1 .. x0 (four axis slopes)
  kSlopeZ1 = 0x09,
  kSlopeX1 = 0x0A,
  kSlopeX0 = 0x0B,
  kRidgeX = 0x0C,  // highest along the middle z
  kRidgeZ = 0x0D,  // highest along the middle x
  kPyramid = 0x0E,
  kUnderZ0 = 0x10,  // ceiling undersides sloping as 0x08 .. 0x0B
  kUnderZ1 = 0x11,
  kUnderX1 = 0x12,
  kUnderX0 = 0x13,
};

// Face codes: 1-4 a steep face falling toward z0, z1, x1, x0; 5-8 diagonal.
constexpr uint32_t kFaceLevel = 0;
constexpr uint32_t kFaceZ0 = 1;
constexpr uint32_t kFaceZ1 = 2;
constexpr uint32_t kFaceX1 = 3;
constexpr uint32_t kFaceX0 = 4;

// The diagonal planes: which corner distances add up, whether the plane is
// inverted (measured down from yb), and the face code.
struct Diagonal {
  uint32_t type;
  bool from_x1, from_z1;  // x1 - x instead of x - x0, z1 - z instead of z - z0
  bool inverted;
  uint32_t face;
};
constexpr Diagonal kDiagonals[] = {
    {0x18, false, true, false, 5},  {0x24, false, true, false, 5},
    {0x1B, true, false, false, 6},  {0x54, true, false, false, 6},
    {0x19, true, true, false, 7},   {0x34, true, true, false, 7},
    {0x1A, false, false, false, 8}, {0x44, false, false, false, 8},
    {0x25, false, true, true, 6},   {0x55, true, false, true, 5},
    {0x45, false, false, true, 7},  {0x35, true, true, true, 8},
};

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

// Computes the surface (+8) and lower bound (+10) of one polygon at the
// tested position for the current collision box, and the face code.
uint32_t Cell_poly_intersect(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  guest_rec b{m, box}, a = coll_area(m);
  const int32_t x0 = b.get(kBoxX0), x1 = b.get(kBoxX1), z0 = b.get(kBoxZ0), z1 = b.get(kBoxZ1);
  const int32_t ya = b.get(kBoxYa), yb = b.get(kBoxYb);
  const int32_t x = a.get(kCollX), z = a.get(kCollZ);
  const int32_t ex = a.get(kCollExtXHi) - a.get(kCollExtXLo);
  const int32_t ez = a.get(kCollExtZHi) - a.get(kCollExtZLo);
  const int32_t w = x1 - x0, d = z1 - z0, h = yb - ya;
  const uint32_t shape = type & kPolyShapeMask;

  int32_t top = ya, bottom = yb;
  uint32_t face = kFaceLevel;
  switch (shape) {
    case kSlopeZ0:
    case kSlopeZ1:
    case kUnderZ0:
    case kUnderZ1: {
      // The extent lengthens the slope; the height never lies above ya.
      int32_t ya2 = ya - div_s(h * ez, d);
      int32_t h2 = yb - ya2;
      bool toward_z1 = shape == kSlopeZ0 || shape == kUnderZ0;
      int32_t s = max32(ya2 + div_s((toward_z1 ? z1 - z : z - z0) * h2, d), ya);
      face = d < h2 ? (toward_z1 ? kFaceZ0 : kFaceZ1) : kFaceLevel;
      (shape < kUnderZ0 ? top : bottom) = s;
      break;
    }
    case kSlopeX1:
    case kSlopeX0:
    case kUnderX1:
    case kUnderX0: {
      int32_t ya2 = ya - div_s(h * ex, w);
      int32_t h2 = yb - ya2;
      bool from_x0 = shape == kSlopeX1 || shape == kUnderX1;
      int32_t s = max32(ya2 + div_s((from_x0 ? x - x0 : x1 - x) * h2, w), ya);
      face = w < h2 ? (from_x0 ? kFaceX1 : kFaceX0) : kFaceLevel;
      (shape < kUnderZ0 ? top : bottom) = s;
      break;
    }
    case kRidgeX: {
      int32_t base = 2 * ya - (div_s(h * ez, d) + yb);
      int32_t h3 = yb - base;
      if (z <= z0 + div_s(d, 2)) {
        top = div_s((z1 - z) * h3, d) + base;
        face = kFaceZ0;
      } else {
        top = div_s((z - z0) * h3, d) + base;
        face = kFaceZ1;
      }
      top = max32(port::sext16(top), port::sext16(ya));
      break;
    }
    case kRidgeZ: {
      int32_t base = 2 * ya - (div_s(h * ex, w) + yb);
      int32_t h3 = yb - base;
      if (x > x0 + div_s(w, 2)) {
        top = div_s((x - x0) * h3, w) + base;
        face = kFaceX1;
      } else {
        top = div_s((x1 - x) * h3, w) + base;
        face = kFaceX0;
      }
      top = max32(port::sext16(top), port::sext16(ya));
      break;
    }
    case kPyramid: {
      int32_t base = 2 * ya - yb;
      bool qa = x < x0 + div_s((z1 - z) * w, d);
      bool qb = x < x0 + div_s((z - z0) * w, d);
      if (!qa && !qb) {
        top = base + div_s((x - x0) * 2 * h, w);
        face = w < h ? kFaceX1 : kFaceLevel;
      } else if (qa && !qb) {
        top = base + div_s((z1 - z) * 2 * h, d);
        face = d < h ? kFaceZ0 : kFaceLevel;
      } else if (!qa && qb) {
        top = base + div_s((z - z0) * 2 * h, d);
        face = d < h ? kFaceZ1 : kFaceLevel;
      } else {
        top = base + div_s((x1 - x) * 2 * h, w);
        face = w < h ? kFaceX0 : kFaceLevel;
      }
      break;
    }
    default:
      for (const Diagonal& p : kDiagonals) {
        if (p.type != shape) continue;
        int32_t run = (p.from_x1 ? x1 - x : x - x0) + (p.from_z1 ? z1 - z : z - z0);
        int32_t rise = div_s(h * run, w);
        top = p.inverted ? yb - rise : ya + rise;
        face = p.face;
        break;
      }
      break;
  }
  b.set(kBoxYa, top - a.get(kCollExtYHi));
  b.set(kBoxYb, bottom - a.get(kCollExtYLo));
  a.set(kCollFaceCode, face);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(surfaces,
    PORT_FN(0x8004A060, Cell_poly_intersect))
