// Read-only queries against the map: the ground height under a position,
// the ground within its own square, the ceiling above it, the nearest wall
// bound along an axis, the sliding face under the player, and whether a
// collision box overlaps the map's solid geometry. None of them moves
// anything; each leaves its intermediate values in the collision work area.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr int32_t kNoGround = 0x7FFF;    // no surface below
constexpr int32_t kNoCeiling = -0x7FFF;  // no underside above
constexpr int32_t kNoWallLow = -0x7FFF;  // nothing toward lower z or x
constexpr int32_t kNoWallHigh = 0x7FFF;  // nothing toward higher z or x

// Wall-limit directions: the axis direction an object faces.
constexpr uint32_t kWallLowZ = 0;
constexpr uint32_t kWallLowX = 1;
constexpr uint32_t kWallHighZ = 2;
constexpr uint32_t kWallHighX = 3;
constexpr uint32_t kWallHighBit = 2;  // set for the directions toward higher values
constexpr uint32_t kWallAlongX = 1;   // set when the wall is sought along x
constexpr uint32_t kDirectionMask = 3;
constexpr uint32_t kDirectionShift = 10;  // a quarter turn
constexpr uint32_t kDirectionBias = 512;  // half of a quarter turn
constexpr uint32_t kHalfwordMask = 0xFFFF;
// ((~v) >> 1) with these bits set is -1 - 128 k for a flat square value v
// (and -1 for 0): bits 7-11 carry ~k, every other bit is set.
constexpr uint32_t kFlatGroundBits = 0xFFFFF07F;

// Blocked-position results.
constexpr uint32_t kBlockedWrap = 0x80000000;   // the move crosses the 16-bit wrap
constexpr uint32_t kBlockedEmpty = 0x40000000;  // empty square or outside the grid
constexpr int32_t kWrapMagnitude = 0x4000;
constexpr uint32_t kBlockedFlagsShift = 16;

// Player 0's airborne byte.
constexpr uint32_t kPl00Airborne = kPl00Work + kObjGroundFlags.offset;

// Walks the polygon groups of cell n with the footprint box: skips a
// disabled group (first type 256 or more) when `skip_disabled`, calls the
// group's footprint test, and hands every polygon of a group that holds
// the position to `per_poly`(poly, cell y) after putting its heights into
// the box; polygons marked for players are skipped when `skip_marked`.
// `per_poly` returns true to stop the walk; so does this function then.
template <typename Fn>
bool walk_cell(module_instance* m, uint32_t box, uint32_t n, bool skip_disabled, bool skip_marked,
               Fn&& per_poly) {
  guest_rec cell = map_cell(m, n);
  int32_t ox = cell.get(kCellX), oy = cell.get(kCellY), oz = cell.get(kCellZ);
  for (uint32_t g = cell_group_list(m, n); !group_list_end(m, g); g += kMapPolyGroupSize) {
    uint32_t type = group_first_type(m, g);
    if (skip_disabled && type >= kPolyTypeDisabled) continue;
    footprint_box_fill(m, box, g, ox, oz);
    if (footprint_test(m, box, type) == 0) continue;
    uint32_t count = guest_rec{m, g}.get(kGroupPolyCount);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t poly = group_poly(m, g, i);
      if (skip_marked && (guest_rec{m, poly}.get(kPolyFlags) & kPolyPlayerOnly)) continue;
      footprint_box_heights(m, box, poly, oy);
      if (per_poly(poly, oy)) return true;
    }
  }
  return false;
}

// The surface of a polygon whose heights are in the box: computes it and
// returns the box's two values.
struct Span {
  int32_t top, bottom;
};
Span poly_span(module_instance* m, uint32_t box, uint32_t poly) {
  Cell_poly_intersect(m, box, guest_rec{m, poly}.get(kPolyType));
  guest_rec b{m, box};
  return {b.get(kBoxYa), b.get(kBoxYb)};
}

// Common start of the walks: the position into the work area, the squares
// around it gathered (without empty ones) and the extent made current.
uint32_t walk_start(module_instance* m, uint32_t pos, uint32_t extent) {
  position_copy(m, pos, kCollArea + kCollPos);
  uint32_t count = Cell_gather(m, kCollArea + kCollPos, 0);
  Coll_extent_set(m, extent);
  return count;
}

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

