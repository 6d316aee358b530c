#include "src/stage_common/ruin_enemy.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/ruin_walker_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint32_t kQuickReset = 0x1E00;  // counter 0, window 30
constexpr uint32_t kWalkerSightKind = 5;
constexpr uint32_t kWalkerSightHeight = uint32_t(-96);
constexpr uint32_t kHitPointUnit = 16;
constexpr uint32_t kAnimDormant = 0;

// The dormant walker wakes within this distance, or at once in stage 0x1D
// room 2.
constexpr uint32_t kWakeStageRoom = 541;

// The main routine's choices by the distance measure.
constexpr int32_t kChaseRate = 16;
constexpr int32_t kStrikeRate = 128;
constexpr uint32_t kAnimWindup = 5;
constexpr uint32_t kStrikeFadeStep = 5;
constexpr uint32_t kChaseEndKeep = 0x66;
constexpr uint32_t kWindupKeep = 0x7C;

// A heavy hit throws the walker: speed 192, vertical -192 in one store.
constexpr uint32_t kThrownKeep = 0xCF;
constexpr uint32_t kAnimThrownFront = 8;
constexpr uint32_t kAnimThrownBack = 10;
constexpr uint32_t kAnimTurnToPlayer = 13;
constexpr uint32_t kKnockTurnStep = 4;

constexpr uint32_t kSoundStepA = 345;
constexpr uint32_t kSoundStepB = 346;
constexpr uint32_t kEventStepA = 0x04;
constexpr uint32_t kEventStepB = 0x08;

// The volumes.
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kBodyAttack = 0x04080000;
constexpr uint32_t kHiddenMask = 128;
constexpr uint32_t kAttackWord = 0x05080000;
constexpr uint32_t kAttackMask = 128;
constexpr uint32_t kPart2Matrix = kapu::kObjPartMatrixSmall + 2 * 32;
constexpr uint32_t kPart4Matrix = kapu::kObjPartMatrixSmall + 4 * 32;
constexpr uint32_t kShadowSize = 160;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kFrameBytes = 32;
constexpr uint32_t kReachVec = 0;   // SVECTOR in the frame
constexpr uint32_t kReachOut = 16;  // VECTOR in the frame

constexpr int32_t kDropLimit = 15;

// Class record bytes.
constexpr uint32_t kClassHp = 8;
constexpr uint32_t kClassStagger = 9;
constexpr uint32_t kClassBody = 10;
constexpr uint32_t kClassStrike = 11;

constexpr uint32_t kQuarter = 1024;

uint32_t colour_of(int32_t r, int32_t g, int32_t b) {
  return (uint32_t(b) & 31) << 10 | (uint32_t(g) & 31) << 5 | (uint32_t(r) & 31);
}

// The strike choice: step 0, or for the fading kind step 5 with its colour
// cleared; turn rate 128.
void choose_strike(guest_rec w) {
  if (walker_fading(w)) {
    walker_enter(w, kWalkerStrike, kStrikeFadeStep);
    w.set(kWalkerRed, 0);
    w.set(kWalkerGreen, 0);
    w.set(kWalkerBlue, 0);
  } else {
    walker_enter(w, kWalkerStrike, 0);
  }
  w.set(kWalkerTurnRate, uint32_t(kStrikeRate));
}

void choose_chase(guest_rec w) {
  walker_enter(w, kWalkerPatrol, kWalkerChaseStep);
  if ((w.get(kWalkerFlags) & kWalkerChasing) == 0) {
    walker_flags(w, 0, kWalkerChasing);
    w.set(kWalkerChaseCount, 0);
  }
  w.set(kWalkerTurnRate, uint32_t(kChaseRate));
}

void walk_anim(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kObjSubState) == kWalkerChaseStep && w.get(kapu::kObjAnimNumber) != kWalkerAnimWalk)
    walker_anim(m, work, kWalkerAnimWalk);
}

