// The field shooter: a body that stands, turns or walks toward the player
// it sees, with a head that turns on its own and fires an aimed shot, and a
// body weapon firing volleys of paired shots; strong hits knock it back,
// and when its hit points are gone it bursts into a thrown-off wreck. Each
// copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The motion table kept in +120, the mode table (by +8) and the behaviour
// table (by +9).
struct shooter_tables {
  uint32_t motions;
  uint32_t modes;
  uint32_t behaviours;
};

uint32_t Foe_shooter_main(module_instance* m, const shooter_tables& c, uint32_t obj);
uint32_t Foe_shooter_init(module_instance* m, const shooter_tables& c, uint32_t obj);
uint32_t Foe_shooter_act(module_instance* m, const shooter_tables& c, uint32_t obj);
uint32_t Foe_shooter_mode_set(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_approach(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_walk(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_fire(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_back_off(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_knockback(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_die(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_aim(module_instance* m, uint32_t obj);
uint32_t Foe_shooter_fire_pair(module_instance* m, uint32_t obj);

}  // namespace stage_common
