/*
 * Runs a charge that counts down and then either goes off or is picked up by the player. Set-up
 * places it, the wait state counts and watches for the player, and the event state plays one of
 * two step sequences held in the same step byte. Flag 1648 is shared: while one charge's event has
 * it on, the others' counts stand still. Variants 1 and 2 leave their own flag on by either route,
 * and once both are on, the pair check moves the stage's flags forward.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_timed_charge.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

// Variant 2, point 1 reads 0x80137840 + 64 + 8 = 0x80137888. The target table sits 32 bytes lower,
// room for four points, so kPoint has to stay within 0 to 3 for both.
constexpr uint32_t kCameraPoints = 0x80137840;  // 4 points of 8 bytes per variant
constexpr uint32_t kTargets = 0x80137820;       // variant 2's target points
constexpr uint32_t kRecord = 0x80137760;
constexpr uint32_t kCameraPointsPerVariant = 32;

constexpr field<uint8_t> kVariant = kapu::kObjSubtype;
constexpr field<uint8_t> kStep{9};
// In the wait state this counts periods; the event reuses the byte as a plain frame counter, which
// works because steps 2 and 11 load it afresh before it is read.
constexpr field<uint8_t> kPeriods{12};  // whole 60-frame periods; the event's frame counter
constexpr field<uint8_t> kFrames{13};
constexpr field<int8_t> kPoint{14};
constexpr field<uint32_t> kEffect{68};
constexpr uint32_t kPeriodFrames = 60;

constexpr uint32_t kBusyFlag = 1648;
constexpr uint32_t kFlagOne = 1649, kFlagTwo = 1650;
constexpr uint32_t kSetupFlags = 0x06;
constexpr uint32_t kScale = 1024;
constexpr int32_t kLift = 10;
constexpr uint32_t kColour = 0x808080;

constexpr uint32_t kVolumeSize = 40, kVolumeMask = 0x8000, kVolumeKind = 0x4000000, kVolumeMode = 128;
constexpr uint32_t kPickUp = 10;

constexpr uint32_t kAimFrames = 30;
constexpr uint32_t kBlastClass = 0x4180, kBlastFlags = 5;
constexpr int32_t kBlastRise = 50;
constexpr uint32_t kSoundBlast = 164;
constexpr uint32_t kCellDamage = 10000, kCellFlags = 0xF0000;
constexpr uint32_t kMessagePlain = 62, kMessageVariant = 65, kTakenPlain = 63, kTakenDone = 64;
constexpr uint32_t kFollowCamera = 1;
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kLiftMotion = 48, kCarryMotion = 52;
constexpr uint32_t kVanishFrames = 16;
constexpr uint32_t kMotionEnded = 0x80;
constexpr uint32_t kPlayerVisible = 0x02;

bool holding(module_instance* m) { return func_80042238(m, kapu::kPl00Work) != 0; }
bool camera_moving(module_instance* m) { return func_8003A13C(m) != 0; }
void next(const guest_rec& w) { w.set(kStep, w.get(kStep) + 1); }
// Widens three halfwords to 16.16 words: 100 becomes 0x00640000 and -1 becomes 0xFFFF0000. The
// cast to unsigned comes before the shift so that negative coordinates shift cleanly.
void put_point16(module_instance* m, uint32_t to, uint32_t from) {
  const guest_rec p{m, from};
  store_u32(m, to, uint32_t(p.get(kapu::kSvX)) << 16);
  store_u32(m, to + 4, uint32_t(p.get(kapu::kSvY)) << 16);
  store_u32(m, to + 8, uint32_t(p.get(kapu::kSvZ)) << 16);
}
// It goes off: the effect 50 above, sound 164, the map cell's damage and
// the variant's flag. False while no effect work is free.
bool go_off(module_instance* m, const guest_rec& w) {
  // The effect work is claimed before anything else happens. If none is free, step 4 tries again
  // next frame, and the sound, damage and flag still happen only once.
  const uint32_t e = func_80031618(m);
  if (e == 0) return false;
  guest_rec fx{m, e};
  fx.set(kapu::kObjClassSubtype, kBlastClass);
  fx.set(kapu::kObjFlags, kBlastFlags);
  copy8(m, w.at(kW80Pos), e + kW80Pos);
  // Y grows downward, so subtracting raises the effect. This must follow the copy, which would
  // otherwise overwrite it.
  fx.set(kW80PosY, uint32_t(w.get(kW80PosY) - kBlastRise));
  Sound_call(m, kSoundBlast, 0, 0);
  switch (w.get(kVariant)) {
    case 2:
      // Variant 2 damages the map cell at its chosen target point; the other two damage the cell
      // they stand in.
      func_80037738(m, func_80048C60(m, kTargets + 8 * uint32_t(w.get(kPoint))) | kCellFlags, kCellDamage);
      Sce_flag_on(m, kFlagTwo);
      break;
    case 1:
      func_80037738(m, func_80048C60(m, w.at(kW80Pos)) | kCellFlags, kCellDamage);
      Sce_flag_on(m, kFlagOne);
      break;
    case 0:
      func_80037738(m, func_80048C60(m, w.at(kW80Pos)) | kCellFlags, kCellDamage);
      break;
    default:
      break;
  }
  // Comes after the switch so that the flag just set is counted.
  St05_charge_pair_check(m);
  // Step 5 polls the first byte at this address to learn when the effect is over.
  w.set(kEffect, e);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
  return true;
}

}  // namespace

// State 0: shown, scaled to a quarter, 10 above the ground.
uint32_t St05_timed_charge_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
  func_8002F9C4(m, work, 0);
  // ScaleMatrix multiplies the matrix in place, so it has to be reset first. In its fixed point
  // 4096 is one, which makes 1024 a quarter.
  work80_matrix_reset(m, work);
  const uint32_t v = f.local(0);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, v + 4 * i, kScale);
  store_u32(m, v + 12, 0);
  ScaleMatrix(m, work + kW80Matrix, v);
  w.set(kW80PosY, func_80048EA4(m, w.at(kW80Pos), 0, 0, w.get(kapu::kObjSlotId)) - kLift);
  w.set(kW80Colour, kColour);
  w.set(kW80HitWord, 0);
  w.set(kW80HitMask, 0);
  w.set(kW80Examine, kRecord);
  w.set(kStep, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 1: the count (held while any charge's event runs), the pick-up
// when the player addresses it, else its hit volume.
uint32_t St05_timed_charge_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Each period costs 61 calls, one to load kFrames and 60 to run it down. Starting from 2 periods
  // and 0 frames, 122 calls pass and the 123rd starts the event. Only the count is held by the
  // busy flag; the pick-up test and hit volume below still run.
  if (!Sce_flag_test(m, kBusyFlag)) {
    if (w.get(kFrames) != 0) {
      w.set(kFrames, w.get(kFrames) - 1);
    } else if (w.get(kPeriods) != 0) {
      w.set(kPeriods, w.get(kPeriods) - 1);
      w.set(kFrames, kPeriodFrames);
    } else {
      // Returning here means that going off wins if the player addresses the charge on the very
      // frame the count runs out.
      w.set(kStep, 0);
      w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      Sce_flag_on(m, kBusyFlag);
      return 0;
    }
  }
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
    // Skips the going-off steps: that route ends by leaving the step at 8, and the pick-up route
    // begins at 10.
    w.set(kStep, kPickUp);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    Sce_flag_on(m, kBusyFlag);
    return 0;
  }
  func_800341BC(m, w.at(kW80Pos), kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId), w.at(kW80HitWord),
                kVolumeKind, 0, kVolumeMode);
  return 0;
}

// State 2: going off (steps 0-7) or picked up (steps 10-15); freed at the
// end either way.
uint32_t St05_timed_charge_event(module_instance* m, uint32_t work) {
  // A step that is still waiting returns early and runs again next frame; one that breaks out of
  // the switch reaches next() and moves on by one. Steps 3 and 12 write their successor themselves
  // and return.
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t variant = w.get(kVariant);
  switch (w.get(kStep)) {
    case 0:
      // Needs the player held and the camera at rest before the next step takes the camera over.
      if (!holding(m) || camera_moving(m)) return 0;
      break;
    case 1:
      func_8001E6C0(m, 0, 0, 0);
      put_point16(m, kapu::kEventCameraEye, w.at(kW80Pos));
      put_point16(m, kapu::kEventCamera + kapu::kEcAngles,
                  kCameraPoints + kCameraPointsPerVariant * variant + 8 * uint32_t(w.get(kPoint)));
      break;
    case 2:
      if (camera_moving(m)) return 0;
      w.set(kPeriods, kAimFrames);
      break;
    case 3:
      // Decrements before testing, so 30 gives exactly 30 calls; the last one selects step 4,
      // which runs on the following call.
      w.set(kPeriods, w.get(kPeriods) - 1);
      if (w.get(kPeriods) == 0) w.set(kStep, 4);
      return 0;
    case 4:
      if (!go_off(m, w)) return 0;
      break;
    case 5:
      if (port::load_u8(m, w.get(kEffect)) != 0) return 0;
      func_80063BC8(m, w.at(kW80Pos), 2, 0, variant == 0 ? kMessagePlain : kMessageVariant);
      break;
    case 6:
      if (port::load_u8(m, kapu::kTalkReq) != 0) return 0;
      guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kFollowCamera);
      func_80039820(m);
      break;
    case 7:
    // Both routes end here. The busy flag goes off only after the player is released, letting
    // other charges count again. next() then leaves 8 or 16, which no case handles.
    case 15:
      if (camera_moving(m)) return 0;
      func_80042314(m, kapu::kPl00Work);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerVisible);
      func_80031A4C(m, work);
      Sce_flag_off(m, kBusyFlag);
      break;
    case 10:
      if (!holding(m)) return 0;
      store_u8(m, kapu::kPl0Mode, kHeldMode);
      store_u8(m, kapu::kPl0State, 0);
      store_u8(m, kapu::kPl0HoldAnim, kLiftMotion);
      store_u32(m, kapu::kPl0ParamWord, 0);
      break;
    case 11:
      store_u8(m, kapu::kPl0HoldAnim, kCarryMotion);
      w.set(kPeriods, kVanishFrames);
      break;
    case 12:
      // Tested before decrementing so that the counter rests at 0 instead of wrapping to 255. The
      // charge disappears on the 16th call, but it is the end of the player's motion that moves
      // the step on.
      if (w.get(kPeriods) != 0) w.set(kPeriods, w.get(kPeriods) - 1);
      if (w.get(kPeriods) == 0)
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
      if (port::load_u8(m, kapu::kPl0AnimControl) & kMotionEnded) w.set(kStep, 13);
      return 0;
    case 13:
      func_80063BC8(m, w.at(kW80Pos), 2, 0,
                    (Sce_flag_test(m, kFlagOne) || Sce_flag_test(m, kFlagTwo)) ? kTakenDone : kTakenPlain);
      break;
    case 14:
      if (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) return 0;
      // Taking a charge sets the same flag as its going off, so the pair check treats both
      // outcomes alike. Variant 0 sets none.
      if (variant == 1) Sce_flag_on(m, kFlagOne);
      if (variant == 2) Sce_flag_on(m, kFlagTwo);
      St05_charge_pair_check(m);
      break;
    default:
      return 0;
  }
  next(w);
  return 0;
}

// With both variants' flags: the brightness and the stage's flags move on.
uint32_t St05_charge_pair_check(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kLightA = 1397, kLightB = 1398;
  constexpr uint32_t kBothLit = 8, kOneLit = 4, kNoneLit = 5;
  constexpr uint32_t kGroupBothLit = 741, kGroupElse = 742;
  constexpr uint32_t kElseFlag = 517, kSceneFlag = 2016, kChargeFlag = 566, kDoneFlag = 518;
  // Returns 0 and changes nothing until both flags are on, so callers can run it after any charge.
  if (!Sce_flag_test(m, kFlagOne) || !Sce_flag_test(m, kFlagTwo)) return 0;
  const bool a = Sce_flag_test(m, kLightA) != 0, b = Sce_flag_test(m, kLightB) != 0;
  if (a && b) {
    func_8001E3F0(m, kBothLit);
    func_8001E390(m, kGroupBothLit);
  } else {
    // Reached unless both 1397 and 1398 are on: exactly one gives 4, neither gives 5. Flag 517 is
    // set only on this branch.
    func_8001E3F0(m, (a || b) ? kOneLit : kNoneLit);
    Sce_flag_on(m, kElseFlag);
    func_8001E390(m, kGroupElse);
  }
  Sce_flag_off(m, kSceneFlag);
  Sce_flag_off(m, kChargeFlag);
  Sce_flag_on(m, kDoneFlag);
  store_u8(m, kapu::kWarpAllowed, 1);
  return 1;
}

}  // namespace q5_st05

using namespace q5_st05;

// The helpers in the unnamed namespace have no entry, since only the functions above call them.
PORT_GAME_FILE(st05_timed_charge,
    PORT_FN(0x8012A96C, St05_timed_charge_init),
    PORT_FN(0x8012AA30, St05_timed_charge_wait),
    PORT_FN(0x8012AB24, St05_timed_charge_event),
    PORT_FN(0x8012AFA0, St05_charge_pair_check))
