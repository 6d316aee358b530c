// q5_st05's copies of the large field enemy (the street crews' body): its
// frame, which in the first room runs that room's own states, its
// start-up, control and release, the entries of its damage and turn-choice
// bodies, its roaming, pursuit, attack, reaction and dying states and its
// pop-up states.
#include "src/stage_common/field/foe_large.h"
#include "src/q5_st05/st05_stage.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The modes, the behaviours and the turn weights of odd and even variants.
constexpr foe_large_tables kFoeLarge{0x80130A44, 0x80130A50, 0x80130A9C, 0x80130AA4};
// The first room's states for the same work.
constexpr state_table kRoom00States{0x801310E8};

constexpr auto Foe_large_pick_turn_ret1 =
    Obj_call_lib_body_ret1<foe_large_tables, Foe_large_pick_turn>;
constexpr auto Foe_large_damage_ret1 = Obj_call_body_ret1<Foe_large_damage>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(foe_large_copies,
    PORT_LIB_FN(0x80107E08, Foe_large_frame, kFoeLarge),
    PORT_FN(0x80107FF0, Foe_large_init),
    PORT_LIB_FN(0x80108324, Foe_large_act, kFoeLarge),
    PORT_FN(0x80108590, Foe_large_remove),
    PORT_FN(0x801085CC, Foe_large_die),
    PORT_FN(0x80108888, Foe_large_idle),
    PORT_FN(0x801088F4, Foe_large_walk),
    PORT_FN(0x80108A54, Foe_large_dash),
    PORT_FN(0x80108BA4, Foe_large_chase),
    PORT_FN(0x80108DFC, Foe_large_flee),
    PORT_FN(0x80109028, Foe_large_turn),
    PORT_FN(0x801090AC, Foe_large_face),
    PORT_FN(0x80109198, Foe_large_throw),
    PORT_FN(0x80109288, Foe_large_leap),
    PORT_FN(0x80109510, Foe_large_flinch),
    PORT_FN(0x801095E0, Foe_large_hop_forward),
    PORT_FN(0x8010984C, Foe_large_hop_back),
    PORT_FN(0x80109AE4, Foe_large_ledge_jump),
    PORT_FN(0x80109D44, Foe_large_busy),
    PORT_FN(0x80109E84, Foe_large_hidden),
    PORT_FN(0x80109F84, Foe_large_popup_throw),
    PORT_FN(0x8010A21C, Foe_large_relay_throw),
    PORT_LIB_FN(0x8010A508, Foe_large_pick_turn_ret1, kFoeLarge),
    PORT_FN(0x8010A608, Foe_large_damage_ret1),
    PORT_LIB_FN(0x8010D400, Obj_state_dispatch, kRoom00States))
