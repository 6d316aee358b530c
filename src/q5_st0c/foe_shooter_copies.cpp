// q5_st0c's copies of the field shooter and the second (turret) shooter.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_shooter.h"
#include "src/stage_common/field/foe_turret.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The shooter's collision record, its states (init, main, release) and
// its behaviours; the second shooter's states and behaviours.
constexpr shooter_tables kShooterTables{0x8010D668, 0x8010D674, 0x8010D680};
constexpr turret_tables kTurretTables{0x8010D69C, 0x8010D6A8};

// The forest's names of the library routines.
constexpr auto Foe_shooter_top = stage_common::Foe_shooter_main;
// (Rows under the names the library gives other routines spell out their
// entry.)
constexpr auto Foe_shooter_main_here = Foe_shooter_act;
constexpr auto Foe_shooter_pursue = Foe_shooter_walk;
constexpr auto Foe_shooter_stagger = Foe_shooter_knockback;
constexpr auto Foe_shooter_wreck = Foe_shooter_die;
constexpr auto Foe_shooter2_top = stage_common::Foe_shooter2_main;
constexpr auto Foe_shooter2_main_here = Foe_shooter2_act;
constexpr auto Foe_shooter2_reload = Foe_shooter2_pause;
constexpr auto Foe_shooter2_wreck = Foe_shooter2_die;
constexpr auto Foe_shooter2_aim_step3 = Foe_shooter2_step_away;
constexpr auto Foe_shooter2_aim_step4 = Foe_shooter2_step_toward;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(foe_shooter_copies,
    PORT_LIB_FN(0x801063C8, Foe_shooter_top, kShooterTables),
    PORT_LIB_FN(0x80106478, Foe_shooter_init, kShooterTables),
    PORT_LIB_ROW(0x801065E4, Foe_shooter_main, Foe_shooter_main_here, kShooterTables),
    PORT_FN(0x801068D8, Obj_work960_release),
    PORT_FN(0x801068F8, Foe_shooter_mode_set),
    PORT_FN(0x8010695C, Foe_shooter_approach),
    PORT_FN(0x80106E8C, Foe_shooter_pursue),
    PORT_FN(0x80106FAC, Foe_shooter_fire),
    PORT_FN(0x801072D0, Foe_shooter_back_off),
    PORT_FN(0x801073A4, Foe_shooter_stagger),
    PORT_FN(0x80107530, Foe_shooter_wreck),
    PORT_FN(0x80107640, Foe_shooter_aim),
    PORT_FN(0x80107838, Foe_shooter_fire_pair),
    PORT_LIB_FN(0x80107A58, Foe_shooter2_top, kTurretTables),
    PORT_FN(0x80107C1C, Foe_shooter2_init),
    PORT_LIB_ROW(0x80107D58, Foe_shooter2_main, Foe_shooter2_main_here, kTurretTables),
    PORT_FN(0x80107E64, Obj_work960_release),
    PORT_FN(0x80107E84, Foe_shooter2_watch),
    PORT_FN(0x80108028, Foe_shooter2_fire),
    PORT_FN(0x801082F4, Foe_shooter2_reload),
    PORT_FN(0x801083C4, Foe_shooter2_wreck),
    PORT_FN(0x801084C8, Foe_shooter2_aim),
    PORT_FN(0x80108690, Foe_shooter2_aim_step),
    PORT_FN(0x801086E8, Foe_shooter2_aim_step2),
    PORT_FN(0x80108740, Foe_shooter2_aim_step3),
    PORT_FN(0x80108784, Foe_shooter2_aim_step4))
