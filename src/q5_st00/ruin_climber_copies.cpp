// q5_st00's copy of the ruin climber.
#include "src/stage_common/ruin_climber.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Modes, behaviours, the body's collision record, the home rectangle and
// the return's target rectangle, the choice weights, and the return's
// target point.
constexpr ruin_climber_tables kClimber{0x8011C178, 0x8011C184, 0x8011C1B4, 0x8011C1C0,
                                       0x8011C1C8, 0x8011C1D0, 0x80122458};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_climber_copies,
    PORT_LIB_FN(0x8010A68C, Ruin_climber_main, kClimber),
    PORT_LIB_FN(0x8010A844, Ruin_climber_init, kClimber),
    PORT_LIB_FN(0x8010A9C8, Ruin_climber_act, kClimber),
    PORT_FN(0x8010AD08, Ruin_climber_floor_idle),
    PORT_FN(0x8010AE00, Ruin_climber_swivel),
    PORT_FN(0x8010AFF8, Ruin_climber_crawl),
    PORT_FN(0x8010B1C0, Ruin_climber_chase),
    PORT_FN(0x8010B4B0, Ruin_climber_drop),
    PORT_FN(0x8010B6C8, Ruin_climber_leap_up),
    PORT_FN(0x8010B8CC, Ruin_climber_knock_floor),
    PORT_FN(0x8010B9DC, Ruin_climber_knock_ceiling),
    PORT_FN(0x8010BBF4, Ruin_climber_knock_hop),
    PORT_FN(0x8010BDF0, Ruin_climber_turn),
    PORT_FN(0x8010BED4, Ruin_climber_hop),
    PORT_LIB_FN(0x8010C070, Ruin_climber_return, kClimber),
    PORT_LIB_FN(0x8010C294, Ruin_climber_choose, kClimber),
    PORT_FN(0x8010C35C, Ruin_climber_damage))
