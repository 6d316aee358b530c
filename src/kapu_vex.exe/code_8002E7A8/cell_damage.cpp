// Breakable map cells: damage from a hit value (the blocked-position test's
// answer), the break of a cell (its collision switches to the broken
// polygon groups) with a burst of debris and a camera shake, and the queue
// of grid squares through which a break spreads to the cells of its group,
// worked off once a frame.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The break queue: halfword entries (z square << 8 | x square, relative to
// the grid origin) used as a stack, and its count.
constexpr uint32_t kCellEventQueue = 0x8009A378;
constexpr uint32_t kCellEventCount = 0x80097D24;
constexpr uint32_t kCellEventCapacity = 128;
constexpr uint32_t kEntryZShift = 8;
constexpr uint32_t kEntryXMask = 0xFF;

// Neighbour steps (signed bytes, x steps then their z steps): eight around
// a standing cell, four around a broken one.
constexpr uint32_t kStandingStepsX = 0x80089EEC;
constexpr uint32_t kStandingStepsZ = 0x80089EF4;
constexpr uint32_t kStandingSteps = 8;
constexpr uint32_t kBrokenStepsX = 0x80089EFC;
constexpr uint32_t kBrokenStepsZ = 0x80089F00;
constexpr uint32_t kBrokenSteps = 4;

// The camera shake of a break: amount, near and far distance.
constexpr uint32_t kShakeAmount = 30;
constexpr uint32_t kShakeNear = 1000;
constexpr uint32_t kShakeFar = 5000;

// Debris: 2^(c - 1) pieces of each kind for count code c (0: none), one
// kind with the damage shift, one always.
constexpr uint32_t kDebrisCountCode = 4;
constexpr uint32_t kDebrisSpreadShift = 17;  // horizontal radius
constexpr uint32_t kDebrisHeightMask = 0xFFFF;
constexpr uint32_t kAngleJitter = 31;
constexpr uint32_t kRandByte = 0xFF;
constexpr uint32_t kRandSecondByteShift = 7;
constexpr int32_t kRandCentre = 256;
constexpr uint32_t kHeightShift = 8;
constexpr uint32_t kTrigShift = 12;

struct Debris_kind {
  uint32_t class_subtype;  // class and subtype as one halfword
  uint32_t flags;          // byte +0
  uint32_t pos;            // where the position goes
};
constexpr uint8_t kRun = 1;
constexpr Debris_kind kDebris1{640, kRun | kSmallFlagPos2, kSmallPos2};
constexpr Debris_kind kDebris2{643, kRun, kSmallPos};

// Hit values: positive, bit 15 clear and a polygon flag in bits 16-19.
constexpr uint32_t kHitNotCell = 0x8000;
constexpr uint32_t kHitPolyFlags = 0xF0000;
constexpr uint32_t kHitCellMask = 0x7FFF;
constexpr uint32_t kHalfwordMask = 0xFFFF;
constexpr uint32_t kStruckObject = 0xFFFFFF;  // received-hit words above: kind bits
constexpr uint32_t kNoMapTest = 0x7FFF;

bool names_cell(uint32_t v) {
  return int32_t(v) > 0 && !(v & kHitNotCell) && (v & kHitPolyFlags) != 0;
}

const char kCellQueueFullKey[] = "cell event queue full";

// Adds an entry to the break queue.
void event_queue_push(module_instance* m, uint32_t entry) {
  const uint32_t count = load_u16(m, kCellEventCount);
  // MENDED: the console queues without a bound; a 129th entry would
  // overwrite the camera's saved copy after the queue. It is dropped with
  // one line instead (The129thQueuedSquareIsDropped).
  if (count >= kCellEventCapacity) {
    port_log_limited(kCellQueueFullKey, 1, "cell event queue full (%u entries): square 0x%04X dropped",
                     kCellEventCapacity, entry & kHalfwordMask);
    return;
  }
  store_u16(m, kCellEventQueue + 2 * count, entry);
  store_u16(m, kCellEventCount, count + 1);
}

// Throws 2^(code - 1) debris pieces of one kind around the centre.
void debris_burst(module_instance* m, uint32_t code, const Debris_kind& kind, int32_t x, int32_t y,
                  int32_t z, int32_t radius, int32_t spread) {
  if (code == 0) return;
  const uint32_t pieces = port::shl(1, code - 1);
  const uint32_t step = port::shr(kFullTurn, code - 1);
  uint32_t base = 0;
  for (uint32_t i = 0; i < pieces; ++i, base += step) {
    const uint32_t work = func_80031618(m);
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kObjClassSubtype, kind.class_subtype);
    w.set(kObjFlags, kind.flags);
    const uint32_t r = rand(m);
    const uint32_t angle = base - (r & kAngleJitter);
    int32_t ox = 0, oz = 0;
    if (pieces != 1) {
      ox = port::sar(imul(int32_t(rcos(m, angle)), radius), kTrigShift);
      oz = port::sar(imul(int32_t(rsin(m, angle)), radius), kTrigShift);
    }
    const int32_t u = int32_t((r & kRandByte) + ((r >> kRandSecondByteShift) & kRandByte)) - kRandCentre;
    guest_rec pos{m, work + kind.pos};
    pos.set(kSvX, x + ox);
    pos.set(kSvZ, z + oz);
    pos.set(kSvY, y - port::sar(imul(u, spread), kHeightShift));
  }
}

