// q5_st03's arrival and departure events and their routine dispatchers.
#include "src/q5_st03/st03_arrivals.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using namespace stage_common::st03;

// Each event's three routines (set-up, play, end) by the state's byte +4.
constexpr state_table kArrivalRoutines{0x801166A8};
constexpr state_table kDepartureRoutines{0x801166B4};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_arrivals_copies,
    PORT_FN(0x80103DC4, St03_arrival_init),
    PORT_FN(0x80103EBC, St03_arrival_main),
    PORT_FN(0x801041C8, St03_arrival_end),
    PORT_LIB_FN(0x80104328, Obj_state4_dispatch, kArrivalRoutines),
    PORT_FN(0x80104364, St03_departure_init),
    PORT_FN(0x801044A4, St03_departure_main),
    PORT_FN(0x80104778, St03_departure_end),
    PORT_LIB_FN(0x8010489C, Obj_state4_dispatch, kDepartureRoutines))
