// The ruin shield: an enemy with a guard volume 100 units in front of its
// body. It watches for the player, turns and fires shots, raises its guard
// (pushed back by blows there, staggering when it breaks), is knocked back
// by heavy body blows, walks back to its home (a home guard) or forward,
// and bursts when its hit points are gone.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables (overlay data): the collision record named by +120, the
// mode table (+8) and the behaviour tables (+9) of modes 2, 3 and 6.
struct ruin_shield_tables {
  uint32_t collision;
  uint32_t modes;
  uint32_t attack;
  uint32_t guard;
  uint32_t walk;
};

// The class routine: the per-frame routine around the mode routine.
uint32_t Ruin_shield_main(module_instance* m, const ruin_shield_tables& c, uint32_t work);
uint32_t Ruin_shield_init(module_instance* m, const ruin_shield_tables& c, uint32_t work);
// The hit receivers: 0 no valid blow; body 1 absorbed, -1 knock-back;
// guard 1 pushed back, -1 broken.
uint32_t Ruin_shield_damage(module_instance* m, uint32_t work);
uint32_t Ruin_shield_guard_hit(module_instance* m, uint32_t work);
// Mode 7: the burst and the release.
uint32_t Ruin_shield_die(module_instance* m, uint32_t work);

// Modes 1 to 4 and 6.
uint32_t Ruin_shield_watch(module_instance* m, uint32_t work);
uint32_t Ruin_shield_attack(module_instance* m, const ruin_shield_tables& c, uint32_t work);
uint32_t Ruin_shield_guard(module_instance* m, const ruin_shield_tables& c, uint32_t work);
uint32_t Ruin_shield_guard_broken(module_instance* m, uint32_t work);
uint32_t Ruin_shield_walk(module_instance* m, const ruin_shield_tables& c, uint32_t work);

// The behaviours of modes 2, 3, 5 and 6.
uint32_t Ruin_shield_attack_ready(module_instance* m, uint32_t work);
uint32_t Ruin_shield_attack_check(module_instance* m, uint32_t work);
uint32_t Ruin_shield_attack_turn(module_instance* m, uint32_t work);
uint32_t Ruin_shield_fire(module_instance* m, uint32_t work);
uint32_t Ruin_shield_attack_after(module_instance* m, uint32_t work);
uint32_t Ruin_shield_attack_next(module_instance* m, uint32_t work);
uint32_t Ruin_shield_guard_raise(module_instance* m, uint32_t work);
uint32_t Ruin_shield_guard_hold(module_instance* m, uint32_t work);
uint32_t Ruin_shield_guard_lower(module_instance* m, uint32_t work);
uint32_t Ruin_shield_knock_start(module_instance* m, uint32_t work);
uint32_t Ruin_shield_knock_fly(module_instance* m, uint32_t work);
uint32_t Ruin_shield_knock_land(module_instance* m, uint32_t work);
uint32_t Ruin_shield_knock_recover(module_instance* m, uint32_t work);
uint32_t Ruin_shield_walk_start(module_instance* m, uint32_t work);
uint32_t Ruin_shield_walk_plan(module_instance* m, uint32_t work);
uint32_t Ruin_shield_walk_step(module_instance* m, uint32_t work);
uint32_t Ruin_shield_walk_end(module_instance* m, uint32_t work);

}  // namespace stage_common
