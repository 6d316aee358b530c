// q5_st17's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8011A82C, 0x8011A9CC, 0x8011AA18,
                                    0x8011AAD8, 0x8011AB44, 0x8011ABB4};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x8011AEA4};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010052C, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x8010070C, Stage_room_hook3, kRoomPhaseTables))
