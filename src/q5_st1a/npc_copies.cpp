// q5_st1a's copy of the common talking character: its frame, its standing,
// walking, roaming and zone behaviours, its talk behaviours and their
// support routines, and three empty routines at the head of the overlay.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The character's states by +8; the frame's behaviours, shadow records and
// +16 value; the walk speeds by kind.
constexpr state_table kNpcStates{0x80131B90};
// The set-up and the frame routine are both bound to this one block, so a changed address reaches
// both.
constexpr npc_frame_tables kNpcFrame{0x80131B9C, 0x80131634, 0x80131B84};
// The same address closes the walk, roam and zone tables below. The four places must agree, or a
// behaviour would take its speeds from another table than Npc_kind_speed does.
constexpr npc_speeds kNpcSpeeds{0x80131B14};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kIdleSubstates{0x80131BC0};
// Walk, roam and zone share one dispatcher body, Obj_substate_dispatch. The table bound in the row
// is what makes each a behaviour of its own.
constexpr state_table kWalkSubstates{0x80131C10};
constexpr state_table kRoamSubstates{0x80131CAC};
constexpr state_table kZoneSubstates{0x80131D08};
// Five step tables serve one dispatcher body, Npc_talk_step_dispatch, one for each talk behaviour.
// Their rows below each stand directly before the step routines of that behaviour.
constexpr state_table kTalkSteps{0x80131D74};
constexpr state_table kTalkSteps5{0x80131D84};
constexpr state_table kNearTalkSteps{0x80131D90};
constexpr state_table kCameraTalkSteps{0x80131DA8};
constexpr state_table kPoseTalkSteps{0x80131DBC};
constexpr npc_idle_tables kIdleTables{0x80131BD0};
// Bound to both the start and the pick of the walk, so the two work from the same choices. The
// fifth address is the speed table of kNpcSpeeds.
constexpr npc_choice_tables kWalkTables{0x80131C3C, 0x80131C7C, 0x80131C8C, 0x80131C9C,
                                        0x80131B14};
// Only the pick takes this block; the roam's start is a plain row without tables, unlike the
// starts of the walk and the zone.
constexpr npc_choice_tables kRoamTables{0x80131CC8, 0x80131CD8, 0x80131CE8, 0x80131CF8,
                                        0x80131B14};
constexpr npc_wander_tables kZoneTables{0x80131D24, 0x80131D44, 0x80131D64, 0x80131B14};

