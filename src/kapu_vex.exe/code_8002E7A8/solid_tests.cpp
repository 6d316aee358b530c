// The tests of one mover against one solid: the solid's reference point now
// and a frame ago, the mover's previous position carried by the solid's own
// motion and turn, the highest surface of the solid's collision model under
// the mover, the push of the mover out of the model, and the push and carry
// tests built on them (riding on a carrier, walking off it with its speed,
// a carrier ramming the first player).
//
// Positions here are 16.16 values in 32-bit words; a solid's collision model
// is a Map_poly_group list relative to its reference point, turned with the
// solid unless the solid's turn is left out (`fixed`).
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr int32_t kNoSurface = 0x7FFF;
constexpr int32_t kTopReach = 32;  // a mover further above the top is not over it
constexpr uint32_t kLeftSolid = 0x4000;  // the rider left its carrier
constexpr int32_t kWalkOffDrop = 512;    // a grounded rider's first fall speed
constexpr int32_t kRamSlack = 0x80000;   // 8 units: the carrier's motion a mover follows
constexpr int32_t kLinkAbove = 0x40000;  // feet at most 4 units above the surface ..
constexpr int32_t kLinkBelow = 0x200000;  // .. or at most 32 units sunk into it
constexpr int32_t kPushBeyond = 2;       // a corrected axis is written this far out
constexpr uint32_t kRamDirection = 0x81;
constexpr uint32_t kRamAmountMask = 0xFF;
constexpr uint32_t kQuadrantShift = 10;
constexpr uint32_t kQuadrantBias = 512;
constexpr uint32_t kQuadrantMask = 3;
constexpr uint32_t kAngleBits = 0xFFF;
constexpr uint32_t kHalfwordMask = 0xFFFF;
constexpr uint32_t kFirstPlayerId = 0;

constexpr port::field<int32_t> kTopWorkY = kVecY;  // the surface height, 16.16

void vec_copy(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < kVectorSize; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void angles_set(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  guest_rec a{m, at};
  a.set(kSvX, x);
  a.set(kSvY, y);
  a.set(kSvZ, z);
}

// The solid's angles, negated (into its model's frame) or not (back out).
void solid_angles(module_instance* m, uint32_t at, uint32_t solid, bool negate) {
  guest_rec s{m, solid};
  int32_t k = negate ? -1 : 1;
  angles_set(m, at, k * s.get(kObjAngleX), k * s.get(kObjHeading), k * s.get(kObjAngleZ));
}

// Polygon filter of a mover: player works meet the polygons marked for them.
uint32_t mover_filter(module_instance* m, uint32_t mover) {
  return kind_is_player(m, guest_rec{m, mover}.get(kObjSlotId)) ? kFilterPlayer : 0;
}

void mover_round(module_instance* m, uint32_t mover) {
  func_80030150(m, mover + kObjPos16, mover + kObjPos);
}

}  // namespace

// The point a solid's model hangs from, now and a frame ago: its position
// for a negative point, else the joint of model part `point` (moved by the
// solid's displacement for the previous one).
uint32_t Solid_ref_points(module_instance* m, uint32_t solid, uint32_t cur_out, uint32_t prev_out,
                          int32_t point) {
  port::fn_frame f(m);
  guest_rec s{m, solid}, c{m, cur_out}, p{m, prev_out};
  if (point < 0) {
    vec_copy(m, solid + kObjPos16, cur_out);
    vec_copy(m, solid + kObjPrevPos16, prev_out);
    return 0;
  }
  guest_rec joint{m, solid + kObjPartPos + uint32_t(point) * kSvectorSize};
  c.set(kVecX, port::shl(uint32_t(joint.get(kSvX)), port::kFractionBits));
  c.set(kVecY, port::shl(uint32_t(joint.get(kSvY)), port::kFractionBits));
  c.set(kVecZ, port::shl(uint32_t(joint.get(kSvZ)), port::kFractionBits));
  p.set(kVecX, c.get(kVecX) + (s.get(kObjPrevPos16X) - s.get(kObjPos16X)));
  p.set(kVecY, c.get(kVecY) + (s.get(kObjPrevPos16Y) - s.get(kObjPos16Y)));
  p.set(kVecZ, c.get(kVecZ) + (s.get(kObjPrevPos16Z) - s.get(kObjPos16Z)));
  return 0;
}

