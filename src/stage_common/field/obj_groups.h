// Object groups of the field stages: a group's objects created from its
// spawn records and remembered in numbered slots of a membership mask, one
// slot's object released (mode 2, run once), the three room handlers that
// activate their group once a visit, and the player's scripted action run
// with its positions rounded. Each copy runs on its overlay's tables.
#pragma once

#include "src/stage_common/event_support.h"

namespace stage_common {

// An overlay's groups: the slots (mask and works) and the group table, rows
// of 8 bytes by group number (count of spawn records, their list).
struct obj_groups {
  group_slots slots;
  uint32_t table;
};

// A room handler's copy: the overlay's groups and the group it activates.
struct room_group {
  obj_groups groups;
  uint32_t group;
};

// The player's scripted action routines, by the player work's byte +12.
struct action_table {
  uint32_t table;
};

uint32_t Obj_group_activate(module_instance* m, const obj_groups& c, uint32_t group);
uint32_t Obj_group_slot_call(module_instance* m, const obj_groups& c, uint32_t slot);
uint32_t Room_group_start(module_instance* m, const room_group& c, uint32_t hook);
uint32_t Obj_state_pos_sync(module_instance* m, const action_table& c, uint32_t work);

}  // namespace stage_common
