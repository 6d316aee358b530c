// q5_st1a's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(state_dispatch_copies_26224,
    PORT_FN(0x8012C1B4, Obj_state_set1))
