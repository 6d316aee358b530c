// Resuming every object at once (after a logo or a menu held the world).
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Called only by the executable's own functions: it has no entry by address.
uint32_t Obj_work_run_all(module_instance* m);

}  // namespace kapu
