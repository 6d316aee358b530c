#include "src/stage_common/ruin_leaper.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kTargetHeight = uint32_t(-96);
constexpr uint32_t kDeathDelay = 4;
constexpr uint32_t kStartFlags = kRuinDamageable | kRuinVolume | kRuinReactive;

// Placement (byte +3): 0 stands idle; 1 lies hidden until its scenario flag
// (leaps at once when it is already set); other values leap at once.
constexpr uint32_t kPlacedIdle = 0;
constexpr uint32_t kPlacedHidden = 1;

constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimLeap = 4;
constexpr uint32_t kAnimLanded = 5;

constexpr uint32_t kSoundLightHit = 160;
constexpr uint32_t kSoundHeavyHit = 162;
constexpr uint32_t kSoundNoEffect = 163;

constexpr uint32_t kChoiceMask = 15;
constexpr int32_t kCurveStep = 16;
constexpr int32_t kIdleFrames = 59;

// The leap: the aimed arc, the random arc of a hidden start (bits 4-5 of
// the random word set gravity and rise, bits 0-1 the forward speed), the
// slide after the first landing and the smaller second hop.
constexpr int32_t kLeapGravityAimed = 64;
constexpr int32_t kLeapForwardAimed = 512;
constexpr int32_t kLeapRiseAimed = -256;
constexpr uint32_t kArcHeightBits = 0x30;
constexpr uint32_t kArcSpeedBits = 3;
constexpr int32_t kArcForwardUnit = 128;
constexpr int32_t kArcGravityBase = 16;
constexpr int32_t kArcRiseBase = 16;
constexpr int32_t kLeapFirstTimer = 15;
constexpr int32_t kSlideForward = 240;
constexpr int32_t kSlideFrames = 2;
constexpr int32_t kHopForward = 136;
constexpr int32_t kHopRise = -240;
constexpr int32_t kHopGravity = 48;
constexpr uint32_t kFloor = 0x1000;
constexpr uint32_t kWalls = 0x0F00;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kHalfTurnBit = 0x800;

uint32_t flags_of(module_instance* m, uint32_t work) { return ruin_flags(m, kLeaperLayout, work); }
void set_flags(module_instance* m, uint32_t work, uint32_t flags) {
  ruin_set_flags(m, kLeaperLayout, work, flags);
}

void stand_on_ground(module_instance* m, guest_rec w) {
  w.set(kapu::kObjPosY, func_80048E6C(m, w.addr));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
}

// The leap's move: along the facing and up or down by the leap's speeds,
// gravity added; a wall ends the forward speed, the first landing slides,
// the second finishes.
void leap_move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kLeapForward)), uint32_t(w.get(kLeapVertical)), 0);
  w.set(kLeapVertical, uint32_t(w.get(kLeapVertical) + w.get(kLeapGravity)));
  const uint32_t r = func_8004B414(m, work);
  if (r & kWalls) w.set(kLeapForward, 0);
  if ((r & kFloor) == 0) return;
  const int32_t n = w.get(kLeapLandings);
  w.set(kLeapLandings, uint32_t(n + 1));
  if (n != 0) {
    set_flags(m, work, flags_of(m, work) | kRuinFinished | kRuinReactive);
    return;
  }
  w.set(kapu::kObjAnimNumber, kAnimLanded);
  w.set(kapu::kObjSubState, 2);
  w.set(kLeapGravity, 0);
  w.set(kLeapForward, kSlideForward);
  w.set(kLeapVertical, 0);
  w.set(kLeapTimer, kSlideFrames);
}

// Starts a leap with the flags `t`: the aimed arc along the facing, or a
// random one after a hidden start.
void leap_start(module_instance* m, uint32_t work, uint32_t t) {
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimLeap);
  w.set(kapu::kObjSubState, 1);
  if (t & kLeapHiddenStart) {
    const uint32_t b = w.get(kLeapRandom);
    w.set(kLeapGravity, (b & kArcHeightBits) * 2 + kArcGravityBase);
    w.set(kLeapForward, (b & kArcSpeedBits) * kArcForwardUnit);
    w.set(kLeapVertical, uint32_t(kArcRiseBase) - (b & kArcHeightBits) * 16);
  } else {
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)) & kAngleMask);
    w.set(kLeapGravity, kLeapGravityAimed);
    w.set(kLeapForward, kLeapForwardAimed);
    w.set(kLeapVertical, uint32_t(kLeapRiseAimed));
  }
  w.set(kLeapPower, 0);
  w.set(kLeapTimerLandings, kLeapFirstTimer);
  set_flags(m, work, t & ~(kRuinReactive | kLeapChecking | kLeapHiddenStart));
  leap_move(m, work);
}

}  // namespace

// The leaper's frame: the ruin enemies' frame on its own fields.
uint32_t Ruin_leaper_main(module_instance* m, const ruin_leaper_tables& c, uint32_t work) {
  fn_frame f(m);
  return ruin_enemy_frame(m, kLeaperLayout, c.modes, work);
}

