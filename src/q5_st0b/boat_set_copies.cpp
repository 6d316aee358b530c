// q5_st0b's copies of the boat set: the class routine and its four mains,
// the floater, the carrier on its key routes, the target points, the bobbing
// step, and the gauge test that locks the hull.
#include "src/stage_common/field/boat_set.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The mains by subtype, the four state tables, the scale vector, the
// carrier's routes, the jump list (the second route) and its switch point.
constexpr boat_tables kBoats{0x8011BB84, 0x8011BB98, 0x8011BBA0, 0x8011BBA8, 0x8011BBB0,
                             0x80100284, 0x8011B788, 0x8011B9EC, 0x8011BB48, 0x8011BBB8};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(boat_set_copies,
    PORT_LIB_FN(0x80111934, Boat_class_main, kBoats),
    PORT_LIB_FN(0x80111970, Boat_model_main, kBoats),
    PORT_FN(0x80111A9C, Boat_floater_init),
    PORT_FN(0x80111BB4, Boat_depart),
    PORT_LIB_FN(0x80111D44, Boat_target_main, kBoats),
    PORT_LIB_FN(0x80111E90, Boat_carrier_init, kBoats),
    PORT_LIB_FN(0x80112004, Boat_carrier_move, kBoats),
    PORT_FN(0x801123C0, Obj_key_move_setup),
    PORT_FN(0x8011250C, Obj_two_targets_register),
    PORT_LIB_FN(0x80112608, Boat_bob_main, kBoats),
    PORT_LIB_FN(0x80112B00, Boat_nodraw_main, kBoats),
    PORT_FN(0x80112C18, Boat_bob_step),
    PORT_FN(0x80117DFC, Gauge_alive_lock))
