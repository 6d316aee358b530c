// The old city factory's event-scene actors: two actors of one design,
// posed and placed for the cuts of an event by six behaviours, run by the
// library's per-frame actor routine on the actor's behaviour table. The
// actors differ only in their heights.
#pragma once

#include "src/q5_st19/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {

// An actor's heights: posed high, posed low, and at its fixed place.
struct st19_actor_heights {
  int16_t high;
  int16_t low;
  int16_t place;
};

// The per-frame actor routine: behaviour, previous position, then pose
// from the frame (+13 set) or advance the animation.
constexpr auto Obj_state9_savepos_pose = Obj_state9_main_pose;

// Model, scale, colour and animation 8, posed; behaviour 4 during cut 5.
uint32_t St19_actor_setup(module_instance* m, uint32_t work);
uint32_t St19_actor_pose_high(module_instance* m, const st19_actor_heights& c, uint32_t work);
uint32_t St19_actor_pose_low(module_instance* m, const st19_actor_heights& c, uint32_t work);
// Stops posing.
uint32_t St19_actor_hold(module_instance* m, uint32_t work);
// The fixed place; posing stops at the step's frame 45.
uint32_t St19_actor_place(module_instance* m, const st19_actor_heights& c, uint32_t work);
// Animation 9; posing stops at the step's frame 5.
uint32_t St19_actor_anim9(module_instance* m, uint32_t work);

}  // namespace q5_st19
