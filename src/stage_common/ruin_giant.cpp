#include "src/stage_common/ruin_giant.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPosY;
using kapu::kObjPos16Y;
using kapu::kObjSubState;
using kapu::kObjSubStateStep;

constexpr uint32_t kClassRowBytes = 16;

// The current animation frame record's first word: bit 0 of +164 marks
// footstep frames, bit 0 of +166 stomp frames.
constexpr field<uint8_t> kFootstepBits{164};
constexpr field<uint8_t> kStompBits{166};

constexpr uint32_t kShadowSize = 256, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kBodySize = 208;
constexpr uint32_t kBodySide = 0x8000;
// The body attack point's hit word above the contact power: the main
// routine's, and the second acting mode's (without bit 3).
constexpr uint32_t kBodyAttack = 0x04880008;
constexpr uint32_t kBodyAttackActing = 0x04880000;
constexpr uint32_t kBodyExtra = 0x800000;

constexpr uint32_t kDefeatFlag = 1542;
constexpr uint32_t kHurtingKinds = 0x18000000;
constexpr int32_t kLeastBlow = 10;
constexpr uint32_t kKnockUnits = 4;

// Behaviours.
constexpr uint32_t kIdle = 0, kWalk = 1, kCharge = 2, kTurnToPlayer = 3, kKnock = 4,
                   kCollapse = 5, kChooser = 8, kTurnToRoute = 10;

// Effect works of the 72-byte pool: class 0x80 with subtype 0x40 (debris)
// or 0x42 (dust).
constexpr field<uint16_t> kFxClassSub{2};
constexpr field<uint8_t> kFxKindByte{13};
constexpr uint32_t kFxDebris = 0x4080;
constexpr uint32_t kFxDust = 0x4280;
constexpr uint32_t kFxFlags = 5;
constexpr uint32_t kFxDustKind = 2;
constexpr uint32_t kFxPos = 56;
constexpr field<int16_t> kFxPosY = kapu::kSvY.within(kFxPos);

// The collapse.
constexpr int16_t kCollapseWait = 17;
constexpr uint32_t kDebrisEvery = 4;
constexpr int32_t kDebrisReach = 2880;
constexpr uint16_t kCollapseAnim = 0xFF04;  // animation 4 at +172, 255 at +173
constexpr int16_t kSinkWait = 3;
constexpr int16_t kSinkStep = 4;
constexpr int32_t kFallUnit = 16;
constexpr int32_t kGroundProbe = 70;
constexpr uint32_t kHitFloor = 0x1000;
constexpr uint32_t kModelParts = 248;  // 4 bytes each; byte 3 = 255 hides it
constexpr uint32_t kPartHidden = 255;
constexpr uint32_t kLowerParts = 6, kAllParts = 12;
constexpr uint32_t kPartHop = 1, kPartDrop = 2, kPartStretch = 3, kPartLeap = 4;

// The route and the turns.
constexpr uint32_t kRouteRecords = 4;
constexpr uint32_t kRouteBytes = 12;
constexpr field<int16_t> kRouteTurn{0};
constexpr field<int16_t> kRouteX0{4}, kRouteZ0{6}, kRouteW{8}, kRouteD{10};
constexpr int16_t kRouteTime = 32;
constexpr int32_t kRouteStep = 512;
constexpr uint32_t kHalf = 2048;
constexpr uint32_t kRouteFacingA = 1024, kRouteFacingB = 3072;
constexpr uint32_t kWideTurn = 2048;
constexpr int32_t kTurnFrames = 12;
constexpr uint32_t kTurnBackStep = 128;
constexpr uint32_t kSoundStomp = 194;
constexpr uint32_t kSoundTurn = 200;
constexpr int32_t kSwingAmount = 30;
constexpr uint32_t kSwingNear = 2000, kSwingFar = 5000;

// The attacks.
constexpr uint32_t kSoundSlam = 191, kSoundSlamLift = 192, kSoundStrike = 193;
constexpr uint32_t kSoundLaunchWind = 195, kSoundLaunch = 196;
constexpr uint32_t kNearSlam = 819200;
constexpr uint32_t kLaunchCone = 256, kChargeCone = 128, kRouteCone = 1024;
constexpr int16_t kLaunchFrame = 8;
constexpr int16_t kChargeTime = 60;
constexpr int16_t kLaunchLock = 120;

