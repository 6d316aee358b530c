// The room and scenario handlers of stages 03, 04, 06, 08, 0C, 13 and 1B:
// the room routines that carry the variants of event 8 and events 96 and 97,
// the watch that starts event 28, the one-shot spawn of the departure's
// cast, the four emitters, the routines that hand a room to its progress
// routine, and the four-phase objects kept by stage loads.
#pragma once

#include "src/stage_common/field/obj_groups.h"

namespace stage_common {

// The four emitter works the stage's rooms place, and the word that says
// they were placed in the current visit.
constexpr uint32_t kSt03Emitters = 0x8011CA70;
constexpr uint32_t kSt03EmitterCount = 4;
constexpr uint32_t kSt03EmittersPlaced = 0x801152E0;

uint32_t Progress_group17_trigger(module_instance* m, uint32_t room_work);
uint32_t Progress_room_event8_a(module_instance* m, uint32_t room_work);
uint32_t Progress_room_event8_b(module_instance* m, uint32_t room_work);
uint32_t Progress_room_event28_watch(module_instance* m, uint32_t room_work);
uint32_t Progress_room_class9_spawn(module_instance* m, uint32_t room_work);
uint32_t Progress_room_actor_flags_on(module_instance* m, uint32_t room_work);
uint32_t Progress_room_actor_flags_on2(module_instance* m, uint32_t room_work);
uint32_t Sce_flag_on_511(module_instance* m);
uint32_t Progress_emitters_spawn(module_instance* m, uint32_t set);
uint32_t Progress_phase_objects_set(module_instance* m);

// The four-phase objects of stages 03 and 13: the counts by phase (the
// own room's four after the others'), the records of the other rooms and
// of the own room.
struct phase_objects {
  uint32_t counts, records, own_records;
  int32_t own_room;
};
uint32_t Phase_objects_set(module_instance* m, const phase_objects& c);

}  // namespace stage_common
