// Ruin_marksman's attack phases, its choosers and its shots.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_marksman.h"

namespace stage_common {
namespace {

// Ruin_marksman_pick3 writes these phases as bare 1, 2 and 3, so the numbers must stay as they
// are.
enum phase : uint32_t { kApproach = 0, kAimed = 1, kRapid = 2, kVolleys = 3 };

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kTurnStep = 32;
constexpr int32_t kPause = 45;
constexpr uint32_t kLastFrame = 0xFF;
constexpr uint32_t kVariantMask = 15;

// Phase 1: the window's event flags, the shot rate 4 - v.
constexpr uint32_t kWindowOpen = 0x01;
constexpr uint32_t kWindowClose = 4;
constexpr int32_t kAimedRate = 4;
// Phase 2: six shots in 24 frames.
constexpr uint32_t kRapidFrames = 24;
constexpr uint32_t kRapidRate = 3;
// Phase 3: 4v + 17 counts, four shots a volley, 30 frames between.
constexpr uint32_t kVolleyBase = 17;
constexpr uint32_t kVolleyShots = 4;
constexpr uint32_t kVolleyWait = 30;
constexpr uint32_t kVolleyAngles = 16;
constexpr uint32_t kSoundBit3 = 447, kSoundBit4 = 448, kSoundBit5 = 449, kSoundVolley = 450;
constexpr uint32_t kAnimApproach = 1, kAnimAimed = 2, kAnimRapidStart = 3, kAnimRapid = 4,
                   kAnimRapidEnd = 5, kAnimVolleyStart = 6, kAnimVolley = 7, kAnimVolleyEnd = 8;

// Shots.
constexpr uint32_t kShotFlags = 3, kShotClass = 1;
constexpr uint32_t kShotKindAimed = 16, kShotKindVolley = 9;
constexpr field<uint8_t> kShotKind{15};
constexpr uint32_t kSoundShot = 446;
constexpr uint32_t kHalfTurn = 2048;
constexpr int32_t kMuzzle = 1360;
constexpr uint32_t kShotSpeed = 48;
constexpr uint32_t kSteer = 20, kSteerLimit = 255;
constexpr uint32_t kPartPos0 = kapu::kObjPartPos, kPartPos1 = kPartPos0 + kapu::kSvectorSize;
constexpr uint32_t kPlayerAimY = kapu::kPl00Work + 938;    // aimed shots' height
// Rapid shots take their height from the player's hit centre.
constexpr int32_t kRapidLift = 48;
// The aimed spread by variant: base and mask.
constexpr int32_t kSpreadBase[] = {-32, -64, -512};
constexpr uint32_t kSpreadMask[] = {63, 127, 1023};
constexpr uint32_t kVolleyReachMask = 1023;
constexpr int32_t kVolleyReach = 128;

uint32_t variant(guest_rec w) { return w.get(kapu::kObjSubtype) & kVariantMask; }
void anim(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec{m, work}.set(kMarkAnimPair, n * 0x101);
  func_800322A8(m, work, n, 0);
}
bool last_frame(guest_rec w) { return w.get(kapu::kObjAnimControl) == kLastFrame; }
// Back to the approach: the 45 frames of pause are spent turning to the player and walking, and
// the area flag counts again.
void end_attack(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  anim(m, work, kAnimApproach);
  w.set(kMarkPhase, kApproach);
  w.set(kMarkTimer, kPause);
}
// A shot wait: fires when it is 0 (then `rate`), else counts down.
void shot_wait(module_instance* m, const ruin_marksman_tables& c, uint32_t work, uint32_t mode,
               uint32_t rate) {
  guest_rec w{m, work};
  // The frame that fires also sets the wait, so shots come rate + 1 frames apart: rate 3 fires on
  // frames 0, 4, 8 and so on. The wait is set even when Ruin_marksman_fire made no shot.
  const uint32_t t = w.get(kMarkShotWait);
  if (t == 0) {
    Ruin_marksman_fire(m, c, work, mode);
    w.set(kMarkShotWait, rate);
  } else {
    w.set(kMarkShotWait, t - 1);
  }
}
// The choice made: sub-phase 0, no wait, the phase and its animation.
uint32_t pick(module_instance* m, uint32_t work, uint32_t phase, uint32_t animation) {
  guest_rec w{m, work};
  w.set(kMarkPhase, phase);
  anim(m, work, animation);
  return 0;
}
// The chooser is called on unpaused frames whatever the phase, so this test keeps a running
// pattern from being replaced. Clearing the shot wait lets the new pattern fire without a leftover
// delay.
bool picking(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kMarkPhase) != kApproach) return false;
  w.set(kMarkSubPhase, 0);
  w.set(kMarkShotWait, 0);
  return true;
}

