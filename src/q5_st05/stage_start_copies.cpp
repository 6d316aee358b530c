// q5_st05's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8012D9C4, 0x8012DB04, 0x8012DB2C,
                                    0x8012DBEC, 0x8012DC1C, 0x8012DC30};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010088C, Stage_table_set, kClassTables))