// The square value at (x, z) of the current grid.
uint32_t square_at(module_instance* m, uint32_t x, uint32_t z) {
  guest_rec g = grid_block(m);
  return g.get(kGridSquares) + 2 * (x + g.get(kGridWidth) * z);
}

bool is_cell_number(int32_t v) { return v >= 1 && v < int32_t(kMapCellCount); }

}  // namespace

// Breaks a cell now: strength 0 (collision takes its broken groups) and a
// burst of debris, 8 pieces of each kind for a cell with a damage shift,
// else 8 of the second kind only.
uint32_t Map_cell_break(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  guest_rec cell = map_cell(m, n);
  const uint32_t attr = cell.get(kCellAttr);
  cell.set(kCellAttr, 0);
  Map_cell_debris(m, attr >= (1u << kCellShiftBit) ? kDebrisCountCode : 0, kDebrisCountCode, n);
  return 0;
}

// Breaks a cell silently: strength 0, no debris, no shake, no spreading.
uint32_t func_8003786C(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  map_cell(m, n).set(kCellAttr, 0);
  return 0;
}

// Shakes the camera by the distance from the cell's debris centre and
// throws 2^(c - 1) pieces of each debris kind around it (count code 0:
// none), at even angles with a little jitter.
uint32_t Map_cell_debris(module_instance* m, uint32_t code1, uint32_t code2, uint32_t n) {
  port::fn_frame f(m, kSvectorSize);
  guest_rec cell = map_cell(m, n), data = map_cell_data(m, n), centre{m, f.local(0)};
  centre.set(kSvX, cell.get(kCellX) + data.get(kCellDebrisX));
  centre.set(kSvY, cell.get(kCellY) + port::sar(data.get(kCellDebrisY2), 1));
  centre.set(kSvZ, cell.get(kCellZ) + data.get(kCellDebrisZ));
  const uint32_t spread = data.get(kCellDebrisSpread);
  const int32_t radius = int32_t(spread >> kDebrisSpreadShift);
  const int32_t height = int32_t((spread & kDebrisHeightMask) >> 1);
  Swing_Camera2(m, kShakeAmount, kShakeNear, kShakeFar, centre.addr);
  const int32_t x = centre.get(kSvX), y = centre.get(kSvY), z = centre.get(kSvZ);
  debris_burst(m, code1, kDebris1, x, y, z, radius, height);
  debris_burst(m, code2, kDebris2, x, y, z, radius, height);
  return 0;
}

// Queues the grid square of a cell's origin for the break spreading
// (cells 2048 and above are ignored).
uint32_t Cell_event_push(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  if (n >= kMapCellCount) return 0;
  guest_rec cell = map_cell(m, n), g = grid_block(m);
  // QUIRK: the cell's origin is trusted to lie inside the current grid.
  const int32_t sx = port::sar(cell.get(kCellX) + kSquareCentreBias, kSquareShift) -
                     int32_t(g.get(kGridOriginX));
  const int32_t sz = port::sar(cell.get(kCellZ) + kSquareCentreBias, kSquareShift) -
                     int32_t(g.get(kGridOriginZ));
  event_queue_push(m, port::shl(uint32_t(sz), kEntryZShift) + uint32_t(sx));
  return 0;
}

