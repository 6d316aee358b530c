/*
 * Runs one creature's work frame by frame. St00_emerger_main picks the mode routine by the work's
 * state, then animates, scales, shadows and places the body on what that routine left.
 * St00_emerger_act in turn picks a behaviour; the behaviours report their end only by raising
 * kRuinFinished, and act alone reads that flag, moves on and clears it. The flag word, sub-state
 * and depth in the work are the state the routines share.
 */
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_emerger.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;

constexpr int32_t kFullScale = 4096;
constexpr uint32_t kFlagsAtSetUp = kEmergerSpent | kEmergerVolume | kEmergerScaled;  // 44
constexpr uint32_t kZoneKind = 0;
constexpr int32_t kZoneAim = -96;
constexpr uint32_t kLying = 255;
constexpr uint32_t kStateClearBlock = 844;  // +844..+851
constexpr uint32_t kHitClearBlock = 860;    // +860..+867

constexpr uint32_t kShadowSize = 48, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kVolumeSize = 80, kVolumeSide = 0x8000;
constexpr uint32_t kVolumeWord = 0x04880000, kVolumeExtra = 0x800000, kVolumeLinks = 128;

constexpr uint32_t kWait = 0, kGrow = 1;
constexpr uint16_t kGrownClass = 0x4003;  // class 3, variant 0x40
constexpr uint32_t kHurtingKinds = 0x18000000;
constexpr uint32_t kNear = 320000;  // squared
// The timer loads 7 and the loading frame already grows once; counts 6 down to 0 give seven more
// steps, and -1 takes the last one. The depth is then 8 * 256 + 2048 = 4096, exactly kFullScale,
// so the frame count and both depth steps must change together.
constexpr int16_t kGrowFrames = 7;
constexpr int32_t kGrowStep = 64, kGrowLast = 512;
constexpr int32_t kDepthStep = 256, kDepthLast = 2048;

// Read without sign extension, so the masks below work on a plain 16-bit value; set_flags replaces
// the whole word.
uint32_t flags(guest_rec w) { return uint16_t(w.get(kLeapFlags)); }
void set_flags(guest_rec w, uint32_t f) { w.set(kLeapFlags, int16_t(f)); }
void grow(module_instance* m, uint32_t work, int32_t forward, int32_t depth) {
  func_8002FEA4(m, work, uint32_t(forward), 0, 0);
  guest_rec w{m, work};
  w.set(kEmergerDepth, w.get(kEmergerDepth) + depth);
}

}  // namespace

// The frame: start kept, a random word, the mode routine, the animation,
// the depth scale, the shadow, the harmless body volume, the hit word
// cleared.
uint32_t St00_emerger_main(module_instance* m, const emerger_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Reset before the mode routine, so a flash set by St00_emerger_damage lasts for that one frame.
  w.set(kapu::kObjColour, kRuinColourNormal);
  save_frame_start(m, work);
  w.set(kLeapRandom, uint16_t(rand(m)));
  run_state(m, c.modes, work, kObjState.offset);
  // Read after the mode routine, so an animation number it has just written takes effect in the
  // same frame.
  const uint32_t anim = w.get(kObjAnimNumber);
  if (anim == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, anim, 0);
  }
  // Comes after the mode routine, so this frame's growth already shows; a depth of 0 flattens the
  // model and 4096 leaves it unscaled.
  if (flags(w) & kEmergerScaled) ScaleMatrix(m, work + kEmergerMatrix, work + kEmergerScale);
  func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if (flags(w) & kEmergerVolume) {
    copy8(m, work + kRuinModelCentre, work + kLeapVolumePos);
    // The power is merged into the low bits of the volume word; both behaviours set it to 0 on
    // their first call.
    func_800341BC(m, work + kLeapVolumePos, kVolumeSize, 0, kVolumeSide,
                  w.get(kapu::kObjSlotId), work + kLeapHitRecord,
                  kVolumeWord | w.get(kLeapPower), kVolumeExtra, kVolumeLinks);
  }
  // Cleared only after the mode routine has had its chance to read it, so one hit is not counted
  // again on the next frame.
  w.set(kLeapHitWord, 0);
  return 0;
}

// Mode 0: flat (depth 0), the body volume on, hits ignored, hit points
// from the class record, then mode 1 waiting with animation 0.
uint32_t St00_emerger_init(module_instance* m, const emerger_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRuinTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kEmergerDepth, 0);
  w.set(kEmergerScaleX, kFullScale);
  w.set(kEmergerScaleY, kFullScale);
  w.set(kapu::kObjScaleX, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleY, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleZ, int16_t(kRuinScaleNormal));
  port::clear_bytes(m, work + kHitClearBlock, 8);
  port::clear_bytes(m, work + kStateClearBlock, 8);
  // Overwrites bits left in the word; kEmergerSensorOn is not among the new ones, so act skips the
  // sensor call and keeps kEmergerSensor clear.
  set_flags(w, kFlagsAtSetUp);
  func_80036478(m, work + kLeapTargetRecord, kZoneKind, uint32_t(kZoneAim));
  const int16_t hit_points = guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowHitPoints);
  w.set(kRuinHitPoints, hit_points);
  w.set(kRuinMaxHitPoints, hit_points);
  w.set(kRuinPrevHitPoints, hit_points);
  w.set(kWorkCollRecord, c.animation);
  w.set(kapu::kObjExamineBox, 0);
  // From the next frame the work is in mode 1, so this set-up runs once.
  ruin_set_states(w, 1, kWait, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kEmergerLying, kLying);
  w.set(kapu::kObjColour, kRuinColourNormal);
  return 0;
}

