// The opening ruin's texture shift: an event work that slides the u
// coordinates of three model texture records (rebuilt each frame from
// copies saved at its set-up) and of four sprite sheets' frames (changed in
// place) by one step a frame, wrapping every 64 frames.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

uint32_t St00_uv_shift_init(module_instance* m, uint32_t work);
uint32_t St00_uv_shift_step(module_instance* m, uint32_t work);

}  // namespace q5_st00
