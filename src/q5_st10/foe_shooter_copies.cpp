// q5_st10's copy of the field shooter (the first shooter type).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_shooter.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The collision record kept in +120, the modes (init, act, release) and the
// seven behaviours.
constexpr shooter_tables kShooter{0x80114698, 0x801146A4, 0x801146B0};

// The stage's names for the library routines it carries.
constexpr auto Foe_shooter_chase = Foe_shooter_walk;
constexpr auto Obj_release_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(foe_shooter_copies,
    PORT_LIB_FN(0x801060EC, Foe_shooter_main, kShooter),
    PORT_LIB_FN(0x8010619C, Foe_shooter_init, kShooter),
    PORT_LIB_FN(0x80106308, Foe_shooter_act, kShooter),
    PORT_FN(0x801065FC, Obj_release_self),
    PORT_FN(0x8010661C, Foe_shooter_mode_set),
    PORT_FN(0x80106680, Foe_shooter_approach),
    PORT_FN(0x80106BB0, Foe_shooter_chase),
    PORT_FN(0x80106CD0, Foe_shooter_fire),
    PORT_FN(0x80106FF4, Foe_shooter_back_off),
    PORT_FN(0x801070C8, Foe_shooter_knockback),
    PORT_FN(0x80107254, Foe_shooter_die),
    PORT_FN(0x80107364, Foe_shooter_aim),
    PORT_FN(0x8010755C, Foe_shooter_fire_pair))