void volleys(module_instance* m, const ruin_marksman_tables& c, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t e = w.get(kapu::kObjAnimEvent);
  if (e & 0x08) Sound_call2(m, kSoundBit3, work + kapu::kObjPos);
  else if (e & 0x10) Sound_call2(m, kSoundBit4, work + kapu::kObjPos);
  else if (e & 0x20) Sound_call2(m, kSoundBit5, work + kapu::kObjPos);
  switch (w.get(kMarkSubPhase)) {
    case 0:
      if (!last_frame(w)) break;
      anim(m, work, kAnimVolley);
      w.set(kMarkSubPhase, 1);
      w.set(kMarkVolleyIndex, 0);
      // QUIRK: a variant above 2 is not checked: its count is 4v + 17 too.
      w.set(kMarkCount, kVolleyShots * variant(w) + kVolleyBase);
      break;
    case 1: {
      // The odd 1 in the count is an end marker: variant 0 starts at 17 and four volleys take it
      // to 13, 9, 5 and 1. At 1 the last wait still runs out, then the count goes to 0 and the
      // next frame starts the closing animation. Variant 2 starts at 25 and gets six volleys.
      const uint32_t n = w.get(kMarkCount);
      if (n == 0) {
        anim(m, work, kAnimVolleyEnd);
        w.set(kMarkSubPhase, 2);
      } else if (w.get(kMarkShotWait) != 0) {
        w.set(kMarkShotWait, w.get(kMarkShotWait) - 1);
      } else if (n == 1) {
        w.set(kMarkCount, 0);
      } else {
        Sound_call2(m, kSoundVolley, work + kapu::kObjPos);
        for (uint32_t k = 0; k < kVolleyShots; ++k) {
          Ruin_marksman_fire(m, c, work, 2);
          if (k == kVolleyShots - 1) w.set(kMarkShotWait, kVolleyWait);
          w.set(kMarkCount, w.get(kMarkCount) - 1);
          // The index moves on after the shot because Ruin_marksman_fire reads it for the angle.
          // It wraps from 15 to 0, so a fifth volley uses the angles of the first again.
          const uint32_t i = w.get(kMarkVolleyIndex) + 1;
          w.set(kMarkVolleyIndex, i == kVolleyAngles ? 0 : i);
        }
      }
      break;
    }
    case 2:
      if (last_frame(w)) end_attack(m, work);
      break;
    default:
      break;
  }
}

}  // namespace

// The marksman's attack: fires its pattern while it sees the player, else returns to its watch.
uint32_t Ruin_marksman_attack(module_instance* m, const ruin_marksman_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t phase = w.get(kMarkPhase);
  // Losing the player matters only in the approach; a pattern that has begun is not broken off by
  // it.
  if (phase == kApproach && (w.get(kMarkFlags) & kMarkInArea) == 0) {
    w.set(kMarkTimer, 0);
    w.set(kObjBehaviour, kMarkIdle);
    w.set(kObjSubState, 0);
    return 0;
  }
  if (phase == kApproach || phase == kAimed) {
    const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                     uint32_t(w.get(kapu::kObjHeading)) & kAngleMask, kTurnStep);
    w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + t) & kAngleMask);
    if (phase == kApproach) func_8002FEA4(m, work, uint32_t(w.get(kMarkSpeed)), 0, 0);
  }
  const int32_t pause = w.get(kMarkTimer);
  // The pause returns before the chooser is called, so a pattern starts only with the timer at 0.
  // After to_attack that is the first frame of the attack.
  if (pause != 0) {
    w.set(kMarkTimer, uint32_t(pause - 1));
    return 0;
  }
  // QUIRK: the chooser index is the unchecked variant.
  call_address(m, load_u32(m, c.choosers + 4 * variant(w)), work);
  // The phase is read again because the chooser may just have changed it; the new pattern then
  // gets its first step in the same frame.
  switch (w.get(kMarkPhase)) {
    case kAimed: {
      const uint32_t e = w.get(kapu::kObjAnimEvent);
      // An event with bit 0 set opens the firing window and an event equal to 4 closes it; while
      // it is open the end of the animation is not looked at. Variant 0 fires on every fifth
      // frame, variant 2 on every third.
      if (e & kWindowOpen) w.set(kMarkSubPhase, 1);
      if (w.get(kMarkSubPhase) == 1) {
        if (e == kWindowClose) {
          w.set(kMarkSubPhase, 2);
        } else {
          shot_wait(m, c, work, 0, uint32_t(kAimedRate - int32_t(variant(w))) & 0xFF);
        }
      } else if ((e & kWindowOpen) == 0 && last_frame(w)) {
        end_attack(m, work);
      }
      break;
    }
    case kRapid:
      switch (w.get(kMarkSubPhase)) {
        case 0:
          if (!last_frame(w)) break;
          anim(m, work, kAnimRapid);
          w.set(kMarkCount, kRapidFrames);
          w.set(kMarkSubPhase, 1);
          break;
        case 1:
          // The count falls whether or not a shot is fired: 24 frames with a shot on every fourth
          // give the six shots and leave the wait at 0.
          if (w.get(kMarkCount) != 0) {
            shot_wait(m, c, work, 1, kRapidRate);
            w.set(kMarkCount, w.get(kMarkCount) - 1);
          } else {
            anim(m, work, kAnimRapidEnd);
            w.set(kMarkSubPhase, 2);
          }
          break;
        case 2:
          if (last_frame(w)) end_attack(m, work);
          break;
        default:
          break;
      }
      break;
    case kVolleys:
      volleys(m, c, work);
      break;
    default:
      break;
  }
  return 0;
}

