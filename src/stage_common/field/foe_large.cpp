#include "src/stage_common/field/foe_large.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;

constexpr uint32_t kColourFlash = 0x7FFF;
constexpr int32_t kScale = 512;
constexpr uint32_t kFlagsAtStart = kFoeVolumeOn | kFoeDamageOn | kFoeReacts;
constexpr uint32_t kHitKind = 0;
constexpr uint32_t kHitSize = uint32_t(-96);
constexpr uint32_t kNoRange = 0x7FFFFFFF;
constexpr uint32_t kNoRotation = 5;  // the start variant that keeps angles and height
constexpr uint32_t kStartVariants = 6;
constexpr uint32_t kFacingMask = 7, kFacingShift = 9;
constexpr uint32_t kCarryMask = 0xF0;
constexpr uint32_t kVariantKeep = 0x0F;
constexpr int32_t kCarryHeight = 100;
constexpr uint32_t kCarriedClass = 6, kCarriedSubtype = 128;
constexpr uint32_t kCarriedFlags = 1;
constexpr uint32_t kDropH = 32, kDropV = 16;
constexpr uint32_t kFaceTurn = 128;
constexpr uint32_t kHalfTurnBit = 0x800, kQuarterTurn = 0x400, kAngleMask = 0xFFF;

// The start variants: behaviour and animation by the variant's high nibble.
struct start_variant {
  uint32_t behaviour, anim;
};
constexpr start_variant kStarts[kStartVariants] = {
    {kFoeIdle, 0}, {kFoeRow14, 1}, {kFoeBusy, 12}, {kFoePopup, 10}, {kFoeHidden, 0},
    {kFoeHopBack, 37}};
constexpr uint32_t kStartPopup = 3, kStartHidden = 4;

// The frame: stage 05's first room hands the frame to that stage's own
// dispatcher.
constexpr uint32_t kStage05Room00 = 5;
constexpr uint32_t kShadowSize = 48, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kVolumeRadius = 40;
constexpr int32_t kVolumeLift = 40;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeKind = 0x4000000;
constexpr uint32_t kVolumeExtra = 0x800000;
constexpr uint32_t kVolumeLast = 128;
constexpr uint32_t kAlive = 0x01;

constexpr uint32_t kBeatenFlags = 0xFFF3;

// The turn choice: five weights.
constexpr uint32_t kTurnChoices = 5;
constexpr int32_t kTurnSteps[3] = {0, 6, -6};
constexpr int32_t kSpinStep = 16;
constexpr int32_t kSpinFrames = 64;

// The pop-ups.
constexpr uint32_t kRelayObject = 0x80138094;
constexpr uint32_t kRelayWorks = 0x801380A0;
constexpr uint32_t kRiseTurn = 64;
constexpr int32_t kRise = 4, kSink = 8;
constexpr uint32_t kPopupH = 24, kPopupV = 8;
constexpr int32_t kRelayHeight = 80;
constexpr uint32_t kRelayHeld = 5, kRelayFlying = 2;
constexpr field<int16_t> kTargetY{198};
constexpr uint32_t kTarget = kapu::kObjTarget;
constexpr int32_t kRelayAbove = 320;
constexpr uint32_t kRelaySpeed = 24;
constexpr field<uint8_t> kRelayEntryFlags{15};
constexpr uint32_t kRelayBusy = 0x40;

uint32_t flags(guest_rec& w) { return w.get(kFoeFlags); }

// Behaviours 5, 6 and 7 end in the pursuit: closing in unless the enemy
// is calm and carries nothing.
uint32_t pursuit(guest_rec& w) {
  if (w.get(kFoeVariant) > 1) return kFoeChase;
  return w.get(kFoeCarrying) == 0 ? kFoeFlee : kFoeChase;
}

}  // namespace

// ---- helpers ---------------------------------------------------------------------

void foe_anim(guest_rec& w, uint32_t n) { w.set(kapu::kObjAnimNumber, n); }
void foe_set_drawn(guest_rec& w, bool on) {
  const uint32_t f = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}