// Mode 0: binds the model, takes the hit points of its class row and
// starts idle, hidden until its scenario flag, or leaping.
uint32_t Ruin_leaper_init(module_instance* m, const ruin_leaper_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRuinTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  port::clear_bytes(m, work + kLeapHitRecord, 8);
  port::clear_bytes(m, work + kLeapTimer.offset, 8);
  w.set(kLeapFlags, kStartFlags);
  w.set(kapu::kObjScaleX, kRuinScaleNormal);
  w.set(kapu::kObjScaleY, kRuinScaleNormal);
  w.set(kapu::kObjScaleZ, kRuinScaleNormal);
  w.set(kapu::kObjColour, 0);
  const guest_rec row{m, ruin_class_row(m, work, 0)};
  func_80036478(m, work + kLeapTargetRecord, uint32_t(row.get(kRowTargetKind)), kTargetHeight);
  w.set(kLeapDeathDelay, kDeathDelay);
  w.set(kLeapFlagNumber, uint32_t(w.get(kRuinFlagParam)));
  w.set(kRuinFlagParam, 0);
  w.set(kapu::kObjGroundRec, c.body);
  const uint32_t hp = row.get(kRowHitPoints);
  w.set(kRuinHitPoints, hp);
  w.set(kRuinMaxHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t placed = w.get(kapu::kObjSubtype);
  if (placed == kPlacedIdle) {
    stand_on_ground(m, w);
    ruin_set_states(w, 1, kLeapIdle, 0);
    func_800322A8(m, work, kAnimStand, 0);
  } else if (placed == kPlacedHidden && Sce_flag_test(m, w.get(kLeapFlagNumber)) == 0) {
    // The hidden start waits in the leap's own behaviour, the table's entry
    // 4 (entry 1 is the wander).
    ruin_set_states(w, 1, kLeapAirborne, kLeapHiddenStep);
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
    func_800322A8(m, work, kAnimStand, 0);
    const uint32_t kept = flags_of(m, work) & ~(kRuinDamageable | kRuinVolume | kLeapHiddenStart);
    set_flags(m, work, kept | kLeapHiddenStart);
  } else {
    stand_on_ground(m, w);
    ruin_set_states(w, 1, kLeapWander, 0);
    func_800322A8(m, work, kAnimStand, 0);
    w.set(kRuinTurnStep, 0);
  }
  w.set(kapu::kObjColour, kRuinColourNormal);
  return 0;
}

// Mode 1: the target check while it is on, the damage, the behaviour's
// routine, the follow-up of a finished behaviour and the death.
uint32_t Ruin_leaper_act(module_instance* m, const ruin_leaper_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flags_of(m, work) & kLeapChecking) {
    const bool caught = func_8003648C(m, work + kLeapTargetRecord, work) != 0;
    const uint32_t flags = flags_of(m, work);
    set_flags(m, work, caught ? (flags | kRuinInRange) : (flags & ~kRuinInRange));
  }
  if (flags_of(m, work) & kRuinDamageable) Ruin_leaper_damage(m, work);
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kapu::kObjBehaviour)), work);
  const uint32_t flags = flags_of(m, work);
  if (flags & kRuinFinished) {
    const uint32_t behaviour = w.get(kapu::kObjBehaviour);
    if (behaviour == kLeapWary && (flags & kRuinInRange)) {
      w.set(kapu::kObjBehaviour, kLeapChase);
    } else if (behaviour == kLeapAirborne || behaviour == kLeapAttack) {
      w.set(kapu::kObjBehaviour, kLeapWary);
    } else {
      Ruin_leaper_choose(m, c, work);
    }
    w.set(kapu::kObjSubStateStep, 0);
    set_flags(m, work, flags & ~kRuinFinished);
  }
  if (w.get(kLeapAccumulator) != 0) w.set(kLeapAccumulator, uint32_t(w.get(kLeapAccumulator) - 1));
  if (flags_of(m, work) & kLeapDying) {
    const int32_t delay = w.get(kLeapDeathDelay) - 1;
    w.set(kLeapDeathDelay, uint32_t(delay));
    if (port::sext16(uint32_t(delay)) < 0) {
      ruin_death_blast(m, work);
      func_80031824(m, work);
      func_80047148(m, work, work + kRuinModelCentre);
      Sound_call2(m, kSoundDeath, work + kRuinModelCentre);
    }
  }
  return 0;
}

