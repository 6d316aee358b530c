/*
 * Runs one frame of a lake creature: main saves the last pose, calls the current mode through a
 * table, then moves the animation on and places the attack point and target. Init fills the work
 * record from placement bytes; act runs swimming, damage, the animation choice and the current
 * behaviour, in that order. They meet in one flag word: swim, damage and the behaviours raise
 * kDecide with a reason bit, and act turns the highest-ranking reason into the next behaviour. The
 * hit word spans frames, since main clears it last and damage reads it on the next pass.
 */
#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_lake_swimmer.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0b {
namespace {

using namespace lake_swimmer;
using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kModeTable = 0x8011B404;
constexpr uint32_t kBehaviourTable = 0x8011B410;
constexpr uint32_t kHeadTurnScratch = 0x1F800142;  // part 3's y angle

// The attack point: 64 units ahead (speed 1024), 128 above; the target.
constexpr uint32_t kAheadSpeed = 1024;
constexpr int32_t kPointRaise = 128;
constexpr uint32_t kTargetRadius = 256, kTargetFlags = 0x8000, kTargetKind = 0x4880000;
constexpr uint32_t kTargetBitsOut = 128;

// Start-up.
constexpr uint32_t kRunUnit = 100, kSpeedUnit = 16, kLeaveUnit = 20;
constexpr uint32_t kFirstCooldown = 45;
constexpr uint32_t kAttackKind = 10;
constexpr uint32_t kScale = 512;
constexpr int32_t kUnderWater = 256;
constexpr uint32_t kHpUnit = 4;
constexpr port::field<uint8_t> kClsHp{8};
constexpr port::field<uint8_t> kVolleyMark{263};
constexpr uint32_t kVolleySubtype = 1;

// Behaviours and their changes.
enum behaviour : uint32_t { kEmerge = 0, kWatch, kAttackB, kLeave, kDie };
constexpr uint32_t kModeEnd = 2;

// Swimming.
constexpr int32_t kSpeedStep = 8, kBrake = 16;
constexpr int32_t kWideSpeed = 251, kTightSpeed = 151;
constexpr int32_t kWideTurn = 2, kTightTurn = 8;
constexpr int32_t kWideFrames = 512, kTightFrames = 256;
constexpr uint32_t kWakeClass = 21;
constexpr uint32_t kWakeSubtypes[] = {0, 2};

// Hits.
constexpr uint32_t kDamageMask = 0x00FFFFFF, kKindMask = 0x18000000;
constexpr uint32_t kSoundHit = 160, kSoundNoEffect = 163;

constexpr int32_t kBobAmplitude = 5;

uint32_t flags(const guest_rec& w) { return w.get(kFlags); }
void set_flags(const guest_rec& w, uint32_t v) { w.set(kFlags, v); }

}  // namespace

// The lake swimmer's frame.
uint32_t Lake_swimmer_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  // Taken before the mode runs, so the saved values are those the last frame ended with.
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  // The mode may change kAnim after this copy; the comparisons below then differ and take the
  // branch that passes the new number.
  w.set(kAnimPrev, w.get(kAnim));
  copy8(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kRandom, rand(m));
  // Resetting the colour before the mode limits a hit flash, which damage sets inside the mode, to
  // a single frame.
  Lake_swimmer_colour_set(m, work, kColourNormal);
  call_address(m, load_u32(m, kModeTable + 4 * w.get(kapu::kObjState)), work, work + kExt);

  // Read after the mode, because swim may have turned the body this frame.
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  if (w.get(kapu::kObjSubtype) == 0 && (flags(w) & kAttack) != 0) {
    if (w.get(kAnim) == w.get(kAnimPrev)) {
      func_80032538(m, work);
    } else {
      func_80032304(m, work, w.get(kAnim), 0);
    }
    // The head's angle relative to its rest heading, half a turn (0x800 of 0x1000) from the
    // body's. Heading 0x100 and head 0x920 leave 0x020; a head at rest gives 0.
    port::store_u16(m, kHeadTurnScratch, (uint32_t(w.get(kHead)) - (heading ^ 0x800)) & 0xFFF);
    func_8003346C(m, work);
  } else if (w.get(kAnim) == w.get(kAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kAnim), 0);
  }

  func_80030058(m, f.local(0), heading, kAheadSpeed, 0, 0);
  func_80030150(m, f.local(0), work + kAttackPoint);
  guest_rec p{m, work + kAttackPoint};
  // X and z are offsets and are added to the swimmer's position, while y is replaced outright; y
  // grows downwards, so subtracting puts the point above.
  p.set(kapu::kSvX, uint32_t(p.get(kapu::kSvX) + w.get(kapu::kObjPosX)));
  p.set(kapu::kSvZ, uint32_t(p.get(kapu::kSvZ) + w.get(kapu::kObjPosZ)));
  p.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) - kPointRaise));
  func_800341BC(m, work + kAttackPoint, kTargetRadius, 0, kTargetFlags, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, kTargetKind, 0,
                (flags(w) & (kLeaving | kDying)) != 0 ? kTargetBitsOut : 0);
  // Cleared only after the mode, so damage has already read the old value and one hit is not
  // counted twice.
  w.set(kHitWord, 0);
  return 0;
}