// Moves a mover's previous position by the solid's own motion since the
// last frame and by its turn about the reference point, so that the
// push-out sees only the mover's motion relative to the solid.
uint32_t Solid_carry_prev(module_instance* m, uint32_t solid, uint32_t ref_cur, uint32_t ref_prev,
                          uint32_t mover_cur, uint32_t mover_prev) {
  constexpr uint32_t kMatrix = 0;
  constexpr uint32_t kPrevTurn = kMatrix + kMatrixSize;
  constexpr uint32_t kCurTurn = kPrevTurn + kSvectorSize;
  constexpr uint32_t kTurned = kCurTurn + kSvectorSize;
  port::fn_frame f(m, kTurned + kVectorSize);
  guest_rec s{m, solid}, rc{m, ref_cur}, rp{m, ref_prev}, mc{m, mover_cur}, mp{m, mover_prev};
  mp.set(kVecX, mp.get(kVecX) + (rc.get(kVecX) - rp.get(kVecX)));
  mp.set(kVecY, mp.get(kVecY) + (rc.get(kVecY) - rp.get(kVecY)));
  mp.set(kVecZ, mp.get(kVecZ) + (rc.get(kVecZ) - rp.get(kVecZ)));
  const uint32_t ax = uint32_t(s.get(kObjAngleX)) & kAngleBits;
  const uint32_t ay = uint32_t(s.get(kObjHeading)) & kAngleBits;
  const uint32_t az = uint32_t(s.get(kObjAngleZ)) & kAngleBits;
  // QUIRK: the z angle alone never carries anything.
  if (ax == 0 && ay == 0) return 0;
  const uint32_t px = uint32_t(s.get(kObjPrevAngleX)) & kAngleBits;
  const uint32_t py = uint32_t(s.get(kObjPrevAngleY)) & kAngleBits;
  const uint32_t pz = uint32_t(s.get(kObjPrevAngleZ)) & kAngleBits;
  if (px == ax && py == ay && pz == az) return 0;
  angles_set(m, f.local(kPrevTurn), (0u - px) & kAngleBits, (0u - py) & kAngleBits,
             (0u - pz) & kAngleBits);
  angles_set(m, f.local(kCurTurn), ax, ay, az);
  const uint32_t v = f.local(kTurned), mat = f.local(kMatrix);
  vec_copy(m, mover_cur, v);
  RotMatrix(m, f.local(kPrevTurn), mat);
  Vector_rotate_about(m, mat, v, ref_cur);
  RotMatrixYXZ(m, f.local(kCurTurn), mat);
  Vector_rotate_about(m, mat, v, ref_cur);
  guest_rec t{m, v};
  mp.set(kVecX, mp.get(kVecX) + (t.get(kVecX) - mc.get(kVecX)));
  mp.set(kVecY, mp.get(kVecY) + (t.get(kVecY) - mc.get(kVecY)));
  mp.set(kVecZ, mp.get(kVecZ) + (t.get(kVecZ) - mc.get(kVecZ)));
  return 0;
}

