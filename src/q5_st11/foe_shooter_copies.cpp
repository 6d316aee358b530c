// q5_st11's copy of the field shooter (the first shooter type).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_shooter.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The collision record kept in +120, the modes (init, act, release) and the
// seven behaviours.
constexpr shooter_tables kShooter{0x8010A410, 0x8010A41C, 0x8010A428};

// The stage's names for the library routines it carries.
constexpr auto Foe_shooter_chase = Foe_shooter_walk;
constexpr auto Obj_release_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(foe_shooter_copies,
    PORT_LIB_FN(0x80104D04, Foe_shooter_main, kShooter),
    PORT_LIB_FN(0x80104DB4, Foe_shooter_init, kShooter),
    PORT_LIB_FN(0x80104F20, Foe_shooter_act, kShooter),
    PORT_FN(0x80105214, Obj_release_self),
    PORT_FN(0x80105234, Foe_shooter_mode_set),
    PORT_FN(0x80105298, Foe_shooter_approach),
    PORT_FN(0x801057C8, Foe_shooter_chase),
    PORT_FN(0x801058E8, Foe_shooter_fire),
    PORT_FN(0x80105C0C, Foe_shooter_back_off),
    PORT_FN(0x80105CE0, Foe_shooter_knockback),
    PORT_FN(0x80105E6C, Foe_shooter_die),
    PORT_FN(0x80105F7C, Foe_shooter_aim),
    PORT_FN(0x80106174, Foe_shooter_fire_pair))
