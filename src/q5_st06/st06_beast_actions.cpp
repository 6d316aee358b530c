// The beast's actions: it idles, leaps onto the player, spits an object,
// fires a volley to both sides, falls when killed, rams damageable walls,
// and approaches the player (or its home) choosing what to do next.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st06/st06_beast.h"
#include "src/q5_st06/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st06 {

// Runs the beast's current action one step per frame. St06_beast_frame calls the action's routine,
// which keeps its place in kObjSubState and times itself by kCounter or by the cue and end signals
// of the animation. Shared helpers turn, hover and count, leaving their state in the work. A
// finished action raises kFlagDone; the frame then starts kNextAction after a leap or an approach,
// and the approach after a spit, volley or ram. The approach picks the attacks by chance, distance
// and hits, and a wall ahead sends either it or the leap into the ram.
uint32_t St06_beast_volley_spawn(module_instance* m, uint32_t work);
uint32_t St06_beast_impact_fx(module_instance* m, uint32_t work);

namespace {

using namespace beast;
using port::fn_frame;
using port::guest_rec;
using port::load_s16;
using port::load_u32;
using port::store_u32;

// From +1144 this reaches +1167, filling the aim point and both kAimPos16 fields and ending right
// before kTargetPoint at +1168.
constexpr uint32_t kPlayerBlockBytes = 24;
constexpr uint32_t kPlayerY = kapu::kPl00Work + kapu::kObjPosY.offset;
using kapu::kSinTable;  // i16 entries 0..63 of the wave
// The settling adds kCounter to this, so a count from 16 to 0 walks the table from entry 48 back
// to entry 32.
constexpr uint32_t kSettleWave = 32;
constexpr uint32_t kVolleyPitch = 0x801258C8;  // six i16
constexpr uint32_t kVolleyParts = 0x801258D4;  // six part numbers
constexpr uint32_t kVolleyShots = 6, kVolleyPerSide = 3;

constexpr uint8_t kAnimEnded = 0x80;
constexpr uint32_t kAngleMask = 0xFFF;

constexpr int16_t kLeapWind = 30, kLeapFlight = 16;
constexpr int32_t kLeapTurn = 64, kLeapReach = 4352, kLeapMaxSpeed = 64, kLeapDip = 64;
constexpr uint32_t kSoundLeap = 253, kSoundLand = 254;
constexpr int32_t kSettleTurn = 32, kSettleHeight = 1024;
constexpr int16_t kPauseAfterLeap = 30, kPauseAfterSpit = 60, kPauseAfterVolley = 90;

constexpr uint32_t kSoundSpit = 321, kSoundSpitCue = 340;
// The turn is capped at 64, so a step within 63 either way means the cap was not reached and the
// beast faces its target.
constexpr int32_t kAimTurn = 64, kAimed = 63;
constexpr uint8_t kSpitClass = 46;
constexpr uint32_t kSpitPart = kapu::kObjPartPos + 8;

using kapu::kPl0ModelPoint;  // the shot's owner: a record inside the player's work
constexpr uint16_t kShotClass = 0x0300;
constexpr uint32_t kShotMatrix = 140;
constexpr int32_t kShotScale = 512;

constexpr int16_t kFallFrames = 16, kFallLift = 16, kFallGravity = 16;
constexpr uint8_t kContactY = 0x10, kContactXZ = 0x0F;
constexpr uint16_t kFxDust = 0x0201, kFxImpact = 0x0101, kFxClass = 0x4280;
constexpr uint8_t kFxFlags = 5;
constexpr field<uint16_t> kFxParamHalf{kapu::kFxParam0.offset};  // per-class bytes 0 and 1 in one store
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr uint32_t kFxPoint = 56;

constexpr uint32_t kShakeSize = 16, kShakeTime = 1024, kShakeRange = 8192;
constexpr uint16_t kFlagStruck = 0x0800;  // hit in this frame
// As masks these clear bits: 0xF73E drops 0x0800, both limb flags and the done flag; 0xF33F drops
// 0x0800, both limb flags and the homing flag.
constexpr uint16_t kFlagsRamEnd = 0xF73E, kFlagsHomingEnd = 0xF33F;

constexpr int32_t kApproachTurn = 96, kApproachBase = 256, kApproachTop = 128,
                  kApproachAccel = 16, kApproachHover = 512, kApproachClamp = 64,
                  kApproachLift = 128;
constexpr uint32_t kLeapRange = 0x80000, kSpitRange = 0x1FFFFF;
// Masking with 0x0500 and comparing with 0x0100 asks in one test for a fresh hit and no homing.
constexpr uint16_t kHitNotHoming = 0x0100, kHitOrHoming = 0x0500;
constexpr int16_t kSpitsBeforeVolley = 2;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

int32_t wave(module_instance* m, int32_t i) { return load_s16(m, kSinTable + 2 * uint32_t(i)); }

// Only requests the animation: the frame compares the number with the one it saved before the
// action ran and starts a changed one afterwards. Asking for the number already set does not
// restart it, and ended() still speaks of the old animation until then.
void anim(guest_rec& w, uint8_t n) { w.set(kapu::kObjAnimNumber, n); }
bool ended(const guest_rec& w) { return (w.get(kapu::kObjAnimControl) & kAnimEnded) != 0; }
bool cue(const guest_rec& w) { return w.get(kapu::kObjAnimEvent) != 0; }
void set_flags(guest_rec& w, uint16_t b) { w.set(kFlags, w.get(kFlags) | b); }
void clear_flags(guest_rec& w, uint16_t b) { w.set(kFlags, w.get(kFlags) & ~uint32_t(b)); }
// The frame reads this flag after the action returns, then resets the sub-state and drops the
// flag, so the next action begins at its case 0. Set kNextAction first where it counts.
void finish(guest_rec& w) { set_flags(w, kFlagDone); }
void sound(module_instance* m, uint32_t work, uint32_t id) {
  Sound_call2(m, id, work + kapu::kObjPos);
}

// Turns toward `point` by at most `step`; returns the signed step taken.
int32_t turn_to(module_instance* m, uint32_t work, uint32_t point, int32_t step) {
  guest_rec w{m, work};
  const int32_t t = int32_t(func_80031BEC(m, work + kapu::kObjPos, point, w.get(kapu::kObjHeading),
                                          uint32_t(step)));
  // The mask keeps the heading in 0 to 4095 across the wrap: 4090 plus a step of 32 gives 26.
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + t) & kAngleMask);
  return t;
}

