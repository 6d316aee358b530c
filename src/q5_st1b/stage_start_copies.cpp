// q5_st1b's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8010C608, 0x8010C79C, 0x8010C7B8,
                                    0x8010C80C, 0x8010C810, 0x8010C884};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801007A8, Stage_table_set2, kClassTables))
