// q5_st01's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st01 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80100C88, 0x80100CC8, 0x80100CCC,
                                    0x80100CD0, 0x80100CD4, 0x80100D58};

}  // namespace
}  // namespace q5_st01

using namespace q5_st01;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100030, Stage_table_set, kClassTables))
