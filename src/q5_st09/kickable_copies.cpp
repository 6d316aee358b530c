// q5_st09's copy of the Kickable, the sprite object the player kicks away.
#include "src/stage_common/kickable.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The Kickable's state table and the sprite's frame table.
constexpr kickable_tables kKickable{0x8011E2A8, 0x8011E278};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the vanish is Kickable_break, the rest
// Kickable_idle.
PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x80112B5C, Kickable_main, kKickable),
    PORT_LIB_FN(0x80112C84, Kickable_launch, kKickable),
    PORT_LIB_FN(0x80112E7C, Kickable_flight, kKickable),
    PORT_LIB_FN(0x801130F0, Kickable_vanish, kKickable),
    PORT_LIB_FN(0x801131FC, Kickable_landed, kKickable),
    PORT_LIB_FN(0x80113490, Kickable_rest, kKickable),
    PORT_FN(0x801135DC, Kickable_fly),
    PORT_FN(0x80113878, Kickable_velocity_step),
    PORT_FN(0x8011396C, Kickable_spark_setup),
    PORT_FN(0x801139C4, Kickable_debris_setup))