// Mode 1: the sensor, the damage step, the behaviour; a finished wait
// starts the growth, a finished growth hands the work to class 3.
uint32_t St00_emerger_act(module_instance* m, const emerger_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((flags(w) & kEmergerSensorOn) && func_8003648C(m, work + kLeapTargetRecord, work) != 0) {
    set_flags(w, flags(w) | kEmergerSensor);
  } else {
    set_flags(w, flags(w) & ~kEmergerSensor);
  }
  // Comes before the behaviour dispatch, so a growth started by damage runs its first step in this
  // same call.
  if (flags(w) & kRuinDamageable) St00_emerger_damage(m, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (w.get(kLeapAccumulator) != 0) w.set(kLeapAccumulator, int16_t(w.get(kLeapAccumulator) - 1));
  if (!(flags(w) & kRuinFinished)) return 0;
  const uint32_t behaviour = w.get(kObjBehaviour);
  if (behaviour == kGrow) {
    // With the state back at 0 the new class begins at its first mode; the rest of
    // St00_emerger_main still runs on the work this frame.
    w.set(kapu::kObjStateWord, 0);
    w.set(kapu::kObjClassSubtype, kGrownClass);
  } else if (behaviour == kWait) {
    w.set(kObjBehaviour, kGrow);
  }
  // The wait leaves its sub-state at 1; without this reset the growth would skip its first step,
  // which loads the timer.
  w.set(kObjSubStateStep, 0);
  // Left set, the flag would end the next behaviour on its first frame.
  set_flags(w, flags(w) & ~kRuinFinished);
  return 0;
}

// Every hit sounds 163; hits of the hurting kinds cost hit points and
// flash; at 0 the growth starts.
uint32_t St00_emerger_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kLeapHitWord);
  if ((hit & kHitDamageMask) == 0) return 0;
  Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
  if (!(hit & kHurtingKinds)) return 0;
  const int16_t before = w.get(kRuinHitPoints);
  w.set(kRuinPrevHitPoints, before);
  // The result may go below 0: 10 points and a hit of 12 leave -2, which starts the growth just as
  // 0 does.
  const int16_t left = int16_t(uint32_t(int32_t(before)) - (hit & kHitDamageMask));
  w.set(kRuinHitPoints, left);
  if (left <= 0) {
    ruin_enter(w, kGrow);
    set_flags(w, (flags(w) & ~(kRuinDamageable | kEmergerSpent)) | kEmergerSpent);
  }
  w.set(kapu::kObjColour, kRuinColourFlash);
  return 0;
}

// Behaviour 0: lies still until the player is near.
uint32_t St00_emerger_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 0);
    w.set(kObjSubState, 1);
    w.set(kLeapPower, 0);
  }
  // Tests the sub-state as it was on entry, so the distance is checked on the first call too;
  // exactly 320000, a distance of about 566, counts as near.
  if (sub_state <= 1 && w.get(kWorkPlayerDist) <= kNear) set_flags(w, flags(w) | kRuinFinished);
  return 0;
}

// Behaviour 1: 8 frames of 256 depth and 4 units ahead, then a last frame
// of 2048 and 32 units.
uint32_t St00_emerger_grow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kEmergerLying, 0);
    w.set(kObjAnimNumber, 0);
    w.set(kObjSubState, 1);
    w.set(kLeapPower, 0);
    w.set(kLeapTimer, kGrowFrames);
  } else if (sub_state == 1) {
    const int16_t t = int16_t(w.get(kLeapTimer) - 1);
    w.set(kLeapTimer, t);
    if (t < 0) {
      grow(m, work, kGrowLast, kDepthLast);
      set_flags(w, flags(w) | kRuinFinished);
      return 0;
    }
  } else {
    return 0;
  }
  // Reached by the first call as well as by each count down to 0, which makes the eight equal
  // steps.
  grow(m, work, kGrowStep, kDepthStep);
  return 0;
}

namespace {

// Modes, behaviours (wait, grow) and the animation table.
constexpr emerger_tables kEmerger{0x8011C000, 0x8011C00C, 0x8011C014};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

// Main, init and act are bound to kEmerger because they take the tables; the other three need only
// the work.
PORT_GAME_FILE(st00_emerger,
    PORT_LIB_FN(0x801062EC, St00_emerger_main, kEmerger),
    PORT_LIB_FN(0x8010648C, St00_emerger_init, kEmerger),
    PORT_LIB_FN(0x80106584, St00_emerger_act, kEmerger),
    PORT_FN(0x801066D8, St00_emerger_wait),
    PORT_FN(0x8010673C, St00_emerger_grow),
    PORT_FN(0x80106800, St00_emerger_damage))
