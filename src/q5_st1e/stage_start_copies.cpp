// q5_st1e's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80103DC8, 0x80103F3C, 0x80103F58,
                                    0x8010403C, 0x801040C8, 0x801040E4};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801000AC, Stage_table_set2, kClassTables))
