// q5_st1a's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x801226A8, Obj_state_next),
    PORT_FN(0x801226BC, Obj_state_next),
    PORT_FN(0x801226D0, Obj_state_next))