void foe_flags_or(guest_rec& w, uint32_t bits) { w.set(kFoeFlags, flags(w) | bits); }
void foe_done(guest_rec& w) { foe_flags_or(w, kFoeDone); }
void foe_enter(guest_rec& w, uint32_t behaviour) {
  w.set(kFoeSubStateStep, 0);
  w.set(kFoeBehaviour, behaviour);
}
bool foe_tick(guest_rec& w) {
  w.set(kFoeTimer, uint32_t(w.get(kFoeTimer) - 1));
  return w.get(kFoeTimer) < 0;
}

void foe_let_go(module_instance* m, uint32_t work, uint32_t direction, uint32_t h, uint32_t v) {
  guest_rec o{m, guest_rec{m, work}.get(kFoeObject)};
  o.set(kapu::kObjState, 0);
  o.set(kCarriedDirection, direction);
  o.set(kCarriedLaunchH, h);
  o.set(kCarriedLaunchV, v);
  guest_rec{m, work}.set(kFoeCarrying, 0);
}

void foe_place_object(module_instance* m, uint32_t work, uint32_t object, int32_t above) {
  guest_rec w{m, work}, o{m, object};
  const int32_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY) - above;
  const int32_t z = w.get(kapu::kObjPosZ);
  o.set(kapu::kObjPosX, uint32_t(x));
  o.set(kapu::kObjPosY, uint32_t(y));
  o.set(kapu::kObjPosZ, uint32_t(z));
  o.set(kapu::kObjPos16X, port::shl(uint32_t(x), 16));
  o.set(kapu::kObjPos16Y, port::shl(uint32_t(y), 16));
  o.set(kapu::kObjPos16Z, port::shl(uint32_t(z), 16));
}

void foe_raise(guest_rec& w, int32_t n, bool both) {
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + n));
  if (both) w.set(kapu::kObjPos16Y, port::shl(uint32_t(w.get(kapu::kObjPosY)), 16));
}

void foe_restore_start(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
  copy8(m, work + kapu::kObjPrevPos16 + kPosBytes, work + kapu::kObjPos16 + kPosBytes);
}

bool foe_try_attack(module_instance* m, uint32_t work, int32_t o) {
  guest_rec w{m, work};
  constexpr int32_t kAim = 15;
  if (o < -kAim || o > kAim || w.get(kFoeDistance) >= w.get(kFoeRange)) return false;
  w.set(kFoeSubStateStep, 0);
  w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimPrev));
  w.set(kFoeBehaviour, w.get(kFoeCarrying) != 0 ? kFoeThrow : kFoeLeap);
  return true;
}

// ---- control ---------------------------------------------------------------------

// The family's frame: the frame's start kept, a random word, the mode run,
// the animation started or advanced, the shadow, the body volume, and the
// hit word cleared for the next frame's hits.
uint32_t Foe_large_frame(module_instance* m, const foe_large_tables& c, uint32_t work) {
  fn_frame f(m);
  if (port::load_u16(m, kapu::kStageRoomWord) == kStage05Room00) return func_8010D400(m, work);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kFoeRandom, rand(m));
  run_state(m, c.modes, work, kapu::kObjState.offset);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, anim, 0);
  }
  if ((w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) && !(flags(w) & kFoeNoShadow))
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if ((w.get(kapu::kObjFlags) & kAlive) && (flags(w) & kFoeVolumeOn)) {
    copy8(m, work + kapu::kObjPos, work + kFoeVolume);
    const uint32_t y = kFoeVolume + kapu::kObjPosY.offset - kapu::kObjPos;
    port::store_u16(m, work + y, uint32_t(port::load_s16(m, work + y) - kVolumeLift));
    func_800341BC(m, work + kFoeVolume, kVolumeRadius, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kFoeHit.offset, w.get(kFoePower) | kVolumeKind, kVolumeExtra,
                  kVolumeLast);
  }
  w.set(kFoeHit, 0);
  return 0;
}

