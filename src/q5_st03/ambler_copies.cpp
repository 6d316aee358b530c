// q5_st03's copy of the Ambler: its frame, start-up and states.
#include "src/stage_common/ambler.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// States by +8, sizes by the size class, the body record, the talk zone and
// the talk point of the walkers' talk start.
constexpr ambler_tables kAmbler{0x80117198, 0x801171D0, 0x801171C4, 0x801171B8, 0x8011CAF8};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(ambler_copies,
    PORT_LIB_FN(0x8010E950, Ambler_main, kAmbler),
    PORT_LIB_FN(0x8010EAB4, Ambler_init, kAmbler),
    PORT_LIB_FN(0x8010EC54, Ambler_walk, kAmbler),
    PORT_FN(0x8010EFB0, Ambler_wait),
    PORT_FN(0x8010F060, Ambler_talk),
    PORT_FN(0x8010F248, Ambler_knockback),
    PORT_FN(0x8010F474, Ambler_appear),
    PORT_FN(0x8010F878, Ambler_wander_timer),
    PORT_FN(0x8010F8E8, Ambler_block_check))
