// Vector, distance and heading math: moving along a heading in 16.16 fixed
// point, rounding 16.16 positions to whole units, rotating about a pivot,
// distances, and headings and pitches between two points. The geometry
// library's routines run the executable's own code through the imports.
//
// All arithmetic is the console's 32-bit two's complement; divisions
// truncate toward zero.
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"

#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

using port::guest_rec;

constexpr int32_t kTangentShift = 12;  // dx / (dz >> 12) is the tangent x 4096

// Kind classes: kinds below 32 keep bit 4, kinds 0xA0..0xBF are 128, the
// others keep their top three bits.
constexpr uint32_t kKindLowLimit = 32;
constexpr uint32_t kKindLowClassBit = 0x10;
constexpr uint32_t kKindClassMask = 0xE0;
constexpr uint32_t kKindUpperFxIds = 0xA0;  // the 72-byte pool's ids 0xA0..0xBF
constexpr uint32_t kKindClass72 = 128;


// Distance of two SVECTORs.
// QUIRK: each difference is cut to 16 bits, so points more than 32767 apart
// on an axis measure short.
uint32_t distance3_cut(module_instance* m, uint32_t a, uint32_t b) {
  guest_rec pa{m, a}, pb{m, b};
  int32_t dx = port::sext16(pb.get(kSvX) - pa.get(kSvX));
  int32_t dy = port::sext16(pb.get(kSvY) - pa.get(kSvY));
  int32_t dz = port::sext16(pb.get(kSvZ) - pa.get(kSvZ));
  return SquareRoot0(m, sq(dx) + sq(dy) + sq(dz));
}

// dz^2 + dx^2 of two SVECTORs, differences in 32 bits.
uint32_t flat_distance_sq(module_instance* m, uint32_t a, uint32_t b) {
  guest_rec pa{m, a}, pb{m, b};
  int32_t dx = pb.get(kSvX) - pa.get(kSvX);
  int32_t dz = pb.get(kSvZ) - pa.get(kSvZ);
  return sq(dz) + sq(dx);
}

// Adds the displacement d to the 16.16 position at `pos` and rounds the
// result into the whole-unit position at `out`.
void move_position(module_instance* m, uint32_t pos, uint32_t d, uint32_t out) {
  guest_rec p{m, pos}, dv{m, d};
  p.set(kVecX, p.get(kVecX) + dv.get(kVecX));
  p.set(kVecY, p.get(kVecY) + dv.get(kVecY));
  p.set(kVecZ, p.get(kVecZ) + dv.get(kVecZ));
  func_80030150(m, pos, out);
}

}  // namespace

// The class of an object kind: kinds below 32 keep bit 4, kinds 0xA0..0xBF
// are the 72-byte works' class 128, the others keep their top three bits.
uint32_t func_8002FE74(module_instance* m, uint32_t kind) {
  port::fn_frame f(m);
  if (kind < kKindLowLimit) return kind & kKindLowClassBit;
  if ((kind & kKindClassMask) == kKindUpperFxIds) return kKindClass72;
  return kind & kKindClassMask;
}

// The displacement of one step along heading h: speed s forward (negative:
// backwards, with the side offset mirrored), v vertical and w sideways, each
// unit worth 1/16 of a world unit in the 16.16 result at `out`.
uint32_t func_80030058(module_instance* m, uint32_t out, uint32_t heading, uint32_t speed,
                       uint32_t vertical, uint32_t side) {
  constexpr uint32_t kMatrix = 0;
  constexpr uint32_t kLocal = kMatrix + kMatrixSize;
  port::fn_frame f(m, kLocal + kVectorSize);
  int32_t s = port::sext16(speed);
  int32_t v = port::sext16(vertical);
  int32_t w = port::sext16(side);
  uint32_t angle = heading;
  if (s < 0) {
    angle = heading + kHalfTurn;
    w = -w;
    s = -s;
  }
  uint32_t mat = f.local(kMatrix);
  matrix_set_identity(m, mat);
  RotMatrixY(m, angle, mat);

  guest_rec local{m, f.local(kLocal)};
  local.set(kVecX, port::mul(uint32_t(w), kFixedOne));
  local.set(kVecY, port::mul(uint32_t(v), kFixedOne));
  local.set(kVecZ, port::mul(uint32_t(-s), kFixedOne));
  local.set(kVecPad, 0);
  ApplyMatrixLV(m, mat, local.addr, out);
  guest_rec{m, out}.set(kVecPad, 0);
  return 0;
}

// Rounds a 16.16 VECTOR into an SVECTOR (halves go toward +infinity); the
// fourth halfword of `out` is not written.
uint32_t func_80030150(module_instance* m, uint32_t in, uint32_t out) {
  port::fn_frame f(m);
  guest_rec src{m, in}, dst{m, out};
  dst.set(kSvX, round_16_16(src.get(kVecX)));
  dst.set(kSvY, round_16_16(src.get(kVecY)));
  dst.set(kSvZ, round_16_16(src.get(kVecZ)));
  return 0;
}

// Moves a player-sized work's own 16.16 position along its heading.
uint32_t func_8002FF34(module_instance* m, uint32_t work, uint32_t speed, uint32_t vertical,
                       uint32_t side) {
  port::fn_frame f(m, kVectorSize);
  uint32_t d = f.local(0);
  int32_t heading = guest_rec{m, work}.get(kObjHeading);
  func_80030058(m, d, uint32_t(heading), speed, vertical, side);
  move_position(m, work + kPlPos16, d, work + kPlPos);
  return 0;
}

