// q5_st0a's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801146A8, 0x801147E8, 0x80114818,
                                    0x801148D8, 0x80114918, 0x80114950};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80114B08};
// The map-part triggers' event spawn groups, in the triggers' order.
constexpr spawn_group kPartGroupA{0x80114EC8};
constexpr spawn_group kPartGroupB{0x80114ED0};
constexpr spawn_group kPartGroupC{0x80114ED8};
constexpr spawn_group kPartGroupD{0x80114EE0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100314, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x80100530, Stage_room_hook3, kRoomPhaseTables),
    PORT_LIB_FN(0x801006F4, Map_part_trigger, kPartGroupA),
    PORT_LIB_FN(0x80100740, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x8010078C, Map_part_trigger, kPartGroupC),
    PORT_LIB_FN(0x801007D8, Map_part_trigger, kPartGroupD))
