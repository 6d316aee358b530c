// Stage 09's burrower: sinking through the floor and rising again by its
// tables, its shadow kept on the ground, with its timers and animations.
#include <cstdlib>

#include "src/q5_st09/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st09/st09_burrower.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"

namespace q5_st09 {
namespace {

using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<int16_t> kBurArcSpeed = kapu::kObjVelX;
constexpr field<int16_t> kBurArcRise = kapu::kObjVelY;

constexpr int32_t kScaleFull = 4096;
constexpr int32_t kScaleFlat = 1;
constexpr int32_t kThroughFloorStep = 17;
constexpr int32_t kThroughFloorScale = 1365;
constexpr int32_t kBuried = 50;
constexpr int32_t kTableFrames = 3;  // the table frames run 3, 2, 1, 0
constexpr uint32_t kAttrSunk = 4, kAttrRising = 5, kAttrStanding = 6;

constexpr uint32_t kSoundSink = 188;  // also the rise's landing on its feet
constexpr uint32_t kSoundThrough = 187;
constexpr uint32_t kSoundRushStep = 189;
constexpr uint32_t kSoundRushEnd = 190;
constexpr uint32_t kStepEvent = 1;  // the frame's event byte of a rush sound

constexpr uint32_t kRiseRange = 0x20000;  // of the squared distance
constexpr uint32_t kStandTurn = 128;
constexpr uint32_t kChaseTurn = 32;
constexpr int32_t kFaceDone = 31;

constexpr uint32_t kWallBits = 0xF00;
constexpr uint32_t kFloorBit = 0x1000;
constexpr int32_t kLedge = 32;
constexpr uint32_t kHalfTurnBit = 0x800;
constexpr uint32_t kTouchedPlayer = 0x02;  // of the hit word's top byte

constexpr uint32_t kFxSubtype = 2;

// Animations.
constexpr uint32_t kAnimStand = 0, kAnimMove = 1, kAnimFlinch = 2, kAnimKnock = 3, kAnimRushEnd = 4,
                   kAnimLeap = 6, kAnimLand = 7, kAnimSink = 11;

// Timers.
constexpr int32_t kSinkWait = 11, kStepFrames = 3, kRisePause = 4, kRiseTurnFrames = 11,
                  kStandFrames = 59, kWalkFrames = 63, kFlinchFrames = 3, kArcFrames = 12,
                  kRushFrames = 60, kRushEndFrames = 9, kLandFrames = 4, kChaseFrames = 120;
constexpr int32_t kArcSpeed = 256;
constexpr int32_t kKnockRise = 384, kLeapRise = 512, kArcBend = 64;
constexpr int32_t kWalkSpeed = 72, kRunSpeed = 128, kRushEndDrop = 512;

void anim(guest_rec w, uint32_t n) { w.set(kapu::kObjAnimNumber, n); }

void set_flags(guest_rec w, uint32_t on, uint32_t off = 0) {
  w.set(kBurFlags, (w.get(kBurFlags) & ~off) | on);
}

void finish(guest_rec w, uint32_t more = 0) { set_flags(w, kBurDone | more); }

// The timer counted down; its new value.
int32_t tick(guest_rec w) {
  const int32_t t = int16_t(w.get(kBurTimer) - 1);
  w.set(kBurTimer, uint32_t(t));
  return t;
}

void set_y(guest_rec w, int32_t y) {
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

// Through the floor by `dy` with the shadow kept on the ground.
void through_floor(guest_rec w, int32_t dy, int32_t scale) {
  set_y(w, w.get(kapu::kObjPosY) + dy);
  w.set(kBurDrawOffset, uint32_t(w.get(kBurDrawOffset) - dy));
  w.set(kBurScaleY, uint32_t(w.get(kBurScaleY) + scale));
}

// Table frame k of a sink or rise table.
void table_frame(module_instance* m, guest_rec w, uint32_t steps, uint32_t scales, int32_t k) {
  const int32_t dy = port::load_s8(m, steps + uint32_t(k));
  set_y(w, w.get(kapu::kObjPosY) + dy);
  w.set(kBurDrawOffset, uint32_t(w.get(kBurDrawOffset) - dy));
  w.set(kBurScaleY, uint32_t(port::load_s16(m, scales + 2 * uint32_t(k))));
}

// Standing on the ground (offset 0), or buried 50 under it (offset -50).
void onto_ground(module_instance* m, guest_rec w, uint32_t work, int32_t buried) {
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kBurDrawOffset, uint32_t(-buried));
  set_y(w, g + buried);
}

int32_t turn_to_player(module_instance* m, guest_rec w, uint32_t work, uint32_t limit) {
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, kPl00Work + kObjPos, heading, limit));
  w.set(kapu::kObjHeading, (heading + uint32_t(d)) & port::kAngleMask);
  return d;
}