// Finds the highest surface of the solid's model under the mover that
// reaches below it: 1 when there is one no more than 32 units below the
// mover (its height, 16.16, then at 0x80098AC4), else 0.
uint32_t Solid_top_test(module_instance* m, uint32_t mover, uint32_t solid, uint32_t ref_cur,
                        uint32_t fixed) {
  constexpr uint32_t kMatrix = 0;
  constexpr uint32_t kAngles = kMatrix + kMatrixSize;
  constexpr uint32_t kBox = kAngles + kSvectorSize;
  port::fn_frame f(m, kBox + kFootprintBoxFrame);
  guest_rec mv{m, mover}, a = coll_area(m), wv{m, kTopWorkVector};
  const uint32_t mat = f.local(kMatrix), angles = f.local(kAngles), box = f.local(kBox);
  if (fixed != 0) {
    position_copy(m, mover + kObjPos, kCollArea + kCollPos);
  } else {
    wv.set(kVecX, mv.get(kObjPos16X));
    wv.set(kVecY, mv.get(kObjPos16Y));
    wv.set(kVecZ, mv.get(kObjPos16Z));
    solid_angles(m, angles, solid, true);
    RotMatrix(m, angles, mat);
    Vector_rotate_about(m, mat, wv.addr, ref_cur);
    func_80030150(m, wv.addr, kCollArea + kCollPos);
  }
  func_80030150(m, ref_cur, kCollArea + kCollRef);
  const int32_t rx = a.get(kCollRefX), ry = a.get(kCollRefY), rz = a.get(kCollRefZ);
  const int32_t y = a.get(kCollY);
  int32_t best = kNoSurface;
  guest_rec b{m, box};
  const uint32_t model = guest_rec{m, solid}.get(kObjModel);
  for (uint32_t g = load_u32(m, model); !group_list_end(m, g); g += kMapPolyGroupSize) {
    footprint_box_fill(m, box, g, rx, rz);
    if (footprint_test(m, box, group_first_type(m, g)) == 0) continue;
    const uint32_t count = guest_rec{m, g}.get(kGroupPolyCount);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t poly = group_poly(m, g, i);
      footprint_box_heights(m, box, poly, ry);
      Cell_poly_intersect(m, box, guest_rec{m, poly}.get(kPolyType));
      if (b.get(kBoxYa) < best && b.get(kBoxYb) >= y) best = b.get(kBoxYa);
    }
  }
  if (best == kNoSurface) return 0;
  if (y < best - kTopReach) return 0;
  wv.set(kTopWorkY, port::shl(uint32_t(best), port::kFractionBits));
  if (fixed == 0) {
    solid_angles(m, angles, solid, false);
    RotMatrixYXZ(m, angles, mat);
    Vector_rotate_about(m, mat, wv.addr, ref_cur);
  }
  return 1;
}

// Keeps a mover out of a solid's collision model: a mover over the model's
// footprint is pushed out of its polygons and the corrected axes written
// back. Returns the Solid_result (0 when not over the solid).
uint32_t Solid_push_test(module_instance* m, uint32_t solid, uint32_t mover, int32_t point,
                         uint32_t fixed) {
  constexpr uint32_t kRefCur = 0;
  constexpr uint32_t kRefPrev = kRefCur + kVectorSize;
  constexpr uint32_t kCur = kRefPrev + kVectorSize;
  constexpr uint32_t kPrev = kCur + kVectorSize;
  port::fn_frame f(m, kPrev + kVectorSize);
  guest_rec mv{m, mover}, cur{m, f.local(kCur)};
  const uint32_t ref_cur = f.local(kRefCur), ref_prev = f.local(kRefPrev);
  Solid_ref_points(m, solid, ref_cur, ref_prev, point);
  Coll_extent_set(m, mv.get(kObjCollExtent));
  if (Solid_top_test(m, mover, solid, ref_cur, fixed) == 0) return 0;
  vec_copy(m, mover + kObjPos16, cur.addr);
  vec_copy(m, mover + kObjPrevPos16, f.local(kPrev));
  Solid_carry_prev(m, solid, ref_cur, ref_prev, cur.addr, f.local(kPrev));
  const uint32_t r =
      Solid_model_push(m, solid, ref_cur, cur.addr, f.local(kPrev), fixed, mover_filter(m, mover));
  if (r == 0) return 0;
  if (r & kContactX) mv.set(kObjPos16X, cur.get(kVecX));
  if (r & kContactZ) mv.set(kObjPos16Z, cur.get(kVecZ));
  if (r & kContactY) mv.set(kObjPos16Y, cur.get(kVecY));
  mover_round(m, mover);
  return r;
}

