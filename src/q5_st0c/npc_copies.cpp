// q5_st0c's copy of the townsfolk (the common talking character): its
// frame, its standing, patrolling, wandering and roaming behaviours, its
// talk behaviours and their support routines (the patrol's choice is the
// variant member of npc_action_copies.cpp). Rows whose library body bears
// another name carry the forest's name.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The character's states by +8: start-up, frame, release; the frame's
// behaviours, shadow records and +16 value; the walk speeds by kind.
constexpr state_table kNpcStates{0x8010D414};
// Both Npc_init and Npc_main take this one record, so start-up and the per-frame routine read the
// same three addresses; changing one of them affects both.
constexpr npc_frame_tables kNpcFrame{0x8010D420, 0x8010CEB8, 0x8010D408};
// The same address, 0x8010D398, closes the shuttle, loop and wander records below and stands
// second in npc_action_copies.cpp. If the speeds move, all five places must change together.
constexpr npc_speeds kNpcSpeeds{0x8010D398};
// The moving behaviours' sub-states (by +10), the talk behaviours' steps
// (by +843).
constexpr state_table kStandSubstates{0x8010D444};
// From here to the choice rows at 0x8010D4C0 is 0x2C = 44 bytes, room for eleven 32-bit words.
// That matches the eleven routines from 0x80103270 to 0x801038DC, counting the pick at 0x801032C8
// that npc_action_copies.cpp registers.
constexpr state_table kShuttleSubstates{0x8010D494};
// Goes with the rows the forest calls Npc_wander_*, not with the library's wander bodies. The 28
// bytes up to 0x8010D54C hold seven words, one for each routine from 0x8010395C to 0x80103ED0.
constexpr state_table kLoopSubstates{0x8010D530};
// Goes with the forest's Npc_roam_* rows, whose bodies are the library's Npc_wander_* ones.
constexpr state_table kWanderSubstates{0x8010D58C};
// This and the four tables after it feed one body, Npc_talk_step_dispatch, registered at five
// addresses; the table bound to a row is what tells the five talks apart.
constexpr state_table kTalkSteps{0x8010D5F8};
// Starts 16 bytes after kTalkSteps, so that table has room for four words and no more; this one
// has 12 bytes, three words, before kFixedTalkSteps.
constexpr state_table kTalkSteps5{0x8010D608};
constexpr state_table kFixedTalkSteps{0x8010D614};
constexpr state_table kCameraTalkSteps{0x8010D62C};
constexpr state_table kPoseTalkSteps{0x8010D640};
constexpr npc_idle_tables kStandTables{0x8010D454};
// Holds the same five addresses as kActionTables in npc_action_copies.cpp, but the speeds come
// last here and second there. Copying one initialiser over the other would compile and feed the
// wrong tables.
constexpr npc_choice_tables kShuttleTables{0x8010D4C0, 0x8010D500, 0x8010D510, 0x8010D520,
                                           0x8010D398};
constexpr npc_choice_tables kLoopTables{0x8010D54C, 0x8010D55C, 0x8010D56C, 0x8010D57C,
                                        0x8010D398};
// Has one table fewer than the shuttle and loop records, so the speeds are the fourth member here,
// not the fifth.
constexpr npc_wander_tables kWanderTables{0x8010D5A8, 0x8010D5C8, 0x8010D5E8, 0x8010D398};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

