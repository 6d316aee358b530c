// q5_st05's street machine: the carrier with its route, states, damage,
// driving, reversing, turns and waits, and the gunner riding on it with its
// behaviours.
#include "src/q5_st05/st05_carrier.h"
#include "src/q5_st05/st05_stage.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_call_body_ret1;

// Both damage handlers return 0 on every path, so the registered entry is this wrapper, whose
// result is 1 whether or not a hit landed. The unnamed namespace keeps the constant local, so the
// same name in st05_carrier_damage.cpp does not clash.
constexpr auto St05_carrier_damage_ret1 = Obj_call_body_ret1<St05_carrier_damage>;
// Needed even on a frame without a hit: after the damage part the body tests the alarm flag, which
// is how a carrier that was not struck starts driving.
constexpr auto St05_carrier_damage_alarm_ret1 = Obj_call_body_ret1<St05_carrier_damage_alarm>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

// Pairs guest addresses with the functions that answer for them. St05_carrier_drive and
// St05_carrier_back load an address from a table indexed by subtype and pass it to call_address,
// so an address here must stay equal to the one in guest memory. St05_carrier_back_run stands at
// two addresses with one body. The carrier's back, damage, drive and nav files list their own
// pairs again, so a change to one belongs in both places.
PORT_GAME_FILE(st05_carrier_copies,
    PORT_FN(0x80111898, St05_gunner_main),
    PORT_FN(0x80111CEC, St05_gunner_init),
    PORT_FN(0x80111F80, St05_gunner_act),
    PORT_FN(0x8011214C, St05_gunner_act_return),
    PORT_FN(0x80112230, St05_gunner_remove),
    PORT_FN(0x80112264, St05_gunner_idle0),
    PORT_FN(0x80112284, St05_gunner_idle),
    PORT_FN(0x80112444, St05_gunner_die),
    PORT_FN(0x801126CC, St05_gunner_volley),
    PORT_FN(0x80112B58, St05_gunner_fire),
    PORT_FN(0x80113100, St05_gunner_catch),
    PORT_FN(0x801132AC, St05_gunner_pass),
    PORT_FN(0x801134E0, St05_gunner_wake),
    PORT_FN(0x8011366C, St05_gunner_signal),
    PORT_FN(0x801137AC, St05_carrier_main),
    PORT_FN(0x801139EC, St05_carrier_init),
    PORT_FN(0x80113E6C, St05_carrier_act),
    PORT_FN(0x801143D8, St05_carrier_act_parked),
    PORT_FN(0x801144D4, St05_carrier_act_alarm),
    PORT_FN(0x801145D0, St05_carrier_remove),
    PORT_FN(0x8011466C, St05_carrier_idle),
    PORT_FN(0x801146EC, St05_carrier_drive),
    PORT_FN(0x8011472C, St05_carrier_back),
    PORT_FN(0x8011476C, St05_carrier_turn),
    PORT_FN(0x8011493C, St05_carrier_back_turn),
    PORT_FN(0x80114AE0, St05_carrier_start),
    PORT_FN(0x80114B8C, St05_carrier_brake),
    PORT_FN(0x80114CA0, St05_carrier_back_brake),
    PORT_FN(0x80114DB8, St05_carrier_drive_bump),
    PORT_FN(0x80114FF4, St05_carrier_drive_plain),
    PORT_FN(0x801151E8, St05_carrier_drive_stop),
    PORT_FN(0x80115430, St05_carrier_back_run),
    PORT_FN(0x801157E4, St05_carrier_back_run),
    PORT_FN(0x80115B98, St05_carrier_wait_player),
    PORT_FN(0x80115CA4, St05_carrier_destroyed),
    PORT_FN(0x80115DD8, St05_carrier_wait_pass),
    PORT_FN(0x80115E98, St05_carrier_pick_exit),
    PORT_FN(0x801160F8, St05_carrier_side_exit),
    PORT_FN(0x80116254, St05_carrier_damage_ret1),
    PORT_FN(0x80116380, St05_carrier_damage_alarm_ret1),
    PORT_FN(0x80116528, St05_carrier_reverse_route))
