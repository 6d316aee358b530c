// q5_st08's copy of the common townspeople's behaviours: the four moving
// behaviours' dispatchers and steps, the five talk behaviours' dispatchers
// and steps, and the small routines they share, on stage 08's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

namespace q5_st08 {
namespace {

using stage_common::npc_idle_tables;
using stage_common::npc_choice_tables;
using stage_common::npc_speeds;
using stage_common::npc_wander_tables;
using stage_common::state_table;
using stage_common::Npc_facing_substate;
using stage_common::Npc_player_near;
using stage_common::Npc_talk_begin;
using stage_common::Npc_talk_check;
using stage_common::Obj_substate_dispatch;

// The set's routines under the names this stage's catalogue gives them.
constexpr auto Obj_release_self = stage_common::Obj_work960_release;
// Each of these constants only gives a shared routine a local name; there is no stage-specific
// body behind it, so changing the stage_common routine also changes what this stage runs.
constexpr auto Npc_idle_start = stage_common::Npc_idle_setup;
constexpr auto Npc_idle_wait = stage_common::Npc_idle_gesture_start;
// Two names cross here: the local Npc_idle_anim_end is the shared Npc_idle_gesture_end, while the
// shared Npc_idle_anim_end is called Npc_anim_end_restart on the next line. Keep the
// stage_common:: qualifier on the right-hand sides, or the wrong one may be picked.
constexpr auto Npc_idle_anim_end = stage_common::Npc_idle_gesture_end;
constexpr auto Npc_anim_end_restart = stage_common::Npc_idle_anim_end;
constexpr auto Npc_walk_setup = stage_common::Npc_shuttle_setup;
constexpr auto Npc_walk_step = stage_common::Npc_shuttle_walk;
// One routine serves three behaviours: it is registered at 0x801033EC for the walk, 0x80103CDC for
// the shuttle and 0x80104298 for the box walk. A change made for one of them reaches the other
// two.
constexpr auto Npc_wait_timer = stage_common::Npc_wait_then_choose;
constexpr auto Npc_turn_back = stage_common::Npc_shuttle_turn_back;
constexpr auto Npc_turn_then_pause = stage_common::Npc_shuttle_turn_look;
constexpr auto Npc_pause_anim = stage_common::Npc_shuttle_gesture_start;
constexpr auto Npc_pause_resume = stage_common::Npc_shuttle_gesture_end;
constexpr auto Npc_turn_home = stage_common::Npc_shuttle_turn_leg;
// The shared set calls this the blocked step. Its counterparts in the other two moving behaviours
// are Npc_watch_player2 and Npc_turn_about, whose local names do not show the link.
constexpr auto Npc_watch_player = stage_common::Npc_shuttle_blocked;
constexpr auto Npc_anim_end_to_8 = stage_common::Npc_shuttle_anim9_end;
// The word shuttle changes meaning between the two naming schemes. Locally it names the shared
// loop routines, while the shared Npc_shuttle_* routines are the local walk, turn and pause names
// above. So Npc_shuttle_setup here is Npc_loop_setup, and the shared Npc_shuttle_setup is
// Npc_walk_setup.
constexpr auto Npc_shuttle_setup = stage_common::Npc_loop_setup;
constexpr auto Npc_shuttle_step = stage_common::Npc_loop_straight;
constexpr auto Npc_arc_step = stage_common::Npc_loop_curve;
constexpr auto Npc_turn_rate = stage_common::Npc_loop_turn_around;
constexpr auto Npc_watch_player2 = stage_common::Npc_loop_blocked;
constexpr auto Npc_box_setup = stage_common::Npc_wander_setup;
constexpr auto Npc_box_walk = stage_common::Npc_wander_walk;
constexpr auto Npc_spin_walk = stage_common::Npc_wander_circle;
constexpr auto Npc_turn_resume = stage_common::Npc_wander_turn;
// Easily confused with Npc_turn_rate, which is the one bound to the loop's turn-around routine;
// this one is the wander's blocked step.
constexpr auto Npc_turn_about = stage_common::Npc_wander_blocked;
constexpr auto Npc_talk_dispatch = stage_common::Npc_talk_step_dispatch;
// The local turn step is the shared listen step; the shared turn-back routine is Npc_talk_end, two
// lines below.
constexpr auto Npc_talk_turn = stage_common::Npc_talk_listen;
constexpr auto Npc_talk_wait = stage_common::Npc_talk_gesture;
constexpr auto Npc_talk_end = stage_common::Npc_talk_turn_back;
constexpr auto Npc_talk_begin_near = stage_common::Npc_talk_fixed_begin;
constexpr auto Npc_talk_close_anim = stage_common::Npc_talk_fixed_listen;
constexpr auto Npc_talk_end_anim = stage_common::Npc_talk_fixed_end;
constexpr auto Npc_talk_camera_begin = stage_common::Npc_talk_cam_begin;
constexpr auto Npc_talk_camera_show = stage_common::Npc_talk_cam_open;
constexpr auto Npc_talk_camera_turn = stage_common::Npc_talk_cam_listen;
constexpr auto Npc_talk_resume_msg = stage_common::Npc_talk_cam_resume;
constexpr auto Npc_talk_camera_end = stage_common::Npc_talk_cam_end;
constexpr auto Npc_talk_begin_anim8 = stage_common::Npc_talk_pose_begin;
constexpr auto Npc_talk_turn_anim9 = stage_common::Npc_talk_pose_listen;
constexpr auto Npc_talk_end_anim_wait = stage_common::Npc_talk_pose_end;
constexpr auto Npc_kind_anim = stage_common::Npc_gesture_anim;
constexpr auto Npc_kind17_test = stage_common::Is_kind_17;
// Bound to a test on the character's kind, despite a local name that suggests an animation
// routine.
constexpr auto Npc_walk_anim = stage_common::Is_not_kind_57_76_77;
constexpr auto Npc_speed = stage_common::Npc_move_speed;

// The moving behaviours' sub-states (by +10) and the talk behaviours' steps
// (by +843).
constexpr state_table kIdleSubstates{0x801138A4};
// The table has 44 bytes before the choice rows at 0x80113920, room for eleven four-byte entries.
// A sub-state number past that would read choice data as a routine address.
constexpr state_table kWalkSubstates{0x801138F4};
constexpr state_table kShuttleSubstates{0x80113990};
constexpr state_table kBoxSubstates{0x801139EC};
constexpr state_table kTalkSteps{0x80113A58};
// Only 12 bytes separate this table from kNearTalkSteps, against 16 for kTalkSteps. That fits the
// shorter talk registered from 0x80104804, which has begin, turn and end but no Npc_talk_wait.
constexpr state_table kTalkSteps2{0x80113A68};
constexpr state_table kNearTalkSteps{0x80113A74};
constexpr state_table kCameraTalkSteps{0x80113A8C};
constexpr state_table kPoseTalkSteps{0x80113AA0};
// The idle waits, the walk's choices and timers, the box walk's choices
// and the walking speeds by kind.
constexpr npc_idle_tables kIdleTables{0x801138B4};
// The fields are filled by position, with the walk speeds last. kActionTables in
// npc_action_copies.cpp holds the same five addresses but has the speeds second, so a row copied
// from one to the other would compile and still point at the wrong tables.
constexpr npc_choice_tables kWalkTables{0x80113920, 0x80113960, 0x80113970, 0x80113980,
                                        0x801137F8};
// These are the same four addresses as kWanderTables in npc_copies.cpp, so the box set-up and
// Npc_wander_choose2 read the same data; change both together.
constexpr npc_wander_tables kBoxTables{0x80113A08, 0x80113A28, 0x80113A48, 0x801137F8};
// The speed table at 0x801137F8 is also the last field of kWalkTables and kBoxTables, so all three
// must keep the same address.
constexpr npc_speeds kSpeeds{0x801137F8};

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

// The address gaps are filled by other files: Npc_action_pick at 0x801031A4, Npc_loop_choose2 at
// 0x8010386C and Npc_wander_choose2 at 0x80103ED0 each follow a set-up routine here. Repeated rows
// are intended, since the dispatchers differ only in the table passed. These names are looked up
// at global scope through q5_st08, so a using-directive for stage_common above would make
// Npc_shuttle_setup and Npc_idle_anim_end ambiguous; hence the single using-declarations.
PORT_GAME_FILE(npc_stretch_copies,
    PORT_FN(0x80102F4C, Obj_release_self),
    PORT_LIB_FN(0x80102F6C, Obj_substate_dispatch, kIdleSubstates),
    PORT_LIB_FN(0x80102FA8, Npc_idle_start, kIdleTables),
    PORT_FN(0x80103018, Npc_idle_wait),
    PORT_FN(0x8010308C, Npc_idle_anim_end),
    PORT_FN(0x801030F4, Npc_anim_end_restart),
    PORT_LIB_FN(0x80103110, Obj_substate_dispatch, kWalkSubstates),
    PORT_LIB_FN(0x8010314C, Npc_walk_setup, kWalkTables),
    PORT_FN(0x80103308, Npc_walk_step),
    PORT_FN(0x801033EC, Npc_wait_timer),
    PORT_FN(0x80103414, Npc_turn_back),
    PORT_FN(0x80103490, Npc_turn_then_pause),
    PORT_FN(0x8010350C, Npc_pause_anim),
    PORT_FN(0x80103570, Npc_pause_resume),
    PORT_FN(0x80103658, Npc_turn_home),
    PORT_FN(0x80103714, Npc_watch_player),
    PORT_FN(0x801037B8, Npc_anim_end_to_8),
    PORT_LIB_FN(0x801037FC, Obj_substate_dispatch, kShuttleSubstates),
    PORT_FN(0x80103838, Npc_shuttle_setup),
    PORT_FN(0x801039D8, Npc_shuttle_step),
    PORT_FN(0x80103BAC, Npc_arc_step),
    PORT_FN(0x80103CDC, Npc_wait_timer),
    PORT_FN(0x80103D04, Npc_turn_rate),
    PORT_FN(0x80103DAC, Npc_watch_player2),
    PORT_LIB_FN(0x80103E38, Obj_substate_dispatch, kBoxSubstates),
    PORT_LIB_FN(0x80103E74, Npc_box_setup, kBoxTables),
    PORT_FN(0x801040F8, Npc_box_walk),
    PORT_FN(0x80104298, Npc_wait_timer),
    PORT_FN(0x801042C0, Npc_spin_walk),
    PORT_FN(0x80104368, Npc_turn_resume),
    PORT_FN(0x801043CC, Npc_turn_about),
    PORT_LIB_FN(0x8010441C, Npc_talk_dispatch, kTalkSteps),
    PORT_FN(0x80104458, Npc_talk_begin),
    PORT_FN(0x80104544, Npc_talk_turn),
    PORT_FN(0x80104618, Npc_talk_wait),
    PORT_FN(0x801046BC, Npc_facing_substate),
    PORT_FN(0x80104740, Npc_talk_end),
    PORT_LIB_FN(0x80104804, Npc_talk_dispatch, kTalkSteps2),
    PORT_FN(0x80104840, Npc_talk_begin),
    PORT_FN(0x8010492C, Npc_talk_turn),
    PORT_FN(0x80104A00, Npc_talk_end),
    PORT_LIB_FN(0x80104AC4, Npc_talk_dispatch, kNearTalkSteps),
    PORT_FN(0x80104B00, Npc_talk_begin_near),
    PORT_FN(0x80104C54, Npc_talk_close_anim),
    PORT_FN(0x80104CA4, Npc_talk_end_anim),
    PORT_LIB_FN(0x80104D08, Npc_talk_dispatch, kCameraTalkSteps),
    PORT_FN(0x80104D44, Npc_talk_camera_begin),
    PORT_FN(0x80104EA4, Npc_talk_camera_show),
    PORT_FN(0x80104F2C, Npc_talk_camera_turn),
    PORT_FN(0x80104FE4, Npc_talk_resume_msg),
    PORT_FN(0x8010503C, Npc_talk_camera_end),
    PORT_LIB_FN(0x80105110, Npc_talk_dispatch, kPoseTalkSteps),
    PORT_FN(0x8010514C, Npc_talk_begin_anim8),
    PORT_FN(0x80105234, Npc_talk_turn_anim9),
    PORT_FN(0x801052B4, Npc_talk_end_anim_wait),
    PORT_FN(0x80105354, Npc_talk_check),
    PORT_FN(0x801053BC, Npc_kind_anim),
    PORT_FN(0x8010545C, Npc_kind17_test),
    PORT_FN(0x8010546C, Npc_walk_anim),
    PORT_LIB_FN(0x801054AC, Npc_speed, kSpeeds),
    PORT_FN(0x801054FC, Npc_player_near))
