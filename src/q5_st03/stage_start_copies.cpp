// q5_st03's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The stage's group spawn, reached by address.
constexpr uint32_t kSt03PhaseObjectsSet = 0x80101B70;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80114350, 0x801144E4, 0x801144E8,
                                    0x80114568, 0x8011458C, 0x801145E0};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x80115124, 0x801150E4};
// The first visit's spawn record; the stage's group spawn.
constexpr room_entry_spawns kRoomEntrySpawns{0x801151DC, kSt03PhaseObjectsSet};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801004BC, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010089C, Stage_room_hook2, kRoomHookTables),
    PORT_LIB_FN(0x80101838, Room_entry_spawn_check, kRoomEntrySpawns),
    PORT_LIB_FN(0x801018B0, Room_entry_spawn_if_set, kRoomEntrySpawns))
