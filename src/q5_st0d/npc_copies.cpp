// q5_st0d's copy of the townsfolk (the common talking character): its
// frame, its standing, patrolling, wandering and roaming behaviours, its
// talk behaviours and their support routines (the kind-17 talk dispatch is the
// first copy in state_dispatch_copies.cpp). Rows whose library body bears
// another name carry the harbour's name.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/field/npc_action.h"
#include "src/stage_common/npc.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The character's states by +8: start-up, frame, release; the frame's
// behaviours, shadow records and +16 value; the walk speeds by kind.
constexpr state_table kNpcStates{0x8010E1E4};
// Bound to both Npc_init and Npc_main, so set-up and the frame routine work from the same three
// addresses.
constexpr npc_frame_tables kNpcFrame{0x8010E1F0, 0x8010DC88, 0x8010E1D8};
// The address 0x8010E168 is repeated in the shuttle, loop, action and wander tables below. If the
// speed table moves, all five constants must change together, or the behaviours would walk at
// speeds from different data.
constexpr npc_speeds kNpcSpeeds{0x8010E168};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x8010E214};
// Eleven 32-bit entries fit before the choice rows: 0x8010E290 - 0x8010E264 = 44 bytes. That
// matches the eleven patrol routines registered from 0x80105984 to 0x80105FF0, so an entry 11
// would already be choice data.
constexpr state_table kShuttleSubstates{0x8010E264};
// 28 bytes up to 0x8010E31C leave room for seven entries, as many as the routines registered from
// 0x801060A4's neighbour 0x80106070 to 0x801065E4.
constexpr state_table kLoopSubstates{0x8010E300};
// Again 28 bytes, up to 0x8010E378, for the seven routines from 0x801066AC to 0x80106C04, which
// carry the harbour's roam names.
constexpr state_table kWanderSubstates{0x8010E35C};
constexpr state_table kTalkSteps{0x8010E3C8};
// The shorter talk: 12 bytes, or three entries, against 16 bytes for kTalkSteps. Its open, listen
// and restore rows start at 0x80107078, with no gesture row among them.
constexpr state_table kTalkSteps5{0x8010E3D8};
constexpr state_table kFixedTalkSteps{0x8010E3E4};
constexpr state_table kCameraTalkSteps{0x8010E3FC};
constexpr state_table kPoseTalkSteps{0x8010E410};
constexpr npc_idle_tables kStandTables{0x8010E224};
// Holds the same five addresses as kActionTables, but with the speeds last instead of second.
// Npc_patrol_start takes this order and Npc_patrol_choose the other, so the two initialisers can't
// be swapped or copied across.
constexpr npc_choice_tables kShuttleTables{0x8010E290, 0x8010E2D0, 0x8010E2E0, 0x8010E2F0,
                                           0x8010E168};
// Only the choosing routine, Npc_loop_choose2, is bound to these; Npc_loop_setup is registered
// without a table.
constexpr npc_choice_tables kLoopTables{0x8010E31C, 0x8010E32C, 0x8010E33C, 0x8010E34C,
                                        0x8010E168};
// The patrol's choice rows, speeds and walk-on, stand and turn-back waits.
constexpr npc_action_tables kActionTables{0x8010E290, 0x8010E168, 0x8010E2D0, 0x8010E2E0,
                                          0x8010E2F0};
// Shared by the set-up and the choice of the roam behaviour, so both see the same rows.
constexpr npc_wander_tables kWanderTables{0x8010E378, 0x8010E398, 0x8010E3B8, 0x8010E168};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

