// Stage 1A's scripted sprite group (72-byte works, class 32): one work
// that lists a whole group of opaque sprites into the frame's sprite list
// every frame, each moving along a straight line and changing its size at
// a constant rate from the group's records; its owner releases it.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

constexpr field<int32_t> kGroupTime{40};  // 1 in the first frame

// The class routine: state 0 starts the time at 1, state 1 counts it on;
// then the group's records are listed.
uint32_t St1a_sprite_group(module_instance* m, uint32_t work);

}  // namespace q5_st1a
