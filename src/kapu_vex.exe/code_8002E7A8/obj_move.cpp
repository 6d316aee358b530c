// Moving a work along its heading, turn steps toward a point, clamped angle
// differences, sector (cone) tests and the direction of a hit source.
// Angles are 12-bit: 4096 is a full turn and values wrap.
#include "src/kapu_vex.exe/code_8002E7A8/obj_move.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"

namespace kapu {
namespace {

constexpr int32_t kEighthTurn = 512;
constexpr uint32_t kOpposite = 0x800;  // XOR turns a direction around

// Direction codes of func_80031F84 (bits 16-17).
constexpr uint32_t kSourceRear = 0x10000;
constexpr uint32_t kSourceSideA = 0x20000;
constexpr uint32_t kSourceSideB = 0x30000;

// The fixed point a source without its own position is measured against.
constexpr uint32_t kHitOrigin = 0x80097CF4;
constexpr uint32_t kSourceOwnPosBit = 0x01;  // the low byte of the source's fourth halfword

// Turn of at most `step` toward heading `h` from `current`; the whole
// difference while it is below twice the step.
uint32_t turn_toward(uint32_t h, uint32_t current, uint32_t step) {
  uint32_t d = (h - current) & kAngleMask;
  int32_t mag = d < uint32_t(kHalfTurn) ? int32_t(d) : kFullTurn - int32_t(d);
  int32_t s = sext16(step);
  // QUIRK: the step is doubled as a signed value but compared unsigned.
  if (uint32_t(mag) >= uint32_t(2 * s)) mag = s;
  return uint32_t(sext16(uint32_t(d <= uint32_t(kHalfTurn) ? mag : -mag)));
}

// h lies within `half` of `angle` (half as a signed 16-bit value).
bool within(uint32_t h, uint32_t angle, uint32_t half) {
  int32_t hw = sext16(half);
  return int32_t((h - angle + uint32_t(hw)) & kAngleMask) <= 2 * hw;
}

using heading_fn = uint32_t (*)(module_instance*, uint32_t, uint32_t);

uint32_t cone(module_instance* m, heading_fn heading, bool back_sector, uint32_t p,
              uint32_t angle1, uint32_t half1, uint32_t q, uint32_t angle2, uint32_t half2) {
  uint32_t h = heading(m, p, q);
  if (!within(h, angle1, half1)) return 0;
  uint32_t second = back_sector ? angle2 - uint32_t(kHalfTurn) : angle2;
  return within(h, second, half2) ? 1 : 0;
}

}  // namespace

namespace body {

// Moves a work along its heading by a forward, vertical and sideways speed
// (sixteenths of a unit) and rounds its whole-unit position. Reached through
// the hook table, so a mod may replace it.
uint32_t func_8002FEA4(module_instance* m, uint32_t work, uint32_t speed, uint32_t vertical,
                       uint32_t side) {
  fn_frame f(m, kVectorSize);
  uint32_t d = f.local(0);
  guest_rec w{m, work}, dv{m, d};
  func_80030058(m, d, uint32_t(w.get(kObjHeading)), speed, vertical, side);
  w.set(kObjPos16X, uint32_t(w.get(kObjPos16X)) + uint32_t(dv.get(kVecX)));
  w.set(kObjPos16Y, uint32_t(w.get(kObjPos16Y)) + uint32_t(dv.get(kVecY)));
  w.set(kObjPos16Z, uint32_t(w.get(kObjPos16Z)) + uint32_t(dv.get(kVecZ)));
  func_80030150(m, work + kObjPos16, work + kObjPos);
  return 0;
}

}  // namespace body

// Heading turn toward b seen from a: at most `step`, signed.
uint32_t func_80031BEC(module_instance* m, uint32_t a, uint32_t b, uint32_t current,
                       uint32_t step) {
  fn_frame f(m);
  return turn_toward(func_80031198(m, a, b), current, step);
}

// Pitch turn toward b seen from a: at most `step`, signed.
uint32_t func_80031CA4(module_instance* m, uint32_t a, uint32_t b, uint32_t current,
                       uint32_t step) {
  fn_frame f(m);
  return turn_toward(Pitch_atan2(m, a, b), current, step);
}

// The shortest signed difference from angle b to angle a, clamped to
// -limit..limit.
uint32_t func_80031D5C(module_instance* m, uint32_t a, uint32_t b, uint32_t limit) {
  fn_frame f(m);
  uint32_t d = a - b;
  if (d & 0x8000) d += kFullTurn;
  int32_t e = sext16(d);
  int32_t lim = sext16(limit);
  int32_t r;
  if (e < kHalfTurn) r = e < lim ? e : lim;
  else r = kFullTurn - e < lim ? e - kFullTurn : -lim;
  return uint32_t(sext16(uint32_t(r)));
}

// 1 when q lies within half1 of angle1 seen from p and p within half2 of
// angle2 seen from q (16.16 points).
uint32_t func_80031DCC(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2) {
  fn_frame f(m);
  return cone(m, func_800310CC, true, p, angle1, half1, q, angle2, half2);
}

// 1 when the heading from p to q lies within half1 of angle1 and within
// half2 of angle2 (16.16 points).
uint32_t func_80031E60(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2) {
  fn_frame f(m);
  return cone(m, func_800310CC, false, p, angle1, half1, q, angle2, half2);
}

// func_80031DCC for SVECTOR points.
uint32_t func_80031EF0(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2) {
  fn_frame f(m);
  return cone(m, func_80031198, true, p, angle1, half1, q, angle2, half2);
}

// Where a hit came from relative to a facing: the low 12 bits an angle,
// bits 16-17 the sector (0 front, 1 rear; with `four_way` 2 and 3 the sides).
uint32_t func_80031F84(module_instance* m, uint32_t a, uint32_t b, uint32_t facing,
                       uint32_t four_way) {
  fn_frame f(m);
  uint32_t h = (load_u8(m, b + kSvPad.offset) & kSourceOwnPosBit) ? func_80031198(m, a, b)
                                                                   : func_80031198(m, b, kHitOrigin);
  if (!four_way) {
    uint32_t x = (h - facing) & kAngleMask;
    if (x >= uint32_t(kQuarterTurn) && x < uint32_t(3 * kQuarterTurn))
      return (h & kAngleMask) | kSourceRear;
    return (h & kAngleMask) ^ kOpposite;
  }
  uint32_t x = (uint32_t(sext16(h)) - facing) & kAngleMask;
  if (x < uint32_t(kEighthTurn) || x >= uint32_t(kFullTurn - kEighthTurn))
    return (h & kAngleMask) ^ kOpposite;
  if (x < uint32_t(kQuarterTurn + kEighthTurn))
    return ((h + kQuarterTurn) & kAngleMask) | kSourceSideA;
  if (x < uint32_t(kHalfTurn + kEighthTurn)) return (h & kAngleMask) | kSourceRear;
  return ((h - kQuarterTurn) & kAngleMask) | kSourceSideB;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_move,
    PORT_HOOK_BODY(0x8002FEA4, body::func_8002FEA4),
    PORT_FN(0x80031BEC, func_80031BEC),
    PORT_FN(0x80031CA4, func_80031CA4),
    PORT_FN(0x80031D5C, func_80031D5C),
    PORT_FN(0x80031DCC, func_80031DCC),
    PORT_FN(0x80031E60, func_80031E60),
    PORT_FN(0x80031EF0, func_80031EF0),
    PORT_FN(0x80031F84, func_80031F84))
