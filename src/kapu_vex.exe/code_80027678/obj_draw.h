// The object model drawers of the 960- and 1444-byte pools.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t func_80028F90(module_instance* m, uint32_t work);
uint32_t Model_part_draw(module_instance* m, uint32_t part);
uint32_t Obj_model_draw_st17(module_instance* m, uint32_t work);
uint32_t Model_part_draw_st17(module_instance* m, uint32_t part);

}  // namespace kapu
