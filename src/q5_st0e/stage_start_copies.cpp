// q5_st0e's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010F508, 0x8010F608, 0x8010F624,
                                    0x8010F6E4, 0x8010F748, 0x8010F7D0};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x8010FF04};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010010C, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010031C, Stage_room_hook3, kRoomPhaseTables))