// Works one queue entry: a standing cell queues its neighbours of the same
// cell and breaks (its entry stays, to spread next as a broken cell); a
// broken cell's entry is taken off and the standing cells of its break
// group beside it are queued.
uint32_t Cell_event_run(module_instance* m, uint32_t e) {
  port::fn_frame f(m);
  guest_rec g = grid_block(m);
  const uint32_t x = e & kEntryXMask, z = e >> kEntryZShift;
  const uint32_t width = g.get(kGridWidth), depth = g.get(kGridDepth);
  const uint32_t own = load_u16(m, square_at(m, x, z));
  const bool standing = cell_strength(m, own) != 0;
  if (!standing) store_u16(m, kCellEventCount, load_u16(m, kCellEventCount) - 1);
  const uint32_t steps = standing ? kStandingSteps : kBrokenSteps;
  const uint32_t steps_x = standing ? kStandingStepsX : kBrokenStepsX;
  const uint32_t steps_z = standing ? kStandingStepsZ : kBrokenStepsZ;
  for (uint32_t k = 0; k < steps; ++k) {
    const uint32_t x2 = x + uint32_t(load_s8(m, steps_x + k));
    const uint32_t z2 = z + uint32_t(load_s8(m, steps_z + k));
    if (x2 >= width || z2 >= depth) continue;
    const int32_t o = load_s16(m, square_at(m, x2, z2));
    if (!is_cell_number(o)) continue;
    bool spreads;
    if (standing) {
      spreads = uint32_t(o) == own;
    } else {
      spreads = uint32_t(o) != own &&
                map_cell_data(m, uint32_t(o)).get(kCellBreakGroup) ==
                    map_cell_data(m, own).get(kCellBreakGroup) &&
                cell_strength(m, uint32_t(o)) != 0;
    }
    if (spreads) event_queue_push(m, port::shl(z2, kEntryZShift) + x2);
  }
  if (standing) Map_cell_break(m, own);
  return 0;
}

// Works off the break queue, top entry first, until it is empty.
uint32_t Cell_event_flush(module_instance* m) {
  port::fn_frame f(m);
  for (uint32_t count; (count = load_u16(m, kCellEventCount)) != 0;)
    Cell_event_run(m, load_u16(m, kCellEventQueue + 2 * (count - 1)));
  return 0;
}

// ---- damage ---------------------------------------------------------------------------

// The map step of a projectile that damages the cell it runs into: 0x7FFF
// (nothing done) once it struck an object, 0 for a free move, else the hit
// value after the step has resolved its position.
uint32_t func_80037694(module_instance* m, uint32_t obj, uint32_t damage) {
  port::fn_frame f(m);
  if (guest_rec{m, obj}.get(kObjReceivedHit) > kStruckObject) return kNoMapTest;
  const uint32_t v = func_80049C24(m, obj);
  if (v == 0) return 0;
  if (names_cell(v)) Map_cell_damage(m, v & kHitCellMask, damage);
  func_8004B414(m, obj);
  return v;
}

// Damages the cell a hit value names; any other value does nothing.
uint32_t func_80037738(module_instance* m, uint32_t v, uint32_t damage) {
  port::fn_frame f(m);
  if (names_cell(v)) Map_cell_damage(m, v & kHitCellMask, damage);
  return 0;
}

// Takes damage >> shift off a cell's strength; at 0 the cell breaks at once
// or through the break queue (the attribute then stays until the flush).
uint32_t Map_cell_damage(module_instance* m, uint32_t n, uint32_t damage) {
  port::fn_frame f(m);
  guest_rec cell = map_cell(m, n);
  const uint32_t attr = cell.get(kCellAttr);
  const int32_t left = int32_t((attr & kCellStrengthMask) - (damage >> (attr >> kCellShiftBit)));
  if (left > 0) {
    cell.set(kCellAttr, uint32_t(left) | (attr & kCellShiftMask));
    return 0;
  }
  if (map_cell_data(m, n).get(kCellBreakKind) < 0)
    Map_cell_break(m, n);
  else
    Cell_event_push(m, n);
  return 0;
}

// The strength of the cell a hit value names: -1 when it names none, 0
// when the cell is broken (also without polygon flags), else 1..4095.
uint32_t func_80037BB4(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  if (int32_t(v) <= 0 || (v & kHitNotCell)) return uint32_t(-1);
  const uint32_t s = cell_strength(m, v & kHalfwordMask);
  if (s == 0) return 0;
  return (v & kHitPolyFlags) ? s : uint32_t(-1);
}

// The strength of a cell (its low halfword); -1 when bit 15 is set.
uint32_t func_80037C14(module_instance* m, uint32_t n) {
  port::fn_frame f(m);
  if ((n & kHalfwordMask) > kHitCellMask) return uint32_t(-1);
  return cell_strength(m, n & kHalfwordMask);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cell_damage,
    PORT_FN(0x80037694, func_80037694),
    PORT_FN(0x80037738, func_80037738),
    PORT_FN(0x8003777C, Map_cell_damage),
    PORT_FN(0x80037818, Map_cell_break),
    PORT_FN(0x8003786C, func_8003786C),
    PORT_FN(0x80037890, Map_cell_debris),
    PORT_FN(0x80037BB4, func_80037BB4),
    PORT_FN(0x80037C14, func_80037C14),
    PORT_FN(0x80037C50, Cell_event_push),
    PORT_FN(0x80037CD8, Cell_event_run),
    PORT_FN(0x80037F60, Cell_event_flush))
