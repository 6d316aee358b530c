// The cell grid of the current room: the square under a position, its
// value, the squares around a position gathered into the collision work
// list, and the current collision box. Also the small helpers every
// collision routine shares to walk a cell's polygon groups.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Neighbour offsets of the gathering: 0x8000 reaches the own square,
// 0x7E00 and 0x8200 the square 512 units lower or higher.
constexpr int32_t kOffsetOwn = 0x8000;
constexpr int32_t kOffsetLower = 0x7E00;
constexpr int32_t kOffsetHigher = 0x8200;
constexpr uint32_t kGatherMax = 4;

// The square of coordinate v with offset `offset`, relative to `origin`.
int32_t square_of(int32_t v, int32_t offset, uint32_t origin) {
  return port::sar(v + offset, kSquareShift) - int32_t(origin);
}

bool inside(int32_t square, uint32_t size) { return uint32_t(square) < size; }

// The grid index of the square under the position, or -1 when its x or z
// square lies outside the current grid (x is tested first).
int32_t square_index(module_instance* m, uint32_t pos) {
  guest_rec g = grid_block(m), p{m, pos};
  int32_t sx = square_of(p.get(kSvX), kSquareCentreBias, g.get(kGridOriginX));
  uint32_t width = g.get(kGridWidth);
  if (!inside(sx, width)) return -1;
  int32_t sz = square_of(p.get(kSvZ), kSquareCentreBias, g.get(kGridOriginZ));
  if (!inside(sz, g.get(kGridDepth))) return -1;
  return sx + int32_t(width) * sz;
}

int32_t grid_value(module_instance* m, uint32_t grid, uint32_t index) {
  return load_s16(m, grid + 2 * index);
}

}  // namespace

// ---- helpers shared by the collision routines ---------------------------------------

uint32_t footprint_test(module_instance* m, uint32_t box, uint32_t type) {
  uint32_t slot = (type >> kPolyFootprintShift) & kPolyFootprintMask;
  uint32_t routine = load_u32(m, kFootprintTable + 4 * slot);
  return call_address(m, routine, box, type);
}

void footprint_box_fill(module_instance* m, uint32_t box, uint32_t group, int32_t ox, int32_t oz) {
  guest_rec b{m, box}, g{m, group};
  b.set(kBoxX0, ox + g.get(kGroupX0));
  b.set(kBoxX1, ox + g.get(kGroupX1));
  b.set(kBoxZ0, oz + g.get(kGroupZ0));
  b.set(kBoxZ1, oz + g.get(kGroupZ1));
}

uint32_t group_first_type(module_instance* m, uint32_t group) {
  return guest_rec{m, group_poly(m, group, 0)}.get(kPolyType);
}

void footprint_box_heights(module_instance* m, uint32_t box, uint32_t poly, int32_t oy) {
  guest_rec b{m, box}, p{m, poly};
  b.set(kBoxYa, oy + p.get(kPolyYa));
  b.set(kBoxYb, oy + p.get(kPolyYb));
}

