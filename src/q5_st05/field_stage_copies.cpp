// q5_st05's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The grid movers' group rows and member list.
constexpr grid_mover_tables kGridMovers{0x801376EC, 0x80137FC8};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(field_stage_copies,
    PORT_FN(0x80107DB4, Stage_map_cell_patch),
    PORT_LIB_FN(0x80129ACC, Grid_mover_group_spawn, kGridMovers))
