// q5_st16's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x801029E4, Obj_state_next))
