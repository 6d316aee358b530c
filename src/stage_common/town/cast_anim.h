// The event-scene casts' animation starts: one routine per animation
// number, entered as a behaviour or sub-state routine, that starts its
// animation in the first frame of the sub-state and counts the step; both
// compiled forms behave alike.
#pragma once

#include "src/stage_common/cast_starts.h"

namespace stage_common {

constexpr auto Cast_anim_start = Obj_anim_start_once;
constexpr auto Cast_anim_start2 = Obj_anim_start_once;

}  // namespace stage_common