struct ground_result {
  uint32_t hit;
  int32_t drop;  // the ground minus the frame's start height
};

// The map collision, then standing on the ground under the work.
ground_result ground_step(module_instance* m, guest_rec w, uint32_t work) {
  const uint32_t hit = func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kBurDrawOffset, 0);
  set_y(w, g);
  return {hit, g - w.get(kapu::kObjPrevPosY)};
}

void turn_about(module_instance* m, guest_rec w, uint32_t work) {
  restore_frame_start(m, work);
  w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ kHalfTurnBit);
}

// A move along the heading with its ground step; a wall or a step of more
// than 32 either way turns it about where it stood.
void roam(module_instance* m, guest_rec w, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  const ground_result g = ground_step(m, w, work);
  if (std::abs(g.drop) > kLedge || (g.hit & kWallBits) != 0) turn_about(m, w, work);
}

void burst_effect(module_instance* m, uint32_t work) {
  ruin_blast_at(m, kFxSubtype, work + kapu::kObjPartPos);
}

// One frame of an arc (12 frames counted from its first, +68 forward):
// `top` less 64 for each frame left, as the vertical speed; the map
// collision's answer.
uint32_t arc_frame(module_instance* m, guest_rec w, uint32_t work, int32_t top, bool first) {
  const int32_t left = first ? kArcFrames : w.get(kBurTimer);
  const int32_t forward = first ? kArcSpeed : w.get(kBurArcSpeed);
  w.set(kBurTimer, uint32_t(left - 1));
  const int32_t rise = top - kArcBend * left;
  w.set(kBurArcRise, uint32_t(rise));
  func_8002FEA4(m, work, uint32_t(forward), uint32_t(rise), 0);
  return func_8004B414(m, work);
}

void rush_end_motion(module_instance* m, guest_rec w, uint32_t work) {
  if (w.get(kapu::kObjAnimEvent) == kStepEvent) Sound_call2(m, kSoundRushEnd, work + kObjPos);
  func_8002FEA4(m, work, 0, uint32_t(kRushEndDrop), 0);
  func_8004B414(m, work);
}

}  // namespace

// Behaviour 0: into the floor: a pause, the four table frames, then three
// frames of 17 down, ending flat 50 under the ground.
uint32_t St09_burrower_sink(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimSink);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      w.set(kBurTimer, uint32_t(kSinkWait));
      set_flags(w, 0, kBurExposed);
      Sound_call2(m, kSoundSink, work + kObjPos);
      [[fallthrough]];
    case 1:
      if (tick(w) >= 0) return 0;
      w.set(kObjSubState, 2);
      w.set(kBurScaleY, uint32_t(kScaleFull));
      w.set(kBurTimer, uint32_t(kStepFrames));
      set_flags(w, kBurScaled);
      table_frame(m, w, c.sink_steps, c.sink_scales, kTableFrames);
      return 0;
    case 2: {
      const int32_t k = tick(w);
      if (k >= 0) {
        table_frame(m, w, c.sink_steps, c.sink_scales, k);
        return 0;
      }
      w.set(kBurTimer, uint32_t(kStepFrames));
      w.set(kObjSubState, 3);
      Sound_call2(m, kSoundThrough, work + kObjPos);
      [[fallthrough]];
    }
    case 3:
      if (tick(w) >= 0) {
        through_floor(w, kThroughFloorStep, -kThroughFloorScale);
        return 0;
      }
      w.set(kObjSubState, 4);
      w.set(kBurScaleY, uint32_t(kScaleFlat));
      w.set(kBurModelAttr, kAttrSunk);
      w.set(kBurTimer, uint32_t(-1));
      onto_ground(m, w, work, kBuried);
      finish(w);
      return 0;
    default:
      return 0;
  }
}

