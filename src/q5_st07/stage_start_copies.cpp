// q5_st07's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801054D4, 0x80105584, 0x801055B4,
                                    0x801055B8, 0x801055F0, 0x80105604};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80105B40};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100048, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010021C, Stage_room_hook3, kRoomPhaseTables),
    PORT_FN(0x80100D38, Stage_change_to_07),
    PORT_FN(0x80101678, Stage_change_to_07))
