// The shield (special weapon 12): while the player holds the weapon button
// a shield stands in front of the muzzle, following the aim. Just ahead of
// it it keeps a guard volume that attacks run into and a weak attack volume
// (damage 1). A guard struck by kind bits 0x04 or 0x08 flashes and sets the
// player's contact flags; a stage object close in front sets a flag too.
// One unit of energy a frame; it ends when the button is released, the arm
// stops firing or the energy is out.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl0c/imports.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl0c {
namespace {

using namespace stage_common;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 12;
constexpr uint32_t kLevelByte = 4;  // the level tables' index: byte +4, not +0
constexpr field<uint8_t> kLevel{15};
// Overlay data: i32 per level.
constexpr uint32_t kSizeRecord = 0x800D9080;
constexpr uint32_t kScales = 0x800D908C;
constexpr uint32_t kVolumeSizes = 0x800D90AC;
constexpr uint32_t kArcs = 0x800D90CC;

// The guard's record +196 (its word's top byte +199 collects the kind bits
// that struck it) and the attack volume's +188.
constexpr uint32_t kAttackRecord = kapu::kShotLinkTarget;
constexpr field<uint8_t> kGuardKinds{kShotHitRecord + 3};
constexpr uint8_t kGuardBreakingKinds = 0x0C;  // 0x04000000 or 0x08000000 struck
constexpr uint32_t kGuardWord = 0x02000001;
constexpr uint32_t kAttackWord = 0x28000001;
constexpr uint32_t kGuardGroup = 0;

constexpr uint32_t kColour = 0x02808080, kStruckColour = 0x02E0E0E0;
constexpr uint32_t kContactFlags = 0x800B55FC;  // player 0's +1100
constexpr uint8_t kObjectInFront = 1, kGuardStruck = 3;
constexpr uint32_t kEnergy = kapu::weapon_energy_addr(kWeapon);
constexpr uint32_t kStartSound = 308, kEndSound = 309;

// The offset step: (d x 5) >> 1, applied x 1024 to the 16.16 position.
constexpr int32_t kStepFactor = 5;
constexpr int32_t kStepScale = 1024;

// The front check: the stage's 268-byte pool, a box of 2000 and a radius of
// 999.
constexpr int32_t kBox = 2000;
constexpr int32_t kReachSquared = 999999;

// Frames: the aim's scratch and direction; the attack's point.
constexpr uint32_t kAimDir = kAimScratchBytes;
constexpr uint32_t kPlaceFrameBytes = kAimDir + kapu::kVectorSize;

uint32_t table_word(module_instance* m, uint32_t table, guest_rec s) {
  return load_u32(m, table + 4 * uint32_t(int32_t(int8_t(s.get(kLevel)))));
}

// The shield in front of the muzzle along this frame's aim, its model
// matrix scaled by the level's scale; the step kept in +68...
void place(module_instance* m, uint32_t w) {
  fn_frame f(m, kPlaceFrameBytes);
  guest_rec s{m, w};
  const int32_t pitch = int32_t(func_80039B80(m));
  const int32_t heading = port::load_s16(m, kapu::kPl0Heading) & 0xFFF;
  const uint32_t dir = f.local(kAimDir);
  aim_direction_scaled(m, f.local(0), pitch, heading, 0, w + kapu::kShotMatrix,
                       int32_t(table_word(m, kScales, s)), dir);
  guest_rec d{m, dir};
  s.set(kapu::kObjVelX, (d.get(kapu::kVecX) * kStepFactor) >> 1);
  s.set(kapu::kObjVelY, (d.get(kapu::kVecY) * kStepFactor) >> 1);
  s.set(kapu::kObjVelZ, (d.get(kapu::kVecZ) * kStepFactor) >> 1);
  guest_rec muzzle{m, kapu::kPl0WeaponPoint};
  s.set(kapu::kObjPos16X, int32_t(uint32_t(muzzle.get(kapu::kSvX)) << 16) +
                              s.get(kapu::kObjVelX) * kStepScale);
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(muzzle.get(kapu::kSvY)) << 16) +
                              s.get(kapu::kObjVelY) * kStepScale);
  s.set(kapu::kObjPos16Z, int32_t(uint32_t(muzzle.get(kapu::kSvZ)) << 16) +
                              s.get(kapu::kObjVelZ) * kStepScale);
  shot_place(m, w, kapu::kShotDrawPos);
}

// Ends the shield with its sound.
void end(module_instance* m, uint32_t w) {
  Sound_call2(m, kEndSound, w + kapu::kObjPos);
  func_80031930(m, w);
}

}  // namespace

uint32_t Weapon_shield_attack(module_instance* m, uint32_t w);
uint32_t Weapon_shield_front_check(module_instance* m, uint32_t w);