// Behaviour 1: hidden until the player comes near or the group is alarmed;
// then three frames of 17 up, the four table frames, a pause, eleven frames
// turning to the player, and up to 60 frames standing until the player is
// seen.
uint32_t St09_burrower_rise(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kBurPower, 0);
      set_flags(w, kBurNoDamage, kBurExposed);
      if (guest_rec{m, burrower_group(c, w)}.get(kGroupAlarm) == 0 &&
          w.get(kWorkPlayerDist) > kRiseRange)
        return 0;
      w.set(kObjSubState, 1);
      w.set(kBurTimer, uint32_t(kStepFrames));
      w.set(kBurModelAttr, kAttrRising);
      set_flags(w, kBurSightOn | kBurNoDamage);
      func_80036470(m, work + kBurSight);
      Sound_call2(m, kSoundThrough, work + kObjPos);
      [[fallthrough]];
    case 1:
      if (tick(w) >= 0) {
        through_floor(w, -kThroughFloorStep, kThroughFloorScale);
        return 0;
      }
      w.set(kObjSubState, 2);
      w.set(kBurScaleY, uint32_t(kScaleFull));
      w.set(kBurModelAttr, kAttrStanding);
      w.set(kBurTimer, uint32_t(kStepFrames));
      table_frame(m, w, c.rise_steps, c.rise_scales, kTableFrames);
      return 0;
    case 2: {
      const int32_t k = tick(w);
      if (k >= 0) {
        table_frame(m, w, c.rise_steps, c.rise_scales, k);
        return 0;
      }
      w.set(kObjSubState, 3);
      w.set(kBurTimer, uint32_t(kRisePause));
      return 0;
    }
    case 3:
      if (tick(w) >= 0) return 0;
      w.set(kBurTimer, uint32_t(kRiseTurnFrames));
      w.set(kObjSubState, 4);
      anim(w, kAnimStand);
      Sound_call2(m, kSoundSink, work + kObjPos);
      set_flags(w, kBurExposed, kBurScaled | kBurNoDamage);
      [[fallthrough]];
    case 4:
      if (tick(w) >= 0) {
        turn_to_player(m, w, work, kStandTurn);
        return 0;
      }
      w.set(kObjSubState, 5);
      onto_ground(m, w, work, 0);
      w.set(kBurTimer, uint32_t(kStandFrames));
      if ((w.get(kBurFlags) & kBurSeen) != 0) {
        set_flags(w, 0, kBurSightOn);
        finish(w);
      }
      return 0;
    case 5:
      if (tick(w) < 0 || (w.get(kBurFlags) & kBurSeen) != 0) {
        set_flags(w, 0, kBurSightOn);
        finish(w);
      }
      return 0;
    default:
      return 0;
  }
}

// Behaviour 2: 64 frames of walking at 72 turning by +102 a frame; a wall
// or a step turns it about.
uint32_t St09_burrower_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimMove);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      w.set(kBurTimer, uint32_t(kWalkFrames));
      break;
    case 1:
      if (tick(w) <= 0) finish(w);
      break;
    default:
      return 0;
  }
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + w.get(kBurTurn)) & port::kAngleMask);
  roam(m, w, work, kWalkSpeed);
  return 0;
}

// Behaviour 3: four frames covered, then exposed again.
uint32_t St09_burrower_flinch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimFlinch);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      w.set(kBurTimer, uint32_t(kFlinchFrames));
      set_flags(w, 0, kBurExposed);
      break;
    case 1:
      if (tick(w) < 0) finish(w, kBurExposed);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 4: a blinking arc, 24 up and bending down by 4 a frame, until
// it meets the map; then its effect and the end (the act routine bursts it).
uint32_t St09_burrower_knockback(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  switch (sub_state) {
    case 0:
      anim(w, kAnimKnock);
      w.set(kObjSubState, 1);
      w.set(kBurArcSpeed, uint32_t(kArcSpeed));
      w.set(kBurPower, 0);
      set_flags(w, kBurBlinking, kBurDamageOn | kBurRushArmed | kBurAlarmArmed);
      w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask);
      break;
    case 1:
      break;
    default:
      return 0;
  }
  if (arc_frame(m, w, work, kKnockRise, sub_state == 0) != 0) {
    burst_effect(m, work);
    finish(w, kBurExposed);
  }
  return 0;
}