// In a three-name row the address comes first, then the forest's name, then the library body that
// runs. The two vocabularies overlap: Npc_wander_walk is the forest's name at 0x80103AFC, where
// Npc_loop_straight runs, but the library body at 0x8010421C, named Npc_roam_walk. Check the
// column before renaming. Bodies may repeat, as Npc_wait_then_choose does at three addresses. Rows
// that need tables are grouped at the end, so addresses start again at 0x80102CB8 there.
PORT_GAME_FILE(npc_copies,
    PORT_FN(0x80103070, Obj_work960_release),
    PORT_ROW(0x8010313C, Npc_idle_wait, Npc_idle_gesture_start),
    PORT_ROW(0x801031B0, Npc_gesture_end, Npc_idle_gesture_end),
    PORT_ROW(0x80103218, Npc_anim_end_reset, Npc_idle_anim_end),
    PORT_ROW(0x8010342C, Npc_patrol_walk, Npc_shuttle_walk),
    PORT_ROW(0x80103510, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x80103538, Npc_patrol_turn_back, Npc_shuttle_turn_back),
    PORT_ROW(0x801035B4, Npc_patrol_look_turn, Npc_shuttle_turn_look),
    PORT_ROW(0x80103630, Npc_patrol_look_wait, Npc_shuttle_gesture_start),
    PORT_ROW(0x80103694, Npc_patrol_look_gesture, Npc_shuttle_gesture_end),
    PORT_ROW(0x8010377C, Npc_patrol_resume_turn, Npc_shuttle_turn_leg),
    PORT_ROW(0x80103838, Npc_patrol_blocked, Npc_shuttle_blocked),
    PORT_ROW(0x801038DC, Npc_patrol_gesture_end, Npc_shuttle_anim9_end),
    PORT_ROW(0x8010395C, Npc_wander_start, Npc_loop_setup),
    PORT_ROW(0x80103AFC, Npc_wander_walk, Npc_loop_straight),
    PORT_ROW(0x80103CD0, Npc_wander_arc, Npc_loop_curve),
    PORT_ROW(0x80103E00, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x80103E28, Npc_wander_turn, Npc_loop_turn_around),
    PORT_ROW(0x80103ED0, Npc_wander_blocked, Npc_loop_blocked),
    PORT_ROW(0x8010421C, Npc_roam_walk, Npc_wander_walk),
    PORT_ROW(0x801043BC, Npc_pause, Npc_wait_then_choose),
    PORT_ROW(0x801043E4, Npc_roam_circle, Npc_wander_circle),
    PORT_ROW(0x8010448C, Npc_roam_turn, Npc_wander_turn),
    PORT_ROW(0x801044F0, Npc_roam_turn_around, Npc_wander_blocked),
    PORT_ROW(0x8010457C, Npc_talk_open, Npc_talk_begin),
    PORT_FN(0x80104668, Npc_talk_listen),
    PORT_FN(0x8010473C, Npc_talk_gesture),
    PORT_FN(0x801047E0, Npc_facing_substate),
    PORT_ROW(0x80104864, Npc_talk_restore, Npc_talk_turn_back),
    PORT_ROW(0x80104964, Npc_talk_open, Npc_talk_begin),
    PORT_FN(0x80104A50, Npc_talk_listen),
    PORT_ROW(0x80104B24, Npc_talk_restore, Npc_talk_turn_back),
    PORT_ROW(0x80104C24, Npc_talk52_open, Npc_talk_fixed_begin),
    PORT_ROW(0x80104D78, Npc_talk52_wait, Npc_talk_fixed_listen),
    PORT_ROW(0x80104DC8, Npc_talk52_end, Npc_talk_fixed_end),
    PORT_ROW(0x80104E68, Npc_talk17_open, Npc_talk_cam_begin),
    PORT_ROW(0x80104FC8, Npc_talk17_request, Npc_talk_cam_open),
    PORT_ROW(0x80105050, Npc_talk17_wait, Npc_talk_cam_listen),
    PORT_ROW(0x80105108, Npc_talk17_resume, Npc_talk_cam_resume),
    PORT_ROW(0x80105160, Npc_talk17_restore, Npc_talk_cam_end),
    PORT_ROW(0x80105270, Npc_talk73_open, Npc_talk_pose_begin),
    PORT_ROW(0x80105358, Npc_talk73_wait, Npc_talk_pose_listen),
    PORT_ROW(0x801053D8, Npc_talk73_restore, Npc_talk_pose_end),
    PORT_FN(0x80105478, Npc_talk_check),
    PORT_FN(0x801054E0, Npc_gesture_anim),
    PORT_ROW(0x80105580, Npc_stand_anim, Is_kind_17),
    PORT_ROW(0x80105590, Npc_walk_anim, Is_not_kind_57_76_77),
    PORT_FN(0x80105620, Npc_player_near),
    PORT_LIB_FN(0x80102CB8, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80102CF4, Npc_init, kNpcFrame),
    PORT_LIB_FN(0x80102EB4, Npc_main, kNpcFrame),
    PORT_LIB_FN(0x80103090, Obj_substate_dispatch, kStandSubstates),
    PORT_LIB_ROW(0x801030CC, Npc_idle_start, Npc_idle_setup, kStandTables),
    PORT_LIB_FN(0x80103234, Obj_substate_dispatch, kShuttleSubstates),
    PORT_LIB_ROW(0x80103270, Npc_patrol_start, Npc_shuttle_setup, kShuttleTables),
    PORT_LIB_FN(0x80103920, Obj_substate_dispatch, kLoopSubstates),
    PORT_LIB_ROW(0x80103990, Npc_wander_choose, Npc_loop_choose2, kLoopTables),
    PORT_LIB_FN(0x80103F5C, Obj_substate_dispatch, kWanderSubstates),
    PORT_LIB_ROW(0x80103F98, Npc_roam_start, Npc_wander_setup, kWanderTables),
    PORT_LIB_ROW(0x80103FF4, Npc_roam_choose, Npc_wander_choose2, kWanderTables),
    PORT_LIB_ROW(0x80104540, Npc_talk_dispatch, Npc_talk_step_dispatch, kTalkSteps),
    PORT_LIB_ROW(0x80104928, Npc_talk_dispatch, Npc_talk_step_dispatch, kTalkSteps5),
    PORT_LIB_ROW(0x80104BE8, Npc_talk_dispatch, Npc_talk_step_dispatch, kFixedTalkSteps),
    PORT_LIB_ROW(0x80104E2C, Npc_talk_dispatch, Npc_talk_step_dispatch, kCameraTalkSteps),
    PORT_LIB_ROW(0x80105234, Npc_talk_dispatch, Npc_talk_step_dispatch, kPoseTalkSteps),
    PORT_LIB_ROW(0x801055D0, Npc_walk_speed, Npc_move_speed, kNpcSpeeds))