guest_rec row_of(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t records = load_u32(m, kapu::kClassRecords1444);
  const uint32_t record = load_u32(m, records + 4 * w.get(kapu::kObjClass));
  return guest_rec{m, record + kClassRowBytes * w.get(kapu::kObjSubtype)};
}

uint32_t flags(guest_rec w) { return uint16_t(w.get(kGiantFlags)); }
void set_flags(guest_rec w, uint32_t f) { w.set(kGiantFlags, int16_t(f)); }
void add_flags(guest_rec w, uint32_t f) { set_flags(w, flags(w) | f); }
void clear_flags(guest_rec w, uint32_t f) { set_flags(w, flags(w) & ~f); }

guest_rec part(module_instance* m, guest_rec w, int k) {
  return guest_rec{m, w.get(k == 0 ? kGiantPart0 : kGiantPart1)};
}
void part_flags_or(guest_rec p, uint32_t f) { p.set(kPartFlags, p.get(kPartFlags) | f); }
void part_flags_clear(guest_rec p, uint32_t f) { p.set(kPartFlags, p.get(kPartFlags) & ~f); }
void part_enter(guest_rec p, uint32_t behaviour) {
  p.set(kObjBehaviour, behaviour);
  p.set(kObjSubStateStep, 0);
}

int16_t countdown(guest_rec w) {
  const int16_t t = int16_t(w.get(kGiantTimer) - 1);
  w.set(kGiantTimer, t);
  return t;
}
void next_anim(guest_rec w) { w.set(kObjAnimNumber, w.get(kObjAnimPrev) + 1); }
void set_height(guest_rec w, int32_t y) {
  w.set(kObjPosY, int16_t(y));
  w.set(kObjPos16Y, int32_t(uint32_t(int32_t(int16_t(y))) << 16));
}
void turn(guest_rec w, int32_t by) {
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(by)) & port::kAngleMask));
}
void turn_sound(module_instance* m, uint32_t work) {
  if (guest_rec{m, work}.get(kFootstepBits) & 1)
    Sound_call2(m, kSoundTurn, work + kapu::kObjPos);
}

// Back to the frame's start (the three 8-byte copies).
void restore(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
  copy8(m, work + kapu::kObjPrevPos16 + 8, work + kapu::kObjPos16 + 8);
}

// A dust or debris effect at the place `reach` ahead of the giant (the
// giant set back afterwards); 0 when no work is free.
uint32_t effect_ahead(module_instance* m, uint32_t work, uint32_t class_sub, bool kind,
                      int32_t reach, bool ground) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e};
  if (kind) fx.set(kFxKindByte, kFxDustKind);
  fx.set(kFxClassSub, class_sub);
  fx.set(kObjFlags, kFxFlags);
  func_8002FEA4(m, work, uint32_t(reach), 0, 0);
  copy8(m, work + kapu::kObjPos, e + kFxPos);
  if (ground) fx.set(kFxPosY, int16_t(func_80048E6C(m, work)));
  restore(m, work);
  return e;
}

void strike_camera(module_instance* m, uint32_t work, uint32_t sound) {
  Swing_Camera2(m, uint32_t(kSwingAmount), kSwingNear, kSwingFar, work + kapu::kObjPos);
  Sound_call2(m, sound, work + kapu::kObjPos);
}

bool player_in_cone(module_instance* m, uint32_t work, uint32_t half) {
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(guest_rec{m, work}.get(kObjHeading)),
                       half, player_pos16(), port::load_u16(m, kapu::kPl0Facing), kWideTurn) != 0;
}

