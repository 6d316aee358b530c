// The polygon push-out test: for one polygon whose group footprint already
// holds the body, whether the body's collision box overlaps the polygon's
// solid, and if so the move out of it: onto its top, under it, out through
// a side face, along a slope, a ridge, a pyramid or a diagonal plane, or
// around a corner. The map step and the solid model push call it for every
// polygon of every matched group and rescan after each non-zero answer.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kLastType = 85;  // types above answer 0

// Push modes for Push_axis_select.
constexpr uint32_t kModeSides = 0;      // block without vertical push
constexpr uint32_t kModeBlock = 1;      // vertical push allowed
constexpr uint32_t kModePlatform = 3;   // vertical push, always through the top
constexpr uint32_t kModeSlopeX = 0x53;  // x slopes and ridges
constexpr uint32_t kModeSlopeZ = 0x63;  // z slopes and ridges
constexpr uint32_t kModeDiagonal = 0x73;

constexpr int32_t kStepClimb = 7;    // a block this far above the body is climbed
constexpr int32_t kStepReach = 32;   // reach of a step onto a top or a slope
constexpr uint16_t kLanded = 0x100;  // airborne byte 0 and standing byte 1 as a halfword

// The faces of Push_z_face and Push_x_face.
constexpr uint32_t kZFaceLow = 0;
constexpr uint32_t kZFaceHigh = 1;
constexpr uint32_t kXFaceHigh = 0;
constexpr uint32_t kXFaceLow = 1;

// The polygon in the footprint record, the current extent, and the
// span of positions at which the body overlaps the polygon in y.
struct Poly {
  module_instance* m;
  guest_rec a;
  int32_t x0, x1, z0, z1, ya, yb;
  int32_t exl, exh, ezl, ezh, eyl, eyh;
  int32_t top, bottom;
  int32_t w() const { return x1 - x0; }
  int32_t d() const { return z1 - z0; }
  int32_t h() const { return yb - ya; }
  int32_t X() const { return a.get(kCollX); }
  int32_t Y() const { return a.get(kCollY); }
  int32_t Z() const { return a.get(kCollZ); }
  int32_t dY() const { return a.get(kCollMotionY); }
  bool grounded() const { return a.get(kCollAirborne) == 0; }
  uint32_t side() const { return a.get(kCollSideFlags); }
  bool overlap() const { return top < Y() && Y() < bottom; }
};

Poly poly_of(module_instance* m, uint32_t box) {
  guest_rec b{m, box}, a = coll_area(m);
  Poly p{m, a,
         b.get(kBoxX0), b.get(kBoxX1), b.get(kBoxZ0), b.get(kBoxZ1), b.get(kBoxYa), b.get(kBoxYb),
         a.get(kCollExtXLo), a.get(kCollExtXHi), a.get(kCollExtZLo), a.get(kCollExtZHi),
         a.get(kCollExtYLo), a.get(kCollExtYHi), 0, 0};
  p.top = p.ya - p.eyh;
  p.bottom = p.yb - p.eyl;
  return p;
}

uint32_t push_axis(const Poly& p, uint32_t mode) {
  return Push_axis_select(p.m, kCollArea + kCollPos, kCollArea + kCollPrev, mode);
}

void carry_clear(const Poly& p) { clear_bytes(p.m, kCollArea + kCollCarryK, kPushVectorBytes); }

void y_bounds(const Poly& p) {
  p.a.set(kCollBoxYLo, p.top);
  p.a.set(kCollBoxYHi, p.bottom);
}

// The body lands on the top.
uint32_t land(const Poly& p) {
  p.a.set(kCollY, p.top);
  p.a.set(kCollGroundBytes, kLanded);
  carry_clear(p);
  return 1;
}

// After a push: a body moving down (or not in y) stands.
uint32_t settle(const Poly& p) {
  if (p.dY() >= 0) p.a.set(kCollGroundBytes, kLanded);
  carry_clear(p);
  return 1;
}