// The hit of this frame: hit points and the accumulated damage; death,
// a heavy hit that throws the walker, or a light one (three quick ones
// while charging make it hop away; one from behind turns it about).
void take_hit(module_instance* m, const ruin_walker_values& v, uint32_t work, uint32_t hit,
              uint32_t accumulated) {
  guest_rec w{m, work};
  const uint32_t behaviour = w.get(kObjBehaviour);
  if (behaviour == kWalkerCharge) w.set(kWalkerQuickHits, w.get(kWalkerQuickHits) + 1);
  w.set(kRuinPrevHitPoints, uint32_t(w.get(kWorkHitPoints)));
  const uint32_t sum = (accumulated + hit) & 0xFFFF;
  w.set(kWalkerDamageSum, sum);
  const int16_t hp = int16_t(w.get(kWorkHitPoints) - int32_t(hit));
  w.set(kWorkHitPoints, uint32_t(hp));
  if (hp <= 0) {
    w.set(kObjBehaviour, kWalkerDie);
    walker_flags(w, kWalkerAttacking, 0);
    return;
  }
  w.set(kWorkColour, kColourHitFlash);
  const bool heavy = (hit & kAttackHeavy) != 0 ||
                     ((w.get(kWalkerFlags) & kWalkerThrown) == 0 &&
                      sum >= walker_class_byte(m, work, kClassStagger));
  if (heavy) {
    if (behaviour == kWalkerJump) return;
    Sound_call2(m, kSoundKnockBack, work + kObjPos);
    w.set(kWalkerQuickWord, kQuickReset);
    w.set(kWalkerDamageSum, 0);
    w.set(kObjBehaviour, kWalkerKnock);
    w.set(kWalkerFlags, (w.get(kWalkerFlags) & kThrownKeep) | kWalkerThrown);
    const uint32_t r = func_80031F84(m, work + kObjPos, work + kWalkerContact,
                                     uint32_t(w.get(kapu::kObjHeading)), 0);
    w.set(kWalkerSpeeds, v.thrown_speeds);
    walker_flags(w, kWalkerAttacking, 0);
    w.set(kapu::kObjHeading, (r & port::kAngleMask) ^ 0x800);
    const bool front = r < 0x10000;
    w.set(kObjSubState, front ? 0 : 1);
    walker_anim(m, work, front ? kAnimThrownFront : kAnimThrownBack);
    return;
  }
  Sound_call2(m, kSoundBlowCounts, work + kObjPos);
  if (w.get(kWalkerQuickWindow) != 0) {
    if (w.get(kWalkerQuickHits) == 2 && behaviour != kWalkerJump) {
      walker_enter(w, kWalkerJump, 0);
      walker_anim(m, work, kWalkerAnimHop);
      walker_flags(w, 0, kWalkerRising);
    }
    return;
  }
  w.set(kWalkerQuickWord, kQuickReset);
  if (walker_facing(m, work) == 0 && behaviour != kWalkerWithdraw) {
    walker_enter(w, kWalkerKnock, kKnockTurnStep);
    walker_anim(m, work, kAnimTurnToPlayer);
  }
}

// Without a hit: in the patrol, charge, knock-back and death behaviours
// (not while thrown) the next action by the facing test and the distance.
void decide(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t behaviour = w.get(kObjBehaviour);
  if (behaviour != kWalkerPatrol && behaviour != kWalkerCharge && behaviour != kWalkerKnock &&
      behaviour != kWalkerDie)
    return;
  if (w.get(kWalkerFlags) & kWalkerThrown) return;
  if (w.get(kWalkerCooldown) != 0) w.set(kWalkerCooldown, w.get(kWalkerCooldown) - 1);
  const bool noticed = (w.get(kWalkerFlags) & kWalkerNoticed) != 0;
  if (noticed && behaviour != kWalkerCharge) {
    const uint32_t dist = w.get(kWorkPlayerDist);
    const bool busy = dist > v.middle || w.get(kWalkerCooldown) != 0;
    if (walker_facing(m, work) != 0) {
      if (dist > v.far) {
        walker_enter(w, kWalkerCharge, 0);
      } else if (busy) {
        choose_chase(w);
        if ((w.get(kWalkerFlags) & kWalkerWoundUp) == 0 && !walker_fading(w)) {
          w.set(kapu::kObjAnimNumber, kAnimWindup);
          w.set(kObjBehaviour, kWalkerWindup);
          w.set(kWalkerFlags, (w.get(kWalkerFlags) & kWindupKeep) | kWalkerWoundUp |
                                  kWalkerAttacking);
          func_800322A8(m, work, kAnimWindup, 0);
        } else {
          walk_anim(m, work);
        }
      } else {
        choose_strike(w);
      }
    } else {
      choose_chase(w);
      if (busy) {
        walk_anim(m, work);
      } else {
        choose_strike(w);
        walker_flags(w, kWalkerChasing, 0);
      }
    }
  }
  if (!noticed && behaviour == kWalkerPatrol && w.get(kObjSubState) == kWalkerChaseStep) {
    w.set(kWalkerLookMark, 0);
    w.set(kObjSubState, 0);
    w.set(kWalkerSpeed, uint32_t(v.walk_speed));
    w.set(kWalkerWalkWord, kWalkerWalkReset);
    w.set(kWalkerFlags, w.get(kWalkerFlags) & kChaseEndKeep);
  }
}

