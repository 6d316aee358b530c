// q5_st03's copies of the large field enemy: its frame, control, damage
// and turn choice, its roaming, pursuit, attack, reaction and dying states
// and its pop-up states.
#include "src/stage_common/field/foe_large.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The modes, the behaviours and the turn weights of odd and even variants.
constexpr foe_large_tables kFoeLarge{0x80116864, 0x80116870, 0x801168BC, 0x801168C4};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(foe_large_copies,
    PORT_LIB_ROW(0x80105178, St03_foe_large_frame, Foe_large_frame, kFoeLarge),
    PORT_FN(0x80105360, Foe_large_init),
    PORT_LIB_FN(0x80105694, Foe_large_act, kFoeLarge),
    PORT_FN(0x80105900, Foe_large_remove),
    PORT_FN(0x8010593C, Foe_large_die),
    PORT_FN(0x80105BF8, Foe_large_idle),
    PORT_FN(0x80105C64, Foe_large_walk),
    PORT_FN(0x80105DC4, Foe_large_dash),
    PORT_FN(0x80105F14, Foe_large_chase),
    PORT_FN(0x8010616C, Foe_large_flee),
    PORT_FN(0x80106398, Foe_large_turn),
    PORT_FN(0x8010641C, Foe_large_face),
    PORT_FN(0x80106508, Foe_large_throw),
    PORT_FN(0x801065F8, Foe_large_leap),
    PORT_FN(0x80106880, Foe_large_flinch),
    PORT_FN(0x80106950, Foe_large_hop_forward),
    PORT_FN(0x80106BBC, Foe_large_hop_back),
    PORT_FN(0x80106E54, Foe_large_ledge_jump),
    PORT_FN(0x801070B4, Foe_large_busy),
    PORT_FN(0x801071F4, Foe_large_hidden),
    PORT_FN(0x801072F4, Foe_large_popup_throw),
    PORT_FN(0x8010758C, Foe_large_relay_throw),
    PORT_LIB_FN(0x80107878, Foe_large_pick_turn, kFoeLarge),
    PORT_FN(0x80107978, Foe_large_damage))
