// q5_st08's copy of the street-grid movers: their state dispatcher,
// start-up, frame, driving, turning, the junction approach, the tilt and
// the route choice, with the empty state routines and releases of the
// stretch.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/grid_route.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The movers' routines by state.
constexpr state_table kMoverStates{0x80113FC4};
// The junction tables, route records and loop lists by group, the loop
// lengths and the three motion behaviours.
constexpr grid_route_tables kGridRoute{0x80113F40, 0x80113F6C, 0x80113F98, 0x80113B8C,
                                       0x80113FD4};

constexpr auto Obj_release_self = Obj_work268_release;
constexpr auto Obj_state_idle = Obj_nop;
constexpr auto Grid_mover_run = Grid_mover_main;
constexpr auto Grid_mover_route_start = Grid_mover_first_pick;
constexpr auto Grid_mover_drive = Grid_mover_straight;
constexpr auto Grid_mover_corner = Grid_mover_turn;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(grid_route_copies,
    PORT_LIB_FN(0x80109710, Obj_state_dispatch, kMoverStates),
    PORT_LIB_FN(0x8010974C, Grid_mover_init, kGridRoute),
    PORT_LIB_FN(0x801099DC, Grid_mover_run, kGridRoute),
    PORT_FN(0x80109B1C, Obj_release_self),
    PORT_FN(0x80109B3C, Obj_state_idle),
    PORT_LIB_FN(0x80109B44, Grid_mover_route_start, kGridRoute),
    PORT_LIB_FN(0x80109B7C, Grid_mover_drive, kGridRoute),
    PORT_LIB_FN(0x80109BF8, Grid_mover_corner, kGridRoute),
    PORT_LIB_FN(0x80109DF4, Grid_mover_cell_enter, kGridRoute),
    PORT_FN(0x80109FBC, Grid_mover_advance),
    PORT_FN(0x8010A148, Grid_mover_cell_check),
    PORT_FN(0x8010A418, Grid_mover_tilt),
    PORT_LIB_FN(0x8010A54C, Grid_mover_pick_route, kGridRoute),
    PORT_FN(0x8010A8E8, Obj_state_idle),
    PORT_FN(0x8010A8F0, Obj_release_self))
