// The ruin hopper: a small ground creature that idles, wanders, turns at
// walls and ledges, and once it sees the player closes in, winds up,
// charges, rests and backs off. Blows fill a decaying flip meter that flings
// it onto its back; only there does it lose hit points, until it is flung
// upright again or bursts.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables (overlay data): the collision record named by +120 and
// the behaviour table (+9).
struct ruin_hopper_tables {
  uint32_t collision;
  uint32_t behaviours;
};

// Mode 0: start-up. Mode 1: the per-frame routine.
uint32_t Ruin_hopper_init(module_instance* m, const ruin_hopper_tables& c, uint32_t work);
uint32_t Ruin_hopper_main(module_instance* m, const ruin_hopper_tables& c, uint32_t work);
// The damage step, the knock-back start, one airborne move, the ground
// contact and the body volume.
uint32_t Ruin_hopper_damage(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_knock(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_move(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_ground(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_attack(module_instance* m, uint32_t work);

// The behaviours (0 to 8) and their setters.
uint32_t Ruin_hopper_idle(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_walk(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_turn(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_approach(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_aim(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_charge(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_rest(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_back(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_jump_start(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_jump_run(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_idle_set(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_walk_set(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_turn_set(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_back_set(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_spot_check(module_instance* m, uint32_t work);
uint32_t Ruin_hopper_wall_stop(module_instance* m, uint32_t work);

}  // namespace stage_common