// Mode 0: drawn, facing its placement's eighth, hit points from the class
// record, on the ground, the start variant of the variant's high nibble,
// and the carried object made when the placement asks for one.
uint32_t Foe_large_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t v = w.get(kFoeVariant) >> 4;
  foe_set_drawn(w, true);
  if (v != kNoRotation) {
    w.set(kapu::kObjAngleX, 0);
    w.set(kapu::kObjAngleZ, 0);
    w.set(kObjHeading, (w.get(kFoeCarrying) & kFacingMask) << kFacingShift);
  }
  w.set(kRuinTurnWord, 0);
  w.set(kFoeCarrying, w.get(kFoeCarrying) & kCarryMask);
  func_8002F9C4(m, work, 0);
  store_u32(m, work + kFoeHit.offset, 0);
  store_u32(m, work + kFoeHit.offset + 4, 0);
  store_u32(m, work + kFoeTimer.offset, 0);
  store_u32(m, work + kFoePower.offset, 0);
  w.set(kFoeFlags, kFlagsAtStart);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0);
  func_80036478(m, work + kFoeHitRecord, kHitKind, kHitSize);
  w.set(kFoeRange, kNoRange);
  w.set(kapu::kObjGroundRec, 0);
  const uint32_t hp = port::load_u8(m, ruin_class_row(m, work, 0) + kRowHitPoints.offset);
  w.set(kFoeHp, hp);
  w.set(kFoeStartHp, hp);
  w.set(kFoeStartHp2, hp);
  if (v != kNoRotation) {
    const uint32_t y = func_80048E6C(m, work);
    w.set(kapu::kObjPosY, y);
    w.set(kapu::kObjPos16Y, port::shl(y, 16));
  }
  w.set(kapu::kObjState, 1);
  if (v < kStartVariants) {
    w.set(kFoeBehaviour, kStarts[v].behaviour);
    if (v == kStartPopup || v == kStartHidden) {
      if (v == kStartHidden) w.set(kFoeRepeat, 0);
      foe_set_drawn(w, false);
      w.set(kFoeFlags, (flags(w) & ~(kFoeVolumeOn | kFoeDamageOn | kFoeNoShadow)) | kFoeNoShadow);
    }
    func_800322A8(m, work, kStarts[v].anim, 0);
  }
  w.set(kFoeSubStateStep, 0);
  w.set(kFoeVariant, w.get(kFoeVariant) & kVariantKeep);
  if (w.get(kFoeCarrying) != 0) {
    const uint32_t object = func_80031518(m);
    w.set(kFoeObject, object);
    if (object != 0) {
      guest_rec o{m, object};
      o.set(kapu::kObjFlags, kCarriedFlags);
      o.set(kapu::kObjClass, kCarriedClass);
      o.set(kapu::kObjSubtype, kCarriedSubtype);
      foe_place_object(m, work, object, kCarryHeight);
      o.set(kapu::kObjState, kCarriedMode);
      o.set(kCarriedLaunchH, kDropH);
      o.set(kCarriedLaunchV, kDropV);
    } else {
      // MENDED: the console kept the carry nibble with no object, so the
      // control routine then placed the object through address 0; without
      // a free work the enemy starts empty-handed
      // (FoeLargeTest.StartsWithItsObjectOrWithout).
      w.set(kFoeCarrying, 0);
    }
  }
  w.set(kapu::kObjColour, kColourNormal);
  return 0;
}

