// q5_st13's copy of the common talking character: its frame, its moving
// and talk behaviours and the dispatchers of their tables. The dispatcher
// of the short talk's steps (0x8010AB84) is a row of
// state_dispatch_copies.cpp.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The character's states by +8: start-up, frame.
constexpr state_table kNpcStates{0x80118208};
// The behaviours (by +9), the shadow rows by class and the 12-byte record
// named in every work.
constexpr npc_frame_tables kNpcFrame{0x80118214, 0x80117CAC, 0x801181FC};
// The same address, 0x8011818C, closes kShuttleTables, kLoopTables and kWanderTables, so the
// moving behaviours and Npc_move_speed read one speed table. If it moves, change all four places
// together.
constexpr npc_speeds kNpcSpeeds{0x8011818C};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x80118238};
// The next table starts at 0x801182B4, 44 bytes on, which is room for eleven 4-byte addresses.
// That equals the eleven shuttle rows from Npc_shuttle_setup to Npc_shuttle_anim9_end, with the
// shared wait counted among them.
constexpr state_table kShuttleSubstates{0x80118288};
// 28 bytes lie before kLoopTables at 0x80118340: seven addresses, as many as the rows from
// Npc_loop_setup to Npc_loop_blocked.
constexpr state_table kLoopSubstates{0x80118324};
// Also 28 bytes long up to kWanderTables, enough for the seven rows from Npc_wander_setup to
// Npc_wander_blocked.
constexpr state_table kWanderSubstates{0x80118380};
// Indexed by the talk step at +843, not by the sub-state at +10, so its row uses
// Npc_talk_step_dispatch where the moving behaviours use Obj_substate_dispatch.
constexpr state_table kTalkSteps{0x801183EC};
constexpr state_table kFixedTalkSteps{0x80118408};
// 20 bytes separate this from kPoseTalkSteps, room for five addresses and so for the five steps
// begin, open, listen, resume and end.
constexpr state_table kCameraTalkSteps{0x80118420};
constexpr state_table kPoseTalkSteps{0x80118434};
constexpr npc_idle_tables kStandTables{0x80118248};
// The first four addresses are this behaviour's own and the last is the shared speed table. Setup
// and choose receive the same record, so the two cannot work from different choice data.
constexpr npc_choice_tables kShuttleTables{0x801182B4, 0x801182F4, 0x80118304, 0x80118314,
                                           0x8011818C};
// Same record type as the shuttle's, with the loop's own four addresses 16 bytes apart. Only
// Npc_loop_choose takes it; Npc_loop_setup is a plain row without tables.
constexpr npc_choice_tables kLoopTables{0x80118340, 0x80118350, 0x80118360, 0x80118370,
                                        0x8011818C};
