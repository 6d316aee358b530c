// Objects driven by command lists (the title and attract scenes) and the
// title's scene cycle.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Motion_obj_main(module_instance* m, uint32_t work);
uint32_t Motion_obj_init(module_instance* m, uint32_t work, uint32_t state);
uint32_t Motion_cmd_run(module_instance* m, uint32_t work, uint32_t state);
uint32_t Motion_obj_step(module_instance* m, uint32_t work, uint32_t state);
uint32_t Motion_obj_release(module_instance* m, uint32_t work);
uint32_t Title_obj_cycle(module_instance* m, uint32_t record);

}  // namespace kapu
