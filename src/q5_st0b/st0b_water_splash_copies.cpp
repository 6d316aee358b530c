// q5_st0b's water splash: its state dispatcher, steps and releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0b/st0b_water_splash.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The splash's states: init, ring, release, column, hold, fade, release.
constexpr state_table kSplashStates{0x8011BD50};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_water_splash_copies,
    PORT_LIB_FN(0x801147FC, Obj_state_dispatch, kSplashStates),
    PORT_FN(0x80114838, Water_splash_init),
    PORT_FN(0x80114A14, Water_splash_ring_step),
    PORT_FN(0x80114B24, Obj_work72_release),
    PORT_FN(0x80114B44, Water_splash_column_step),
    PORT_FN(0x80114C94, Water_splash_hold_step),
    PORT_FN(0x80114DAC, Water_splash_fade_step),
    PORT_FN(0x80114E3C, Obj_work72_release))
