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
constexpr npc_frame_tables kNpcFrame{0x8010E1F0, 0x8010DC88, 0x8010E1D8};
constexpr npc_speeds kNpcSpeeds{0x8010E168};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x8010E214};
constexpr state_table kShuttleSubstates{0x8010E264};
constexpr state_table kLoopSubstates{0x8010E300};
constexpr state_table kWanderSubstates{0x8010E35C};
constexpr state_table kTalkSteps{0x8010E3C8};
constexpr state_table kTalkSteps5{0x8010E3D8};
constexpr state_table kFixedTalkSteps{0x8010E3E4};
constexpr state_table kCameraTalkSteps{0x8010E3FC};
constexpr state_table kPoseTalkSteps{0x8010E410};
constexpr npc_idle_tables kStandTables{0x8010E224};
constexpr npc_choice_tables kShuttleTables{0x8010E290, 0x8010E2D0, 0x8010E2E0, 0x8010E2F0,
                                           0x8010E168};
constexpr npc_choice_tables kLoopTables{0x8010E31C, 0x8010E32C, 0x8010E33C, 0x8010E34C,
                                        0x8010E168};
// The patrol's choice rows, speeds and walk-on, stand and turn-back waits.
constexpr npc_action_tables kActionTables{0x8010E290, 0x8010E168, 0x8010E2D0, 0x8010E2E0,
                                          0x8010E2F0};
