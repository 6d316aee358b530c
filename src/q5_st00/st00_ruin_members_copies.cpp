// q5_st00's own members of the giant part family: its set-up, damage step,
// release and empty rest.
#include "src/stage_common/ruin_members.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The part's modes, behaviours and scratch vectors (as the family's rows
// name them), and the data its main routine reads via +120.
constexpr giant_part_setup kPartSetup{{0x8011C860, 0x8011C86C, 0x801224AC, 0x801224C4},
                                      0x8011C880};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_ruin_members_copies,
    PORT_LIB_FN(0x80110244, Ruin_giant_part_init, kPartSetup),
    PORT_FN(0x80110834, Obj_work268_release),
    PORT_FN(0x80110854, Obj_nop),
    PORT_FN(0x80111634, Ruin_giant_part_damage))
