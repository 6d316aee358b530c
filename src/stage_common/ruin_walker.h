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

// A build's values: speeds, jump and gravity, model scale, the throw's
// speeds (+68/+70 in one store), the body and arm volumes and the arms'
// reach, the distance measures that wake it, send it far, keep it busy,
// let it strike and walk it on, the strike's sound (0: none), and the
// classes of its model and of the walker once set up (0: the placement's).
struct ruin_walker_values {
  int32_t walk_speed, run_speed, jump_speed, gravity;
  uint32_t size;
  uint32_t thrown_speeds;
  uint32_t body_size, attack_size;
  int32_t reach_y, reach_z;
  uint32_t wake_distance, far, middle, strike_reach, walk_on_reach;
  uint32_t strike_sound;
  uint32_t model_class, walker_class;
};

// The family's values, and those of the large walker: half as large again
// (distances squared, 2.25 times), its model that of class 55, the walker
// class 103, and no sound when it strikes.
inline constexpr ruin_walker_values kRuinWalkerValues{
    80, 480, -512, 48, 256, 0xFF4000C0, 80, 40, 1232, -32,
    0x80000, 0x80000, 124999, 79999, 0x200000, 347, 0, 0};
inline constexpr ruin_walker_values kRuinWalkerLargeValues{
    128, 720, -768, 96, 384, 0xFEE00120, 120, 60, 1848, -48,
    0x120000, 0x120000, 281249, 179999, 0x480000, 0, 55, 103};

// A copy's family tables (overlay data): the collision record, the
// behaviour table (+9) and the sub-state tables (+10) of the patrol, the charge,
// the jump and the withdrawal; the build's values.
struct ruin_walker_family {
  uint32_t collision;
  uint32_t behaviours;
  uint32_t patrol;
  uint32_t charge;
  uint32_t jump;
  uint32_t withdraw;
  const ruin_walker_values* values = &kRuinWalkerValues;
};

// The members whose values differ between builds, on a build's values (the
// plain names run the family's values).
uint32_t Ruin_walker_dormant_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_walk_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_pause_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_turn_to_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_charge_aim_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_charge_run_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_turn_back_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_charge_wait_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_lunge_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_jump_start_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_jump_land_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_knockback_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_withdraw_go_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_withdraw_run_v(module_instance* m, const ruin_walker_values& v, uint32_t work);
uint32_t Ruin_walker_withdraw_return_v(module_instance* m, const ruin_walker_values& v,
                                       uint32_t work);

// Control: set-up, the main routine, the dormant start, the movement step.
uint32_t Ruin_walker_init(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_main(module_instance* m, const ruin_walker_family& c, uint32_t work);
uint32_t Ruin_walker_dormant(module_instance* m, uint32_t work);
uint32_t Ruin_walker_step(module_instance* m, uint32_t work);

// The patrol (behaviour 0) and its sub-states.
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
