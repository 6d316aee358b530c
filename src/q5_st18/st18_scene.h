// Stage 18's scripted scene: the ring of rising sparks and its emitter,
// the glow actor and the floating actor, the behaviours that place, walk,
// turn, raise and hover them, the turning model and the texture patch.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st18/prelude.h"
#include "src/stage_common/sequence_cast.h"
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st18 {

// The spark family's tables: emitter states, spark states, spark motions,
// the four sprite animations' frame lists and their frame counts.
struct st18_sparks {
  uint32_t emitter_states;
  uint32_t spark_states;
  uint32_t motions;
  uint32_t frame_lists;
  uint32_t frame_counts;
};

// The glow actor: behaviour table, its channel sync, its cue pointers and
// cue lists, and the marker tables of the cast-slot-3 effect for
// behaviours 1, 2 and 5.
struct st18_glow_actor {
  uint32_t behaviours;
  uint32_t sync;
  uint32_t cue_a, cue_b;
  uint32_t cues_a, cues_b;
  uint32_t marks1, marks2, marks5;
};

// The turning model's and the texture patch's data: the patch entries.
struct st18_patch {
  uint32_t entries;
};

// The empty routines the overlay's tables may name.
constexpr auto St18_idle_a = Obj_nop;
constexpr auto St18_idle_b = Obj_nop;
constexpr auto St18_idle_c = Obj_nop;

uint32_t St18_spark_emitter_spawn(module_instance* m, uint32_t pos, uint32_t radius, uint32_t subtype);
uint32_t St18_spark_main(module_instance* m, const st18_sparks& c, uint32_t work);
uint32_t St18_spark_emitter_arm(module_instance* m, uint32_t work);
uint32_t St18_spark_emitter_emit(module_instance* m, uint32_t work);
uint32_t St18_spark_free(module_instance* m, uint32_t work);
constexpr auto St18_spark_emitter_free = St18_spark_free;
uint32_t St18_spark_init(module_instance* m, const st18_sparks& c, uint32_t work);
uint32_t St18_spark_step(module_instance* m, const st18_sparks& c, uint32_t work);
uint32_t St18_spark_fly(module_instance* m, uint32_t work);

constexpr auto St18_uv_cell_set_42x51 = Cast_uv_cell_set_42x51;
constexpr auto St18_uv_cell_set_42x51b = Cast_uv_cell_set_42x51b;
uint32_t St18_glow_actor_setup(module_instance* m, const st18_glow_actor& c, uint32_t work);
uint32_t St18_glow_actor_main(module_instance* m, const st18_glow_actor& c, uint32_t work);
uint32_t St18_float_actor_setup(module_instance* m, uint32_t work);
uint32_t St18_float_actor_main(module_instance* m, const state_table& c, uint32_t work);

constexpr auto St18_cast_anim27_21 = Cast_anim_chain;
uint32_t St18_cast_anim22_place(module_instance* m, uint32_t work);
uint32_t St18_walk_turn_a(module_instance* m, uint32_t work);
uint32_t St18_walk_turn_b(module_instance* m, uint32_t work);
uint32_t St18_rise_sparks(module_instance* m, uint32_t work);
uint32_t St18_hover_bob(module_instance* m, uint32_t work);

uint32_t St18_model_turn(module_instance* m, uint32_t work);
uint32_t St18_tex_patch_spawn(module_instance* m);
uint32_t St18_tex_patch_step(module_instance* m, const st18_patch& c, uint32_t work);

}  // namespace q5_st18
