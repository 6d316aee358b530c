// q5_st05's street machine: the carrier with its route, states, damage,
// driving, reversing, turns and waits, and the gunner riding on it with its
// behaviours.
#include "src/stage_common/st05_carrier.h"
#include "src/stage_common/st05_stage.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_call_body_ret1;

constexpr auto St05_carrier_damage_ret1 = Obj_call_body_ret1<St05_carrier_damage>;
constexpr auto St05_carrier_damage_alarm_ret1 = Obj_call_body_ret1<St05_carrier_damage_alarm>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_copies,
    PORT_FN(0x80111898, St05_gunner_main),
    PORT_FN(0x80111CEC, St05_gunner_init),
    PORT_FN(0x80112230, St05_gunner_remove),
    PORT_FN(0x801137AC, St05_carrier_main),
    PORT_FN(0x801139EC, St05_carrier_init),
    PORT_FN(0x80113E6C, St05_carrier_act),
    PORT_FN(0x801143D8, St05_carrier_act_parked),
    PORT_FN(0x801144D4, St05_carrier_act_alarm),
    PORT_FN(0x801145D0, St05_carrier_remove),
    PORT_FN(0x80115E98, St05_carrier_pick_exit),
    PORT_FN(0x801160F8, St05_carrier_side_exit),
    PORT_FN(0x80116254, St05_carrier_damage_ret1),
    PORT_FN(0x80116380, St05_carrier_damage_alarm_ret1),
    PORT_FN(0x80116528, St05_carrier_reverse_route))
