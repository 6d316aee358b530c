// q5_st17's own small effects: the smoke puff, the four blast emitters, the
// joint flash with its screen flash, and the spark burst with its state
// dispatcher.
#include "src/q5_st17/st17_flashes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The spark burst's states by +8.
constexpr state_table kBurstStates{0x8011C2B0};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_flashes_copies,
    PORT_LIB_FN(0x80113BE0, Obj_state_dispatch, kBurstStates))