// Mode 0: the placement bytes give the run, the circle and the leave
// delay; the swimmer starts 256 under its placed height.
uint32_t Lake_swimmer_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCounter, 0);
  w.set(kHead, (uint32_t(w.get(kapu::kObjHeading)) & 0xFFF) ^ 0x800);
  // Speeds count sixteenths of a unit per frame: a byte of 10 gives 160, and swim then takes 10
  // units off the run each frame.
  w.set(kTopSpeed, uint32_t(int32_t(load_s8(m, work + kapu::kObjParam.offset)) * int32_t(kSpeedUnit)));
  w.set(kRunLeft, uint32_t(int32_t(load_s8(m, work + 13)) * int32_t(kRunUnit)));
  const uint32_t circle = port::load_u8(m, work + 14);
  uint32_t circle_flag = 0;
  // Bit 0 wins when both direction bits are set. With neither, the circle is left out and a run
  // goes straight to braking.
  if (circle & 1) {
    circle_flag = kCircleUp;
  } else if (circle & 2) {
    circle_flag = kCircleDown;
  }
  if (circle_flag != 0) {
    const bool wide = (circle & 4) != 0;
    w.set(kCircleKind, wide ? 1 : 2);
    // The heading has 4096 steps to a turn: wide is 512 frames of 2, a quarter turn, and tight is
    // 256 frames of 8, half a turn.
    w.set(kCircleFrames, uint32_t(wide ? kWideFrames : kTightFrames));
  } else {
    w.set(kCircleKind, 0);
    w.set(kCircleFrames, 0);
  }
  store_u32(m, work + 828, 0);
  store_u32(m, work + 832, 0);
  // One 32-bit write sets both halves, little-endian: the cooldown becomes 45 and the bob phase 0.
  w.set(kCooldownWord, kFirstCooldown);
  // Replaces the whole flag word. kActive stays clear, so act skips swim and damage until emerge
  // sets it.
  set_flags(w, kCooling | circle_flag);
  w.set(kLeaveDelay, uint32_t(int32_t(load_s8(m, work + 15)) * int32_t(kLeaveUnit)));
  func_80036478(m, work + kAttackRecord, kAttackKind, 0);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  store_u32(m, work + stage_common::kWorkFamilyWord.offset, 0);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kapu::kObjScale + 2 * i, kScale);
  w.set(kColour, 0);
  Lake_swimmer_colour_set(m, work, kColourNormal);
  if (w.get(kapu::kObjSubtype) == kVolleySubtype) w.set(kVolleyMark, 255);
  w.set(kAnim, 0);
  // Differs from kAnim, so main takes its changed-animation branch on this first frame too.
  w.set(kAnimPrev, 0xFF);
  store_u32(m, work + kapu::kObjGroundRec.offset, 0);
  w.set(kSpeed, 0);
  // Larger y is deeper. The whole and the 16.16 height are written together here and wherever the
  // swimmer moves vertically, so they agree.
  const int32_t y = w.get(kapu::kObjPosY) + kUnderWater;
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjStateWord, 1);
  const uint32_t cls = load_u32(m, kapu::kClassRecords960 + 4 * w.get(kapu::kObjClass));
  // A class byte of 10 gives 40 hit points; the largest, 255, gives 1020, which still fits the
  // signed 16-bit fields.
  const uint32_t hp = kHpUnit * port::load_u8(m, cls + kClsHp.offset);
  w.set(kHitPoints, hp);
  w.set(kMaxHp, hp);
  w.set(kHpBefore, hp);
  return 0;
}

// The swimmer's colour: one word for subtype 0, the three body parts for the others.
uint32_t Lake_swimmer_colour_set(module_instance* m, uint32_t work, uint32_t colour) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubtype) == 0) {
    w.set(kColour, colour);
    return 0;
  }
  w.set(kColour, 0);
  // The head is part 3 (384 + 3 * 8 = 408). Its colour is zeroed here and the loop below stops
  // short of it.
  port::store_u16(m, work + kHeadPart + 6, 0);
  for (uint32_t k = 0; k < 3; ++k) port::store_u16(m, work + kParts + 8 * k + 6, colour);
  return 0;
}

