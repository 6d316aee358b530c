// q5_st0a's copy of the field gun turret.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_turret.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The modes (init, act, release) and the four behaviours.
constexpr turret_tables kTurretTables{0x801161BC, 0x801161C8};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(foe_turret_copies,
    PORT_LIB_FN(0x8010AAD8, Foe_shooter2_main, kTurretTables),
    PORT_FN(0x8010AC9C, Foe_shooter2_init),
    PORT_LIB_FN(0x8010ADD8, Foe_shooter2_act, kTurretTables),
    PORT_FN(0x8010AEE4, Obj_work960_release),
    PORT_FN(0x8010AF04, Foe_shooter2_watch),
    PORT_FN(0x8010B0A8, Foe_shooter2_fire),
    PORT_FN(0x8010B374, Foe_shooter2_pause),
    PORT_FN(0x8010B444, Foe_shooter2_die),
    PORT_FN(0x8010B548, Foe_shooter2_aim),
    PORT_FN(0x8010B710, Foe_shooter2_aim_step),
    PORT_FN(0x8010B768, Foe_shooter2_aim_step2),
    PORT_FN(0x8010B7C0, Foe_shooter2_step_away),
    PORT_FN(0x8010B804, Foe_shooter2_step_toward))
