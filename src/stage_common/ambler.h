// The Ambler: a talking passer-by in a 960-byte work that walks about its
// home point, hurries when the player is close, stops for the player in its
// way, turns home beyond its wander radius, talks when addressed, is
// knocked back by blows, and may start seated or hidden for a scene.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's data: the state table (by +8), the size table (i16 by the size
// class), the body record for the map services, the talk-zone record and
// the talk point the camera looks at.
struct ambler_tables {
  uint32_t states;
  uint32_t sizes;
  uint32_t body;
  uint32_t talk_zone;
  uint32_t talk_point;
};

uint32_t Ambler_main(module_instance* m, const ambler_tables& c, uint32_t work);
uint32_t Ambler_init(module_instance* m, const ambler_tables& c, uint32_t work);
uint32_t Ambler_walk(module_instance* m, const ambler_tables& c, uint32_t work);
uint32_t Ambler_block_check(module_instance* m, uint32_t work);
uint32_t Ambler_wander_timer(module_instance* m, uint32_t work, uint32_t contact);
uint32_t Ambler_wait(module_instance* m, uint32_t work);
uint32_t Ambler_talk(module_instance* m, uint32_t work);
uint32_t Ambler_knockback(module_instance* m, uint32_t work);
uint32_t Ambler_appear(module_instance* m, uint32_t work);

}  // namespace stage_common
