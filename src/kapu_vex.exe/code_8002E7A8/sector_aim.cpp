// Where one object stands relative to another's facing (sector flags), the
// velocity and pitch that carry a thrown or fired object to a point on a
// gravity arc, a straight velocity toward a point, and moving one model
// part into a work of its own.
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

using port::guest_rec;

constexpr uint32_t kWedgeUnitShift = 9;  // shift 9 compares 1:1 (45 degrees)
constexpr uint32_t kSpeedScale = 256;    // a speed unit in velocity units
constexpr uint32_t kDefaultGravity = 256;
constexpr int32_t kPitchStraightDown = 1024;

// |a| << (9 - shift) compared with b, the shift count taken modulo 32 and
// the shifted value wrapping in 32 bits.
bool wedge_less(uint32_t magnitude, uint32_t shift, int32_t bound) {
  return int32_t(port::shl(magnitude, kWedgeUnitShift - shift)) < bound;
}

// The guest stack area of one view rotation: the matrix, the offset b - a
// and the flag word RotTrans writes.
constexpr uint32_t kViewMatrix = 0;
constexpr uint32_t kViewOffset = kViewMatrix + kMatrixSize;
constexpr uint32_t kViewFlagWord = kViewOffset + kSvectorSize;
constexpr uint32_t kViewFrameBytes = kViewFlagWord + 8;

// Turns b - a (each component cut to 16 bits) into the frame of a viewer at
// a facing `heading`, leaving the local offset as a VECTOR at `out`: +z
// points along the heading. `frame` is kViewFrameBytes of the caller's
// guest stack frame.
void rotate_into_view(module_instance* m, uint32_t frame, uint32_t a, uint32_t b,
                      uint32_t heading, uint32_t out) {
  guest_rec pa{m, a}, pb{m, b}, v{m, frame + kViewOffset};
  v.set(kSvX, pb.get(kSvX) - pa.get(kSvX));
  v.set(kSvY, pb.get(kSvY) - pa.get(kSvY));
  v.set(kSvZ, pb.get(kSvZ) - pa.get(kSvZ));
  uint32_t mat = frame + kViewMatrix;
  matrix_set_identity(m, mat);
  RotMatrixY(m, kHeadingPlusZ - heading, mat);
  SetRotMatrix(m, mat);
  SetTransMatrix(m, mat);
  RotTrans(m, v.addr, out, frame + kViewFlagWord);
}

// The sector flags of the local offset at `d` for the wedge shifts of the
// sector record.
uint32_t sector_flags(module_instance* m, uint32_t d, uint32_t sector) {
  guest_rec local{m, d};
  int32_t x = local.get(kVecX);
  int32_t y = local.get(kVecY);
  int32_t z = local.get(kVecZ);
  guest_rec shifts{m, sector};
  uint32_t s_front = shifts.get(kSectorShiftFront);
  uint32_t s_level = shifts.get(kSectorShiftLevel);
  uint32_t s_side = shifts.get(kSectorShiftSide);
  uint32_t flags = 0;
  if (x < 0) flags |= kSectorLeft;
  if (y < 0) flags |= kSectorAbove;
  if (z < 0)
    flags |= kSectorBehind;
  else if (wedge_less(abs32(x), s_front, z))
    flags |= kSectorFront;
  if (wedge_less(abs32(y), s_level, int32_t(abs32(z)))) flags |= kSectorLevel;
  if (wedge_less(abs32(z), s_side, int32_t(abs32(x)))) flags |= kSectorSide;
  return flags;
}

// The vertical velocity of a launch at `speed` that covers `reach`
// horizontally under `gravity`.
int32_t arc_vertical_velocity(int32_t dy, int32_t speed, int32_t reach, int32_t gravity) {
  int32_t k = imul(speed, kSpeedScale);
  return port::div_s(imul(dy, k), reach) - port::div_s(imul(gravity, reach >> 1), speed);
}

}  // namespace

// ---- sector flags -------------------------------------------------------------------

// Where work b stands seen from work a facing `heading`: its sector flags,
// with b's offset in a's frame left as a VECTOR at `out`.
uint32_t func_80030628(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out,
                       uint32_t heading) {
  port::fn_frame f(m, kViewFrameBytes);
  rotate_into_view(m, f.base(), a + kObjPos, b + kObjPos, heading, out);
  return sector_flags(m, out, sector);
}

// The same with a's own heading.
uint32_t func_80030604(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out) {
  port::fn_frame f(m);
  int32_t heading = guest_rec{m, a}.get(kObjHeading);
  return func_80030628(m, a, b, sector, out, uint32_t(heading));
}

// The same between the two works' second points (+196), with a's heading.
uint32_t func_80030418(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out) {
  port::fn_frame f(m, kViewFrameBytes);
  int32_t heading = guest_rec{m, a}.get(kObjHeading);
  rotate_into_view(m, f.base(), a + kObjTarget, b + kObjTarget, uint32_t(heading), out);
  return sector_flags(m, out, sector);
}

