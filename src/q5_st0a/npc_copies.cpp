// q5_st0a's copy of the common talking character: its frame, its moving
// and talk behaviours and the dispatchers of their tables. The state
// dispatcher that heads the set (0x80104A18) is bound with the grunt.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"
#include "src/q5_st0a/st0a_grunt.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The behaviours (by +9), the shadow rows by class and the 12-byte table
// named in every work.
constexpr npc_frame_tables kNpcFrame{0x80115EFC, 0x80115994, 0x80115EE4};
// This address also ends the patrol, loop and box tables below, so the choosing routines and
// Npc_move_speed work from one speed table. If it moves, change all four places together.
constexpr npc_speeds kNpcSpeeds{0x80115E74};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x80115F20};
// The 44 bytes up to kPatrolTables at 0x80115F9C leave room for eleven 32-bit addresses, which
// matches the eleven routines bound below from Npc_shuttle_setup to Npc_shuttle_anim9_end.
constexpr state_table kPatrolSubstates{0x80115F70};
// From 0x8011600C to kLoopTables at 0x80116028 is 28 bytes, or seven 32-bit addresses, as many as
// the routines from Npc_loop_setup to Npc_loop_blocked.
constexpr state_table kLoopSubstates{0x8011600C};
// Also 28 bytes before its choice tables begin, matching the seven routines from Npc_wander_setup
// to Npc_wander_blocked.
constexpr state_table kBoxSubstates{0x80116068};
// Sixteen bytes separate this from kTalkSteps5, room for four 32-bit step addresses.
constexpr state_table kTalkSteps{0x801160D4};
// Twelve bytes, so three steps against four in kTalkSteps. Its dispatcher is followed below by
// second bindings of begin, listen and turn back, with no gesture routine among them.
constexpr state_table kTalkSteps5{0x801160E4};
constexpr state_table kFixedTalkSteps{0x801160F0};
// Twenty bytes up to kPoseTalkSteps hold five addresses, in keeping with the five camera talk
// routines bound below.
constexpr state_table kCameraTalkSteps{0x80116108};
constexpr state_table kPoseTalkSteps{0x8011611C};
// Starts 16 bytes after kStandSubstates, directly behind room for four sub-state addresses.
constexpr npc_idle_tables kStandTables{0x80115F30};
// The first table spans 64 bytes and the next three 16 each, ending where kLoopSubstates starts.
// The last address is the shared speed table.
constexpr npc_choice_tables kPatrolTables{0x80115F9C, 0x80115FDC, 0x80115FEC, 0x80115FFC,
                                          0x80115E74};
// Same type as the patrol's set, but here the first table is only 16 bytes from the second, so an
// index valid for the patrol's first table may run past this one.
constexpr npc_choice_tables kLoopTables{0x80116028, 0x80116038, 0x80116048, 0x80116058,
                                        0x80115E74};
constexpr npc_wander_tables kBoxTables{0x80116084, 0x801160A4, 0x801160C4, 0x80115E74};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

