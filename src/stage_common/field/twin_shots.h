// Two helpers of the field stages' object routines: a pair of shots
// launched ahead of and below an object, one to each side, flying along its
// facing and downwards; and the test whether an object faces the player.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Obj_fire_twin_shots(module_instance* m, uint32_t obj);
uint32_t Obj_facing_player(module_instance* m, uint32_t obj);

}  // namespace stage_common
