// q5_st08's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8011206C, 0x8011220C, 0x80112210,
                                    0x801122D0, 0x80112300, 0x8011234C};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x80113110, 0x801130D0};
// The map-part triggers' event spawn groups, in the triggers' order.
constexpr spawn_group kPartGroupA{0x80112F90};
constexpr spawn_group kPartGroupB{0x80112F70};

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010031C, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x801005F0, Stage_room_hook2, kRoomHookTables),
    PORT_LIB_FN(0x80100A48, Map_part_trigger, kPartGroupA),
    PORT_LIB_FN(0x80100B48, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x80100C48, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x80100D48, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x80100E48, Map_part_trigger, kPartGroupB))
