// q5_st14's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801144F4, 0x80114634, 0x80114694,
                                    0x80114754, 0x801147D4, 0x8011485C};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80114FB8};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801001E8, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x801003F4, Stage_room_hook3, kRoomPhaseTables))
