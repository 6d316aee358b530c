// q5_st0b's copy of the Kickable: its frame, states, motion and effects.
#include "src/stage_common/kickable.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The Kickable's states (by +8) and its two frame tables of six.
constexpr kickable_tables kKickable{0x8011B758, 0x8011B728};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x8011083C, Kickable_main, kKickable),
    PORT_LIB_FN(0x80110964, Kickable_launch, kKickable),
    PORT_LIB_FN(0x80110B5C, Kickable_flight, kKickable),
    PORT_LIB_FN(0x80110DD0, Kickable_vanish, kKickable),
    PORT_LIB_FN(0x80110EDC, Kickable_landed, kKickable),
    PORT_LIB_FN(0x80111170, Kickable_rest, kKickable),
    PORT_FN(0x801112BC, Kickable_fly),
    PORT_FN(0x80111558, Kickable_velocity_step),
    PORT_FN(0x8011164C, Kickable_spark_setup),
    PORT_FN(0x801116A4, Kickable_debris_setup))
