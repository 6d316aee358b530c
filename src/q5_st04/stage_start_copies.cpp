// q5_st04's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010A570, 0x8010A6F0, 0x8010A6F4,
                                    0x8010A7A8, 0x8010A7AC, 0x8010A808};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100200, Stage_table_set, kClassTables))
