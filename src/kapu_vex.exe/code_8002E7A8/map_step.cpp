// The object map step: after an object has moved for the frame, push it
// out of the walls, floors, slopes and ceilings of the cells around it and
// out of a flat square's floor and ceiling, rescanning after every push (at
// most nine), and report which axes were corrected. Also the two contact
// responses that turn the reported axes into a bounce of a velocity or a
// heading.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// An airborne byte of 2 is never overwritten by the step.
constexpr uint32_t kAirborneKept = 2;

// Heading mirrors.
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kMirrorX = 4096;       // d -> 4096 - d
constexpr uint32_t kMirrorZDown = 6144;   // d -> 6144 - d
constexpr uint32_t kMirrorZUp = 2048;     // d -> 2048 - d
constexpr uint32_t kFacingLowXFrom = 1025;  // headings turned toward lower x ..
constexpr uint32_t kFacingLowXTo = 3071;
constexpr uint32_t kFacingHighXTo = 1023;   // .. and toward higher x
constexpr uint32_t kFacingHighXFrom = 3073;
constexpr uint32_t kFacingPlusZ = 2048;

// The axes an object's step writes back: its whole and 16.16 position
// fields, the corrected value in the work area and the axis's contact bits.
struct Step_axis {
  port::field<int16_t> pos;
  port::field<int32_t> pos16;
  port::field<int16_t> cur;
  uint32_t bits;
};
constexpr Step_axis kStepAxes[] = {
    {kObjPosX, kObjPos16X, kCollX, kContactX},
    {kObjPosZ, kObjPos16Z, kCollZ, kContactZ},
    {kObjPosY, kObjPos16Y, kCollY, kContactY},
};

// Main codes of a result: the axis that moved most and its direction.
constexpr uint32_t kMainXDown = 1;
constexpr uint32_t kMainXUp = 2;
constexpr uint32_t kMainZDown = 3;
constexpr uint32_t kMainZUp = 4;
constexpr uint32_t kMainYDown = 5;  // pushed up
constexpr uint32_t kMainYUp = 6;

}  // namespace

void push_carry_over(module_instance* m) {
  guest_rec a = coll_area(m);
  a.set(kCollX, a.get(kCollX) + a.get(kCollKX));
  a.set(kCollY, a.get(kCollY) + a.get(kCollKY));
  a.set(kCollZ, a.get(kCollZ) + a.get(kCollKZ));
  for (uint32_t i = 0; i < kPushVectorBytes; i += 2) {
    store_u16(m, kCollArea + kCollCarryK + i, load_u16(m, kCollArea + kCollPushP + i));
    store_u16(m, kCollArea + kCollWallV + i, load_u16(m, kCollArea + kCollWallW + i));
    store_u16(m, kCollArea + kCollPushP + i, 0);
    store_u16(m, kCollArea + kCollWallW + i, 0);
  }
}

uint32_t push_result(int32_t dx, int32_t dy, int32_t dz) {
  if (dx == 0 && dy == 0 && dz == 0) return 0;
  const uint32_t ax = abs32(dx), ay = abs32(dy), az = abs32(dz);
  uint32_t r;
  if (ax > az && ax > ay)
    r = dx < 0 ? kMainXDown : kMainXUp;
  else if (az > ay)
    r = dz < 0 ? kMainZDown : kMainZUp;
  else
    r = dy < 0 ? kMainYDown : kMainYUp;
  if (dx != 0) r |= dx < 0 ? kContactXDown : kContactXUp;
  if (dz != 0) r |= dz < 0 ? kContactZDown : kContactZUp;
  if (dy != 0) r |= dy < 0 ? kContactYDown : kContactYUp;
  return r;
}

