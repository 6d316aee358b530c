// The strider's shared actions (facing the player, foot dust, shells) and
// its walk, jump and spin attack.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;

constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kHalfTurn = 2048, kFullTurn = 4096;

// The box test: flags of the player's side.
constexpr uint32_t kLeftOf = 0x01, kAhead = 0x02;
constexpr uint32_t kFaceExtents12 = 0x00040009;  // e1 = 9, e2 = 4
constexpr uint32_t kWalkExtents01 = 0x00090002;  // e0 = 2, e1 = 9
constexpr uint32_t kWalkExtent2 = 4;
constexpr uint32_t kAimExtent = 2;

// Effects of the 72-byte pool.
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<uint8_t> kFxClass{2};
constexpr field<uint8_t> kFxSubtype{3};
constexpr field<uint8_t> kFxRoutine{4};
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
// The low byte is the class, 0x83 or 131, and the high byte the subtype 3: the same pair as the
// flash of a lobbed shell, which is written as two separate bytes.
constexpr uint32_t kDustFlags = 3, kDustClassSubtype = 0x0383;
constexpr int32_t kDustY = -20;
constexpr uint32_t kFeet[] = {3, 6, 9, 12};
constexpr uint32_t kFlashFlags = 1;
constexpr uint32_t kFlashClass = 131, kFlashSubtype = 3;
constexpr uint32_t kBlastClass = 132, kBlastSubtype = 1, kBlastScale = 32;  // the spark's size in sixteenths

// The shell (268-byte pool, stage class 1).
constexpr field<uint8_t> kShellKind{15};
constexpr uint32_t kShellFlags = 3, kShellClass = 1;
constexpr uint32_t kLobbed = 0x01, kStrong = 0x02;
constexpr int32_t kLobAimRise = 80;
constexpr int32_t kLobStartRise = -60, kShotStartDrop = 256;
constexpr uint32_t kLobSpeedStrong = 120, kLobSpeed = 40;
constexpr uint32_t kShotSpeedStrong = 128, kShotSpeed = 96;
constexpr uint32_t kSoundLob = 206, kSoundShot = 227;
constexpr int32_t kLobRangeShift = 9;

// The walk.
constexpr uint32_t kWalkTurnAnim = 2, kWalkAnim = 3, kWalkEndAnim = 4;
constexpr uint32_t kSoundWalk = 203;
// This is the divisor of the turn's blend, not its length: the turn lasts until its animation
// ends.
constexpr int32_t kTurnFrames = 14;
constexpr int32_t kWalkSpeed = 1024;
constexpr int32_t kTurnUnit = 64;

// The jump.
constexpr uint32_t kCrouchAnim = 16, kRiseAnim = 17, kFlyAnim = 18, kLandAnim = 19;
constexpr uint32_t kSoundTakeOff = 201, kSoundLand = 202;
// The speed gains 128 before each move, so a high jump's steps add up to zero after 55 frames and
// a low one's after 27, one short of the 56 and 28 used to blend the path. The rise, the gravity
// and the frame counts must be changed together.
constexpr int32_t kHighRise = -3584, kLowRise = -1792, kGravity = 128;
constexpr int32_t kHighFrames = 56, kLowFrames = 28;
constexpr uint32_t kSwingStrength = 30, kSwingNear = 1024, kSwingFar = 10240;

// The spin attack.
constexpr uint32_t kSoundSpinStart = 204, kSoundSpin = 205;
constexpr int32_t kAimFramesStrong = 120, kAimFrames = 60;
constexpr int32_t kSpinFramesLob = 112, kSpinFramesShot = 144, kCloseTurnFrames = 64;
// Both patterns need 32 calls to reach full rate: 128 / 4 for lobbed shells and 64 / 2 for
// straight shots. At full rate a whole turn takes 32 or 64 frames.
constexpr int32_t kSpinLobRate = 128, kSpinLobGrowth = 4, kSpinShotRate = 64, kSpinShotGrowth = 2;
constexpr uint32_t kSpinLobSpeedBits = 0x3FF, kSpinShotSpeedBits = 0x1FF;
constexpr int32_t kLobLastFrames = 48, kShotFirst = 49, kShotLast = 81;
// A minimum distance: the spin holds its fire while the player is nearer than this.
constexpr uint32_t kFireRange = 768;
constexpr int32_t kSpinLobRange = 5;
constexpr int32_t kSoundEvery = 10;

