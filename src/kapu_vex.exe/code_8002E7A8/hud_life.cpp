// The life and weapon displays: the life gauge with its icon and its
// highlight when the player is hit, the weapon energy gauge, the two item
// timers of the life record, the weapon recharge and the stepwise refills
// the message scripts use.
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"

namespace kapu {
namespace {

constexpr int32_t kLifeX = 8, kLifeY = 136;
constexpr int32_t kWeaponX = 280, kWeaponY = 190;
constexpr uint32_t kAnimFrames = 12;
constexpr uint32_t kIconOnce = 1;

// Colour sets of the life display: five sprites per set (top, top edge,
// base, base edge, frame), the icon pictures, the life units.
constexpr uint32_t kLifeSets = 0x8008D37C;
constexpr uint32_t kLifeSetBytes = 100;
constexpr uint32_t kSpriteBytes = 20;
constexpr uint32_t kLifeTop = 0, kLifeColumn = 1, kLifeBase = 2, kLifeBaseEdge = 3,
                   kLifeFrame = 4;
constexpr uint32_t kLifeLitSet = 4;
constexpr uint32_t kIconPictures = 0x8008D570;
constexpr uint32_t kIconPerAnim = 0x80098020;
constexpr uint32_t kLifeUnit = 0x8008D5E8;
constexpr uint32_t kLifeUnitPart = 0x8008D5FC;
constexpr uint32_t kFadeInSets = 0x8008D7C8;
constexpr uint32_t kFadeOutSets = 0x8009802C;
constexpr int32_t kUnitPixels = 5;
constexpr uint32_t kUnitShift = 4;  // 16 life points per unit
constexpr uint32_t kFrameWidth = 16;

// The weapon display's sprites.
constexpr uint32_t kWeaponBack = 0x8008D610;
constexpr uint32_t kWeaponTop = 0x8008D624;
constexpr uint32_t kWeaponFill = 0x8008D638;
constexpr uint32_t kWeaponFillTop = 0x8008D64C;
constexpr uint32_t kWeaponFrame = 0x8008D660;
constexpr uint32_t kWeaponUnlimitedMark = 0x8008D674;

// Weapon data: level rows per weapon (stat 1 at +2), gauge scale per weapon.
constexpr uint32_t kWeaponRowBytes = 8;
constexpr uint32_t kWeaponStat1 = 2;
constexpr uint32_t kWeaponScales = 0x80089A8C;
constexpr uint32_t kWeaponScaleStride = 12;
constexpr int32_t kUnlimited = 0x7FFF;

// The player's per-weapon records: level byte +1, energy +6.
constexpr uint32_t kPlWeaponBytes = 8;
constexpr uint32_t kPlWeaponLevel = 1;
constexpr uint32_t kPlWeaponEnergy = 6;
constexpr uint32_t kRechargeWeapon = 1;
constexpr uint32_t kRechargeTopLevel = 7;
constexpr uint32_t kRechargeFrames = 17;

// The player's position (x and y as one word, z) and the previous one.
constexpr uint32_t kPlPrevZ = 0x800B51E0;

// Limits of the lit highlight.
constexpr int32_t kLitFrames = 150;
constexpr int32_t kStillFrames = 90;
constexpr int32_t kStillWithIconFrames = 60;
constexpr int32_t kIconFrames = 60;

constexpr int32_t kLifeRefillStep = 2;
constexpr int32_t kEnergyRefillStep = 16;

guest_rec life_rec(module_instance* m) { return guest_rec{m, kHudLife}; }

uint32_t weapon_rec(uint32_t id) { return kPl0WeaponRecs + kPlWeaponBytes * id; }

// Stat 1 (maximum energy) of weapon `id` at the player's level for it.
int32_t weapon_max(module_instance* m, int32_t id) {
  int32_t level = load_s8(m, weapon_rec(id) + kPlWeaponLevel);
  uint32_t rows = load_u32(m, kWeaponRowTables + 4 * id);
  return load_s16(m, rows + kWeaponRowBytes * level + kWeaponStat1);
}

void light_off(guest_rec r) {
  uint32_t mode = r.get(kHwMode);
  if (r.get(kHwHold) == 1 || (mode != kLifeLit && mode != kLifeFadingIn)) return;
  r.set(kHwMode, kLifeFadingOut);
  r.set(kHwFade, kLifeFadeOutSteps);
}

void light_on(guest_rec r) {
  if (r.get(kHwMode) != kLifeNormal) return;
  r.set(kHwMode, kLifeFadingIn);
  r.set(kHwFade, kLifeFadeInSteps);
}

uint32_t sized(int32_t h, uint32_t w) { return (uint32_t(h) << 8 | w) & 0xFFFF; }

}  // namespace

// Draws the life gauge: its height follows the maximum life, its filling
// the life (5 pixels per 16 points); the icon and the highlight's colour
// set step with each draw.
uint32_t Hud_life_draw(module_instance* m, uint32_t record) {
  fn_frame f(m);
  store_u32(m, kHudDrawn, load_u32(m, kHudDrawn) | kHudDrawnLife);
  guest_rec r{m, record};
  int32_t x = kLifeX, y = kLifeY;
  if (r.get(kHwSlide)) {
    x = r.get(kHwX);
    y = r.get(kHwY);
  }
  int32_t anim = sext8(r.get(kHwAnim) + 1);
  r.set(kHwAnim, anim >= int32_t(kAnimFrames) ? 0 : anim);
  if (r.get(kHwStyle) != 0) {
    uint32_t pic = load_u8(m, kIconPerAnim + r.get(kHwAnim));
    Hud_sprite_draw(m, kIconPictures + kSpriteBytes * pic, x, y, 0);
    if (r.get(kHwStyle) == kIconOnce) r.set(kHwStyle, 0);
  }
  uint32_t c = 0;
  uint32_t fade = r.get(kHwFade);
  switch (r.get(kHwMode)) {
    case kLifeFadingOut:
      c = load_u8(m, kFadeOutSets + fade);
      r.set(kHwFade, fade - 1);
      if (fade == 1) r.set(kHwMode, kLifeNormal);
      break;
    case kLifeFadingIn:
      c = load_u8(m, kFadeInSets + fade);
      r.set(kHwFade, fade - 1);
      if (fade == 1) r.set(kHwMode, kLifeLit);
      break;
    case kLifeLit:
      c = kLifeLitSet;
      break;
    default:
      break;
  }
  uint32_t set = kLifeSets + kLifeSetBytes * c;
  auto spr = [&](uint32_t k) { return set + kSpriteBytes * k; };
  int32_t n = sext16(uint32_t(load_s16(m, kPl0MaxLife)) >> kUnitShift);
  int32_t v = kUnitPixels * n - 10;
  Hud_sprite_draw(m, spr(kLifeTop), x, y - v, 0);
  Hud_sprite_draw(m, spr(kLifeBase), x, y, 0);
  Hud_sprite_draw(m, spr(kLifeColumn), x, y - v,
                  sized(v, guest_rec{m, spr(kLifeColumn)}.get(kSprW)));
  Hud_sprite_draw(m, spr(kLifeBaseEdge), x, y, 0);
  int32_t life = load_s16(m, kPl0Life);
  if (life > 0) {
    int32_t units = life >> kUnitShift;
    for (int32_t i = 0; i < units; ++i) Hud_sprite_draw(m, kLifeUnit, x, y - kUnitPixels * i, 0);
    if (life & 15) Hud_sprite_draw(m, kLifeUnitPart, x, y - kUnitPixels * units, 0);
  }
  Hud_sprite_draw(m, spr(kLifeFrame), x, y - v, sized(kUnitPixels * n + 6, kFrameWidth));
  return 0;
}

// Draws the weapon energy gauge of the weapon in use, scaled per weapon;
// a weapon without energy shows its unlimited mark.
uint32_t Hud_weapon_draw(module_instance* m, uint32_t record) {
  fn_frame f(m);
  store_u32(m, kHudDrawn, load_u32(m, kHudDrawn) | kHudDrawnWeapon);
  guest_rec r{m, record};
  int32_t x = kWeaponX, y = kWeaponY;
  if (r.get(kHwSlide)) {
    x = r.get(kHwX);
    y = r.get(kHwY);
  }
  int32_t e = r.get(kHwMode) ? r.get(kHwDy) : 0;
  Hud_sprite_draw(m, kWeaponBack, x, y, 0);
  int32_t w = load_s8(m, kPl0WeaponInUse);
  int32_t g = weapon_max(m, w);
  int32_t H;
  if (g == kUnlimited) {
    Hud_sprite_draw(m, kWeaponUnlimitedMark, x, y + e, 0);
    H = kUnlimited;
  } else {
    uint32_t s = load_u8(m, kWeaponScales + kWeaponScaleStride * w) & 31;
    H = sar(int32_t(shl(uint32_t(g), 16)), s);
    uint32_t cur = load_u16(m, weapon_rec(w) + kPlWeaponEnergy);
    int32_t M = sar(int32_t(shl(cur + (shr(shl(1, s), 16)) - 1, 16)), s);
    if (M != 0) {
      Hud_sprite_draw(m, kWeaponFill, x, y + e - M + 1,
                      sized(M - 1, guest_rec{m, kWeaponFill}.get(kSprW)));
      Hud_sprite_draw(m, kWeaponFillTop, x, y + e - M, 0);
    }
    Hud_sprite_draw(m, kWeaponFrame, x, y + e - H, sized(H, guest_rec{m, kWeaponFrame}.get(kSprW)));
  }
  Hud_sprite_draw(m, kWeaponTop, x, sext16(uint32_t(y + e - H)), 0);
  return 0;
}

// Life record routine: while the highlight is lit, counts how long, how
// long the icon has shown and how long the player has stood still, and
// fades the highlight out when one of them has lasted long enough.
uint32_t Hud_life_watch(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  if (r.get(kHwHold) != 0) return 0;
  uint32_t mode = r.get(kHwMode);
  if (mode == kLifeLit || mode == kLifeFadingIn) {
    r.set(kHwLitTime, r.get(kHwLitTime) + 1);
    r.set(kHwIconTime, r.get(kHwStyle) != 0 ? r.get(kHwIconTime) + 1 : 0);
    bool still = load_u32(m, kPl0Pos) == load_u32(m, kPl0PrevPos) &&
                 load_u16(m, kPl0PosZ) == load_u16(m, kPlPrevZ);
    r.set(kHwStillTime, still ? r.get(kHwStillTime) + 1 : 0);
  }
  int32_t still = sext8(r.get(kHwStillTime));
  int32_t icon = sext8(r.get(kHwIconTime));
  if (r.get(kHwLitTime) >= kLitFrames || still >= kStillFrames ||
      (int32_t(r.get(kHwStillTime)) >= kStillWithIconFrames && icon >= kIconFrames))
    light_off(r);
  return 0;
}

// Life record routines for states 1 and 2: nothing to do.
uint32_t Hud_life_noop1(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}
uint32_t Hud_life_noop2(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

// Weapon record routine: with weapon 1 in hand, refills its energy every
// 17 frames (every frame at level 7).
uint32_t Hud_weapon_recharge(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  int32_t full = weapon_max(m, kRechargeWeapon);
  uint32_t held = load_u8(m, kPl0HeldWeapon);
  int32_t energy = load_s16(m, weapon_rec(kRechargeWeapon) + kPlWeaponEnergy);
  if (held != kRechargeWeapon || full <= (energy == 0 ? 1 : 0)) return 0;
  r.set(kHwRecharge, r.get(kHwRecharge) + 1);
  if (load_u8(m, weapon_rec(kRechargeWeapon) + kPlWeaponLevel) == kRechargeTopLevel ||
      r.get(kHwRecharge) >= kRechargeFrames) {
    r.set(kHwRecharge, 0);
    store_u16(m, weapon_rec(held) + kPlWeaponEnergy, full);
  }
  return 0;
}

// Empty routines of the display.
uint32_t Hud_noop1(module_instance* m) {
  fn_frame f(m);
  return 0;
}
uint32_t Hud_noop2(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// The life icon shows for one frame.
uint32_t func_8005D4C0(module_instance* m) {
  fn_frame f(m);
  life_rec(m).set(kHwStyle, kIconOnce);
  return 0;
}

// The life icon animates until switched off.
uint32_t func_8005D4D4(module_instance* m) {
  fn_frame f(m);
  life_rec(m).set(kHwStyle, 2);
  return 0;
}

// The life icon is switched off.
uint32_t func_8005D4E8(module_instance* m) {
  fn_frame f(m);
  life_rec(m).set(kHwStyle, 0);
  return 0;
}

// Lights the life gauge up (a fade-in) unless it is lit already.
uint32_t Hud_life_light_on(module_instance* m) {
  fn_frame f(m);
  light_on(life_rec(m));
  return 0;
}

// Fades a lit life gauge out unless the highlight is held.
uint32_t Hud_life_light_off(module_instance* m) {
  fn_frame f(m);
  light_off(life_rec(m));
  return 0;
}

// The hit test of the player's damage: 1 when the hit counts and lights
// the gauge up, 0 while guarded or for no damage.
uint32_t Hud_life_state(module_instance* m, uint32_t amount) {
  fn_frame f(m);
  guest_rec r = life_rec(m);
  if (r.get(kHwGuardTime) > 0) return 0;
  uint32_t mode = r.get(kHwMode);
  if (mode != kLifeNormal && mode != kLifeFadingOut) return 1;
  if (amount == 0) return 0;
  if (mode == kLifeFadingOut) {
    r.set(kHwIconTime, 0);
    r.set(kHwStillTime, 0);
  } else {
    r.set(kHwMode, kLifeFadingIn);
    r.set(kHwFade, kLifeFadeInSteps);
    r.set(kHwIconTime, 0);
    r.set(kHwStillTime, 0);
  }
  r.set(kHwLitTime, 0);
  return 1;
}

// The highlight's hold byte, or 0 while guarded.
uint32_t Hud_life_hold_test(module_instance* m) {
  fn_frame f(m);
  guest_rec r = life_rec(m);
  return r.get(kHwGuardTime) <= 0 ? r.get(kHwHold) : 0;
}

// The highlight's hold byte.
uint32_t Hud_life_hold_get(module_instance* m) {
  fn_frame f(m);
  return life_rec(m).get(kHwHold);
}

// Holds the highlight lit (unless guarded).
uint32_t Hud_life_hold_on(module_instance* m) {
  fn_frame f(m);
  guest_rec r = life_rec(m);
  if (r.get(kHwGuardTime) > 0) return 0;
  r.set(kHwHold, 1);
  light_on(r);
  return 0;
}

// Lets the highlight go and fades it out.
uint32_t func_8005D9C4(module_instance* m) {
  fn_frame f(m);
  guest_rec r = life_rec(m);
  r.set(kHwHold, 0);
  light_off(r);
  return 0;
}

// Fills the player's life, lets the highlight go and fades it out.
uint32_t func_8005D9EC(module_instance* m) {
  fn_frame f(m);
  store_u16(m, kPl0Life, load_u16(m, kPl0MaxLife));
  guest_rec r = life_rec(m);
  r.set(kHwHold, 0);
  light_off(r);
  return 0;
}

// 1 when the highlight is not held; with `flag`, a held highlight is let go
// and faded out (answering 0).
uint32_t Hud_life_hold_clear(module_instance* m, uint32_t flag) {
  fn_frame f(m);
  guest_rec r = life_rec(m);
  if (r.get(kHwHold) == 0) return 1;
  if (flag == 0) return 0;
  r.set(kHwHold, 0);
  r.set(kHwMode, kLifeFadingOut);
  r.set(kHwFade, kLifeFadeOutSteps);
  return 0;
}

// One step of a life refill (2 points); 1 once the life is full. Without
// `flag` only tests whether it is.
uint32_t Hud_life_refill_step(module_instance* m, uint32_t flag) {
  fn_frame f(m);
  int32_t life = load_s16(m, kPl0Life), max = load_s16(m, kPl0MaxLife);
  if (!flag) return life == max ? 1 : 0;
  if (life + kLifeRefillStep < max) {
    store_u16(m, kPl0Life, life + kLifeRefillStep);
    return 0;
  }
  store_u16(m, kPl0Life, max);
  return 1;
}

// One step of an energy refill of the equipped weapon (16 points); 1 once
// it is full or the weapon has no energy. Without `flag` only tests.
uint32_t Hud_energy_refill_step(module_instance* m, uint32_t flag) {
  fn_frame f(m);
  uint32_t id = load_u8(m, kPl0WeaponEquipped);
  int32_t max = sext16(Weapon_stat1(m, kPl00Work, id));
  if (max == kUnlimited) return 1;
  uint32_t at = weapon_rec(id) + kPlWeaponEnergy;
  int32_t c = load_s16(m, at);
  if (!flag) return c == max ? 1 : 0;
  if (c + kEnergyRefillStep < max) {
    store_u16(m, at, c + kEnergyRefillStep);
    return 0;
  }
  store_u16(m, at, max);
  return 1;
}

// Restarts the weapon recharge's frame count.
uint32_t Hud_recharge_restart(module_instance* m) {
  fn_frame f(m);
  guest_rec{m, kHudWeapon}.set(kHwRecharge, 0);
  return 0;
}

// Sets the frames in which hits do not count.
uint32_t Hud_guard_time_set(module_instance* m, uint32_t value) {
  fn_frame f(m);
  life_rec(m).set(kHwGuardTime, value);
  return 0;
}

// Sets the frames of the second item effect.
uint32_t Hud_effect_time_set(module_instance* m, uint32_t value) {
  fn_frame f(m);
  life_rec(m).set(kHwEffectTime, value);
  return 0;
}

// Frames left in which hits do not count.
uint32_t Hud_guard_time_get(module_instance* m) {
  fn_frame f(m);
  return uint32_t(life_rec(m).get(kHwGuardTime));
}

// Frames left of the second item effect.
uint32_t Hud_effect_time_get(module_instance* m) {
  fn_frame f(m);
  return uint32_t(life_rec(m).get(kHwEffectTime));
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(hud_life,
    PORT_FN(0x8005C75C, Hud_life_watch),
    PORT_FN(0x8005C858, Hud_life_noop1),
    PORT_FN(0x8005C860, Hud_life_noop2),
    PORT_FN(0x8005C8A4, Hud_weapon_recharge),
    PORT_FN(0x8005C9BC, Hud_life_draw),
    PORT_FN(0x8005CCF4, Hud_weapon_draw),
    PORT_FN(0x8005D4C0, func_8005D4C0),
    PORT_FN(0x8005D4D4, func_8005D4D4),
    PORT_FN(0x8005D4E8, func_8005D4E8),
    PORT_FN(0x8005D4F8, Hud_life_light_on),
    PORT_FN(0x8005D528, Hud_life_light_off),
    PORT_FN(0x8005D8C4, Hud_life_state),
    PORT_FN(0x8005D938, Hud_life_hold_test),
    PORT_FN(0x8005D95C, Hud_life_hold_get),
    PORT_FN(0x8005D96C, Hud_noop1),
    PORT_FN(0x8005D974, Hud_noop2),
    PORT_FN(0x8005D97C, Hud_recharge_restart),
    PORT_FN(0x8005D98C, Hud_life_hold_on),
    PORT_FN(0x8005D9C4, func_8005D9C4),
    PORT_FN(0x8005D9EC, func_8005D9EC),
    PORT_FN(0x8005DA1C, Hud_life_hold_clear),
    PORT_FN(0x8005DA78, Hud_life_refill_step),
    PORT_FN(0x8005DAEC, Hud_energy_refill_step),
    PORT_FN(0x8005EBA4, Hud_guard_time_set),
    PORT_FN(0x8005EBB4, Hud_effect_time_set),
    PORT_FN(0x8005EBC4, Hud_guard_time_get),
    PORT_FN(0x8005EBD4, Hud_effect_time_get))
