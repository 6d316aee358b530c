// q5_st00's energy barrier and generators: their state dispatcher and the
// routines of its table (the two advance rows are the common one's copies).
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
    PORT_FN(0x80115EAC, St00_barrier_init),
    PORT_FN(0x801161D4, St00_generator_run),
    PORT_FN(0x801164A8, St00_generator_topple),
    PORT_FN(0x80116658, St00_generator_pause),
    PORT_FN(0x8011668C, St00_generator_blast),
    PORT_FN(0x80116750, St00_barrier_field_run),
    PORT_FN(0x80116A08, St00_barrier_field_fade),
    PORT_FN(0x80116A7C, Obj_work80_release))
