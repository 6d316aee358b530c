// q5_st04's copies for the leaving walker: its class dispatcher and
// release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The walker's states by +8.
constexpr state_table kWalkerStates{0x8010C974};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_walker_copies,
    PORT_LIB_FN(0x80104B6C, Obj_state_dispatch2, kWalkerStates),
    PORT_FN(0x80104E08, Obj_work960_release))
