/*
 * Sets up the marksman's work record, steps it once a frame and holds three of its behaviours:
 * waiting, turning to the player and dying. The frame step takes the received hit, may switch the
 * behaviour, runs it through the table, then refreshes the map result, the ground height and the
 * body volume. The wall byte that can change the behaviour is therefore the one left by the frame
 * before. Waiting, attacking and dying share kMarkTimer, so whichever code enters one of them
 * resets it.
 */
#include "src/stage_common/ruin_marksman.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr uint32_t kScale = 512;
constexpr uint32_t kMarkSightKind = 7;
constexpr uint32_t kMarkSightHeight = uint32_t(-96);
constexpr uint32_t kRoamingBelow = 16;
constexpr uint32_t kVariantMask = 15;
constexpr int32_t kWalkSpeed = 320;
constexpr int32_t kHpUnit = 32;
constexpr int32_t kThresholdUnit = 16;
constexpr uint32_t kHalfTurn = 0x800;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kHitMask = 0xFFFFFF;
constexpr uint32_t kAnimKnock = 9, kAnimWalk = 1, kAnimStand = 0;
constexpr uint32_t kSoundHit = 160, kSoundKnock = 162, kSoundStep = 445;
constexpr uint32_t kStepEventBit = 0x40;
constexpr uint32_t kWallBits = 0x0F;
constexpr uint32_t kShadowSize = 160, kShadowFar = 512;
constexpr uint32_t kBodyRadius = 224;
constexpr int32_t kBodyLift = 46;
constexpr uint32_t kBodyAttack = 0x4080000;
constexpr uint32_t kVolumeFlags = 0x8000;

// Roaming.
constexpr int32_t kRoamFrames = 120;
constexpr uint32_t kTurn = 32;
constexpr uint32_t kTurnBack = 4064;
constexpr uint32_t kFaceStep = 32;

// Death.
constexpr uint32_t kDeathEffects = 8;
constexpr int32_t kEffectFrames = 4;
constexpr uint32_t kEffectClass = 0x4080;
constexpr uint32_t kEffectFlags = 5;
constexpr uint32_t kBurstVariant = 3;
constexpr uint32_t kModeRelease = 2;
constexpr field<uint16_t> kEffectClassSubtype = kapu::kObjClassSubtype;
constexpr field<uint8_t> kEffectVariant{13};
constexpr uint32_t kEffectPos = kapu::kSmallPos2;

uint32_t flags(guest_rec w) { return w.get(kMarkFlags); }
void set_behaviour(guest_rec w, uint32_t s) { w.set(kObjBehaviour, s); }
// Multiplying by 0x101 puts n in both bytes of the pair, so current and previous animation match:
// 9 becomes 0x0909.
void start_anim(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec{m, work}.set(kMarkAnimPair, n * 0x101);
  func_800322A8(m, work, n, 0);
}
// To the attack: timer and phase reset, roaming from then on.
void to_attack(guest_rec w) {
  w.set(kMarkTimer, 0);
  w.set(kapu::kObjSubStep, 0);
  set_behaviour(w, kMarkAttack);
  w.set(kMarkFlags, flags(w) | kMarkRoaming);
}
void copy_part(module_instance* m, uint32_t work, uint32_t part, uint32_t to) {
  const uint32_t from = work + kMarkPartPos + 8 * part;
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, to + 2 * i, port::load_u16(m, from + 2 * i));
}
// When func_80031618 returns 0 this effect is skipped without a retry, and Ruin_marksman_death
// still moves on to the next index.
void death_effect(module_instance* m, uint32_t work, uint32_t part, uint32_t variant) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kEffectClassSubtype, kEffectClass);
  e.set(kapu::kObjFlags, kEffectFlags);
  e.set(kEffectVariant, variant);
  copy_part(m, work, part, fx + kEffectPos);
}

}  // namespace