// The marksman's second attack chooser.
uint32_t Ruin_marksman_pick_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!picking(m, work)) return 0;
  // Values 0..4 of the 16 give aimed shots, the other eleven rapid fire.
  const uint32_t r = guest_rec{m, work}.get(kMarkRandom);
  return (r & 15) < 5 ? pick(m, work, kAimed, kAnimAimed) : pick(m, work, kRapid, kAnimRapidStart);
}

// The marksman's third attack chooser.
uint32_t Ruin_marksman_pick_c(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!picking(m, work)) return 0;
  const uint32_t r = guest_rec{m, work}.get(kMarkRandom);
  // Of the eight values, 0..3 give aimed shots, 4 and 5 rapid fire, 6 and 7 volleys.
  if ((r & 4) == 0) return pick(m, work, kAimed, kAnimAimed);
  if ((r & 7) <= 5) return pick(m, work, kRapid, kAnimRapidStart);
  return pick(m, work, kVolleys, kAnimVolleyStart);
}

// Fires one aimed shot.
uint32_t Ruin_marksman_fire(module_instance* m, const ruin_marksman_tables& c, uint32_t work,
                            uint32_t mode) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t dist = int32_t(SquareRoot0(m, w.get(kapu::kObjDistPl0)));
  const uint32_t shot = func_80031518(m);
  // Without a shot record nothing is fired, while the callers still advance their waits, counts
  // and angle index.
  if (shot == 0) return 0;
  guest_rec s{m, shot};
  s.set(kapu::kObjRoutine, 0);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjFlags, kShotFlags);
  // Ruin_marksman_top draws this word once a frame, so the four shots of a volley share the same
  // reach.
  const uint32_t r = w.get(kMarkRandom);
  const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
  uint32_t a = 0;
  if (mode == 2) {
    s.set(kShotKind, kShotKindVolley);
    a = facing + port::load_u16(m, c.volley_angles + 2 * w.get(kMarkVolleyIndex));
  } else {
    Sound_call2(m, kSoundShot, work + kapu::kObjPos);
    s.set(kShotKind, kShotKindAimed);
    a = facing + kHalfTurn;
    const uint32_t v = variant(w);
    // The spread grows with the variant: -32..31, -64..63 or -512..511, with 4096 to a full turn.
    // The test on v keeps the index inside the three-entry tables; higher variants and rapid shots
    // get no spread.
    if (mode == 0 && v <= 2) a += uint32_t(kSpreadBase[v] + int32_t(r & kSpreadMask[v]));
  }
  const uint32_t from = work + (mode == 2 ? kPartPos1 : kPartPos0);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t h = port::load_u16(m, from + 2 * i);
    port::store_u16(m, shot + kapu::kObjPos + 2 * i, h);
    store_u32(m, shot + kapu::kObjPos16 + 4 * i, h << 16);
  }
  // The aim points below are measured from the shot's position as it stands after this call, so
  // the call has to come first.
  func_8002FFC4(m, shot + kapu::kObjPos, shot + kapu::kObjPos16, facing & kAngleMask,
                uint32_t(kMuzzle), 0, 0);
  const int32_t sin_a = port::sext16(rsin(m, a)), cos_a = port::sext16(rcos(m, a));
  guest_rec aim{m, kapu::kPl0Target};
  // QUIRK: every shot overwrites the player's target point with its aim.
  if (mode == 2) {
    // The reach is 128..1151. Sine and cosine count 4096 as 1, hence the shift by 12: a sine of
    // 2048 with k = 600 moves X by 300.
    const int32_t k = int32_t(r & kVolleyReachMask) + kVolleyReach;
    aim.set(kapu::kSvX, uint32_t(s.get(kapu::kObjPosX) + ((sin_a * k) >> 12)));
    aim.set(kapu::kSvY, uint32_t(s.get(kapu::kObjPosY)));
    aim.set(kapu::kSvZ, uint32_t(s.get(kapu::kObjPosZ) + ((cos_a * k) >> 12)));
    func_80030968(m, shot, kapu::kPl00Work, kSteer, 0, kSteerLimit);
  } else {
    aim.set(kapu::kSvX, uint32_t(s.get(kapu::kObjPosX) + ((dist * sin_a) >> 12)));
    aim.set(kapu::kSvZ, uint32_t(s.get(kapu::kObjPosZ) + ((dist * cos_a) >> 12)));
    // The height uses the same low bits as the sideways spread, so for variant 0 the two offsets
    // are equal: r = 50 gives +18 for both. Rapid shots have a fixed offset and no random part.
    const int32_t y = mode == 0 ? port::load_s16(m, kPlayerAimY) + int32_t(r & 63) - 32
                                : port::load_s16(m, kapu::kPl0HitCentreY) + kRapidLift;
    aim.set(kapu::kSvY, uint32_t(y));
    func_80030EE8(m, shot, kapu::kPl0Target, kShotSpeed);
  }
  return 0;
}

}  // namespace stage_common
