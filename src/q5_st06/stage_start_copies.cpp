// q5_st06's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80121BD8, 0x80121D14, 0x80121D4C,
                                    0x80121E0C, 0x80121E40, 0x80121E64};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801004B4, Stage_table_set, kClassTables))
