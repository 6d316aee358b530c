// Small routines of the lake stage's library set: a sound at the work, the
// blast spawn entered for a work, and the script step that only moves on to
// the next record.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Obj_sound_324(module_instance* m, uint32_t work);
uint32_t Fx_spawn_80_42_call(module_instance* m, uint32_t work);
constexpr auto Fx_spawn_80_42_call2 = Fx_spawn_80_42_call;
uint32_t Event_step_next_cut(module_instance* m, uint32_t event);

}  // namespace stage_common