// Keeps a mover out of a carrying solid and makes it ride: links a mover
// standing on the top, keeps it on the surface while the solid moves, hands
// the solid's speeds (turned into the mover's frame) to a rider that leaves
// it (0x4000), and marks a ram on the first player.
uint32_t Solid_carry_test(module_instance* m, uint32_t solid, uint32_t mover, uint32_t link,
                          int32_t point, uint32_t contact_flags, uint32_t fixed) {
  constexpr uint32_t kRefCur = 0;
  constexpr uint32_t kRefPrev = kRefCur + kVectorSize;
  constexpr uint32_t kCur = kRefPrev + kVectorSize;
  constexpr uint32_t kPrev = kCur + kVectorSize;
  constexpr uint32_t kSpeed = kPrev + kVectorSize;
  constexpr uint32_t kPivot = kSpeed + kVectorSize;
  constexpr uint32_t kTurn = kPivot + kVectorSize;
  constexpr uint32_t kMatrix = kTurn + kSvectorSize;
  port::fn_frame f(m, kMatrix + kMatrixSize);
  guest_rec mv{m, mover}, s{m, solid}, a = coll_area(m);
  guest_rec rc{m, f.local(kRefCur)}, rp{m, f.local(kRefPrev)}, cur{m, f.local(kCur)};
  const uint32_t airborne = mv.get(kObjAirborne);
  Solid_ref_points(m, solid, rc.addr, rp.addr, point);
  Coll_extent_set(m, mv.get(kObjCollExtent));
  const uint32_t id = mv.get(kObjSlotId);
  if (Solid_top_test(m, mover, solid, rc.addr, fixed) == 0) {
    if (mv.get(kObjRiding) == 0 || mv.get(kObjCarrier) != link) return 0;
    guest_rec v{m, f.local(kSpeed)};
    v.set(kVecX, s.get(kObjVelX));
    v.set(kVecY, s.get(kObjVelY));
    v.set(kVecZ, s.get(kObjVelZ));
    if (!(fixed != 0 && id != kFirstPlayerId)) {
      guest_rec t{m, f.local(kTurn)};
      if (fixed != 0) {
        angles_set(m, t.addr, mv.get(kSvX.within(kPlTurnOffset)), mv.get(kPlHeadingOffset),
                   mv.get(kSvZ.within(kPlTurnOffset)));
      } else {
        angles_set(m, t.addr, s.get(kObjAngleX) - mv.get(kObjAngleX),
                   s.get(kObjHeading) - mv.get(kObjHeading), s.get(kObjAngleZ) - mv.get(kObjAngleZ));
        if (id == kFirstPlayerId) {
          t.set(kSvX, t.get(kSvX) + mv.get(kSvX.within(kPlTurnOffset)));
          t.set(kSvY, t.get(kSvY) + mv.get(kPlHeadingOffset));
          t.set(kSvZ, t.get(kSvZ) + mv.get(kSvZ.within(kPlTurnOffset)));
        }
      }
      clear_bytes(m, f.local(kPivot), kVectorSize);
      RotMatrixYXZ(m, t.addr, f.local(kMatrix));
      Vector_rotate_about(m, f.local(kMatrix), v.addr, f.local(kPivot));
    }
    mv.set(kObjCarrier, 0);
    mv.set(kObjRiding, 0);
    mv.set(kObjVelX, mv.get(kObjVelX) + v.get(kVecX));
    mv.set(kObjVelZ, mv.get(kObjVelZ) + v.get(kVecZ));
    const int32_t drop = mv.get(kObjAirborne) == 0 ? kWalkOffDrop : 0;
    mv.set(kObjVelY, mv.get(kObjVelY) + v.get(kVecY) - drop);
    return kLeftSolid;
  }

  // The mover's own motion and the solid's, per axis.
  const int32_t own[3] = {mv.get(kObjPos16X) - mv.get(kObjPrevPos16X),
                          mv.get(kObjPos16Y) - mv.get(kObjPrevPos16Y),
                          mv.get(kObjPos16Z) - mv.get(kObjPrevPos16Z)};
  const int32_t carried[3] = {rc.get(kVecX) - rp.get(kVecX), rc.get(kVecY) - rp.get(kVecY),
                              rc.get(kVecZ) - rp.get(kVecZ)};
  a.set(kCollAirborne, mv.get(kObjAirborne));
  a.set(kCollStanding, mv.get(kObjRiding));
  vec_copy(m, mover + kObjPos16, cur.addr);
  vec_copy(m, mover + kObjPrevPos16, f.local(kPrev));
  Solid_carry_prev(m, solid, rc.addr, rp.addr, cur.addr, f.local(kPrev));
  const uint32_t r = Solid_model_push(m, solid, rc.addr, cur.addr, f.local(kPrev), fixed,
                                      mover_filter(m, mover));
  if (int32_t(r) < 0) return 0;
  if (r != 0) {
    bool follows = true;
    for (uint32_t i = 0; i < 3; ++i) {
      const int32_t d = own[i], c = carried[i];
      const bool with = (d != 0 && (d ^ c) >= 0) ||
                        int32_t(abs32(d)) >= int32_t(abs32(d - c)) - kRamSlack;
      follows = follows && with;
    }
    if (!follows && id == kFirstPlayerId && a.get(kCollStanding) == 0) {
      mv.set(kPlRamWord,
             ((contact_flags & kRamAmountMask) + mv.get(kPlRamWord)) | (contact_flags & ~kRamAmountMask));
      const uint32_t turn = (uint32_t(s.get(kObjHeading)) & kHalfwordMask) +
                            (uint32_t(mv.get(kPlHeadingOffset)) & kHalfwordMask) -
                            (uint32_t(mv.get(kObjHeading)) & kHalfwordMask) + kQuadrantBias;
      mv.set(kPlRamDirection, kRamDirection + ((turn >> kQuadrantShift) & kQuadrantMask));
    }
    if (a.get(kCollAirborne) == 0 && a.get(kCollStanding) != 0) {
      mv.set(kObjAirborne, 0);
      mv.set(kObjCarrier, link);
      mv.set(kObjRiding, a.get(kCollStanding));
    }
  }
  mv.set(kObjPos16X, cur.get(kVecX));
  mv.set(kObjPos16Z, cur.get(kVecZ));
  // QUIRK: with the solid's turn left out the second top test reads the
  // mover's whole-unit position, which is not rounded from the new x and z
  // until the end.
  if (Solid_top_test(m, mover, solid, rc.addr, fixed) != 0) {
    const int32_t h = load_s32(m, kTopWorkVector + kTopWorkY.offset);
    const int32_t y = mv.get(kObjPos16Y);
    if (h - kLinkAbove < y && y < h + kLinkBelow && mv.get(kObjAirborne) == 0) {
      mv.set(kObjCarrier, link);
      mv.set(kObjRiding, 1);
      mv.set(kObjPos16Y, h);
      mover_round(m, mover);
      return r;
    }
    mv.set(kObjPos16Y, cur.get(kVecY));
  } else {
    mv.set(kObjPos16Y, cur.get(kVecY));
    if (mv.get(kObjRiding) != 0) {
      mv.set(kObjCarrier, 0);
      mv.set(kObjRiding, 0);
      mv.set(kObjAirborne, airborne);
    }
  }
  mover_round(m, mover);
  return r;
}

