// The town NPC set's names for the stage library's townspeople routines
// it carries (the forest's second visit and the museum hold the same set):
// the moving behaviours' steps and the kind's speed.
#pragma once

#include "src/stage_common/town/npc_town.h"
#include "src/stage_common/town/npc_town_moves.h"

namespace stage_common::npc_town_set {

// Gives second names to town routines from the two included headers and holds no logic of its own.
// The patrol names stand for the pace steps, the line names for the shuttle steps and the roam
// names for the wander steps. Each constant takes its value at compile time from the name on its
// right, so a change to that routine shows under both names.
constexpr auto Npc_town_idle_anim_end = Npc_town_idle_gesture;
// The idle names do not pair by suffix: idle_anim_end is idle_gesture, and idle_gesture_end is
// found here.
constexpr auto Npc_town_substate_reset = Npc_town_idle_gesture_end;
constexpr auto Npc_town_patrol_start = Npc_town_pace_start;
constexpr auto Npc_town_patrol_choose = Npc_town_pace_decide;
constexpr auto Npc_town_patrol_walk = Npc_town_pace_walk;
constexpr auto Npc_town_wait_resume = Npc_town_wait;
constexpr auto Npc_town_patrol_turn = Npc_town_pace_turn_back;
constexpr auto Npc_town_patrol_end_turn = Npc_town_pace_turn_look;
constexpr auto Npc_town_patrol_end_pause = Npc_town_pace_look_wait;
constexpr auto Npc_town_patrol_end_anim = Npc_town_pace_look_end;
constexpr auto Npc_town_patrol_return_turn = Npc_town_pace_turn_leg;
constexpr auto Npc_town_patrol_blocked = Npc_town_pace_blocked;
// Match by this table, not by word order: patrol_anim_end is pace_gesture_end, while
// patrol_end_anim above is pace_look_end.
constexpr auto Npc_town_patrol_anim_end = Npc_town_pace_gesture_end;
constexpr auto Npc_town_line_start = Npc_town_shuttle_start;
constexpr auto Npc_town_line_choose = Npc_town_shuttle_decide;
constexpr auto Npc_town_line_walk = Npc_town_shuttle_walk;
constexpr auto Npc_town_line_arc = Npc_town_shuttle_uturn;
constexpr auto Npc_town_line_turn = Npc_town_shuttle_turn_about;
constexpr auto Npc_town_line_blocked = Npc_town_shuttle_blocked;
constexpr auto Npc_town_roam_start = Npc_town_wander_start;
constexpr auto Npc_town_roam_choose = Npc_town_wander_decide;
constexpr auto Npc_town_roam_walk = Npc_town_wander_walk;
constexpr auto Npc_town_roam_circle = Npc_town_wander_circle;
constexpr auto Npc_town_roam_turn = Npc_town_wander_turn;
constexpr auto Npc_town_roam_blocked = Npc_town_wander_blocked;
constexpr auto Npc_town_kind_speed = Npc_town_class_speed;


}  // namespace stage_common::npc_town_set
