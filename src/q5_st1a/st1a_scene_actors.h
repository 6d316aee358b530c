// The main gate ruins' event-scene actors: the talker and the crowd, the
// spark actor and the hovering actor, the figures and the posed model, the
// five cast actors, the cut-scripted cast, the scripted scene actor and the
// scene puppet. None fights or reacts to the player: each follows the
// running event's cut number (Event_state +9) and step timer (+16), which it
// never writes, and changes its animation, pose, place and face cells at
// given cuts and frames.
#pragma once

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/cast_uv8_start.h"

namespace q5_st1a {

// ---- timed face cells: {cell, duration} records -----------------------------
// Block: +0/+4 the scripts of channels A and B, +8/+9 A's index (bytes) and
// frames left, +10/+11 B's. Cell 126 stops a channel, 127 restarts it.
uint32_t St1a_uv_timed_start_a(module_instance* m, const cast_uv8_table& c, uint32_t block,
                               uint32_t n);
uint32_t St1a_uv_timed_start_b(module_instance* m, const cast_uv8_table& c, uint32_t block,
                               uint32_t n);
uint32_t St1a_uv_timed_step(module_instance* m, const cast_uv_grid& c, uint32_t work,
                            uint32_t block);
constexpr auto St1a_uv_timed_step_62x58 = St1a_uv_timed_step;
constexpr auto St1a_cut_cast_face_start_a = St1a_uv_timed_start_a;
constexpr auto St1a_cut_cast_face_start_b = St1a_uv_timed_start_b;
constexpr auto St1a_cut_cast_face_step = St1a_uv_timed_step;
// The byte-script steps of the spark actor and the scene actor.
constexpr auto St1a_uv_script8_step_62x58 = Cast_uv_script8_step;
constexpr auto St1a_scene_actor_face_step = Cast_uv_script8_step;

// ---- talker and crowd ---------------------------------------------------------
uint32_t St1a_talker_main(module_instance* m, uint32_t work);
uint32_t St1a_talker_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_talker_cell_flap(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_crowd_main(module_instance* m, uint32_t work);
uint32_t St1a_crowd_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_crowd_turn_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_crowd_cell_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_crowd_pose_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_crowd_anim_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_crowd_cell_flicker(module_instance* m, uint32_t work);

// ---- spark actor and hovering actor ----------------------------------------------
uint32_t St1a_spark_actor_top(module_instance* m, uint32_t work);
uint32_t St1a_spark_actor_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_spark_actor_perform(module_instance* m, uint32_t work, uint32_t es,
                                  uint32_t block);
uint32_t St1a_spark_actor_spark(module_instance* m, uint32_t work);
uint32_t St1a_hover_actor_top(module_instance* m, uint32_t work);
uint32_t St1a_hover_actor_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_play(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_bob_a(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_bob_b(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_rise(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_fly_a(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_fly_b(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_hover_actor_bob_step(module_instance* m, uint32_t work);

// ---- figures, posed model, puppet --------------------------------------------------
uint32_t St1a_figure_main(module_instance* m, uint32_t work);
uint32_t St1a_posed_model_main(module_instance* m, uint32_t work);
uint32_t St1a_puppet_main(module_instance* m, uint32_t work);

// ---- the five cast actors -----------------------------------------------------------
uint32_t St1a_cast1_main(module_instance* m, uint32_t work);
uint32_t St1a_cast1_face_start(module_instance* m, uint32_t block, uint32_t n);
uint32_t St1a_cast1_face_step(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cast1_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step_call(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step0(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step1(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step2(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step3(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step4(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step5(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step6(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast1_step7(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast2_dispatch(module_instance* m, uint32_t work);
uint32_t St1a_cast2_player_face_step(module_instance* m, uint32_t block);
uint32_t St1a_cast2_scene1_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast2_scene1_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast2_scene2_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast2_scene2_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast3_main(module_instance* m, uint32_t work);
uint32_t St1a_cast3_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cast4_main(module_instance* m, uint32_t work);
uint32_t St1a_cast4_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast4_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast5_main(module_instance* m, uint32_t work);
uint32_t St1a_cast5_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_cast5_run(module_instance* m, uint32_t work, uint32_t es, uint32_t block);

// ---- cut-scripted cast ------------------------------------------------------------------
uint32_t St1a_cut_cast_top(module_instance* m, uint32_t work);
uint32_t St1a_cut_cast_a_modes(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_b_modes(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_model(module_instance* m, uint32_t work);
uint32_t St1a_cut_cast_a_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_a_main(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_b_init(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_b_main(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut1(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut2(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut3(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut4(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut5(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut6(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut7(module_instance* m, uint32_t work, uint32_t block);
uint32_t St1a_cut_cast_cut8(module_instance* m, uint32_t work, uint32_t block);

// ---- scripted scene actor --------------------------------------------------------------
uint32_t St1a_scene_actor_main(module_instance* m, uint32_t work);
uint32_t St1a_scene_actor_init(module_instance* m, uint32_t work, uint32_t es, uint32_t block);
uint32_t St1a_scene_actor_script(module_instance* m, uint32_t work, uint32_t es,
                                 uint32_t block);

}  // namespace q5_st1a

namespace q5_st1a {

// The face grids of the spark actor's and the scene actor's byte scripts,
// which their timed channels share.
inline constexpr stage_common::cast_uv_grid kSparkGrid{126, 62, 58, 4, 0x00050004, 0x00070006};
inline constexpr stage_common::cast_uv_grid kSceneGrid{126, 62, 58, 4, 0x000E000D, 0x0010000F};
// The face grids of cast actors 3, 4 and 5, which their frames and the
// stage's rows of the library's script steps share.
inline constexpr stage_common::cast_uv_grid kCast3Grid{126, 51, 55, 5};
inline constexpr stage_common::cast_uv_grid kCast4Grid{126, 51, 55, 5, 0x0010000F, 0x00120011};
inline constexpr stage_common::cast_uv_grid kCast5Grid{126, 42, 64, 6};

}  // namespace q5_st1a