// Counts the counter down; true when it went below 0.
bool count_out(guest_rec& w) {
  const int32_t n = int16_t(w.get(kCounter) - 1);
  w.set(kCounter, n);
  return n < 0;
}

// Sinks or rises to hover 1024 above the ground along the settling wave.
void settle(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kLift, w.get(kapu::kObjPosY) + kSettleHeight - int32_t(func_80048E6C(m, work)));
  func_8002FEA4(m, work, 0,
                uint32_t((wave(m, kSettleWave + w.get(kCounter)) * w.get(kLift)) >> 12), 0);
}

// Copies the goal into the work and returns the address of that copy. It has its own slot, apart
// from the aim point that St06_beast_wall_ahead overwrites, so the approach can use it for a whole
// step.
uint32_t target_point(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t from = (w.get(kFlags) & kFlagHoming) ? kHomePoint : kapu::kPl0Pos;
  copy8(m, from, work + kTargetPoint);
  return work + kTargetPoint;
}

// Needs a St06_beast_wall_ahead that returned 1 just before, because that call stores the wall in
// kWallHit.
void strike_wall(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  Swing_Camera2(m, kShakeSize, kShakeTime, kShakeRange, work + kapu::kObjPos);
  func_80037738(m, w.get(kWallHit), guest_rec{m, class_row(m, work)}.get(kWallDamage));
  St06_beast_impact_fx(m, work);
}

void common_fx(module_instance* m, uint32_t fx, uint16_t params, uint32_t point) {
  guest_rec e{m, fx};
  e.set(kFxParamHalf, params);
  e.set(kFxClassSubtype, kFxClass);
  e.set(kapu::kObjFlags, kFxFlags);
  copy8(m, point, fx + kFxPoint);
}

}  // namespace

// Action 0: stands in animation 0.
uint32_t St06_beast_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) != 0) return 0;
  anim(w, 0);
  w.set(kapu::kObjSubState, 1);
  set_flags(w, kFlagAnimate);
  return 0;
}

