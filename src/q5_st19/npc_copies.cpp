// q5_st19's copy of the common townspeople: the set's frame and start-up,
// its standing, pacing, looping and box behaviours with their dispatchers,
// the five talk behaviours' dispatchers and steps, and the small routines
// they share, on stage 19's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/npc_action.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

namespace q5_st19 {
namespace {

using stage_common::npc_action_tables;
using stage_common::npc_choice_tables;
using stage_common::npc_frame_tables;
using stage_common::npc_idle_tables;
using stage_common::npc_speeds;
using stage_common::npc_wander_tables;
using stage_common::state_table;
using stage_common::Npc_facing_substate;
using stage_common::Npc_gesture_anim;
using stage_common::Npc_init;
using stage_common::Npc_loop_choose2;
using stage_common::Npc_main;
using stage_common::Npc_player_near;
using stage_common::Npc_talk_begin;
using stage_common::Npc_talk_check;
using stage_common::Npc_talk_step_dispatch;
using stage_common::Npc_talk_turn_back;
using stage_common::Obj_state_dispatch;
using stage_common::Obj_substate_dispatch;

// The set's routines under the names this stage's catalogue gives them.
constexpr auto Obj_free_wrapper = stage_common::Obj_work960_release;
// Each constant from here on is bound to an existing library routine at compile time, so it adds a
// name and no second body. Changing one of those bodies for this stage's sake would also change it
// for whoever else uses the library. A stage-only difference needs its own routine bound here, or
// different table contents.
constexpr auto Npc_stand_init = stage_common::Npc_idle_setup;
constexpr auto Npc_stand_wait = stage_common::Npc_idle_gesture_start;
constexpr auto Npc_stand_gesture = stage_common::Npc_idle_gesture_end;
constexpr auto Npc_stand_gesture_end = stage_common::Npc_idle_anim_end;
constexpr auto Npc_pace_init = stage_common::Npc_shuttle_setup;
// Unlike the nine pace steps bound to the shuttle routines, this one comes from the general action
// picker. It takes npc_action_tables, which is why the pace behaviour has a second table constant,
// kPaceChoice.
constexpr auto Npc_pace_choose = stage_common::Npc_action_pick2;
constexpr auto Npc_pace_walk = stage_common::Npc_shuttle_walk;
// One body stands behind three rows of the list below, 0x801016CC, 0x80101FBC and 0x80102578, in
// the pace, loop and box groups. A change to it therefore reaches all three behaviours.
constexpr auto Npc_timer_wait = stage_common::Npc_wait_then_choose;
constexpr auto Npc_pace_turn_back = stage_common::Npc_shuttle_turn_back;
constexpr auto Npc_pace_turn_end = stage_common::Npc_shuttle_turn_look;
constexpr auto Npc_pace_look = stage_common::Npc_shuttle_gesture_start;
constexpr auto Npc_pace_look_end = stage_common::Npc_shuttle_gesture_end;
constexpr auto Npc_pace_turn_home = stage_common::Npc_shuttle_turn_leg;
constexpr auto Npc_pace_meet_player = stage_common::Npc_shuttle_blocked;
constexpr auto Npc_pace_gesture_end = stage_common::Npc_shuttle_anim9_end;
constexpr auto Npc_loop_init = stage_common::Npc_loop_setup;
constexpr auto Npc_loop_choose = Npc_loop_choose2;
constexpr auto Npc_loop_walk = stage_common::Npc_loop_straight;
constexpr auto Npc_loop_arc = stage_common::Npc_loop_curve;
constexpr auto Npc_loop_turn = stage_common::Npc_loop_turn_around;
constexpr auto Npc_loop_meet_player = stage_common::Npc_loop_blocked;
constexpr auto Npc_box_init = stage_common::Npc_wander_setup;
constexpr auto Npc_box_choose = stage_common::Npc_wander_choose2;
constexpr auto Npc_box_walk = stage_common::Npc_wander_walk;
constexpr auto Npc_circle_walk = stage_common::Npc_wander_circle;
constexpr auto Npc_turn_to_heading = stage_common::Npc_wander_turn;
constexpr auto Npc_turn_around = stage_common::Npc_wander_blocked;
// Registered for both of the first two talk groups, at 0x80102824 and 0x80102C0C, as are
// Npc_talk_begin and Npc_talk_turn_back. Npc_talk_anim_play appears in the first group only.
constexpr auto Npc_talk_face = stage_common::Npc_talk_listen;
constexpr auto Npc_talk_anim_play = stage_common::Npc_talk_gesture;
constexpr auto Npc_talk_begin_front_test = stage_common::Npc_talk_fixed_begin;
constexpr auto Npc_talk_end_anim = stage_common::Npc_talk_fixed_listen;
constexpr auto Npc_talk_anim_done = stage_common::Npc_talk_fixed_end;
constexpr auto Npc_cam_talk_begin = stage_common::Npc_talk_cam_begin;
constexpr auto Npc_cam_talk_request = stage_common::Npc_talk_cam_open;
constexpr auto Npc_cam_talk_wait = stage_common::Npc_talk_cam_listen;
constexpr auto Npc_cam_talk_resume = stage_common::Npc_talk_cam_resume;
constexpr auto Npc_cam_talk_end = stage_common::Npc_talk_cam_end;
constexpr auto Npc_talk8_begin = stage_common::Npc_talk_pose_begin;
constexpr auto Npc_talk8_wait = stage_common::Npc_talk_pose_listen;
constexpr auto Npc_talk8_end = stage_common::Npc_talk_pose_end;
constexpr auto Npc_is_kind17 = stage_common::Is_kind_17;
// Bound to the library's test on kinds 57, 76 and 77, from the kind predicates. Its row passes no
// table, so changing this stage's tables cannot alter the kinds it tests.
constexpr auto Npc_walk_anim = stage_common::Is_not_kind_57_76_77;
constexpr auto Npc_kind_speed = stage_common::Npc_move_speed;

// The set's states by +8 (start-up, frame, release); the frame's
// behaviours by +9, the shadow rows by kind and the talk box kept in +16;
// the walking speeds by kind.
constexpr state_table kNpcStates{0x80117794};
// The behaviour table at 0x801177A0 ends where kStandSubstates begins, at 0x801177C4. Those 36
// bytes fit nine 32-bit entries, matching the nine dispatchers registered below: four moving and
// five talking.
constexpr npc_frame_tables kNpcFrame{0x801177A0, 0x80117238, 0x80117788};
// The same address, 0x80117718, is also written into kPaceTables, kPaceChoice, kLoopTables and
// kBoxTables. If the speed table moves, all five constants must change together, or the behaviours
// will read different speeds.
constexpr npc_speeds kSpeeds{0x80117718};
// The moving behaviours' sub-states (by +10) and the talk behaviours'
// steps (by +843).
constexpr state_table kStandSubstates{0x801177C4};
// The 44 bytes up to the choice rows at 0x80117840 fit eleven entries, one for each of the eleven
// pace routines. An added sub-state would run into those rows.
constexpr state_table kPaceSubstates{0x80117814};
// Seven entries fit before kLoopTables' first address, 0x801178CC, equal to the seven loop
// routines, with the shared timer wait counted among them.
constexpr state_table kLoopSubstates{0x801178B0};
// Also room for seven, from 0x8011790C to 0x80117928, where the box's choices start.
constexpr state_table kBoxSubstates{0x8011790C};
constexpr state_table kTalkSteps{0x80117978};
// Only 12 bytes lie between this table and the next, enough for three steps: begin, face and turn
// back. The first talk table has 16 bytes, enough for four.
constexpr state_table kTalkSteps2{0x80117988};
constexpr state_table kFrontTalkSteps{0x80117994};
// The 20 bytes before kTalk8Steps fit five entries, as many as there are camera talk routines.
constexpr state_table kCameraTalkSteps{0x801179AC};
constexpr state_table kTalk8Steps{0x801179C0};
// The stand times; the pace's choice rows and walk, stand and turn-back
// times; the loop's choices, times and turn limits; the box's choices,
// walk-or-run picks and times.
constexpr npc_idle_tables kStandTables{0x801177D4};
// Used by the pace set-up only. The speeds come last in this type.
constexpr npc_choice_tables kPaceTables{0x80117840, 0x80117880, 0x80117890, 0x801178A0,
                                        0x80117718};
// Holds the same five addresses as kPaceTables, but with the speeds second instead of last,
// because the picker takes another struct. Both are filled by position, so copying one list into
// the other would still compile while handing over speeds as times. Edit the two together.
constexpr npc_action_tables kPaceChoice{0x80117840, 0x80117718, 0x80117880, 0x80117890,
                                        0x801178A0};
// The four loop tables lie 16 bytes apart, from 0x801178CC to 0x801178FC, and the last ends where
// kBoxSubstates starts.
constexpr npc_choice_tables kLoopTables{0x801178CC, 0x801178DC, 0x801178EC, 0x801178FC,
                                        0x80117718};
constexpr npc_wander_tables kBoxTables{0x80117928, 0x80117948, 0x80117968, 0x80117718};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

// Rows run in ascending address order, grouped by behaviour with its dispatcher first. PORT_LIB_FN
// rows also name the table constant their routine works on, while PORT_FN rows give none.
// Obj_substate_dispatch appears four times and Npc_talk_step_dispatch five, and only the table
// tells those rows apart, so a swapped constant would run another behaviour's steps.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x80100E74, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80100EB0, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80101070, Npc_main, kNpcFrame),
    PORT_FN(0x8010122C, Obj_free_wrapper),
    PORT_LIB_FN(0x8010124C, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_FN(0x80101288, Npc_stand_init, kStandTables),
    PORT_FN(0x801012F8, Npc_stand_wait),
    PORT_FN(0x8010136C, Npc_stand_gesture),
    PORT_FN(0x801013D4, Npc_stand_gesture_end),
    PORT_LIB_FN(0x801013F0, Obj_substate_dispatch, kPaceSubstates),
    PORT_LIB_FN(0x8010142C, Npc_pace_init, kPaceTables),
    PORT_LIB_FN(0x80101484, Npc_pace_choose, kPaceChoice),
    PORT_FN(0x801015E8, Npc_pace_walk),
    PORT_FN(0x801016CC, Npc_timer_wait),
    PORT_FN(0x801016F4, Npc_pace_turn_back),
    PORT_FN(0x80101770, Npc_pace_turn_end),
    PORT_FN(0x801017EC, Npc_pace_look),
    PORT_FN(0x80101850, Npc_pace_look_end),
    PORT_FN(0x80101938, Npc_pace_turn_home),
    PORT_FN(0x801019F4, Npc_pace_meet_player),
    PORT_FN(0x80101A98, Npc_pace_gesture_end),
    PORT_LIB_FN(0x80101ADC, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80101B18, Npc_loop_init),
    PORT_LIB_FN(0x80101B4C, Npc_loop_choose, kLoopTables),
    PORT_FN(0x80101CB8, Npc_loop_walk),
    PORT_FN(0x80101E8C, Npc_loop_arc),
    PORT_FN(0x80101FBC, Npc_timer_wait),
    PORT_FN(0x80101FE4, Npc_loop_turn),
    PORT_FN(0x8010208C, Npc_loop_meet_player),
    PORT_LIB_FN(0x80102118, Obj_substate_dispatch, kBoxSubstates),
    PORT_LIB_FN(0x80102154, Npc_box_init, kBoxTables),
    PORT_LIB_FN(0x801021B0, Npc_box_choose, kBoxTables),
    PORT_FN(0x801023D8, Npc_box_walk),
    PORT_FN(0x80102578, Npc_timer_wait),
    PORT_FN(0x801025A0, Npc_circle_walk),
    PORT_FN(0x80102648, Npc_turn_to_heading),
    PORT_FN(0x801026AC, Npc_turn_around),
    PORT_LIB_FN(0x801026FC, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x80102738, Npc_talk_begin),
    PORT_FN(0x80102824, Npc_talk_face),
    PORT_FN(0x801028F8, Npc_talk_anim_play),
    PORT_FN(0x8010299C, Npc_facing_substate),
    PORT_FN(0x80102A20, Npc_talk_turn_back),
    PORT_LIB_FN(0x80102AE4, Npc_talk_step_dispatch, kTalkSteps2),
    PORT_FN(0x80102B20, Npc_talk_begin),
    PORT_FN(0x80102C0C, Npc_talk_face),
    PORT_FN(0x80102CE0, Npc_talk_turn_back),
    PORT_LIB_FN(0x80102DA4, Npc_talk_step_dispatch, kFrontTalkSteps),
    PORT_FN(0x80102DE0, Npc_talk_begin_front_test),
    PORT_FN(0x80102F34, Npc_talk_end_anim),
    PORT_FN(0x80102F84, Npc_talk_anim_done),
    PORT_LIB_FN(0x80102FE8, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x80103024, Npc_cam_talk_begin),
    PORT_FN(0x80103184, Npc_cam_talk_request),
    PORT_FN(0x8010320C, Npc_cam_talk_wait),
    PORT_FN(0x801032C4, Npc_cam_talk_resume),
    PORT_FN(0x8010331C, Npc_cam_talk_end),
    PORT_LIB_FN(0x801033F0, Npc_talk_step_dispatch, kTalk8Steps),
    PORT_FN(0x8010342C, Npc_talk8_begin),
    PORT_FN(0x80103514, Npc_talk8_wait),
    PORT_FN(0x80103594, Npc_talk8_end),
    PORT_FN(0x80103634, Npc_talk_check),
    PORT_FN(0x8010369C, Npc_gesture_anim),
    PORT_FN(0x8010373C, Npc_is_kind17),
    PORT_FN(0x8010374C, Npc_walk_anim),
    PORT_LIB_FN(0x8010378C, Npc_kind_speed, kSpeeds),
    PORT_FN(0x801037DC, Npc_player_near))
