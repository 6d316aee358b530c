// q5_st13's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8011607C, 0x8011621C, 0x80116264,
                                    0x801162B4, 0x80116304, 0x8011638C};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x80117354, 0x80117314};
// The map-part trigger's event spawn group.
constexpr spawn_group kPartGroup{0x80117294};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801002E8, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010051C, Stage_room_hook2, kRoomHookTables),
    PORT_LIB_FN(0x80100808, Map_part_trigger, kPartGroup))
