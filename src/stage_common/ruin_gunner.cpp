#include "src/stage_common/ruin_gunner.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

// Set-up: the target record's height, the death delay, the state flags of a
// placed (not scripted) gunner, the hit-point scale and the airborne start's
// lift.
constexpr uint32_t kTargetHeight = uint32_t(-96);
constexpr uint32_t kDeathDelay = 4;
constexpr uint32_t kStartFlags = kRuinDamageable | kRuinVolume | kRuinReactive;
constexpr uint32_t kVariant1Bit = 0x10;
constexpr uint32_t kLevelMask = 0x7F;
constexpr uint32_t kHitPointScale = 16;
constexpr int32_t kAirborneLift = 32;
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimAirborne = 12;

// The act's follow-up: a flinch at this many hit points or fewer turns into
// the last rush.
constexpr int32_t kLastRushHitPoints = 50;

// Sounds.
constexpr uint32_t kSoundLightHit = 160;
constexpr uint32_t kSoundHeavyHit = 162;
constexpr uint32_t kSoundNoEffect = 163;

// The ledge: a ground step of more than this many units is not taken.
constexpr int32_t kLedgeHeight = 32;
constexpr uint32_t kWallBits = 0x0F;

// The choice: the low 4 bits of the random word against the weights; the
// walks' turn steps.
constexpr uint32_t kChoiceMask = 15;
constexpr int32_t kCurveStep = 16;

// The quarter-turn test of the knock-back heading.
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kHalfTurnBit = 0x800;
constexpr uint32_t kAngleMask = 0xFFF;

}  // namespace

uint32_t gunner_flags(module_instance* m, uint32_t work) { return ruin_flags(m, kGunnerLayout, work); }
void gunner_set_flags(module_instance* m, uint32_t work, uint32_t flags) {
  ruin_set_flags(m, kGunnerLayout, work, flags);
}
void gunner_finish(module_instance* m, uint32_t work) {
  gunner_set_flags(m, work, gunner_flags(m, work) | kRuinFinished);
}
uint32_t gunner_row(module_instance* m, uint32_t work) {
  return ruin_class_row(m, work, guest_rec{m, work}.get(kGunVariant));
}
bool gunner_struck_player(module_instance* m, uint32_t work) {
  return (guest_rec{m, work}.get(kGunHitWord) & kHitReachedPlayer) != 0;
}

void gunner_move_collide(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  guest_rec{m, work}.set(kGunMapResult, func_8004B414(m, work));
}

bool gunner_ground(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t y = port::sext16(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  int32_t step = w.get(kapu::kObjPrevPosY) - y;
  if (step < 0) step = -step;
  if (step <= kLedgeHeight) return false;
  fx_copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  fx_copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
  fx_copy8(m, work + kapu::kObjPrevPos16 + 8, work + kapu::kObjPos16 + 8);
  return true;
}

bool gunner_ground_step(module_instance* m, uint32_t work, int32_t speed) {
  gunner_move_collide(m, work, speed);
  return gunner_ground(m, work);
}

bool gunner_at_wall(module_instance* m, uint32_t work) {
  return (guest_rec{m, work}.get(kGunWallByte) & kWallBits) != 0;
}

void gunner_turn_to_player(module_instance* m, uint32_t work, uint32_t limit) {
  guest_rec w{m, work};
  const int32_t heading = w.get(kapu::kObjHeading);
  const int32_t t =
      int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, uint32_t(heading), limit));
  w.set(kGunLastTurn, uint32_t(t));
  w.set(kapu::kObjHeading, uint32_t(heading + t) & kAngleMask);
}

// The gunner's frame.
uint32_t Ruin_gunner_main(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  return ruin_enemy_frame(m, kGunnerLayout, c.modes, work);
}