// Action 1: winds up, flies onto the player along the wave, lands with
// both limbs striking and settles; a wall met in flight leads to the ram.
uint32_t St06_beast_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjSubState, 1);
      anim(w, 7);
      w.set(kCounter, kLeapWind);
      set_flags(w, kFlagAnimate);
      sound(m, work, kSoundLeap);
      w.set(kSpits, 0);
      // The first wind-up frame already counts, so 30 gives 31 frames in all.
      [[fallthrough]];
    case 1:
      if (count_out(w)) {
        w.set(kCounter, kLeapFlight);
        w.set(kapu::kObjSubState, 2);
        // Without this flag the frame no longer advances the animation during the flight; the
        // landing or a wall sets it again.
        clear_flags(w, kFlagAnimate);
      }
      break;
    case 2: {
      turn_to(m, work, kapu::kPl0Pos, kLeapTurn);
      // Builds the landing goal afresh each frame: the player's position, then shifted by
      // kLeapReach along the heading from the player back to the beast, so the leap ends short of
      // the player and follows their movement.
      for (uint32_t i = 0; i < kPlayerBlockBytes; i += 4)
        store_u32(m, work + kAimPoint + i, load_u32(m, kapu::kPl0Pos + i));
      const uint32_t back = func_80031198(m, kapu::kPl0Pos, work + kapu::kObjPos) & kAngleMask;
      func_8002FFC4(m, work + kAimPoint, work + kAimPos16, back, kLeapReach, 0, 0);
      const int32_t d = int32_t(func_80030374(m, work + kapu::kObjPos, work + kAimPoint));
      // Spreads the distance over the frames left, and the + 1 keeps the divisor at 1 or more when
      // the counter reaches 0. With 850 to go and a count of 16 the speed is 850 / 17 = 50, under
      // the cap of 64.
      const int32_t speed = port::div_s(d, w.get(kCounter) + 1);
      w.set(kSpeed, speed < kLeapMaxSpeed ? speed : kLeapMaxSpeed);
      w.set(kLift, load_s16(m, kPlayerY) - w.get(kapu::kObjPosY) - kLeapDip);
      func_8002FEA4(m, work, uint32_t(w.get(kSpeed) * 16),
                    uint32_t((wave(m, w.get(kCounter)) * w.get(kLift)) >> 12), 0);
      // Comes after the movement because the wall test reuses the aim point. On a wall the limbs
      // stay off and case 5 waits for the animation before handing on to the ram.
      if (St06_beast_wall_ahead(m, work) == 1) {
        w.set(kapu::kObjSubState, 5);
        set_flags(w, kFlagAnimate);
      } else if (count_out(w)) {
        w.set(kCounter, kLeapFlight);
        w.set(kapu::kObjSubState, 3);
        // From here the frame registers both limbs as hit volumes, until the landing animation
        // ends and case 3 clears the flags.
        set_flags(w, kFlagAnimate | kFlagLimbA | kFlagLimbB);
      }
      break;
    }
    case 3:
      if (cue(w)) sound(m, work, kSoundLand);
      if (ended(w)) {
        anim(w, 0);
        w.set(kCounter, kLeapFlight);
        w.set(kapu::kObjSubState, 4);
        clear_flags(w, kFlagLimbA | kFlagLimbB);
      }
      break;
    case 4:
      turn_to(m, work, target_point(m, work), kSettleTurn);
      settle(m, work);
      if (count_out(w)) {
        w.set(kNextAction, kActionApproach);
        // While kPause runs, the approach makes no volley, leap or spit. The frame takes one off
        // per frame, and a damaging hit sets it to 0 at once.
        w.set(kPause, kPauseAfterLeap);
        finish(w);
      }
      break;
    case 5:
      if (ended(w)) {
        w.set(kNextAction, kActionRam);
        w.set(kPause, kPauseAfterLeap);
        finish(w);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Action 2: turns to the player and spits a class-46 object from its
// mouth, then waits for the object's signal.
uint32_t St06_beast_spit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      anim(w, 4);
      w.set(kapu::kObjSubState, 1);
      set_flags(w, kFlagAnimate);
      w.set(kSpits, w.get(kSpits) + 1);
      sound(m, work, kSoundSpit);
      break;
    case 1: {
      if (cue(w)) sound(m, work, kSoundSpitCue);
      const int32_t t = turn_to(m, work, kapu::kPl0Pos, kAimTurn);
      if (t < -kAimed || t > kAimed || !ended(w)) break;
      const uint32_t o = func_80031418(m);
      // MENDED: with no free work the console kept the object recorded
      // earlier in +1220 (maybe released and reused since) and waited on its
      // byte +12; the record is cleared and the spit ends after its
      // animation (St06BeastActionsTest.SpitWithoutAWorkEndsAfterItsAnimation).
      w.set(kSpitObject, o);
      if (o != 0) {
        guest_rec s{m, o};
        s.set(kapu::kObjRoutine, 0);
        s.set(kapu::kObjClass, kSpitClass);
        s.set(kapu::kObjFlags, 1);
        copy8(m, work + kSpitPart, o + kapu::kObjPos);
        // The beast clears this byte and case 2 waits until it is nonzero, so the object has to
        // set it for the mouth to close.
        s.set(kStartParam, 0);
        copy8(m, work + kapu::kObjAngles, o + kapu::kObjAngles);
      }
      anim(w, 5);
      w.set(kapu::kObjSubState, 2);
      break;
    }
    case 2: {
      const uint32_t o = w.get(kSpitObject);
      if (o == 0) {
        if (ended(w)) {
          w.set(kPause, kPauseAfterSpit);
          finish(w);
        }
      } else if (guest_rec{m, o}.get(kStartParam) != 0) {
        w.set(kapu::kObjSubState, 3);
        anim(w, 6);
      }
      break;
    }
    case 3:
      if (ended(w)) {
        w.set(kPause, kPauseAfterSpit);
        finish(w);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Action 3: turns to the player, rears and fires six projectiles, three
// to each side.
uint32_t St06_beast_volley(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      anim(w, 1);
      w.set(kapu::kObjSubState, 1);
      w.set(kSpits, 0);
      set_flags(w, kFlagAnimate);
      break;
    case 1: {
      const int32_t t = turn_to(m, work, kapu::kPl0Pos, kAimTurn);
      if (t >= -kAimed && t <= kAimed && ended(w)) {
        anim(w, 2);
        w.set(kapu::kObjSubState, 2);
      }
      break;
    }
    case 2:
      if (ended(w)) {
        St06_beast_volley_spawn(m, work);
        anim(w, 3);
        w.set(kapu::kObjSubState, 3);
      }
      break;
    case 3:
      if (ended(w)) {
        w.set(kPause, kPauseAfterVolley);
        finish(w);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The volley: six projectiles from the model parts the stage lists, at
// right angles to the facing, pitched by the stage's offsets; a shot
// without a free work is skipped.
uint32_t St06_beast_volley_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < kVolleyShots; ++i) {
    const uint32_t n = func_80031518(m);
    // The side depends on i, not on how many shots were made, so a skipped one leaves the
    // directions of the others unchanged.
    if (n == 0) continue;
    guest_rec s{m, n};
    s.set(kapu::kObjFlags, 1);
    s.set(kapu::kDetParent, kPl0ModelPoint);
    s.set(kapu::kObjClassSubtype, kShotClass);
    const guest_rec p{m, work + kapu::kObjPartPos + 8 * port::load_u8(m, kVolleyParts + i)};
    s.set(kapu::kObjPosX, p.get(kapu::kSvX));
    s.set(kapu::kObjPosY, p.get(kapu::kSvY));
    s.set(kapu::kObjPosZ, p.get(kapu::kSvZ));
    // Clears the angle triple first, so the roll that RotMatrixYXZ reads is 0; only yaw and pitch
    // are filled in below.
    store_u32(m, work + kAimPoint, 0);
    store_u32(m, work + kAimPoint + 4, 0);
    guest_rec a{m, work + kAimPoint};
    // A full turn is 4096, so 1024 is a right angle and a further 2048 the opposite side. With
    // heading 3500, shots 0 to 2 face 428 and shots 3 to 5 face 2476.
    a.set(kapu::kSvY, uint32_t(w.get(kapu::kObjHeading) + 1024 + (i >= kVolleyPerSide ? 2048 : 0)) &
                          kAngleMask);
    a.set(kapu::kSvX, uint32_t(load_s16(m, kVolleyPitch + 2 * i) + w.get(kapu::kObjAngleX)) &
                          kAngleMask);
    RotMatrixYXZ(m, work + kAimPoint, n + kShotMatrix);
    // ScaleMatrix counts 4096 as 1.0, so 512 shrinks the shot to one eighth. The three factors and
    // the padding word fill +1152 to +1167 and stop before kTargetPoint.
    for (uint32_t k = 0; k < 3; ++k) store_u32(m, work + kAimPos16 + 4 * k, kShotScale);
    store_u32(m, work + kAimPos16 + 12, 0);
    ScaleMatrix(m, n + kShotMatrix, work + kAimPos16);
  }
  return 0;
}

// Action 4: the death fall: drifts to a stop and drops until it lands,
// raising dust.
uint32_t St06_beast_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kapu::kObjSubState);
  if (sub == 0) {
    anim(w, 11);
    w.set(kapu::kObjSubState, 1);
    w.set(kapu::kObjGroundRec, 0);
    w.set(kCounter, kFallFrames);
    w.set(kLift, kFallLift);
    set_flags(w, kFlagAnimate);
    return 0;
  }
  if (sub == 1) {
    // The frame rewrites these velocities from the distance really moved, so each halving works on
    // last frame's travel and a blocked beast loses its drift.
    w.set(kapu::kObjVelX, w.get(kapu::kObjVelX) >> 1);
    w.set(kapu::kObjVelZ, w.get(kapu::kObjVelZ) >> 1);
    w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) + w.get(kLift));
    // The pull itself grows: 16, then 32, then 48 are added to the fall speed, 96 after three
    // frames. Once the counter runs out the last speed carries on.
    w.set(kLift, w.get(kLift) + kFallGravity);
    if (count_out(w)) w.set(kapu::kObjSubState, 2);
  }
  if (w.get(kapu::kObjAnimNumber) != 12 && ended(w)) anim(w, 12);
  // The frame refreshes the contact after the action, so this sees the landing one frame later.
  // finish comes before the dust, so a lack of free effect works cannot hold up the death.
  if (w.get(kContactByte) & kContactY) {
    finish(w);
    const uint32_t fx = func_80031618(m);
    if (fx != 0) common_fx(m, fx, kFxDust, work + kapu::kObjPos);
  } else {
    func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)),
                  uint32_t(w.get(kapu::kObjVelZ)));
  }
  return 0;
}

