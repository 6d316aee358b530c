// What the mods share inside the front end: guest fields they all read,
// checked guest access at console addresses, game calls, and the entry
// points of each mod that the registry names.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "port/frontend/mods.h"

namespace mods {

// ---- guest fields used by more than one mod ----

constexpr uint32_t kPlayerWork = 0x800B51B0;        // Pl00_work, player 0
constexpr uint32_t kPlayerControlState = 0x800B51B8;  // +8: 1 under pad control
constexpr uint32_t kPlayerState = 0x800B51B9;       // +9: 3 on the skates
constexpr uint32_t kPlayerSubState = 0x800B51BA;    // +10
constexpr uint32_t kPlayerX = 0x800B51C4;           // i16 position
constexpr uint32_t kPlayerY = 0x800B51C6;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kPlayerHeading = 0x800B5206;     // low 12 bits
constexpr uint32_t kPlayerLife = 0x800B521E;        // i16
constexpr uint32_t kPlayerActionByte = 0x800B526D;  // +0xBD: 0x40 held by the game
constexpr uint32_t kWeaponInUse = 0x800B5320;
constexpr uint32_t kWeaponEquipped = 0x800B5322;
constexpr uint32_t kShotState = 0x800B5324;         // 64 or more: a shot is under way
constexpr uint32_t kShotUnderWay = 64;
constexpr uint32_t kWeaponUsable = 0x800B55FE;      // i8, above 0 outside towns
constexpr uint32_t kWeaponOut = 0x800B55FF;
constexpr uint32_t kWeaponRecords = 0x800B56A4;     // 8 bytes per weapon
constexpr uint32_t kWeaponRecordSize = 8;
constexpr uint32_t kWeaponLevelOffset = 1;          // level byte
constexpr uint32_t kWeaponEnergyOffset = 6;         // i16 energy
constexpr uint32_t kWeaponLevelMax = 3;             // above it there is no full energy
constexpr int kFirstSpecialWeapon = 2;
constexpr int kLastSpecialWeapon = 13;

constexpr uint32_t kSceFlagArray = 0x800BE378;      // flag n: 0x80 >> (n & 7) of byte n / 8
constexpr uint32_t kFlagWeaponOwned = 1216;         // + weapon number

constexpr uint32_t kStatusSubMode = 0x800C1B10;     // game status record
constexpr uint32_t kStatusStep = 0x800C1B11;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kFadeWord = 0x80098A72;          // i16
constexpr uint32_t kMenuScreen = 0x800A38F0;        // the pause menu's screen number
constexpr uint32_t kMenuTopScreen = 1;

constexpr uint32_t kWeaponStat1 = 0x80037604;       // (work, weapon): full energy

// ---- guest access (each access checked with boot64_check) ----

uint32_t peek8(uint32_t address);
int32_t peek_s8(uint32_t address);
uint32_t peek16(uint32_t address);
int32_t peek_s16(uint32_t address);
uint32_t peek32(uint32_t address);
void poke8(uint32_t address, uint32_t value);
void poke16(uint32_t address, uint32_t value);
void poke32(uint32_t address, uint32_t value);

bool sce_flag(uint32_t flag);
void sce_flag_set(uint32_t flag);

// A game function through mods_call with up to four words.
uint32_t call(uint32_t address, std::initializer_list<uint32_t> words = {});

// Weapon w's record address and whether it is owned.
inline uint32_t weapon_record(int w) { return kWeaponRecords + kWeaponRecordSize * uint32_t(w); }
inline bool weapon_owned(int w) { return sce_flag(kFlagWeaponOwned + uint32_t(w)); }

// Registry indexes.
enum mod_index : int {
  kModFastSkates, kModSkateShoot, kModQuickStart, kModTeleport, kModWeaponSwitch,
  kModDoorLabels, kModFullMapReveal, kModInfiniteEnergy, kModDorin, kModHoldToShoot,
  kModUnlockAll, kModReducedDamage,
};

// A d-pad press of a page's input.
constexpr uint16_t kDpadMask = 0x00F0;

// ---- the mods' entry points, by mod ----

void fast_skates_set_enabled(mod_record* mod, int on);
void skate_shoot_set_enabled(mod_record* mod, int on);
void quick_start_set_enabled(mod_record* mod, int on);
void hold_to_shoot_pad(mod_record* mod, pad_record* pad);
void reduced_damage_set_enabled(mod_record* mod, int on);
void infinite_energy_pad(mod_record* mod, pad_record* pad);

void teleport_set_enabled(mod_record* mod, int on);
void teleport_page_draw(mod_record* mod, text_screen* s, int first, int last, int focused);
int32_t teleport_page_input(mod_record* mod, uint16_t presses);

void weapon_switch_page_draw(mod_record* mod, text_screen* s, int first, int last, int focused);
int32_t weapon_switch_page_input(mod_record* mod, uint16_t presses);
// What cross on a weapon row does: equips weapon w or says why not.
void weapon_switch_equip(int w);
void unlock_all_set_enabled(mod_record* mod, int on);
void unlock_all_pad(mod_record* mod, pad_record* pad);
void dorin_set_enabled(mod_record* mod, int on);

// Each file's state as at process start.
void movement_reset();
void teleport_reset();
void weapons_reset();

}  // namespace mods
