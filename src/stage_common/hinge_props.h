// Small props that stages 05, 08, 10 and 19 carry: the model drawn at an
// eighth of its size, the hinge that swings open and shut on its trigger,
// and the talk flag set only in the streets' first room.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common::hinge_props {

uint32_t Prop_model_eighth_init(module_instance* m, uint32_t work);
uint32_t Prop_model_draw7(module_instance* m, uint32_t work);
uint32_t Hinge_init(module_instance* m, uint32_t work);
uint32_t Hinge_swing(module_instance* m, uint32_t work);
uint32_t Prop_talk_flag_on(module_instance* m, uint32_t a, uint32_t b);

}  // namespace stage_common::hinge_props
