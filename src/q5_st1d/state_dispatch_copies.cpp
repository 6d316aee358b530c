// q5_st1d's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The carrier's stagger steps, by +11.
constexpr state_table kStaggerSteps{0x80114A80};

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100FE0, Obj_state11_dispatch, kStaggerSteps),
    PORT_FN(0x80111D6C, Obj_state_set1))