// Raises the shield: its level, placement, model and first volumes.
uint32_t Weapon_shield_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  clear_record(m, w + kShotHitRecord);
  clear_record(m, w + kAttackRecord);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kLevel, load_u8(m, kapu::weapon_level_addr(kWeapon, kLevelByte)));
  place(m, w);
  s.set(kapu::kShotColour, kColour);
  shot_keep_previous(m, w);
  func_8002F9C4(m, w, 0);
  Weapon_shield_attack(m, w);
  Sound_call2(m, kStartSound, w + kapu::kObjPos);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  return 0;
}

// A held frame: ends when the button or the arm lets go; reports a struck
// guard (or else an object in front) to the player; spends a unit of
// energy, ending when there is none; follows the aim and registers.
uint32_t Weapon_shield_hold(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (Weapon_button_idle(m) != 0) {
    end(m, w);
    return 0;
  }
  s.set(kapu::kShotColour, kColour);
  if ((s.get(kGuardKinds) & kGuardBreakingKinds) != 0) {
    s.set(kapu::kShotColour, kStruckColour);
    store_u8(m, kContactFlags, load_u8(m, kContactFlags) | kGuardStruck);
  } else if (Weapon_shield_front_check(m, w) == 1) {
    store_u8(m, kContactFlags, load_u8(m, kContactFlags) | kObjectInFront);
  }
  const int32_t energy = port::load_s16(m, kEnergy);
  if (energy == 0) {
    end(m, w);
    return 0;
  }
  if (energy != kapu::kWeaponEnergyUnlimited) store_u16(m, kEnergy, uint32_t(energy - 1));
  place(m, w);
  shot_keep_previous(m, w);
  Weapon_shield_attack(m, w);
  return 0;
}

// The guard and the attack volume at one point, one more step ahead of the
// shield; both records cleared for the next hit step to fill.
uint32_t Weapon_shield_attack(module_instance* m, uint32_t w) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec s{m, w}, q{m, f.local(0)};
  q.set(kapu::kSvX, (s.get(kapu::kObjPos16X) + s.get(kapu::kObjVelX) * kStepScale) >> 16);
  q.set(kapu::kSvY, (s.get(kapu::kObjPos16Y) + s.get(kapu::kObjVelY) * kStepScale) >> 16);
  q.set(kapu::kSvZ, (s.get(kapu::kObjPos16Z) + s.get(kapu::kObjVelZ) * kStepScale) >> 16);
  q.set(kapu::kSvPad, 0);
  const uint32_t size = table_word(m, kVolumeSizes, s);
  shot_point(m, w, q.addr, size, kGuardGroup, w + kShotHitRecord, kGuardWord);
  shot_point(m, w, q.addr, size, kapu::kHitGroupPlayer0, w + kAttackRecord, kAttackWord);
  clear_record(m, w + kShotHitRecord);
  clear_record(m, w + kAttackRecord);
  return 0;
}

// 1 when a live work of the stage's 268-byte pool lies within 999 units of
// the player and strictly inside the arc of the level's half-width around
// the facing (the arc may wrap through 0).
uint32_t Weapon_shield_front_check(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  const uint32_t half = table_word(m, kArcs, s);
  const uint32_t facing = uint32_t(port::load_s16(m, kapu::kPl0Heading));
  const uint32_t hi = (facing + half) & 0xFFF, lo = (facing - half) & 0xFFF;
  const bool plain = hi >= facing && lo <= facing;
  guest_rec p{m, kapu::kPl0Pos};
  for (uint32_t k = 0; k < kapu::kPoolWork268.count; ++k) {
    guest_rec o{m, kapu::kPoolWork268.base + kapu::kPoolWork268.size * k};
    if (o.get(kapu::kObjFlags) == 0) continue;
    const int32_t dx = p.get(kapu::kSvX) - o.get(kapu::kObjPosX);
    const int32_t dy = p.get(kapu::kSvY) - o.get(kapu::kObjPosY);
    const int32_t dz = p.get(kapu::kSvZ) - o.get(kapu::kObjPosZ);
    if (dx < -kBox || dx > kBox || dy < -kBox || dy > kBox || dz < -kBox || dz > kBox) continue;
    if (dx * dx + dy * dy + dz * dz > kReachSquared) continue;
    const uint32_t a = ratan2(m, uint32_t(dx), uint32_t(dz)) & 0xFFF;
    if (plain ? (lo < a && a < hi) : (a < hi || a > lo)) return 1;
  }
  return 0;
}

}  // namespace q5_shl0c

using namespace q5_shl0c;

PORT_GAME_FILE(shield,
    PORT_FN(0x800D8840, Weapon_shield_start),
    PORT_FN(0x800D8A88, Weapon_shield_hold),
    PORT_FN(0x800D8D74, Weapon_shield_attack),
    PORT_FN(0x800D8E8C, Weapon_shield_front_check))
