// q5_st10's copy of the field gun turret (the shooter family's second
// type).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_turret.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The modes (init, act, release) and the four behaviours.
constexpr turret_tables kTurret{0x801146CC, 0x801146D8};

// The stage's names for the library routines it carries; the last two aim
// steps are carried although no routine of the stage calls them.
constexpr auto Obj_release_self = Obj_work960_release;
constexpr auto Foe_shooter2_aim_step3 = Foe_shooter2_step_away;
constexpr auto Foe_shooter2_aim_step4 = Foe_shooter2_step_toward;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(foe_turret_copies,
    PORT_LIB_FN(0x8010777C, Foe_shooter2_main, kTurret),
    PORT_FN(0x80107940, Foe_shooter2_init),
    PORT_LIB_FN(0x80107A7C, Foe_shooter2_act, kTurret),
    PORT_FN(0x80107B88, Obj_release_self),
    PORT_FN(0x80107BA8, Foe_shooter2_watch),
    PORT_FN(0x80107D4C, Foe_shooter2_fire),
    PORT_FN(0x80108018, Foe_shooter2_pause),
    PORT_FN(0x801080E8, Foe_shooter2_die),
    PORT_FN(0x801081EC, Foe_shooter2_aim),
    PORT_FN(0x801083B4, Foe_shooter2_aim_step),
    PORT_FN(0x8010840C, Foe_shooter2_aim_step2),
    PORT_FN(0x80108464, Foe_shooter2_aim_step3),
    PORT_FN(0x801084A8, Foe_shooter2_aim_step4))
