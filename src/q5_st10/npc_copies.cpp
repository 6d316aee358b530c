// q5_st10's copy of the common talking character: its dispatcher, frame,
// idle, pacing, loop and wander behaviours, the five talk sets with their
// dispatchers, the talk check and the kind rules.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/forest_npc_names.h"
#include "src/stage_common/npc.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using namespace stage_common;
using namespace stage_common::forest_npc_names;

// The states (by +8); the behaviours (by +9), the shadow rows by kind and
// the 12-byte record named in every work; the walking speeds by kind.
constexpr state_table kNpcStates{0x80114424};
constexpr npc_frame_tables kNpcFrame{0x80114430, 0x80113EC8, 0x80114418};
constexpr npc_speeds kNpcSpeeds{0x801143A8};
// The moving behaviours' sub-states (by +10), the talk sets' steps.
constexpr state_table kIdleSubstates{0x80114454};
constexpr state_table kPaceSubstates{0x801144A4};
constexpr state_table kLoopSubstates{0x80114540};
constexpr state_table kWanderSubstates{0x8011459C};
constexpr state_table kBasicTalkSteps{0x80114608};
// QUIRK: three words, yet the wait step can choose step 3: the word after
// the table is called as the console does.
constexpr state_table kShortTalkSteps{0x80114618};
constexpr state_table kGlanceTalkSteps{0x80114624};
constexpr state_table kCameraTalkSteps{0x8011463C};
constexpr state_table kPoseTalkSteps{0x80114650};
// Idle times; the pacing and loop choices (decisions, walk, stand and turn
// values, speeds); the wander actions, gaits, durations and speeds.
constexpr npc_idle_tables kIdleTables{0x80114464};
constexpr npc_choice_tables kPaceTables{0x801144D0, 0x80114510, 0x80114520, 0x80114530,
                                        0x801143A8};
constexpr npc_choice_tables kLoopTables{0x8011455C, 0x8011456C, 0x8011457C, 0x8011458C,
                                        0x801143A8};
constexpr npc_wander_tables kWanderTables{0x801145B8, 0x801145D8, 0x801145F8, 0x801143A8};

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x80102338, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80102374, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80102534, Npc_main, kNpcFrame),
    PORT_FN(0x801026F0, Obj_release_self),
    PORT_LIB_FN(0x80102710, Obj_substate_dispatch, kIdleSubstates),
    PORT_LIB_FN(0x8010274C, Npc_idle_start, kIdleTables),
    PORT_FN(0x801027BC, Npc_idle_wait),
    PORT_FN(0x80102830, Npc_idle_act),
    PORT_FN(0x80102898, Npc_idle_act_end),
    PORT_LIB_FN(0x801028B4, Obj_substate_dispatch, kPaceSubstates),
    PORT_LIB_FN(0x801028F0, Npc_pace_start, kPaceTables),
    PORT_LIB_FN(0x80102948, Npc_pace_choose, kPaceTables),
    PORT_FN(0x80102AAC, Npc_pace_walk),
    PORT_FN(0x80102B90, Npc_wait_timer),
    PORT_FN(0x80102BB8, Npc_pace_turn_back),
    PORT_FN(0x80102C34, Npc_pace_end_turn),
    PORT_FN(0x80102CB0, Npc_pace_end_pause),
    PORT_FN(0x80102D14, Npc_pace_end_act),
    PORT_FN(0x80102DFC, Npc_pace_end_return),
    PORT_FN(0x80102EB8, Npc_pace_blocked),
    PORT_FN(0x80102F5C, Npc_pace_act_end),
    PORT_LIB_FN(0x80102FA0, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80102FDC, Npc_loop_start),
    PORT_LIB_FN(0x80103010, Npc_loop_choose, kLoopTables),
    PORT_FN(0x8010317C, Npc_loop_walk),
    PORT_FN(0x80103350, Npc_loop_arc),
    PORT_FN(0x80103480, Npc_wait_timer),
    PORT_FN(0x801034A8, Npc_loop_turn),
    PORT_FN(0x80103550, Npc_loop_blocked),
    PORT_LIB_FN(0x801035DC, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_FN(0x80103618, Npc_wander_start, kWanderTables),
    PORT_LIB_FN(0x80103674, Npc_wander_choose, kWanderTables),
    PORT_FN(0x8010389C, Npc_wander_walk),
    PORT_FN(0x80103A3C, Npc_wait_timer),
    PORT_FN(0x80103A64, Npc_wander_circle),
    PORT_FN(0x80103B0C, Npc_turn_to_heading),
    PORT_FN(0x80103B70, Npc_turn_away),
    PORT_LIB_FN(0x80103BC0, Npc_talk_dispatch, kBasicTalkSteps),
    PORT_FN(0x80103BFC, Npc_talk_begin),
    PORT_FN(0x80103CE8, Npc_talk_wait),
    PORT_FN(0x80103DBC, Npc_talk_gesture),
    PORT_FN(0x80103E60, Npc_facing_substate),
    PORT_FN(0x80103EE4, Npc_talk_end),
    PORT_LIB_FN(0x80103FA8, Npc_talk_dispatch, kShortTalkSteps),
    PORT_FN(0x80103FE4, Npc_talk_begin),
    PORT_FN(0x801040D0, Npc_talk_wait),
    PORT_FN(0x801041A4, Npc_talk_end),
    PORT_LIB_FN(0x80104268, Npc_talk_dispatch, kGlanceTalkSteps),
    PORT_FN(0x801042A4, Npc_talk_begin_glance),
    PORT_FN(0x801043F8, Npc_talk_glance_wait),
    PORT_FN(0x80104448, Npc_talk_glance_end),
    PORT_LIB_FN(0x801044AC, Npc_talk_dispatch, kCameraTalkSteps),
    PORT_FN(0x801044E8, Npc_talk_begin_camera),
    PORT_FN(0x80104648, Npc_talk_camera_wait),
    PORT_FN(0x801046D0, Npc_talk_camera_listen),
    PORT_FN(0x80104788, Npc_talk_camera_resume),
    PORT_FN(0x801047E0, Npc_talk_camera_end),
    PORT_LIB_FN(0x801048B4, Npc_talk_dispatch, kPoseTalkSteps),
    PORT_FN(0x801048F0, Npc_talk_begin_pose),
    PORT_FN(0x801049D8, Npc_talk_pose_wait),
    PORT_FN(0x80104A58, Npc_talk_pose_end),
    PORT_FN(0x80104AF8, Npc_talk_check),
    PORT_FN(0x80104B60, Npc_action_anim),
    PORT_FN(0x80104C00, Npc_stand_anim),
    PORT_FN(0x80104C10, Npc_walk_anim),
    PORT_LIB_FN(0x80104C50, Npc_walk_speed, kNpcSpeeds),
    PORT_FN(0x80104CA0, Npc_player_near))
