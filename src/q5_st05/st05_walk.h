// Stage 05's scripted walk scene: the event's three states (set-up, play,
// end) run by the stage's dispatcher, part 1's scripted player and cast
// steps, the player's two expression channels, and part 2's script steps.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_walk_scene_setup(module_instance* m, uint32_t ev);
uint32_t St05_walk_scene_play(module_instance* m, uint32_t ev);
uint32_t St05_walk_scene_end(module_instance* m, uint32_t ev);
uint32_t St05_walk_scene_player_steps(module_instance* m, uint32_t ev);
uint32_t St05_walk_scene_cast_steps(module_instance* m, uint32_t ev);
uint32_t St05_expr_start(module_instance* m, uint32_t k);
uint32_t St05_expr_step(module_instance* m, uint32_t work);
uint32_t St05_step_talk(module_instance* m, uint32_t ev);
uint32_t St05_step_talk_end(module_instance* m, uint32_t ev);
uint32_t St05_step_fx_clear(module_instance* m, uint32_t ev);
uint32_t St05_step_cast_signal(module_instance* m, uint32_t ev);
uint32_t St05_cast0_advance(module_instance* m, uint32_t ev);

}  // namespace q5_st05
