// q5_st14's copy of the ruin gunner: its frame, movement, attacks and hit
// reactions on this stage's tables. The knock-back hop (0x80107208) is the
// row of gunner_hop_copies.cpp.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_gunner.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the body's collision record, the walk weights,
// the hit-direction reference point and the three bounce tables.
constexpr ruin_gunner_tables kGunner{0x80115A80, 0x80115A8C, 0x80115AB8, 0x80115AE8,
                                     0x80115AEC, 0x80115AC4, 0x80115AD0, 0x80115ADC};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_gunner_copies,
    PORT_LIB_FN(0x80105E20, Ruin_gunner_main, kGunner),
    PORT_LIB_FN(0x80105FC4, Ruin_gunner_init, kGunner),
    PORT_LIB_FN(0x801061B4, Ruin_gunner_act, kGunner),
    PORT_FN(0x80106418, Obj_work960_release),
    PORT_FN(0x80106438, Ruin_gunner_idle),
    PORT_FN(0x80106568, Ruin_gunner_face_player),
    PORT_FN(0x80106694, Ruin_gunner_walk),
    PORT_FN(0x80106850, Ruin_gunner_charge),
    PORT_FN(0x80106B74, Ruin_gunner_shoot),
    PORT_FN(0x80106E00, Ruin_gunner_last_rush),
    PORT_FN(0x80107108, Ruin_gunner_flinch),
    PORT_LIB_FN(0x80107440, Ruin_gunner_tumble_forward, kGunner),
    PORT_FN(0x8010770C, Ruin_gunner_approach),
    PORT_FN(0x801079B0, Ruin_gunner_close_attack),
    PORT_LIB_FN(0x80107B60, Ruin_gunner_choose, kGunner),
    PORT_FN(0x80107C2C, Ruin_gunner_fire),
    PORT_LIB_FN(0x80107D64, Ruin_gunner_damage, kGunner))