void body_point(module_instance* m, uint32_t work, uint32_t word) {
  guest_rec w{m, work};
  const uint32_t object = w.get(kObjFlags);
  if (object & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if ((object & kapu::kFxAlive) && (flags(w) & kGiantBody)) {
    copy8(m, work + kRuinModelCentre, work + kGiantBodyPoint);
    func_800341BC(m, work + kGiantBodyPoint, kBodySize, 0, kBodySide, w.get(kapu::kObjSlotId),
                  work + kGiantHitWord.offset, w.get(kGiantPower) | word, kBodyExtra, 0);
  }
  w.set(kGiantHitWord, 0);
}

// Target check, damage, the behaviour routine.
void act_common(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  guest_rec w{m, work};
  if (func_8003648C(m, work + kGiantTargetRecord, work) != 0) {
    add_flags(w, kGiantInRange);
  } else {
    clear_flags(w, kGiantInRange);
  }
  if (flags(w) & kGiantDamageable) Ruin_giant_damage(m, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
}

void decay(guest_rec w, field<int16_t> counter) {
  if (w.get(counter) != 0) w.set(counter, int16_t(w.get(counter) - 1));
}

bool inside_route(module_instance* m, uint32_t record, guest_rec w) {
  guest_rec r{m, record};
  const uint32_t dx = uint32_t(w.get(kapu::kObjPosX) - r.get(kRouteX0));
  const uint32_t dz = uint32_t(w.get(kapu::kObjPosZ) - r.get(kRouteZ0));
  return dx < uint32_t(int32_t(r.get(kRouteW))) && dz < uint32_t(int32_t(r.get(kRouteD)));
}

// The route walk's stomp: three dust effects ahead, the giant held back,
// the camera swung.
void stomp(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  if (!(guest_rec{m, work}.get(kStompBits) & 1)) return;
  for (uint32_t k = 0; k < 3; ++k)
    effect_ahead(m, work, kFxDust, true, port::load_s16(m, c.dust + 2 * k), true);
  strike_camera(m, work, kSoundStomp);
}

void route_move(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, uint32_t(kRouteStep), 0, 0);
  func_8004B414(m, work);
  set_height(guest_rec{m, work}, int32_t(func_80048E6C(m, work)));
}

// The collapse's fall: a step down, then, on the floor, the giant hidden,
// its parts sent down (beside the player or straight), its joints turned
// to debris.
void fall(module_instance* m, uint32_t work, int32_t step) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, 0, uint32_t(step), 0);
  w.set(kGiantFall, int16_t(w.get(kGiantFall) + w.get(kGiantFallStep)));
  set_height(w, w.get(kObjPosY) - kGroundProbe);
  if (func_8004B414(m, work) & kHitFloor) {
    w.set(kObjFlags, w.get(kObjFlags) & ~kapu::kObjFlagDrawn);
    const bool behind =
        func_80031E60(m, player_pos16(), port::load_u16(m, kapu::kPl0Facing), kWideTurn,
                      work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)), kRouteCone) != 0;
    for (int k = 0; k < 2; ++k) {
      guest_rec p = part(m, w, k);
      if (!(p.get(kPartFlags) & kPartDone))
        p.set(kObjBehaviour, behind || (p.get(kPartFlags) & kPartInFlight) ? kPartDrop : kPartHop);
    }
    for (int k = 0; k < 2; ++k) part(m, w, k).set(kObjSubStateStep, 0);
    for (uint32_t k = 0; k < kLowerParts; ++k) {
      const uint32_t e = func_80031618(m);
      if (e == 0) break;
      guest_rec fx{m, e};
      fx.set(kFxClassSub, kFxDebris);
      fx.set(kObjFlags, kFxFlags);
      copy8(m, work + kRuinModelCentre + 8 * k, e + kFxPos);
      port::store_u8(m, work + kModelParts + 4 * k + 3, kPartHidden);
    }
    w.set(kObjSubState, 4);
  }
  set_height(w, w.get(kObjPosY) + kGroundProbe);
}