// Mode 1: swimming and hits while active, the animation choice, the
// behaviour, and the next behaviour when the current one decides.
uint32_t Lake_swimmer_act(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Both calls wait for the end of the emerge. Swim goes first, so a swim that ends and a fatal
  // hit can fall in one frame; the choice below then puts dying first.
  if (flags(w) & kActive) {
    if (flags(w) & kSwimming) Lake_swimmer_swim(m, work, ext);
    Lake_swimmer_damage(m, work, ext);
  }
  const uint32_t anim = w.get(kAnim);
  if (anim == 0 || anim == 1) {
    // The tests use the number read above, so an animation 1 that ends here is not restarted in
    // the same frame. Volley clears kAttack at that same end mark, which keeps it from restarting
    // on the next.
    if (anim == 1 && w.get(kAnimEnd) == 0xFF) w.set(kAnim, 0);
    if (anim == 0 && w.get(kapu::kObjSubtype) == kVolleySubtype && (flags(w) & kAttack) != 0)
      w.set(kAnim, 1);
    // Overrides the picks above, and since 2 is outside the enclosing test, the death animation
    // then stays.
    if (flags(w) & kDying) w.set(kAnim, 2);
  }
  call_address(m, load_u32(m, kBehaviourTable + 4 * w.get(kapu::kObjBehaviour)), work, ext);
  if ((flags(w) & kDecide) == 0) return 0;
  const uint32_t b = w.get(kapu::kObjBehaviour), fl = flags(w);
  switch (b) {
    case kWatch:
      w.set(kapu::kObjBehaviour, (fl & kDying)      ? kDie
                                 : (fl & kSwimOver) ? kLeave
                                 : (fl & kAttack)   ? kAttackB
                                                    : kWatch);
      break;
    case kAttackB:
      if (fl & kDying) {
        w.set(kapu::kObjBehaviour, kDie);
      } else if (fl & kSwimOver) {
        w.set(kapu::kObjBehaviour, kLeave);
      } else {
        w.set(kapu::kObjBehaviour, kWatch);
        // Only the cooldown half of the word is written, so the bob carries on from its present
        // phase without a jump.
        w.set(kCooldown, kFirstCooldown);
        set_flags(w, flags(w) | kCooling);
      }
      break;
    case kLeave:
      // With kLeaving still clear the decision came from a fatal hit during the wait, so it dies;
      // otherwise the dive is done and the record goes to mode 2.
      if ((fl & kLeaving) == 0) {
        w.set(kapu::kObjBehaviour, kDie);
      } else {
        w.set(kapu::kObjState, kModeEnd);
        w.set(kapu::kObjBehaviour, 0);
      }
      break;
    case kDie:
      w.set(kapu::kObjState, kModeEnd);
      w.set(kapu::kObjBehaviour, 0);
      break;
    default:
      break;
  }
  // The new behaviour must begin at its step 0, whichever step the old one had reached.
  w.set(kapu::kObjSubState, 0);
  set_flags(w, flags(w) & ~kDecide);
  return 0;
}

// A hit with damage and a damaging kind costs hit points (at 0 the
// swimmer dies), sounds and flashes; without the kind it only sounds.
uint32_t Lake_swimmer_damage(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kHitWord);
  if ((d & kDamageMask) == 0) return 0;
  if ((d & kKindMask) == 0) {
    Sound_call2(m, kSoundNoEffect, work + kAttackPoint);
    return 0;
  }
  w.set(kHpBefore, uint32_t(w.get(kHitPoints)));
  // The low 16 bits are the damage: 40 hit points and a word of 0x08000010 leave 24.
  const int32_t hp = int16_t(w.get(kHitPoints) - int16_t(d & 0xFFFF));
  w.set(kHitPoints, uint32_t(hp));
  // The mask drops kActive, kAttack, both head bits and any old kDecide or kDying. Losing kActive
  // stops further swimming and damage from the next frame.
  if (hp <= 0) set_flags(w, (flags(w) & 0xF7C8) | kDying | kDecide);
  Sound_call2(m, kSoundHit, work + kAttackPoint);
  Lake_swimmer_colour_set(m, work, kColourFlash);
  return 0;
}

