// Stage 03's cast behaviours: the routines a figure's behaviour table names
// (one a frame, by +9), each a small machine on its sub-state +10. They wait
// for the event script's cue flag 1545, answer the player's talk (flag 1540),
// gesture on the message cue, face and walk to linked works or fixed points
// and report arrival with flags 1542 and 1543.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

// A walk to the work of link +12: its speed and footstep sound.
struct cast_walk {
  int16_t speed;
  uint32_t footstep;
};

uint32_t St03_cast_cue_pose(module_instance* m, uint32_t work);
uint32_t St03_cast_cue_turn(module_instance* m, uint32_t work);
uint32_t St03_cast_cue_run(module_instance* m, uint32_t work);
uint32_t St03_cast_talk_idle(module_instance* m, uint32_t work);
uint32_t St03_cast_walk_to_link(module_instance* m, const cast_walk& c, uint32_t work);
uint32_t St03_cast_face_link(module_instance* m, uint32_t work);
uint32_t St03_cast_face_player(module_instance* m, uint32_t work);
uint32_t St03_cast_talk(module_instance* m, uint32_t work);
uint32_t St03_cast_walk_to_spot(module_instance* m, uint32_t work);
uint32_t St03_cast_face_walk_link(module_instance* m, uint32_t work);

}  // namespace q5_st03::st03
