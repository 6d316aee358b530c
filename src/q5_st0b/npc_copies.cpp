// q5_st0b's copy of the common talking character: its frame, its moving
// and talk behaviours and the dispatchers of their tables, on the NPC data
// of this overlay.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The character's states by +8: start-up, frame, release.
constexpr state_table kNpcStates{0x8011B170};
// The behaviours (by +9), the shadow rows by class and the 12-byte table
// named in every work.
constexpr npc_frame_tables kNpcFrame{0x8011B17C, 0x8011AC14, 0x8011B164};
// The same address ends the patrol, loop and box tables below, so one change to the speed data
// reaches Npc_move_speed and the routines bound to those three; keep the four in step.
constexpr npc_speeds kNpcSpeeds{0x8011B0F4};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x8011B1A0};
// Room for eleven four-byte entries before the next table: 0x8011B21C - 0x8011B1F0 = 44 bytes.
// That matches the eleven rows from Npc_shuttle_setup to Npc_shuttle_anim9_end, so an added
// sub-state would run into kPatrolTables' first table.
constexpr state_table kPatrolSubstates{0x8011B1F0};
// 28 bytes up to 0x8011B2A8, seven entries, matching the seven rows after this table's dispatcher.
constexpr state_table kLoopSubstates{0x8011B28C};
// Also 28 bytes, up to 0x8011B304, for the seven rows from Npc_wander_setup to Npc_wander_blocked.
constexpr state_table kBoxSubstates{0x8011B2E8};
// Four entries, 0x8011B354 to 0x8011B364, so step numbers in +843 only have meaning together with
// the table the current behaviour uses.
constexpr state_table kTalkSteps{0x8011B354};
// Three entries: this talk has begin, listen and turn-back rows but no gesture row, so its
// turn-back can't share a step number with the four-entry table's last step.
constexpr state_table kTalkSteps5{0x8011B364};
constexpr state_table kFixedTalkSteps{0x8011B370};
// 20 bytes up to 0x8011B39C, five entries for the five camera talk rows.
constexpr state_table kCameraTalkSteps{0x8011B388};
constexpr state_table kPoseTalkSteps{0x8011B39C};
constexpr npc_idle_tables kStandTables{0x8011B1B0};
// The values fill the struct by position, so their order matters. The first table spans 64 bytes
// (0x8011B21C to 0x8011B25C), the next two 16 bytes each.
constexpr npc_choice_tables kPatrolTables{0x8011B21C, 0x8011B25C, 0x8011B26C, 0x8011B27C,
                                          0x8011B0F4};
// Same struct as the patrol's, but here the first table has only 16 bytes before the next one, so
// an index valid for the patrol's may run past this one.
constexpr npc_choice_tables kLoopTables{0x8011B2A8, 0x8011B2B8, 0x8011B2C8, 0x8011B2D8,
                                        0x8011B0F4};
// Two tables of 32 bytes, then one of 16 that ends where kTalkSteps begins.
constexpr npc_wander_tables kBoxTables{0x8011B304, 0x8011B324, 0x8011B344, 0x8011B0F4};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

