// The large walking ruin enemy: it patrols, notices the player, chases,
// charges, lunges, strikes while one model part stretches, hops away, is
// thrown back by heavy hits and bursts when its hit points run out. Its
// variant 2 fades in to attack and out again to withdraw.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's mode table (by +8).
struct ruin_walker_tables {
  uint32_t modes;
};

// The class routine, run once a frame by the object runner.
uint32_t Ruin_walker_frame(module_instance* m, const ruin_walker_tables& c, uint32_t work);

// A copy's family tables (overlay data): the collision record, the
// sub-state table (+9) and the step tables (+10) of the patrol, the charge,
// the jump and the withdrawal.
struct ruin_walker_family {
  uint32_t collision;
  uint32_t substates;
  uint32_t patrol;
  uint32_t charge;
  uint32_t jump;
  uint32_t withdraw;
};

// Control: set-up, the main routine, the dormant start, the movement step.
uint32_t Ruin_walker_init(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_main(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_dormant(module_instance* m, uint32_t work);
uint32_t Ruin_walker_step(module_instance* m, uint32_t work);

// The patrol (sub-state 0) and its steps.
uint32_t Ruin_walker_patrol(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_walk(module_instance* m, uint32_t work);
uint32_t Ruin_walker_quarter_turn(module_instance* m, uint32_t work);
uint32_t Ruin_walker_pause(module_instance* m, uint32_t work);
uint32_t Ruin_walker_look_start(module_instance* m, uint32_t work);
uint32_t Ruin_walker_look_wait(module_instance* m, uint32_t work);
uint32_t Ruin_walker_turn_to(module_instance* m, uint32_t work);
uint32_t Ruin_walker_chase(module_instance* m, uint32_t work);

// The charge (1), lunge (2), strike steps (3) and wind-up (4).
uint32_t Ruin_walker_charge(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_charge_start(module_instance* m, uint32_t work);
uint32_t Ruin_walker_charge_aim(module_instance* m, uint32_t work);
uint32_t Ruin_walker_charge_run(module_instance* m, uint32_t work);
uint32_t Ruin_walker_turn_back(module_instance* m, uint32_t work);
uint32_t Ruin_walker_charge_wait(module_instance* m, uint32_t work);
uint32_t Ruin_walker_lunge(module_instance* m, uint32_t work);
uint32_t Ruin_walker_windup(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_aim(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_wind(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_extend(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_retract(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_end(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_appear(module_instance* m, uint32_t work);
uint32_t Ruin_walker_strike_face(module_instance* m, uint32_t work);

// The jump (5), knock-back (6), death (7) and withdrawal (8).
uint32_t Ruin_walker_jump(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_jump_start(module_instance* m, uint32_t work);
uint32_t Ruin_walker_jump_fly(module_instance* m, uint32_t work);
uint32_t Ruin_walker_jump_land(module_instance* m, uint32_t work);
uint32_t Ruin_walker_knockback(module_instance* m, uint32_t work);
uint32_t Ruin_walker_die(module_instance* m, uint32_t work);
uint32_t Ruin_walker_withdraw(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_withdraw_start(module_instance* m, uint32_t work);
uint32_t Ruin_walker_withdraw_turn(module_instance* m, uint32_t work);
uint32_t Ruin_walker_withdraw_go(module_instance* m, uint32_t work);
uint32_t Ruin_walker_withdraw_run(module_instance* m, uint32_t work);
uint32_t Ruin_walker_withdraw_return(module_instance* m, uint32_t work);

}  // namespace stage_common
