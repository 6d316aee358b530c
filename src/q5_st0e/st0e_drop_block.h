// Stage 0E's drop block (960-byte work): stands until flag 1548 is set,
// then falls and lands with a thud; the room's trigger cells carry it
// toward +x, and once its x is 1 or more it breaks with an effect, three
// rings of sprites and pick-up piece 3. The player can examine it
// (message 26).
//
// Its table (stage data): states by +8 (0 init, 1 run, 2 free).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t Drop_block_main(module_instance* m, uint32_t work);
uint32_t Drop_block_init(module_instance* m, uint32_t work);
uint32_t Drop_block_run(module_instance* m, uint32_t work);
uint32_t Drop_block_free(module_instance* m, uint32_t work);

}  // namespace q5_st0e
