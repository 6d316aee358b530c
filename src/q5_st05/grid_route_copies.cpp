// q5_st05's copy of the street-grid movers' route following.
#include "src/stage_common/field/grid_route.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The node tables, start records and node sequences by group, the
// sequence lengths and the three behaviours.
constexpr grid_route_tables kGridRoute{0x801320A0, 0x801320CC, 0x801320F8, 0x80131CEC,
                                       0x80132134};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(grid_route_copies,
    PORT_LIB_FN(0x80120AA4, Grid_mover_init, kGridRoute),
    PORT_LIB_FN(0x80120D34, Grid_mover_main, kGridRoute),
    PORT_LIB_FN(0x80120E9C, Grid_mover_first_pick, kGridRoute),
    PORT_LIB_FN(0x80120ED4, Grid_mover_straight, kGridRoute),
    PORT_LIB_FN(0x80120F50, Grid_mover_turn, kGridRoute),
    PORT_LIB_FN(0x8012114C, Grid_mover_cell_enter, kGridRoute),
    PORT_FN(0x80121314, Grid_mover_advance),
    PORT_FN(0x801214A0, Grid_mover_cell_check),
    PORT_LIB_FN(0x801218A4, Grid_mover_pick_route, kGridRoute))
