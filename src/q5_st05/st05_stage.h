// The city streets' (stage 05's) frame and rooms: the room start-up with
// its story-dependent weapons and map cells, the presence of the event
// actors by room event, the per-frame room hook over its two handler
// tables, the one-shot group triggers and the room handlers that start the
// stage's events, patch its map and spawn the actors they need.
#pragma once

#include "src/q5_st05/prelude.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/obj_call_ret1.h"
#include "src/stage_common/stage_start.h"

namespace q5_st05 {

// Stage 05's object groups: the group mask, the slot table and the group
// table.
constexpr obj_groups kGroups{{0x8012F454, 0x80138038}, 0x80130668};

// The room start-up's per-room tables.
constexpr room_init_tables kRooms{0x8012DCFC, 0x8012DFB8, 0x8012E1F4,
                                  0x8012E438, 0x8012E2D0, 0x8012E208};

// A group trigger: the group it activates, a second one (kNoGroup: none);
// a yielding trigger gives way to the event work while flag 512 is set and
// wakes `slot` when the test cell carries attribute 256; a story trigger
// also wakes slots 5 and 6 while flag 521 is set and 529 clear.
struct group_trigger {
  uint32_t group;
  uint32_t second;
  bool yields;
  uint32_t slot;
  bool story_slots;
};
constexpr uint32_t kNoGroup = 0xFFFFFFFF;

uint32_t Stage_room_init(module_instance* m);
uint32_t St05_room_event_init(module_instance* m);
uint32_t St05_room_hook(module_instance* m);
uint32_t St05_group_trigger(module_instance* m, const group_trigger& c, uint32_t hook);
uint32_t St05_group_trigger_story(module_instance* m, uint32_t hook);
uint32_t St05_room_handler_end(module_instance* m, uint32_t hook);
uint32_t St05_event_work_spawn(module_instance* m);
uint32_t St05_group_event_handler(module_instance* m, uint32_t hook);
uint32_t St05_cell_event_handler(module_instance* m, uint32_t hook);
uint32_t St05_choice_handler(module_instance* m, uint32_t hook);
uint32_t St05_actor_pair_spawn(module_instance* m);

// The talk scene's actors, placed by a room handler.
uint32_t St05_talk_scene_cast_spawn(module_instance* m);

}  // namespace q5_st05
