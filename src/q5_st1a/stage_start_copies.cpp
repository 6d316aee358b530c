// q5_st1a's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8012D648, 0x8012D7C0, 0x8012D81C,
                                    0x8012D8FC, 0x8012D984, 0x8012DA0C};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x8012E8DC};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801006F8, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x8010098C, Stage_room_hook3, kRoomPhaseTables))
