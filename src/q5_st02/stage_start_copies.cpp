// q5_st02's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x801067A4, 0x80106844, 0x80106864,
                                    0x80106868, 0x8010688C, 0x801068A8};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100048, Stage_table_set, kClassTables))