// After Push_z_face or Push_x_face.
uint32_t face_finish(const Poly& p, uint32_t r) {
  if (r != 0) return settle(p);
  p.a.set(kCollKX, 0);
  p.a.set(kCollKZ, 0);
  return 1;
}

// A grounded body just below the top, whose last push went a way in
// `mask`, steps onto the top. True when taken (with its answer in r).
bool step_onto_top(const Poly& p, uint32_t mask, uint32_t& r) {
  if (!p.grounded() || !(p.side() & mask) || p.Y() - p.top >= kStepReach) return false;
  if (p.Y() <= p.top || p.Y() >= p.bottom) {
    r = 0;
    return true;
  }
  p.a.set(kCollY, p.top);
  p.a.set(kCollKY, 0);
  p.a.set(kCollSideFlags, kSideYUp);
  p.a.set(kCollKX, p.a.get(kCollVX));
  p.a.set(kCollKZ, p.a.get(kCollVZ));
  r = 1;
  return true;
}

// The end of every sloped shape: the surface height s at the body, the
// body's distance g from the slope's low edge, the push mode.
uint32_t slope_finish(const Poly& p, int32_t s, int32_t g, uint32_t mode) {
  const int32_t t = s - p.eyh;
  const int32_t y = p.Y();
  if (y <= t || y >= p.bottom) return 0;
  if (y - t < kStepReach && p.grounded() && y - p.top < g) {
    p.a.set(kCollY, t);
    p.a.set(kCollKY, 0);
    return 1;
  }
  p.a.set(kCollBoxYLo, t);
  p.a.set(kCollBoxYHi, p.bottom);
  if (push_axis(p, mode) != 0) carry_clear(p);
  if (p.dY() >= 0) p.a.set(kCollGroundBytes, kLanded);
  return 1;
}

// The push box's bounds as the sloped shapes move them.
struct Bound {
  port::field<int16_t> f;
  bool low;  // a low bound moves up, a high bound down
};
constexpr Bound kBxl{kCollBoxXLo, true}, kBxh{kCollBoxXHi, false};
constexpr Bound kBzl{kCollBoxZLo, true}, kBzh{kCollBoxZHi, false};

// Moves a bound inward by q when q is above 0.
void bound_move(const Poly& p, const Bound& b, int32_t q) {
  if (q <= 0) return;
  int32_t v = p.a.get(b.f);
  p.a.set(b.f, b.low ? v + q : v - q);
}

