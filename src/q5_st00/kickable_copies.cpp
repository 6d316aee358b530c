// q5_st00's copy of the Kickable: its frame, states, motion and effects.
#include "src/stage_common/kickable.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The state table and the sprite's frame table.
constexpr kickable_tables kKickable{0x8011C84C, 0x8011C81C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x8010F354, Kickable_main, kKickable),
    PORT_LIB_FN(0x8010F47C, Kickable_launch, kKickable),
    PORT_LIB_FN(0x8010F674, Kickable_flight, kKickable),
    PORT_LIB_FN(0x8010F8E8, Kickable_vanish, kKickable),
    PORT_LIB_FN(0x8010F9F4, Kickable_landed, kKickable),
    PORT_LIB_FN(0x8010FC88, Kickable_rest, kKickable),
    PORT_FN(0x8010FDD4, Kickable_fly),
    PORT_FN(0x80110070, Kickable_velocity_step),
    PORT_FN(0x80110164, Kickable_spark_setup),
    PORT_FN(0x801101BC, Kickable_debris_setup))
