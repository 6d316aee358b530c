// Stage 07's block puppet: a scene actor that carries its two face
// channels in a 14-byte block of its work, byte scripts of cells switched
// onto two model parts, and changes its face pairs itself in cut 4.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

uint32_t St07_block_puppet_main(module_instance* m, uint32_t work);
uint32_t St07_cell_block_start(module_instance* m, uint32_t work, uint32_t block, uint32_t pair);
uint32_t St07_cell_block_step(module_instance* m, uint32_t work, uint32_t block);

}  // namespace q5_st07
