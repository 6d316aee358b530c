// q5_st0f's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st0f {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80104840, 0x801049C0, 0x801049DC,
                                    0x80104A24, 0x80104A28, 0x80104A2C};

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x8010005C, Stage_table_set2, kClassTables))
