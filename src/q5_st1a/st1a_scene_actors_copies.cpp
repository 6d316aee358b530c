// q5_st1a's event-scene actors: talker and crowd, spark and hovering
// actors, figures, posed model and puppet, the five cast actors with their
// face channels, the cut-scripted cast and the scripted scene actor.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Byte-script face channels: the spark actor's, cast actors 2 to 5 and the
// scene actor's script tables and grids.
constexpr cast_uv8_table kSparkFacesA{0x801320F0};
constexpr cast_uv8_table kSparkFacesB{0x80132100};
constexpr cast_uv8_table kCast2FacesA{0x8013258C};
constexpr cast_uv8_table kCast2FacesB{0x801325DC};
constexpr cast_uv8_table kCast3FacesA{0x801326B4};
constexpr cast_uv8_table kCast3FacesB{0x801326C8};
constexpr cast_uv8_table kCast4FacesA{0x801327F8};
constexpr cast_uv8_table kCast4FacesB{0x8013282C};
constexpr cast_uv8_table kCast5FacesA{0x80132A58};
constexpr cast_uv8_table kCast5FacesB{0x80132A98};
constexpr cast_uv8_table kSceneFacesA{0x80132D38};
constexpr cast_uv8_table kSceneFacesB{0x80132D64};
constexpr cast_uv_grid kSparkGrid{126, 62, 58, 4, 0x00050004, 0x00070006};
constexpr cast_uv_grid kCast2Grid{126, 42, 51, 6};
constexpr cast_uv_grid kCast3Grid{126, 51, 55, 5};
constexpr cast_uv_grid kCast4Grid{126, 51, 55, 5, 0x0010000F, 0x00120011};
constexpr cast_uv_grid kCast5Grid{126, 42, 64, 6};
constexpr cast_uv_grid kSceneGrid{126, 62, 58, 4, 0x000E000D, 0x0010000F};
// Timed face channels: the hovering actor's and the cut-scripted cast's.
constexpr cast_uv8_table kHoverTimedA{0x80132164};
constexpr cast_uv8_table kHoverTimedB{0x801321B8};
constexpr cast_uv8_table kCutTimedA{0x80132B2C};
constexpr cast_uv8_table kCutTimedB{0x80132BAC};

