// q5_st0d's copies of the circling float (on the harbour's own set-up) and
// of the wake and ripple sprites.
#include "src/stage_common/field/float_actor.h"
#include "src/stage_common/field/wake_fx.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The stage's float set-up, which reads its motion from the placement.
constexpr float_setup kFloat{0x8010964C};
// The wake modes' distance, half-size and height, and the kind routines.
constexpr wake_tables kWake{0x801124A8, 0x801124B0, 0x801124B8, 0x801124C0};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(float_wake_copies,
    PORT_LIB_FN(0x8010957C, Float_actor_main, kFloat),
    PORT_FN(0x80109714, Float_bob_move),
    PORT_LIB_FN(0x8010AF94, Wake_fx_main, kWake),
    PORT_FN(0x8010B04C, Wake_fx_init),
    PORT_LIB_FN(0x8010B08C, Wake_fx_step, kWake),
    PORT_LIB_FN(0x8010B29C, Wake_pair_add, kWake),
    PORT_LIB_FN(0x8010B544, Ripple_pair_fx_step, kWake),
    PORT_LIB_FN(0x8010B9B8, Ripple_fx_step, kWake))