// One attack volume at part `part`'s point, reached out along its matrix.
void attack_volume(module_instance* m, const ruin_walker_values& v, uint32_t work, uint32_t frame,
                   uint32_t matrix, uint32_t part) {
  guest_rec w{m, work};
  ApplyMatrix(m, work + matrix, frame + kReachVec, frame + kReachOut);
  const uint32_t point = kapu::kObjPartPos + 8 * part;
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, work + kWalkerVolume + 2 * i,
                    port::load_u16(m, work + point + 2 * i) + load_u32(m, frame + kReachOut + 4 * i));
  func_800341BC(m, work + kWalkerVolume, v.attack_size, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                work + kWalkerAttackRecv, kAttackWord + uint32_t(w.get(kWalkerPower)), 0,
                kAttackMask);
}

}  // namespace

uint32_t walker_class_byte(module_instance* m, uint32_t work, uint32_t byte) {
  return port::load_u8(m, ruin_class_row(m, work, 0) + byte);
}

uint32_t walker_facing(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), kQuarter,
                       kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kQuarter);
}

// Red and green down by 4 (the colour of the values before); below 0 they
// stay 0 and blue goes down by 1, semi-transparent.
void walker_fade_out(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t r = w.get(kWalkerRed), g = w.get(kWalkerGreen), b = w.get(kWalkerBlue);
  w.set(kWalkerRed, uint32_t(r - 4));
  w.set(kWalkerGreen, uint32_t(g - 4));
  w.set(kWorkColour, colour_of(r, g, b));
  if (int8_t(r - 4) < 0) {
    w.set(kWalkerRed, 0);
    w.set(kWalkerGreen, 0);
    w.set(kWorkColour, w.get(kWorkColour) | kWalkerColourHidden);
    w.set(kWalkerBlue, b <= 1 ? 0 : uint32_t(b - 1));
  }
}

// Blue up by 1, semi-transparent; past 15 it is opaque and red and green
// rise by 4 until all three are 16 (the normal colour).
void walker_fade_in(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t r = w.get(kWalkerRed), g = w.get(kWalkerGreen), b = w.get(kWalkerBlue);
  w.set(kWalkerBlue, uint32_t(b + 1));
  w.set(kWorkColour, colour_of(r, g, b) | kWalkerColourHidden);
  if (b + 1 > 15) {
    w.set(kWalkerBlue, kWalkerFullColour);
    w.set(kWorkColour, colour_of(r, g, b));
    if (r != int32_t(kWalkerFullColour)) {
      w.set(kWalkerGreen, uint32_t(g + 4));
      w.set(kWalkerRed, uint32_t(r + 4));
    }
  }
}

// Mode 0: the model, sizes and the class's values; a dormant start
// (mode 3) for the variants, else the patrol; the main routine at once.
uint32_t Ruin_walker_init(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const ruin_walker_values& v = *c.values;
  func_8003354C(m, work);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  if (v.model_class != 0) w.set(kapu::kObjClass, v.model_class);
  func_8002F9C4(m, work, 0);
  w.set(kWorkCollRecord, c.collision);
  w.set(kapu::kObjScaleX, v.size);
  w.set(kapu::kObjScaleY, v.size);
  w.set(kapu::kObjScaleZ, v.size);
  w.set(kWorkColour, 0);
  if (v.walker_class != 0) w.set(kapu::kObjClass, v.walker_class);
  w.set(kWalkerCooldown, 0);
  port::clear_bytes(m, work + 112, 8);
  port::clear_bytes(m, work + kWalkerRed.offset, 4);
  w.set(kWalkerBodyValue, walker_class_byte(m, work, kClassBody));
  w.set(kWalkerPower, walker_class_byte(m, work, kClassStrike));
  w.set(kWalkerShown, 0);
  w.set(kWalkerFlags, 0);
  w.set(kWalkerDamageSum, 0);
  w.set(kWalkerQuickWord, kQuickReset);
  func_80036478(m, work + kWalkerSight, kWalkerSightKind, kWalkerSightHeight);
  w.set(kObjState, 1);
  const uint32_t hp = walker_class_byte(m, work, kClassHp) * kHitPointUnit;
  w.set(kRuinPrevHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kWorkHitPoints, hp);
  uint32_t anim, speed;
  if (w.get(kapu::kObjSubtype) != 0) {
    w.set(kObjState, 3);
    speed = uint32_t(v.run_speed);
    anim = kAnimDormant;
  } else {
    w.set(kWalkerLookMark, 0);
    w.set(kObjBehaviour, 0);
    w.set(kObjSubState, 0);
    speed = uint32_t(v.walk_speed);
    anim = kWalkerAnimWalk;
  }
  w.set(kapu::kObjAnimNumber, anim);
  w.set(kWalkerSpeed, speed);
  w.set(kWorkColour, kColourNormal);
  w.set(kWalkerWalkWord, kWalkerWalkReset);
  w.set(kWorkGravity, uint32_t(v.gravity));
  func_800322A8(m, work, anim, 0);
  w.set(kWalkerHitWord, 0);
  Ruin_walker_main(m, c, work);
  return 0;
}

