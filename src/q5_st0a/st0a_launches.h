// What the large foe of stage 0A sends out of its back bay: the minion
// that carries a 268-byte work out, throws it at the player and comes back,
// the seekers that rise, home on the player and burst, and the foe's two
// launch behaviours with the bay's opening and closing.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st0a/prelude.h"

namespace q5_st0a {

// ---- the minion (a 960-byte work) -------------------------------------------

uint32_t Foe_boss_minion_run(module_instance* m, uint32_t work);
uint32_t Foe_boss_minion_init(module_instance* m, uint32_t work);
uint32_t Foe_boss_minion_main(module_instance* m, uint32_t work);
uint32_t Foe_boss_minion_free(module_instance* m, uint32_t work);
uint32_t Foe_boss_minion_throw(module_instance* m, uint32_t work);
uint32_t Foe_boss_minion_recoil(module_instance* m, uint32_t work);
// Runs the damage handler on the work; reports 1.
uint32_t Foe_boss_minion_hit_call(module_instance* m, uint32_t work);
// The idle behaviour: on its first frame requests animation 0.
uint32_t Step_anim0_once(module_instance* m, uint32_t work);

// ---- the seekers (268-byte works) --------------------------------------------

uint32_t St0a_seeker_main(module_instance* m, uint32_t work);
uint32_t St0a_seeker_init(module_instance* m, uint32_t work);
uint32_t St0a_seeker_rise(module_instance* m, uint32_t work);
uint32_t St0a_seeker_hover(module_instance* m, uint32_t work);
uint32_t St0a_seeker_dash(module_instance* m, uint32_t work);
uint32_t St0a_seeker_fall(module_instance* m, uint32_t work);
uint32_t St0a_seeker_move(module_instance* m, uint32_t work);
uint32_t St0a_seeker_hit(module_instance* m, uint32_t work);
uint32_t St0a_seeker_burst(module_instance* m, uint32_t work);

// ---- the foe's launches ------------------------------------------------------

uint32_t Foe_boss_launch_minion(module_instance* m, uint32_t work);
uint32_t Foe_boss_launch_scatter(module_instance* m, uint32_t work);
// Moves the bay's polygons one step: dir 0 opens, 1 closes.
uint32_t Foe_boss_bay_step(module_instance* m, uint32_t work, uint32_t dir);

}  // namespace q5_st0a
