// Stage 1B's events: the carry to room 7 (hold, camera pan with messages,
// the room change, the message on arrival, release), the exit to stage 08,
// scene 1 (skippable once seen; ends with the player's life refilled) and
// the final scene, which records the completion of the game and changes to
// stage 0x1E.
#pragma once

#include "src/q5_st1b/prelude.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {

// Scene 1's script, camera key-frame list and seven spawn records, which
// the stage's Event_scene_setup7 (0x80101C00) places.
constexpr scene_setup7 kSt1bScene1{0x8010DD68, 0x8010DB10, 0x8010DCF0};

// Each takes the event state.
uint32_t St1b_exit_to_08(module_instance* m, uint32_t ev);
uint32_t St1b_player_hold_step(module_instance* m, uint32_t ev);
uint32_t St1b_room7_transfer_step(module_instance* m, uint32_t ev);
uint32_t St1b_player_release_step(module_instance* m, uint32_t ev);
uint32_t St1b_scene_director(module_instance* m, uint32_t ev);
uint32_t St1b_final_scene_setup(module_instance* m);
uint32_t St1b_final_scene_director(module_instance* m, uint32_t ev);

}  // namespace q5_st1b
