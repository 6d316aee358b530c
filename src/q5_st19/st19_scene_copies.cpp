// q5_st19's long event scene: its phase dispatcher and phases, the reload
// step, the step routines, the room switch, the effect pair and the two
// global face channels.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_scene.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The scene's phases: set-up, play, finish.
constexpr state_table kScenePhases{0x80118510};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_scene_copies,
    PORT_LIB_FN(0x801103A0, Obj_state4_dispatch, kScenePhases),
    PORT_FN(0x801103DC, St19_event_setup),
    PORT_FN(0x80110630, St19_event_play),
    PORT_FN(0x801106C4, St19_event_finish),
    PORT_FN(0x801108C8, St19_step_player_enter),
    PORT_FN(0x801109C0, St19_step_walk_faces),
    PORT_FN(0x80110AB8, Obj_nop),
    PORT_FN(0x80110AC0, St19_step_faces_5_8),
    PORT_FN(0x80110BD0, St19_step_cast_spawn),
    PORT_FN(0x80110C88, St19_step_cast_b2),
    PORT_FN(0x80110CCC, St19_step_face_10),
    PORT_FN(0x80110D14, St19_step_faces_10_12),
    PORT_FN(0x80110DAC, St19_step_cast_b4),
    PORT_FN(0x80110DF0, St19_step_face_14),
    PORT_FN(0x80110E44, St19_step_faces_15_17),
    PORT_FN(0x80110F00, St19_step_cast_b6),
    PORT_FN(0x80110F44, St19_step_faces_17_18),
    PORT_FN(0x80110FE0, St19_step_cast_b8),
    PORT_FN(0x80111024, St19_step_cast_b9),
    PORT_FN(0x801110B4, St19_step_cast_b10),
    PORT_FN(0x80111144, St19_step_cast_b11_12),
    PORT_FN(0x8011119C, St19_step_faces_20_25),
    PORT_FN(0x8011122C, St19_step_cast_b13),
    PORT_FN(0x8011125C, St19_step_shake_start),
    PORT_FN(0x801113C4, St19_step_shake_room0),
    PORT_FN(0x80111458, St19_step_shake_room1),
    PORT_FN(0x80111564, St19_step_shake_cast_show),
    PORT_FN(0x80111634, St19_step_shake_walk),
    PORT_FN(0x801117A8, St19_step_scene_reload),
    PORT_FN(0x801119DC, St19_step_pair1),
    PORT_FN(0x80111A78, St19_step_shake_end),
    PORT_FN(0x80111B1C, St19_room_switch),
    PORT_LIB_FN(0x80111C08, Cast_uv_global_start, kSt19GlobalFaceScripts),
    PORT_LIB_FN(0x80111C6C, Cast_uv_global_step, kSt19GlobalFaces),
    PORT_FN(0x80111D50, St19_finish_obj_spawn),
    PORT_FN(0x80111DE4, St19_pair_spawn))