// The ground height below a position for a collision box: the highest
// surface whose solid reaches below the object's top (while not rising,
// also one that rests on the surface found so far); 0x7FFF + y_hi when
// there is none.
uint32_t func_80048EA4(module_instance* m, uint32_t pos, uint32_t extent, int32_t vmove,
                       uint32_t kind) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m);
  uint32_t count = walk_start(m, pos, extent);
  int32_t y_hi = a.get(kCollExtYHi);
  if (count == 0) return uint32_t(kNoGround + y_hi);
  const int32_t y = a.get(kCollY);
  const uint32_t own = Map_grid_index(m, kCollArea + kCollPos);
  const bool skip_marked = !kind_is_player(m, kind);
  int32_t best = kNoGround;
  // Stacked slabs resolve to the top of the stack through repeated passes,
  // whatever order their polygons come in.
  for (;;) {
    const int32_t before = best;
    for (uint32_t i = count; i-- > 0;) {
      uint32_t index = gathered_square(m, i);
      int32_t v = int32_t(Map_grid_entry(m, index));
      if (v <= 0) {
        if (index == own) best = min32(best, flat_ground(v) - y_hi);
        continue;
      }
      walk_cell(m, box, uint32_t(v), true, skip_marked, [&](uint32_t poly, int32_t) {
        Span s = poly_span(m, box, poly);
        if (s.top < best) {
          if (vmove < 0 ? y < s.bottom : min32(best, y) < s.bottom) best = s.top;
        }
        return false;
      });
    }
    if (best == before) break;
  }
  return uint32_t(best + y_hi);
}

// The ground height below an object, for its collision box and its move in
// y since the last frame.
uint32_t func_80048E6C(module_instance* m, uint32_t obj) {
  port::fn_frame f(m);
  guest_rec w{m, obj};
  return func_80048EA4(m, obj + kObjPos, w.get(kObjCollExtent),
                       w.get(kObjPosY) - w.get(kObjPrevPosY), w.get(kObjSlotId));
}

// The ground height of a point within its own square only: a flat square's
// ground, or the highest surface of the square's cell whose solid reaches
// below the point; 0x7FFF when there is none.
uint32_t func_8004920C(module_instance* m, uint32_t pos) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  int32_t v = int32_t(func_80048C60(m, pos));
  if (v <= 0) return (~uint32_t(v) >> 1) | kFlatGroundBits;
  guest_rec a = coll_area(m);
  position_copy(m, pos, kCollArea + kCollPos);
  coll_extent_clear(m);
  const int32_t y = a.get(kCollY);
  int32_t result = kNoGround;
  walk_cell(m, box, uint32_t(v), false, false, [&](uint32_t poly, int32_t) {
    Span s = poly_span(m, box, poly);
    if (s.top < result && y < s.bottom) result = s.top;
    return false;
  });
  return uint32_t(result);
}

// The lowest underside of the solids above a position for a collision box
// (a flat square's ceiling included); -0x7FFF when there is none.
uint32_t Map_ceiling_height(module_instance* m, uint32_t pos, uint32_t extent, uint32_t kind) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m);
  uint32_t count = walk_start(m, pos, extent);
  if (count == 0) return uint32_t(kNoCeiling);
  const int32_t y = a.get(kCollY);
  const int32_t y_lo = a.get(kCollExtYLo), y_hi = a.get(kCollExtYHi);
  const uint32_t own = Map_grid_index(m, kCollArea + kCollPos);
  const bool skip_marked = !kind_is_player(m, kind);
  int32_t result = kNoCeiling;
  for (uint32_t i = count; i-- > 0;) {
    uint32_t index = gathered_square(m, i);
    int32_t v = int32_t(Map_grid_entry(m, index));
    if (v <= 0) {
      if (index == own && flat_ceil_count(v) != 0) {
        int32_t c = flat_ceiling(v) - y_lo;
        if (c > result) result = c;
      }
      continue;
    }
    walk_cell(m, box, uint32_t(v), true, skip_marked, [&](uint32_t poly, int32_t oy) {
      guest_rec p{m, poly};
      int32_t top = port::sext16(oy + p.get(kPolyYa) - y_hi);
      int32_t bottom = port::sext16(oy + p.get(kPolyYb) - y_lo);
      if (top < y && bottom >= result) result = bottom;
      return false;
    });
  }
  return uint32_t(result);
}

