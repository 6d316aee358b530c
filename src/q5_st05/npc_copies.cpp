// q5_st05's copy of the common talking character: its frame, its moving
// and talk behaviours and the dispatchers of their tables. The state
// dispatcher that heads the set (0x8010D400) is the stage's own.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

namespace q5_st05 {
namespace {

using stage_common::npc_choice_tables;
using stage_common::npc_frame_tables;
using stage_common::npc_idle_tables;
using stage_common::npc_speeds;
using stage_common::npc_wander_tables;
using stage_common::state_table;
using stage_common::Npc_facing_substate;
using stage_common::Npc_init;
using stage_common::Npc_main;
using stage_common::Npc_player_near;
using stage_common::Npc_talk_begin;
using stage_common::Npc_talk_check;
using stage_common::Npc_talk_gesture;
using stage_common::Npc_talk_step_dispatch;
using stage_common::Npc_talk_turn_back;
using stage_common::Npc_wait_then_choose;
using stage_common::Obj_substate_dispatch;

// The set's routines under the names the streets' catalogue gives them.
constexpr auto Npc_idle_start = stage_common::Npc_idle_setup;
// Npc_idle_start takes kIdleTables when it is registered, but this routine and the two after it
// are bound without a table. A new idle table address would therefore be passed to the start
// routine alone.
constexpr auto Npc_idle_wait = stage_common::Npc_idle_gesture_start;
constexpr auto Npc_idle_pose = stage_common::Npc_idle_gesture_end;
constexpr auto Npc_idle_pose_end = stage_common::Npc_idle_anim_end;
// The pace names stand for the library's shuttle routines, while the shuttle names further down
// stand for its loop routines. A search for Npc_shuttle_walk thus meets two routines: the
// library's own, called Npc_pace_walk here, and the local alias, which is Npc_loop_straight.
constexpr auto Npc_pace_init = stage_common::Npc_shuttle_setup;
constexpr auto Npc_pace_choose = stage_common::Npc_shuttle_choose;
constexpr auto Npc_pace_walk = stage_common::Npc_shuttle_walk;
constexpr auto Npc_pace_turn = stage_common::Npc_shuttle_turn_back;
constexpr auto Npc_pace_turn_pause = stage_common::Npc_shuttle_turn_look;
constexpr auto Npc_pace_pose_wait = stage_common::Npc_shuttle_gesture_start;
constexpr auto Npc_pace_pose_end = stage_common::Npc_shuttle_gesture_end;
constexpr auto Npc_pace_turn_home = stage_common::Npc_shuttle_turn_leg;
constexpr auto Npc_pace_blocked = stage_common::Npc_shuttle_blocked;
constexpr auto Npc_pace_blocked_pose = stage_common::Npc_shuttle_anim9_end;
// Reusing the shuttle names works because this file imports the library's names one by one. With a
// using-directive for all of stage_common, the unqualified Npc_shuttle_walk in the registration
// list would be ambiguous between this alias and the library routine.
constexpr auto Npc_shuttle_init = stage_common::Npc_loop_setup;
constexpr auto Npc_shuttle_choose = stage_common::Npc_loop_choose;
constexpr auto Npc_shuttle_walk = stage_common::Npc_loop_straight;
constexpr auto Npc_shuttle_arc = stage_common::Npc_loop_curve;
constexpr auto Npc_shuttle_turn = stage_common::Npc_loop_turn_around;
constexpr auto Npc_shuttle_blocked = stage_common::Npc_loop_blocked;
constexpr auto Npc_area_init = stage_common::Npc_wander_setup;
constexpr auto Npc_area_choose = stage_common::Npc_wander_choose;
constexpr auto Npc_area_walk = stage_common::Npc_wander_walk;
constexpr auto Npc_area_circle = stage_common::Npc_wander_circle;
constexpr auto Npc_area_turn = stage_common::Npc_wander_turn;
// The turn names do not line up between families: this one is the library's blocked routine,
// whereas its turn-back routine for the shuttle family is Npc_pace_turn.
constexpr auto Npc_area_turn_back = stage_common::Npc_wander_blocked;
// Bound at two addresses, 0x8010EDB0 and 0x8010F198, once for each of the first two talk step
// tables, so pointing this alias elsewhere changes both talks.
constexpr auto Npc_talk_face = stage_common::Npc_talk_listen;
constexpr auto Npc_talk_begin_front = stage_common::Npc_talk_fixed_begin;
constexpr auto Npc_talk_end_pose = stage_common::Npc_talk_fixed_listen;
constexpr auto Npc_talk_pose_resume = stage_common::Npc_talk_fixed_end;
constexpr auto Npc_talk_camera_begin = stage_common::Npc_talk_cam_begin;
constexpr auto Npc_talk_camera_wait = stage_common::Npc_talk_cam_open;
constexpr auto Npc_talk_camera_face = stage_common::Npc_talk_cam_listen;
constexpr auto Npc_talk_message_reopen = stage_common::Npc_talk_cam_resume;
constexpr auto Npc_talk_camera_end = stage_common::Npc_talk_cam_end;
constexpr auto Npc_talk_pose8_begin = stage_common::Npc_talk_pose_begin;
constexpr auto Npc_talk_pose8_wait = stage_common::Npc_talk_pose_listen;
constexpr auto Npc_talk_pose8_end = stage_common::Npc_talk_pose_end;
constexpr auto Npc_kind_gesture_anim = stage_common::Npc_gesture_anim;
// This name and the next are bound to kind tests, Is_kind_17 and Is_not_kind_57_76_77, although
// they read like Npc_kind_gesture_anim, which is bound to a gesture animation routine.
constexpr auto Npc_kind_stand_anim = stage_common::Is_kind_17;
constexpr auto Npc_kind_walk_anim = stage_common::Is_not_kind_57_76_77;
constexpr auto Npc_kind_speed = stage_common::Npc_move_speed;
// The flyer's file gives the same library routine the same local name for another address. The
// unnamed namespaces keep the two aliases apart.
constexpr auto Obj_free_self = stage_common::Obj_work960_release;

// The behaviours (by +9), the shadow rows by class and the data word
// stored in every work.
constexpr npc_frame_tables kNpcFrame{0x801310F4, 0x80130B8C, 0x801310DC};
// The same address closes kPaceTables, kShuttleTables and kAreaTables, so the choosing routines
// and Npc_kind_speed share one speed table. If it moves, all four places must change together.
constexpr npc_speeds kNpcSpeeds{0x8013106C};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kIdleSubstates{0x80131118};
// The gap up to the first of kPaceTables is 0x80131194 - 0x80131168 = 44 bytes, room for eleven
// 4-byte routine addresses. That equals the routines registered from Npc_pace_init to
// Npc_pace_blocked_pose, with Npc_wait_then_choose counted among them.
constexpr state_table kPaceSubstates{0x80131168};
// Here 0x80131220 - 0x80131204 leaves 28 bytes, or seven addresses, matching the seven routines
// registered after this table's dispatcher.
constexpr state_table kShuttleSubstates{0x80131204};
constexpr state_table kAreaSubstates{0x80131260};
constexpr state_table kTalkSteps{0x801312CC};
// Starts 16 bytes after kTalkSteps and ends 12 bytes later at kFrontTalkSteps, which is room for
// three steps: begin, face and turn back, without the gesture registered for the first talk.
constexpr state_table kTalkSteps2{0x801312DC};
constexpr state_table kFrontTalkSteps{0x801312E8};
// The 20 bytes before kPoseTalkSteps hold five addresses, as many as the camera talk routines from
// begin to end.
constexpr state_table kCameraTalkSteps{0x80131300};
constexpr state_table kPoseTalkSteps{0x80131314};
constexpr npc_idle_tables kIdleTables{0x80131128};
constexpr npc_choice_tables kPaceTables{0x80131194, 0x801311D4, 0x801311E4, 0x801311F4,
                                        0x8013106C};
// The first four tables lie 16 bytes apart, and the fourth ends at 0x80131260, where
// kAreaSubstates begins. None can grow in place without running into its neighbour.
constexpr npc_choice_tables kShuttleTables{0x80131220, 0x80131230, 0x80131240, 0x80131250,
                                           0x8013106C};
constexpr npc_wander_tables kAreaTables{0x8013127C, 0x8013129C, 0x801312BC, 0x8013106C};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

// Each row ties one address to a routine, and PORT_LIB_FN also passes the table that this copy
// works on. That is how one Obj_substate_dispatch serves four moving behaviours and one
// Npc_talk_step_dispatch serves five talks: only the table differs. Npc_wait_then_choose needs no
// table and stands at three addresses, one each for pace, shuttle and area. A row given the wrong
// table would still name a valid routine but run another behaviour's steps.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x8010D43C, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x8010D5FC, Npc_main, kNpcFrame),
    PORT_FN(0x8010D7B8, Obj_free_self),
    PORT_LIB_FN(0x8010D7D8, Obj_substate_dispatch, kIdleSubstates),
    PORT_LIB_FN(0x8010D814, Npc_idle_start, kIdleTables),
    PORT_FN(0x8010D884, Npc_idle_wait),
    PORT_FN(0x8010D8F8, Npc_idle_pose),
    PORT_FN(0x8010D960, Npc_idle_pose_end),
    PORT_LIB_FN(0x8010D97C, Obj_substate_dispatch, kPaceSubstates),
    PORT_LIB_FN(0x8010D9B8, Npc_pace_init, kPaceTables),
    PORT_LIB_FN(0x8010DA10, Npc_pace_choose, kPaceTables),
    PORT_FN(0x8010DB74, Npc_pace_walk),
    PORT_FN(0x8010DC58, Npc_wait_then_choose),
    PORT_FN(0x8010DC80, Npc_pace_turn),
    PORT_FN(0x8010DCFC, Npc_pace_turn_pause),
    PORT_FN(0x8010DD78, Npc_pace_pose_wait),
    PORT_FN(0x8010DDDC, Npc_pace_pose_end),
    PORT_FN(0x8010DEC4, Npc_pace_turn_home),
    PORT_FN(0x8010DF80, Npc_pace_blocked),
    PORT_FN(0x8010E024, Npc_pace_blocked_pose),
    PORT_LIB_FN(0x8010E068, Obj_substate_dispatch, kShuttleSubstates),
    PORT_FN(0x8010E0A4, Npc_shuttle_init),
    PORT_LIB_FN(0x8010E0D8, Npc_shuttle_choose, kShuttleTables),
    PORT_FN(0x8010E244, Npc_shuttle_walk),
    PORT_FN(0x8010E418, Npc_shuttle_arc),
    PORT_FN(0x8010E548, Npc_wait_then_choose),
    PORT_FN(0x8010E570, Npc_shuttle_turn),
    PORT_FN(0x8010E618, Npc_shuttle_blocked),
    PORT_LIB_FN(0x8010E6A4, Obj_substate_dispatch, kAreaSubstates),
    PORT_LIB_FN(0x8010E6E0, Npc_area_init, kAreaTables),
    PORT_LIB_FN(0x8010E73C, Npc_area_choose, kAreaTables),
    PORT_FN(0x8010E964, Npc_area_walk),
    PORT_FN(0x8010EB04, Npc_wait_then_choose),
    PORT_FN(0x8010EB2C, Npc_area_circle),
    PORT_FN(0x8010EBD4, Npc_area_turn),
    PORT_FN(0x8010EC38, Npc_area_turn_back),
    PORT_LIB_FN(0x8010EC88, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x8010ECC4, Npc_talk_begin),
    PORT_FN(0x8010EDB0, Npc_talk_face),
    PORT_FN(0x8010EE84, Npc_talk_gesture),
    PORT_FN(0x8010EF28, Npc_facing_substate),
    PORT_FN(0x8010EFAC, Npc_talk_turn_back),
    PORT_LIB_FN(0x8010F070, Npc_talk_step_dispatch, kTalkSteps2),
    PORT_FN(0x8010F0AC, Npc_talk_begin),
    PORT_FN(0x8010F198, Npc_talk_face),
    PORT_FN(0x8010F26C, Npc_talk_turn_back),
    PORT_LIB_FN(0x8010F330, Npc_talk_step_dispatch, kFrontTalkSteps),
    PORT_FN(0x8010F36C, Npc_talk_begin_front),
    PORT_FN(0x8010F4C0, Npc_talk_end_pose),
    PORT_FN(0x8010F510, Npc_talk_pose_resume),
    PORT_LIB_FN(0x8010F574, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x8010F5B0, Npc_talk_camera_begin),
    PORT_FN(0x8010F710, Npc_talk_camera_wait),
    PORT_FN(0x8010F798, Npc_talk_camera_face),
    PORT_FN(0x8010F850, Npc_talk_message_reopen),
    PORT_FN(0x8010F8A8, Npc_talk_camera_end),
    PORT_LIB_FN(0x8010F97C, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x8010F9B8, Npc_talk_pose8_begin),
    PORT_FN(0x8010FAA0, Npc_talk_pose8_wait),
    PORT_FN(0x8010FB20, Npc_talk_pose8_end),
    PORT_FN(0x8010FBC0, Npc_talk_check),
    PORT_FN(0x8010FC28, Npc_kind_gesture_anim),
    PORT_FN(0x8010FCC8, Npc_kind_stand_anim),
    PORT_FN(0x8010FCD8, Npc_kind_walk_anim),
    PORT_LIB_FN(0x8010FD18, Npc_kind_speed, kNpcSpeeds),
    PORT_FN(0x8010FD68, Npc_player_near))
