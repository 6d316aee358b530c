// q5_st1d's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801140A4, 0x80114244, 0x801142A4,
                                    0x801142CC, 0x8011430C, 0x80114394};
// Room routine tables by stage phase.
constexpr phase_tables kRoomPhaseTables{0x80114A28};

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100288, Stage_table_set2, kClassTables),
    PORT_LIB_FN(0x80100470, Stage_room_hook3, kRoomPhaseTables))