void position_copy(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

bool kind_is_player(module_instance* m, uint32_t kind) { return func_8002FE74(m, kind) == 0; }

void coll_extent_clear(module_instance* m) { clear_bytes(m, kCollArea + kCollExtent, kCollExtentSize); }

// ---- game functions ------------------------------------------------------------------

// The grid index of the square under a position; 0 when it lies outside the
// current grid (0 is also the first square).
uint32_t Map_grid_index(module_instance* m, uint32_t pos) {
  port::fn_frame f(m);
  int32_t i = square_index(m, pos);
  return i < 0 ? 0 : uint32_t(i);
}

// The square value under a position: a cell number, 0, or a flat square;
// 0 outside the grid.
uint32_t func_80048C60(module_instance* m, uint32_t pos) {
  port::fn_frame f(m);
  int32_t i = square_index(m, pos);
  if (i < 0) return 0;
  return uint32_t(grid_value(m, grid_block(m).get(kGridSquares), uint32_t(i)));
}

// The square value at a grid index of the current room (not range checked).
uint32_t Map_grid_entry(module_instance* m, uint32_t index) {
  port::fn_frame f(m);
  return uint32_t(grid_value(m, grid_block(m).get(kGridSquares), index));
}

// The square value under a position in the grid of another room, read
// through that room's grid record; 0 outside it.
uint32_t func_80048D08(module_instance* m, uint32_t room, uint32_t pos) {
  port::fn_frame f(m);
  guest_rec r{m, kRoomGridRecs + room * kRoomGridRecSize}, p{m, pos};
  int32_t sx = square_of(p.get(kSvX), kSquareCentreBias, r.get(kRoomGridOriginX));
  uint32_t width = r.get(kRoomGridWidth);
  if (!inside(sx, width)) return 0;
  int32_t sz = square_of(p.get(kSvZ), kSquareCentreBias, r.get(kRoomGridOriginZ));
  if (!inside(sz, r.get(kRoomGridDepth))) return 0;
  return uint32_t(grid_value(m, r.get(kRoomGridSquares), uint32_t(sx + int32_t(width) * sz)));
}

// -1 when the position lies outside the current grid in x or in z, else 0.
uint32_t func_80048DAC(module_instance* m, uint32_t pos) {
  port::fn_frame f(m);
  return square_index(m, pos) < 0 ? uint32_t(-1) : 0;
}

// The remaining strength of the cell under a position; 0 for an empty or
// flat square and outside the grid.
uint32_t func_80048E18(module_instance* m, uint32_t pos) {
  port::fn_frame f(m);
  int32_t v = int32_t(func_80048C60(m, pos));
  if (v <= 0) return 0;
  return cell_strength(m, uint32_t(v));
}

// Gathers the position's own square and its x, z and diagonal neighbours
// on the near sides into the collision work list (empty squares only with
// keep_empty, a cell once); returns the count. The first neighbour outside
// the grid ends the gathering.
uint32_t Cell_gather(module_instance* m, uint32_t pos, uint32_t keep_empty) {
  port::fn_frame f(m);
  guest_rec g = grid_block(m), p{m, pos}, area = coll_area(m);
  int32_t x = p.get(kSvX), z = p.get(kSvZ);
  int32_t ox = (uint32_t(x) & kSquareInnerMask) <= kSquareHalf ? kOffsetLower : kOffsetHigher;
  int32_t oz = (uint32_t(z) & kSquareInnerMask) <= kSquareHalf ? kOffsetLower : kOffsetHigher;
  const int32_t probes[kGatherMax][2] = {
      {kOffsetOwn, kOffsetOwn}, {ox, kOffsetOwn}, {kOffsetOwn, oz}, {ox, oz}};
  uint32_t width = g.get(kGridWidth), depth = g.get(kGridDepth);
  uint32_t grid = g.get(kGridSquares);
  uint32_t count = 0;
  for (const auto& probe : probes) {
    int32_t sx = square_of(x, probe[0], g.get(kGridOriginX));
    int32_t sz = square_of(z, probe[1], g.get(kGridOriginZ));
    if (!inside(sx, width) || !inside(sz, depth)) break;
    uint32_t index = uint32_t(sx + int32_t(width) * sz);
    int32_t v = grid_value(m, grid, index);
    if (v == 0 && keep_empty == 0) continue;
    bool listed = false;
    if (v > 0) {
      for (uint32_t i = 0; i < count && !listed; ++i)
        listed = grid_value(m, grid, gathered_square(m, i)) == v;
    }
    if (listed) continue;
    area.set(kCollSquare.nth(count, kCollSquareStride), index);
    ++count;
  }
  return count;
}

// Makes the extent record the current collision box (0: a point).
uint32_t Coll_extent_set(module_instance* m, uint32_t extent) {
  port::fn_frame f(m);
  for (uint32_t w = 0; w < kCollExtentSize; w += 4)
    store_u32(m, kCollArea + kCollExtent + w, extent == 0 ? 0 : load_u32(m, extent + w));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(map_grid,
    PORT_FN(0x80048BEC, Map_grid_index),
    PORT_FN(0x80048C60, func_80048C60),
    PORT_FN(0x80048CEC, Map_grid_entry),
    PORT_FN(0x80048D08, func_80048D08),
    PORT_FN(0x80048DAC, func_80048DAC),
    PORT_FN(0x80048E18, func_80048E18),
    PORT_FN(0x8004B1E0, Cell_gather),
    PORT_FN(0x8004B3C0, Coll_extent_set))