// The ceiling above an object for its collision box.
uint32_t func_80049448(module_instance* m, uint32_t obj) {
  port::fn_frame f(m);
  guest_rec w{m, obj};
  return Map_ceiling_height(m, obj + kObjPos, w.get(kObjCollExtent), w.get(kObjSlotId));
}

// The nearest wall bound from a position along one axis direction (0 lower
// z, 1 lower x, 2 higher z, 3 higher x): the coordinate the object may move
// to; -0x7FFF or 0x7FFF when no wall lies that way.
uint32_t Map_wall_limit(module_instance* m, uint32_t pos, uint32_t extent, uint32_t dir,
                        uint32_t kind) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m), b{m, box};
  uint32_t count = walk_start(m, pos, extent);
  int32_t result = (dir & kWallHighBit) ? kNoWallHigh : kNoWallLow;
  const int32_t x = a.get(kCollX), y = a.get(kCollY), z = a.get(kCollZ);
  const int32_t x_lo = a.get(kCollExtXLo), x_hi = a.get(kCollExtXHi);
  const int32_t z_lo = a.get(kCollExtZLo), z_hi = a.get(kCollExtZHi);
  const bool skip_marked = !kind_is_player(m, kind);
  for (uint32_t i = count; i-- > 0;) {
    int32_t v = int32_t(Map_grid_entry(m, gathered_square(m, i)));
    if (v <= 0) continue;
    guest_rec cell = map_cell(m, uint32_t(v));
    int32_t ox = cell.get(kCellX), oy = cell.get(kCellY), oz = cell.get(kCellZ);
    for (uint32_t g = cell_group_list(m, uint32_t(v)); !group_list_end(m, g);
         g += kMapPolyGroupSize) {
      // The box widened as the box footprint does, without its test.
      footprint_box_fill(m, box, g, ox, oz);
      b.set(kBoxX0, b.get(kBoxX0) - x_hi);
      b.set(kBoxX1, b.get(kBoxX1) - x_lo);
      b.set(kBoxZ0, b.get(kBoxZ0) - z_hi);
      b.set(kBoxZ1, b.get(kBoxZ1) - z_lo);
      const int32_t x0 = b.get(kBoxX0), x1 = b.get(kBoxX1);
      const int32_t z0 = b.get(kBoxZ0), z1 = b.get(kBoxZ1);
      if (dir & kWallAlongX) {
        if (!(z0 < z && z < z1)) continue;
      } else if (!(x0 < x && x < x1)) {
        continue;
      }
      uint32_t polys = guest_rec{m, g}.get(kGroupPolyCount);
      for (uint32_t k = 0; k < polys; ++k) {
        uint32_t poly = group_poly(m, g, k);
        if (skip_marked && (guest_rec{m, poly}.get(kPolyFlags) & kPolyPlayerOnly)) continue;
        footprint_box_heights(m, box, poly, oy);
        Span s = poly_span(m, box, poly);
        if (!(s.top < y && y < s.bottom)) continue;
        switch (dir) {
          case kWallLowZ:
            if (z1 > result && z0 < z) result = z1;
            break;
          case kWallLowX:
            if (x1 > result && x0 < x) result = x1;
            break;
          case kWallHighZ:
            if (z0 < result && z < z1) result = z0;
            break;
          case kWallHighX:
            if (x0 < result && x < x1) result = x0;
            break;
        }
      }
    }
  }
  return uint32_t(result);
}

// The wall bound ahead of an object: Map_wall_limit in the axis direction
// nearest to its heading (a player's heading offset taken off).
uint32_t Obj_wall_limit_ahead(module_instance* m, uint32_t obj) {
  port::fn_frame f(m);
  guest_rec w{m, obj};
  uint32_t base = kDirectionBias;
  if (kind_is_player(m, w.get(kObjSlotId)))
    base = kDirectionBias - (uint32_t(w.get(kPlHeadingOffset)) & kHalfwordMask);
  uint32_t heading = uint32_t(w.get(kObjHeading)) & kHalfwordMask;
  uint32_t dir = ((base + heading) >> kDirectionShift) & kDirectionMask;
  return Map_wall_limit(m, obj + kObjPos, w.get(kObjCollExtent), dir, w.get(kObjSlotId));
}

