// Spawn groups: a group's members are spawned through the game's event
// spawner and filed in the stage's slot table by cast index, one mask bit a
// slot; calling a slot runs its work once in state 2 and gives the slot up.
// Beside them, two spawners of 960-byte actors outside the event cast: the
// pair actors (kept in two words for the events that end them) and a
// single actor.
#include <initializer_list>

#include "src/q5_st06/st06_spawn_groups.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"

namespace q5_st06 {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;

namespace {

// The group table: 8 bytes per group, {u32 count, u32 member list}.
constexpr uint32_t kGroups = 0x80123194;
constexpr uint32_t kGroupRecBytes = 8;

constexpr uint32_t kSlotBitTop = 0x80000000;
constexpr uint8_t kCalledState = 2;
// The event spawner's mark of a spawned work (run flags +6); group members
// lose it.
constexpr uint8_t kEventSpawnMark = 0x20;

// The direct spawners' works: alive, subtype 1 for the pair.
constexpr uint8_t kAlive = 1;
constexpr uint8_t kPairSubtype = 1;
constexpr field<int16_t> kSpawnX{kapu::kSpawnPos + 0};
constexpr field<int16_t> kSpawnY{kapu::kSpawnPos + 2};
constexpr field<int16_t> kSpawnZ{kapu::kSpawnPos + 4};
constexpr field<int16_t> kSpawnFacing{kapu::kSpawnPos + 6};
constexpr field<uint32_t> kSpawnXY{kapu::kSpawnPos};
constexpr field<uint32_t> kObjPosXY{kapu::kObjPos};

// QUIRK: the shift count is taken modulo 32, as the console shifts.
uint32_t slot_bit(uint32_t slot) { return port::shr(kSlotBitTop, slot); }

// A 960-byte actor from a spawn record, with the given subtype; 0 when the
// pool is full.
uint32_t spawn_actor(module_instance* m, uint32_t record, uint32_t subtype) {
  const uint32_t w = func_80031418(m);
  if (w == 0) return 0;
  guest_rec r{m, record}, o{m, w};
  o.set(kapu::kObjFlags, kAlive);
  o.set(kapu::kObjClass, r.get(kapu::kSpawnClass));
  o.set(kapu::kObjSubtype, subtype);
  o.set(kapu::kObjRoutine, r.get(kapu::kSpawnRoutine));
  o.set(kObjPosXY, r.get(kSpawnXY));
  o.set(kapu::kObjParam, int32_t(r.get(kapu::kSpawnParam)));
  o.set(kapu::kObjPosZ, r.get(kSpawnZ));
  o.set(kapu::kObjHeading, r.get(kSpawnFacing));
  o.set(kapu::kObjPos16X, int32_t(uint32_t(r.get(kSpawnX)) << 16));
  o.set(kapu::kObjPos16Y, int32_t(uint32_t(r.get(kSpawnY)) << 16));
  o.set(kapu::kObjPos16Z, int32_t(uint32_t(r.get(kSpawnZ)) << 16));
  return w;
}

}  // namespace

// Spawns group `group` and files each member made in its cast index's
// slot. A member the spawner could not make keeps its slot as it was.
uint32_t St06_group_spawn(module_instance* m, uint32_t group) {
  fn_frame f(m);
  guest_rec g{m, kGroups + kGroupRecBytes * group};
  const uint32_t count = g.get(kapu::kSpawnListCount);
  const uint32_t list = g.get(kapu::kSpawnListRecords);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = list + kapu::kSpawnRecBytes * i;
    // QUIRK: the cast index (a record byte) reaches the slot table unchecked.
    const uint32_t cast = guest_rec{m, record}.get(kapu::kSpawnCast);
    const uint32_t w = func_8001EAE8(m, record);
    if (w == 0) continue;
    store_u32(m, kGroupSlots + 4 * cast,
              load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * cast));
    guest_rec o{m, w};
    o.set(kapu::kObjRunFlags, o.get(kapu::kObjRunFlags) & ~kEventSpawnMark);
    store_u32(m, kGroupSlotMask, load_u32(m, kGroupSlotMask) | slot_bit(cast));
  }
  return 0;
}

// Calls every occupied slot, lowest first.
uint32_t St06_group_slots_call_all(module_instance* m) {
  fn_frame f(m);
  for (uint32_t n = 0; load_u32(m, kGroupSlotMask) != 0; ++n) St06_group_slot_call(m, n);
  return 0;
}

// Runs the slot's work once in state 2 through the stage's class tables
// (960-byte and 268-byte works; any other kind is not run) and gives the
// slot up.
uint32_t St06_group_slot_call(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  const uint32_t bit = slot_bit(slot);
  if ((load_u32(m, kGroupSlotMask) & bit) == 0) return 0;
  const uint32_t w = load_u32(m, kGroupSlots + 4 * slot);
  guest_rec o{m, w};
  const uint32_t kind = func_8002FE74(m, o.get(kapu::kObjSlotId));
  if (kind == kapu::kKindWork268) {
    o.set(kapu::kObjState, kCalledState);
    port::call_address(m, load_u32(m, load_u32(m, kapu::kStageClassTable268) + 4 * o.get(kapu::kObjClass)), w);
  } else if (kind == kapu::kKindWork960) {
    o.set(kapu::kObjState, kCalledState);
    const uint32_t table = load_u32(m, load_u32(m, kapu::kStageClassTable960) + 4 * o.get(kapu::kObjClass));
    port::call_address(m, load_u32(m, table + 4 * o.get(kapu::kObjRoutine)), w);
  }
  store_u32(m, kGroupSlotMask, load_u32(m, kGroupSlotMask) & ~bit);
  return 0;
}

// Makes the two pair actors from two consecutive spawn records; a work
// the pool could not give leaves 0 in its pair word.
uint32_t St06_pair_spawn(module_instance* m, uint32_t records) {
  fn_frame f(m);
  store_u32(m, kPairWork0, spawn_actor(m, records, kPairSubtype));
  store_u32(m, kPairWork1, spawn_actor(m, records + kapu::kSpawnRecBytes, kPairSubtype));
  return 0;
}

// Makes one 960-byte actor from a spawn record (its subtype from the
// record); nothing keeps it.
uint32_t St06_obj_spawn(module_instance* m, uint32_t record) {
  fn_frame f(m);
  spawn_actor(m, record, guest_rec{m, record}.get(kapu::kSpawnSubtype));
  return 0;
}

// Releases the pair actors (a word of 0 is skipped).
uint32_t St06_pair_free(module_instance* m) {
  fn_frame f(m);
  for (uint32_t word : {kPairWork0, kPairWork1}) {
    const uint32_t w = load_u32(m, word);
    if (w != 0) func_80031824(m, w);
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_spawn_groups,
    PORT_FN(0x801010E4, St06_pair_spawn),
    PORT_FN(0x801011D8, St06_obj_spawn),
    PORT_FN(0x80101294, St06_pair_free),
    PORT_FN(0x8010214C, St06_group_spawn),
    PORT_FN(0x80102238, St06_group_slots_call_all),
    PORT_FN(0x80102288, St06_group_slot_call))