bool odd(int32_t v) { return (v & 1) != 0; }
// The signed 16-bit view lets a count that has passed zero read as negative.
int16_t counter(const guest_rec& w) { return int16_t(w.get(kStriderCounter)); }
void set_counter(const guest_rec& w, int32_t v) { w.set(kStriderCounter, uint32_t(v)); }
void finish_when_ended(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // Once the animation has ended, the replan flag asks for the next behaviour; the steps that end
  // through here have no other exit.
  if (strider_anim_ended(m, work)) w.set(kStriderFlags, w.get(kStriderFlags) | kStriderReplan);
}
bool phase1(const guest_rec& w) { return (w.get(kStriderFlags) & kStriderPhase1) != 0; }
bool phase2(const guest_rec& w) { return (w.get(kStriderFlags) & kStriderPhase2) != 0; }
uint32_t point(uint32_t p) { return kStriderPoints + kStriderPointBytes * p; }
// The entry of the walk's and the spin attack's steps: the turn (0), the
// stride with its sound (1), the end (3). True when it ran this call.
bool stride_entry(module_instance* m, const guest_rec& w, uint32_t sound) {
  // The entry call does nothing else, as both callers return on true, so a step's counter starts
  // on the following call. A step reached by writing the sub-state alone keeps the entry byte at
  // 1, skips this and goes on with the current animation.
  if (w.get(kStriderEntered) != 0) return false;
  const uint32_t sub_state = w.get(kStriderSubState);
  if (sub_state == 0) w.set(kObjAnimNumber, kWalkTurnAnim);
  if (sub_state == 1) {
    w.set(kObjAnimNumber, kWalkAnim);
    Sound_call2(m, sound, w.at(kapu::kObjPos));
  }
  if (sub_state == 3) w.set(kObjAnimNumber, kWalkEndAnim);
  w.set(kStriderEntered, 1);
  return true;
}

}  // namespace

// The player's side of the strider (the box test of its target point
// against the body) and, unless the player is dead ahead, one turn step
// toward it.
uint32_t St05_strider_face_player(module_instance* m, uint32_t work, uint32_t e0, uint32_t step) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The target and the aim point are shared scratch: the walk and the shells write them too, so
  // they are refilled before each test.
  copy8(m, kapu::kPl0ModelPoint, kapu::kPl0Target);
  w.set(kStriderExtents12, kFaceExtents12);
  w.set(kStriderExtent0, e0);
  copy8(m, strider_part(work, 0), work + kStriderAim);
  const uint32_t flags =
      func_80030418(m, work, kapu::kPl00Work, work + kStriderExtents, work + kStriderBoxResult);
  // The flags go back to the caller as well, and the spin attack uses the ahead bit to choose its
  // close turn.
  if (flags & kAhead) return flags;
  const int32_t h = w.get(kObjHeading);
  // The mask keeps the heading in 0 to 4095 when a step crosses zero: heading 4 with a left step
  // of 16 gives -12, stored as 4084.
  w.set(kObjHeading, uint32_t((flags & kLeftOf) ? h - int32_t(step) : h + int32_t(step)) & kHeadingMask);
  return flags;
}

