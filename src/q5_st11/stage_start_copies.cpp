// q5_st11's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010945C, 0x80109568, 0x80109584,
                                    0x80109644, 0x80109684, 0x801096C4};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x80109944, 0x80109904};

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801000B4, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x801002D0, Stage_room_hook2, kRoomHookTables))
