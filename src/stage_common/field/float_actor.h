// The circling float of the lake and harbour stages: set up by its stage on
// its first frame, then cruising forward while turning at a constant rate
// and riding a slow wave around its base height. Each copy calls its own
// stage's set-up.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's stage set-up routine, called with (work, bob block).
struct float_setup {
  uint32_t setup;
};

uint32_t Float_actor_main(module_instance* m, const float_setup& c, uint32_t work);
uint32_t Float_bob_move(module_instance* m, uint32_t work, uint32_t block);

}  // namespace stage_common