// Behind (16), inside the front wedge (2) or neither (0), for two SVECTORs.
uint32_t Sector_test_flat(module_instance* m, uint32_t a, uint32_t b, uint32_t sector,
                          uint32_t heading) {
  constexpr uint32_t kLocal = kViewFrameBytes;
  port::fn_frame f(m, kLocal + kVectorSize);
  uint32_t d = f.local(kLocal);
  rotate_into_view(m, f.base(), a, b, heading, d);
  guest_rec local{m, d};
  int32_t x = local.get(kVecX);
  int32_t z = local.get(kVecZ);
  if (z < 0) return kSectorBehind;
  uint32_t s_front = guest_rec{m, sector}.get(kSectorShiftFront);
  if (wedge_less(abs32(x), s_front, z)) return kSectorFront;
  return 0;
}

// ---- launch aiming ------------------------------------------------------------------

// The velocity (at `vel`) and frame count (at `frames`) of a launch from
// `from` to `to` at `speed`; a nonzero `limit` caps the horizontal reach used
// for the vertical velocity. Returns the frame count.
uint32_t Launch_velocity(module_instance* m, uint32_t from, uint32_t to, uint32_t vel,
                         uint32_t frames, uint32_t speed, uint32_t limit, uint32_t gravity) {
  port::fn_frame f(m);
  guest_rec p0{m, from}, p1{m, to}, v{m, vel};
  int32_t dx = p1.get(kSvX) - p0.get(kSvX);
  int32_t dy = p1.get(kSvY) - p0.get(kSvY);
  int32_t dz = p1.get(kSvZ) - p0.get(kSvZ);
  int32_t e = int32_t(speed), lim = int32_t(limit), g = int32_t(gravity);
  uint32_t h2 = sq(dz) + sq(dx);
  int32_t w = int32_t(SquareRoot0(m, h2 + sq(dy)));
  int32_t u = int32_t(SquareRoot0(m, h2));
  if (e == 0 || w == 0) {
    v.set(kSvX, 0);
    v.set(kSvY, 0);
    v.set(kSvZ, 0);
    port::store_u16(m, frames, 0);
    return 0;
  }
  int32_t reach = (lim != 0 && u >= lim) ? lim : u;
  int32_t k = imul(e, kSpeedScale);
  int32_t vy = reach != 0 ? arc_vertical_velocity(dy, e, reach, g) : imul(dy, k);
  int32_t vx = port::div_s(imul(dx, k), w);
  int32_t vz = port::div_s(imul(dz, k), w);
  v.set(kSvX, uint32_t(vx));
  v.set(kSvY, uint32_t(vy));
  v.set(kSvZ, uint32_t(vz));
  int32_t n = port::div_s(w, e);
  port::store_u16(m, frames, uint32_t(n));
  return uint32_t(n);
}

// Launches work a toward b's point +196: velocity into a, frame count into
// b's +202, gravity as a's vertical acceleration.
uint32_t func_80030968(module_instance* m, uint32_t a, uint32_t b, uint32_t speed, uint32_t limit,
                       uint32_t gravity) {
  port::fn_frame f(m);
  guest_rec w{m, a}, target{m, b};
  Launch_velocity(m, a + kObjPos, b + kObjTarget, a + kObjVel, target.at(kObjTargetFrames), speed,
                  limit, gravity);
  w.set(kObjAccelX, 0);
  w.set(kObjAccelY, gravity);
  w.set(kObjAccelZ, 0);
  return 0;
}

// Launches work a toward b's second point under the default gravity 256.
uint32_t func_80030934(module_instance* m, uint32_t a, uint32_t b, uint32_t speed,
                       uint32_t limit) {
  port::fn_frame f(m);
  return func_80030968(m, a, b, speed, limit, kDefaultGravity);
}

// The pitch of a launch from `from` to `to` (16-bit signed angle); straight
// up or down (+-1024) for a target without horizontal distance.
uint32_t func_80030D30(module_instance* m, uint32_t from, uint32_t to, uint32_t speed,
                       uint32_t limit, uint32_t gravity) {
  port::fn_frame f(m);
  int32_t c = int32_t(speed), lim = int32_t(limit);
  if (c == 0) return 0;
  guest_rec p0{m, from}, p1{m, to};
  int32_t dx = p1.get(kSvX) - p0.get(kSvX);
  int32_t dz = p1.get(kSvZ) - p0.get(kSvZ);
  int32_t r0 = int32_t(SquareRoot0(m, sq(dz) + sq(dx)));
  int32_t reach = (lim != 0 && r0 >= lim) ? lim : r0;
  if (reach == 0)
    return uint32_t(p0.get(kSvY) < p1.get(kSvY) ? kPitchStraightDown : -kPitchStraightDown);
  int32_t dy = p1.get(kSvY) - p0.get(kSvY);
  int32_t vy = arc_vertical_velocity(dy, c, reach, int32_t(gravity));
  uint32_t angle = ratan2(m, port::mul(uint32_t(c), kSpeedScale), uint32_t(vy));
  return uint32_t(port::sext16(uint32_t(kPitchStraightDown) - angle));
}

