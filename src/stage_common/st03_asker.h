// Stage 03's asking figure: addressed by the player, it turns the camera to
// itself, puts its question, and after the camera has come back judges the
// answer: the first answer hands the room back to its first step, any other
// resets the figure to be asked again.
#pragma once

#include <cstdint>

#include "src/stage_common/prelude.h"

namespace stage_common::st03 {

uint32_t St03_asker_step(module_instance* m, uint32_t work);
uint32_t St03_asker_init(module_instance* m, uint32_t work);

}  // namespace stage_common::st03
