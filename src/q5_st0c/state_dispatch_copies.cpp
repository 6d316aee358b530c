// q5_st0c's copies of the stage library's state dispatchers.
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
    PORT_LIB_FN(0x8010012C, Obj_state4_dispatch, kEventSteps))
