#include "src/stage_common/field/obj_groups.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// A row of the group table.
constexpr field<uint32_t> kGroupCount{0};
constexpr field<uint32_t> kGroupList{4};
constexpr uint32_t kGroupRowBytes = 8;
constexpr uint32_t kKeepBit = 0x20;  // of the run flags: survives a room change

// The player work's byte +12: its scripted action.
constexpr field<uint8_t> kActionIndex{12};

uint32_t slot_bit(uint32_t slot) { return port::shr(kapu::kSlotBit0, slot); }

}  // namespace

// Forgets the previous group (its objects run on, untracked) and creates
// every object of group `group` in list order, each remembered in the slot
// its spawn record names and marked in the mask; the group's objects end
// with the room.
uint32_t Obj_group_activate(module_instance* m, const obj_groups& c, uint32_t group) {
  fn_frame f(m);
  // QUIRK: the mask is cleared first, for an empty group too; the old
  // group's objects are not released.
  store_u32(m, c.slots.mask, 0);
  const uint32_t row = c.table + kGroupRowBytes * group;
  const uint32_t count = load_u32(m, row + kGroupCount.offset);
  const uint32_t list = load_u32(m, row + kGroupList.offset);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t rec = list + kapu::kSpawnRecBytes * i;
    const uint32_t slot = port::load_u8(m, rec + kapu::kSpawnCast.offset);
    // MENDED: the console took the work from the cast table entry even when
    // the spawn failed, recording and changing an older work (or writing
    // through 0); a failed spawn leaves its slot unmarked and touches
    // nothing (GroupsTest.AFailedSpawnLeavesItsSlotAlone).
    const uint32_t work = func_8001EAE8(m, rec);
    if (work == 0) continue;
    // QUIRK: slot numbers are not checked; one above 31 writes past the
    // slot table and shifts its bit out as the console does.
    store_u32(m, c.slots.slots + 4 * slot, work);
    guest_rec w{m, work};
    w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) & ~kKeepBit);
    store_u32(m, c.slots.mask, load_u32(m, c.slots.mask) | slot_bit(slot));
  }
  return 0;
}

// Releases one marked slot's object (state 2, one run of its class
// routine), then unmarks the slot; an unmarked slot does nothing.
uint32_t Obj_group_slot_call(module_instance* m, const obj_groups& c, uint32_t slot) {
  fn_frame f(m);
  if (!(load_u32(m, c.slots.mask) & slot_bit(slot))) return 0;
  run_group_member(m, load_u32(m, c.slots.slots + 4 * slot));
  store_u32(m, c.slots.mask, load_u32(m, c.slots.mask) & ~slot_bit(slot));
  return 0;
}

// A room handler: activates its group the first time it runs in a visit
// (the room's start-up clears the step byte again).
uint32_t Room_group_start(module_instance* m, const room_group& c, uint32_t hook) {
  fn_frame f(m);
  guest_rec h{m, hook};
  if (h.get(kapu::kRoomHookStep) != 0) return 0;
  Obj_group_activate(m, c.groups, c.group);
  h.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// Runs the player's current scripted action, then rounds its two 16.16
// positions into their halfword forms.
uint32_t Obj_state_pos_sync(module_instance* m, const action_table& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t index = guest_rec{m, work}.get(kActionIndex);
  call_address(m, load_u32(m, c.table + 4 * index), work);
  func_80030150(m, work + kapu::kPl00PlacePos16, work + kapu::kPl00PlacePos);
  func_80030150(m, work + kapu::kPl00Pos16, work + kapu::kPl00Pos);
  return 0;
}

}  // namespace stage_common