// The slams: animation 11, the parts stretch, animation 12, the strike of
// three dust effects ahead, animation 13. Returns true in the frame it ends.
bool slam(module_instance* m, uint32_t work, uint32_t distances, bool second) {
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, 11);
      w.set(kObjSubState, 1);
      w.set(kGiantPower, 0);
      w.set(kGiantTimer, 13);
      Sound_call2(m, kSoundSlam, work + kapu::kObjPos);
      [[fallthrough]];
    case 1:
      if (countdown(w) >= 0) return false;
      w.set(kGiantTimer, 10);
      w.set(kObjSubState, 2);
      for (int k = 0; k < 2; ++k) part_enter(part(m, w, k), kPartStretch);
      [[fallthrough]];
    case 2:
      if (countdown(w) >= 0) return false;
      w.set(kObjSubState, 3);
      w.set(kGiantTimer, 20);
      next_anim(w);
      Sound_call2(m, kSoundSlamLift, work + kapu::kObjPos);
      [[fallthrough]];
    case 3: {
      const int16_t b = w.get(kGiantTimer);
      w.set(kGiantTimer, int16_t(b - 1));
      if (b - 1 >= 0) {
        if (b == 4) {
          for (uint32_t k = 0; k < 3; ++k)
            effect_ahead(m, work, kFxDust, second, port::load_s16(m, distances + 2 * k), false);
          strike_camera(m, work, kSoundStrike);
        }
        return false;
      }
      w.set(kObjSubState, 4);
      w.set(kGiantTimer, 9);
      return false;
    }
    case 4:
      if (countdown(w) < 0) {
        w.set(kObjSubState, 5);
        w.set(kGiantTimer, 14);
        next_anim(w);
      }
      return false;
    case 5:
      return countdown(w) < 0;
    default:
      return false;
  }
}

bool part_done_or(module_instance* m, guest_rec w, uint32_t bit) {
  for (int k = 0; k < 2; ++k)
    if (!(part(m, w, k).get(kPartFlags) & (kPartDone | bit))) return false;
  return true;
}

// The launches: wind-up (the parts leave at its 41st frame while the player
// stays in the 256 cone, else it breaks off), wait for both parts to land,
// call them back, recover. Returns true in the frame it ends.
bool launch(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 6);
    w.set(kObjSubState, 1);
    w.set(kGiantPower, 0);
    w.set(kGiantTimer, 50);
    clear_flags(w, kGiantKnockable);
    Sound_call2(m, kSoundLaunchWind, work + kapu::kObjPos);
    sub_state = 1;
  }
  if (sub_state == 1) {
    const int16_t t = countdown(w);
    if (t < 0) {
      w.set(kObjSubState, 2);
      next_anim(w);
      w.set(kGiantTimer, 19);
    } else if (player_in_cone(m, work, kLaunchCone)) {
      if (t == kLaunchFrame) {
        for (int k = 0; k < 2; ++k) {
          guest_rec p = part(m, w, k);
          if (!(p.get(kPartFlags) & kPartDone)) p.set(kObjBehaviour, kPartLeap);
        }
        for (int k = 0; k < 2; ++k) part(m, w, k).set(kObjSubStateStep, 0);
        Sound_call2(m, kSoundLaunch, work + kapu::kObjPos);
      }
    } else {
      w.set(kGiantTimer, 11);
      w.set(kObjAnimNumber, 9);
      w.set(kObjSubState, 4);
    }
    return false;
  }
  if (sub_state == 2) {
    if (w.get(kGiantTimer) != 0) {
      countdown(w);
      return false;
    }
    if (!part_done_or(m, w, kPartLanded)) return false;
    w.set(kObjSubState, 3);
    w.set(kGiantTimer, 10);
    next_anim(w);
    for (int k = 0; k < 2; ++k) part_flags_clear(part(m, w, k), kPartLanded);
    sub_state = 3;
  }
  if (sub_state == 3) {
    if (w.get(kGiantTimer) != 0) {
      countdown(w);
      return false;
    }
    if (!part_done_or(m, w, kPartOnJoint)) {
      for (int k = 0; k < 2; ++k) part_flags_or(part(m, w, k), kPartCalled);
      return false;
    }
    w.set(kObjSubState, 4);
    w.set(kGiantTimer, 11);
    next_anim(w);
    for (int k = 0; k < 2; ++k) part_flags_clear(part(m, w, k), kPartOnJoint);
    sub_state = 4;
  }
  if (sub_state == 4) return countdown(w) < 0;
  return false;
}

}  // namespace