constexpr auto St1a_scene_actor_idle = Obj_nop;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_actors_copies,
    PORT_FN(0x8010BF50, St1a_talker_main),
    PORT_FN(0x8010C1C8, St1a_talker_init),
    PORT_FN(0x8010C254, St1a_talker_cell_flap),
    PORT_FN(0x8010C2B0, St1a_crowd_main),
    PORT_FN(0x8010C3CC, St1a_crowd_init),
    PORT_FN(0x8010C484, St1a_crowd_turn_cue),
    PORT_FN(0x8010C530, St1a_crowd_cell_cue),
    PORT_FN(0x8010C688, St1a_crowd_pose_cue),
    PORT_FN(0x8010C784, St1a_crowd_anim_cue),
    PORT_FN(0x8010C8A0, St1a_crowd_cell_flicker),
    PORT_FN(0x8010FDE0, St1a_figure_main),
    PORT_FN(0x8011146C, St1a_spark_actor_top),
    PORT_FN(0x801115A0, St1a_spark_actor_init),
    PORT_FN(0x80111658, St1a_spark_actor_perform),
    PORT_LIB_FN(0x80111BF0, Cast_uv_script8_start_a, kSparkFacesA),
    PORT_LIB_FN(0x80111C18, Cast_uv_script8_start_b, kSparkFacesB),
    PORT_LIB_FN(0x80111C40, St1a_uv_script8_step_62x58, kSparkGrid),
    PORT_FN(0x80111D88, St1a_spark_actor_spark),
    PORT_FN(0x80111E44, St1a_posed_model_main),
    PORT_LIB_FN(0x80111F40, St1a_uv_timed_start_a, kHoverTimedA),
    PORT_LIB_FN(0x80111F60, St1a_uv_timed_start_b, kHoverTimedB),
    PORT_LIB_FN(0x80111F80, St1a_uv_timed_step_62x58, kSparkGrid),
    PORT_FN(0x801120E4, St1a_hover_actor_bob_step),
    PORT_FN(0x80112134, St1a_hover_actor_init),
    PORT_FN(0x801121AC, St1a_hover_actor_bob_a),
    PORT_FN(0x80112284, St1a_hover_actor_bob_b),
    PORT_FN(0x801123AC, St1a_hover_actor_rise),
    PORT_FN(0x80112420, St1a_hover_actor_fly_a),
    PORT_FN(0x80112494, St1a_hover_actor_fly_b),
    PORT_FN(0x801124D0, St1a_hover_actor_play),
    PORT_FN(0x8011259C, St1a_hover_actor_top),
    PORT_FN(0x801125F8, St1a_cast1_main),
    PORT_FN(0x8011277C, St1a_cast1_init),
    PORT_FN(0x80112818, St1a_cast1_step_call),
    PORT_FN(0x80112854, St1a_cast1_step0),
    PORT_FN(0x80112954, St1a_cast1_step1),
    PORT_FN(0x80112AA0, St1a_cast1_step2),
    PORT_FN(0x80112C98, St1a_cast1_step3),
    PORT_FN(0x80112D7C, St1a_cast1_step4),
    PORT_FN(0x80112DF0, St1a_cast1_step5),
    PORT_FN(0x80112F48, St1a_cast1_step6),
    PORT_FN(0x801130A0, St1a_cast1_step7),
    PORT_FN(0x801130A8, St1a_cast1_face_start),
    PORT_FN(0x801130D0, St1a_cast1_face_step),
    PORT_FN(0x8011318C, St1a_cast2_dispatch),
    PORT_FN(0x801131DC, St1a_cast2_scene1_init),
    PORT_FN(0x80113460, St1a_cast2_scene1_run),
    PORT_FN(0x80113E04, St1a_cast2_scene2_init),
    PORT_FN(0x80113EE8, St1a_cast2_scene2_run),
    PORT_LIB_FN(0x80114478, Cast_uv_script8_start_a, kCast2FacesA),
    PORT_LIB_FN(0x801144A0, Cast_uv_script8_start_b, kCast2FacesB),
    PORT_LIB_FN(0x801144C8, Cast_uv_script8_step_42x51, kCast2Grid),
    PORT_FN(0x80114610, St1a_cast2_player_face_step),
    PORT_FN(0x801146D8, St1a_cast3_main),
    PORT_FN(0x80114A7C, St1a_cast3_init),
    PORT_LIB_FN(0x80114B20, Cast_uv_script8_start_a, kCast3FacesA),
    PORT_LIB_FN(0x80114B48, Cast_uv_script8_start_b, kCast3FacesB),
    PORT_LIB_FN(0x80114B70, Cast_uv_script8_step_51x55b, kCast3Grid),
    PORT_FN(0x80114CB8, St1a_cast4_main),
    PORT_FN(0x80114DD8, St1a_cast4_init),
    PORT_FN(0x80114E90, St1a_cast4_run),
    PORT_LIB_FN(0x801157D8, Cast_uv_script8_start_a, kCast4FacesA),
    PORT_LIB_FN(0x80115800, Cast_uv_script8_start_b, kCast4FacesB),
    PORT_LIB_FN(0x80115828, Cast_uv_script8_step_51x55, kCast4Grid),
    PORT_FN(0x80115970, St1a_cast5_main),
    PORT_FN(0x80115A90, St1a_cast5_init),
    PORT_FN(0x80115B48, St1a_cast5_run),
    PORT_LIB_FN(0x801165AC, Cast_uv_script8_start_a, kCast5FacesA),
    PORT_LIB_FN(0x801165D4, Cast_uv_script8_start_b, kCast5FacesB),
    PORT_LIB_FN(0x801165FC, Cast_uv_script8_step_42x64, kCast5Grid),
    PORT_LIB_FN(0x80117910, St1a_cut_cast_face_start_a, kCutTimedA),
    PORT_LIB_FN(0x80117930, St1a_cut_cast_face_start_b, kCutTimedB),
    PORT_LIB_FN(0x80117950, St1a_cut_cast_face_step, kSceneGrid),
    PORT_FN(0x80117AB4, St1a_cut_cast_model),
    PORT_FN(0x80117B0C, St1a_cut_cast_a_init),
    PORT_FN(0x80117B58, St1a_cut_cast_cut1),
    PORT_FN(0x80117BCC, St1a_cut_cast_cut2),
    PORT_FN(0x80117C8C, St1a_cut_cast_cut3),
    PORT_FN(0x80117D98, St1a_cut_cast_cut4),
    PORT_FN(0x80117E8C, St1a_cut_cast_cut5),
    PORT_FN(0x80117F2C, St1a_cut_cast_cut6),
    PORT_FN(0x8011801C, St1a_cut_cast_cut7),
    PORT_FN(0x8011803C, St1a_cut_cast_cut8),
    PORT_FN(0x80118138, St1a_cut_cast_a_main),
    PORT_FN(0x80118234, St1a_cut_cast_a_modes),
    PORT_FN(0x80118270, St1a_cut_cast_b_init),
    PORT_FN(0x801182DC, St1a_cut_cast_b_main),
    PORT_FN(0x801183A4, St1a_cut_cast_b_modes),
    PORT_FN(0x80118404, St1a_cut_cast_top),
    PORT_FN(0x80118440, St1a_scene_actor_main),
    PORT_FN(0x80118560, St1a_scene_actor_init),
    PORT_FN(0x80118638, St1a_scene_actor_script),
    PORT_FN(0x801190BC, St1a_scene_actor_idle),
    PORT_LIB_FN(0x801190C4, Cast_uv_script8_start_a, kSceneFacesA),
    PORT_LIB_FN(0x801190EC, Cast_uv_script8_start_b, kSceneFacesB),
    PORT_LIB_FN(0x80119114, St1a_scene_actor_face_step, kSceneGrid),
    PORT_FN(0x8011F3E0, St1a_puppet_main))