// Each row ties a guest address to a library body; the LIB forms also bind a table, and the ROW
// forms give the harbour's name first and the library's second. The two sets of names overlap:
// Npc_wander_walk is the harbour's name for Npc_loop_straight at 0x80106210, but the library body
// behind Npc_roam_walk at 0x80106930. One body may serve several addresses, as
// Npc_talk_step_dispatch does with four different step tables, so the address and table tell such
// rows apart, not the name.
PORT_GAME_FILE(npc_copies,
    PORT_FN(0x80105784, Obj_work960_release),
    PORT_ROW(0x80105850, Npc_idle_wait, Npc_idle_gesture_start),
    PORT_ROW(0x801058C4, Npc_gesture_end, Npc_idle_gesture_end),
    PORT_ROW(0x8010592C, Npc_anim_end_reset, Npc_idle_anim_end),
    PORT_LIB_ROW(0x801059DC, Npc_patrol_choose, Npc_action_pick, kActionTables),
    PORT_ROW(0x80105B40, Npc_patrol_walk, Npc_shuttle_walk),
    PORT_ROW(0x80105C24, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x80105C4C, Npc_patrol_turn_back, Npc_shuttle_turn_back),
    PORT_ROW(0x80105CC8, Npc_patrol_look_turn, Npc_shuttle_turn_look),
    PORT_ROW(0x80105D44, Npc_patrol_look_wait, Npc_shuttle_gesture_start),
    PORT_ROW(0x80105DA8, Npc_patrol_look_gesture, Npc_shuttle_gesture_end),
    PORT_ROW(0x80105E90, Npc_patrol_resume_turn, Npc_shuttle_turn_leg),
    PORT_ROW(0x80105F4C, Npc_patrol_blocked, Npc_shuttle_blocked),
    PORT_ROW(0x80105FF0, Npc_patrol_gesture_end, Npc_shuttle_anim9_end),
    PORT_ROW(0x80106070, Npc_wander_start, Npc_loop_setup),
    PORT_ROW(0x80106210, Npc_wander_walk, Npc_loop_straight),
    PORT_ROW(0x801063E4, Npc_wander_arc, Npc_loop_curve),
    PORT_ROW(0x80106514, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x8010653C, Npc_wander_turn, Npc_loop_turn_around),
    PORT_ROW(0x801065E4, Npc_wander_blocked, Npc_loop_blocked),
    PORT_ROW(0x80106930, Npc_roam_walk, Npc_wander_walk),
    PORT_ROW(0x80106AD0, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x80106AF8, Npc_roam_circle, Npc_wander_circle),
    PORT_ROW(0x80106BA0, Npc_roam_turn, Npc_wander_turn),
    PORT_ROW(0x80106C04, Npc_roam_turn_around, Npc_wander_blocked),
    PORT_ROW(0x80106C90, Npc_talk_open, Npc_talk_begin),
    PORT_FN(0x80106D7C, Npc_talk_listen),
    PORT_FN(0x80106E50, Npc_talk_gesture),
    PORT_FN(0x80106EF4, Npc_facing_substate),
    PORT_ROW(0x80106F78, Npc_talk_restore, Npc_talk_turn_back),
    PORT_ROW(0x80107078, Npc_talk_open, Npc_talk_begin),
    PORT_FN(0x80107164, Npc_talk_listen),
    PORT_ROW(0x80107238, Npc_talk_restore, Npc_talk_turn_back),
    PORT_ROW(0x80107338, Npc_talk52_open, Npc_talk_fixed_begin),
    PORT_ROW(0x8010748C, Npc_talk52_wait, Npc_talk_fixed_listen),
    PORT_ROW(0x801074DC, Npc_talk52_end, Npc_talk_fixed_end),
    PORT_ROW(0x8010757C, Npc_talk17_open, Npc_talk_cam_begin),
    PORT_ROW(0x801076DC, Npc_talk17_request, Npc_talk_cam_open),
    PORT_ROW(0x80107764, Npc_talk17_wait, Npc_talk_cam_listen),
    PORT_ROW(0x8010781C, Npc_talk17_resume, Npc_talk_cam_resume),
    PORT_ROW(0x80107874, Npc_talk17_restore, Npc_talk_cam_end),
    PORT_ROW(0x80107984, Npc_talk73_open, Npc_talk_pose_begin),
    PORT_ROW(0x80107A6C, Npc_talk73_wait, Npc_talk_pose_listen),
    PORT_ROW(0x80107AEC, Npc_talk73_restore, Npc_talk_pose_end),
    PORT_FN(0x80107B8C, Npc_talk_check),
    PORT_FN(0x80107BF4, Npc_gesture_anim),
    PORT_ROW(0x80107C94, Npc_stand_anim, Is_kind_17),
    PORT_ROW(0x80107CA4, Npc_walk_anim, Is_not_kind_57_76_77),
    PORT_FN(0x80107D34, Npc_player_near),
    PORT_LIB_FN(0x801053CC, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80105408, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x801055C8, Npc_main, kNpcFrame),
    PORT_LIB_FN(0x801057A4, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_ROW(0x801057E0, Npc_idle_start, Npc_idle_setup, kStandTables),
    PORT_LIB_FN(0x80105948, Obj_substate_dispatch, kShuttleSubstates),
    PORT_LIB_ROW(0x80105984, Npc_patrol_start, Npc_shuttle_setup, kShuttleTables),
    PORT_LIB_FN(0x80106034, Obj_substate_dispatch, kLoopSubstates),
    PORT_LIB_ROW(0x801060A4, Npc_wander_choose, Npc_loop_choose2, kLoopTables),
    PORT_LIB_FN(0x80106670, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_ROW(0x801066AC, Npc_roam_start, Npc_wander_setup, kWanderTables),
    PORT_LIB_ROW(0x80106708, Npc_roam_choose, Npc_wander_choose, kWanderTables),
    PORT_LIB_ROW(0x80106C54, Npc_talk_dispatch, Npc_talk_step_dispatch, kTalkSteps),
    PORT_LIB_ROW(0x8010703C, Npc_talk_dispatch, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_LIB_ROW(0x801072FC, Npc_talk_dispatch, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_LIB_ROW(0x80107948, Npc_talk_dispatch, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_LIB_ROW(0x80107CE4, Npc_walk_speed, Npc_move_speed, kNpcSpeeds))
