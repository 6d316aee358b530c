// The large foe's damage: the weak spot's six segments and the body.
#include "src/q5_st0a/prelude.h"
#include "src/stage_common/field/field_family_names.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {
namespace {

constexpr uint32_t kDamageMask = 0xFFFFFF;
constexpr uint32_t kKindBits = 0x38000000;
constexpr uint32_t kBodyKindBits = 0x18000000;
constexpr uint32_t kIgnoredHit = 0x20000000;
constexpr uint32_t kSoundNoKind = 163;
constexpr uint32_t kSoundKnock = 162;
constexpr uint32_t kSoundHit = 160;

// The weak spot's fall: the flags kept (no more segment damage, no floor),
// the spark due; behaviour 10; message 7; messages 1-3 never after.
constexpr uint32_t kFallKeep = 0x4FFF;
constexpr uint32_t kBhWeakFallen = 10;
constexpr uint32_t kBhDefeat = 8;
constexpr uint32_t kMessageWindow = 4;
constexpr uint32_t kMessageFall = 7;
constexpr uint32_t kWeakMessagesShown = 0x0E;
// The body hit: both pending damages settled, a follow-up allowed; at the
// end no more body hits nor knock-back sum.
constexpr uint32_t kBodyHitKeep = 0xBAFF;
constexpr uint32_t kDefeatKeep = 0xFFF3;

// The burst records: u8 size, u8 growth, i16 count, u32 word.
constexpr field<uint8_t> kBurstSize{0};
constexpr field<uint8_t> kBurstGrowth{1};
constexpr field<int16_t> kBurstCount{2};
constexpr field<uint32_t> kBurstWord{4};

// An emitter on the weak spot from a burst record; 0 with the pool full.
uint32_t burst(module_instance* m, const foe_boss_tables& c, uint32_t work, uint32_t record) {
  guest_rec r{m, record};
  return Particle_burst_spawn(m, c.particles, work + boss_part(kBossWeakPart), r.get(kBurstSize),
                              r.get(kBurstGrowth), uint32_t(r.get(kBurstCount)),
                              r.get(kBurstWord), 0);
}

}  // namespace

// A blow on the boss's weak spot.
uint32_t Foe_boss_weak_hit(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sum = 0, kinds = 0;
  for (uint32_t k = kBossSegments; k-- > 0;) {
    const uint32_t hit = load_u32(m, work + boss_segment_record(k));
    sum += hit & kDamageMask;
    kinds |= hit & kKindBits;
  }
  if (sum == 0) return 1;
  if (kinds == 0) {
    Sound_call2(m, kSoundNoKind, work + kapu::kObjPos);
    return 1;
  }
  const int16_t hp = int16_t(w.get(kBossWeakHp) - int32_t(sum));
  w.set(kBossWeakHp, uint32_t(hp));
  if (hp <= 0) {
    if ((w.get(kBossFlags) & kBfWeakFloor) != 0) {
      w.set(kBossWeakHp, 1);
    } else {
      w.set(kBossWeakHp, 0);
      w.set(kBossFlags, (w.get(kBossFlags) & kFallKeep) | kBfWeakFell);
      w.set(kBossCircleSpeed, uint32_t(w.get(kBossCircleSpeed) >> 1));
      w.set(kBossEmitterA, burst(m, c, work, c.burst_a));
      w.set(kBossEmitterB, burst(m, c, work, c.burst_b));
      w.set(kBossSubState, 0);
      w.set(kBossBehaviour, kBhWeakFallen);
      MojiTaskExec2(m, kMessageWindow, kMessageFall);
      w.set(kBossNotes, w.get(kBossNotes) | kWeakMessagesShown);
      w.set(kBossFlags, w.get(kBossFlags) | kBfPendingB);
    }
  }
  Sound_call2(m, kSoundKnock, work + kapu::kObjPos);
  port::store_u16(m, work + boss_part_colour(kBossWeakPart), kBossColourFlash);
  return 1;
}

// QUIRK: a hit that would end the foe while the player's own life is below
// zero (the player cannot be held for the ending) leaves it at 1 HP.
uint32_t Foe_boss_body_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t g = w.get(kBossBodyHit);
  if ((g & kIgnoredHit) != 0 || (g & kDamageMask) == 0) return 1;
  if ((g & kBodyKindBits) == 0) {
    Sound_call2(m, kSoundNoKind, work + kapu::kObjPos);
    return 1;
  }
  w.set(kBossHpBefore, uint32_t(w.get(kBossHp)));
  const uint32_t damage = g & 0xFFFF;
  w.set(kBossHp, uint32_t(w.get(kBossHp)) - damage);
  w.set(kBossFlags, (w.get(kBossFlags) & kBodyHitKeep) | kBfFollowUp);
  bool knock_test = (w.get(kBossFlags) & kBfKnockSum) != 0;
  if (w.get(kBossHp) <= 0) {
    if (func_80042208(m) != 0) {
      w.set(kBossHp, 0);
      w.set(kBossFlags, w.get(kBossFlags) & kDefeatKeep);
      w.set(kBossSubState, 0);
      w.set(kBossBehaviour, kBhDefeat);
      knock_test = false;
    } else {
      w.set(kBossHp, 1);
    }
  }
  if (knock_test) {
    const int16_t s = int16_t(uint32_t(w.get(kBossKnockSum)) + damage);
    w.set(kBossKnockSum, uint32_t(s));
    if (s >= int32_t(guest_rec{m, boss_class_record(m, work)}.get(kBossClassKnock))) {
      Sound_call2(m, kSoundKnock, work + kapu::kObjPos);
      w.set(kBossKnockSum, 0);
    }
  } else {
    Sound_call2(m, kSoundHit, work + kapu::kObjPos);
  }
  boss_colour_parts(m, work, kBossColourFlash);
  w.set(kBossShownHp, uint32_t(w.get(kBossHp)));
  return 1;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_damage,
    PORT_FN(0x8010EBE8, Foe_boss_body_hit),
    PORT_LIB_FN(0x8010EF3C, Foe_boss_weak_hit, kBoss))