// A dust puff under each foot; a foot without a free effect work is skipped.
uint32_t St05_strider_foot_dust(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t foot : kFeet) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    guest_rec p{m, strider_part(work, foot)};
    e.set(kFxRoutine, 0);
    e.set(kFxFlags, kDustFlags);
    e.set(kFxClassSubtype, kDustClassSubtype);
    // Only X and Z come from the foot; the height is fixed, so the puff stays near the floor even
    // when the foot is raised.
    e.set(kFxY, uint32_t(kDustY));
    e.set(kFxX, uint32_t(p.get(kapu::kSvX)));
    e.set(kFxZ, uint32_t(p.get(kapu::kSvZ)));
  }
  return 0;
}

// The muzzle effect at a shell: a flash for a lobbed shell, a blast for a
// straight shot.
uint32_t St05_strider_shell_flash(module_instance* m, uint32_t shell, uint32_t flag) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  guest_rec s{m, shell};
  uint32_t cls = kFlashClass, subtype = kFlashSubtype;
  // The flag is the shell's lob bit. Only the blast takes a size, so the parameter is left alone
  // for a flash.
  if (flag == 0) {
    e.set(kapu::kFxParam0, kBlastScale);
    cls = kBlastClass;
    subtype = kBlastSubtype;
  }
  e.set(kFxRoutine, 0);
  e.set(kFxSubtype, subtype);
  e.set(kFxClass, cls);
  e.set(kFxFlags, kFlashFlags);
  e.set(kFxX, uint32_t(s.get(kObjPosX)));
  e.set(kFxY, uint32_t(s.get(kObjPosY)));
  e.set(kFxZ, uint32_t(s.get(kObjPosZ)));
  return 0;
}

// One shell at the player by the pattern +1320: lobbed (bit 0) or straight
// with a random spread, stronger with bit 1.
uint32_t St05_strider_fire_shell(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t shell = func_80031518(m);
  // With no free shell work the shot is dropped whole, without sound or flash.
  if (shell == 0) return 0;
  guest_rec s{m, shell};
  // The effect offsets for flags, class and routine are used on the shell work too; its position
  // lies elsewhere and is set below.
  s.set(kFxRoutine, 0);
  s.set(kFxClass, kShellClass);
  s.set(kFxFlags, kShellFlags);
  const uint32_t p = w.get(kStriderPattern);
  const bool lob = (p & kLobbed) != 0;
  s.set(kShellKind, p & kLobbed);
  int32_t spread = 0;
  if (!lob) {
    const uint32_t r = w.get(kStriderRandom);
    // A strong shot strays by -64 to 63 heading units and a weak one by -16 to 15. A lobbed shell
    // gets no spread.
    spread = (p & kStrong) ? int32_t(r & 0x7F) - 64 : int32_t(r & 0x1F) - 16;
  }
  // The shell follows the strider's heading, not the bearing of the player; only the distance and
  // height are the player's. With heading 0 and no spread the angle is 2048, the sine 0 and the
  // cosine -4096, so the aim lies the full distance along negative Z. Callers therefore turn the
  // strider to steer the fire.
  const uint32_t a = uint32_t(w.get(kObjHeading) + spread + kHalfTurn);
  const int32_t c = int32_t(rcos(m, a));
  const int32_t sn = int32_t(rsin(m, a));
  const int32_t d = int32_t(w.get(kStriderDistance));
  guest_rec aim{m, work + kStriderAim};
  // Sine and cosine are scaled by 4096, which the shift by 12 takes out again.
  aim.set(kapu::kSvX, uint32_t(w.get(kObjPosX) + ((sn * d) >> 12)));
  aim.set(kapu::kSvY, uint32_t(port::load_s16(m, kapu::kPl0ModelPoint + 2) + (lob ? kLobAimRise : 0)));
  aim.set(kapu::kSvZ, uint32_t(w.get(kObjPosZ) + ((c * d) >> 12)));
  guest_rec body{m, strider_part(work, 0)};
  int32_t x0, y0, z0;
  if (lob) {
    // A lobbed shell starts 384 units out from the body point (4096 * 3 / 32) and 60 higher; a
    // straight one starts 256 out and 256 lower.
    x0 = body.get(kapu::kSvX) + ((sn * 3) >> 5);
    y0 = body.get(kapu::kSvY) + kLobStartRise;
    z0 = body.get(kapu::kSvZ) + ((c * 3) >> 5);
  } else {
    x0 = body.get(kapu::kSvX) + (sn >> 4);
    y0 = body.get(kapu::kSvY) + kShotStartDrop;
    z0 = body.get(kapu::kSvZ) + (c >> 4);
  }
  s.set(kapu::kObjPos16X, uint32_t(x0) << 16);
  s.set(kapu::kObjPos16Y, uint32_t(y0) << 16);
  s.set(kapu::kObjPos16Z, uint32_t(z0) << 16);
  // This has to come before the flash at the end, which reads the shell's short position.
  func_80030150(m, shell + kapu::kObjPos16, shell + kapu::kObjPos);
  // Three halfwords are copied, so the fourth one of the target keeps its value. The straight
  // launch below reads this target, while the lobbed one is given the player's work instead.
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, kapu::kPl0Target + 2 * i, port::load_u16(m, work + kStriderAim + 2 * i));
  uint32_t sound;
  if (lob) {
    // The lob range is the caller's to set beforehand; the spin attack's 5 becomes 2560 here.
    func_80030934(m, shell, kapu::kPl00Work, (p & kStrong) ? kLobSpeedStrong : kLobSpeed,
                  uint32_t(w.get(kStriderLobRange) << kLobRangeShift));
    sound = kSoundLob;
  } else {
    func_80030EE8(m, shell, kapu::kPl0Target, (p & kStrong) ? kShotSpeedStrong : kShotSpeed);
    sound = kSoundShot;
  }
  Sound_call2(m, sound, work + kapu::kObjPos);
  St05_strider_shell_flash(m, shell, p & kLobbed);
  return 0;
}

