// The text windows' status records (status_block.cpp): set up with a new or
// continued game.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Status_block_copy(module_instance* m, uint32_t restore);

}  // namespace kapu
