#include "src/stage_common/serpent.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/serpent_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint32_t kHeadTurn = 64;
constexpr int32_t kYawLow = -1280;
constexpr int32_t kYawHigh = 1279;
constexpr uint32_t kSpinBase = 128;

constexpr uint32_t kLethalKeep = 0xF7DD;  // hit pending, knock-back armed, dying cleared
constexpr uint32_t kLethalSet = kSerpentDyingBit | kSerpentKnockArmed;
constexpr uint32_t kQuarterTurn = 1024;
constexpr uint32_t kHalfBit = 0x800;
constexpr uint32_t kKnockFacing = 6;  // the attacker in front
constexpr uint32_t kKnockTurned = 7;

// The next behaviour of the normal mode once one ends.
uint32_t next_behaviour(uint32_t behaviour, bool head_contact) {
  switch (behaviour) {
    case 0: case 3: case 11: case 13: return head_contact ? 4 : 0;
    case 8: case 9: return 4;
    case 4: return 1;
    case 6: return 8;
    case 7: return 9;
    case 12: return 3;
    default: return 0;
  }
}

// The next behaviour of the thrashing mode.
uint32_t next_thrash_behaviour(uint32_t behaviour) {
  if (behaviour == 6) return 8;
  if (behaviour == 7) return 9;
  return 2;
}

void take_behaviour(guest_rec w, uint32_t behaviour) {
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
  w.set(kSerpentFlags, w.get(kSerpentFlags) & ~kSerpentEndRequest);
}

void count_down(guest_rec w, field<int16_t> f) {
  if (w.get(f) != 0) w.set(f, uint32_t(w.get(f) - 1));
}

void release_glows(module_instance* m, guest_rec w) {
  func_80031988(m, w.get(kSerpentGlowA));
  func_80031988(m, w.get(kSerpentGlowB));
}

// The death: a burst work when the pool has room, the serpent and its eyes
// released, the base told, the class's burst number `burst` and sound 161.
void serpent_die(module_instance* m, uint32_t work, uint32_t burst) {
  guest_rec w{m, work};
  w.set(kSerpentBurst, ruin_death_blast(m, work));
  func_80031824(m, work);
  release_glows(m, w);
  guest_rec owner{m, w.get(kSerpentOwner)};
  owner.set(kBaseLink, owner.get(kBaseLink) | kBaseSerpentGone);
  func_80047228(m, work, work + kSerpentBitePoint, burst);
  Sound_call2(m, kSoundDeath, work + kSerpentBitePoint);
}

}  // namespace

// The normal mode, once a frame: the head's contact test, the damage of a
// pending hit, the head turned toward the player within its limits, the
// behaviour and the next one when it ends, the pauses, and the dying delay.
uint32_t Serpent_act(module_instance* m, const serpent_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t start = w.get(kSerpentFlags);
  const uint32_t head = uint32_t(w.get(kapu::kObjHeading) + w.get(kSerpentHeadYaw)) &
                        port::kAngleMask;
  const bool contact = func_800364B0(m, work + kSerpentReceiver, work, head) != 0;
  const uint32_t flags = w.get(kSerpentFlags);
  w.set(kSerpentFlags, contact ? (flags | kSerpentHeadContact) : (flags & ~kSerpentHeadContact));
  if (start & kSerpentHitPending) Serpent_damage(m, c, work);
  const uint32_t look = uint32_t(w.get(kapu::kObjHeading) + w.get(kSerpentHeadYaw)) &
                        port::kAngleMask;
  const int32_t s = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, look, kHeadTurn));
  w.set(kSerpentScratch, uint32_t(s));
  const int32_t h = w.get(kSerpentHeadYaw) + s;
  const int32_t angle = int32_t((uint32_t(h) & port::kAngleMask) ^ kHalfBit) - int32_t(kHalfBit);
  if (angle >= kYawLow && angle <= kYawHigh) w.set(kSerpentHeadYaw, uint32_t(h));
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  const uint32_t now = w.get(kSerpentFlags);
  if (now & kSerpentEndRequest)
    take_behaviour(w, next_behaviour(w.get(kObjBehaviour), (now & kSerpentHeadContact) != 0));
  count_down(w, kSerpentShotPause);
  count_down(w, kSerpentMeter);
  count_down(w, kSerpentPause2);
  if (now & kSerpentDyingBit) {
    const int32_t d = w.get(kSerpentDying) - 1;
    w.set(kSerpentDying, uint32_t(d));
    if (int16_t(d) < 0) serpent_die(m, work, 0);
  }
  return 0;
}

