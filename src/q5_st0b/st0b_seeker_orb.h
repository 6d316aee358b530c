// The seeker orb: the glowing shot of the lake swimmer's volley, a sprite
// in a 268-byte work that flies level at 40 units a frame, turns toward the
// player by at most 64 a frame, trails five sprites, hums, and bursts into
// water effects and sprites when it hits, reaches the player, crosses
// raised ground or runs out of life.
#pragma once

#include "src/q5_st0b/prelude.h"

namespace q5_st0b {

uint32_t Seeker_orb_main(module_instance* m, uint32_t work);
uint32_t Seeker_orb_init(module_instance* m, uint32_t work);
uint32_t Seeker_orb_fly(module_instance* m, uint32_t work);
uint32_t Seeker_orb_end_test(module_instance* m, uint32_t work);
uint32_t Seeker_orb_register(module_instance* m, uint32_t work);
uint32_t Seeker_orb_burst(module_instance* m, uint32_t work);
uint32_t Seeker_orb_trail_draw(module_instance* m, uint32_t work);

}  // namespace q5_st0b
