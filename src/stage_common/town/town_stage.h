// The town stages' framework around their rooms: the room start-up, the
// room event set-up that rearms the room's one-shot routines, those one-shot
// routines, the object dispatchers of the town overlays' compiled forms, the
// frame routine that gates position and animation on byte +13, and one
// event-scene set-up. The room hooks are rows of the stage start-up bodies
// (stage_start.h). Each copy runs on its overlay's own tables.
#pragma once

#include "src/stage_common/stage_start.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// A room event set-up's tables: the room's list of up to eight flag numbers
// and, per event number, an 8-byte record of mode bytes for them.
struct room_event_tables {
  uint32_t flag_list;
  uint32_t modes;
};

// Event_scene_setup7's data: the event script, its camera key-frame list
// and the first of the seven 20-byte spawn records that lead up to (and
// the last of which begins at) the script.
struct scene_setup7 {
  uint32_t script;
  uint32_t camera_path;
  uint32_t spawn_records;
};

// The town overlays' compiled forms of the room hooks and the one-shot
// routine of the stage start-ups: the hook that runs the room's routine
// until the room is entered, then the event's; the hook that runs the
// event's routine for the room and returns its result; the one-shot spawn
// that marks the room's routines done (255).
constexpr auto Stage_room_hook = Stage_room_hook2;
constexpr auto Stage_room_hook4 = Stage_room_hook3;
constexpr auto Map_part_trigger2 = Map_part_trigger;

// Sets the room up: background models, the map grid, the exits, the placed
// objects, lights and fog; no minimap number.
uint32_t Stage_room_init2(module_instance* m, const room_init_tables& c);

// Clears the spawn groups, sets the room's scenario flag pairs for the
// current event and rearms the one-shot room routines.
uint32_t Stage_room_event_init3(module_instance* m, const room_event_tables& c);

// One-shot room routines, run with the room-hook work: the first spawns the
// copy's group once and counts the marker up to 1, the second only marks
// the room's routines done (255).
uint32_t Map_part_trigger4(module_instance* m, const spawn_group& c, uint32_t room_work);
uint32_t Map_part_trigger5(module_instance* m, uint32_t room_work);

// The town overlays' compiled forms of the one-level dispatchers.
constexpr auto Obj_state9_dispatch2 = Obj_state9_dispatch;
constexpr auto Obj_state3_dispatch2 = Obj_state3_dispatch;
constexpr auto Obj_state4_dispatch2 = Obj_state4_dispatch;
constexpr auto Obj_substate_dispatch2 = Obj_substate_dispatch;

// An actor's frame: its behaviour (+9) runs; unless byte +13 holds it, the
// 16.16 position is rounded into the whole-unit one and the animation
// advances a tick.
uint32_t Obj_state9_move_anim2(module_instance* m, const state_table& c, uint32_t work);

// Places the event camera at the origin, starts the copy's event script and
// spawns its seven records; the last spawn's result.
uint32_t Event_scene_setup7(module_instance* m, const scene_setup7& c);

}  // namespace stage_common
