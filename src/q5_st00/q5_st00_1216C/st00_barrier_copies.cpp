// q5_st00's energy barrier and generators: the common rows they use (their
// state dispatcher and the release).
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_barrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Barrier and generator states by +8.
constexpr state_table kBarrierStates{0x8011CD2C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_barrier_copies,
    PORT_LIB_FN(0x80115E70, Obj_state_dispatch, kBarrierStates),
    PORT_FN(0x80116A7C, Obj_work80_release))