// One body may serve several addresses: Npc_wait_then_choose is bound three times, once each for
// the patrol, loop and box sets. The dispatchers repeat too, and there only the table passed as
// the last argument tells the bindings apart, so a swapped table would run another behaviour's
// sub-states. Keep each address with its own table.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x80104A54, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80104C14, Npc_main, kNpcFrame),
    PORT_FN(0x80104DD0, Obj_free_self),
    PORT_LIB_FN(0x80104DF0, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_FN(0x80104E2C, Npc_idle_setup, kStandTables),
    PORT_FN(0x80104E9C, Npc_idle_gesture_start),
    PORT_FN(0x80104F10, Npc_idle_gesture_end),
    PORT_FN(0x80104F78, Npc_idle_anim_end),
    PORT_LIB_FN(0x80104F94, Obj_substate_dispatch, kPatrolSubstates),
    PORT_LIB_FN(0x80104FD0, Npc_shuttle_setup, kPatrolTables),
    PORT_LIB_FN(0x80105028, Npc_shuttle_choose, kPatrolTables),
    PORT_FN(0x8010518C, Npc_shuttle_walk),
    PORT_FN(0x80105270, Npc_wait_then_choose),
    PORT_FN(0x80105298, Npc_shuttle_turn_back),
    PORT_FN(0x80105314, Npc_shuttle_turn_look),
    PORT_FN(0x80105390, Npc_shuttle_gesture_start),
    PORT_FN(0x801053F4, Npc_shuttle_gesture_end),
    PORT_FN(0x801054DC, Npc_shuttle_turn_leg),
    PORT_FN(0x80105598, Npc_shuttle_blocked),
    PORT_FN(0x8010563C, Npc_shuttle_anim9_end),
    PORT_LIB_FN(0x80105680, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x801056BC, Npc_loop_setup),
    PORT_LIB_FN(0x801056F0, Npc_loop_choose, kLoopTables),
    PORT_FN(0x8010585C, Npc_loop_straight),
    PORT_FN(0x80105A30, Npc_loop_curve),
    PORT_FN(0x80105B60, Npc_wait_then_choose),
    PORT_FN(0x80105B88, Npc_loop_turn_around),
    PORT_FN(0x80105C30, Npc_loop_blocked),
    PORT_LIB_FN(0x80105CBC, Obj_substate_dispatch, kBoxSubstates),
    PORT_LIB_FN(0x80105CF8, Npc_wander_setup, kBoxTables),
    PORT_LIB_FN(0x80105D54, Npc_wander_choose, kBoxTables),
    PORT_FN(0x80105F7C, Npc_wander_walk),
    PORT_FN(0x8010611C, Npc_wait_then_choose),
    PORT_FN(0x80106144, Npc_wander_circle),
    PORT_FN(0x801061EC, Npc_wander_turn),
    PORT_FN(0x80106250, Npc_wander_blocked),
    PORT_LIB_FN(0x801062A0, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x801062DC, Npc_talk_begin),
    PORT_FN(0x801063C8, Npc_talk_listen),
    PORT_FN(0x8010649C, Npc_talk_gesture),
    PORT_FN(0x80106540, Npc_facing_substate),
    PORT_FN(0x801065C4, Npc_talk_turn_back),
    PORT_LIB_FN(0x80106688, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_FN(0x801066C4, Npc_talk_begin),
    PORT_FN(0x801067B0, Npc_talk_listen),
    PORT_FN(0x80106884, Npc_talk_turn_back),
    PORT_LIB_FN(0x80106948, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_FN(0x80106984, Npc_talk_fixed_begin),
    PORT_FN(0x80106AD8, Npc_talk_fixed_listen),
    PORT_FN(0x80106B28, Npc_talk_fixed_end),
    PORT_LIB_FN(0x80106B8C, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x80106BC8, Npc_talk_cam_begin),
    PORT_FN(0x80106D28, Npc_talk_cam_open),
    PORT_FN(0x80106DB0, Npc_talk_cam_listen),
    PORT_FN(0x80106E68, Npc_talk_cam_resume),
    PORT_FN(0x80106EC0, Npc_talk_cam_end),
    PORT_LIB_FN(0x80106F94, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x80106FD0, Npc_talk_pose_begin),
    PORT_FN(0x801070B8, Npc_talk_pose_listen),
    PORT_FN(0x80107138, Npc_talk_pose_end),
    PORT_FN(0x801071D8, Npc_talk_check),
    PORT_FN(0x80107240, Npc_gesture_anim),
    PORT_FN(0x801072E0, Npc_stand_anim),
    PORT_FN(0x801072F0, Npc_walk_anim),
    PORT_LIB_FN(0x80107330, Npc_move_speed, kNpcSpeeds),
    PORT_FN(0x80107380, Npc_player_near))
