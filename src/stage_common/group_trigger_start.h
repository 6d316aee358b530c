// The room start-up of stages 03 and 04: the room's grid, the room-0 data
// bytes, no special weapon, its objects and lights; the room routines' start
// (flag pairs, step word); and the forms of the one-shot group triggers that
// do more than activate one group.
#pragma once

#include "src/stage_common/field/obj_groups.h"

namespace stage_common {

// A one-shot trigger of two groups, activated in order (the mask keeps the
// second's slots).
struct room_group_pair {
  obj_groups groups;
  uint32_t first, second;
};

// A one-shot trigger whose group's slot is released at once while a flag
// is set.
struct room_group_release {
  obj_groups groups;
  uint32_t group;
  uint32_t flag;
  uint32_t slot;
};

namespace group_trigger {

uint32_t Stage_room_init(module_instance* m);

}  // namespace group_trigger

uint32_t Group_trigger_room_event_init(module_instance* m);
uint32_t Room_group_pair_start(module_instance* m, const room_group_pair& c, uint32_t hook);
uint32_t Room_group_start_release(module_instance* m, const room_group_release& c, uint32_t hook);
uint32_t Room_group_start_counted(module_instance* m, const room_group& c, uint32_t hook);

}  // namespace stage_common