// Moves the 16.16 position `pos` along heading h and stores its whole-unit
// value in `out`.
uint32_t func_8002FFC4(module_instance* m, uint32_t out, uint32_t pos, uint32_t heading,
                       uint32_t speed, uint32_t vertical, uint32_t side) {
  port::fn_frame f(m, kVectorSize);
  uint32_t d = f.local(0);
  func_80030058(m, d, heading, speed, vertical, side);
  move_position(m, pos, d, out);
  return 0;
}

// Rotates the VECTOR `point` in place about `pivot` by the matrix.
uint32_t Vector_rotate_about(module_instance* m, uint32_t matrix, uint32_t point, uint32_t pivot) {
  constexpr uint32_t kOffset = 0;
  constexpr uint32_t kRotated = kVectorSize;
  port::fn_frame f(m, 2 * kVectorSize);
  guest_rec p{m, point}, c{m, pivot};
  guest_rec t{m, f.local(kOffset)}, r{m, f.local(kRotated)};
  t.set(kVecX, p.get(kVecX) - c.get(kVecX));
  t.set(kVecY, p.get(kVecY) - c.get(kVecY));
  t.set(kVecZ, p.get(kVecZ) - c.get(kVecZ));
  ApplyMatrixLV(m, matrix, t.addr, r.addr);
  p.set(kVecX, c.get(kVecX) + r.get(kVecX));
  p.set(kVecY, c.get(kVecY) + r.get(kVecY));
  p.set(kVecZ, c.get(kVecZ) + r.get(kVecZ));
  return 0;
}

// ---- distances ------------------------------------------------------------------

// Distance between two works' positions, each difference cut to 16 bits.
uint32_t func_80030254(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  return distance3_cut(m, a + kObjPos, b + kObjPos);
}

// Distance between two SVECTORs, each difference cut to 16 bits.
uint32_t func_800302E4(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  return distance3_cut(m, a, b);
}

// Distance between two SVECTORs on the ground plane (x and z).
uint32_t func_80030374(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  return SquareRoot0(m, flat_distance_sq(m, a, b));
}

// Square of the ground-plane distance between two SVECTORs.
uint32_t func_800303CC(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  return flat_distance_sq(m, a, b);
}

// ---- headings and pitch -------------------------------------------------------------

// Heading from a to b (16.16 VECTORs).
// QUIRK: a z difference below one unit (0 <= dz < 4096 before the shift)
// counts as none, while a negative one of any size counts.
uint32_t func_800310CC(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  guest_rec pa{m, a}, pb{m, b};
  int32_t dx = pb.get(kVecX) - pa.get(kVecX);
  int32_t dz = pb.get(kVecZ) - pa.get(kVecZ);
  int32_t q = port::sar(dz, kTangentShift);
  if (q > 0) return catan(m, uint32_t(port::div_s(dx, q))) + kHeadingPlusZ;
  if (q < 0) return (0u - catan(m, uint32_t(port::div_s(-dx, q)))) & kAngleMask;
  return dx < 0 ? kHeadingMinusX : kHeadingPlusX;
}

// Heading from a to b (SVECTORs).
// QUIRK: the x difference is cut to 16 bits.
uint32_t func_80031198(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  guest_rec pa{m, a}, pb{m, b};
  int32_t x = int32_t(port::shl(uint32_t(pb.get(kSvX) - pa.get(kSvX)), 16));
  int32_t dz = pb.get(kSvZ) - pa.get(kSvZ);
  if (dz > 0) return catan(m, uint32_t(port::div_s(x, dz * 16))) + kHeadingPlusZ;
  if (dz < 0) return (0u - catan(m, uint32_t(port::div_s(-x, dz * 16)))) & kAngleMask;
  return x < 0 ? kHeadingMinusX : kHeadingPlusX;
}

// Heading from a to b by the library's two-argument arctangent.
// QUIRK: the result is not reduced to 12 bits (straight along -z gives 4096).
uint32_t Heading_atan2(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  guest_rec pa{m, a}, pb{m, b};
  int32_t dx = pb.get(kSvX) - pa.get(kSvX);
  int32_t dz = pb.get(kSvZ) - pa.get(kSvZ);
  return ratan2(m, uint32_t(dx), uint32_t(dz)) + kHeadingPlusZ;
}

// Pitch from a to b: the negated angle of the height difference over the
// horizontal distance, as a 12-bit angle.
uint32_t Pitch_atan2(module_instance* m, uint32_t a, uint32_t b) {
  port::fn_frame f(m);
  guest_rec pa{m, a}, pb{m, b};
  uint32_t r = SquareRoot0(m, flat_distance_sq(m, a, b));
  int32_t dy = pb.get(kSvY) - pa.get(kSvY);
  return (0u - ratan2(m, r, uint32_t(dy))) & kAngleMask;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(vec_math,
    PORT_FN(0x8002FE74, func_8002FE74),
    PORT_FN(0x8002FF34, func_8002FF34),
    PORT_FN(0x8002FFC4, func_8002FFC4),
    PORT_FN(0x80030058, func_80030058),
    PORT_FN(0x80030150, func_80030150),
    PORT_FN(0x800301A8, Vector_rotate_about),
    PORT_FN(0x80030254, func_80030254),
    PORT_FN(0x800302E4, func_800302E4),
    PORT_FN(0x80030374, func_80030374),
    PORT_FN(0x800303CC, func_800303CC),
    PORT_FN(0x800310CC, func_800310CC),
    PORT_FN(0x80031198, func_80031198),
    PORT_FN(0x80031268, Heading_atan2),
    PORT_FN(0x8003129C, Pitch_atan2))