// Mode 1: the damage step, the behaviour, and when it has finished the
// next one; the carried object kept 100 above; the stagger meter decays.
uint32_t Foe_large_act(module_instance* m, const foe_large_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flags(w) & kFoeDamageOn) Foe_large_damage(m, work);
  run_state(m, c.behaviours, work, kFoeBehaviour.offset);
  if (flags(w) & kFoeDone) {
    const uint32_t finished = w.get(kFoeBehaviour);
    switch (finished) {
      case kFoeFace:
      case kFoeThrow:
      case kFoeLeap:
        w.set(kFoeBehaviour, pursuit(w));
        break;
      case kFoeDie:
        func_80031824(m, work);
        break;
      case kFoeFlinch:
      case kFoeHopForward:
      case kFoeHopBack:
        if (w.get(kFoeHp) < 1) {
          w.set(kFoeBehaviour, kFoeDie);
          w.set(kFoeFlags, flags(w) & ~kFoeDamageOn);
        } else {
          w.set(kFoeBehaviour, kFoeFace);
          w.set(kFoeTurnStep, kFaceTurn);
        }
        break;
      default:
        if ((finished == kFoeBusy || finished == kFoeRow14) && w.get(kFoeRepeat) != 0) {
          w.set(kFoeRepeat, w.get(kFoeRepeat) - 1);
        } else if (flags(w) & kFoeNoticed) {
          w.set(kFoeBehaviour, pursuit(w));
        } else if (w.get(kFoeVariant) & 1) {
          w.set(kFoeBehaviour, kFoeIdle);
        } else {
          w.set(kFoeBehaviour, kFoeWalk);
          Foe_large_pick_turn(m, c, work);
        }
        break;
    }
    w.set(kFoeSubStateStep, 0);
    w.set(kFoeFlags, flags(w) & ~kFoeDone);
  }
  if (w.get(kFoeCarrying) != 0) foe_place_object(m, work, w.get(kFoeObject), kCarryHeight);
  if (w.get(kFoeStagger) != 0) w.set(kFoeStagger, uint32_t(w.get(kFoeStagger) - 1));
  return 0;
}

// Mode 2: lets the carried object go where it is and releases the work.
uint32_t Foe_large_remove(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoeCarrying) != 0) guest_rec{m, w.get(kFoeObject)}.set(kapu::kObjState, 0);
  func_80031824(m, work);
  return 0;
}

// The damage step: a blow with kind bits fills the stagger meter; a light
// one on the ground flinches, a heavy one, one in the air or one that
// fills the meter knocks the enemy forward or back, facing the attacker.
uint32_t Foe_large_damage(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const uint32_t h = w.get(kFoeHit);
  // QUIRK: a blow without kind bits is ignored silently, flash included.
  if ((h & kHitDamageMask) == 0 || (h & kHitKindMask) == 0) return 0;
  const uint32_t row = ruin_class_row(m, work, 0);
  uint32_t d;
  if (w.get(kFoeHp) < 1) {
    w.set(kFoeFlags, (flags(w) & kBeatenFlags) | kFoeReacts);
    d = port::load_u8(m, row + kRowStaggerLimit.offset);
  } else if (!(flags(w) & kFoeReacts)) {
    w.set(kapu::kObjColour, kColourFlash);
    return 0;
  } else {
    d = h & kHitDamageLow;
  }
  w.set(kFoeStagger, uint32_t(w.get(kFoeStagger)) + d);
  const int32_t limit = port::load_u8(m, row + kRowStaggerLimit.offset);
  if (!(h & kHitHeavy) && w.get(kFoeStagger) < limit &&
      w.get(kapu::kObjPosY) == int32_t(func_80048E6C(m, work))) {
    foe_enter(w, kFoeFlinch);
    w.set(kapu::kObjColour, kColourFlash);
    return 0;
  }
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  uint32_t behaviour;
  if (w.get(kFoeHitSourceFlag) & 1) {
    const uint32_t k = func_80031198(m, work + kapu::kObjPos, work + kFoeHitSource);
    const bool ahead = ((heading - k + kQuarterTurn) & kHalfTurnBit) == 0;
    w.set(kObjHeading, ahead ? k : ((k & kAngleMask) ^ kHalfTurnBit));
    behaviour = ahead ? kFoeHopBack : kFoeHopForward;
  } else {
    const uint32_t zero = f.local(0);
    store_u32(m, zero, 0);
    store_u32(m, zero + 4, 0);
    const uint32_t k = func_80031198(m, zero, work + kFoeHitSource);
    const bool along = ((k - heading + kQuarterTurn) & kHalfTurnBit) == 0;
    w.set(kObjHeading, along ? k : ((k & kAngleMask) ^ kHalfTurnBit));
    behaviour = along ? kFoeHopForward : kFoeHopBack;
  }
  w.set(kFoeBehaviour, behaviour);
  w.set(kFoeStagger, 0);
  w.set(kFoeSubStateStep, 0);
  w.set(kapu::kObjColour, kColourFlash);
  return 0;
}

