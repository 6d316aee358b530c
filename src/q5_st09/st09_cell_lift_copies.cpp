// q5_st09's moving floor cells: set-up, wait and run.
#include "src/q5_st09/st09_cell_lift.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The three cells' positions.
constexpr st09_cell_lift_tables kCellLift{0x8011E3C8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_cell_lift_copies,
    PORT_LIB_FN(0x80117248, St09_cell_lift_init, kCellLift),
    PORT_FN(0x80117300, St09_cell_lift_wait),
    PORT_FN(0x80117354, St09_cell_lift_run))