// The face code (1-8) of the first sliding face whose footprint holds the
// position, while the player is on the ground; 0 when there is none. The
// heights are not compared: only which marked face lies under it counts.
uint32_t Pl00_slide_face(module_instance* m, uint32_t pos) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m);
  position_copy(m, pos, kCollArea + kCollPos);
  uint32_t count = Cell_gather(m, kCollArea + kCollPos, 0);
  coll_extent_clear(m);
  uint32_t face = 0;
  for (uint32_t i = count; i-- > 0;) {
    int32_t v = int32_t(Map_grid_entry(m, gathered_square(m, i)));
    if (v <= 0) continue;
    bool found = walk_cell(m, box, uint32_t(v), false, false, [&](uint32_t poly, int32_t) {
      Cell_poly_intersect(m, box, guest_rec{m, poly}.get(kPolyType));
      if (!(guest_rec{m, poly}.get(kPolyFlags) & kPolySliding)) return false;
      if (load_u8(m, kPl00Airborne) != 0) return false;
      face = a.get(kCollFaceCode);
      return face != 0;
    });
    if (found) return face;
  }
  return 0;
}

// Whether a collision box at a position overlaps the map: 0 free; the
// own flat square's value when its floor or ceiling blocks; cell |
// (polygon flags & 15) << 16 for a cell polygon; 0x80000000 and 0x40000000
// when the move crosses the 16-bit wrap or the square is empty.
uint32_t func_80049C54(module_instance* m, uint32_t pos, uint32_t prev, uint32_t extent,
                       uint32_t kind) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m);
  position_copy(m, pos, kCollArea + kCollPos);
  position_copy(m, prev, kCollArea + kCollPrev);
  const int32_t x = a.get(kCollX), z = a.get(kCollZ);
  if (int32_t(abs32(x)) > kWrapMagnitude && (x ^ a.get(kCollPrevX)) < 0) return kBlockedWrap;
  if (int32_t(abs32(z)) > kWrapMagnitude && (z ^ a.get(kCollPrevZ)) < 0) return kBlockedWrap;
  if (func_80048C60(m, pos) == 0) return kBlockedEmpty;
  uint32_t count = Cell_gather(m, kCollArea + kCollPos, 1);
  Coll_extent_set(m, extent);
  const int32_t y = a.get(kCollY);
  const int32_t y_lo = a.get(kCollExtYLo), y_hi = a.get(kCollExtYHi);
  const uint32_t own = Map_grid_index(m, kCollArea + kCollPos);
  const bool skip_marked = !kind_is_player(m, kind);
  for (uint32_t i = count; i-- > 0;) {
    uint32_t index = gathered_square(m, i);
    int32_t v = int32_t(Map_grid_entry(m, index));
    if (v <= 0) {
      if (index != own) continue;
      bool below_floor = flat_ground(v) - y_hi < y;
      bool above_ceiling = flat_ceil_count(v) != 0 && y < flat_ceiling(v) - y_lo;
      if (below_floor || above_ceiling) return uint32_t(v) & kSquareValueMask;
      continue;
    }
    uint32_t hit = 0;
    walk_cell(m, box, uint32_t(v), true, skip_marked, [&](uint32_t poly, int32_t) {
      Span s = poly_span(m, box, poly);
      if (!(s.top < y && y < s.bottom)) return false;
      hit = uint32_t(v) | (guest_rec{m, poly}.get(kPolyFlags) & kPolyHitBits) << kBlockedFlagsShift;
      return true;
    });
    if (hit != 0) return hit;
  }
  return 0;
}

// Whether an object's collision box overlaps the map after its move.
uint32_t func_80049C24(module_instance* m, uint32_t obj) {
  port::fn_frame f(m);
  guest_rec w{m, obj};
  return func_80049C54(m, obj + kObjPos, obj + kObjPrevPos, w.get(kObjCollExtent),
                       w.get(kObjSlotId));
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(map_queries,
    PORT_FN(0x80048E6C, func_80048E6C),
    PORT_FN(0x80048EA4, func_80048EA4),
    PORT_FN(0x8004920C, func_8004920C),
    PORT_FN(0x80049448, func_80049448),
    PORT_FN(0x80049470, Map_ceiling_height),
    PORT_FN(0x8004976C, Obj_wall_limit_ahead),
    PORT_FN(0x800497CC, Map_wall_limit),
    PORT_FN(0x80049C24, func_80049C24),
    PORT_FN(0x80049C54, func_80049C54),
    PORT_FN(0x8004AF28, Pl00_slide_face))