// The walk's turn: the running sums of the variant's weight row against
// +842 & 15 pick straight, a gentle curve either way, a quarter turn on
// the spot either way, or (past the row's total) a rest.
uint32_t Foe_large_pick_turn(module_instance* m, const foe_large_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t r = w.get(kFoeRandom) & 15;
  const uint32_t row = (w.get(kFoeVariant) & 1) ? c.turns_odd : c.turns_even;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kTurnChoices; ++i) {
    sum += port::load_u8(m, row + i);
    if (sum <= r) continue;
    if (i < 3) {
      w.set(kFoeTurnStep, uint32_t(kTurnSteps[i]));
    } else {
      w.set(kFoeBehaviour, kFoeTurn);
      w.set(kFoeTurnStep, uint32_t(i == 3 ? kSpinStep : -kSpinStep));
      w.set(kFoeSubState, 0);
      w.set(kFoeTimer, kSpinFrames);
    }
    return 0;
  }
  w.set(kFoeBehaviour, kFoeIdle);
  w.set(kFoeSubState, 0);
  return 0;
}

// ---- the pop-ups ---------------------------------------------------------------

// Behaviour 15: hidden; outside code starts a rise (sub-state 1: 32 up
// in 8 frames) or a sinking (sub-state 4: 64 down in 8 frames). Only the
// whole-unit height moves.
uint32_t Foe_large_hidden(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 1:
      foe_anim(w, 17);
      w.set(kapu::obj_part_draw_flags(5), 255);
      w.set(kapu::obj_part_draw_flags(4), 255);
      w.set(kFoePower, 0);
      w.set(kFoeTimer, 7);
      foe_set_drawn(w, true);
      foe_raise(w, -kRise, false);
      w.set(kFoeSubState, 2);
      break;
    case 2:
      if (foe_tick(w)) {
        foe_anim(w, 10);
        w.set(kFoeSubState, 3);
      } else {
        foe_raise(w, -kRise, false);
      }
      break;
    case 4:
      foe_anim(w, 17);
      w.set(kFoeTimer, 7);
      foe_raise(w, kSink, false);
      w.set(kFoeSubState, 5);
      break;
    case 5:
      if (foe_tick(w)) {
        w.set(kFoeSubState, 6);
        foe_set_drawn(w, false);
      } else {
        foe_raise(w, kSink, false);
      }
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// The pop-ups' sinking steps 2 and 3 and their return into hiding.
void sink_back(guest_rec& w) {
  switch (w.get(kFoeSubState)) {
    case 2:
      if (!foe_tick(w)) return;
      foe_anim(w, 17);
      w.set(kFoeSubState, 3);
      w.set(kFoeTimer, 7);
      foe_raise(w, kSink, true);
      return;
    case 3:
      if (foe_tick(w)) {
        w.set(kFoeRepeat, 1);
        foe_enter(w, kFoeHidden);
        foe_set_drawn(w, false);
      } else {
        foe_raise(w, kSink, true);
      }
      return;
    default:
      return;
  }
}

// The thrower's rise: a turn toward the player (at most 64), 4 up, and
// its object carried 100 above.
void popup_rise(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t o = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                   uint32_t(w.get(kObjHeading)), kRiseTurn);
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + o) & kAngleMask);
  foe_raise(w, -kRise, true);
  foe_place_object(m, work, w.get(kFoeObject), kCarryHeight);
}

}  // namespace

