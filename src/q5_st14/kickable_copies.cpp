// q5_st14's copy of the Kickable: its frame, states, motion and effects.
#include "src/stage_common/kickable.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The state table and the sprite's frame table (its second set 24 bytes
// further, 0x80115E48, for subtypes with bit 7).
constexpr kickable_tables kKickable{0x80115E60, 0x80115E30};

constexpr auto Kickable_knock = Kickable_launch;
constexpr auto Kickable_slide = Kickable_flight;
constexpr auto Kickable_break = Kickable_vanish;
constexpr auto Kickable_tumble = Kickable_landed;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x8010FA90, Kickable_main, kKickable),
    PORT_LIB_FN(0x8010FBB8, Kickable_knock, kKickable),
    PORT_LIB_FN(0x8010FDB0, Kickable_slide, kKickable),
    PORT_LIB_FN(0x80110024, Kickable_break, kKickable),
    PORT_LIB_FN(0x80110130, Kickable_tumble, kKickable),
    PORT_LIB_FN(0x801103C4, Kickable_rest, kKickable),
    PORT_FN(0x80110510, Kickable_fly),
    PORT_FN(0x801107AC, Kickable_velocity_step),
    PORT_FN(0x801108A0, Kickable_spark_setup),
    PORT_FN(0x801108F8, Kickable_debris_setup))
