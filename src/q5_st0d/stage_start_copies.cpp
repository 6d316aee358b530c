// q5_st0d's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010BC98, 0x8010BDF0, 0x8010BE2C,
                                    0x8010BEC4, 0x8010BF1C, 0x8010BF30};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x8010C3FC};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100184, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x801003A4, Stage_room_hook3, kRoomPhaseTables))
