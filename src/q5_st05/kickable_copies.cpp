// q5_st05's copy of the Kickable: its frame, states, motion and the effect
// works it leaves.
#include "src/stage_common/kickable.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The family's routines under the names the streets' catalogue gives them.
constexpr auto Kickable_kick_start = Kickable_launch;
constexpr auto Kickable_break = Kickable_vanish;
constexpr auto Kickable_flight_blink = Kickable_landed;

// The state table and the sprite cells.
constexpr kickable_tables kKickable{0x80132170, 0x80132140};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x80121A48, Kickable_main, kKickable),
    PORT_LIB_FN(0x80121B70, Kickable_kick_start, kKickable),
    PORT_LIB_FN(0x80121D68, Kickable_flight, kKickable),
    PORT_LIB_FN(0x80121FDC, Kickable_break, kKickable),
    PORT_LIB_FN(0x801220E8, Kickable_flight_blink, kKickable),
    PORT_LIB_FN(0x8012237C, Kickable_rest, kKickable),
    PORT_FN(0x801224C8, Kickable_fly),
    PORT_FN(0x80122764, Kickable_velocity_step),
    PORT_FN(0x80122858, Kickable_spark_setup),
    PORT_FN(0x801228B0, Kickable_debris_setup))