// The marksman's set-up: model, hit receiver and its first animation.
uint32_t Ruin_marksman_init(module_instance* m, const ruin_marksman_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  // The subtype carries two choices: its low four bits are the variant, and a value below 16 makes
  // the marksman roam from the start. Subtype 0x12 gives variant 2 and stands still until
  // to_attack or the recovery sets kMarkRoaming.
  w.set(kMarkVariant, w.get(kapu::kObjSubtype) & kVariantMask);
  func_8002F9C4(m, work, work + kMarkVariant.offset);
  store_u32(m, work + kMarkHitRecord, 0);
  store_u32(m, work + kMarkHitRecord + 4, 0);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kapu::kObjScale + 2 * i, kScale);
  w.set(kapu::kObjColour, 0);
  w.set(kMarkMeter, 0);
  w.set(kMarkTimer, 0);
  const bool roams = w.get(kapu::kObjSubtype) < kRoamingBelow;
  w.set(kMarkFlags, roams ? kMarkActive | kMarkRoaming : kMarkActive);
  guest_rec row{m, ruin_class_row(m, work, 0)};
  w.set(kMarkContact, row.get(kRowContactPower));
  func_80036478(m, work + kMarkSight, kMarkSightKind, kMarkSightHeight);
  const int32_t hp = kHpUnit * row.get(kRowHitPoints);
  w.set(kapu::kObjColour, kRuinColourNormal);
  w.set(kWorkAirborne, 0);
  w.set(kObjStateBehaviour, 1);
  w.set(kWorkCollRecord, c.body);
  w.set(kMarkAnimPair, 0);
  w.set(kMarkSpeed, uint32_t(kWalkSpeed));
  w.set(kMarkMaxHp, uint32_t(hp));
  w.set(kWorkHitPoints, uint32_t(hp));
  w.set(kMarkHpBefore, uint32_t(hp));
  func_800322A8(m, work, kAnimStand, 0);
  // The first frame reads the wall byte before it refreshes the map result, so the result and a
  // heading to turn to must both exist by then.
  w.set(kMarkMapResult, func_8004B414(m, work));
  w.set(kMarkTurnTo, (uint32_t(w.get(kapu::kObjHeading)) & kAngleMask) ^ kHalfTurn);
  return 0;
}

// The marksman's frame: detection, damage, knock-back or death, then its behaviour.
uint32_t Ruin_marksman_main(module_instance* m, const ruin_marksman_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool in_area = func_8003648C(m, work + kMarkSight, work) != 0;
  w.set(kMarkFlags, (flags(w) & ~kMarkInArea) | (in_area ? kMarkInArea : 0));
  int32_t meter = w.get(kMarkMeter);
  if (meter != 0) w.set(kMarkMeter, uint32_t(--meter));
  // The low 24 bits decide whether there was a hit, and the low 16 of them are the damage.
  // Ruin_marksman_top zeroes the word after the mode's routine, so one hit is not subtracted
  // twice.
  const uint32_t hit = load_u32(m, work + kMarkHitRecord);
  if (hit & kHitMask) {
    const int32_t hp = w.get(kWorkHitPoints);
    w.set(kMarkHpBefore, uint32_t(hp));
    w.set(kWorkHitPoints, uint32_t(hp - int32_t(hit & 0xFFFF)));
    if (w.get(kWorkHitPoints) < 1) {
      // Clearing kMarkActive stops the wall checks and the body volume during the death. The
      // effect index and timer must start at 0, since Ruin_marksman_death goes on from whatever
      // they hold.
      w.set(kMarkAnimPair, kAnimKnock * 0x101);
      set_behaviour(w, kMarkDeath);
      w.set(kMarkFlags, flags(w) & ~kMarkActive);
      func_800322A8(m, work, kAnimKnock, 0);
      w.set(kMarkEffectIndex, 0);
      w.set(kMarkTimer, 0);
    } else {
      // The cast keeps 16 bits, so the upper bits of the hit word drop out: meter 99 and hit
      // 0x04000030 give 147. A row limit of 10 means a threshold of 160, so nothing happens yet;
      // the same hit ten frames later finds 137 and reaches 185.
      const int32_t sum = int16_t(uint16_t(meter + int32_t(hit)));
      w.set(kMarkMeter, uint32_t(sum));
      const int32_t limit = kThresholdUnit * guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowStaggerLimit);
      if ((flags(w) & kMarkKnockSpent) == 0 && sum >= limit) {
        w.set(kMarkAnimPair, kAnimKnock * 0x101);
        set_behaviour(w, kMarkRecover);
        // Ruin_marksman_recover takes a sub-state of 1 as finished, so a 1 left over from roaming
        // would cut the knock animation short. kMarkKnockSpent then blocks a second knock-back
        // until the recovery clears it.
        w.set(kObjSubState, 0);
        w.set(kMarkMeter, 0);
        w.set(kMarkFlags, flags(w) | kMarkKnockSpent);
        func_800322A8(m, work, kAnimKnock, 0);
        Sound_call2(m, kSoundKnock, work + kapu::kObjPos);
      } else {
        Sound_call2(m, kSoundHit, work + kapu::kObjPos);
        const uint32_t s = w.get(kObjBehaviour);
        if (s != kMarkAttack && s != kMarkRecover) set_behaviour(w, kMarkFacePlayer);
        if (w.get(kapu::kObjAnimNumber) == 0) start_anim(m, work, kAnimWalk);
      }
      w.set(kapu::kObjColour, kRuinColourFlash);
    }
  }
  const uint32_t behaviour = w.get(kObjBehaviour);
  // An attack is exempt here and carries on against a wall, though the heading to turn to is still
  // recorded for it further down.
  if ((flags(w) & kMarkActive) && behaviour != kMarkTurnAway && behaviour != kMarkAttack &&
      (w.get(kMarkWallByte) & kWallBits))
    set_behaviour(w, kMarkTurnAway);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  func_80032488(m, work);
  if (w.get(kapu::kObjAnimEvent) & kStepEventBit) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
  w.set(kMarkMapResult, func_8004B414(m, work));
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  if ((flags(w) & kMarkActive) && w.get(kObjBehaviour) != kMarkTurnAway &&
      (w.get(kMarkWallByte) & kWallBits)) {
    // The goal is fixed before the turn and left alone during it; recomputed from the changing
    // heading it would keep moving away. Heading 0x300 gives 0xB00. Ruin_marksman_turn_back waits
    // for exact equality, which its steps of 32 reach after 64 frames. An unchanged or falling
    // heading selects the downward turn.
    w.set(kMarkTurnDown, w.get(kapu::kObjPrevAngleY) >= w.get(kapu::kObjHeading) ? 1 : 0);
    w.set(kMarkTurnTo, (uint32_t(w.get(kapu::kObjHeading)) & kAngleMask) ^ kHalfTurn);
  }
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowFar, 0);
  if (flags(w) & kMarkActive) {
    guest_rec v{m, work + kMarkVolumePos};
    const guest_rec part0{m, work + kMarkPartPos};
    v.set(kapu::kSvX, uint32_t(part0.get(kapu::kSvX)));
    v.set(kapu::kSvZ, uint32_t(part0.get(kapu::kSvZ)));
    v.set(kapu::kSvY, uint32_t(part0.get(kapu::kSvY) - kBodyLift));
    func_800341BC(m, v.addr, kBodyRadius, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                  work + kMarkHitRecord, uint32_t(int32_t(w.get(kMarkContact) ^ 0x80) - 0x80) | kBodyAttack,
                  0, 0);
  }
  return 0;
}

