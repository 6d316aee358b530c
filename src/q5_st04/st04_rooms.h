// Stage 04's room routines and event routines: the groups of the town's
// main rooms by the story's flags, the approach scene, the flag-511
// hand-over, the stepped event script and the held-pose scene.
#pragma once

#include "src/stage_common/field/obj_groups.h"
#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_room_groups_scene(module_instance* m, uint32_t room_work);
uint32_t St04_room_groups_pick(module_instance* m, uint32_t room_work);
uint32_t St04_event_flags_on_511(module_instance* m);
uint32_t St04_event_script_run(module_instance* m, uint32_t ev);
uint32_t St04_event_held_pose(module_instance* m, uint32_t ev);

}  // namespace q5_st04

namespace q5_st04 {

// The stage's group mask and slots' works, and its group table: the rooms
// and their one-shot group triggers share them.
inline constexpr group_slots kSlots{0x8010AFBC, 0x80111D98};
inline constexpr obj_groups kGroups{kSlots, 0x8010C010};

}  // namespace q5_st04
