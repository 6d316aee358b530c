// Two tests of a figure's kind word, reached by address from the stages'
// tables.
#pragma once

#include <cstdint>

#include "src/stage_common/prelude.h"

namespace stage_common {

// 1 for kind 17, else 0.
uint32_t Is_kind_17(module_instance* m, uint32_t kind);
// 0 for kinds 57, 76 and 77, else 1.
uint32_t Is_not_kind_57_76_77(module_instance* m, uint32_t kind);

}  // namespace stage_common
