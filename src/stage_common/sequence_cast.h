// The sequence stages' event cast (stages 15 and 18): the set-ups of its
// actors, the class routine that runs a set-up and a main of the overlay by
// address, the walker's and the chained animations' behaviours, the
// floaters' drift and the spinning actor's matrices, and the actor that
// walks forward without end.
#pragma once

#include "src/stage_common/obj_move.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common {

// A class routine's set-up and main, by address.
struct actor_run_calls {
  uint32_t setup;
  uint32_t main;
};

// A behaviour that starts animation `first`, waits for the frame marker
// `marker` and then starts animation `next`.
struct anim_chain {
  uint32_t first;
  uint32_t marker;
  uint32_t next;
};

// A floating behaviour's animation.
struct float_anim {
  uint32_t anim;
};

// The walker's set-up's two cue pointers and the cue list it starts on both.
struct walker_cues {
  uint32_t cue_a;
  uint32_t cue_b;
  uint32_t cues;
};

namespace calls {
// Set-up when not yet set up, then the main, both by address.
uint32_t Scene_actor_run(module_instance* m, const actor_run_calls& c, uint32_t work);
}  // namespace calls

uint32_t Sequence_actor_b_setup(module_instance* m, const walker_cues& c, uint32_t work);
uint32_t Sequence_actor_b_walk(module_instance* m, uint32_t work);
uint32_t Cast_anim_chain(module_instance* m, const anim_chain& c, uint32_t work);
constexpr auto St15_actor_b_anim8 = Cast_anim_chain;
constexpr auto St15_actor_b_anim10 = Cast_anim_chain;
uint32_t Sequence_actor_setup(module_instance* m, uint32_t work);
constexpr auto St15_actor_c_setup = Sequence_actor_setup;
constexpr auto St15_actor_d_setup = Sequence_actor_setup;
// The mains of actors C to E: behaviour, then position and animation
// unless held.
constexpr auto St15_actor_c_main = Obj_state9_move_anim2;
constexpr auto St15_actor_d_main = Obj_state9_move_anim2;
constexpr auto St15_actor_e_main = Obj_state9_move_anim2;
uint32_t Sequence_actor_float(module_instance* m, const float_anim& c, uint32_t work);
constexpr auto St15_actor_d_float = Sequence_actor_float;
constexpr auto St15_actor_e_float = Sequence_actor_float;
uint32_t Sequence_actor_e_setup(module_instance* m, uint32_t work);
uint32_t Sequence_actor_e_run(module_instance* m, const actor_run_calls& c, uint32_t work);
uint32_t Sequence_actor_f_run(module_instance* m, const state_table& c, uint32_t work);
constexpr auto Cast_forward_step = Obj_move_fwd256;

}  // namespace stage_common
