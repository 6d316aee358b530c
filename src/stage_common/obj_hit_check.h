// Two predicates on a work's hit record (+204): hit, and not hit.
#pragma once

#include <cstdint>

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Obj_hit_check(module_instance* m, uint32_t work);
uint32_t Obj_hit_check_not(module_instance* m, uint32_t work);

}  // namespace stage_common
