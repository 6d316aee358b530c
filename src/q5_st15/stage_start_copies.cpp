// q5_st15's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80102480, 0x80102604, 0x80102634,
                                    0x80102638, 0x8010263C, 0x80102650};
// Backgrounds, placements, exits, light indexes, lights, environments.
constexpr room_init_tables kRoomTables{0x80102654, 0x801026C0, 0x801026E0,
                                       0x80102760, 0x80102738, 0x801026E8};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80102778};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100034, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010009C, Stage_room_init4, kRoomTables),
    PORT_LIB_FN(0x80100210, Stage_room_hook3, kRoomPhaseTables))
