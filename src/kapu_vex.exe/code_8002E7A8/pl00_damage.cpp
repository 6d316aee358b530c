// The player's damage step: received hits become life loss, a knock-back
// direction, accumulated damage and one of the two hit states, with the
// HUD's life-gauge bytes kept in step.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kHitPresent = 0x1FFFFFF;
constexpr uint32_t kHitDamage = 0xFFFFFF;
constexpr uint32_t kHitKnockDown = 0x1000000;
constexpr uint32_t kHitFatal = 0x40000000;
constexpr uint32_t kHitForcesKnockDown = kHitFatal | kHitKnockDown;
constexpr uint32_t kDamageFallPerFrame = 4;

// HUD bytes.
constexpr uint32_t kGaugeIdle = 0;
constexpr uint32_t kGaugeClosed = 3;
constexpr uint32_t kGaugeShown = 2;
constexpr uint32_t kGaugeShownTimer = 28;

constexpr uint32_t kHitFromBehind = 1;
constexpr uint32_t kHitFromSide2 = 2;
constexpr uint32_t kHitFromSide4 = 4;
constexpr uint32_t kJitterBit = 0x100;
constexpr int32_t kJitterHalf = 128;
constexpr uint32_t kKnockedDownByDamage = kStKnockdown | (1 << 8);  // state 12, sub-state 1

void raise_down_flag(module_instance* m) {
  store_u8(m, kHudLifeHold, 1);
  if (load_u8(m, kHudLifeMode) == kGaugeIdle) {
    store_u8(m, kHudLifeMode, kGaugeShown);
    store_u8(m, kHudLifeFade, kGaugeShownTimer);
  }
}

bool countdown_over(module_instance* m) { return load_s16(m, kHudGuardTime) <= 0; }

}  // namespace

// Chooses the hit state: a flinch for a light hit on the ground (an early
// flinch is not restarted), else the knock-down.
uint32_t Pl00_hit_react_select(module_instance* m, uint32_t w, uint32_t hit) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t s = kStKnockdown;
  if ((hit & kHitForcesKnockDown) == 0 && pl.get(kPl00Airborne) == 0 && pl.get(kPl00Life) >= 1) {
    if (pl.get(kPl00State) == kStFlinch && pl.get(kPl00SubState) < 2) return 0;
    s = kStFlinch;
  }
  pl.set(kPl00SubState, 0);
  pl.set(kPl00State, s);
  return 0;
}

// The hook table's compiled body of the damage step; game code reaches the
// step through its import stub, which keeps the game name.
namespace body {

// The damage step: turns the received hit flags into life loss, knock-back
// direction, accumulated damage and a hit state.
uint32_t func_8004174C(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (load_u8(m, kEventActive) != 0) return 0;
  uint32_t hit = pl.get(kPl00HitFlags);
  if ((hit & kHitPresent) == 0) {
    uint32_t st = pl.get(kPl00State);
    if (st == kStFlinch || st == kStKnockdown) return 0;
    int32_t v = sext8(pl.get(kPl00Damage) - kDamageFallPerFrame);
    pl.set(kPl00Damage, v > 0 ? uint32_t(v) : 0);
    return 0;
  }

  uint32_t b = hit & kHitDamage;
  uint32_t d = 0;
  if (b != 0) {
    uint32_t g = uint32_t(sar(int32_t(b * uint32_t(pl.get(kPl00Armour))), 2));
    d = g == b ? 1 : b - g;
  }

  int32_t s = pl.get(kPl00HitDir);
  const bool turns = s <= 0;  // a direction found now or preset by the attacker
  if (s == 0) {
    uint32_t h;
    if (pl.get(kPl00HitSourceIsPoint) != 0)
      h = func_80031198(m, w + kPl00HitSource, w + kPl00Pos);
    else
      h = ratan2(m, uint32_t(pl.get(kPl00HitSourceX)), uint32_t(pl.get(kPl00HitSourceZ))) + kHalfTurn;
    uint32_t sum = h + uint32_t(pl.get(kPl00HeadOffset)) - uint32_t(pl.get(kPl00Heading)) + kQuarterTurn / 2;
    s = int32_t(((sum >> 10) & 3) + 1);
    pl.set(kPl00HitDir, uint32_t(s));
  } else if (s < 0 && (s & 0x7F) == int32_t(kHitFromBehind)) {
    pl.set(kPl00HeadOffset, uint32_t(pl.get(kPl00HeadOffset) + kHalfTurn));
  }
  if (turns) {
    uint32_t k = uint32_t(s) & 0x7F;
    if (k == kHitFromSide2) {
      pl.set(kPl00HeadOffset, uint32_t(pl.get(kPl00HeadOffset) + kQuarterTurn));
      pl.set(kPl00Quadrant, (pl.get(kPl00Quadrant) + 1) & 3);
    } else if (k == kHitFromSide4) {
      pl.set(kPl00HeadOffset, uint32_t(pl.get(kPl00HeadOffset) - kQuarterTurn));
      pl.set(kPl00Quadrant, (pl.get(kPl00Quadrant) + 3) & 3);
    }
  }

  pl.set(kPl00FollowUp, 0);
  pl.set(kPl00Shot, 0);
  if (hit & kHitKnockDown) Hud_life_state(m, d);
  if ((hit & kHitFatal) && countdown_over(m)) raise_down_flag(m);

  uint32_t gauge = load_u8(m, kHudLifeMode);
  if (countdown_over(m) &&
      ((gauge != kGaugeIdle && gauge != kGaugeClosed) || load_u8(m, kHudLifeHold) != 0)) {
    int32_t old = pl.get(kPl00Life);
    int32_t life = sext16(uint32_t(old) - d);
    if (old > 0 && life <= 0) {
      life = 0;
      raise_down_flag(m);
    }
    pl.set(kPl00Life, uint32_t(life));
    pl.set(kPl00Damage, (pl.get(kPl00Damage) + d) & 0xFF);
    if (16 * pl.get(kPl00Stagger) + 16 >= pl.get(kPl00DamageS))
      Pl00_hit_react_select(m, w, hit);
    else
      pl.set(kPl00StateSub, kKnockedDownByDamage);
  } else {
    if (pl.get(kPl00Life) < 1) {
      if (countdown_over(m)) raise_down_flag(m);
    } else {
      Hud_life_state(m, d);
    }
    Pl00_hit_react_select(m, w, hit);
  }

  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading)) + (rand(m) & kJitterBit) - kJitterHalf);
  pl.set(kPl00Param, (pl.get(kPl00HitDirU) & 0x7F) == kHitFromBehind ? 1 : 0);
  return 0;
}

}  // namespace body
}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_damage,
    PORT_FN(0x80041A44, Pl00_hit_react_select),
    PORT_HOOK_BODY(0x8004174C, body::func_8004174C))
