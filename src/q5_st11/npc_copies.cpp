// q5_st11's copy of the common talking character: its dispatcher, frame,
// idle, pacing, loop and wander behaviours, the five talk sets with their
// dispatchers, the talk check and the kind rules.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/forest_npc_names.h"
#include "src/stage_common/npc.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st11 {
namespace {

using namespace stage_common;
using namespace stage_common::forest_npc_names;

// The states (by +8); the behaviours (by +9), the shadow rows by kind and
// the 12-byte record named in every work; the walking speeds by kind.
constexpr state_table kNpcStates{0x8010A1BC};
constexpr npc_frame_tables kNpcFrame{0x8010A1C8, 0x80109C60, 0x8010A1B0};
constexpr npc_speeds kNpcSpeeds{0x8010A140};
// The moving behaviours' sub-states (by +10), the talk sets' steps.
constexpr state_table kIdleSubstates{0x8010A1EC};
constexpr state_table kPaceSubstates{0x8010A23C};
constexpr state_table kLoopSubstates{0x8010A2D8};
constexpr state_table kWanderSubstates{0x8010A334};
constexpr state_table kBasicTalkSteps{0x8010A3A0};
// QUIRK: three words, yet the wait step can choose step 3: the word after
// the table is called as the console does.
constexpr state_table kShortTalkSteps{0x8010A3B0};
constexpr state_table kGlanceTalkSteps{0x8010A3BC};
constexpr state_table kCameraTalkSteps{0x8010A3D4};
constexpr state_table kPoseTalkSteps{0x8010A3E8};
// Idle times; the pacing and loop choices (decisions, walk, stand and turn
// values, speeds); the wander actions, gaits, durations and speeds.
constexpr npc_idle_tables kIdleTables{0x8010A1FC};
constexpr npc_choice_tables kPaceTables{0x8010A268, 0x8010A2A8, 0x8010A2B8, 0x8010A2C8,
                                        0x8010A140};
constexpr npc_choice_tables kLoopTables{0x8010A2F4, 0x8010A304, 0x8010A314, 0x8010A324,
                                        0x8010A140};
constexpr npc_wander_tables kWanderTables{0x8010A350, 0x8010A370, 0x8010A390, 0x8010A140};

// The stage's own wander choice: the library's chooser over the stage's
// tables (the kind-42 halves of the action and gait tables, one duration
// table).
constexpr auto St11_npc_wander_choose = Npc_wander_choose;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x801015F4, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80101630, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x801017F0, Npc_main, kNpcFrame),
    PORT_FN(0x801019AC, Obj_release_self),
    PORT_LIB_FN(0x801019CC, Obj_substate_dispatch, kIdleSubstates),
    PORT_LIB_FN(0x80101A08, Npc_idle_start, kIdleTables),
    PORT_FN(0x80101A78, Npc_idle_wait),
    PORT_FN(0x80101AEC, Npc_idle_act),
    PORT_FN(0x80101B54, Npc_idle_act_end),
    PORT_LIB_FN(0x80101B70, Obj_substate_dispatch, kPaceSubstates),
    PORT_LIB_FN(0x80101BAC, Npc_pace_start, kPaceTables),
    PORT_LIB_FN(0x80101C04, Npc_pace_choose, kPaceTables),
    PORT_FN(0x80101D68, Npc_pace_walk),
    PORT_FN(0x80101E4C, Npc_wait_timer),
    PORT_FN(0x80101E74, Npc_pace_turn_back),
    PORT_FN(0x80101EF0, Npc_pace_end_turn),
    PORT_FN(0x80101F6C, Npc_pace_end_pause),
    PORT_FN(0x80101FD0, Npc_pace_end_act),
    PORT_FN(0x801020B8, Npc_pace_end_return),
    PORT_FN(0x80102174, Npc_pace_blocked),
    PORT_FN(0x80102218, Npc_pace_act_end),
    PORT_LIB_FN(0x8010225C, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80102298, Npc_loop_start),
    PORT_LIB_FN(0x801022CC, Npc_loop_choose, kLoopTables),
    PORT_FN(0x80102438, Npc_loop_walk),
    PORT_FN(0x8010260C, Npc_loop_arc),
    PORT_FN(0x8010273C, Npc_wait_timer),
    PORT_FN(0x80102764, Npc_loop_turn),
    PORT_FN(0x8010280C, Npc_loop_blocked),
    PORT_LIB_FN(0x80102898, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_FN(0x801028D4, Npc_wander_start, kWanderTables),
    PORT_LIB_FN(0x80102930, St11_npc_wander_choose, kWanderTables),
    PORT_FN(0x80102B58, Npc_wander_walk),
    PORT_FN(0x80102CF8, Npc_wait_timer),
    PORT_FN(0x80102D20, Npc_wander_circle),
    PORT_FN(0x80102DC8, Npc_turn_to_heading),
    PORT_FN(0x80102E2C, Npc_turn_away),
    PORT_LIB_FN(0x80102E7C, Npc_talk_dispatch, kBasicTalkSteps),
    PORT_FN(0x80102EB8, Npc_talk_begin),
    PORT_FN(0x80102FA4, Npc_talk_wait),
    PORT_FN(0x80103078, Npc_talk_gesture),
    PORT_FN(0x8010311C, Npc_facing_substate),
    PORT_FN(0x801031A0, Npc_talk_end),
    PORT_LIB_FN(0x80103264, Npc_talk_dispatch, kShortTalkSteps),
    PORT_FN(0x801032A0, Npc_talk_begin),
    PORT_FN(0x8010338C, Npc_talk_wait),
    PORT_FN(0x80103460, Npc_talk_end),
    PORT_LIB_FN(0x80103524, Npc_talk_dispatch, kGlanceTalkSteps),
    PORT_FN(0x80103560, Npc_talk_begin_glance),
    PORT_FN(0x801036B4, Npc_talk_glance_wait),
    PORT_FN(0x80103704, Npc_talk_glance_end),
    PORT_LIB_FN(0x80103768, Npc_talk_dispatch, kCameraTalkSteps),
    PORT_FN(0x801037A4, Npc_talk_begin_camera),
    PORT_FN(0x80103904, Npc_talk_camera_wait),
    PORT_FN(0x8010398C, Npc_talk_camera_listen),
    PORT_FN(0x80103A44, Npc_talk_camera_resume),
    PORT_FN(0x80103A9C, Npc_talk_camera_end),
    PORT_LIB_FN(0x80103B70, Npc_talk_dispatch, kPoseTalkSteps),
    PORT_FN(0x80103BAC, Npc_talk_begin_pose),
    PORT_FN(0x80103C94, Npc_talk_pose_wait),
    PORT_FN(0x80103D14, Npc_talk_pose_end),
    PORT_FN(0x80103DB4, Npc_talk_check),
    PORT_FN(0x80103E1C, Npc_action_anim),
    PORT_FN(0x80103EBC, Npc_stand_anim),
    PORT_FN(0x80103ECC, Npc_walk_anim),
    PORT_LIB_FN(0x80103F0C, Npc_walk_speed, kNpcSpeeds),
    PORT_FN(0x80103F5C, Npc_player_near))
