// q5_st12's room start-up, its room routines and the opening sequence's
// set-up and script steps.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/room_step.h"
#include "src/stage_common/gate_rooms.h"
#include "src/stage_common/town/town_stage.h"

using namespace stage_common;
using namespace stage_common::gate_rooms;

namespace q5_st12 {
namespace {

// Room-entry routines by room; room-phase tables by room event.
constexpr room_hook_tables kRoomHookTables{0x80108410, 0x801083D0};
// The second counting one-shot's group and the three cell patchers' groups.
constexpr spawn_group kGateGroupB{0x801087A0};
constexpr spawn_group kPatchGroup1{0x801087A8};
constexpr spawn_group kPatchGroup2{0x801087B0};
constexpr spawn_group kPatchGroup3{0x801087B8};

// The room-event start of this stage only clears the room step.
constexpr auto Stage_room_step_clear = Room_step_clear;
constexpr auto St12_map_patch_group1 = Gate_map_patch_group;
constexpr auto St12_map_patch_group2 = Gate_map_patch_group;
constexpr auto St12_map_patch_group3 = Gate_map_patch_group;
// The script's steps that do nothing.
constexpr auto St12_seq_step_none = Obj_nop;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(st12_rooms_copies,
    PORT_ROW(0x8010023C, St12_room_init, Gate_room_init),
    PORT_FN(0x801003B8, Stage_room_step_clear),
    PORT_LIB_FN(0x801003C8, Stage_room_hook, kRoomHookTables),
    PORT_LIB_FN(0x801004BC, Map_part_trigger4, kGateGroupB),
    PORT_ROW(0x80100510, St12_event51_trigger, Gate_event51_trigger),
    PORT_LIB_FN(0x801005BC, St12_map_patch_group1, kPatchGroup1),
    PORT_LIB_FN(0x80100664, St12_map_patch_group2, kPatchGroup2),
    PORT_LIB_FN(0x8010070C, St12_map_patch_group3, kPatchGroup3),
    PORT_ROW(0x801007B4, St12_cast_setup, Gate_cast_setup),
    PORT_ROW(0x80100828, St12_room_change, Gate_room_change),
    PORT_FN(0x80100878, St12_seq_step_none),
    PORT_ROW(0x80100880, St12_seq_step_room1, Gate_seq_step_room1),
    PORT_ROW(0x80100910, St12_seq_step_room2, Gate_seq_step_room2),
    PORT_FN(0x80100A74, St12_seq_step_none),
    PORT_FN(0x80100A7C, St12_seq_step_none),
    PORT_ROW(0x80100A84, St12_seq_step_room3, Gate_seq_step_room3),
    PORT_ROW(0x80100B60, St12_seq_step_room0, Gate_seq_step_room0),
    PORT_ROW(0x80100BF8, St12_seq_step_room4, Gate_seq_step_room4),
    PORT_ROW(0x80100C7C, St12_seq_step_cast9, Gate_seq_step_cast9),
    PORT_ROW(0x80100CC4, St12_seq_setup, Gate_seq_setup))