// Takes last frame's hit: no kind bits only sound; a damaging hit lowers
// the hit points and flashes; light hits never interrupt (sound 160), a
// heavy hit or a full accumulator knocks it back (the leap), turned to
// the attacker or straight away from it, whichever is nearer, or along the
// reported direction.
uint32_t Ruin_leaper_damage(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kLeapHitWord);
  if ((hit & kHitDamageMask) == 0) return 0;
  if ((hit & kHitKindMask) == 0) {
    Sound_call2(m, kSoundNoEffect, work + kapu::kObjPos);
    return 0;
  }
  const int32_t limit = int32_t(guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowStaggerLimit));
  const uint32_t hp_before = uint32_t(w.get(kRuinHitPoints));
  w.set(kRuinPrevHitPoints, hp_before);
  w.set(kRuinHitPoints, hp_before - (hit & kHitDamageLow));
  const bool heavy = (hit & kHitHeavy) != 0;
  uint32_t gain = hit & kHitDamageLow;
  if (w.get(kRuinHitPoints) <= 0) {
    const uint32_t kept = flags_of(m, work) & ~(kRuinDamageable | kRuinReactive | kLeapDying);
    set_flags(m, work, kept | kRuinReactive | kLeapDying);
    gain = uint32_t(limit);
  } else if ((flags_of(m, work) & kRuinReactive) == 0) {
    const bool light = !heavy && w.get(kLeapAccumulator) < limit;
    Sound_call2(m, light ? kSoundLightHit : kSoundHeavyHit, work + kapu::kObjPos);
    w.set(kapu::kObjColour, kRuinColourFlash);
    return 0;
  }
  w.set(kLeapAccumulator, uint32_t(w.get(kLeapAccumulator)) + gain);
  if (!heavy && w.get(kLeapAccumulator) < limit) {
    Sound_call2(m, kSoundLightHit, work + kapu::kObjPos);
  } else {
    Sound_call2(m, kSoundHeavyHit, work + kapu::kObjPos);
    uint32_t heading;
    if (w.get(kLeapHitPointKind) & kHitPointIsAttacker) {
      const int32_t h = int32_t(func_80031198(m, work + kapu::kObjPos, work + kLeapHitPoint));
      const bool facing_it = ((w.get(kapu::kObjHeading) - h - kQuarterTurn) & kHalfTurnBit) != 0;
      heading = facing_it ? uint32_t(h) : ((uint32_t(h) & kAngleMask) ^ kHalfTurnBit);
    } else {
      const uint32_t origin = f.local(0);
      port::clear_bytes(m, origin, kapu::kSvectorSize);
      heading = func_80031198(m, origin, work + kLeapHitPoint);
    }
    w.set(kapu::kObjHeading, heading);
    w.set(kLeapAccumulator, 0);
    ruin_enter(w, kLeapAirborne);
  }
  w.set(kapu::kObjColour, kRuinColourFlash);
  return 0;
}

// Picks the next action from the random word: the wary watch (first
// weight), a wander curving one way (second and third), the other way
// (fourth); what is left of 16 wanders with the turn step of the previous
// choice.
uint32_t Ruin_leaper_choose(module_instance* m, const ruin_leaper_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t r = w.get(kLeapRandom) & kChoiceMask;
  const uint32_t w0 = port::load_u8(m, c.weights), w1 = port::load_u8(m, c.weights + 1),
                 w2 = port::load_u8(m, c.weights + 2), w3 = port::load_u8(m, c.weights + 3);
  if (r < w0) {
    w.set(kapu::kObjBehaviour, kLeapWary);
  } else if (r < w0 + w1 + w2) {
    w.set(kRuinTurnStep, kCurveStep);
    w.set(kapu::kObjBehaviour, kLeapWander);
  } else if (r < w0 + w1 + w2 + w3) {
    w.set(kRuinTurnStep, uint32_t(-kCurveStep));
    w.set(kapu::kObjBehaviour, kLeapWander);
  } else {
    // QUIRK: the last band keeps the turn step of the previous choice.
    w.set(kapu::kObjBehaviour, kLeapWander);
  }
  return 0;
}

// Behaviour 0: stands for 60 frames after its first, the target check off.
uint32_t Ruin_leaper_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimStand);
      w.set(kapu::kObjSubState, 1);
      w.set(kLeapPower, 0);
      w.set(kLeapTimer, kIdleFrames);
      set_flags(m, work, flags_of(m, work) & ~kLeapChecking);
      break;
    case 1: {
      const int32_t t = w.get(kLeapTimer) - 1;
      w.set(kLeapTimer, uint32_t(t));
      if (port::sext16(uint32_t(t)) < 0) set_flags(m, work, flags_of(m, work) | kRuinFinished);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The leap (behaviour 4): a leap along the facing and a smaller second hop;
// a hidden leaper waits in step 255 for its scenario flag and then leaps out
// on a random arc, seen and damageable from then on.
uint32_t Ruin_leaper_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case kLeapHiddenStep:
      if (Sce_flag_test(m, w.get(kLeapFlagNumber)) != 0) {
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
        leap_start(m, work, flags_of(m, work) | kRuinDamageable | kRuinVolume);
      }
      break;
    case 0:
      leap_start(m, work, flags_of(m, work));
      break;
    case 1:
      leap_move(m, work);
      break;
    case 2: {
      const int32_t t = w.get(kLeapTimer) - 1;
      w.set(kLeapTimer, uint32_t(t));
      if (port::sext16(uint32_t(t)) < 0) {
        w.set(kLeapForward, kHopForward);
        w.set(kLeapVertical, uint32_t(kHopRise));
        w.set(kapu::kObjSubState, 1);
        w.set(kLeapGravity, kHopGravity);
      }
      leap_move(m, work);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace stage_common
