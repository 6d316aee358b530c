// q5_st05's copy of the street-grid movers' group frame and speed pass.
#include "src/stage_common/field/grid_group_step.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The group rows, the member work addresses and the member slot list.
constexpr grid_group_tables kGridGroupStep{{0x801376EC, 0x80137FC8}, 0x80138008};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(grid_group_step_copies,
    PORT_LIB_FN(0x80129CE4, Grid_mover_group_step, kGridGroupStep),
    PORT_LIB_FN(0x8012A778, Grid_mover_speed_set_all, kGridGroupStep))
