// q5_st00's copy of the ruin giant's parts.
#include "src/stage_common/ruin_giant_part.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Modes, behaviours, and the overlay's scratch of the main routine and of
// the hop.
constexpr giant_part_tables kGiantPart{0x8011C860, 0x8011C86C, 0x801224AC, 0x801224C4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_giant_part_copies,
    PORT_LIB_FN(0x801101F8, Ruin_giant_part_top, kGiantPart),
    PORT_LIB_FN(0x8011032C, Ruin_giant_part_main, kGiantPart),
    PORT_LIB_FN(0x8011085C, Ruin_giant_part_hop, kGiantPart),
    PORT_FN(0x80110BA0, Ruin_giant_part_drop),
    PORT_FN(0x80110D24, Ruin_giant_part_pulse),
    PORT_FN(0x80110E58, Ruin_giant_part_leap))
