// q5_st06's copy of the street-grid movers' members: start-up, frame,
// driving, turning, the junction approach and the route choice.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/grid_route.h"
#include "src/stage_common/field_objects.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The junction tables, route records and loop lists by group, the loop
// lengths and the three motion behaviours.
constexpr grid_route_tables kGridRoute{0x8012B5F0, 0x8012B61C, 0x8012B648, 0x8012B23C,
                                       0x8012B684};

constexpr auto Grid_mover_free = Obj_work268_release;
constexpr auto Grid_mover_pick_first = Grid_mover_first_pick;
constexpr auto Grid_mover_drive = Grid_mover_straight;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(grid_route_copies,
    PORT_LIB_FN(0x8011C1E8, Grid_mover_init, kGridRoute),
    PORT_LIB_FN(0x8011C478, Grid_mover_main, kGridRoute),
    PORT_FN(0x8011C5B8, Grid_mover_free),
    PORT_FN(0x8011C5D8, Obj_nop),
    PORT_LIB_FN(0x8011C5E0, Grid_mover_pick_first, kGridRoute),
    PORT_LIB_FN(0x8011C618, Grid_mover_drive, kGridRoute),
    PORT_LIB_FN(0x8011C694, Grid_mover_turn, kGridRoute),
    PORT_LIB_FN(0x8011C890, Grid_mover_cell_enter, kGridRoute),
    PORT_FN(0x8011CA58, Grid_mover_advance),
    PORT_FN(0x8011CBE4, Grid_mover_cell_check),
    PORT_FN(0x8011CEB4, Grid_mover_tilt),
    PORT_LIB_FN(0x8011CFE8, Grid_mover_pick_route, kGridRoute))
