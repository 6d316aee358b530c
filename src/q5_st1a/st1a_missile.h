// Stage 1A's missile class (268-byte works, class 51): the class's set-up
// sorts the subtypes (the fog changes, the trail puff and the grey flash
// go to their own states; any other subtype is a missile), the missile
// charges at its owner's launch point, growing, until the owner's launch
// request sends it toward the player point, and its matrix tumbles it by
// its spin and points it along its horizontal velocity.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_missile_tables {
  uint32_t collision;
  uint32_t speed;  // i16 launch speed
  uint32_t accel;  // i16 acceleration value
  uint32_t speed_limit;  // i16
  uint32_t fan;          // i16 angle offsets of the burst's blasts
};

uint32_t St1a_missile_init(module_instance* m, const st1a_missile_tables& c, uint32_t work);
uint32_t St1a_missile_charge(module_instance* m, const st1a_missile_tables& c, uint32_t work);
uint32_t St1a_missile_matrix(module_instance* m, uint32_t work);

// The flight: 9 frames homing (at most 5 degrees a frame, speeding up),
// 50 straight, a trail puff every 8 frames; contact or the 60th frame
// starts the burst.
uint32_t St1a_missile_fly(module_instance* m, const st1a_missile_tables& c, uint32_t work);
// The burst: a 16-frame grey fade; at y -30 or more first three skimming
// blasts (five at level 2) in a fan toward the player.
uint32_t St1a_missile_burst(module_instance* m, const st1a_missile_tables& c, uint32_t work);
uint32_t St1a_missile_hit_volume(module_instance* m, uint32_t work);
// The effects of the class: the grey flash, the trail puff, the fog change.
uint32_t St1a_flash_fade(module_instance* m, uint32_t work);
uint32_t St1a_puff_grow(module_instance* m, uint32_t work);
uint32_t St1a_fog_fade(module_instance* m, uint32_t work);

}  // namespace q5_st1a
