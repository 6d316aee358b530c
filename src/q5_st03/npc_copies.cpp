// q5_st03's copy of the common talking character: its frame, its moving
// and talk behaviours and the dispatchers of their tables.
#include "src/stage_common/npc.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The character's states by +8: start-up, frame.
constexpr state_table kNpcStates{0x80116E28};
// Npc_init and Npc_main are both bound to this set, so a changed address here affects the start-up
// and the frame routine together.
constexpr npc_frame_tables kNpcFrame{0x80116E34, 0x801168CC, 0x80116E1C};
// The same address closes kShuttleTables, kLoopTables and kWanderTables, so a change here has to
// be made in those three sets too, or the walkers' choices and Npc_move_speed would use different
// tables.
constexpr npc_speeds kNpcSpeeds{0x80116DAC};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x80116E58};
// The space up to kShuttleTables is 0x80116ED4 - 0x80116EA8 = 0x2C bytes, or eleven 32-bit words,
// as many as the routines registered after this table's dispatcher. A sub-state above 10 would
// index into the choice data.
constexpr state_table kShuttleSubstates{0x80116EA8};
// Seven words fit before kLoopTables (0x80116F60 - 0x80116F44 = 0x1C), so the valid sub-states
// differ from the shuttle's.
constexpr state_table kLoopSubstates{0x80116F44};
constexpr state_table kWanderSubstates{0x80116FA0};
constexpr state_table kTalkSteps{0x8011700C};
// This table has room for three words, one fewer than kTalkSteps, so step numbers are not
// interchangeable: step 3 here would land at 0x8011701C + 3 * 4 = 0x80117028, the start of
// kFixedTalkSteps.
constexpr state_table kTalkSteps5{0x8011701C};
constexpr state_table kFixedTalkSteps{0x80117028};
constexpr state_table kCameraTalkSteps{0x80117040};
constexpr state_table kPoseTalkSteps{0x80117054};
constexpr npc_idle_tables kStandTables{0x80116E68};
// The first list spans 0x40 bytes and the next three 0x10 each, while the first four in
// kLoopTables are all 0x10 apart, so the two sets share a type but not list sizes.
constexpr npc_choice_tables kShuttleTables{0x80116ED4, 0x80116F14, 0x80116F24, 0x80116F34,
                                           0x80116DAC};
constexpr npc_choice_tables kLoopTables{0x80116F60, 0x80116F70, 0x80116F80, 0x80116F90,
                                        0x80116DAC};
constexpr npc_wander_tables kWanderTables{0x80116FBC, 0x80116FDC, 0x80116FFC, 0x80116DAC};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

// A library routine may be bound at several addresses. Obj_substate_dispatch appears four times
// and only its table differs, so swapping tables would send one behaviour's sub-state into
// another's routines. Npc_wait_then_choose recurs in the shuttle, loop and wander groups without a
// table argument.
PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x80107B84, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80107BC0, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80107D80, Npc_main, kNpcFrame),
    PORT_LIB_FN(0x80107F5C, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_FN(0x80107F98, Npc_idle_setup, kStandTables),
    PORT_FN(0x80108008, Npc_idle_gesture_start),
    PORT_FN(0x8010807C, Npc_idle_gesture_end),
    PORT_FN(0x801080E4, Npc_idle_anim_end),
    PORT_LIB_FN(0x80108100, Obj_substate_dispatch, kShuttleSubstates),
    PORT_LIB_FN(0x8010813C, Npc_shuttle_setup, kShuttleTables),
    PORT_LIB_FN(0x80108194, Npc_shuttle_choose, kShuttleTables),
    PORT_FN(0x801082F8, Npc_shuttle_walk),
    PORT_FN(0x801083DC, Npc_wait_then_choose),
    PORT_FN(0x80108404, Npc_shuttle_turn_back),
    PORT_FN(0x80108480, Npc_shuttle_turn_look),
    PORT_FN(0x801084FC, Npc_shuttle_gesture_start),
    PORT_FN(0x80108560, Npc_shuttle_gesture_end),
    PORT_FN(0x80108648, Npc_shuttle_turn_leg),
    PORT_FN(0x80108704, Npc_shuttle_blocked),
    PORT_FN(0x801087A8, Npc_shuttle_anim9_end),
    PORT_LIB_FN(0x801087EC, Obj_substate_dispatch, kLoopSubstates),
    PORT_FN(0x80108828, Npc_loop_setup),
    PORT_LIB_FN(0x8010885C, Npc_loop_choose, kLoopTables),
    PORT_FN(0x801089C8, Npc_loop_straight),
    PORT_FN(0x80108B9C, Npc_loop_curve),
    PORT_FN(0x80108CCC, Npc_wait_then_choose),
    PORT_FN(0x80108CF4, Npc_loop_turn_around),
    PORT_FN(0x80108D9C, Npc_loop_blocked),
    PORT_LIB_FN(0x80108E28, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_FN(0x80108E64, Npc_wander_setup, kWanderTables),
    PORT_LIB_FN(0x80108EC0, Npc_wander_choose, kWanderTables),
    PORT_FN(0x801090E8, Npc_wander_walk),
    PORT_FN(0x80109288, Npc_wait_then_choose),
    PORT_FN(0x801092B0, Npc_wander_circle),
    PORT_FN(0x80109358, Npc_wander_turn),
    PORT_FN(0x801093BC, Npc_wander_blocked),
    PORT_LIB_FN(0x8010940C, Npc_talk_step_dispatch, kTalkSteps),
    PORT_FN(0x80109448, Npc_talk_begin),
    PORT_FN(0x80109534, Npc_talk_listen),
    PORT_FN(0x80109608, Npc_talk_gesture),
    PORT_FN(0x801096AC, Npc_facing_substate),
    PORT_FN(0x80109730, Npc_talk_turn_back),
    PORT_LIB_FN(0x801097F4, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_FN(0x80109830, Npc_talk_begin),
    PORT_FN(0x8010991C, Npc_talk_listen),
    PORT_FN(0x801099F0, Npc_talk_turn_back),
    PORT_LIB_FN(0x80109AB4, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_FN(0x80109AF0, Npc_talk_fixed_begin),
    PORT_FN(0x80109C44, Npc_talk_fixed_listen),
    PORT_FN(0x80109C94, Npc_talk_fixed_end),
    PORT_LIB_FN(0x80109CF8, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_FN(0x80109D34, Npc_talk_cam_begin),
    PORT_FN(0x80109E94, Npc_talk_cam_open),
    PORT_FN(0x80109F1C, Npc_talk_cam_listen),
    PORT_FN(0x80109FD4, Npc_talk_cam_resume),
    PORT_FN(0x8010A02C, Npc_talk_cam_end),
    PORT_LIB_FN(0x8010A100, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_FN(0x8010A13C, Npc_talk_pose_begin),
    PORT_FN(0x8010A224, Npc_talk_pose_listen),
    PORT_FN(0x8010A2A4, Npc_talk_pose_end),
    PORT_FN(0x8010A344, Npc_talk_check),
    PORT_FN(0x8010A3AC, Npc_gesture_anim),
    PORT_LIB_FN(0x8010A49C, Npc_move_speed, kNpcSpeeds),
    PORT_FN(0x8010A4EC, Npc_player_near))
