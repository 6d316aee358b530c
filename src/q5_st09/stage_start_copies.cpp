// q5_st09's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8011CCBC, 0x8011CDCC, 0x8011CDD8,
                                    0x8011CE28, 0x8011CE68, 0x8011CEF0};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x8011DD20};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100330, Stage_table_set, kClassTables),
    PORT_LIB_FN(0x8010061C, Stage_room_hook3, kRoomPhaseTables))
