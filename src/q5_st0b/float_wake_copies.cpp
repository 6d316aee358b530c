// q5_st0b's copies of the circling float and of the wake and ripple
// sprites that follow the lake's boats and floaters.
#include "src/stage_common/field/float_actor.h"
#include "src/stage_common/field/wake_fx.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The stage's float set-up.
constexpr float_setup kFloat{0x8010AE94};
// The wake modes' distance, half-size and height, and the kind routines.
constexpr wake_tables kWake{0x8011BE30, 0x8011BE38, 0x8011BE40, 0x8011BE48};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(float_wake_copies,
    PORT_LIB_FN(0x8010ADC4, Float_actor_main, kFloat),
    PORT_FN(0x8010AF98, Float_bob_move),
    PORT_LIB_FN(0x80115478, Wake_fx_main, kWake),
    PORT_FN(0x80115530, Wake_fx_init),
    PORT_LIB_FN(0x80115570, Wake_fx_step, kWake),
    PORT_LIB_FN(0x80115780, Wake_pair_add, kWake),
    PORT_LIB_FN(0x80115A28, Ripple_pair_fx_step, kWake),
    PORT_LIB_FN(0x80115E9C, Ripple_fx_step, kWake))
