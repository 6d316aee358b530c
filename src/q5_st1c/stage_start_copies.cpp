// q5_st1c's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st1c {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80103650, 0x80103790, 0x801037A4,
                                    0x801037A8, 0x801037E0, 0x801037E4};

}  // namespace
}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010001C, Stage_table_set2, kClassTables))