// Mode 0: binds the model, sets up the target record and the hit points
// from the class row, and starts idle on the ground or, placed airborne,
// tumbling down.
uint32_t Ruin_gunner_init(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRuinTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kRuinScaleNormal);
  w.set(kapu::kObjScaleY, kRuinScaleNormal);
  w.set(kapu::kObjScaleZ, kRuinScaleNormal);
  w.set(kapu::kObjColour, 0);
  w.set(kGunTimerVariant, 0);
  const uint32_t placement = w.get(kapu::kObjSubtype);
  w.set(kGunFlags, (placement & kGunScripted) ? 0 : kStartFlags);
  if (w.get(kGunParams) & kVariant1Bit) w.set(kGunVariant, 1);
  port::clear_bytes(m, work + kGunHitRecord, 8);
  w.set(kGunPowerWord, 0);
  const guest_rec row{m, gunner_row(m, work)};
  func_80036478(m, work + kGunTargetRecord, uint32_t(row.get(kRowTargetKind)), kTargetHeight);
  w.set(kGunMapResult, 0);
  w.set(kGunBlast, 0);
  store_u32(m, work + kGunShotCooldown.offset, 0);  // both cool-downs
  store_u32(m, work + kGunLastTurn.offset, 0);      // last turn and seen angle
  w.set(kGunDeathDelay, kDeathDelay);
  w.set(kGunFlagNumber, uint32_t(w.get(kRuinFlagParam)));
  w.set(kapu::kObjGroundRec, c.body);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t hp =
      row.get(kRowHitPoints) * ((w.get(kGunLevel) & kLevelMask) + 1) * kHitPointScale;
  w.set(kRuinHitPoints, hp);
  w.set(kRuinMaxHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);
  uint32_t anim;
  if (placement & kGunAirborne) {
    ruin_set_states(w, 1, kGunTumble, 0);
    w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + kAirborneLift));
    anim = kAnimAirborne;
  } else {
    w.set(kapu::kObjPosY, func_80048E6C(m, work));
    ruin_set_states(w, 1, kGunIdle, 0);
    anim = kAnimStand;
  }
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  func_800322A8(m, work, anim, 0);
  w.set(kapu::kObjColour, kRuinColourNormal);
  return 0;
}

// Mode 1: the target check, the damage, the behaviour's routine, the
// follow-up of a finished behaviour, the timers and the death.
uint32_t Ruin_gunner_act(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubtype) & kGunScripted) {
    gunner_set_flags(m, work, gunner_flags(m, work) & ~kRuinInRange);
  } else {
    const bool caught = func_8003648C(m, work + kGunTargetRecord, work) != 0;
    const uint32_t flags = gunner_flags(m, work);
    gunner_set_flags(m, work, caught ? (flags | kRuinInRange) : (flags & ~kRuinInRange));
  }
  if (gunner_flags(m, work) & kRuinDamageable) Ruin_gunner_damage(m, c, work);
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kapu::kObjBehaviour)), work);
  const uint32_t flags = gunner_flags(m, work);
  if (flags & kRuinFinished) {
    const uint32_t behaviour = w.get(kapu::kObjBehaviour);
    if (behaviour == kGunFlinch && w.get(kRuinHitPoints) <= kLastRushHitPoints) {
      w.set(kapu::kObjBehaviour, kGunLastRush);
    } else if (behaviour == kGunFacePlayer) {
      w.set(kapu::kObjBehaviour, w.get(kGunFaceThen));
    } else if (flags & kRuinInRange) {
      w.set(kapu::kObjBehaviour, kGunApproach);
    } else {
      Ruin_gunner_choose(m, c, work);
    }
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjSubtype, w.get(kapu::kObjSubtype) & ~kGunAirborne);
    gunner_set_flags(m, work, flags & ~kRuinFinished);
  }
  const field<int16_t> timers[] = {kGunShotCooldown, kGunCloseCooldown, kGunAccumulator};
  for (field<int16_t> timer : timers) {
    if (w.get(timer) != 0) w.set(timer, uint32_t(w.get(timer) - 1));
  }
  if (gunner_flags(m, work) & kGunDying) {
    const int32_t delay = w.get(kGunDeathDelay) - 1;
    w.set(kGunDeathDelay, uint32_t(delay));
    if (port::sext16(uint32_t(delay)) < 0) {
      w.set(kGunBlast, ruin_death_blast(m, work));
      func_80031824(m, work);
      func_80047228(m, work, work + kRuinModelCentre, uint32_t(w.get(kGunVariant)));
      Sound_call2(m, kSoundDeath, work + kRuinModelCentre);
    }
  }
  return 0;
}