// This stage's names of the set's routines.
constexpr auto Obj_free_self = Obj_work960_release;
// These are compile-time aliases, not wrappers: a row with the left name runs the library body on
// the right. The two name sets overlap in places, so check the right-hand side before changing a
// row.
constexpr auto Npc_idle_start = Npc_idle_setup;
constexpr auto Npc_idle_wait = Npc_idle_gesture_start;
// The library's Npc_idle_anim_end goes by Npc_anim_end_reset here, because this stage gives the
// name Npc_idle_anim_end to another body, the library's Npc_idle_gesture_end. That one has no
// alias, which would clash with the library's name; its row uses PORT_ROW, which takes name and
// body separately.
constexpr auto Npc_anim_end_reset = Npc_idle_anim_end;
constexpr auto Npc_walk_start = Npc_shuttle_setup;
// Despite its name this belongs to the walk, the library's shuttle set. The library's own wander
// set is the zone behaviour further down.
constexpr auto Npc_wander_pick = Npc_shuttle_choose;
constexpr auto Npc_walk_step = Npc_shuttle_walk;
// One body fills three rows, one each in the walk, the roam and the zone, so a change to it
// reaches all three behaviours.
constexpr auto Npc_timer_substate1 = Npc_wait_then_choose;
// Easily confused with Npc_turn_home below: Npc_turn_leg is the library's turn_back, while the
// library's turn_leg is Npc_turn_home.
constexpr auto Npc_turn_leg = Npc_shuttle_turn_back;
constexpr auto Npc_turn_then_wait = Npc_shuttle_turn_look;
constexpr auto Npc_wait_idle_anim = Npc_shuttle_gesture_start;
constexpr auto Npc_patrol_resume = Npc_shuttle_gesture_end;
constexpr auto Npc_turn_home = Npc_shuttle_turn_leg;
constexpr auto Npc_patrol_wait_check = Npc_shuttle_blocked;
constexpr auto Npc_anim_end_walk = Npc_shuttle_anim9_end;
// From here to Npc_roam_wait_check the names map the roam onto the library's loop set.
constexpr auto Npc_roam_start = Npc_loop_setup;
constexpr auto Npc_roam_pick = Npc_loop_choose2;
constexpr auto Npc_roam_step = Npc_loop_straight;
constexpr auto Npc_arc_step = Npc_loop_curve;
constexpr auto Npc_turn_step_limit = Npc_loop_turn_around;
constexpr auto Npc_roam_wait_check = Npc_loop_blocked;
// The zone behaviour is the library's wander set, down to Npc_turn_about.
constexpr auto Npc_zone_start = Npc_wander_setup;
constexpr auto Npc_zone_pick = Npc_wander_choose2;
constexpr auto Npc_zone_step = Npc_wander_walk;
constexpr auto Npc_circle_step = Npc_wander_circle;
constexpr auto Npc_turn_resume = Npc_wander_turn;
constexpr auto Npc_turn_about = Npc_wander_blocked;
// Used by the first two talk behaviours, which also share Npc_talk_begin and Npc_talk_turn_back
// under their library names.
constexpr auto Npc_talk_face = Npc_talk_listen;
constexpr auto Npc_talk_face_anim = Npc_talk_gesture;
constexpr auto Npc_talk_begin_near = Npc_talk_fixed_begin;
// The two endings differ: Npc_talk_wait_end is the listening step, and Npc_talk_anim_end is the
// closing one.
constexpr auto Npc_talk_wait_end = Npc_talk_fixed_listen;
constexpr auto Npc_talk_anim_end = Npc_talk_fixed_end;
constexpr auto Npc_talk_begin_camera = Npc_talk_cam_begin;
constexpr auto Npc_talk_camera_wait = Npc_talk_cam_open;
// The names run one step out of line with the library's: Npc_talk_camera_end is the listening
// step, and the library's cam_end is Npc_talk_camera_turn_back.
constexpr auto Npc_talk_camera_end = Npc_talk_cam_listen;
constexpr auto Npc_talk_message_220 = Npc_talk_cam_resume;
constexpr auto Npc_talk_camera_turn_back = Npc_talk_cam_end;
constexpr auto Npc_talk_begin_anim8 = Npc_talk_pose_begin;
constexpr auto Npc_talk_wait_anim9 = Npc_talk_pose_listen;
constexpr auto Npc_talk_anim_turn_back = Npc_talk_pose_end;
constexpr auto Npc_kind_idle_anim = Npc_gesture_anim;
constexpr auto Npc_kind_is_17 = Is_kind_17;
constexpr auto Npc_kind_walks = Is_not_kind_57_76_77;
constexpr auto Npc_kind_speed = Npc_move_speed;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// Rows run in address order, with each dispatcher before the routines of its behaviour. A body may
// stand at several addresses, as Npc_talk_begin does at two, and each address needs its row even
// when the body is the same.
PORT_GAME_FILE(npc_copies,
    PORT_FN(0x80100CA4, Obj_nop),
    PORT_FN(0x80100CAC, Obj_nop),
    PORT_FN(0x80100CB4, Obj_nop),
    PORT_LIB_FN(0x80109540, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x8010957C, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x8010973C, Npc_main, kNpcFrame),
    PORT_FN(0x801098F8, Obj_free_self),
    PORT_LIB_FN(0x80109918, Obj_substate_dispatch, kIdleSubstates),
    PORT_LIB_FN(0x80109954, Npc_idle_start, kIdleTables),
    PORT_FN(0x801099C4, Npc_idle_wait),
    // The library names this body Npc_idle_gesture_end.
    PORT_ROW(0x80109A38, Npc_idle_anim_end, Npc_idle_gesture_end),
    PORT_FN(0x80109AA0, Npc_anim_end_reset),
    PORT_LIB_FN(0x80109ABC, Obj_substate_dispatch, kWalkSubstates),
    PORT_LIB_FN(0x80109AF8, Npc_walk_start, kWalkTables),
    PORT_LIB_FN(0x80109B50, Npc_wander_pick, kWalkTables),
    PORT_FN(0x80109CB4, Npc_walk_step),
    PORT_FN(0x80109D98, Npc_timer_substate1),
    PORT_FN(0x80109DC0, Npc_turn_leg),
    PORT_FN(0x80109E3C, Npc_turn_then_wait),
    PORT_FN(0x80109EB8, Npc_wait_idle_anim),
    PORT_FN(0x80109F1C, Npc_patrol_resume),
    PORT_FN(0x8010A004, Npc_turn_home),
    PORT_FN(0x8010A0C0, Npc_patrol_wait_check),
    PORT_FN(0x8010A164, Npc_anim_end_walk),
    PORT_LIB_FN(0x8010A1A8, Obj_substate_dispatch, kRoamSubstates),
    PORT_FN(0x8010A1E4, Npc_roam_start),
    PORT_LIB_FN(0x8010A218, Npc_roam_pick, kRoamTables),
    PORT_FN(0x8010A384, Npc_roam_step),
    PORT_FN(0x8010A558, Npc_arc_step),
    PORT_FN(0x8010A688, Npc_timer_substate1),
    PORT_FN(0x8010A6B0, Npc_turn_step_limit),
    PORT_FN(0x8010A758, Npc_roam_wait_check),
    PORT_LIB_FN(0x8010A7E4, Obj_substate_dispatch, kZoneSubstates),
    PORT_LIB_FN(0x8010A820, Npc_zone_start, kZoneTables),
    PORT_LIB_FN(0x8010A87C, Npc_zone_pick, kZoneTables),
    PORT_FN(0x8010AAA4, Npc_zone_step),
    PORT_FN(0x8010AC44, Npc_timer_substate1),
    PORT_FN(0x8010AC6C, Npc_circle_step),
    PORT_FN(0x8010AD14, Npc_turn_resume),
    PORT_FN(0x8010AD78, Npc_turn_about),
    PORT_LIB_FN(0x8010ADC8, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x8010AE04, Npc_talk_begin),
    PORT_FN(0x8010AEF0, Npc_talk_face),
    PORT_FN(0x8010AFC4, Npc_talk_face_anim),
    PORT_FN(0x8010B068, Npc_facing_substate),
    PORT_FN(0x8010B0EC, Npc_talk_turn_back),
    PORT_LIB_FN(0x8010B1B0, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_FN(0x8010B1EC, Npc_talk_begin),
    PORT_FN(0x8010B2D8, Npc_talk_face),
    PORT_FN(0x8010B3AC, Npc_talk_turn_back),
    PORT_LIB_FN(0x8010B470, Npc_talk_step_dispatch, kNearTalkSteps),
    PORT_FN(0x8010B4AC, Npc_talk_begin_near),
    PORT_FN(0x8010B600, Npc_talk_wait_end),
    PORT_FN(0x8010B650, Npc_talk_anim_end),
    PORT_LIB_FN(0x8010B6B4, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x8010B6F0, Npc_talk_begin_camera),
    PORT_FN(0x8010B850, Npc_talk_camera_wait),
    PORT_FN(0x8010B8D8, Npc_talk_camera_end),
    PORT_FN(0x8010B990, Npc_talk_message_220),
    PORT_FN(0x8010B9E8, Npc_talk_camera_turn_back),
    PORT_LIB_FN(0x8010BABC, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x8010BAF8, Npc_talk_begin_anim8),
    PORT_FN(0x8010BBE0, Npc_talk_wait_anim9),
    PORT_FN(0x8010BC60, Npc_talk_anim_turn_back),
    PORT_FN(0x8010BD00, Npc_talk_check),
    PORT_FN(0x8010BD68, Npc_kind_idle_anim),
    PORT_FN(0x8010BE08, Npc_kind_is_17),
    PORT_FN(0x8010BE18, Npc_kind_walks),
    PORT_LIB_FN(0x8010BE58, Npc_kind_speed, kNpcSpeeds),
    PORT_FN(0x8010BEA8, Npc_player_near))
