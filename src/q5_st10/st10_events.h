// Stage 10's room routines, its posed message event and its two-object
// scene.
#pragma once

#include "src/stage_common/field/obj_groups.h"
#include "src/q5_st10/prelude.h"

namespace q5_st10 {

// Room-start routines: the story object under flags 539 without 553 on a
// fresh visit; the three hut objects under flag 30; both hand the visit
// over to the room-event routines (flag 511).
uint32_t St10_room_cast_spawn1(module_instance* m, uint32_t room_work);
uint32_t St10_room_cast_spawn3(module_instance* m, uint32_t room_work);

// The posed message event (step +6): holds the player at the stored pose,
// opens message 0 in window 1, plays animation 48 then 50 after random
// pauses, and ends once no window is open.
uint32_t St10_pose_event(module_instance* m, uint32_t event);
// The script routine that does nothing.
uint32_t St10_step_none(module_instance* m, uint32_t event);

// The two-object scene: the player's part (messages 6, 7, 8, then the
// cast slot 0 object vanishes under an effect), its set-up and the event
// routine with its skip.
uint32_t St10_scene_player(module_instance* m, uint32_t player);
uint32_t St10_scene_setup(module_instance* m, uint32_t event);
uint32_t St10_scene_director(module_instance* m, uint32_t event);

// The player's scene routines by +12 (0: St10_scene_player): the scene's
// routines and the row of the library's position sync share them.
inline constexpr action_table kPlayerRoutines{0x801101E0};

}  // namespace q5_st10
