// The player's shots: a new shot work in the 268-byte pool, starting at the
// firing weapon's joint point and, when it has a target, following the
// target's hit record as a receiver.
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"

namespace kapu {
namespace {

// Player fields of the two weapon slots.
constexpr port::field<uint8_t> kPlWeaponSlot1{368};
constexpr port::field<uint8_t> kPlWeaponSlot0{369};
constexpr uint32_t kPlSlot1Start = 968;  // joint point of part 4
constexpr uint32_t kPlSlot0Start = 992;  // joint point of part 7
constexpr uint32_t kPlWeaponEnergy = 1274;  // + 8 per weapon id
constexpr uint32_t kPlWeaponRecSize = 8;
constexpr uint32_t kEnergyUnlimited = 0x7FFF;
// Weapons that never spend energy.
constexpr uint32_t kFreeWeapons[4] = {4, 7, 12, 13};

// Shot work fields.
constexpr port::field<uint8_t> kShotFollows{3};  // 128 while following a target
constexpr uint32_t kShotFollowing = 128;
constexpr port::field<uint8_t> kShotOwnerSlot{12};
constexpr port::field<uint8_t> kShotReceiver{13};
constexpr port::field<int16_t> kShotWeaponSlot{26};
constexpr port::field<int16_t> kShotHeading{100};

bool spends_energy(uint32_t weapon) {
  for (uint32_t w : kFreeWeapons)
    if (w == weapon) return false;
  return true;
}

}  // namespace

// Fires a shot of weapon slot `s` from the player's weapon joint, aimed at
// hit list entry `e` (-1: no target): a free receiver slot makes it follow
// the target. Spends one unit of the weapon's energy.
uint32_t Pl_shot_spawn(module_instance* m, uint32_t player, int32_t e, uint32_t s) {
  uint32_t shot = func_80031598(m);
  if (shot == 0) return 0;
  guest_rec w{m, shot}, p{m, player};
  w.set(kShotFollows, 0);
  if (e >= 0) {
    uint32_t link = load_u32(m, kHitList + kHitEntrySize * uint32_t(e) + kHitLink.offset);
    int32_t n = int32_t(Hit_receiver_claim(m, shot, (link & kLinkRecordMask) | kHitRecordBase));
    w.set(kShotReceiver, n);
    if (n >= 0) w.set(kShotFollows, kShotFollowing);
  }
  w.set(kObjFlags, 1);
  uint32_t weapon = s == 1 ? p.get(kPlWeaponSlot1) : p.get(kPlWeaponSlot0);
  guest_rec start{m, player + (s == 1 ? kPlSlot1Start : kPlSlot0Start)};
  w.set(kObjClass, weapon);
  w.set(kObjPosX, start.get(kSvX));
  w.set(kObjPosY, start.get(kSvY));
  w.set(kObjPosZ, start.get(kSvZ));
  if (spends_energy(weapon)) {
    uint32_t energy = player + kPlWeaponEnergy + kPlWeaponRecSize * weapon;
    // QUIRK: an energy of 0 is not checked and becomes -1.
    if (load_u16(m, energy) != kEnergyUnlimited) store_u16(m, energy, load_u16(m, energy) - 1);
  }
  w.set(kShotWeaponSlot, s);
  w.set(kObjPos16X, uint32_t(start.get(kSvX)) << 16);
  w.set(kObjPos16Y, uint32_t(start.get(kSvY)) << 16);
  w.set(kObjPos16Z, uint32_t(start.get(kSvZ)) << 16);
  w.set(kShotOwnerSlot, p.get(kObjSlotId));
  w.set(kShotHeading, p.get(kObjHeading));
  return 0;
}

// The entry of the shot spawn for calls by address: five words, the last
// three being the player work, the entry index and the weapon slot.
uint32_t Pl_shot_spawn_entry(module_instance* m, uint32_t, uint32_t, uint32_t player, int32_t e,
                             uint32_t s) {
  fn_frame f(m);
  return Pl_shot_spawn(m, player, e, s);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(shot_targets,
    PORT_FN(0x80035724, Pl_shot_spawn_entry))
