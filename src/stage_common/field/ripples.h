// Water ripples of the lake and harbour stages: sprites in the frame's
// sprite list that drift along the ripple's heading, sink and shrink as the
// ripple ages; a pair across the heading or a single one on it. The wake
// effects of both stages draw their ripples with them.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Two ripple sprites 100 units to either side of the heading, at the
// origin +28/+30/+32 of `work`, moved along the heading by the age (a
// signed byte), sized 128 - 4 x age.
uint32_t Ripple_pair_add(module_instance* m, uint32_t work, uint32_t heading, uint32_t age);
// One ripple sprite on the heading, sized 64 - 4 x age.
uint32_t Ripple_add(module_instance* m, uint32_t work, uint32_t heading, uint32_t age);

}  // namespace stage_common
