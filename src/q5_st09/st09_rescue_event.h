// Stage 09's rescue episode, the stage's side: the room routine that puts
// the waiting character into the stage's object group and starts event 23
// once it has asked for rescue; event 23's scene (the player held and
// turned to watch, the other objects frozen, the character's talk, a skip);
// and the group routines that hold and wake it.
#pragma once

#include "src/q5_st09/prelude.h"
#include "src/stage_common/event_support.h"

namespace q5_st09 {

// A copy's tables (overlay data): the group, the character's 20-byte spawn
// record, the scene's first script step record and its camera path list.
struct rescue_event_tables {
  group_slots group;
  uint32_t spawn;
  uint32_t script;
  uint32_t camera_path;
};

uint32_t St09_rescue_room_hook(module_instance* m, const rescue_event_tables& c, uint32_t room_work);
uint32_t St09_rescue_scene(module_instance* m, const rescue_event_tables& c, uint32_t event);
uint32_t St09_rescue_group_spawn(module_instance* m, const rescue_event_tables& c,
                                 uint32_t clear_only);
uint32_t St09_group_slot_call(module_instance* m, const group_slots& c, uint32_t slot);

}  // namespace q5_st09

namespace q5_st09 {

// The group slot table: its membership mask and the members' works.
inline constexpr stage_common::group_slots kGroupSlots{0x8011DD60, 0x8011EA60};

}  // namespace q5_st09
