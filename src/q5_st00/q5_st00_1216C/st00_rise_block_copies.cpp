// q5_st00's rising block and floor switch: their state dispatcher and the
// routines of its table (the advance row is the common one's copy).
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_rise_block.h"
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
    PORT_FN(0x80115A88, St00_rise_block_init),
    PORT_FN(0x80115B64, St00_rise_block_wait_rise),
    PORT_FN(0x80115BD8, St00_rise_block_rise),
    PORT_FN(0x80115C4C, St00_rise_block_wait_sink),
    PORT_FN(0x80115CA4, St00_rise_block_sink),
    PORT_FN(0x80115D38, St00_floor_switch_wait),
    PORT_FN(0x80115DF4, St00_floor_switch_press),
    PORT_FN(0x80115E48, Obj_nop),
    PORT_FN(0x80115E50, Obj_work80_release))