// Behaviour 16: rises 60 in 15 frames turning to the player with an object
// of its own, throws it on the 16th frame, waits and sinks back into
// hiding; without a free work it goes straight back.
uint32_t Foe_large_popup_throw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0: {
      w.set(kFoeRepeat, 0);
      const uint32_t object = func_80031518(m);
      w.set(kFoeObject, object);
      if (object == 0) {
        w.set(kFoeRepeat, 1);
        foe_enter(w, kFoeHidden);
        return 0;
      }
      guest_rec o{m, object};
      o.set(kapu::kObjFlags, kCarriedFlags);
      o.set(kapu::kObjState, kCarriedMode);
      o.set(kapu::kObjClass, kCarriedClass);
      o.set(kapu::kObjSubtype, kCarriedSubtype);
      w.set(kFoePower, 0);
      w.set(kFoeSubState, 1);
      foe_anim(w, 48);
      w.set(kapu::obj_part_draw_flags(5), 255);
      w.set(kapu::obj_part_draw_flags(4), 255);
      w.set(kFoeTimer, 14);
      foe_set_drawn(w, true);
      popup_rise(m, work);
      return 0;
    }
    case 1:
      if (!foe_tick(w)) {
        popup_rise(m, work);
        return 0;
      }
      foe_let_go(m, work, uint32_t(w.get(kObjHeading)), kPopupH, kPopupV);
      w.set(kFoeTimer, 7);
      w.set(kFoeSubState, 2);
      return 0;
    default:
      sink_back(w);
      return 0;
  }
}

// Behaviour 17: rises turning to its partner with the shared object held
// 80 above, throws it on to 320 above the partner's first body point, and
// sinks back into hiding.
uint32_t Foe_large_relay_throw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = load_u32(m, kRelayObject);
  const uint32_t partner = load_u32(m, kRelayWorks + 4 * w.get(kFoePartner));
  guest_rec shared{m, t};
  switch (w.get(kFoeSubState)) {
    case 0:
      w.set(kapu::obj_part_draw_flags(5), 255);
      w.set(kapu::obj_part_draw_flags(4), 255);
      foe_anim(w, 48);
      w.set(kFoeSubState, 1);
      w.set(kFoeRepeat, 0);
      w.set(kFoeTimer, 15);
      w.set(kFoePower, 0);
      foe_set_drawn(w, true);
      shared.set(kFoeSubStateStep, 0);
      shared.set(kFoeBehaviour, kRelayHeld);
      [[fallthrough]];
    case 1: {
      if (!foe_tick(w)) {
        const uint32_t o = func_80031BEC(m, work + kapu::kObjPos, partner + kapu::kObjPos,
                                         uint32_t(w.get(kObjHeading)), kRiseTurn);
        w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + o) & kAngleMask);
        foe_raise(w, -kRise, true);
        foe_place_object(m, work, t, kRelayHeight);
        shared.set(kObjHeading, uint32_t(w.get(kObjHeading)));
        return 0;
      }
      w.set(kFoeTimer, 8);
      w.set(kFoeCarrying, 0);
      w.set(kFoeSubState, 2);
      shared.set(kFoeSubStateStep, 0);
      shared.set(kFoeBehaviour, kRelayFlying);
      guest_rec r{m, partner};
      copy8(m, partner + kFoeBodyPoints, partner + kTarget);
      r.set(kTargetY, uint32_t(r.get(kTargetY) - kRelayAbove));
      func_80030934(m, t, partner, kRelaySpeed, 0);
      const uint32_t entry = load_u32(m, kRelayWorks + 4 * r.get(kFoeRepeat));
      guest_rec e{m, entry};
      e.set(kRelayEntryFlags, e.get(kRelayEntryFlags) & ~kRelayBusy);
      [[fallthrough]];
    }
    case 2:
    case 3:
      sink_back(w);
      return 0;
    default:
      return 0;
  }
}

}  // namespace stage_common
