/*
 * Runs one gunship as a table-driven state machine whose shared state is a flag word in its work
 * record. Each frame the main routine calls the current state's routine, then animates the model,
 * tests the ground and submits a hit volume that is given the address of the hit word. The flying
 * state reads that word first, so a fatal hit stops gun, turn and height in the same frame, then
 * steers, picks the animation and calls the phase routine. Phases ask for turns or attacks through
 * flags and end by raising the done flag, which moves the gunship to its next phase.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_gunship.h"

#include <algorithm>

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/twin_shots.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimControl;
using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;
using kapu::kObjPosY;

constexpr field<uint8_t> kClassLife{8};
constexpr field<uint8_t> kClassRadius{10};
constexpr int32_t kLifeUnit = 16;
// A placement is 8 bytes: x, y and z as 16-bit values, then the heading in the fourth halfword.
constexpr field<int16_t> kPlaceHeading{6};

constexpr uint32_t kFlagsAtStart = kGunshipVulnerable | kGunshipOnCourse;
constexpr uint32_t kAttackKind = 11;
constexpr uint32_t kSize = 512;
constexpr uint32_t kColourHit = 0x7FFF;
// The top is the highest speed that may still grow, not the highest reached: 16 becomes 24, and 24
// stays.
constexpr int32_t kSpeedStep = 8, kSpeedTop = 23;
constexpr uint32_t kAnimEnded = 0xFF;
constexpr uint32_t kIdleAnim = 0, kHitAnim = 1, kCrashAnim = 2, kWreckAnim = 3;
constexpr uint32_t kFlyState = 1, kEndState = 2;
// These values index the phase table and must keep its order.
constexpr uint32_t kWaitPhase = 0, kRunPhase = 1, kTurnPhase = 2, kCrashPhase = 3;

// The first model part's angles as the pose routines leave them.
constexpr uint32_t kPartAngleX = 0x1F800128;
constexpr uint32_t kPartAngleZ = 0x1F80012C;

constexpr uint32_t kFloorContact = 0x1000;
constexpr uint32_t kVolumeSize = 192, kVolumeMask = 0x8000;
constexpr uint32_t kVolumeKindBits = 0x05880000;
constexpr uint32_t kVolumeDestroyed = 0x80;

constexpr uint32_t kHitKinds = 0x18000000;
// The flag bits that survive destruction; all others are dropped before the destroyed and done
// bits are added.
constexpr uint32_t kKeepOnDestroy = 0xFD1C;
constexpr uint32_t kDestroyedAndDone = kGunshipDestroyed | kGunshipDone;

constexpr int32_t kPitchStep = 32, kPitchTop = 512;
constexpr uint32_t kShotEvery = 4;
// Limits on a squared distance: 768 squared is 0x90000 and 1536 squared is 0x240000, so near means
// below 768 and far means above 1536.
constexpr uint32_t kNear = 0x8FFFF, kFar = 0x240001;
constexpr uint32_t kSoundApproach = 336;

constexpr int32_t kTurnStep = 32, kBankStep = 8, kBankTop = 128;
constexpr uint32_t kSwayCount = 36;
// A full turn is 4096 units, so 4080 + 32 wraps to 16.
constexpr uint32_t kHeadingMask = 0xFFF;

constexpr int32_t kProbeTurnOffset = 128;
constexpr uint32_t kProbeTurning = 768, kProbeAhead = 6144;
constexpr uint32_t kGroundKind = 0xFFFF;
// Height is negative upwards, so ground at -640 counts as high and ground at -639 does not.
constexpr int32_t kHighGround = -639;
constexpr int32_t kHighCruise = -1216, kLowCruise = -832;

uint32_t flags(const guest_rec& w) { return w.get(kGunshipFlags); }
void set_flags(const guest_rec& w, uint32_t bits) { w.set(kGunshipFlags, flags(w) | bits); }
void clear_flags(const guest_rec& w, uint32_t bits) { w.set(kGunshipFlags, flags(w) & ~bits); }

}  // namespace

// Finds the point `ahead` along `heading` and leaves it in `probe`. `scratch` must hold 24 bytes:
// three words of displacement, then three words of position. Both are added in 16.16 fixed point,
// and the height is set to 0 because only x and z are wanted.
void gunship_probe(module_instance* m, uint32_t work, uint32_t heading, uint32_t ahead, uint32_t scratch,
                   uint32_t probe) {
  const guest_rec w{m, work};
  const uint32_t disp = scratch, probe32 = scratch + 12;
  func_80030058(m, disp, heading, ahead, 0, 0);
  store_u32(m, probe32, uint32_t(w.get(kapu::kObjPos16X)) + load_u32(m, disp));
  store_u32(m, probe32 + 4, 0);
  store_u32(m, probe32 + 8, uint32_t(w.get(kapu::kObjPos16Z)) + load_u32(m, disp + 8));
  func_80030150(m, probe32, probe);
}

// The frame: frame-start copies, the random word, the state routine, the
// animation (posed with the pitch and bank until destroyed), map contact
// and the hit volume at the model's reference point.
uint32_t St05_gunship_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Reset before the state routine runs, so the hit colour set by the damage step lasts a single
  // frame unless another hit follows.
  w.set(kapu::kObjColour, kColourNormal);
  // Must be copied before the state routine: a routine that writes 0xFF here afterwards forces the
  // animation to start anew below, even when its number is unchanged.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kGunshipRandom, rand(m));
  call_address(m, load_u32(m, kGunshipStates + 4 * w.get(kapu::kObjState)), work, work + kGunshipExt);

  const uint32_t e = w.get(kObjAnimNumber);
  const bool same = e == w.get(kObjAnimPrev);
  // Once destroyed, or during the hit animation, the pose is used as it comes, without the pitch
  // and bank.
  if ((flags(w) & kGunshipDestroyed) || e == kHitAnim) {
    if (same) {
      func_80032488(m, work);
    } else {
      func_800322A8(m, work, e, 0);
    }
  } else {
    if (same) {
      func_80032538(m, work);
    } else {
      func_80032304(m, work, e, 0);
    }
    // The angles go in after the pose routine has written its own and before the next call uses
    // them. Bank shows only at pitch 0, so a gunship rearing up to fire appears level from side to
    // side.
    const int32_t pitch = w.get(kGunshipPitch);
    port::store_u16(m, kPartAngleX, uint32_t(pitch));
    port::store_u16(m, kPartAngleZ, pitch == 0 ? uint32_t(w.get(kGunshipBank)) : 0);
    func_8003346C(m, work);
  }

  w.set(kGunshipOnGround, 0);
  const uint32_t contact = func_8004B414(m, work);
  w.set(kGunshipContact, contact);
  // On the ground means the contact word lacks the floor bit and the height equals the looked-up
  // one exactly.
  if (!(contact & kFloorContact) && w.get(kObjPosY) == int32_t(func_80048E6C(m, work)))
    w.set(kGunshipOnGround, 1);
  func_800341BC(m, work + kGunshipRefPoint, kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                w.at(kGunshipHit), w.get(kGunshipRadius) | kVolumeKindBits, kVolumeSource,
                (flags(w) & kGunshipDestroyed) ? kVolumeDestroyed : 0);
  // Cleared only after the state routine has had its chance to read it, so a hit is not counted
  // again on the next frame.
  w.set(kGunshipHit, 0);
  return 0;
}

// State 0: the flags, the class's hit radius and hit points, the attack
// record, the model, the placement record's position and heading; then
// state 1 with animation 0 to start.
uint32_t St05_gunship_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  // -1 means no sway is running.
  w.set(kGunshipSwayIndex, uint32_t(-1));
  w.set(kGunshipShots, 0);
  w.set(kGunshipTimer, 0);
  w.set(kGunshipHold, 0);
  w.set(kGunshipFlags, kFlagsAtStart);
  const uint32_t table = load_u32(m, kapu::kClassRecords960);
  // The table holds one 4-byte pointer per class, each leading to that class's record.
  const guest_rec cls{m, load_u32(m, table + 4 * w.get(kapu::kObjClass))};
  w.set(kGunshipRadius, cls.get(kClassRadius));
  port::clear_bytes(m, w.at(kGunshipContact), 16);
  w.set(kGunshipClimb, kSpeedStep);
  w.set(kGunshipDescent, kSpeedStep);
  func_80036478(m, work + kGunshipAttack, kAttackKind, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kGunshipPitch, 0);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kapu::kObjColour, kColourNormal);
  // The object's parameter is a signed byte that picks the 8-byte placement.
  const guest_rec place{m, kGunshipPlaces + 8 * uint32_t(load_s8(m, w.at(kapu::kObjParam)))};
  w.set(kGunshipBank, 0);
  w.set(kObjHeading, uint32_t(place.get(kPlaceHeading)));
  const int32_t x = place.get(kapu::kSvX), y = place.get(kapu::kSvY), z = place.get(kapu::kSvZ);
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
  // The position is kept twice, as whole units and as 16.16 fixed point; both copies must be
  // written together.
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kObjAnimNumber, kIdleAnim);
  // No animation has this number, so the main routine sees a change and starts animation 0 this
  // same frame.
  w.set(kObjAnimPrev, 0xFF);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjGroundRec, kGunshipProbe);
  w.set(kapu::kObjSubState, 0);
  w.set(kapu::kObjState, kFlyState);
  w.set(kapu::kObjBehaviour, kWaitPhase);
  // The class byte counts units of 16 hit points: a value of 10 gives 160.
  const uint32_t life = uint32_t(kLifeUnit * int32_t(cls.get(kClassLife)));
  w.set(kGunshipLife, life);
  w.set(kGunshipLifeMax, life);
  w.set(kGunshipLifeBefore, life);
  return 0;
}

// State 1: damage, hold and course, gun, turn and height (until
// destroyed), the animation by the flags, the phase routine and the next
// phase once it is done.
uint32_t St05_gunship_fly(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Runs first so that the destroyed flag it may set already holds for the steps below.
  if (flags(w) & kGunshipVulnerable) St05_gunship_damage(m, work, ext);
  St05_gunship_hold_course(m, work, ext);
  if (!(flags(w) & kGunshipDestroyed)) {
    St05_gunship_gun(m, work, ext);
    St05_gunship_turn_bank(m, work, ext);
    St05_gunship_height(m, work, ext);
  }
  const bool ended = w.get(kObjAnimControl) == kAnimEnded;
  switch (w.get(kObjAnimNumber)) {
    case kCrashAnim:
      if (ended) w.set(kObjAnimNumber, kWreckAnim);
      break;
    case kHitAnim:
      if (ended) {
        if (flags(w) & kGunshipHitNow) {
          w.set(kObjAnimNumber, kHitAnim);
          // The number stays the same on a repeated hit, so the previous number is spoiled to
          // restart the animation.
          w.set(kObjAnimPrev, 0xFF);
        } else {
          w.set(kObjAnimNumber, kIdleAnim);
        }
      }
      // Tested after the hit handling so that the crash pose wins over both a repeat and a return
      // to idle.
      if (flags(w) & kGunshipCrashPose) w.set(kObjAnimNumber, kCrashAnim);
      break;
    case kIdleAnim:
      if (flags(w) & kGunshipHitNow) w.set(kObjAnimNumber, kHitAnim);
      if (flags(w) & kGunshipCrashPose) w.set(kObjAnimNumber, kCrashAnim);
      break;
    default:
      break;
  }
  // On the frame of destruction the old phase's routine still runs once; the done flag then leads
  // to the crash phase below.
  call_address(m, load_u32(m, kGunshipPhases + 4 * w.get(kapu::kObjBehaviour)), work, ext);
  if (!(flags(w) & kGunshipDone)) return 0;
  const bool destroyed = (flags(w) & kGunshipDestroyed) != 0;
  // The living gunship goes from waiting to running, then alternates between turning and running.
  // Destruction diverts any of these to the crash phase, whose end enters state 2.
  switch (w.get(kapu::kObjBehaviour)) {
    case kWaitPhase:
    case kTurnPhase:
      w.set(kapu::kObjBehaviour, destroyed ? kCrashPhase : kRunPhase);
      break;
    case kRunPhase:
      w.set(kapu::kObjBehaviour, destroyed ? kCrashPhase : kTurnPhase);
      break;
    case kCrashPhase:
      w.set(kapu::kObjState, kEndState);
      w.set(kapu::kObjBehaviour, kWaitPhase);
      break;
    default:
      break;
  }
  // The next phase must begin at step 0 with the done flag down, or it would end on its first
  // frame.
  w.set(kapu::kObjSubStateStep, 0);
  clear_flags(w, kGunshipDone);
  return 0;
}

// The frame's hit: damaging kinds take hit points (0 destroys) with sound
// 160 and a flash, others only sound 163; either sets the hit flag.
uint32_t St05_gunship_damage(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  const uint32_t d = w.get(kGunshipHit);
  // Without a new hit the flag falls again, so it marks the current frame only.
  if (!(d & kHitDamageBits)) {
    clear_flags(w, kGunshipHitNow);
    return 0;
  }
  if (d & kHitKinds) {
    w.set(kGunshipLifeBefore, uint32_t(w.get(kGunshipLife)));
    w.set(kGunshipLife, uint32_t(w.get(kGunshipLife)) - d);
    // Raising the done flag together with the destroyed one ends the current phase at once instead
    // of waiting for its routine.
    if (w.get(kGunshipLife) <= 0) w.set(kGunshipFlags, (flags(w) & kKeepOnDestroy) | kDestroyedAndDone);
    Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
    w.set(kapu::kObjColour, kColourHit);
  } else {
    Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
  }
  set_flags(w, kGunshipHitNow);
  return 0;
}

// The hold counts down first; then the course check, which turns itself
// off once the gunship has left its course.
uint32_t St05_gunship_hold_course(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  if (flags(w) & kGunshipHolding) {
    // The course check is skipped while the hold counts. A hold of 2 skips two frames; the third
    // clears the flag and checks again.
    if (w.get(kGunshipHold) > 0) {
      w.set(kGunshipHold, uint32_t(w.get(kGunshipHold) - 1));
      return 0;
    }
    clear_flags(w, kGunshipHolding);
  }
  if ((flags(w) & kGunshipOnCourse) &&
      St05_course_test(m, uint32_t(w.get(kapu::kObjPosX)), uint32_t(w.get(kapu::kObjPosZ)),
                       gunship_quadrant(w.get(kObjHeading))) == 1)
    clear_flags(w, kGunshipOnCourse);
  return 0;
}

// 1 when (x, z) lies beyond the course edge the direction of travel faces.
uint32_t St05_course_test(module_instance* m, uint32_t xw, uint32_t zw, uint32_t quadrant) {
  fn_frame f(m);
  // The course is L-shaped: west of x 512 it spans z 4096 to 8372, and east of that z -512 to
  // 8372. Positions exactly on an outer edge are still inside.
  constexpr int32_t kWest = -2120, kEast = 6656, kNorth = -512, kSouth = 8372;
  constexpr int32_t kSplitX = 512, kSplitZ = 4096;
  constexpr uint32_t kSouthBand = uint32_t(kSouth - kSplitZ);
  const int32_t x = int16_t(xw), z = int16_t(zw);
  // One unsigned comparison tests both ends of the band: z 4000 gives -96, which wraps to 65440
  // and is outside, while z 8372 gives 4276 and is still inside.
  const bool outside_south_band = uint16_t(z - kSplitZ) > kSouthBand;
  bool off = false;
  if (x < kSplitX) {
    switch (quadrant) {
      case 0: off = x < kWest || z < kSplitZ; break;
      case 1: off = x < kWest || outside_south_band; break;
      case 2: off = x < kWest || z > kSouth; break;
      default: off = outside_south_band; break;
    }
  } else if (z > kSplitZ) {
    switch (quadrant) {
      case 0: off = x > kEast; break;
      case 1: off = z > kSouth; break;
      default: off = x > kEast || z > kSouth; break;
    }
  } else {
    switch (quadrant) {
      case 1: off = z < kNorth; break;
      case 2: off = x > kEast; break;
      default: off = x > kEast || z < kNorth; break;
    }
  }
  return off ? 1 : 0;
}

// The attack pitch: it rises while an attack is wanted, shots every fourth
// frame once reared up, and sinks again; the approach sound within 768,
// again only after 1536.
uint32_t St05_gunship_gun(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  // A hit animation cancels the attack, so the pitch sinks and the gunship must rear up again
  // before firing.
  if (w.get(kObjAnimNumber) == kHitAnim) clear_flags(w, kGunshipAttackWanted);
  if (!(flags(w) & kGunshipAttackWanted)) {
    w.set(kGunshipShots, 0);
    clear_flags(w, kGunshipAttackWanted | kGunshipReared);
    if (w.get(kGunshipPitch) > 0) w.set(kGunshipPitch, uint32_t(w.get(kGunshipPitch) - kPitchStep));
  } else if (flags(w) & kGunshipReared) {
    // The counter counts frames, not shots: it fires at 0, 4, 8 and so on, starting the frame
    // after rearing up completes.
    if (uint32_t(w.get(kGunshipShots)) % kShotEvery == 0) Obj_fire_twin_shots(m, work);
    w.set(kGunshipShots, uint32_t(w.get(kGunshipShots) + 1));
  } else if (w.get(kGunshipPitch) >= kPitchTop) {
    w.set(kGunshipPitch, kPitchTop);
    set_flags(w, kGunshipReared);
  } else {
    // From level, 16 frames of 32 reach 512; the following frame sets the reared flag.
    w.set(kGunshipPitch, uint32_t(w.get(kGunshipPitch) + kPitchStep));
  }
  const uint32_t d = w.get(kapu::kObjDistPl0);
  // The gap between the near and far limits keeps the sound from repeating while the player hovers
  // around one distance.
  if (d <= kNear && !(flags(w) & kGunshipApproached)) {
    set_flags(w, kGunshipApproached);
    Sound_call2(m, kSoundApproach, work + kapu::kObjPos);
  }
  if (d >= kFar) clear_flags(w, kGunshipApproached);
  return 0;
}

// Turning by 32 a frame with the bank leaning into the turn; straight
// ahead the bank returns to 0 and an idle sway from the table starts.
uint32_t St05_gunship_turn_bank(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  const int32_t bank = w.get(kGunshipBank);
  // Left is tested first and wins if both turn flags are set. Either turn stops the sway.
  if (flags(w) & kGunshipTurnLeft) {
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kTurnStep) & kHeadingMask);
    if (bank >= -(kBankTop - 1)) w.set(kGunshipBank, uint32_t(bank - kBankStep));
    w.set(kGunshipSwayIndex, uint32_t(-1));
  } else if (flags(w) & kGunshipTurnRight) {
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) - kTurnStep) & kHeadingMask);
    if (bank < kBankTop) w.set(kGunshipBank, uint32_t(bank + kBankStep));
    w.set(kGunshipSwayIndex, uint32_t(-1));
  } else if (w.get(kGunshipSwayIndex) != -1) {
    const int32_t i = w.get(kGunshipSwayIndex);
    w.set(kGunshipBank, uint32_t(port::load_s16(m, kGunshipSway + 2 * uint32_t(i % int32_t(kSwayCount)))));
    // The mask keeps the index from going negative, so it cannot turn into the -1 that means no
    // sway.
    w.set(kGunshipSwayIndex, uint32_t(i + 1) & 0x7FFF);
  } else {
    if (bank > 0) w.set(kGunshipBank, uint32_t(bank - kBankStep));
    if (bank < 0) w.set(kGunshipBank, uint32_t(bank + kBankStep));
    // The bank is read again after the step, so a sway is chosen on the very frame it reaches 0.
    // The random word gives a start of 0 to 3, and the table is first used on the next frame.
    if (w.get(kGunshipBank) != 0) return 0;
    w.set(kGunshipSwayIndex, (w.get(kGunshipRandom) >> 4) & 3);
  }
  return 0;
}

// The cruising height: 1216 up over high ground ahead (384 ahead, 48 and
// a little to the side while turning), else 832, approached at 8, 16, 24
// a frame.
uint32_t St05_gunship_height(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m, 32);
  (void)ext;
  guest_rec w{m, work};
  // The 32-byte frame holds the probe's 24 bytes of scratch, then its 8-byte result.
  const uint32_t probe = f.local(24);
  const bool turning = (flags(w) & (kGunshipTurnLeft | kGunshipTurnRight)) != 0;
  // The same offset, 128 of 4096 units or about 11 degrees, is added for a left and a right turn.
  const int32_t heading = w.get(kObjHeading) + (turning ? kProbeTurnOffset : 0);
  gunship_probe(m, work, uint32_t(heading), turning ? kProbeTurning : kProbeAhead, f.local(0), probe);
  const int32_t g = int32_t(func_80048EA4(m, probe, kGunshipProbe, 0, kGroundKind));
  const int32_t target = g < kHighGround ? kHighCruise : kLowCruise;
  int32_t y = w.get(kObjPosY);
  if (target < y) {
    // The speed grows before it is used, so from rest at 8 the first frame moves 16 and later ones
    // 24. The opposite speed is reset so that a reversal starts slowly too.
    if (w.get(kGunshipClimb) <= kSpeedTop) w.set(kGunshipClimb, uint32_t(w.get(kGunshipClimb) + kSpeedStep));
    w.set(kGunshipDescent, kSpeedStep);
    // Clamped so that the last step lands exactly on the target, which the equality test above
    // relies on to reset the speeds.
    y = std::max(target, y - w.get(kGunshipClimb));
  } else if (target == y) {
    w.set(kGunshipClimb, kSpeedStep);
    w.set(kGunshipDescent, kSpeedStep);
  } else {
    if (w.get(kGunshipDescent) <= kSpeedTop)
      w.set(kGunshipDescent, uint32_t(w.get(kGunshipDescent) + kSpeedStep));
    w.set(kGunshipClimb, kSpeedStep);
    y = std::min(target, y + w.get(kGunshipDescent));
  }
  w.set(kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// Pairs each routine with its guest address. gunship_probe has no entry and is called directly.
PORT_GAME_FILE(st05_gunship,
    PORT_FN(0x80118DE0, St05_gunship_main),
    PORT_FN(0x80118FF8, St05_gunship_init),
    PORT_FN(0x80119188, St05_gunship_fly),
    PORT_FN(0x801193C8, St05_gunship_damage),
    PORT_FN(0x8011948C, St05_gunship_hold_course),
    PORT_FN(0x8011953C, St05_course_test),
    PORT_FN(0x80119718, St05_gunship_gun),
    PORT_FN(0x80119A90, St05_gunship_turn_bank),
    PORT_FN(0x80119BE0, St05_gunship_height))
