// Stage 0E's three pick-up pieces (268-byte works, id 1..3 in +12): a piece
// lies still or first leaps out and falls until y >= 0; touched, it sets
// its id flag and the first clear order flag (1545, 1546, 1547), and on the
// next frame shows that order's message in window 4 and goes to release.
//
// Its table (stage data): modes by +8 (0 init, 1 run, 2 free).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t Ruin_piece_main(module_instance* m, uint32_t work);
uint32_t Ruin_piece_init(module_instance* m, uint32_t work);
uint32_t Ruin_piece_run(module_instance* m, uint32_t work);

}  // namespace q5_st0e
