// Stage 05's cast walker: a model actor of the scenes that walks straight
// ahead, stands flicking one part between two draw records, or spins on the
// spot, by the mode written into it. A 1444-byte work.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_cast_walker_main(module_instance* m, uint32_t work);
uint32_t St05_cast_walker_init(module_instance* m, uint32_t work);
uint32_t St05_cast_walker_move(module_instance* m, uint32_t work);

}  // namespace q5_st05
