// Stage 16's two events: the player held, a file variant loaded, the
// scene and its script played until it ends or the player skips, then a
// change to another stage; the script routines that move the cast and
// change rooms on the way.
#pragma once

#include "src/q5_st16/prelude.h"

namespace q5_st16 {

// An event's scene: camera path, script, the first of three spawn records
// (20 bytes apart), and whether the set-up first resets the event camera.
struct st16_scene {
  uint32_t camera_path;
  uint32_t script;
  uint32_t spawns;
  bool camera_reset;
};

// What differs between the two events: the scene set-up, the script step
// routine, where the file variant is kept (event A only).
struct st16_event {
  uint32_t scene_setup;
  uint32_t step_call;
  uint32_t variant;
};

uint32_t St16_scene_setup(module_instance* m, const st16_scene& c, uint32_t ev);
constexpr auto St16_scene_a_setup = St16_scene_setup;
constexpr auto St16_scene_b_setup = St16_scene_setup;
uint32_t St16_event_a(module_instance* m, const st16_event& c, uint32_t ev);
uint32_t St16_event_b(module_instance* m, const st16_event& c, uint32_t ev);
uint32_t St16_room_change(module_instance* m, uint32_t room);
constexpr auto St16_room_change_a = St16_room_change;
constexpr auto St16_room_change_b = St16_room_change;
uint32_t St16_script_a1(module_instance* m, uint32_t ev);
uint32_t St16_script_a2(module_instance* m, uint32_t ev);
uint32_t St16_script_a3(module_instance* m, uint32_t ev);
uint32_t St16_script_a4(module_instance* m, uint32_t ev);
uint32_t St16_script_a5(module_instance* m, uint32_t ev);
uint32_t St16_script_b1(module_instance* m, uint32_t ev);
uint32_t St16_script_b2(module_instance* m, uint32_t ev);
uint32_t St16_script_b3(module_instance* m, uint32_t ev);
uint32_t St16_script_b4(module_instance* m, uint32_t ev);

}  // namespace q5_st16
