// q5_st00's texture shift: its state dispatcher and two states.
#include "src/q5_st00/st00_uv_shift.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The texture shift's states by +8: set-up, step.
constexpr state_table kUvShiftStates{0x8011CE74};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_uv_shift_copies,
    PORT_LIB_FN(0x80118FB8, Obj_state_dispatch, kUvShiftStates),
    PORT_FN(0x80118FF4, St00_uv_shift_init),
    PORT_FN(0x8011917C, St00_uv_shift_step))
