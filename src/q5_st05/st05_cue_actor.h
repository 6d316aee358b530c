// Stage 05's cue-list scene actor: a 1444-byte figure of the event scenes
// that plays the animations and face cells its scene's cue list names on
// exact frames of the scene's clock, and moves its mouth through a cell
// sequence while it talks. Two cue lists, one behaviour routine each.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_cue_actor_main(module_instance* m, uint32_t work);
uint32_t St05_cue_actor_init(module_instance* m, uint32_t work);
uint32_t St05_cue_actor_run(module_instance* m, uint32_t work);
uint32_t St05_cue_actor_cues_a(module_instance* m, uint32_t work);
uint32_t St05_cue_actor_cues_b(module_instance* m, uint32_t work);
uint32_t St05_cue_actor_mouth(module_instance* m, uint32_t work);

}  // namespace q5_st05
