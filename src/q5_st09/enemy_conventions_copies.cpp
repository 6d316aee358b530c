// q5_st09's copies of the stage library's routine shapes and dispatchers
// that the ruins families name: the walking ruin enemy's step dispatcher,
// its release and the floater's, the releases of the burrower and the
// character waiting for rescue (both also known here as Obj_release_self)
// and the spinning shuttle's, a shot's release (also known as
// Foe_bolt_release) and two empty routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The walking ruin enemy's steps by +10.
constexpr state_table kWalkerSteps{0x8011E060};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80105D20, Obj_work960_release),
    PORT_FN(0x80108098, Obj_work960_release),
    PORT_FN(0x8010B998, Obj_work960_release),
    PORT_LIB_FN(0x8010C5F8, Obj_substate_dispatch, kWalkerSteps),
    PORT_FN(0x80114394, Obj_work268_release),
    PORT_FN(0x80115BD0, Obj_work268_release),
    PORT_FN(0x80116BB8, Obj_work268_release),
    PORT_FN(0x801171FC, Obj_nop),
    PORT_FN(0x80117204, Obj_nop))