// Pushes the mover's position out of every polygon of the solid's model
// (in the model's frame), restarting from the first group after every
// push, at most nine times. Returns 0 when it did not move, 0x80000000
// when the pushes did not settle, else the main code with the axis bits;
// a corrected axis is written 2 units beyond the pushed position.
uint32_t Solid_model_push(module_instance* m, uint32_t solid, uint32_t ref, uint32_t cur,
                          uint32_t prev, uint32_t fixed, uint32_t filter) {
  constexpr uint32_t kMatrix = 0;
  constexpr uint32_t kAngles = kMatrix + kMatrixSize;
  constexpr uint32_t kBox = kAngles + kSvectorSize;
  port::fn_frame f(m, kBox + kFootprintBoxFrame);
  guest_rec a = coll_area(m), c{m, cur};
  const uint32_t mat = f.local(kMatrix), angles = f.local(kAngles), box = f.local(kBox);
  a.set(kCollSideFlags, 0);
  clear_bytes(m, kCollArea + kCollPushP, kCollPushBytes);
  if (fixed == 0) {
    solid_angles(m, angles, solid, true);
    RotMatrix(m, angles, mat);
    Vector_rotate_about(m, mat, prev, ref);
    Vector_rotate_about(m, mat, cur, ref);
  }
  func_80030150(m, ref, kCollArea + kCollRef);
  func_80030150(m, prev, kCollArea + kCollPrev);
  func_80030150(m, cur, kCollArea + kCollPos);
  const int32_t ox = a.get(kCollX), oy = a.get(kCollY), oz = a.get(kCollZ);
  const int32_t rx = a.get(kCollRefX), ry = a.get(kCollRefY), rz = a.get(kCollRefZ);
  const uint32_t model = guest_rec{m, solid}.get(kObjModel);
  const uint32_t list = load_u32(m, model);
  uint32_t pushes = 0;
  bool quiet = false;
  for (;;) {
    a.set(kCollMotionX, a.get(kCollX) - a.get(kCollPrevX));
    a.set(kCollMotionY, a.get(kCollY) - a.get(kCollPrevY));
    a.set(kCollMotionZ, a.get(kCollZ) - a.get(kCollPrevZ));
    bool pushed = false;
    for (uint32_t g = list; !pushed && !group_list_end(m, g); g += kMapPolyGroupSize) {
      footprint_box_fill(m, box, g, rx, rz);
      if (footprint_test(m, box, group_first_type(m, g)) == 0) {
        quiet = false;
        continue;
      }
      const uint32_t count = guest_rec{m, g}.get(kGroupPolyCount);
      for (uint32_t i = 0; i < count && !pushed; ++i) {
        guest_rec p{m, group_poly(m, g, i)};
        if ((p.get(kPolyFlags) & kPolyPlayerOnly) && filter == 0) continue;
        footprint_box_heights(m, box, p.addr, ry);
        pushed = Poly_push_test(m, box, p.get(kPolyType)) != 0;
        quiet = false;
      }
    }
    if (!pushed && !quiet) break;
    push_carry_over(m);
    quiet = true;
    // The position stays in the model's frame when the pushes give up.
    if (++pushes == kPushLimit) return kContactGaveUp;
  }
  const int32_t nx = a.get(kCollX), ny = a.get(kCollY), nz = a.get(kCollZ);
  const uint32_t r = push_result(nx - ox, ny - oy, nz - oz);
  auto beyond = [](int32_t now, int32_t was) {
    return port::shl(uint32_t(now < was ? now - kPushBeyond : now + kPushBeyond),
                     port::kFractionBits);
  };
  if (nx != ox) c.set(kVecX, beyond(nx, ox));
  if (nz != oz) c.set(kVecZ, beyond(nz, oz));
  if (ny != oy) c.set(kVecY, beyond(ny, oy));
  if (fixed == 0) {
    solid_angles(m, angles, solid, false);
    RotMatrixYXZ(m, angles, mat);
    Vector_rotate_about(m, mat, cur, ref);
  }
  return r;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(solid_tests,
    PORT_FN(0x80051F08, Solid_carry_test),
    PORT_FN(0x80052674, Solid_top_test),
    PORT_FN(0x80052970, Solid_push_test),
    PORT_FN(0x80052B04, Solid_model_push),
    PORT_FN(0x800534E0, Solid_carry_prev),
    PORT_FN(0x800536B0, Solid_ref_points))
