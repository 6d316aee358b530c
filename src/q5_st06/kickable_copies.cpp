// q5_st06's copy of the Kickable: its frame, states, motion and effects.
#include "src/stage_common/kickable.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The state table and the sprite's frame table.
constexpr kickable_tables kKickable{0x8012B6C0, 0x8012B690};

constexpr auto Kickable_air = Kickable_flight;
constexpr auto Kickable_break = Kickable_vanish;
constexpr auto Kickable_lie = Kickable_landed;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x8011D18C, Kickable_main, kKickable),
    PORT_LIB_FN(0x8011D2B4, Kickable_launch, kKickable),
    PORT_LIB_FN(0x8011D4AC, Kickable_air, kKickable),
    PORT_LIB_FN(0x8011D720, Kickable_break, kKickable),
    PORT_LIB_FN(0x8011D82C, Kickable_lie, kKickable),
    PORT_LIB_FN(0x8011DAC0, Kickable_rest, kKickable),
    PORT_FN(0x8011DC0C, Kickable_fly),
    PORT_FN(0x8011DEA8, Kickable_velocity_step),
    PORT_FN(0x8011DF9C, Kickable_spark_setup),
    PORT_FN(0x8011DFF4, Kickable_debris_setup))