// Behaviour 3: turns on the spot toward the walk heading, walks to the
// target point in the frames of its two half legs, then turns to the
// player in 64-unit steps.
uint32_t St05_strider_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kStriderSubState);
  if (stride_entry(m, w, kSoundWalk)) return 0;
  switch (sub_state) {
    case 0: {
      const int32_t t = counter(w);
      set_counter(w, t + 1);
      // QUIRK: the heading is stored unreduced; the planner may have raised
      // the target above 4095 for the shorter turn.
      w.set(kObjHeading, uint32_t((w.get(kStriderStartHeading) * (kTurnFrames - t) +
                                   t * w.get(kStriderTargetHeading)) /
                                  kTurnFrames));
      if (!strider_anim_ended(m, work)) break;
      w.set(kObjHeading, uint32_t(w.get(kStriderTargetHeading)));
      // This write sets the sub-state and clears the entry byte, so the next call starts the
      // stride animation and its sound.
      w.set(kStriderSubStateStep, 1);
      // Each point holds its own half of a leg in frames. Halves of 20 and 15, say, give 35 moves
      // of the fixed walk speed.
      set_counter(w, guest_rec{m, point(w.get(kStriderRegion))}.get(kPointFrames) +
                         guest_rec{m, point(w.get(kStriderTargetPoint))}.get(kPointFrames));
      break;
    }
    case 1: {
      const int32_t c = counter(w);
      if (odd(c)) St05_strider_foot_dust(m, work);
      w.set(kStriderSpeed, uint32_t(kWalkSpeed));
      func_8002FEA4(m, work, uint32_t(kWalkSpeed), 0, 0);
      // QUIRK: half legs of 0 frames walk until the 16-bit counter wraps.
      set_counter(w, c - 1);
      if (c != 1) break;
      w.set(kStriderSpeed, 0);
      // Landing exactly on the point drops the error left by whole frames and a whole-number
      // heading.
      copy8(m, point(w.get(kStriderTargetPoint)), work + kapu::kObjPos);
      copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
      w.set(kStriderExtent2, kWalkExtent2);
      w.set(kStriderExtents01, kWalkExtents01);
      copy8(m, work + kapu::kObjPos, work + kStriderAim);
      const uint32_t flags = func_80030418(m, work, kapu::kPl00Work, work + kStriderExtents,
                                           work + kStriderBoxResult);
      const int32_t h = int32_t(func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos));
      const int32_t heading = w.get(kObjHeading);
      const bool left = (flags & kLeftOf) != 0;
      // The sign is kept in a byte: 255 reads back as -1 in the next step, so a left turn lowers
      // the heading.
      w.set(kStriderTurnSign, left ? 255 : 1);
      const uint32_t apart = uint16_t(left ? heading - h : h - heading);
      // The mask takes the difference round the circle. Heading 100 and bearing 4000 to the left
      // give -3900, or 61636 in 16 bits; shifted by 6 that is 963, and masked it is 3, the same as
      // the true gap of 196 divided by 64.
      set_counter(w, int32_t((apart >> 6) & 0x3F));
      // Only the sub-state changes, so the entry byte stays set and the walk animation carries on
      // through the turn.
      w.set(kStriderSubState, 2);
      break;
    }
    case 2: {
      const uint32_t c = uint16_t(w.get(kStriderCounter));
      if (c & 1) St05_strider_foot_dust(m, work);
      set_counter(w, int32_t(c) - 1);
      const int32_t sign = int8_t(w.get(kStriderTurnSign));
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kTurnUnit * sign) & kHeadingMask);
      // The turn comes before this test, so a count of 3 makes three steps and a count of 0 still
      // makes one. The upper bound catches a count that has wrapped below zero.
      if (c < 2 || c > 0x8000) {
        // The entry byte must be cleared here, or the closing animation would not be set.
        w.set(kStriderEntered, 0);
        w.set(kStriderSubState, 3);
      }
      break;
    }
    case 3:
      finish_when_ended(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 5: crouch, a ballistic leap from the leg start to the leg
// target (28 frames low, 56 high), landing on the first frame at or below
// the floor with dust and a camera swing.
uint32_t St05_strider_jump(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kStriderSubState);
  // Unlike the walk's entry this one doesn't return, so the flight below misses no frame when the
  // animation changes in the air.
  if (w.get(kStriderEntered) == 0) {
    if (sub_state == 0) w.set(kObjAnimNumber, kCrouchAnim);
    if (sub_state == 1) {
      w.set(kObjAnimNumber, kRiseAnim);
      Sound_call2(m, kSoundTakeOff, work + kapu::kObjPos);
    }
    if (sub_state == 2) w.set(kObjAnimNumber, kFlyAnim);
    w.set(kStriderEntered, 1);
  } else if (sub_state == 0) {
    if (strider_anim_ended(m, work)) {
      // The damage handler reads this too: while it is 1, hits on leg A add nothing toward a
      // stagger. The flight's first frame runs in this same call.
      w.set(kStriderAirborne, 1);
      w.set(kStriderSubStateStep, 1);
      set_counter(w, 0);
      w.set(kStriderRise, uint32_t(w.get(kStriderPattern) ? kHighRise : kLowRise));
    }
  } else if (sub_state == 1) {
    if (strider_anim_ended(m, work)) w.set(kStriderSubStateStep, 2);
  } else if (sub_state == 3) {
    finish_when_ended(m, work);
  }
  // The flight hangs on this flag rather than on the sub-state, since the rise and the fly
  // animations both play during one leap.
  if (w.get(kStriderAirborne) == 0) return 0;

  const int32_t v = w.get(kStriderRise) + kGravity;
  w.set(kStriderRise, uint32_t(v));
  func_8002FEA4(m, work, 0, uint32_t(v), 0);
  const int32_t t = counter(w);
  const int32_t j = w.get(kStriderPattern) ? kHighFrames : kLowFrames;
  // X and Z are placed from the frame count and not from a speed; the move above supplies only the
  // height. The first frame has t = 0 and stays on the leg start.
  w.set(kObjPosX, uint32_t((w.get(kStriderStartX) * (j - t) + t * w.get(kStriderTargetX)) / j));
  w.set(kObjPosZ, uint32_t((w.get(kStriderStartZ) * (j - t) + t * w.get(kStriderTargetZ)) / j));
  int32_t s = w.get(kStriderTargetHeading), u = w.get(kStriderStartHeading);
  // One end is lifted by a full turn so that the blend takes the shorter way: from 100 to 4000 the
  // start becomes 4196 and the turn covers 196 units instead of 3900.
  if (s - u >= kHalfTurn) {
    u += kFullTurn;
  } else if (u - s >= kHalfTurn) {
    s += kFullTurn;
  }
  set_counter(w, t + 1);
  // QUIRK: stored unreduced, as the walk's turn.
  w.set(kObjHeading, uint32_t((s * t + u * (j - t)) / j));
  // Height grows downward with the floor at 0. Touchdown can come before the blend reaches its
  // end, so position and heading are set to the leg's target here.
  if (w.get(kObjPosY) >= 0) {
    copy8(m, work + kStriderLegTarget, work + kapu::kObjPos);
    w.set(kObjHeading, uint32_t(w.get(kStriderTargetHeading)));
    w.set(kStriderSide, 0);
    w.set(kStriderSubState, 3);
    // The landing animation is set on the spot because the entry code above has no case for
    // sub-state 3.
    w.set(kObjAnimNumber, kLandAnim);
    w.set(kStriderAirborne, 0);
    w.set(kStriderSpeeds, 0);
    // The point reached becomes the start of the next leg, so a following jump sets out from where
    // this one landed.
    copy8(m, work + kStriderLegTarget, work + kStriderLegStart);
    port::store_u16(m, work + kapu::kObjPos + 6, 0);
    Sound_call2(m, kSoundLand, work + kapu::kObjPos);
    St05_strider_foot_dust(m, work);
    Swing_Camera2(m, kSwingStrength, kSwingNear, kSwingFar, work + kapu::kObjPos);
  }
  // The blend and the landing write only the short position, so its 16.16 form is rebuilt on each
  // airborne call, after both.
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kObjPosZ)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kObjPosY)) << 16);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kObjPosX)) << 16);
  return 0;
}