// Rows run by rising address, which puts each behaviour's dispatcher just ahead of its routines.
// One library body can serve several addresses: Obj_substate_dispatch appears four times and
// differs only in the table bound to it, while Npc_wait_then_choose appears three times with no
// table at all. Binding the wrong table would still compile, since the sub-state and talk tables
// share one type.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x801072A0, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x801072DC, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x8010749C, Npc_main, kNpcFrame),
    PORT_FN(0x80107658, Obj_work960_release),
    PORT_LIB_FN(0x80107678, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_FN(0x801076B4, Npc_idle_setup, kStandTables),
    PORT_FN(0x80107724, Npc_idle_gesture_start),
    PORT_FN(0x80107798, Npc_idle_gesture_end),
    PORT_FN(0x80107800, Npc_idle_anim_end),
    PORT_LIB_FN(0x8010781C, Obj_substate_dispatch, kPatrolSubstates),
    PORT_LIB_FN(0x80107858, Npc_shuttle_setup, kPatrolTables),
    PORT_LIB_FN(0x801078B0, Npc_shuttle_choose, kPatrolTables),
    PORT_FN(0x80107A14, Npc_shuttle_walk),
    PORT_FN(0x80107AF8, Npc_wait_then_choose),
    PORT_FN(0x80107B20, Npc_shuttle_turn_back),
    PORT_FN(0x80107B9C, Npc_shuttle_turn_look),
    PORT_FN(0x80107C18, Npc_shuttle_gesture_start),
    PORT_FN(0x80107C7C, Npc_shuttle_gesture_end),
    PORT_FN(0x80107D64, Npc_shuttle_turn_leg),
    PORT_FN(0x80107E20, Npc_shuttle_blocked),
    PORT_FN(0x80107EC4, Npc_shuttle_anim9_end),
    PORT_LIB_FN(0x80107F08, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80107F44, Npc_loop_setup),
    PORT_LIB_FN(0x80107F78, Npc_loop_choose2, kLoopTables),
    PORT_FN(0x801080E4, Npc_loop_straight),
    PORT_FN(0x801082B8, Npc_loop_curve),
    PORT_FN(0x801083E8, Npc_wait_then_choose),
    PORT_FN(0x80108410, Npc_loop_turn_around),
    PORT_FN(0x801084B8, Npc_loop_blocked),
    PORT_LIB_FN(0x80108544, Obj_substate_dispatch, kBoxSubstates),
    PORT_LIB_FN(0x80108580, Npc_wander_setup, kBoxTables),
    PORT_LIB_FN(0x801085DC, Npc_wander_choose2, kBoxTables),
    PORT_FN(0x80108804, Npc_wander_walk),
    PORT_FN(0x801089A4, Npc_wait_then_choose),
    PORT_FN(0x801089CC, Npc_wander_circle),
    PORT_FN(0x80108A74, Npc_wander_turn),
    PORT_FN(0x80108AD8, Npc_wander_blocked),
    PORT_LIB_FN(0x80108B28, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x80108B64, Npc_talk_begin),
    PORT_FN(0x80108C50, Npc_talk_listen),
    PORT_FN(0x80108D24, Npc_talk_gesture),
    PORT_FN(0x80108DC8, Npc_facing_substate),
    PORT_FN(0x80108E4C, Npc_talk_turn_back),
    PORT_LIB_FN(0x80108F10, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_FN(0x80108F4C, Npc_talk_begin),
    PORT_FN(0x80109038, Npc_talk_listen),
    PORT_FN(0x8010910C, Npc_talk_turn_back),
    PORT_LIB_FN(0x801091D0, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_FN(0x8010920C, Npc_talk_fixed_begin),
    PORT_FN(0x80109360, Npc_talk_fixed_listen),
    PORT_FN(0x801093B0, Npc_talk_fixed_end),
    PORT_LIB_FN(0x80109414, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x80109450, Npc_talk_cam_begin),
    PORT_FN(0x801095B0, Npc_talk_cam_open),
    PORT_FN(0x80109638, Npc_talk_cam_listen),
    PORT_FN(0x801096F0, Npc_talk_cam_resume),
    PORT_FN(0x80109748, Npc_talk_cam_end),
    PORT_LIB_FN(0x8010981C, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x80109858, Npc_talk_pose_begin),
    PORT_FN(0x80109940, Npc_talk_pose_listen),
    PORT_FN(0x801099C0, Npc_talk_pose_end),
    PORT_FN(0x80109A60, Npc_talk_check),
    PORT_FN(0x80109AC8, Npc_gesture_anim),
    PORT_FN(0x80109B68, Npc_stand_anim),
    PORT_FN(0x80109B78, Npc_walk_anim),
    PORT_LIB_FN(0x80109BB8, Npc_move_speed, kNpcSpeeds),
    PORT_FN(0x80109C08, Npc_player_near))
