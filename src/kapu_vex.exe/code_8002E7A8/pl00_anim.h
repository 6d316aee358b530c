// The player's two animation channels, its pose, its fixed skeleton and the
// matrix stack the skeleton walk uses.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Pl00_anim_set(module_instance* m, uint32_t work, uint32_t n, uint32_t first);
uint32_t Pl00_anim_step(module_instance* m, uint32_t work, uint32_t unused);
uint32_t Pl00_anim2_step(module_instance* m, uint32_t work, uint32_t selector, uint32_t unused);
uint32_t Pl00_pose_set(module_instance* m, uint32_t work, uint32_t unused);

uint32_t Pl00_parts_matrix(module_instance* m, uint32_t work);
uint32_t Pl00_part_chain_step(module_instance* m, uint32_t work, uint32_t part, uint32_t angles,
                              uint32_t offset);
uint32_t Matrix_stack_reset(module_instance* m);
uint32_t Matrix_push(module_instance* m, uint32_t matrix);
uint32_t Matrix_pop(module_instance* m, uint32_t matrix);
uint32_t Matrix_child_make(module_instance* m, uint32_t parent, uint32_t out, uint32_t angles,
                           uint32_t offset);

}  // namespace kapu
