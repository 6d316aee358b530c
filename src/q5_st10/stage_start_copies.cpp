// q5_st10's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010F048, 0x8010F1D4, 0x8010F1F0,
                                    0x8010F2AC, 0x8010F2EC, 0x8010F2F0};
// Room-entry routines by room; room-phase tables by stage phase.
constexpr room_hook_tables kRoomHookTables{0x8010FA44, 0x8010FA04};
// The map-part triggers' event spawn groups, in the triggers' order.
constexpr spawn_group kPartGroupA{0x80110064};
constexpr spawn_group kPartGroupB{0x8011008C};
constexpr spawn_group kPartGroupC{0x8011006C};
constexpr spawn_group kPartGroupD{0x80110074};
constexpr spawn_group kPartGroupE{0x8011007C};

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801002EC, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x801006FC, Stage_room_hook2, kRoomHookTables),
    PORT_LIB_FN(0x80100944, Map_part_trigger, kPartGroupA),
    PORT_LIB_FN(0x80100990, Map_part_trigger, kPartGroupB),
    PORT_LIB_FN(0x801009DC, Map_part_trigger, kPartGroupC),
    PORT_LIB_FN(0x80100A44, Map_part_trigger, kPartGroupD),
    PORT_LIB_FN(0x80100A90, Map_part_trigger, kPartGroupE))
