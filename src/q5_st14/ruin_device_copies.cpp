// q5_st14's remaining rows of the ruin machinery: the lift group's
// dispatcher by subtype and the door's and plate's empty routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The lift group's routines by subtype byte +3 (eight words).
constexpr state_table kLiftKinds{0x801154E0};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_device_copies,
    PORT_LIB_FN(0x80101EB4, Obj_state3_dispatch, kLiftKinds),
    PORT_FN(0x801032E0, Obj_nop),
    PORT_FN(0x80103604, Obj_nop))
