// q5_st11's copy of the field gun turret (the shooter family's second
// type).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_turret.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The modes (init, act, release) and the four behaviours.
constexpr turret_tables kTurret{0x8010A444, 0x8010A450};

// The stage's names for the library routines it carries; the last two aim
// steps are carried although no routine of the stage calls them.
constexpr auto Obj_release_self = Obj_work960_release;
constexpr auto Foe_shooter2_aim_step3 = Foe_shooter2_step_away;
constexpr auto Foe_shooter2_aim_step4 = Foe_shooter2_step_toward;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(foe_turret_copies,
    PORT_LIB_FN(0x80106394, Foe_shooter2_main, kTurret),
    PORT_FN(0x80106558, Foe_shooter2_init),
    PORT_LIB_FN(0x80106694, Foe_shooter2_act, kTurret),
    PORT_FN(0x801067A0, Obj_release_self),
    PORT_FN(0x801067C0, Foe_shooter2_watch),
    PORT_FN(0x80106964, Foe_shooter2_fire),
    PORT_FN(0x80106C30, Foe_shooter2_pause),
    PORT_FN(0x80106D00, Foe_shooter2_die),
    PORT_FN(0x80106E04, Foe_shooter2_aim),
    PORT_FN(0x80106FCC, Foe_shooter2_aim_step),
    PORT_FN(0x80107024, Foe_shooter2_aim_step2),
    PORT_FN(0x8010707C, Foe_shooter2_aim_step3),
    PORT_FN(0x801070C0, Foe_shooter2_aim_step4))
