// q5_st00's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The craft's behaviours by +9.
constexpr state_table kCraftBehaviours{0x8011BF24};
// The boxes' routines by subtype.
constexpr state_table kBoxKinds{0x8011C020};
// Steps by +10 of the first event cast actor.
constexpr state_table kCast1Steps{0x8011C440};
// 5 units a call.
constexpr z_step kCastSlideZ{0x50000};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80104808, Obj_state9_move_anim, kCraftBehaviours),
    PORT_LIB_FN(0x801068A8, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x8010CDA8, Obj_substate_dispatch, kCast1Steps),
    PORT_LIB_FN(0x8010CE2C, Obj_z_step5, kCastSlideZ))