// The giant's frame: its start kept, a random word, the mode routine, the
// animation (or the pose alone), its shadow and body attack point, then the
// hit word cleared.
uint32_t Ruin_giant_main(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kRuinColourNormal);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kGiantRandom, uint16_t(rand(m)));
  run_state(m, c.modes, work, kObjState.offset);
  if (flags(w) & kGiantAnimate) {
    const uint32_t anim = w.get(kObjAnimNumber);
    if (anim == w.get(kObjAnimPrev)) {
      func_80032488(m, work);
    } else {
      func_800322A8(m, work, anim, 0);
    }
  } else {
    func_80033A28(m, work);
    func_8003346C(m, work);
  }
  body_point(m, work, kBodyAttack);
  return 0;
}

// Mode 1: a finished behaviour is followed by the turn and
// walk, the walk, the planned one, or idle/walk by the player's range; at
// 0 hit points idle, and in stage 00 the defeat is recorded once.
uint32_t Ruin_giant_act(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  act_common(m, c, work);
  uint32_t fl = flags(w);
  if (fl & kGiantFinished) {
    if (w.get(kRuinHitPoints) <= 0) {
      w.set(kObjBehaviour, kIdle);
      if (!(fl & kGiantDefeated) && port::load_u8(m, kapu::kStageByte) == 0) {
        add_flags(w, kGiantDefeated);
        Sce_flag_on(m, kDefeatFlag);
        func_8005D6E8(m, work);
        fl = flags(w);
      }
    } else {
      switch (w.get(kObjBehaviour)) {
        case kIdle:
        case kKnock:
          w.set(kGiantPlanned, kWalk);
          w.set(kObjBehaviour, kTurnToPlayer);
          break;
        case kCharge:
          w.set(kObjBehaviour, kWalk);
          break;
        case kTurnToPlayer:
          w.set(kObjBehaviour, w.get(kGiantPlanned));
          break;
        default:
          w.set(kObjBehaviour, (fl & kGiantInRange) ? kWalk : kIdle);
          break;
      }
    }
    w.set(kObjSubStateStep, 0);
    set_flags(w, fl & ~kGiantFinished);
  }
  decay(w, kGiantAccumulator);
  return 0;
}

// Mode 4: turns go on to the planned behaviour, a knock-back
// at 0 hit points to the collapse, everything else to the chooser; then its
// own shadow, body point and hit-word clear.
uint32_t Ruin_giant_act2(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  act_common(m, c, work);
  if (flags(w) & kGiantFinished) {
    switch (w.get(kObjBehaviour)) {
      case kTurnToPlayer:
      case kTurnToRoute:
        w.set(kObjBehaviour, w.get(kGiantPlanned));
        break;
      case kKnock:
        w.set(kObjBehaviour, w.get(kRuinHitPoints) <= 0 ? kCollapse : kChooser);
        break;
      default:
        w.set(kObjBehaviour, kChooser);
        break;
    }
    w.set(kObjSubStateStep, 0);
    clear_flags(w, kGiantFinished);
  }
  decay(w, kGiantAccumulator);
  decay(w, kGiantLaunchCooldown);
  body_point(m, work, kBodyAttackActing);
  return 0;
}

// Mode 2: the giant and both parts released at once.
uint32_t Ruin_giant_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8003187C(m, work);
  func_800318D8(m, w.get(kGiantPart0));
  func_800318D8(m, w.get(kGiantPart1));
  return 0;
}

// Behaviour 0: stands until the player is in range or a hit lands.
uint32_t Ruin_giant_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 0);
    w.set(kObjSubState, 1);
    w.set(kGiantPower, 0);
  } else if (sub_state != 1) {
    return 0;
  }
  if ((flags(w) & kGiantInRange) || (w.get(kGiantHitWord) & kHitDamageMask))
    add_flags(w, kGiantFinished);
  return 0;
}