constexpr npc_wander_tables kWanderTables{0x8010E378, 0x8010E398, 0x8010E3B8, 0x8010E168};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(npc_copies,
    PORT_FN(0x80105784, Obj_work960_release),
    ::port::fn_entry{0x80105850, "Npc_idle_wait", &::port::game_fn_entry<Npc_idle_gesture_start>},
    ::port::fn_entry{0x801058C4, "Npc_gesture_end", &::port::game_fn_entry<Npc_idle_gesture_end>},
    ::port::fn_entry{0x8010592C, "Npc_anim_end_reset", &::port::game_fn_entry<Npc_idle_anim_end>},
    ::port::fn_entry{0x801059DC, "Npc_patrol_choose", &::port::lib_fn_entry<Npc_action_pick, kActionTables>},
    ::port::fn_entry{0x80105B40, "Npc_patrol_walk", &::port::game_fn_entry<Npc_shuttle_walk>},
    ::port::fn_entry{0x80105C24, "Npc_pause", &::port::game_fn_entry<Npc_wait_then_choose>},
    ::port::fn_entry{0x80105C4C, "Npc_patrol_turn_back", &::port::game_fn_entry<Npc_shuttle_turn_back>},
    ::port::fn_entry{0x80105CC8, "Npc_patrol_look_turn", &::port::game_fn_entry<Npc_shuttle_turn_look>},
    ::port::fn_entry{0x80105D44, "Npc_patrol_look_wait", &::port::game_fn_entry<Npc_shuttle_gesture_start>},
    ::port::fn_entry{0x80105DA8, "Npc_patrol_look_gesture", &::port::game_fn_entry<Npc_shuttle_gesture_end>},
    ::port::fn_entry{0x80105E90, "Npc_patrol_resume_turn", &::port::game_fn_entry<Npc_shuttle_turn_leg>},
    ::port::fn_entry{0x80105F4C, "Npc_patrol_blocked", &::port::game_fn_entry<Npc_shuttle_blocked>},
    ::port::fn_entry{0x80105FF0, "Npc_patrol_gesture_end", &::port::game_fn_entry<Npc_shuttle_anim9_end>},
    ::port::fn_entry{0x80106070, "Npc_wander_start", &::port::game_fn_entry<Npc_loop_setup>},
    ::port::fn_entry{0x80106210, "Npc_wander_walk", &::port::game_fn_entry<Npc_loop_straight>},
    ::port::fn_entry{0x801063E4, "Npc_wander_arc", &::port::game_fn_entry<Npc_loop_curve>},
    ::port::fn_entry{0x80106514, "Npc_pause", &::port::game_fn_entry<Npc_wait_then_choose>},
    ::port::fn_entry{0x8010653C, "Npc_wander_turn", &::port::game_fn_entry<Npc_loop_turn_around>},
    ::port::fn_entry{0x801065E4, "Npc_wander_blocked", &::port::game_fn_entry<Npc_loop_blocked>},
    ::port::fn_entry{0x80106930, "Npc_roam_walk", &::port::game_fn_entry<Npc_wander_walk>},
    ::port::fn_entry{0x80106AD0, "Npc_pause", &::port::game_fn_entry<Npc_wait_then_choose>},
    ::port::fn_entry{0x80106AF8, "Npc_roam_circle", &::port::game_fn_entry<Npc_wander_circle>},
    ::port::fn_entry{0x80106BA0, "Npc_roam_turn", &::port::game_fn_entry<Npc_wander_turn>},
    ::port::fn_entry{0x80106C04, "Npc_roam_turn_around", &::port::game_fn_entry<Npc_wander_blocked>},
    ::port::fn_entry{0x80106C90, "Npc_talk_open", &::port::game_fn_entry<Npc_talk_begin>},
    PORT_FN(0x80106D7C, Npc_talk_listen),
    PORT_FN(0x80106E50, Npc_talk_gesture),
    PORT_FN(0x80106EF4, Npc_facing_substate),
    ::port::fn_entry{0x80106F78, "Npc_talk_restore", &::port::game_fn_entry<Npc_talk_turn_back>},
    ::port::fn_entry{0x80107078, "Npc_talk_open", &::port::game_fn_entry<Npc_talk_begin>},
    PORT_FN(0x80107164, Npc_talk_listen),
    ::port::fn_entry{0x80107238, "Npc_talk_restore", &::port::game_fn_entry<Npc_talk_turn_back>},
    ::port::fn_entry{0x80107338, "Npc_talk52_open", &::port::game_fn_entry<Npc_talk_fixed_begin>},
    ::port::fn_entry{0x8010748C, "Npc_talk52_wait", &::port::game_fn_entry<Npc_talk_fixed_listen>},
    ::port::fn_entry{0x801074DC, "Npc_talk52_end", &::port::game_fn_entry<Npc_talk_fixed_end>},
    ::port::fn_entry{0x8010757C, "Npc_talk17_open", &::port::game_fn_entry<Npc_talk_cam_begin>},
    ::port::fn_entry{0x801076DC, "Npc_talk17_request", &::port::game_fn_entry<Npc_talk_cam_open>},
    ::port::fn_entry{0x80107764, "Npc_talk17_wait", &::port::game_fn_entry<Npc_talk_cam_listen>},
    ::port::fn_entry{0x8010781C, "Npc_talk17_resume", &::port::game_fn_entry<Npc_talk_cam_resume>},
    ::port::fn_entry{0x80107874, "Npc_talk17_restore", &::port::game_fn_entry<Npc_talk_cam_end>},
    ::port::fn_entry{0x80107984, "Npc_talk73_open", &::port::game_fn_entry<Npc_talk_pose_begin>},
    ::port::fn_entry{0x80107A6C, "Npc_talk73_wait", &::port::game_fn_entry<Npc_talk_pose_listen>},
    ::port::fn_entry{0x80107AEC, "Npc_talk73_restore", &::port::game_fn_entry<Npc_talk_pose_end>},
    PORT_FN(0x80107B8C, Npc_talk_check),
    PORT_FN(0x80107BF4, Npc_gesture_anim),
    ::port::fn_entry{0x80107C94, "Npc_stand_anim", &::port::game_fn_entry<Is_kind_17>},
    ::port::fn_entry{0x80107CA4, "Npc_walk_anim", &::port::game_fn_entry<Is_not_kind_57_76_77>},
    PORT_FN(0x80107D34, Npc_player_near),
    PORT_LIB_FN(0x801053CC, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80105408, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x801055C8, Npc_main, kNpcFrame),
    PORT_LIB_FN(0x801057A4, Obj_substate_dispatch, kStandSubstates),
    ::port::fn_entry{0x801057E0, "Npc_idle_start", &::port::lib_fn_entry<Npc_idle_setup, kStandTables>},
    PORT_LIB_FN(0x80105948, Obj_substate_dispatch, kShuttleSubstates),
    ::port::fn_entry{0x80105984, "Npc_patrol_start", &::port::lib_fn_entry<Npc_shuttle_setup, kShuttleTables>},
    PORT_LIB_FN(0x80106034, Obj_substate_dispatch, kLoopSubstates),
    ::port::fn_entry{0x801060A4, "Npc_wander_choose", &::port::lib_fn_entry<Npc_loop_choose2, kLoopTables>},
    PORT_LIB_FN(0x80106670, Obj_substate_dispatch, kWanderSubstates),
    ::port::fn_entry{0x801066AC, "Npc_roam_start", &::port::lib_fn_entry<Npc_wander_setup, kWanderTables>},
    ::port::fn_entry{0x80106708, "Npc_roam_choose", &::port::lib_fn_entry<Npc_wander_choose, kWanderTables>},
    ::port::fn_entry{0x80106C54, "Npc_talk_dispatch", &::port::lib_fn_entry<Npc_talk_step_dispatch, kTalkSteps>},
    ::port::fn_entry{0x8010703C, "Npc_talk_dispatch", &::port::lib_fn_entry<Npc_talk_step_dispatch, kTalkSteps5>},
    ::port::fn_entry{0x801072FC, "Npc_talk_dispatch", &::port::lib_fn_entry<Npc_talk_step_dispatch, kFixedTalkSteps>},
    ::port::fn_entry{0x80107948, "Npc_talk_dispatch", &::port::lib_fn_entry<Npc_talk_step_dispatch, kPoseTalkSteps>},
    ::port::fn_entry{0x80107CE4, "Npc_walk_speed", &::port::lib_fn_entry<Npc_move_speed, kNpcSpeeds>})