namespace {

void carry_clear(module_instance* m) { clear_bytes(m, kCollArea + kCollCarryK, kPushVectorBytes); }

// One pass of the step over the gathered squares; true when it ended with
// a push. `quiet` stays set only while nothing was tested.
bool step_pass(module_instance* m, uint32_t box, uint32_t count, uint32_t filter, bool& quiet) {
  guest_rec a = coll_area(m);
  for (uint32_t i = count; i-- > 0;) {
    a.set(kCollMotionX, a.get(kCollX) - a.get(kCollPrevX));
    a.set(kCollMotionY, a.get(kCollY) - a.get(kCollPrevY));
    a.set(kCollMotionZ, a.get(kCollZ) - a.get(kCollPrevZ));
    uint32_t index = gathered_square(m, i);
    int32_t v = int32_t(Map_grid_entry(m, index));
    if (v <= 0) {
      if (index != Map_grid_index(m, kCollArea + kCollPos)) {
        quiet = false;
        continue;
      }
      const int32_t y = a.get(kCollY);
      const int32_t floor = flat_ground(v) - a.get(kCollExtYHi);
      if (floor < y) {
        a.set(kCollY, floor);
        carry_clear(m);
        if (a.get(kCollMotionY) > 0) a.set(kCollAirborne, 0);
        return true;
      }
      if (flat_ceil_count(v) != 0) {
        const int32_t ceiling = flat_ceiling(v) - a.get(kCollExtYLo);
        if (y < ceiling) {
          a.set(kCollY, ceiling);
          carry_clear(m);
          return true;
        }
      }
      quiet = false;
      continue;
    }
    guest_rec cell = map_cell(m, uint32_t(v));
    int32_t ox = cell.get(kCellX), oy = cell.get(kCellY), oz = cell.get(kCellZ);
    for (uint32_t g = cell_group_list(m, uint32_t(v)); !group_list_end(m, g);
         g += kMapPolyGroupSize) {
      footprint_box_fill(m, box, g, ox, oz);
      uint32_t type = group_first_type(m, g);
      if (type >= kPolyTypeDisabled || footprint_test(m, box, type) == 0) {
        quiet = false;
        continue;
      }
      uint32_t polys = guest_rec{m, g}.get(kGroupPolyCount);
      for (uint32_t k = 0; k < polys; ++k) {
        guest_rec p{m, group_poly(m, g, k)};
        if (p.get(kPolyFlags) & ~filter & kPolyPlayerOnly) continue;
        footprint_box_heights(m, box, p.addr, oy);
        if (Poly_push_test(m, box, p.get(kPolyType)) != 0) return true;
        quiet = false;
      }
    }
  }
  return false;
}

}  // namespace

// Pushes the position out of the map around it, at most nine times;
// returns 0 when it did not move, 0x80000000 when the pushes did not
// settle, else the main code of the largest correction with the axis bits
// of every corrected axis. The corrected position stays in the work area.
uint32_t Map_step_resolve(module_instance* m, uint32_t pos, uint32_t prev, uint32_t airborne,
                          uint32_t filter) {
  port::fn_frame f(m, kFootprintBoxFrame);
  uint32_t box = f.local(0);
  guest_rec a = coll_area(m);
  a.set(kCollSideFlags, 0);
  position_copy(m, prev, kCollArea + kCollPrev);
  position_copy(m, pos, kCollArea + kCollPos);
  const int32_t ox = a.get(kCollX), oy = a.get(kCollY), oz = a.get(kCollZ);
  a.set(kCollAirborne, airborne);
  clear_bytes(m, kCollArea + kCollPushP, kCollPushBytes);
  a.set(kCollFrameMotionX, ox - a.get(kCollPrevX));
  a.set(kCollFrameMotionY, oy - a.get(kCollPrevY));
  a.set(kCollFrameMotionZ, oz - a.get(kCollPrevZ));

  // The squares are gathered once; the list is not renewed while cur moves.
  uint32_t count = Cell_gather(m, kCollArea + kCollPos, 0);
  uint32_t pushes = 0;
  bool quiet = false;
  for (;;) {
    if (!step_pass(m, box, count, filter, quiet) && !quiet) break;
    push_carry_over(m);
    quiet = true;
    if (++pushes == kPushLimit) return kContactGaveUp;
  }

  return push_result(a.get(kCollX) - ox, a.get(kCollY) - oy, a.get(kCollZ) - oz);
}

