// Stage 07's two face-texture actors: state puppets whose two face parts
// follow cell scripts that cues on the event timeline start.
#pragma once

#include "src/q5_st07/prelude.h"
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st07 {

// An actor's tables: its state routines by +9, the cue lists of its two
// channels in phase 6 and in the other phases, and its channel set (whose
// cue pointers the set-up fills).
struct st07_cue_actor {
  uint32_t states;
  uint32_t cues_a_phase6, cues_a;
  uint32_t cues_b_phase6, cues_b;
  const cast_uv_channel_set* channels;
};

uint32_t St07_cue_actor_init(module_instance* m, const st07_cue_actor& c, uint32_t work);
uint32_t St07_cue_actor_main(module_instance* m, const st07_cue_actor& c, uint32_t work);
constexpr auto St07_cue_actor1_init = St07_cue_actor_init;
constexpr auto St07_cue_actor1_main = St07_cue_actor_main;
constexpr auto St07_cue_actor2_init = St07_cue_actor_init;
constexpr auto St07_cue_actor2_main = St07_cue_actor_main;

}  // namespace q5_st07