// This frame's hit: only the kinds 0x18000000 hurt; the accumulator knocks
// back at four units (a blow counts at least 10). In stage 00 the giant
// cannot die while the player's life is negative.
// QUIRK: 0x20000000 alone counts as no kind here, unlike the other ruin
// enemies; the stage's fight relies on it.
uint32_t Ruin_giant_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kGiantHitWord);
  int32_t d = int32_t(hit & kHitDamageMask);
  if (d == 0) return 0;
  if (!(hit & kHurtingKinds)) {
    Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
    return 0;
  }
  const int32_t unit = row_of(m, work).get(kRowStaggerLimit);
  w.set(kRuinPrevHitPoints, w.get(kRuinHitPoints));
  w.set(kRuinHitPoints, int16_t(w.get(kRuinHitPoints) - int32_t(hit)));
  if (w.get(kRuinHitPoints) <= 0) {
    if (port::load_u8(m, kapu::kStageByte) != 0) {
      w.set(kRuinHitPoints, 0);
      set_flags(w, (flags(w) & ~(kGiantDamageable | kGiantKnockable)) | kGiantKnockable);
      w.set(kObjSubStateStep, 0);
      w.set(kObjBehaviour, kKnock);
      d = unit;
    } else if (func_80042208(m) != 0) {
      w.set(kRuinHitPoints, 0);
      clear_flags(w, kGiantDamageable);
    } else {
      w.set(kRuinHitPoints, 1);
    }
  }
  const int32_t limit = int32_t(kKnockUnits) * unit;
  if (flags(w) & kGiantKnockable) {
    w.set(kGiantAccumulator, int16_t(w.get(kGiantAccumulator) + (d > kLeastBlow ? d : kLeastBlow)));
    if (d < limit && w.get(kGiantAccumulator) < limit) {
      Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
    } else {
      Sound_call2(m, kSoundKnockBack, work + kapu::kObjPos);
      w.set(kGiantAccumulator, 0);
      w.set(kObjSubStateStep, 0);
      w.set(kObjBehaviour, kKnock);
    }
  } else {
    const bool counts = d < limit && w.get(kGiantAccumulator) < limit;
    Sound_call2(m, counts ? kSoundBlowCounts : kSoundKnockBack, work + kapu::kObjPos);
  }
  w.set(kapu::kObjColour, kRuinColourFlash);
  for (int k = 0; k < 2; ++k) part_flags_or(part(m, w, k), kPartFlash);
  return 0;
}

// Behaviour 5: debris around the giant at 17, 13, 9, 5 and 1 frames left,
// animation 4 afresh, a fall into the ground, the parts sent down, and the
// release of all three once both parts are done.
// QUIRK: the fall has no time limit, as on the console: it ends only on
// the floor contact the map reports.
uint32_t Ruin_giant_collapse(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m, 24);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubStateStep, 1);
      w.set(kGiantTimer, kCollapseWait);
      return 0;
    case 1: {
      const int16_t t = w.get(kGiantTimer);
      w.set(kGiantTimer, int16_t(t - 1));
      if (t - 1 < 0) {
        port::store_u16(m, work + kObjAnimNumber.offset, kCollapseAnim);
        w.set(kObjSubState, 2);
        w.set(kGiantTimer, kSinkWait);
        return 0;
      }
      if (t % int32_t(kDebrisEvery) != 1) return 0;
      const uint32_t k = w.get(kGiantDebris);
      const uint32_t e = func_80031618(m);
      if (e != 0) {
        guest_rec fx{m, e};
        fx.set(kFxClassSub, kFxDebris);
        fx.set(kObjFlags, kFxFlags);
        copy8(m, work + kapu::kObjPos, f.local(0));
        copy8(m, work + kapu::kObjPos16, f.local(8));
        copy8(m, work + kapu::kObjPos16 + 8, f.local(16));
        const int32_t by = port::load_s16(m, c.debris_turns + 2 * k);
        turn(w, by);
        func_8002FEA4(m, work, uint32_t(kDebrisReach), 0, 0);
        copy8(m, work + kapu::kObjPos, e + kFxPos);
        copy8(m, f.local(0), work + kapu::kObjPos);
        copy8(m, f.local(8), work + kapu::kObjPos16);
        copy8(m, f.local(16), work + kapu::kObjPos16 + 8);
        turn(w, -by);
      }
      w.set(kGiantDebris, k + 1);
      return 0;
    }
    case 2:
      if (countdown(w) >= 0) return 0;
      w.set(kGiantFall, 0);
      w.set(kObjSubState, 3);
      for (uint32_t k = kLowerParts; k < kAllParts; ++k)
        port::store_u8(m, work + kModelParts + 4 * k + 3, kPartHidden);
      w.set(kGiantFallStep, kSinkStep);
      fall(m, work, 0);
      return 0;
    case 3:
      fall(m, work, w.get(kGiantFall) * kFallUnit);
      return 0;
    case 4:
      if (!(part(m, w, 0).get(kPartFlags) & kPartDone) ||
          !(part(m, w, 1).get(kPartFlags) & kPartDone))
        return 0;
      func_8005D6E8(m, work);
      func_8003187C(m, work);
      func_800318D8(m, w.get(kGiantPart0));
      func_800318D8(m, w.get(kGiantPart1));
      func_80047228(m, work, work + kRuinModelCentre, w.get(kapu::kObjSubtype));
      return 0;
    default:
      return 0;
  }
}