// Behaviour 5: blinking, up to 61 frames after the player at 128 (turning
// at most 32), until it touches the player; then ten frames of the end
// motion, its effect and the end.
uint32_t St09_burrower_rush(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimMove);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      w.set(kBurTimer, uint32_t(kRushFrames));
      set_flags(w, kBurBlinking);
      [[fallthrough]];
    case 1:
      func_8005D4C0(m);
      if (w.get(kapu::kObjAnimEvent) == kStepEvent) Sound_call2(m, kSoundRushStep, work + kObjPos);
      turn_to_player(m, w, work, kChaseTurn);
      roam(m, w, work, kRunSpeed);
      if (tick(w) >= 0 && (w.get(kBurHitTop) & kTouchedPlayer) == 0) return 0;
      anim(w, kAnimRushEnd);
      w.set(kObjSubState, 2);
      w.set(kBurTimer, uint32_t(kRushEndFrames));
      rush_end_motion(m, w, work);
      return 0;
    case 2:
      if (tick(w) < 0) {
        burst_effect(m, work);
        finish(w, kBurExposed);
      } else {
        rush_end_motion(m, w, work);
      }
      return 0;
    default:
      return 0;
  }
}

// Behaviour 6: the leap down a ledge: an arc 16 up, falling faster by 4 a
// frame, until the floor; five frames of landing.
uint32_t St09_burrower_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  switch (sub_state) {
    case 0:
      anim(w, kAnimLeap);
      w.set(kObjSubState, 1);
      w.set(kBurArcSpeed, uint32_t(kArcSpeed));
      w.set(kBurPower, 0);
      set_flags(w, 0, kBurExposed);
      break;
    case 1:
      break;
    case 2:
      if (tick(w) < 0) finish(w, kBurExposed);
      return 0;
    default:
      return 0;
  }
  if ((arc_frame(m, w, work, kLeapRise, sub_state == 0) & kFloorBit) != 0) {
    anim(w, kAnimLand);
    w.set(kObjSubState, 2);
    w.set(kBurTimer, uint32_t(kLandFrames));
  }
  return 0;
}

// Behaviour 7: 121 frames after the player at 128 (turning at most 32); a
// drop of more than 32 leaps down from where it stood, a wall or a rise of
// more than 32 turns it about; the end re-arms the group alarm.
uint32_t St09_burrower_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimMove);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      w.set(kBurTimer, uint32_t(kChaseFrames));
      break;
    case 1:
      break;
    default:
      return 0;
  }
  func_8005D4C0(m);
  turn_to_player(m, w, work, kChaseTurn);
  func_8002FEA4(m, work, uint32_t(kRunSpeed), 0, 0);
  const ground_result g = ground_step(m, w, work);
  if (g.drop > kLedge) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kBurLeap);
    restore_frame_start(m, work);
    return 0;
  }
  if (g.drop < -kLedge || (g.hit & kWallBits) != 0) turn_about(m, w, work);
  if (tick(w) < 0) finish(w, kBurAlarmArmed);
  return 0;
}

// Behaviour 8: its effect and the end at once (the act routine bursts it).
uint32_t St09_burrower_pop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBurPower, 0);
  burst_effect(m, work);
  finish(w);
  return 0;
}

// Behaviour 9: turns to the player by at most 32 a frame; ends on the frame
// whose turn was 31 or less.
uint32_t St09_burrower_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimMove);
      w.set(kObjSubState, 1);
      w.set(kBurPower, 0);
      break;
    case 1:
      break;
    default:
      return 0;
  }
  if (std::abs(turn_to_player(m, w, work, kChaseTurn)) <= kFaceDone) finish(w);
  return 0;
}

}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_burrower_states,
    PORT_LIB_FN(0x80105D40, St09_burrower_sink, kBurrower),
    PORT_LIB_FN(0x80105F58, St09_burrower_rise, kBurrower),
    PORT_FN(0x80106238, St09_burrower_walk),
    PORT_FN(0x801063A4, St09_burrower_flinch),
    PORT_FN(0x80106424, St09_burrower_knockback),
    PORT_FN(0x80106550, St09_burrower_rush),
    PORT_FN(0x801067E4, St09_burrower_leap),
    PORT_FN(0x80106904, St09_burrower_chase),
    PORT_FN(0x80106AFC, St09_burrower_pop),
    PORT_FN(0x80106B78, St09_burrower_face))