// The body's distance from a bound, inward.
int32_t bound_gap(const Poly& p, const Bound& b, int32_t v) {
  int32_t bv = p.a.get(b.f);
  return b.low ? v - bv : bv - v;
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Slopes along one axis, types 8-11: the side flags that allow the step
// onto the top, whether the slope runs along x, whether its height grows
// from the high edge (z1 - Z or x1 - X), and the bound that moves.
struct Slope {
  uint32_t type, mask;
  bool along_x, from_high;
  Bound bound;
};
constexpr Slope kSlopes[] = {
    {8, kSideZDown, false, true, kBzl},
    {9, kSideZUp, false, false, kBzh},
    {10, kSideXUp, true, false, kBxh},
    {11, kSideXDown, true, true, kBxl},
};

uint32_t slope(const Poly& p, const Slope& sl) {
  uint32_t r;
  if (step_onto_top(p, sl.mask, r)) return r;
  const int32_t len = sl.along_x ? p.w() : p.d();
  const int32_t e = sl.along_x ? p.exh - p.exl : p.ezh - p.ezl;
  const int32_t at = sl.along_x ? p.X() : p.Z();
  const int32_t dist = sl.from_high ? (sl.along_x ? p.x1 : p.z1) - at
                                    : at - (sl.along_x ? p.x0 : p.z0);
  const int32_t hs = div_s(p.h() * e, len);
  const int32_t h2 = p.h() + hs;
  const int32_t s = max32(p.ya, p.ya - hs + div_s(dist * h2, len));
  const int32_t g = bound_gap(p, sl.bound, at);
  bound_move(p, sl.bound, div_s(len * (p.yb - p.Y()), h2));
  return slope_finish(p, s, g, sl.along_x ? kModeSlopeX : kModeSlopeZ);
}

// Ridges, types 12 (highest at mid z) and 13 (highest at mid x).
uint32_t ridge(const Poly& p, bool along_x) {
  const int32_t len = along_x ? p.w() : p.d();
  const int32_t e = along_x ? p.exh - p.exl : p.ezh - p.ezl;
  const int32_t at = along_x ? p.X() : p.Z();
  const int32_t lo = along_x ? p.x0 : p.z0, hi = along_x ? p.x1 : p.z1;
  const int32_t hs = div_s(p.h() * e, len);
  const int32_t base = 2 * p.ya - p.yb - hs;
  const int32_t k = 2 * p.h() + hs;
  const int32_t shift = div_s(len * (p.yb - p.Y()), k);
  // QUIRK: the exact middle of a type 12 ridge takes the high-z half here,
  // while its surface height (Cell_poly_intersect) takes the low-z half.
  const bool rising_from_low = along_x ? !(at > lo + div_s(len, 2)) : at < lo + div_s(len, 2);
  const Bound& b = along_x ? (rising_from_low ? kBxl : kBxh) : (rising_from_low ? kBzl : kBzh);
  const int32_t dist = rising_from_low ? hi - at : at - lo;
  const int32_t s = max32(p.ya, base + div_s(dist * k, len));
  bound_move(p, b, shift);
  return slope_finish(p, s, bound_gap(p, b, at), along_x ? kModeSlopeX : kModeSlopeZ);
}

// The four-sided pyramid, type 14 (no extent, no clamp to ya).
uint32_t pyramid(const Poly& p) {
  const int32_t base = 2 * p.ya - p.yb;
  const int32_t k = 2 * p.h();
  const int32_t x = p.X(), z = p.Z();
  const bool qp = x < p.x0 + div_s((z - p.z0) * p.w(), p.d());
  const bool qq = x < p.x0 + div_s((p.z1 - z) * p.w(), p.d());
  const int32_t sink = p.yb - p.Y();
  if (!qp && !qq) {
    int32_t s = base + div_s((x - p.x0) * k, p.w());
    bound_move(p, kBxh, div_s(p.w() * sink, k));
    return slope_finish(p, s, bound_gap(p, kBxh, x), kModeSlopeX);
  }
  if (qq && !qp) {
    int32_t s = base + div_s((p.z1 - z) * k, p.d());
    bound_move(p, kBzl, div_s(p.d() * sink, k));
    return slope_finish(p, s, bound_gap(p, kBzl, z), kModeSlopeZ);
  }
  if (qp && !qq) {
    int32_t s = base + div_s((z - p.z0) * k, p.d());
    bound_move(p, kBzh, div_s(p.d() * sink, k));
    return slope_finish(p, s, bound_gap(p, kBzh, z), kModeSlopeZ);
  }
  int32_t s = base + div_s((p.x1 - x) * k, p.w());
  bound_move(p, kBxl, div_s(p.w() * sink, k));
  return slope_finish(p, s, bound_gap(p, kBxl, x), kModeSlopeX);
}

// Sloped undersides, types 16-19: the body below the underside is pushed
// down under it.
uint32_t underside(const Poly& p, uint32_t t) {
  const bool along_x = t == 18 || t == 19;
  const int32_t len = along_x ? p.w() : p.d();
  const int32_t e = along_x ? p.exh - p.exl : p.ezh - p.ezl;
  const int32_t hs = div_s(p.h() * e, len);
  int32_t dist;
  switch (t) {
    case 16: dist = p.z1 - p.Z(); break;
    case 17: dist = p.Z() - p.z0; break;
    case 18: dist = p.X() - p.x0; break;
    default: dist = p.x1 - p.X(); break;
  }
  if (p.Y() <= p.top) return 0;
  const int32_t u = min32(p.yb, p.ya + hs + div_s(dist * (p.h() - hs), len)) - p.eyl;
  if (!(p.Y() < u)) return 0;
  p.a.set(kCollY, u + 1);
  carry_clear(p);
  return 1;
}

// Diagonal planes: the flag mask of the step onto the top, the bounds the
// gap is measured from (and, for the moving types, move), the corner
// distances that add up, and whether the plane is measured down from yb.
struct Diagonal {
  uint32_t type, mask;
  Bound bx, bz;
  bool from_x1, from_z1, inverted, moves;
};
constexpr Diagonal kDiagonals[] = {
    {24, kSideXUp | kSideZDown, kBxh, kBzl, false, true, false, false},
    {36, kSideXUp | kSideZDown, kBxh, kBzl, false, true, false, true},
    {25, kSideXDown | kSideZDown, kBxl, kBzl, true, true, false, false},
    {52, kSideXDown | kSideZDown, kBxl, kBzl, true, true, false, true},
    {26, kSideXUp | kSideZUp, kBxh, kBzh, false, false, false, false},
    {68, kSideXUp | kSideZUp, kBxh, kBzh, false, false, false, true},
    {27, kSideXDown | kSideZUp, kBxl, kBzh, true, false, false, false},
    {84, kSideXDown | kSideZUp, kBxl, kBzh, true, false, false, true},
    {37, kSideXDown | kSideZUp, kBxh, kBzl, false, true, true, true},
    {53, kSideXUp | kSideZUp, kBxl, kBzl, true, true, true, true},
    {69, kSideXDown | kSideZDown, kBxh, kBzh, false, false, true, true},
    {85, kSideXUp | kSideZDown, kBxl, kBzh, true, false, true, true},
};

uint32_t diagonal(const Poly& p, const Diagonal& dg) {
  uint32_t r;
  if (step_onto_top(p, dg.mask, r)) return r;
  const int32_t x = p.X(), z = p.Z();
  const int32_t g = min32(bound_gap(p, dg.bx, x), bound_gap(p, dg.bz, z));
  const int32_t run = (dg.from_x1 ? p.x1 - x : x - p.x0) + (dg.from_z1 ? p.z1 - z : z - p.z0);
  const int32_t rise = div_s(p.h() * run, p.w());
  const int32_t s = dg.inverted ? p.yb - rise : p.ya + rise;
  if (dg.moves) {
    const int32_t sink = p.yb - p.Y();
    bound_move(p, dg.bx, div_s(p.w() * sink, p.h()));
    bound_move(p, dg.bz, div_s(p.d() * sink, p.h()));
  }
  return slope_finish(p, s, g, kModeDiagonal);
}

// Corners with a slanted face, types 33/34, 49/50, 65/66, 81/82: pushed out
// through the z face when the body came more along z and the last push was
// the given x push (through the x face likewise after the given z push),
// else onto the slanted line.
struct Slanted_corner {
  uint32_t type;
  bool z_from_high, x_from_high;  // ezh + |eZ| instead of |eZ| - ezl, exh + |eX| ..
  uint32_t z_bit, z_face, x_bit, x_face;
};
constexpr Slanted_corner kSlantedCorners[] = {
    {33, false, true, kSideXUp, kZFaceLow, kSideZDown, kXFaceHigh},
    {49, false, false, kSideXDown, kZFaceLow, kSideZDown, kXFaceLow},
    {65, true, true, kSideXUp, kZFaceHigh, kSideZUp, kXFaceHigh},
    {81, false, true, kSideXDown, kZFaceHigh, kSideZUp, kXFaceLow},
};

uint32_t corner_slope_or_settle(const Poly& p, uint32_t t) {
  uint32_t r = Push_corner_slope(p.m, kCollArea + kCollPos, (t >> 4) - 2);
  return r != 0 ? settle(p) : 1;
}

uint32_t slanted_corner(const Poly& p, uint32_t t, const Slanted_corner& c) {
  if (!p.overlap()) return 0;
  y_bounds(p);
  const int32_t ex = int32_t(abs32(p.a.get(kCollFrameMotionX)) & kSquareValueMask);
  const int32_t ez = int32_t(abs32(p.a.get(kCollFrameMotionZ)) & kSquareValueMask);
  const int32_t zm = p.d() * (c.z_from_high ? p.ezh + ez : ez - p.ezl);
  const int32_t xm = p.w() * (c.x_from_high ? p.exh + ex : ex - p.exl);
  if (zm < xm && (p.side() & c.z_bit))
    return face_finish(p, Push_z_face(p.m, kCollArea + kCollPos, kCollArea + kCollPrev, c.z_face));
  if (xm < zm && (p.side() & c.x_bit))
    return face_finish(p, Push_x_face(p.m, kCollArea + kCollPos, kCollArea + kCollPrev, c.x_face));
  return corner_slope_or_settle(p, t);
}

}  // namespace