// The marksman waits until it sees the player.
uint32_t Ruin_marksman_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flags(w) & kMarkRoaming) {
    int32_t t = w.get(kMarkTimer);
    if (t != 0) w.set(kMarkTimer, uint32_t(--t));
    if (t == 0) {
      // A new choice falls due every 120 frames. Of the 16 values, 0..3 walk while turning up,
      // 4..6 walk while turning down, 7..9 walk straight and 10..15 stand still.
      const uint32_t n = w.get(kMarkRandom) & 15;
      uint32_t kind = 0;
      if (n <= 3) kind = 1;
      else if (n <= 6) kind = 2;
      else if (n <= 9) kind = 3;
      w.set(kObjSubState, kind);
      if (kind == 0) {
        w.set(kapu::kObjAnimNumber, kAnimStand);
        func_800322A8(m, work, kAnimStand, 0);
      }
      w.set(kMarkTimer, kRoamFrames);
    }
    const uint32_t kind = w.get(kObjSubState);
    if (kind != 0) {
      if (w.get(kapu::kObjAnimNumber) != kAnimWalk) {
        w.set(kapu::kObjAnimNumber, kAnimWalk);
        func_800322A8(m, work, kAnimWalk, 0);
        w.set(kapu::kObjAnimPrev, kAnimWalk);
      }
      if (kind == 1) w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + kTurn) & kAngleMask);
      if (kind == 2) w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + kTurnBack) & kAngleMask);
      func_8002FEA4(m, work, uint32_t(w.get(kMarkSpeed)), 0, 0);
    }
  }
  if (flags(w) & kMarkInArea) to_attack(w);
  return 0;
}

// The marksman turns to face the player.
uint32_t Ruin_marksman_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A step of 0 is taken to mean that the marksman already faces the player. With the player in
  // the area the attack starts even in mid-turn; otherwise waiting resumes once the turn is done.
  const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                   uint32_t(w.get(kapu::kObjHeading)) & kAngleMask, kFaceStep);
  w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + t) & kAngleMask);
  if (flags(w) & kMarkInArea) {
    to_attack(w);
  } else if (t == 0) {
    w.set(kMarkTimer, 0);
    set_behaviour(w, kMarkIdle);
    w.set(kObjSubState, 0);
  }
  return 0;
}

// The marksman's death: its last animation, then the work is freed.
uint32_t Ruin_marksman_death(module_instance* m, const ruin_marksman_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A timer of 4 means one effect every five frames: four count down and the fifth acts. The
  // table's eight entries come at frames 0, 5 .. 35 and the burst at frame 40, which also sets the
  // release mode; from index 9 on nothing is spawned.
  const int32_t t = w.get(kMarkTimer);
  if (t != 0) {
    w.set(kMarkTimer, uint32_t(t - 1));
    return 0;
  }
  const uint32_t k = w.get(kMarkEffectIndex);
  if (k < kDeathEffects) {
    death_effect(m, work, port::load_u8(m, c.death_effects + 2 * k),
                 port::load_u8(m, c.death_effects + 2 * k + 1));
  } else if (k == kDeathEffects) {
    death_effect(m, work, 0, kBurstVariant);
    func_80047148(m, work, work + kMarkPartPos);
    w.set(kObjState, kModeRelease);
  }
  w.set(kMarkTimer, kEffectFrames);
  w.set(kMarkEffectIndex, k + 1);
  return 0;
}

}  // namespace stage_common