// Behaviour 9: walks to each of the route's four rectangles in turn,
// turning 32 frames inside each, then walks on 33 frames more.
uint32_t Ruin_giant_route_walk(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kGiantRouteIndex, 0);
    w.set(kObjAnimNumber, 2);
    w.set(kObjSubState, 1);
    w.set(kGiantPower, 0);
    w.set(kGiantTimer, kRouteTime);
    clear_flags(w, kGiantKnockable);
    w.set(kGiantRoute, uint32_t(w.get(kObjHeading)) <= kHalf ? c.route1 : c.route0);
    sub_state = 1;
  }
  if (sub_state == 1) {
    const int32_t b = w.get(kGiantRouteIndex);
    const uint32_t record = w.get(kGiantRoute) + kRouteBytes * uint32_t(b);
    if (!inside_route(m, record, w)) {
      w.set(kObjAnimNumber, 2);
      route_move(m, work);
      stomp(m, c, work);
      return 0;
    }
    if (countdown(w) >= 0) {
      w.set(kObjAnimNumber, 3);
      turn(w, guest_rec{m, record}.get(kRouteTurn));
      return 0;
    }
    w.set(kGiantTimer, kRouteTime);
    w.set(kGiantRouteIndex, int16_t(b + 1));
    if (uint32_t(b + 1) < kRouteRecords) {
      stomp(m, c, work);
      return 0;
    }
    w.set(kObjAnimNumber, 2);
    w.set(kObjSubState, 2);
    sub_state = 2;
  }
  if (sub_state != 2) return 0;
  w.set(kObjAnimNumber, 2);
  w.set(kObjSubState, 2);
  route_move(m, work);
  stomp(m, c, work);
  if (countdown(w) < 0) add_flags(w, kGiantFinished | kGiantKnockable);
  return 0;
}

// Behaviour 3: 12 frames of turning toward the player, a twelfth of the
// angle a frame, re-aimed every frame.
uint32_t Ruin_giant_turn_to_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 3);
    w.set(kObjSubState, 1);
    const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                             uint32_t(w.get(kObjHeading)), kWideTurn));
    w.set(kGiantTimer, 11);
    w.set(kGiantPower, 0);
    const int16_t q = int16_t(d / kTurnFrames);
    w.set(kRuinTurnStep, int16_t(q < 0 ? -q : q));
  } else if (sub_state == 1) {
    const int16_t t = w.get(kGiantTimer);
    w.set(kGiantTimer, int16_t(t - 1));
    if (t <= 1) add_flags(w, kGiantFinished);
  } else {
    return 0;
  }
  const uint32_t s = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                   uint32_t(w.get(kObjHeading)),
                                   uint32_t(int32_t(w.get(kRuinTurnStep))));
  turn(w, int32_t(s));
  turn_sound(m, work);
  return 0;
}

