// q5_st19's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80116514, 0x801166A4, 0x801166D4,
                                    0x8011671C, 0x8011679C, 0x801167A0};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80116C20};
// The map-part triggers' event spawn groups, in the triggers' order.
constexpr spawn_group kPartGroupA{0x801171A8};
constexpr spawn_group kPartGroupB{0x80117188};
constexpr spawn_group kPartGroupC{0x801171B0};
constexpr spawn_group kPartGroupD{0x80117190};
constexpr spawn_group kPartGroupE{0x801171B8};
constexpr spawn_group kPartGroupF{0x801171C8};
constexpr spawn_group kPartGroupG{0x801171A0};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010055C, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x801007CC, Stage_room_hook3, kRoomPhaseTables),
    PORT_LIB_FN(0x80100954, Map_part_trigger, kPartGroupA),
    PORT_LIB_FN(0x801009A0, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x801009EC, Map_part_trigger, kPartGroupC),
    PORT_LIB_FN(0x80100A38, Map_part_trigger, kPartGroupD),
    PORT_LIB_FN(0x80100A84, Map_part_trigger, kPartGroupE),
    PORT_LIB_FN(0x80100DDC, Map_part_trigger, kPartGroupF),
    PORT_LIB_FN(0x80100E28, Map_part_trigger, kPartGroupG),
    PORT_FN(0x80111FE4, Stage_change_to_07))