// Has a type of its own with one address fewer than the shuttle and loop records, so it can't be
// passed to their choosers.
constexpr npc_wander_tables kWanderTables{0x8011839C, 0x801183BC, 0x801183DC, 0x8011818C};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// Some bodies stand at several addresses, and each address needs its own row. Npc_wait_then_choose
// serves the shuttle (0x8010976C), the loop (0x8010A05C) and the wander (0x8010A618).
// Npc_talk_begin, Npc_talk_listen and Npc_talk_turn_back appear twice, the second set from
// 0x8010ABC0 on, just after the short talk's dispatcher at 0x8010AB84. An edit to one of these
// bodies therefore reaches several behaviours at once.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x80108F14, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80108F50, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80109110, Npc_main, kNpcFrame),
    PORT_FN(0x801092CC, Obj_work960_release),
    PORT_LIB_FN(0x801092EC, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_FN(0x80109328, Npc_idle_setup, kStandTables),
    PORT_FN(0x80109398, Npc_idle_gesture_start),
    PORT_FN(0x8010940C, Npc_idle_gesture_end),
    PORT_FN(0x80109474, Npc_idle_anim_end),
    PORT_LIB_FN(0x80109490, Obj_substate_dispatch, kShuttleSubstates),
    PORT_LIB_FN(0x801094CC, Npc_shuttle_setup, kShuttleTables),
    PORT_LIB_FN(0x80109524, Npc_shuttle_choose, kShuttleTables),
    PORT_FN(0x80109688, Npc_shuttle_walk),
    PORT_FN(0x8010976C, Npc_wait_then_choose),
    PORT_FN(0x80109794, Npc_shuttle_turn_back),
    PORT_FN(0x80109810, Npc_shuttle_turn_look),
    PORT_FN(0x8010988C, Npc_shuttle_gesture_start),
    PORT_FN(0x801098F0, Npc_shuttle_gesture_end),
    PORT_FN(0x801099D8, Npc_shuttle_turn_leg),
    PORT_FN(0x80109A94, Npc_shuttle_blocked),
    PORT_FN(0x80109B38, Npc_shuttle_anim9_end),
    PORT_LIB_FN(0x80109B7C, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80109BB8, Npc_loop_setup),
    PORT_LIB_FN(0x80109BEC, Npc_loop_choose, kLoopTables),
    PORT_FN(0x80109D58, Npc_loop_straight),
    PORT_FN(0x80109F2C, Npc_loop_curve),
    PORT_FN(0x8010A05C, Npc_wait_then_choose),
    PORT_FN(0x8010A084, Npc_loop_turn_around),
    PORT_FN(0x8010A12C, Npc_loop_blocked),
    PORT_LIB_FN(0x8010A1B8, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_FN(0x8010A1F4, Npc_wander_setup, kWanderTables),
    PORT_LIB_FN(0x8010A250, Npc_wander_choose, kWanderTables),
    PORT_FN(0x8010A478, Npc_wander_walk),
    PORT_FN(0x8010A618, Npc_wait_then_choose),
    PORT_FN(0x8010A640, Npc_wander_circle),
    PORT_FN(0x8010A6E8, Npc_wander_turn),
    PORT_FN(0x8010A74C, Npc_wander_blocked),
    PORT_LIB_FN(0x8010A79C, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x8010A7D8, Npc_talk_begin),
    PORT_FN(0x8010A8C4, Npc_talk_listen),
    PORT_FN(0x8010A998, Npc_talk_gesture),
    PORT_FN(0x8010AA3C, Npc_facing_substate),
    PORT_FN(0x8010AAC0, Npc_talk_turn_back),
    PORT_FN(0x8010ABC0, Npc_talk_begin),
    PORT_FN(0x8010ACAC, Npc_talk_listen),
    PORT_FN(0x8010AD80, Npc_talk_turn_back),
    PORT_LIB_FN(0x8010AE44, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_FN(0x8010AE80, Npc_talk_fixed_begin),
    PORT_FN(0x8010AFD4, Npc_talk_fixed_listen),
    PORT_FN(0x8010B024, Npc_talk_fixed_end),
    PORT_LIB_FN(0x8010B088, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x8010B0C4, Npc_talk_cam_begin),
    PORT_FN(0x8010B224, Npc_talk_cam_open),
    PORT_FN(0x8010B2AC, Npc_talk_cam_listen),
    PORT_FN(0x8010B364, Npc_talk_cam_resume),
    PORT_FN(0x8010B3BC, Npc_talk_cam_end),
    PORT_LIB_FN(0x8010B490, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x8010B4CC, Npc_talk_pose_begin),
    PORT_FN(0x8010B5B4, Npc_talk_pose_listen),
    PORT_FN(0x8010B634, Npc_talk_pose_end),
    PORT_FN(0x8010B6D4, Npc_talk_check),
    PORT_FN(0x8010B73C, Npc_gesture_anim),
    PORT_FN(0x8010B7DC, Npc_stand_anim),
    PORT_FN(0x8010B7EC, Npc_walk_anim),
    PORT_LIB_FN(0x8010B82C, Npc_move_speed, kNpcSpeeds),
    PORT_FN(0x8010B87C, Npc_player_near))
