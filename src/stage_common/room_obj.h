// The room control object of the ruins stages 0E, 13 and 14 and the room
// object lists it spawns: it counts three guard flags of its stage, switches
// on as many of the stage's three follow-up flags, and (until the stage's
// closing flag is set) spawns the room's list of placement records, through
// the gated spawner in stage 0E, the plain one in stage 14. Also the room
// event start-up of stages 13 and 14.
#pragma once

#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// Room_obj_ctrl's copy: the two list tables, one word per room (the guest
// address of that room's list of 20-byte placement records), for stage 0E
// (gated spawner) and stage 14 (plain spawner).
struct room_obj_lists {
  uint32_t gated;
  uint32_t plain;
};

// Stage_room_event_init4's copy: the room's event keyframe list and the
// 8-byte event actor records chosen by the room event byte.
struct room_event_tables {
  uint32_t keyframes;
  uint32_t actors;
};

// The control work's flag numbers (written every frame): the gate flags of
// the gated spawner's guarded records.
constexpr field<int32_t> kRoomCtrlFlagA{44};  // class 42, record byte +8 = 2
constexpr field<int32_t> kRoomCtrlFlagB{48};  // class 42, record byte +8 = 1
constexpr field<int32_t> kRoomCtrlFlagC{52};  // class 53
constexpr field<uint8_t> kRoomCtrlSpawned{9};  // stage 14: the list is out

uint32_t Room_obj_ctrl(module_instance* m, const room_obj_lists& c, uint32_t work);
uint32_t Room_obj_list_spawn(module_instance* m, uint32_t unused, uint32_t list);
uint32_t Room_obj_list_spawn_flagged(module_instance* m, uint32_t work, uint32_t list);
uint32_t Stage_room_event_init4(module_instance* m, const room_event_tables& c);

}  // namespace stage_common