// Mode 3: waits, animating, until the player comes near (or in stage 0x1D
// room 2 at once), then jumps in; the fading kind stays invisible.
uint32_t Ruin_walker_dormant_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWorkPlayerDist) > v.wake_distance && port::load_u16(m, kapu::kStageRoomWord) != kWakeStageRoom) {
    func_80032488(m, work);
  } else {
    w.set(kapu::kObjAnimNumber, kWalkerAnimHop);
    w.set(kObjSubState, 0);
    w.set(kObjStateBehaviour, 1 | kWalkerJump << 8);
    func_800322A8(m, work, kWalkerAnimHop, 0);
    walker_flags(w, 0, kWalkerRising);
  }
  if (walker_fading(w)) {
    w.set(kWorkColour, kWalkerColourHidden);
    w.set(kWalkerRed, 0);
    w.set(kWalkerGreen, 0);
    w.set(kWalkerBlue, 0);
  }
  return 0;
}

// The walker lies dormant until the player comes close, then drops in.
uint32_t Ruin_walker_dormant(module_instance* m, uint32_t work) {
  return Ruin_walker_dormant_v(m, kRuinWalkerValues, work);
}

// Mode 1, each frame: noticing, the hit or the choice of the next action,
// the behaviour, footsteps, the movement step, the body volume (hidden for
// an invisible fading walker), the two attack volumes and the shadow.
uint32_t Ruin_walker_main(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const ruin_walker_values& v = *c.values;
  port::clear_bytes(m, f.local(0), kFrameBytes);
  guest_rec w{m, work};
  walker_flags(w, kWalkerNoticed, 0);
  if (func_8003648C(m, work + kWalkerSight, work) != 0) walker_flags(w, 0, kWalkerNoticed);
  if (w.get(kWalkerQuickWindow) != 0) w.set(kWalkerQuickWindow, w.get(kWalkerQuickWindow) - 1);
  if (w.get(kWalkerDamageSum) != 0) w.set(kWalkerDamageSum, w.get(kWalkerDamageSum) - 1);
  const uint32_t accumulated = w.get(kWalkerDamageSum);
  const uint32_t hit = w.get(kWalkerHitWord);
  if (hit & kHitDamageBits) take_hit(m, v, work, hit, accumulated);
  else decide(m, v, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  const uint32_t event = w.get(kWalkerEvent);
  if (event & kEventStepA) Sound_call2(m, kSoundStepA, work + kObjPos);
  else if (event & kEventStepB) Sound_call2(m, kSoundStepB, work + kObjPos);
  const uint32_t behaviour = w.get(kObjBehaviour);
  if (behaviour != kWalkerJump && behaviour != kWalkerKnock && behaviour != kWalkerDie)
    Ruin_walker_step(m, work);
  if (walker_fading(w) && (w.get(kWorkColour) & kWalkerColourHidden) && w.get(kWalkerBlue) == 0)
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
  copy8(m, work + kWalkerRoot, work + kWalkerVolume);
  const bool hidden = walker_fading(w) && (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) == 0;
  func_800341BC(m, work + kWalkerVolume, v.body_size, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                work + kWalkerHitWord.offset, kBodyAttack | uint32_t(int32_t(w.get(kWalkerBodyValue))),
                kVolumeSource, hidden ? kHiddenMask : 0);
  if (w.get(kWalkerFlags) & kWalkerAttacking) {
    guest_rec reach{m, f.local(kReachVec)};
    reach.set(kapu::kSvX, 0);
    reach.set(kapu::kSvY, uint32_t(v.reach_y));
    reach.set(kapu::kSvZ, uint32_t(v.reach_z));
    attack_volume(m, v, work, f.local(0), kPart2Matrix, 2);
    attack_volume(m, v, work, f.local(0), kPart4Matrix, 4);
  }
  if (!walker_fading(w) && (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn))
    func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  return 0;
}

// The movement step: animation, map collision, and the ground: a drop of
// more than 15 below the frame's start is a jump down.
uint32_t Ruin_walker_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_80032488(m, work);
  w.set(kWalkerCollision, func_8004B414(m, work));
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (g - w.get(kapu::kObjPrevPosY) > kDropLimit) {
    walker_enter(w, kWalkerJump, 0);
    walker_anim(m, work, kWalkerAnimHop);
  } else {
    w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
    w.set(kapu::kObjPosY, uint32_t(g));
  }
  return 0;
}

}  // namespace stage_common