// The launch pitch from work a to b's second point under gravity 256.
uint32_t Aim_pitch_obj(module_instance* m, uint32_t a, uint32_t b, uint32_t speed, uint32_t limit) {
  port::fn_frame f(m);
  return func_80030D30(m, a + kObjPos, b + kObjTarget, speed, limit, kDefaultGravity);
}

// The launch pitch from work a to b's second point under the given gravity.
uint32_t Aim_pitch_obj_g(module_instance* m, uint32_t a, uint32_t b, uint32_t speed,
                         uint32_t limit, uint32_t gravity) {
  port::fn_frame f(m);
  return func_80030D30(m, a + kObjPos, b + kObjTarget, speed, limit, gravity);
}

// Sets a's velocity straight toward `target` at `speed` (no acceleration)
// and the frames it takes; returns the x velocity. The speed must not be 0.
uint32_t func_80030EE8(module_instance* m, uint32_t a, uint32_t target, uint32_t speed) {
  port::fn_frame f(m);
  guest_rec w{m, a}, t{m, target};
  int32_t dx = t.get(kSvX) - w.get(kObjPosX);
  int32_t dy = t.get(kSvY) - w.get(kObjPosY);
  int32_t dz = t.get(kSvZ) - w.get(kObjPosZ);
  int32_t n = int32_t(SquareRoot0(m, sq(dy) + sq(dx) + sq(dz)));
  int32_t frames = 0, vx = 0, vy = 0, vz = 0;
  if (n != 0) {
    int32_t c = int32_t(speed);
    frames = port::div_s(n, c);
    int32_t k = imul(c, kSpeedScale);
    vx = port::div_s(imul(dx, k), n);
    vy = port::div_s(imul(dy, k), n);
    vz = port::div_s(imul(dz, k), n);
  }
  w.set(kObjAccelZ, 0);
  w.set(kObjAccelX, 0);
  w.set(kObjAccelY, 0);
  w.set(kObjFrames, uint32_t(frames));
  w.set(kObjVelZ, uint32_t(vz));
  w.set(kObjVelY, uint32_t(vy));
  w.set(kObjVelX, uint32_t(vx));
  return uint32_t(vx);
}

// ---- part detaching ---------------------------------------------------------------

// Moves part `part` of model work a into work b: b takes the part's matrix,
// position and part byte, a's part byte becomes 255.
uint32_t Obj_part_detach(module_instance* m, uint32_t a, uint32_t b, uint32_t part) {
  port::fn_frame f(m);
  guest_rec src{m, a}, dst{m, b};
  uint32_t part_matrix = a + kObjPartMatrix + part * kMatrixSize;
  for (uint32_t i = 0; i < kMatrixSize; i += 4)
    port::store_u32(m, b + kDetMatrix + i, port::load_u32(m, part_matrix + i));

  dst.set(kDetParent, a);
  dst.set(kDetColour, kDetNeutralColour);
  uint32_t entries = guest_rec{m, src.get(kObjModel)}.get(kModelPartEntries);
  dst.set(kObjModel, entries + part * kPartEntrySize + kPartEntrySize);

  guest_rec pos{m, a + kObjPartPos + part * kSvectorSize};
  int32_t x = pos.get(kSvX), y = pos.get(kSvY), z = pos.get(kSvZ);
  dst.set(kDetPosX, x);
  dst.set(kObjPosX, x);
  dst.set(kDetPosY, y);
  dst.set(kObjPosY, y);
  dst.set(kDetPosZ, z);
  dst.set(kObjPosZ, z);
  dst.set(kObjPos16X, port::shl(x, 16));
  dst.set(kObjPos16Y, port::shl(y, 16));
  dst.set(kObjPos16Z, port::shl(z, 16));

  port::field<uint8_t> part_byte = kObjPartByte.nth(part, kObjPartByteStride);
  dst.set(kDetPartByte, src.get(part_byte));
  src.set(part_byte, kPartDetached);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(sector_aim,
    PORT_FN(0x80030418, func_80030418),
    PORT_FN(0x80030604, func_80030604),
    PORT_FN(0x80030628, func_80030628),
    PORT_FN(0x8003081C, Sector_test_flat),
    PORT_FN(0x80030934, func_80030934),
    PORT_FN(0x80030968, func_80030968),
    PORT_FN(0x800309E0, Launch_velocity),
    PORT_FN(0x80030CB8, Aim_pitch_obj),
    PORT_FN(0x80030CF0, Aim_pitch_obj_g),
    PORT_FN(0x80030D30, func_80030D30),
    PORT_FN(0x80030EE8, func_80030EE8),
    PORT_FN(0x80031324, Obj_part_detach))