// Behaviour 10: 12 frames toward the first or last rectangle of the first
// route, then the facing snapped to 1024 or 3072.
uint32_t Ruin_giant_turn_to_route(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, 3);
    w.set(kObjSubState, 1);
    const uint32_t facing = uint32_t(w.get(kObjHeading));
    const bool seen = player_in_cone(m, work, kRouteCone);
    const bool last = (facing > kHalf && !seen) || (facing <= kHalf && seen);
    guest_rec r{m, c.route0 + kRouteBytes * (last ? kRouteRecords - 1 : 0)};
    guest_rec t{m, f.base()};
    t.set(kapu::kSvX, int16_t(r.get(kRouteX0) + (r.get(kRouteW) >> 1)));
    t.set(kapu::kSvY, 0);
    t.set(kapu::kSvZ, int16_t(r.get(kRouteZ0) + (r.get(kRouteD) >> 1)));
    const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, t.addr, facing, kWideTurn));
    w.set(kGiantPower, 0);
    w.set(kGiantTimer, 12);
    w.set(kRuinTurnStep, int16_t(d / kTurnFrames));
  } else if (sub_state != 1) {
    return 0;
  }
  turn(w, w.get(kRuinTurnStep));
  turn_sound(m, work);
  const int16_t t = w.get(kGiantTimer);
  w.set(kGiantTimer, int16_t(t - 1));
  if (t <= 1) {
    add_flags(w, kGiantFinished);
    w.set(kObjHeading, int16_t(uint32_t(w.get(kObjHeading)) <= kHalf ? kRouteFacingA
                                                                     : kRouteFacingB));
  }
  return 0;
}

// Behaviour 11: half a turn in 16 frames of 128.
uint32_t Ruin_giant_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kObjAnimNumber, 3);
    w.set(kObjSubState, 1);
    w.set(kGiantPower, 0);
    w.set(kGiantTimer, 16);
  }
  turn(w, int32_t(kTurnBackStep));
  turn_sound(m, work);
  const int16_t t = w.get(kGiantTimer);
  w.set(kGiantTimer, int16_t(t - 1));
  if (t <= 1) add_flags(w, kGiantFinished);
  return 0;
}

// Behaviour 6: the slam of mode 1.
uint32_t Ruin_giant_slam(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  if (slam(m, work, c.slam, false)) add_flags(guest_rec{m, work}, kGiantFinished);
  return 0;
}

// Behaviour 13: the second slam repeats (through a turn) while the player
// stays near, else it turns toward the route.
uint32_t Ruin_giant_slam2(module_instance* m, const ruin_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!slam(m, work, c.slam2, true)) return 0;
  const bool again = w.get(kapu::kObjDistPl0) < kNearSlam;
  w.set(kGiantPlanned, again ? 13 : kChooser);
  w.set(kObjBehaviour, again ? kTurnToPlayer : kTurnToRoute);
  w.set(kObjSubStateStep, 0);
  w.set(kObjAnimNumber, w.get(kObjAnimPrev));
  return 0;
}

// Behaviour 7: the launch of mode 1, then the charge (turning
// first when the player is outside the 128 cone).
uint32_t Ruin_giant_launch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!launch(m, work)) return 0;
  uint32_t next = kCharge;
  if (!player_in_cone(m, work, kChargeCone)) {
    w.set(kGiantPlanned, kCharge);
    next = kTurnToPlayer;
  }
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, next);
  w.set(kGiantReload, kChargeTime);
  add_flags(w, kGiantKnockable);
  return 0;
}

// Behaviour 12: the launch of mode 4, then the turn toward
// the route with the launch locked for 120 frames.
uint32_t Ruin_giant_launch2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!launch(m, work)) return 0;
  w.set(kGiantPlanned, kChooser);
  w.set(kObjBehaviour, kTurnToRoute);
  w.set(kObjSubStateStep, 0);
  w.set(kGiantLaunchCooldown, kLaunchLock);
  w.set(kGiantReload, kChargeTime);
  add_flags(w, kGiantKnockable);
  return 0;
}

}  // namespace stage_common
