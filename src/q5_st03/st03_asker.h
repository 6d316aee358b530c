// Stage 03's asking figure: addressed by the player, it turns the camera to
// itself, puts its question, and after the camera has come back judges the
// answer: the first answer hands the room back to its first step, any other
// resets the figure to be asked again.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"
#include "src/stage_common/walkers.h"

namespace q5_st03::st03 {

// The talk point of the stage's facing talk start (its
// Npc_talk_face_start2), which the walkers and the asker run.
constexpr talk_point kFacingTalkPoint{0x8011CAE8};

uint32_t St03_asker_step(module_instance* m, uint32_t work);
uint32_t St03_asker_init(module_instance* m, uint32_t work);

}  // namespace q5_st03::st03