// An attack behaviour: aims at the player, then spins with lobbed shells
// or straight shots, or, with the player dead ahead and option 0, turns on
// the spot firing straight shots.
uint32_t St05_strider_spin_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kStriderSubState);
  if (stride_entry(m, w, kSoundSpinStart)) return 0;
  switch (sub_state) {
    case 0: {
      if (!strider_anim_ended(m, work)) break;
      w.set(kStriderTargetPoint, w.get(kStriderRegion));
      int32_t count = kAimFramesStrong;
      uint32_t option = 0;
      // Phase 2 aims for 120 frames with option 0. Before it the aim lasts 60 frames and the
      // option is random from 0 to 3, so the close turn is open in one case of four.
      if (!phase2(w)) {
        count = kAimFrames;
        option = w.get(kStriderRandom) & 3;
      }
      w.set(kStriderSpin, 0);
      w.set(kStriderSubStateStep, 1);
      w.set(kStriderShots, option);
      set_counter(w, count);
      break;
    }
    case 1: {
      const int32_t c = counter(w);
      if (odd(c)) St05_strider_foot_dust(m, work);
      set_counter(w, c - 1);
      if (c == 1) {
        w.set(kStriderSubState, 2);
        // Bit 0 of the random word picks lobbed or straight. The pattern is just 0 or 1 in this
        // attack, so its shells have the slower speeds and the narrow spread.
        const uint32_t r = w.get(kStriderRandom) & 0xFF;
        w.set(kStriderPattern, r & 1);
        set_counter(w, (r & 1) ? kSpinFramesLob : kSpinFramesShot);
      }
      const uint32_t flags = St05_strider_face_player(m, work, kAimExtent, phase2(w) ? 16 : 8);
      // This comes after the countdown and overrides it: if the aim runs out on the very frame the
      // player is dead ahead, the close turn wins over the spin.
      if ((flags & kAhead) && w.get(kStriderShots) == 0) {
        set_counter(w, kCloseTurnFrames);
        w.set(kStriderSubState, 4);
        w.set(kStriderPattern, 0);
      }
      break;
    }
    case 2: {
      const int32_t c = counter(w);
      if (odd(c)) St05_strider_foot_dust(m, work);
      // The test also holds at 0, so a lobbed spin sounds at 110, 100 and so on down to 0, twelve
      // times.
      if (c % kSoundEvery == 0) Sound_call2(m, kSoundSpin, work + kapu::kObjPos);
      set_counter(w, c - 1);
      if (c == 0) {
        w.set(kStriderSpin, 0);
        w.set(kStriderSpeed, 0);
        w.set(kStriderSubStateStep, 3);
        break;
      }
      const int32_t rate = w.get(kStriderSpin);
      const bool in_range = w.get(kStriderDistance) >= kFireRange;
      if (w.get(kStriderPattern) != 0) {
        // No shell is fired and no new speed is chosen until the spin is at full rate. From a
        // count of 112 that takes the calls down to 81.
        if (rate < kSpinLobRate) {
          w.set(kStriderSpin, uint32_t(rate + kSpinLobGrowth));
        } else {
          // Before phase 1 the strider drifts at a new random speed of 0 to 1023 each frame; from
          // phase 1 on it spins in place.
          w.set(kStriderSpeed, phase1(w) ? 0 : w.get(kStriderRandom) & kSpinLobSpeedBits);
          // Together with the run-up this leaves counts 80 to 49: up to 32 shells, one a frame.
          if (c - 1 >= kLobLastFrames && in_range) {
            w.set(kStriderLobRange, kSpinLobRange);
            St05_strider_fire_shell(m, work);
          }
        }
      } else if (rate < kSpinShotRate) {
        w.set(kStriderSpin, uint32_t(rate + kSpinShotGrowth));
      } else {
        w.set(kStriderSpeed, phase1(w) ? 0 : w.get(kStriderRandom) & kSpinShotSpeedBits);
        // Counts 81 to 49 allow up to 33 shots, well after full rate, which comes at 112.
        if (c >= kShotFirst && c <= kShotLast && in_range) St05_strider_fire_shell(m, work);
      }
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + w.get(kStriderSpin)) & kHeadingMask);
      func_8002FEA4(m, work, uint32_t(w.get(kStriderSpeed)), 0, 0);
      break;
    }
    case 3:
      finish_when_ended(m, work);
      break;
    case 4: {
      if (odd(counter(w))) St05_strider_foot_dust(m, work);
      // The turn goes before the shot because the shell takes its direction from the heading. The
      // step is twice that of the aiming phase.
      St05_strider_face_player(m, work, kAimExtent, phase2(w) ? 32 : 16);
      const uint32_t c = uint16_t(w.get(kStriderCounter));
      set_counter(w, int32_t(c) - 1);
      if (c == 0) {
        w.set(kStriderSpin, 0);
        w.set(kStriderSpeed, 0);
        w.set(kStriderSubStateStep, 3);
      } else if ((c & 3) == 1) {
        St05_strider_fire_shell(m, work);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_moves,
    PORT_FN(0x8011B534, St05_strider_walk),
    PORT_FN(0x8011B8F8, St05_strider_jump),
    PORT_FN(0x8011C198, St05_strider_spin_attack),
    PORT_FN(0x8011C9B0, St05_strider_fire_shell),
    PORT_FN(0x8011CF8C, St05_strider_foot_dust),
    PORT_FN(0x8011D044, St05_strider_shell_flash),
    PORT_FN(0x8011D0E8, St05_strider_face_player))
