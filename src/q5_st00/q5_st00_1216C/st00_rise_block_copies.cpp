// q5_st00's rising block and floor switch: the common rows they use (their
// state dispatcher, the release and an empty step).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Block and switch states by +8.
constexpr state_table kRiseBlockStates{0x8011CCE4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_rise_block_copies,
    PORT_LIB_FN(0x80115A4C, Obj_state_dispatch, kRiseBlockStates),
    PORT_FN(0x80115E48, Obj_nop),
    PORT_FN(0x80115E50, Obj_work80_release))
