// q5_st00's circling flyer and event craft.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_flyers.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The flyers' parameter records by variant.
constexpr circler_tables kCircler{0x8011BF60};
// The craft's sub-states, its steps and the two kept jets.
constexpr craft_tables kCraft{{0x8011BF24}, 0x8011BF10, 0x80122450};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_flyers_copies,
    PORT_LIB_FN(0x80104474, St00_craft_main, kCraft),
    PORT_FN(0x801044B4, St00_craft_init),
    PORT_FN(0x80104524, Obj_nop),  // St00_craft_idle
    PORT_FN(0x8010452C, St00_craft_wait_set),
    PORT_LIB_FN(0x80104544, St00_craft_rise, kCraft),
    PORT_LIB_FN(0x801045EC, St00_craft_hover, kCraft),
    PORT_FN(0x80104730, St00_craft_fly_off),
    PORT_FN(0x80104764, St00_craft_pos_sync),
    PORT_LIB_FN(0x8010478C, St00_craft_carry, kCraft),
    PORT_LIB_FN(0x8010602C, St00_circler_main, kCircler),
    PORT_LIB_FN(0x8010606C, St00_circler_init, kCircler),
    PORT_FN(0x80106218, St00_circler_step))