namespace {

// The knock-back heading of a heavy hit: from an attacker's position the
// gunner is knocked back when it faces the attacker within a quarter turn,
// else it tumbles forward away from it; along a reported direction it
// tumbles when the direction lies ahead of it, else it is knocked back.
void gunner_knock_away(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  guest_rec w{m, work};
  const int32_t facing = w.get(kapu::kObjHeading);
  int32_t h;
  bool tumble;
  if (w.get(kGunHitPointKind) & kHitPointIsAttacker) {
    h = int32_t(func_80031198(m, work + kapu::kObjPos, work + kGunHitPoint));
    tumble = ((facing - h - kQuarterTurn) & kHalfTurnBit) == 0;
  } else {
    h = int32_t(func_80031198(m, c.hit_origin, work + kGunHitPoint));
    tumble = ((h - facing - kQuarterTurn) & kHalfTurnBit) != 0;
  }
  // The gunner faces the attacker when knocked back from it, and the
  // direction when tumbling along it; else it turns its back.
  const bool faces_h = (w.get(kGunHitPointKind) & kHitPointIsAttacker) ? !tumble : tumble;
  w.set(kapu::kObjBehaviour, tumble ? kGunTumble : kGunKnockBack);
  w.set(kGunLastTurn, uint32_t(h));
  w.set(kGunAccumulator, 0);
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjHeading, faces_h ? uint32_t(h) : ((uint32_t(h) & kAngleMask) ^ kHalfTurnBit));
}

}  // namespace

// Takes last frame's hit: a hit without kind bits only sounds; a damaging
// one lowers the hit points and flashes, and while the gunner is reactive
// it flinches (variant 0, light hits) or is knocked back or tumbles forward,
// away from the attacker or along the hit's direction. Its entry returns 1.
uint32_t Ruin_gunner_damage(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kGunHitWord);
  if ((hit & kHitDamageMask) == 0) return 1;
  if ((hit & kHitKindMask) == 0) {
    Sound_call2(m, kSoundNoEffect, work + kapu::kObjPos);
    return 1;
  }
  const int32_t limit = int32_t(guest_rec{m, gunner_row(m, work)}.get(kRowStaggerLimit));
  const uint32_t hp_before = uint32_t(w.get(kRuinHitPoints));
  w.set(kRuinPrevHitPoints, hp_before);
  w.set(kRuinHitPoints, hp_before - (hit & kHitDamageLow));
  const uint32_t behaviour = w.get(kapu::kObjBehaviour);
  const bool heavy = (hit & kHitHeavy) != 0;
  bool reacts = true;
  uint32_t gain = hit & kHitDamageLow;
  if (w.get(kRuinHitPoints) <= 0) {
    // The killing hit adds the stagger limit itself, so it always knocks back.
    const uint32_t kept = gunner_flags(m, work) & ~(kRuinDamageable | kRuinReactive | kGunDying);
    gunner_set_flags(m, work, kept | kRuinReactive | kGunDying);
    gain = uint32_t(limit);
  } else if ((gunner_flags(m, work) & kRuinReactive) == 0) {
    const bool light = !heavy && w.get(kGunAccumulator) < limit;
    Sound_call2(m, (light || behaviour == kGunLastRush) ? kSoundLightHit : kSoundHeavyHit,
                work + kapu::kObjPos);
    reacts = false;
  }
  if (reacts) {
    w.set(kGunAccumulator, uint32_t(w.get(kGunAccumulator)) + gain);
    if (!heavy && w.get(kGunAccumulator) < limit) {
      if (w.get(kGunVariant) == 0) {
        if (behaviour != kGunFlinch) w.set(kapu::kObjSubStateStep, 0);
        w.set(kapu::kObjBehaviour, kGunFlinch);
      }
      Sound_call2(m, kSoundLightHit, work + kapu::kObjPos);
    } else if (behaviour == kGunLastRush) {
      Sound_call2(m, kSoundLightHit, work + kapu::kObjPos);
    } else {
      Sound_call2(m, kSoundHeavyHit, work + kapu::kObjPos);
      gunner_knock_away(m, c, work);
    }
  }
  w.set(kapu::kObjColour, kRuinColourFlash);
  w.set(kapu::kObjSubtype, w.get(kapu::kObjSubtype) & ~kGunAirborne);
  return 1;
}

// Picks the next action from the random word: a straight walk, a walk
// curving either way, or the idle (what the three weights leave of 16). Its
// entry returns 1.
uint32_t Ruin_gunner_choose(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t r = w.get(kGunRandom) & kChoiceMask;
  const uint32_t w0 = port::load_u8(m, c.weights), w1 = port::load_u8(m, c.weights + 1),
                 w2 = port::load_u8(m, c.weights + 2);
  uint32_t behaviour = kGunWalk;
  if (r < w0) {
    w.set(kRuinTurnStep, 0);
  } else if (r < w0 + w1) {
    w.set(kRuinTurnStep, kCurveStep);
  } else if (r < w0 + w1 + w2) {
    w.set(kRuinTurnStep, uint32_t(-kCurveStep));
  } else {
    behaviour = kGunIdle;
  }
  ruin_enter(w, behaviour);
  return 1;
}

}  // namespace stage_common
