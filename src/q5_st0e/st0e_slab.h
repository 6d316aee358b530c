// Stage 0E's tipping slab, a prop: when the player comes within 900 units
// at a quarter turn from its facing it tips a quarter turn about z in 13
// frames, and the ground under its place changes in the frame it starts.
//
// Its tables (stage data): modes by +8 (0 init, 1 run), behaviours by +9
// (0 wait, 1 tip, 2 rest).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t Ruin_slab_main(module_instance* m, uint32_t work);
uint32_t Ruin_slab_init(module_instance* m, uint32_t work);
uint32_t Ruin_slab_run(module_instance* m, uint32_t work);
uint32_t Ruin_slab_wait(module_instance* m, uint32_t work);
uint32_t Ruin_slab_tip(module_instance* m, uint32_t work);

}  // namespace q5_st0e