// Whether the body's collision box overlaps one polygon's solid (1) and,
// by the polygon's type, the move of the body out of it; 0 when it does
// not touch the polygon or the type has no solid.
uint32_t Poly_push_test(module_instance* m, uint32_t box, uint32_t type) {
  port::fn_frame f(m);
  const uint32_t t = type & kPolyShapeMask;
  if (t > kLastType) return 0;
  const Poly p = poly_of(m, box);
  const guest_rec a = p.a;
  switch (t) {
    case 0: case 32: case 48: case 64: case 80:  // a volume: touched, never pushed
      return p.overlap() ? 1 : 0;
    case 1: {  // a block; a step of at most 7 units is climbed
      if (!p.overlap()) return 0;
      y_bounds(p);
      if (p.grounded() && p.Y() - p.top <= kStepClimb && p.side() == 0) return land(p);
      return push_axis(p, kModeBlock) != 0 ? settle(p) : 1;
    }
    case 2:  // a block pushed out sideways only
      if (!p.overlap()) return 0;
      y_bounds(p);
      return push_axis(p, kModeSides) != 0 ? settle(p) : 1;
    case 3:  // a platform: anything not rising from below lands on it
      if (!p.overlap()) return 0;
      y_bounds(p);
      if (p.dY() >= 0 || p.grounded()) return land(p);
      if (push_axis(p, kModePlatform) != 0) carry_clear(p);
      return 1;
    case 4: case 5:  // one z face: the low one, the high one
      if (!p.overlap()) return 0;
      y_bounds(p);
      return face_finish(p, Push_z_face(m, kCollArea + kCollPos, kCollArea + kCollPrev, t - 4));
    case 6: case 7:  // one x face: the high one, the low one
      if (!p.overlap()) return 0;
      y_bounds(p);
      return face_finish(p, Push_x_face(m, kCollArea + kCollPos, kCollArea + kCollPrev, t - 6));
    case 8: case 9: case 10: case 11:
      return slope(p, kSlopes[t - 8]);
    case 12:
      return ridge(p, false);
    case 13:
      return ridge(p, true);
    case 14:
      return pyramid(p);
    case 15:  // a ceiling slab: the body goes under it
      if (!p.overlap()) return 0;
      y_bounds(p);
      a.set(kCollY, p.bottom);
      carry_clear(p);
      return 1;
    case 16: case 17: case 18: case 19:
      return underside(p, t);
    case 28: case 29: case 30: case 31:  // corner posts
      if (!p.overlap()) return 0;
      y_bounds(p);
      return Push_corner(m, kCollArea + kCollPos, t - 28) != 0 ? settle(p) : 1;
    case 35: case 51: case 67: case 83:  // corner posts with a landing top
      if (!p.overlap()) return 0;
      y_bounds(p);
      if (p.dY() >= 0) {
        a.set(kCollY, p.top);
        a.set(kCollGroundBytes, kLanded);
        return 1;
      }
      return corner_slope_or_settle(p, t);
    default:
      break;
  }
  for (const Slanted_corner& c : kSlantedCorners)
    if (t == c.type || t == c.type + 1) return slanted_corner(p, t, c);
  for (const Diagonal& dg : kDiagonals)
    if (t == dg.type) return diagonal(p, dg);
  return 0;  // 20-23, 38-47, 54-63, 70-79: no solid
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(push_out,
    PORT_FN(0x8004BDC8, Poly_push_test))
