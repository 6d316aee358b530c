// q5_st05's copy of the street-grid movers' group control.
#include "src/stage_common/field/grid_group.h"
#include "src/stage_common/field/grid_group_step.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The group rows, the member work addresses and the member slot list.
constexpr grid_group_tables kGridGroup{{0x801376EC, 0x80137FC8}, 0x80138008};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(grid_group_copies,
    PORT_LIB_FN(0x80129CE4, Grid_mover_group_step, kGridGroup),
    PORT_LIB_FN(0x80129D1C, Grid_mover_group_release, kGridGroup),
    PORT_LIB_FN(0x80129DD4, Grid_mover_list_scan, kGridGroup),
    PORT_LIB_FN(0x80129E84, Grid_mover_pairs_update, kGridGroup),
    PORT_FN(0x8012A16C, Grid_mover_pair_block),
    PORT_FN(0x8012A3A8, Grid_mover_ahead_check),
    PORT_LIB_FN(0x8012A778, Grid_mover_speed_set_all, kGridGroup),
    PORT_FN(0x8012A83C, Grid_mover_speed_set))
