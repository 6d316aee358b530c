// q5_st16's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801033D0, 0x80103470, 0x8010348C,
                                    0x80103490, 0x801034AC, 0x801034C0};
// Backgrounds, placements, exits, light indexes, lights, environments.
constexpr room_init_tables kRoomTables{0x801034C4, 0x80103570, 0x80103594,
                                       0x80103698, 0x80103618, 0x801035A0};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x801036BC};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010009C, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x8010010C, Stage_room_init4, kRoomTables),
    PORT_LIB_FN(0x80100280, Stage_room_hook3, kRoomPhaseTables))
