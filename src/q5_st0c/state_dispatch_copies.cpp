// q5_st0c's copies of the stage library's state dispatchers and its empty
// routines (room-table and step-table rows that do nothing).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The stage's event routines by byte +4 of the event record.
constexpr state_table kEventSteps{0x8010BE80};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x8010012C, Obj_state4_dispatch, kEventSteps),
    PORT_FN(0x80100FA4, Obj_nop),
    PORT_FN(0x80100FF8, Obj_nop))
