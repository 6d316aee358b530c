// q5_st09's copy of the ruin giant's parts: top, set-up, frame, release,
// empty rest, the four behaviours and the damage step.
#include "src/stage_common/ruin_giant_part.h"
#include "src/stage_common/ruin_members.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes, behaviours, the overlay's scratch of the main routine and of the
// throw, and the animation table.
constexpr giant_part_tables kGiantPart{0x8011E2D8, 0x8011E2E4, 0x8011E988, 0x8011E9A0};
constexpr giant_part_setup kPartSetup{kGiantPart, 0x8011E2F8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the hop is Ruin_giant_part_throw, the
// pulse Ruin_giant_part_swell, the release Ruin_giant_part_free and the
// rest Ruin_giant_part_nop.
PORT_GAME_FILE(ruin_giant_part_copies,
    PORT_LIB_FN(0x801143B4, Ruin_giant_part_top, kGiantPart),
    PORT_LIB_FN(0x80114400, Ruin_giant_part_init, kPartSetup),
    PORT_LIB_FN(0x801144E8, Ruin_giant_part_main, kGiantPart),
    PORT_FN(0x801149F0, Obj_work268_release),
    PORT_FN(0x80114A10, Obj_nop),
    PORT_LIB_FN(0x80114A18, Ruin_giant_part_hop, kGiantPart),
    PORT_FN(0x80114D5C, Ruin_giant_part_drop),
    PORT_FN(0x80114EE0, Ruin_giant_part_pulse),
    PORT_FN(0x80115014, Ruin_giant_part_leap),
    PORT_FN(0x801157F0, Ruin_giant_part_damage))
