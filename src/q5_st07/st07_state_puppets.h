// Stage 07's state puppets: scene actors whose state the events write; a
// new state starts its animation once and plays it on. Beside them the
// puppets that play one animation without states, on the ground or not.
#pragma once

#include "src/q5_st07/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st07 {

// The state-driven puppets' set-up: model bound, animation 0 started, scale
// 512 and the normal colour; state 1.
void st07_puppet_setup(module_instance* m, uint32_t work);
// Their frame: the routine of `states` by the scene state (+9), the
// position taken from the 16.16 one, a tick unless the scene holds it (+12).
void st07_puppet_frame(module_instance* m, uint32_t states, uint32_t work);

uint32_t St07_state_puppet_init(module_instance* m, uint32_t work);
uint32_t St07_state_puppet_main(module_instance* m, uint32_t work);
uint32_t St07_puppet_anim2_pose(module_instance* m, uint32_t work);
uint32_t St07_puppet_anim3_pose(module_instance* m, uint32_t work);
uint32_t St07_loop_puppet_main(module_instance* m, uint32_t work);
// The set-up of the puppets run by the shared state-9 routine, then that
// routine on the copy's table by +9.
uint32_t St07_state_puppet_init2(module_instance* m, const state_table& c, uint32_t work);
constexpr auto St07_state_puppet_init3 = St07_state_puppet_init2;
uint32_t St07_ground_puppet_anim19(module_instance* m, uint32_t work);
uint32_t St07_ground_puppet_anim0(module_instance* m, uint32_t work);

}  // namespace q5_st07

namespace q5_st07 {

// The second and third puppets' state routines by +9.
inline constexpr stage_common::state_table kPuppet2States{0x801066D4};
inline constexpr stage_common::state_table kPuppet3States{0x801066E4};

}  // namespace q5_st07
