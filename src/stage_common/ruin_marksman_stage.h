// The ruin marksman's routines that the stages carrying it keep as their
// own: the top routine over the modes, the turn back from a wall, the
// three-way attack pattern pick and the recovery after a hit.
#pragma once

#include "src/stage_common/ruin_marksman.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

uint32_t Ruin_marksman_top(module_instance* m, const state_table& modes, uint32_t work);
uint32_t Ruin_marksman_turn_back(module_instance* m, uint32_t work);
uint32_t Ruin_marksman_pick3(module_instance* m, uint32_t work);
uint32_t Ruin_marksman_recover(module_instance* m, uint32_t work);

}  // namespace stage_common
