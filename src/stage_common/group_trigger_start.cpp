#include "src/stage_common/group_trigger_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/room_flag_pairs.h"
#include "src/stage_common/stage_start.h"

namespace stage_common {

using port::load_u8;

namespace {

// The room tables: backgrounds, placements, exits, light numbers, lights,
// environments.
constexpr room_init_tables kRooms{0x8010A8C8, 0x8010AA84, 0x8010AC4C,
                                  0x8010AD9C, 0x8010AD54, 0x8010AC64};

// Room 0's two data bytes, set before its objects are placed: one from
// flags 6 and 44, one by the progress (3 before step 7, 27 from it).
constexpr uint32_t kRoom0ByteA = 0x8010AABB;
constexpr uint32_t kRoom0ByteB = 0x8010AAA2;
constexpr uint32_t kFlagA = 6, kFlagNotA = 44;
constexpr int32_t kLateProgress = 7;
constexpr uint8_t kEarlyValue = 3, kLateValue = 27;

// The flag pairs: the list, the records by progress, and the progress-0
// records chosen by flags 2 and 70 (the first set flag's).
constexpr uint32_t kPairList = 0x8010AF44;
constexpr uint32_t kPairSteps = 0x8010AF4C;
constexpr flag_pair_override kProgress0Overrides[] = {{2, 0x8010AFB4}, {70, 0x8010AFAC}};

int32_t progress(module_instance* m) { return load_s8(m, kapu::kRoomSubIndex); }

// Runs a one-shot trigger's action on its first call of a room visit and
// marks the step byte with `done`.
template <typename Action>
uint32_t once_per_visit(module_instance* m, uint32_t hook, Action action,
                        bool counted = false) {
  guest_rec h{m, hook};
  if (h.get(kapu::kRoomHookStep) != 0) return 0;
  action();
  h.set(kapu::kRoomHookStep,
        counted ? uint8_t(h.get(kapu::kRoomHookStep) + 1) : uint8_t(kapu::kRoomHookDone));
  return 0;
}

}  // namespace

namespace group_trigger {

// A room's start-up: background models and map grid, room 0's data bytes,
// no special weapon anywhere in the town, exits, placed objects, lights and
// environment, no minimap number; then the room routines' start.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  if (load_s8(m, kapu::kRoomByte) == 0) {
    const bool a = Sce_flag_test(m, kFlagA) != 0 && Sce_flag_test(m, kFlagNotA) == 0;
    store_u8(m, kRoom0ByteA, a ? 1 : 0);
    store_u8(m, kRoom0ByteB, progress(m) < kLateProgress ? kEarlyValue : kLateValue);
  }
  store_u8(m, kapu::kPl0WeaponPermission, 0);
  room_objects_setup(m, kRooms, 0);
  Group_trigger_room_event_init(m);
  return 0;
}

}  // namespace group_trigger

// The room routines' start: the progress step's flag pairs (at progress 0
// also the first flagged extra record) and the room work's step word
// cleared.
uint32_t Group_trigger_room_event_init(module_instance* m) {
  fn_frame f(m);
  const int32_t e = progress(m);
  room_flag_pairs(m, kPairList, kPairSteps, e, kProgress0Overrides,
                  sizeof kProgress0Overrides / sizeof kProgress0Overrides[0]);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Activates two groups once a visit, in order.
uint32_t Room_group_pair_start(module_instance* m, const room_group_pair& c, uint32_t hook) {
  fn_frame f(m);
  return once_per_visit(m, hook, [&] {
    Obj_group_activate(m, c.groups, c.first);
    Obj_group_activate(m, c.groups, c.second);
  });
}

// Activates its group once a visit and, while the flag is set, releases
// one of its slots at once.
uint32_t Room_group_start_release(module_instance* m, const room_group_release& c, uint32_t hook) {
  fn_frame f(m);
  return once_per_visit(m, hook, [&] {
    Obj_group_activate(m, c.groups, c.group);
    if (Sce_flag_test(m, c.flag) != 0) Obj_group_slot_call(m, c.groups, c.slot);
  });
}

// Activates its group once a visit, counting the step byte up to 1 instead
// of marking it done.
uint32_t Room_group_start_counted(module_instance* m, const room_group& c, uint32_t hook) {
  fn_frame f(m);
  return once_per_visit(m, hook, [&] { Obj_group_activate(m, c.groups, c.group); }, true);
}

}  // namespace stage_common
