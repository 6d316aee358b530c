// q5_st18's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80101DF0, 0x80101E1C, 0x80101E38,
                                    0x80101E3C, 0x80101E78, 0x80101EA8};
// Backgrounds, placements, exits, light indexes, lights, environments.
constexpr room_init_tables kRoomTables{0x80101F18, 0x80101F9C, 0x80101FC0,
                                       0x801020C4, 0x80102044, 0x80101FCC};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x801020E8};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100004, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x80100074, Stage_room_init4, kRoomTables),
    PORT_LIB_FN(0x801001E8, Stage_room_hook3, kRoomPhaseTables))
