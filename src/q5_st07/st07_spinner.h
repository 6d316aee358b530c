// Stage 07's swaying and spinning prop: a small model that the scene keeps
// still, rocks about z while it drifts across the view, or spins at half
// size; its matrix is rebuilt from its angles and scale each frame.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

uint32_t St07_spinner_main(module_instance* m, uint32_t work);
uint32_t St07_spinner_sway(module_instance* m, uint32_t work);
uint32_t St07_spinner_spin(module_instance* m, uint32_t work);

}  // namespace q5_st07
