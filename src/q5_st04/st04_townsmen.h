// Stage 04's talking townsman, who answers by the progress step and the
// story's flags, and the approach scene's townsman, driven by flags 1550
// to 1560.
#pragma once

#include "src/q5_st04/prelude.h"
#include "src/stage_common/walkers.h"

namespace q5_st04 {

// The talk point the event camera looks at.
inline constexpr talk_point kTalkPoint{0x80111D50};

uint32_t St04_townsman_main(module_instance* m, const talk_point& c, uint32_t work);
uint32_t St04_townsman_init(module_instance* m, uint32_t work);
uint32_t St04_townsman_message(module_instance* m, uint32_t work);
uint32_t St04_scene_actor_main(module_instance* m, uint32_t work);
uint32_t St04_scene_actor_init(module_instance* m, uint32_t work);
uint32_t St04_scene_cast_init(module_instance* m, uint32_t work);

// Helpers the scene's cast shares: a line requested in window 0 (the
// player not held) with the talking animation; one walking frame with the
// footstep on animation frames 3 and 10.
void st04_speak_line(module_instance* m, uint32_t work, uint32_t message);
void st04_walk_frame(module_instance* m, uint32_t work);

}  // namespace q5_st04