// One straight run (accelerating by 8 to the top speed), one circle,
// braking by 16, then the swim is over.
uint32_t Lake_swimmer_swim(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool wide = w.get(kCircleKind) == 1;
  const int32_t circle_speed = wide ? kWideSpeed : kTightSpeed;
  auto move = [&] { func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0); };
  auto circling = [&] { return (flags(w) & (kCircleUp | kCircleDown)) != 0; };
  // Steps: 0 picks the start, 1 runs, 2 circles, 3 brakes, 4 ends the swim.
  switch (w.get(kapu::kObjSubStep)) {
    case 0:
      if (w.get(kTopSpeed) != 0 && w.get(kRunLeft) != 0) {
        w.set(kSpeed, uint32_t(kSpeedStep));
        set_flags(w, flags(w) | kWakeNow);
        w.set(kapu::kObjSubStep, 1);
        break;
      }
      if (circling()) {
        set_flags(w, flags(w) | kWakeNow);
        w.set(kapu::kObjSubStep, 2);
        w.set(kSpeed, uint32_t(circle_speed));
        break;
      }
      w.set(kapu::kObjSubStep, 4);
      w.set(kSpeed, 0);
      // With neither run nor circle the swim ends in this same frame.
      [[fallthrough]];
    case 4:
      // Clearing kSwimming keeps act from calling swim again; kDecide makes it act on kSwimOver
      // later in this frame.
      set_flags(w, (flags(w) & ~kSwimming) | kSwimOver | kDecide);
      break;
    case 1: {
      const int32_t s = w.get(kSpeed);
      // The top speed is a multiple of 16, so steps of 8 land on it exactly.
      w.set(kSpeed, uint32_t(s < w.get(kTopSpeed) ? s + kSpeedStep : w.get(kTopSpeed)));
      move();
      // Whole units only: speed 24 takes off 1.
      const int32_t left = w.get(kRunLeft) - (w.get(kSpeed) >> 4);
      w.set(kRunLeft, uint32_t(left));
      if (int16_t(left) <= 0) {
        if (circling()) {
          w.set(kapu::kObjSubStep, 2);
          w.set(kSpeed, uint32_t(circle_speed));
        } else {
          w.set(kapu::kObjSubStep, 3);
        }
      }
      break;
    }
    case 2:
      w.set(kSpeed, uint32_t(circle_speed));
      if (w.get(kCircleFrames) < 1) {
        w.set(kapu::kObjSubStep, 3);
        break;
      }
      {
        const int32_t turn = wide ? kWideTurn : kTightTurn;
        const int32_t h = w.get(kapu::kObjHeading) + ((flags(w) & kCircleUp) ? turn : -turn);
        // The mask wraps the turn: 0 minus 2 becomes 4094.
        w.set(kapu::kObjHeading, uint32_t(h) & 0xFFF);
      }
      move();
      w.set(kCircleFrames, uint32_t(w.get(kCircleFrames) - 1));
      break;
    case 3:
      if (w.get(kSpeed) < 1) {
        w.set(kapu::kObjSubStep, 4);
        break;
      }
      move();
      // Lowered after the move: from 160 there are 10 moves, from 251 there are 16, the last
      // leaving -5.
      w.set(kSpeed, uint32_t(w.get(kSpeed) - kBrake));
      break;
    default:
      break;
  }
  if (flags(w) & kWakeNow) {
    for (uint32_t sub : kWakeSubtypes) {
      const uint32_t fx = func_80031618(m);
      // Zero means no effect record was given. The flag is cleared below all the same, so a missed
      // wake is not retried.
      if (fx == 0) continue;
      guest_rec e{m, fx};
      e.set(kapu::kObjClass, kWakeClass);
      e.set(kapu::kObjSubtype, sub);
      e.set(kapu::kObjFlags, 1);
      e.set(kapu::kFxParam1, 1);
      e.set(kapu::kFxParam0, w.get(kapu::kObjSlotId));
    }
    set_flags(w, flags(w) & ~kWakeNow);
  }
  return 0;
}

// Floats between -6 and 4 over 64 frames.
uint32_t Lake_swimmer_bob(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t s = port::load_s16(m, kapu::kSinTable + 2 * (uint32_t(w.get(kBobPhase)) & 63));
  // The shift divides by 4096: a sample of 4096 gives 5 - 1 = 4, and -4096 gives -6.
  const int32_t y = ((s * kBobAmplitude) >> 12) - 1;
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kBobPhase, uint32_t(w.get(kBobPhase) + 1));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

// Main reaches init and act by addresses read from the mode table, not by name, so each function
// is paired with its address here.
PORT_GAME_FILE(st0b_lake_swimmer,
    PORT_FN(0x8010B4BC, Lake_swimmer_main),
    PORT_FN(0x8010B6D8, Lake_swimmer_init),
    PORT_FN(0x8010B8D4, Lake_swimmer_colour_set),
    PORT_FN(0x8010B914, Lake_swimmer_act),
    PORT_FN(0x8010BAFC, Lake_swimmer_damage),
    PORT_FN(0x8010BBA0, Lake_swimmer_swim),
    PORT_FN(0x8010BE88, Lake_swimmer_bob))
