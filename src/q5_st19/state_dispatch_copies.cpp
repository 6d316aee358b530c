// q5_st19's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x80108038, Obj_state_set1))