// The map step of an object: pushes it out of the map and writes the
// corrected axes back (whole and 16.16, the fraction dropped); when the
// pushes do not settle, a non-player goes back to its previous state and a
// player stops on x and z (and on y while airborne).
uint32_t func_8004B414(module_instance* m, uint32_t obj) {
  port::fn_frame f(m);
  guest_rec w{m, obj}, a = coll_area(m);
  Coll_extent_set(m, w.get(kObjCollExtent));
  const bool player = kind_is_player(m, w.get(kObjSlotId));
  uint32_t r = Map_step_resolve(m, obj + kObjPos, obj + kObjPrevPos, w.get(kObjAirborne),
                                player ? kFilterPlayer : 0);
  if (r == 0) return 0;
  if (int32_t(r) < 0) {
    if (!player) {
      // The whole previous state: position, 16.16 position and the word after it.
      for (uint32_t i = 0; i < kObjPrevPos - kObjPos; i += 4)
        store_u32(m, obj + kObjPos + i, load_u32(m, obj + kObjPrevPos + i));
      return r;
    }
    w.set(kObjVelX, 0);
    w.set(kObjVelZ, 0);
    w.set(kObjPosX, w.get(kObjPrevPosX));
    w.set(kObjPos16X, w.get(kObjPrevPos16X));
    w.set(kObjPosZ, w.get(kObjPrevPosZ));
    w.set(kObjPos16Z, w.get(kObjPrevPos16Z));
    if (w.get(kObjAirborne) != 0) {
      w.set(kObjVelY, 0);
      w.set(kObjAirborne, 0);
      w.set(kObjPosY, w.get(kObjPrevPosY));
      w.set(kObjPos16Y, w.get(kObjPrevPos16Y));
    }
    return r;
  }
  for (const Step_axis& axis : kStepAxes) {
    if (!(r & axis.bits)) continue;
    int32_t v = a.get(axis.cur);
    w.set(axis.pos, v);
    w.set(axis.pos16, port::shl(uint32_t(v), port::kFractionBits));
  }
  if (w.get(kObjAirborne) != kAirborneKept) w.set(kObjAirborne, a.get(kCollAirborne));
  return r;
}

// The map step of a bare position record for a collision box (polygons
// marked for players skipped): the corrected axes are written back, or the
// previous position when the pushes do not settle.
uint32_t func_8004B5CC(module_instance* m, uint32_t pos, uint32_t prev, uint32_t airborne,
                       uint32_t extent) {
  port::fn_frame f(m);
  guest_rec p{m, pos}, a = coll_area(m);
  Coll_extent_set(m, extent);
  uint32_t r = Map_step_resolve(m, pos, prev, airborne, 0);
  if (int32_t(r) < 0) {
    position_copy(m, prev, pos);
  } else if (r != 0) {
    if (r & kContactX) p.set(kSvX, a.get(kCollX));
    if (r & kContactZ) p.set(kSvZ, a.get(kCollZ));
    if (r & kContactY) p.set(kSvY, a.get(kCollY));
  }
  return r;
}

// Turns a velocity away from the surfaces the contact flags name; at a
// corner the horizontal magnitudes swap. 1 when it was rewritten.
uint32_t func_8004AC8C(module_instance* m, uint32_t vel, uint32_t flags) {
  port::fn_frame f(m);
  guest_rec v{m, vel};
  const bool hx = flags & kContactX, hz = flags & kContactZ, hy = flags & kContactY;
  const uint32_t mx = abs32(v.get(kSvX)), mz = abs32(v.get(kSvZ));
  auto signed_by = [](uint32_t mag, bool negative) { return negative ? 0u - mag : mag; };
  if (hx && hz) {
    v.set(kSvX, signed_by(mz, flags & kContactXDown));
    v.set(kSvZ, signed_by(mx, flags & kContactZDown));
  } else {
    if (hx) v.set(kSvX, signed_by(mx, flags & kContactXDown));
    if (hz) v.set(kSvZ, signed_by(mz, flags & kContactZDown));
  }
  if (hy) v.set(kSvY, signed_by(abs32(v.get(kSvY)), flags & kContactYDown));
  return hx || hz || hy ? 1 : 0;
}

// Mirrors a heading off the surfaces the contact flags name, so that it
// points away from them; the stored heading keeps 12 bits (a full turn
// stays 4096). 1 when an x or z flag was set.
uint32_t func_8004AE88(module_instance* m, uint32_t heading, uint32_t flags) {
  port::fn_frame f(m);
  uint32_t d = load_u16(m, heading) & kHeadingMask;
  if (flags & kContactX) {
    if (flags & kContactXDown) {
      if (d >= kFacingLowXFrom && d <= kFacingLowXTo) d = kMirrorX - d;
    } else if (d <= kFacingHighXTo || d >= kFacingHighXFrom) {
      d = kMirrorX - d;
    }
  }
  if (flags & kContactZ) {
    if (flags & kContactZDown) {
      if (d > kFacingPlusZ) d = kMirrorZDown - d;
    } else if (d < kFacingPlusZ) {
      d = kMirrorZUp - d;
    }
  }
  store_u16(m, heading, d);
  return flags & (kContactX | kContactZ) ? 1 : 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(map_step,
    PORT_FN(0x8004AC8C, func_8004AC8C),
    PORT_FN(0x8004AE88, func_8004AE88),
    PORT_FN(0x8004B414, func_8004B414),
    PORT_FN(0x8004B5CC, func_8004B5CC),
    PORT_FN(0x8004B6AC, Map_step_resolve))
