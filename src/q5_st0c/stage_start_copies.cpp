// q5_st0c's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010C0BC, 0x8010C1FC, 0x8010C200,
                                    0x8010C2BC, 0x8010C2FC, 0x8010C300};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x8010C888, 0x8010C848};
// The map-part trigger's event spawn group.
constexpr spawn_group kPartGroup{0x8010CB40};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100BB0, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x80100E34, Stage_room_hook2, kRoomHookTables),
    PORT_LIB_FN(0x80100F58, Map_part_trigger, kPartGroup),
    PORT_LIB_FN(0x80100FAC, Map_part_trigger, kPartGroup))
