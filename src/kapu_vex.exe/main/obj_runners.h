// The per-pool runners: once per frame each walks its pool in slot order and
// calls the class routine of every work whose run bits are set.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Routine tables of the main executable: the 268-byte pools' table, read
// 14 entries further on as the 72-byte pool's common-class table.
constexpr uint32_t kMainClassTable268 = 0x80089820;
constexpr uint32_t kMainClassTable72 = 0x80089858;

uint32_t Obj_work960_exec(module_instance* m);
uint32_t Obj_work1444_exec(module_instance* m);
uint32_t Obj_work268b_exec(module_instance* m);
uint32_t Obj_work268_exec(module_instance* m);
uint32_t Obj_work72_exec(module_instance* m);
uint32_t Obj_work72_common_exec(module_instance* m);
uint32_t EVE_WORK_exec(module_instance* m);
uint32_t Obj_work80_exec(module_instance* m);

}  // namespace kapu
