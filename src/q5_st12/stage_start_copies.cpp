// q5_st12's copies of the stage library's stage start-up and room routines.
#include "src/stage_common/stage_start.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The pools' class tables, in the scratchpad words' order.
constexpr class_tables kClassTables{0x80107E38, 0x80107FC4, 0x80107FE0,
                                    0x80108034, 0x8010804C, 0x80108050};

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(stage_start_copies,
    PORT_LIB_FN(0x801001D4, Stage_table_set, kClassTables))
