// q5_st00's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x8011A4D0, 0x8011A5B0, 0x8011A5D4,
                                    0x8011A604, 0x8011A644, 0x8011A6CC};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x80100324, Stage_table_set, kClassTables))
