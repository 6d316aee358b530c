// The player's pre-built polygon sets and their drawers.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Poly_set_tri_draw(module_instance* m, uint32_t set, uint32_t ot, uint32_t vp);
uint32_t Poly_set_quad_draw(module_instance* m, uint32_t set, uint32_t ot, uint32_t vp);

}  // namespace kapu