// The thrashing mode (its base broke): the head spins, finished behaviours
// go to 2 (the knock-backs to their follow-ups), and it dies when its delay
// runs out.
uint32_t Serpent_thrash(module_instance* m, const serpent_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSerpentFlags) & kSerpentHitPending) Serpent_damage(m, c, work);
  w.set(kSerpentHeadYaw, uint32_t(w.get(kSerpentHeadYaw) - int32_t(w.get(kSerpentRandom) & 0xFF) -
                                  int32_t(kSpinBase)) & port::kAngleMask);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (w.get(kSerpentFlags) & kSerpentEndRequest)
    take_behaviour(w, next_thrash_behaviour(w.get(kObjBehaviour)));
  count_down(w, kSerpentMeter);
  if (w.get(kSerpentFlags) & kSerpentDyingBit) {
    const int32_t d = w.get(kSerpentPause2) - 1;
    w.set(kSerpentPause2, uint32_t(d));
    if (int16_t(d) < 0) serpent_die(m, work, 1);
  }
  return 0;
}

// Removal: the serpent and its two eye glows.
uint32_t Serpent_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  release_glows(m, guest_rec{m, work});
  return 0;
}

// The damage of a pending hit: a blow of a weapon kind costs hit points;
// while knock-back is armed it fills the meter, and at the class threshold
// (or on a heavy blow) the serpent is knocked back along the line to the
// attacker; a lethal blow arms the knock-back and always ends in one.
uint32_t Serpent_damage(module_instance* m, const serpent_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t e = w.get(kSerpentHitWord);
  w.set(kSerpentScratchWord, e & kHitDamageBits);
  if ((e & kHitDamageBits) == 0) return 0;
  if ((e & kAttackWeaponKinds) == 0) {
    Sound_call2(m, kSoundBlowIgnored, work + kObjPos);
    return 0;
  }
  const int32_t hp = w.get(kWorkHitPoints);
  w.set(kRuinPrevHitPoints, uint32_t(hp));
  const int16_t left = int16_t(hp - int32_t(e));
  w.set(kWorkHitPoints, uint32_t(left));
  const int32_t t = guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowStaggerLimit);
  int32_t amount;
  if (left <= 0) {
    w.set(kSerpentFlags, (w.get(kSerpentFlags) & kLethalKeep) | kLethalSet);
    w.set(kSerpentScratchWord, uint32_t(t));
    amount = t;
  } else if ((w.get(kSerpentFlags) & kSerpentKnockArmed) == 0) {
    const bool heavy = (e & kAttackHeavy) != 0 || w.get(kSerpentMeter) >= t;
    Sound_call2(m, heavy ? kSoundKnockBack : kSoundBlowCounts, work + kObjPos);
    w.set(kWorkColour, kColourHitFlash);
    return 0;
  } else {
    amount = int32_t(e & kAttackDamageBits);
  }
  const int16_t meter = int16_t(w.get(kSerpentMeter) + amount);
  w.set(kSerpentMeter, uint32_t(meter));
  if ((e & kAttackHeavy) == 0 && meter < t) {
    Sound_call2(m, kSoundBlowCounts, work + kObjPos);
    w.set(kWorkColour, kColourHitFlash);
    return 0;
  }
  Sound_call2(m, kSoundKnockBack, work + kObjPos);
  const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
  uint32_t behaviour, heading;
  if (w.get(kSerpentAttackerSelf) & 1) {
    const uint32_t q = func_80031198(m, work + kObjPos, work + kSerpentAttacker);
    w.set(kSerpentScratch, q);
    const bool front = ((facing - q - kQuarterTurn) & kHalfBit) != 0;
    behaviour = front ? kKnockFacing : kKnockTurned;
    heading = front ? q : ((q & port::kAngleMask) ^ kHalfBit);
  } else {
    const uint32_t q = func_80031198(m, c.knock_origin, work + kSerpentAttacker);
    w.set(kSerpentScratch, q);
    const bool turned = ((q - facing - kQuarterTurn) & kHalfBit) != 0;
    behaviour = turned ? kKnockTurned : kKnockFacing;
    heading = turned ? q : ((q & port::kAngleMask) ^ kHalfBit);
  }
  w.set(kSerpentMeter, 0);
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubStateStep, 0);
  w.set(kapu::kObjHeading, heading);
  w.set(kWorkColour, kColourHitFlash);
  return 0;
}

// The attack choice: 0 below the first weight, 1 below the sum of both,
// else 2, by the random word's low 4 bits.
uint32_t Serpent_pick_attack(module_instance* m, const serpent_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentScratch, 0);
  w.set(kSerpentScratchWord, 0);
  const int32_t w0 = port::load_u8(m, c.weights);
  w.set(kSerpentScratch, uint32_t(w0));
  const int32_t r = w.get(kSerpentRandom) & 15;
  if (r < w0) return 0;
  w.set(kSerpentScratchWord, 1);
  const int32_t w1 = w0 + port::load_u8(m, c.weights + 1);
  w.set(kSerpentScratch, uint32_t(w1));
  if (r < w1) return 1;
  w.set(kSerpentScratchWord, 2);
  return 2;
}

}  // namespace stage_common
