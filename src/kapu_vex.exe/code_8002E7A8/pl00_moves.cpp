// Player services: the button layout, the move along the true heading, the
// arm steps of a running shot, the upper-body shot animation choices, the
// shot-busy test and switching shots off.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The upper-body shot animations per direction quadrant, as the module's
// data image holds them (words, slot B first).
const uint8_t kArmChoiceBytes[32] = {97, 0, 0, 0, 99, 0, 0, 0, 96, 0, 0, 0, 98, 0, 0, 0,
                                     65, 0, 0, 0, 67, 0, 0, 0, 64, 0, 0, 0, 66, 0, 0, 0};

namespace {

// The choices of each slot, and the choice outside walks and moving jumps.
constexpr uint32_t kArmChoicesB = kArmChoices;
constexpr uint32_t kArmChoicesA = kArmChoices + 16;
constexpr uint32_t kArmDefaultA = 64;
constexpr uint32_t kArmDefaultB = 96;
constexpr uint32_t kQuadrantLast = 3;

// Mask numbers of a configuration row that make the direction records.
constexpr uint32_t kMaskForward = 0;
constexpr uint32_t kMaskBack = 1;
constexpr uint32_t kMaskSide1 = 4;
constexpr uint32_t kMaskSide3 = 5;

uint32_t arm_anim(module_instance* m, uint32_t w, uint32_t choices, uint32_t fallback) {
  guest_rec pl{m, w};
  int32_t state = sext8(pl.get(kPl00State));
  uint32_t q = pl.get(kPl00Quadrant);
  if ((state == int32_t(kStWalk) || state == int32_t(kStMoveJump)) && q <= kQuadrantLast)
    return load_u32(m, choices + 4 * q);
  return fallback;
}

}  // namespace

// Loads configuration row `row` into the button masks and builds the four
// direction records (forward axis pair and mask, cross axis pair and mask).
uint32_t func_800425FC(module_instance* m, uint32_t w, uint32_t row) {
  fn_frame f(m);
  uint32_t src = kPl00ButtonRows + kPl00ButtonRowBytes * row;
  for (uint32_t k = 0; k < kPl00ButtonCount; ++k)
    store_u16(m, w + kPl00Buttons + 2 * k, load_u16(m, src + 2 * k));
  auto mask = [&](uint32_t k) { return load_u16(m, w + kPl00Buttons + 2 * k); };
  const uint32_t fb = mask(kMaskForward) | mask(kMaskBack);
  const uint32_t sides = mask(kMaskSide1) | mask(kMaskSide3);
  const uint32_t records[4][4] = {
      {fb, mask(kMaskForward), sides, mask(kMaskSide3)},
      {sides, mask(kMaskSide1), fb, mask(kMaskForward)},
      {fb, mask(kMaskBack), sides, mask(kMaskSide1)},
      {sides, mask(kMaskSide3), fb, mask(kMaskBack)},
  };
  for (uint32_t q = 0; q < 4; ++q)
    for (uint32_t i = 0; i < 4; ++i)
      store_u16(m, w + kPl00DirRecords + kPl00DirRecordBytes * q + 2 * i, records[q][i]);
  return 0;
}

// Moves the player along its true heading (without the body's turn offset)
// by forward, vertical and side speeds.
uint32_t Pl00_move(module_instance* m, uint32_t w, uint32_t fwd, uint32_t v, uint32_t s) {
  fn_frame f(m);
  guest_rec pl{m, w};
  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) - pl.get(kPl00HeadOffset)));
  func_8002FEA4(m, w, fwd, v, s);
  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) + pl.get(kPl00HeadOffset)));
  return 0;
}

// Steps the running slot-A shot through its weapon's shot routine.
uint32_t Pl00_arm_step_a(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t weapon = guest_rec{m, w}.get(kPl00WeaponA);
  return call_address(m, load_u32(m, kPl00ArmStepTableA + 4 * uint32_t(weapon)), w);
}

// Steps the running slot-B shot through its weapon's shot routine.
uint32_t Pl00_arm_step_b(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t weapon = guest_rec{m, w}.get(kPl00WeaponB);
  return call_address(m, load_u32(m, kPl00ArmStepTableB + 4 * uint32_t(weapon)), w);
}

// The slot-A upper-body shot animation for the player's state and direction.
uint32_t Pl00_arm_anim_a(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return arm_anim(m, w, kArmChoicesA, kArmDefaultA);
}

// The slot-B upper-body shot animation for the player's state and direction.
uint32_t Pl00_arm_anim_b(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return arm_anim(m, w, kArmChoicesB, kArmDefaultB);
}

// 1 while a shot runs or a follow-up shot may still start.
uint32_t func_8004324C(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  return pl.get(kPl00Shot) >= kShotRunning || pl.get(kPl00FollowUp) != 0 ? 1 : 0;
}

// Ends any shot and forbids new ones; the upper body takes the whole-body
// animation again and the per-slot permissions stay.
uint32_t Pl00_shot_enable_off(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  pl.set(kPl00FollowUp, 0);
  pl.set(kPl00Shot, 0);
  pl.set(kPl00Anim2Req, pl.get(kPl00AnimReq));
  pl.set(kPl00Anim2Frame, pl.get(kPl00AnimFrame));
  pl.set(kPl00ShotEnable, pl.get(kPl00ShotEnable) & ~kShotAllowed);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_moves,
    PORT_FN(0x80041E90, Pl00_move),
    PORT_FN(0x800423A0, Pl00_shot_enable_off),
    PORT_FN(0x800423DC, Pl00_arm_anim_b),
    PORT_FN(0x80042458, Pl00_arm_anim_a),
    PORT_FN(0x800425FC, func_800425FC),
    PORT_FN(0x800426F8, Pl00_arm_step_a),
    PORT_FN(0x80042734, Pl00_arm_step_b),
    PORT_FN(0x8004324C, func_8004324C))
