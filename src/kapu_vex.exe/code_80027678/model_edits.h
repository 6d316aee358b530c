// Polygon and texture edits on loaded models.
#pragma once

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Model_poly_set(module_instance* m, uint32_t set, uint32_t d);

}  // namespace kapu
