// Slot ids: every work of every pool carries a fixed id in its byte +1; hit
// records, lock-on claims and target lists keep only that byte.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The work whose slot id is `id` (ranges by the id's top bits).
uint32_t func_80036294(module_instance* m, uint32_t id);

}  // namespace kapu
