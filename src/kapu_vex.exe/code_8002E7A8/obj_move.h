// Movement along the heading, turn steps and angle tests.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The compiled body of the hookable mover; callers use the import stub
// func_8002FEA4 so that the call passes through the hook table.
namespace body {
uint32_t func_8002FEA4(module_instance* m, uint32_t work, uint32_t speed, uint32_t vertical,
                       uint32_t side);
}

uint32_t func_80031BEC(module_instance* m, uint32_t a, uint32_t b, uint32_t current, uint32_t step);
uint32_t func_80031CA4(module_instance* m, uint32_t a, uint32_t b, uint32_t current, uint32_t step);
uint32_t func_80031D5C(module_instance* m, uint32_t a, uint32_t b, uint32_t limit);
uint32_t func_80031DCC(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2);
uint32_t func_80031E60(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2);
uint32_t func_80031EF0(module_instance* m, uint32_t p, uint32_t angle1, uint32_t half1, uint32_t q,
                       uint32_t angle2, uint32_t half2);
uint32_t func_80031F84(module_instance* m, uint32_t a, uint32_t b, uint32_t facing,
                       uint32_t four_way);

}  // namespace kapu
