// The town people's moving behaviours, step machines on byte +10: idle
// (stands and now and then gestures), pacing (walks a line back and forth,
// looking about at its ends), shuttle (walks a line with U-turn arcs) and
// wander (walks about inside a rectangle around home); and the plain wait
// step they share. Each copy runs on its overlay's random tables.
#pragma once

#include "src/stage_common/town/npc_town.h"

namespace stage_common {

// The idle wait times: 4 rows of 16 frames counts.
struct npc_idle_tables {
  uint32_t waits;
};

// A walking behaviour's copy: the class walk speeds, the overlay's player
// nearness test, and its random tables (16 bytes a row): the choices, then
// up to three tables of frame counts (or, for wander, walk-or-run and the
// frames).
struct npc_walk_tables {
  uint32_t walk_speeds;
  uint32_t player_near;
  uint32_t choices;
  uint32_t first;
  uint32_t second;
  uint32_t third;
};

// Idle, steps 0-3.
uint32_t Npc_town_idle_start(module_instance* m, const npc_idle_tables& c, uint32_t work);
uint32_t Npc_town_idle_wait(module_instance* m, uint32_t work);
uint32_t Npc_town_idle_gesture(module_instance* m, uint32_t work);
uint32_t Npc_town_idle_gesture_end(module_instance* m, uint32_t work);

// The plain wait: counts +848 down, then back to step 1.
uint32_t Npc_town_wait(module_instance* m, uint32_t work);

// Pacing, steps 0-10 (3 is the plain wait). The tables: choices by
// +13 & 0x30, frames walking on, frames standing, frames after a turn back.
uint32_t Npc_town_pace_start(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_pace_decide(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_pace_walk(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_pace_turn_back(module_instance* m, uint32_t work);
uint32_t Npc_town_pace_turn_look(module_instance* m, uint32_t work);
uint32_t Npc_town_pace_look_wait(module_instance* m, uint32_t work);
uint32_t Npc_town_pace_look_end(module_instance* m, uint32_t work);
uint32_t Npc_town_pace_turn_leg(module_instance* m, uint32_t work);
uint32_t Npc_town_pace_blocked(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_pace_gesture_end(module_instance* m, uint32_t work);

// Shuttle, steps 0-6 (4 is the plain wait). The tables: choices, frames
// going on, frames standing, turn rates of a turn about.
uint32_t Npc_town_shuttle_start(module_instance* m, uint32_t work);
uint32_t Npc_town_shuttle_decide(module_instance* m, const npc_walk_tables& c, uint32_t work);
constexpr auto Npc_town_shuttle_decide2 = Npc_town_shuttle_decide;
uint32_t Npc_town_shuttle_walk(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_shuttle_uturn(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_shuttle_turn_about(module_instance* m, uint32_t work);
uint32_t Npc_town_shuttle_blocked(module_instance* m, const npc_walk_tables& c, uint32_t work);

// Wander, steps 0-6 (3 is the plain wait). The tables: choices and
// walk-or-run (row 1 for class 42), frames.
uint32_t Npc_town_wander_start(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_wander_decide(module_instance* m, const npc_walk_tables& c, uint32_t work);
constexpr auto Npc_town_wander_decide2 = Npc_town_wander_decide;
constexpr auto Npc_town_wander_decide3 = Npc_town_wander_decide;
uint32_t Npc_town_wander_walk(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_wander_circle(module_instance* m, const npc_walk_tables& c, uint32_t work);
uint32_t Npc_town_wander_turn(module_instance* m, uint32_t work);
uint32_t Npc_town_wander_blocked(module_instance* m, uint32_t work);

// ---- what the talk behaviours share with these -------------------------------------------

// Counts the halfword down: stores it less 1 and tells whether the value
// read was 1. QUIRK: a count of 0 wraps and lasts 65536 frames.
bool npc_town_count_down(module_instance* m, uint32_t work, field<int16_t> counter);
// The animation's end: bit 7 of the current frame's control byte.
bool npc_town_anim_ended(module_instance* m, uint32_t work);

}  // namespace stage_common
