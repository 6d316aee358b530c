// q5_st0d's copies of the boat set: the four mains, the floater, the
// carrier on its key routes, the target points and the bobbing step.
#include "src/stage_common/field/boat_set.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The mains by subtype (of the class routine that ends the cast's run), the
// four state tables, the scale vector, the carrier's routes, the jump list
// (the second route) and its switch point.
constexpr boat_tables kBoats{0x8010DBCC, 0x8010DBE0, 0x8010DBE8, 0x8010DBF0, 0x8010DBF8,
                             0x801000F0, 0x8010D7D0, 0x8010DA34, 0x8010DB90, 0x8010DC00};

// The harbour's name of the library routine.
constexpr auto Boat_set_subtype_call = Boat_class_main;

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(boat_set_copies,
    PORT_LIB_FN(0x80103D74, Boat_set_subtype_call, kBoats),
    PORT_LIB_FN(0x80103DB0, Boat_model_main, kBoats),
    PORT_FN(0x80103EDC, Boat_floater_init),
    PORT_FN(0x80103FF4, Boat_depart),
    PORT_LIB_FN(0x80104184, Boat_target_main, kBoats),
    PORT_LIB_FN(0x801042D0, Boat_carrier_init, kBoats),
    PORT_LIB_FN(0x80104444, Boat_carrier_move, kBoats),
    PORT_FN(0x80104800, Obj_key_move_setup),
    PORT_FN(0x8010494C, Obj_two_targets_register),
    PORT_LIB_FN(0x80104A48, Boat_bob_main, kBoats),
    PORT_LIB_FN(0x80104F40, Boat_nodraw_main, kBoats),
    PORT_FN(0x80105058, Boat_bob_step))
