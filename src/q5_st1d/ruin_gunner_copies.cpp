// q5_st1d's copy of the ruin gunner: its frame, movement, attacks and hit
// reactions on this stage's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_gunner.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the collision record, the walk weights, the
// hit-direction reference point and the three hop tables.
constexpr ruin_gunner_tables kGunner{0x80114C08, 0x80114C14, 0x80114C40, 0x80114C70,
                                     0x80114C74, 0x80114C4C, 0x80114C58, 0x80114C64};

// This stage's names of the family's routines.
constexpr auto Ruin_gunner_turn = Ruin_gunner_face_player;
constexpr auto Ruin_gunner_rush = Ruin_gunner_charge;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(ruin_gunner_copies,
    PORT_LIB_FN(0x80105580, Ruin_gunner_main, kGunner),
    PORT_LIB_FN(0x80105724, Ruin_gunner_init, kGunner),
    PORT_LIB_FN(0x80105914, Ruin_gunner_act, kGunner),
    PORT_FN(0x80105B78, Obj_work960_release),
    PORT_FN(0x80105B98, Ruin_gunner_idle),
    PORT_FN(0x80105CC8, Ruin_gunner_turn),
    PORT_FN(0x80105DF4, Ruin_gunner_walk),
    PORT_FN(0x80105FB0, Ruin_gunner_rush),
    PORT_FN(0x801062D4, Ruin_gunner_shoot),
    PORT_FN(0x80106560, Ruin_gunner_last_rush),
    PORT_FN(0x80106868, Ruin_gunner_flinch),
    PORT_LIB_FN(0x80106968, Ruin_gunner_knock_back, kGunner),
    PORT_LIB_FN(0x80106BA0, Ruin_gunner_tumble_forward, kGunner),
    PORT_FN(0x80106E6C, Ruin_gunner_approach),
    PORT_FN(0x80107110, Ruin_gunner_close_attack),
    PORT_LIB_FN(0x801072C0, Ruin_gunner_choose, kGunner),
    PORT_FN(0x8010738C, Ruin_gunner_fire),
    PORT_LIB_FN(0x801074C4, Ruin_gunner_damage, kGunner))