// Action 5: rams the damageable wall ahead on its cue frames, then
// settles and recovers toward the player.
uint32_t St06_beast_ram(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool hit_now = (w.get(kFlags) & kFlagStruck) != 0;
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjSubState, 1);
      anim(w, 8);
      set_flags(w, kFlagAnimate);
      break;
    case 1:
      if (ended(w)) {
        w.set(kapu::kObjSubState, 2);
        anim(w, 9);
      } else if (cue(w)) {
        // Returning early keeps the sub-state, so the beast strikes again on later cues while the
        // wall test succeeds. A hit this frame or no wall ahead ends the ramming and moves on to
        // settling.
        if (!hit_now && St06_beast_wall_ahead(m, work) == 1) return strike_wall(m, work), 0;
        w.set(kapu::kObjSubState, 3);
        anim(w, 10);
      }
      break;
    case 2:
      if (cue(w)) {
        if (!hit_now && St06_beast_wall_ahead(m, work) == 1) return strike_wall(m, work), 0;
        w.set(kapu::kObjSubState, 3);
        anim(w, 10);
        w.set(kCounter, kFallFrames);
        set_flags(w, kFlagLimbA | kFlagLimbB);
      }
      break;
    case 3:
      turn_to(m, work, kapu::kPl0Pos, kSettleTurn);
      settle(m, work);
      if (count_out(w)) w.set(kapu::kObjSubState, 4);
      break;
    case 4:
      turn_to(m, work, kapu::kPl0Pos, kSettleTurn);
      if (ended(w)) {
        // Drops the struck and limb flags and raises kFlagDone in one store, so the limbs stop
        // hitting before the approach begins.
        w.set(kFlags, (w.get(kFlags) & kFlagsRamEnd) | kFlagDone);
        // Homing is given up here only when its timer has run out; otherwise the approach goes on
        // toward home.
        if (w.get(kHoming) == 0) w.set(kFlags, w.get(kFlags) & kFlagsHomingEnd);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The dust of a ram's strike at the striking limb (part 5 on cue 1, else
// part 10).
uint32_t St06_beast_impact_fx(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  // Parts 5 and 10 are the ones the frame uses for limbs B and A, so the dust appears at a limb's
  // hit volume.
  const bool first = guest_rec{m, work}.get(kapu::kObjAnimEvent) == 1;
  common_fx(m, fx, kFxImpact, work + kapu::kObjPartPos + 8 * (first ? 5 : 10));
  return 0;
}

// Action 6: heads for the player (or home) along the wave and chooses the
// next action: a volley at random, the leap when near, after a hit the
// leap, a spit or a volley by distance, and the ram at a wall.
uint32_t St06_beast_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t target = target_point(m, work);
  if (w.get(kapu::kObjSubState) == 0) {
    anim(w, 0);
    w.set(kapu::kObjSubState, 1);
    w.set(kSpeed, 0);
    set_flags(w, kFlagAnimate);
  }
  if (w.get(kapu::kObjSubState) == 1) {
    if (turn_to(m, work, target, kApproachTurn) >= kApproachTurn) return 0;
    // Tested once per approach, on leaving the turning stage: an odd random number with no pause
    // left gives the volley, whatever the distance.
    if ((w.get(kRandom) & 1) != 0 && w.get(kPause) == 0) {
      w.set(kNextAction, kActionVolley);
      finish(w);
      return 0;
    }
    w.set(kCounter, 0);
    w.set(kapu::kObjSubState, 2);
    return 0;
  }
  turn_to(m, work, target, kSettleTurn);
  if (w.get(kPause) == 0) {
    const uint32_t d = w.get(kapu::kObjDistPl0);
    const uint32_t fl = w.get(kFlags);
    // While homing, closeness to the player is ignored, so the beast does not turn back to leap
    // before it is inside again.
    if ((fl & kFlagHoming) == 0 && d < kLeapRange) {
      w.set(kNextAction, kActionLeap);
      finish(w);
      return 0;
    }
    // A damaging hit has already zeroed kPause earlier in the same frame, so the answer to it
    // comes at once.
    if ((fl & kHitOrHoming) == kHitNotHoming) {
      uint8_t next = kActionVolley;
      if (d < kLeapRange) next = kActionLeap;
      else if (w.get(kSpits) != kSpitsBeforeVolley && d <= kSpitRange) next = kActionSpit;
      w.set(kNextAction, next);
      finish(w);
      return 0;
    }
  }
  // Stands outside the pause test, so a wall is rammed even while attacks are held back or the
  // beast is homing.
  if (St06_beast_wall_ahead(m, work) == 1) {
    w.set(kNextAction, kActionRam);
    finish(w);
    return 0;
  }
  if (w.get(kContactByte) & kContactXZ) {
    // Touching the map sideways ends the homing, and the count of contact frames raises the hover
    // height below, letting the beast climb along the obstacle.
    clear_flags(w, kFlagHoming);
    w.set(kWallContact, w.get(kWallContact) + 1);
  } else {
    w.set(kWallContact, 0);
  }
  // Each contact frame asks for 8 units more height. With the ground at 0 and y at -512, no
  // contact gives 0, while ten frames give -80, an upward push.
  const int32_t v = int16_t(int32_t(func_80048E6C(m, work)) - w.get(kapu::kObjPosY) -
                            8 * w.get(kWallContact) - kApproachHover);
  int32_t lift = v;
  // Not a plain limit: 60 stays 60, but 70 becomes 128, so large errors are corrected at a fixed
  // fast rate and small ones in proportion.
  if (v > kApproachClamp) lift = kApproachLift;
  else if (v < -kApproachClamp) lift = -kApproachLift;
  w.set(kLift, lift);
  // The wave adds a bob to the height correction; a table value of 4096 would add 160.
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed) + kApproachBase),
                uint32_t(((wave(m, w.get(kCounter)) * 5) >> 7) + w.get(kLift)), 0);
  // Wraps within the 64 wave entries, so the bobbing repeats without a break.
  w.set(kCounter, (w.get(kCounter) + 1) & 63);
  // Reaches the top after eight steps of 16, taking the forward speed from 256 to 384.
  if (w.get(kSpeed) < kApproachTop) w.set(kSpeed, w.get(kSpeed) + kApproachAccel);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_beast_actions,
    PORT_FN(0x801177A4, St06_beast_idle),
    PORT_FN(0x801177D0, St06_beast_leap),
    PORT_FN(0x80117BF0, St06_beast_spit),
    PORT_FN(0x80117DF4, St06_beast_volley),
    PORT_FN(0x80117F4C, St06_beast_fall),
    PORT_FN(0x801180F8, St06_beast_ram),
    PORT_FN(0x8011837C, St06_beast_approach),
    PORT_FN(0x801187D4, St06_beast_impact_fx),
    PORT_FN(0x801189B4, St06_beast_volley_spawn))
