// q5_st00's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// States by +9 of the props riding on cast slot 0.
constexpr state_table kRiderStates{0x8011CA10};
// The event props' routines by subtype.
constexpr state_table kPropSubtypes{0x8011CAC0};
// The texture shift's states by +8: set-up, step.
constexpr state_table kUvShiftStates{0x8011CE74};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(state_dispatch_copies_1216C,
    PORT_LIB_FN(0x80113010, Obj_state9_dispatch, kRiderStates),
    PORT_LIB_FN(0x80113EA4, Obj_state3_dispatch, kPropSubtypes),
    PORT_FN(0x80115E34, Obj_state_next),
    PORT_FN(0x80116A54, Obj_state_next),
    PORT_FN(0x80116A68, Obj_state_next),
    PORT_FN(0x801182AC, Obj_state_next),
    PORT_LIB_FN(0x80118FB8, Obj_state_dispatch, kUvShiftStates))
