// q5_st0b's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801190DC, 0x801191A8, 0x801191DC,
                                    0x80119260, 0x801192C8, 0x801192FC};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80119814};
// The map-part trigger's event spawn group.
constexpr spawn_group kPartGroup{0x80119890};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010037C, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x80100598, Stage_room_hook3, kRoomPhaseTables),
    PORT_LIB_FN(0x801007BC, Map_part_trigger, kPartGroup))
