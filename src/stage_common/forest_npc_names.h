// The forest stages' names for the common talking character's library
// routines they carry (the routine names their rows show).
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"

namespace stage_common::forest_npc_names {

// Gives the library's routines a second set of names: each constant is a pointer to the function
// on its right, so both names run the same code and a change to the library routine reaches the
// users of either. Because auto must settle on one function, overloading a routine named here
// would stop its line compiling.
constexpr auto Obj_release_self = Obj_work960_release;
constexpr auto Npc_idle_start = Npc_idle_setup;
// Wait pairs with gesture start and act with gesture end, as in Npc_pace_end_pause and
// Npc_pace_end_act.
constexpr auto Npc_idle_wait = Npc_idle_gesture_start;
constexpr auto Npc_idle_act = Npc_idle_gesture_end;
constexpr auto Npc_idle_act_end = Npc_idle_anim_end;
constexpr auto Npc_pace_start = Npc_shuttle_setup;
constexpr auto Npc_pace_choose = Npc_shuttle_choose;
constexpr auto Npc_pace_walk = Npc_shuttle_walk;
// Unlike its pacing neighbours, this is bound to a routine outside the shuttle group.
constexpr auto Npc_wait_timer = Npc_wait_then_choose;
constexpr auto Npc_pace_turn_back = Npc_shuttle_turn_back;
constexpr auto Npc_pace_end_turn = Npc_shuttle_turn_look;
constexpr auto Npc_pace_end_pause = Npc_shuttle_gesture_start;
constexpr auto Npc_pace_end_act = Npc_shuttle_gesture_end;
constexpr auto Npc_pace_end_return = Npc_shuttle_turn_leg;
constexpr auto Npc_pace_blocked = Npc_shuttle_blocked;
constexpr auto Npc_pace_act_end = Npc_shuttle_anim9_end;
constexpr auto Npc_loop_start = Npc_loop_setup;
constexpr auto Npc_loop_walk = Npc_loop_straight;
constexpr auto Npc_loop_arc = Npc_loop_curve;
constexpr auto Npc_loop_turn = Npc_loop_turn_around;
constexpr auto Npc_wander_start = Npc_wander_setup;
// This and Npc_turn_away stand for wander routines, though their names drop the prefix.
constexpr auto Npc_turn_to_heading = Npc_wander_turn;
constexpr auto Npc_turn_away = Npc_wander_blocked;
constexpr auto Npc_talk_dispatch = Npc_talk_step_dispatch;
constexpr auto Npc_talk_wait = Npc_talk_listen;
constexpr auto Npc_talk_end = Npc_talk_turn_back;
constexpr auto Npc_talk_begin_glance = Npc_talk_fixed_begin;
constexpr auto Npc_talk_glance_wait = Npc_talk_fixed_listen;
constexpr auto Npc_talk_glance_end = Npc_talk_fixed_end;
constexpr auto Npc_talk_begin_camera = Npc_talk_cam_begin;
// Wait pairs with open here; in the plain, glance and pose groups it pairs with listen.
constexpr auto Npc_talk_camera_wait = Npc_talk_cam_open;
constexpr auto Npc_talk_camera_listen = Npc_talk_cam_listen;
constexpr auto Npc_talk_camera_resume = Npc_talk_cam_resume;
constexpr auto Npc_talk_camera_end = Npc_talk_cam_end;
constexpr auto Npc_talk_begin_pose = Npc_talk_pose_begin;
constexpr auto Npc_talk_pose_wait = Npc_talk_pose_listen;
constexpr auto Npc_action_anim = Npc_gesture_anim;
constexpr auto Npc_walk_speed = Npc_move_speed;

}  // namespace stage_common::forest_npc_names
