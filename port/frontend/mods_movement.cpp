// The mods that change how the player moves and fights: faster skates, the
// quick skate start, shooting on the skates, hold to shoot, reduced damage
// and infinite weapon energy.
#include <algorithm>
#include <cstdint>

#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_impl.h"

namespace mods {

namespace {

// Hookable game functions.
constexpr uint32_t kPl00MoveState = 0x8003D1E0;     // (work)
constexpr uint32_t kMoveAlongHeading = 0x8002FEA4;  // func_8002FEA4 (work, forward, vertical, side)
constexpr uint32_t kPl00ControlStep = 0x8003F5D8;   // (work)
constexpr uint32_t kPl00ActionMain = 0x8003C88C;    // (work)
constexpr uint32_t kPl00ShotCheck = 0x8003FDA8;     // (work)
constexpr uint32_t kPl00Damage = 0x8004174C;        // func_8004174C (work)

// Game functions called.
constexpr uint32_t kSoundCall = 0x8001A008;     // (sound, 0, 0)
constexpr uint32_t kPl00AnimStep = 0x8003234C;  // (work, frame byte)
constexpr uint32_t kPl00ShotStart = 0x80040B68;  // (work, kind)

// Player work fields.
constexpr uint32_t kForwardSpeed = 0x800B51F4;    // i16
constexpr uint32_t kAnimByteA6 = 0x800B5256;
constexpr uint32_t kAnimByteA7 = 0x800B5257;
constexpr uint32_t kAnimByteAC = 0x800B525C;
constexpr uint32_t kButtons = 0x800B52CC;         // u16 as the player code sees them
constexpr uint32_t kSkateMask = 0x800B52E4;       // u16
constexpr uint32_t kFireMask = 0x800B52EA;        // u16
constexpr uint32_t kSkateFlags = 0x800B531B;      // bit 1: skating possible
constexpr uint32_t kShotFlags = 0x800B5325;       // bit 0: a skating shot
constexpr uint32_t kPendingDamage = 0x800B5338;   // low 24 bits the amount
constexpr uint32_t kSkateHold = 0x800B55FA;       // skate button hold counter
constexpr uint32_t kSkateBlock = 0x800B55FB;      // 0 when a skate start is allowed

constexpr uint32_t kStateStanding = 0;
constexpr uint32_t kStateSkates = 3;
constexpr uint32_t kSubStateCruising = 4;
constexpr uint32_t kSkatingPossible = 0x02;
constexpr uint32_t kShotStateSkateStart = 0x04;
constexpr uint32_t kSkatingShot = 0x01;
constexpr uint32_t kSkateShotKind = 2;
constexpr int32_t kCruiseSpeed = 832;
constexpr uint32_t kCruiseSound = 140;
constexpr uint32_t kAnimDone = 0xFF;
constexpr int32_t kSpeedLimit = 32767;
constexpr uint32_t kDamageAmount = 0x00FFFFFF;

// fast_skates: 1.5x, 2x, 3x as fractions.
struct fraction {
  int32_t num, den;
};
constexpr fraction kSpeedFactors[] = {{3, 2}, {2, 1}, {3, 1}};
// skate_quick_start: hold frames before the start, Quick and Instant.
constexpr uint32_t kStartThreshold[] = {4, 2};
constexpr int kStartInstant = 1;
// reduced_damage option values.
enum { kHalf, kQuarter, kNoDamage };

hook_fn g_move_state_game = nullptr;
hook_fn g_heading_game = nullptr;
hook_fn g_control_game = nullptr;
hook_fn g_action_game = nullptr;
hook_fn g_shot_check_game = nullptr;
hook_fn g_damage_game = nullptr;
int g_move_depth = 0;  // inside the player's own movement state

int option_of(int mod) { return mod_at(mod)->options[0].current; }

// ---- fast_skates ----

uint32_t move_state_override(uint32_t work, uint32_t a1, uint32_t a2, uint32_t a3) {
  if (work != kPlayerWork) return g_move_state_game(work, a1, a2, a3);
  ++g_move_depth;
  uint32_t r = g_move_state_game(work, a1, a2, a3);
  --g_move_depth;
  return r;
}

uint32_t scale_speed(uint32_t word, fraction f) {
  int32_t v = int16_t(word) * f.num / f.den;
  return uint32_t(std::clamp(v, -kSpeedLimit, kSpeedLimit));
}

uint32_t heading_override(uint32_t work, uint32_t forward, uint32_t vertical, uint32_t side) {
  if (work == kPlayerWork && g_move_depth > 0) {
    fraction f = kSpeedFactors[option_of(kModFastSkates)];
    forward = scale_speed(forward, f);
    side = scale_speed(side, f);
  }
  return g_heading_game(work, forward, vertical, side);
}

// ---- skate_quick_start ----

// Straight into cruising: the skate start's flag and hold tick when it has
// not begun, cruising speed, its sound, and the cruising sub-state.
void start_cruising() {
  if (peek8(kPlayerSubState) == 0) {
    poke8(kShotState, peek8(kShotState) | kShotStateSkateStart);
    poke8(kSkateHold, peek8(kSkateHold) + 1);
  }
  poke16(kForwardSpeed, uint32_t(kCruiseSpeed));
  call(kSoundCall, {kCruiseSound, 0, 0});
  poke8(kPlayerSubState, kSubStateCruising);
}

uint32_t control_override(uint32_t work, uint32_t a1, uint32_t a2, uint32_t a3) {
  uint32_t r = g_control_game(work, a1, a2, a3);
  if (work != kPlayerWork || peek8(kPlayerState) != kStateStanding) return r;
  int start = option_of(kModQuickStart);
  if ((peek16(kButtons) & peek16(kSkateMask)) != 0 && (peek8(kSkateFlags) & kSkatingPossible) &&
      peek8(kSkateBlock) == 0 && peek8(kSkateHold) >= kStartThreshold[start]) {
    poke8(kPlayerState, kStateSkates);
    poke16(kPlayerSubState, 0);  // the sub-state and the byte after it
    if (start == kStartInstant) start_cruising();
  }
  return r;
}

uint32_t action_override(uint32_t work, uint32_t a1, uint32_t a2, uint32_t a3) {
  if (work == kPlayerWork && peek8(kPlayerState) == kStateSkates &&
      peek8(kPlayerSubState) < kSubStateCruising) {
    uint32_t sub = peek8(kPlayerSubState);
    if (option_of(kModQuickStart) == kStartInstant) {
      start_cruising();
    } else if (sub >= 1 && sub <= 3 && peek8(kAnimByteA7) != kAnimDone &&
               (sub == 3 || peek8(kAnimByteA6) == 0)) {
      // One more tick: the start animation runs at double speed.
      call(kPl00AnimStep, {kPlayerWork, peek8(kAnimByteAC)});
    }
  }
  return g_action_game(work, a1, a2, a3);
}

// ---- skate_shoot ----

uint32_t shot_check_override(uint32_t work, uint32_t a1, uint32_t a2, uint32_t a3) {
  uint32_t r = g_shot_check_game(work, a1, a2, a3);
  uint32_t sub = peek8(kPlayerSubState);
  if (work == kPlayerWork && peek8(kPlayerState) == kStateSkates && (sub == 3 || sub == 4)) {
    poke8(kShotFlags, peek8(kShotFlags) | kSkatingShot);
    call(kPl00ShotStart, {kPlayerWork, kSkateShotKind});
  }
  return r;
}

// ---- reduced_damage ----

uint32_t damage_override(uint32_t work, uint32_t a1, uint32_t a2, uint32_t a3) {
  if (work == kPlayerWork && peek8(kEventActive) == 0 && peek_s16(kPlayerLife) > 0) {
    uint32_t word = peek32(kPendingDamage);
    uint32_t d = word & kDamageAmount;
    if (d) {
      switch (option_of(kModReducedDamage)) {
        case kHalf: d = (d + 1) >> 1; break;
        case kQuarter: d = (d + 3) >> 2; break;
        default: d = 0; break;
      }
      poke32(kPendingDamage, (word & ~kDamageAmount) | d);
    }
  }
  return g_damage_game(work, a1, a2, a3);
}

// Installs both overrides or neither: when one cannot be hooked, the other
// is taken out again.
void hook_pair(uint32_t a, hook_fn fa, hook_fn* game_a, uint32_t b, hook_fn fb, hook_fn* game_b) {
  *game_a = mod_hook(a, fa);
  *game_b = *game_a ? mod_hook(b, fb) : nullptr;
  if (*game_a && !*game_b) mod_unhook(a);
  if (!*game_a || !*game_b) *game_a = *game_b = nullptr;
}

void hook_one(int on, uint32_t address, hook_fn override, hook_fn* game) {
  if (on) {
    *game = mod_hook(address, override);
  } else {
    mod_unhook(address);
    *game = nullptr;
  }
}

}  // namespace

void fast_skates_set_enabled(mod_record*, int on) {
  if (on) {
    hook_pair(kPl00MoveState, move_state_override, &g_move_state_game, kMoveAlongHeading,
              heading_override, &g_heading_game);
  } else {
    mod_unhook(kPl00MoveState);
    mod_unhook(kMoveAlongHeading);
    g_move_state_game = g_heading_game = nullptr;
    g_move_depth = 0;
  }
}

void quick_start_set_enabled(mod_record*, int on) {
  if (on) {
    hook_pair(kPl00ControlStep, control_override, &g_control_game, kPl00ActionMain,
              action_override, &g_action_game);
  } else {
    mod_unhook(kPl00ControlStep);
    mod_unhook(kPl00ActionMain);
    g_control_game = g_action_game = nullptr;
  }
}

void skate_shoot_set_enabled(mod_record*, int on) {
  hook_one(on, kPl00ShotCheck, shot_check_override, &g_shot_check_game);
}

void reduced_damage_set_enabled(mod_record*, int on) {
  hook_one(on, kPl00Damage, damage_override, &g_damage_game);
}

void hold_to_shoot_pad(mod_record*, pad_record* pad) {
  if (!mods_in_play() || peek_s8(kWeaponUsable) <= 0 || peek8(kShotState) < kShotUnderWay) return;
  uint16_t fire = uint16_t(peek16(kFireMask));
  // Released while a shot is under way: pressed again as soon as it ends.
  if (pad->buttons & fire) pad->buttons &= uint16_t(~fire);
}

void infinite_energy_pad(mod_record*, pad_record*) {
  if (!mods_in_play() || peek_s8(kWeaponUsable) <= 0) return;
  for (int w = kFirstSpecialWeapon; w <= kLastSpecialWeapon; ++w) {
    uint32_t rec = weapon_record(w);
    if (!weapon_owned(w) || peek8(rec + kWeaponLevelOffset) > kWeaponLevelMax) continue;
    int32_t full = int32_t(call(kWeaponStat1, {kPlayerWork, uint32_t(w)}));
    if (full > 0 && peek_s16(rec + kWeaponEnergyOffset) < full)
      poke16(rec + kWeaponEnergyOffset, uint32_t(full));
  }
}

void movement_reset() {
  g_move_state_game = g_heading_game = g_control_game = g_action_game = nullptr;
  g_shot_check_game = g_damage_game = nullptr;
  g_move_depth = 0;
}

}  // namespace mods
