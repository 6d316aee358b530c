// q5_st05's street machine: the carrier with its route, states, damage,
// driving, reversing, turns and waits, and the gunner riding on it with its
// behaviours.
#include "src/stage_common/st05_carrier.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_copies,
    PORT_FN(0x80111898, St05_gunner_main),
    PORT_FN(0x80111CEC, St05_gunner_init),
    PORT_FN(0x80112230, St05_gunner_remove),
    PORT_FN(0x801137AC, St05_carrier_main),
    PORT_FN(0x801139EC, St05_carrier_init),
    PORT_FN(0x80115E98, St05_carrier_pick_exit),
    PORT_FN(0x801160F8, St05_carrier_side_exit),
    PORT_FN(0x80116528, St05_carrier_reverse_route))
