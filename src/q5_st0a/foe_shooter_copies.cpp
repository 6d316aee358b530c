// q5_st0a's copy of the field shooter.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_shooter.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The motion table, the modes (init, act, release) and the seven
// behaviours.
constexpr shooter_tables kShooterTables{0x80116188, 0x80116194, 0x801161A0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(foe_shooter_copies,
    PORT_LIB_FN(0x80109448, Foe_shooter_main, kShooterTables),
    PORT_LIB_FN(0x801094F8, Foe_shooter_init, kShooterTables),
    PORT_LIB_FN(0x80109664, Foe_shooter_act, kShooterTables),
    PORT_FN(0x80109958, Obj_work960_release),
    PORT_FN(0x80109978, Foe_shooter_mode_set),
    PORT_FN(0x801099DC, Foe_shooter_approach),
    PORT_FN(0x80109F0C, Foe_shooter_walk),
    PORT_FN(0x8010A02C, Foe_shooter_fire),
    PORT_FN(0x8010A350, Foe_shooter_back_off),
    PORT_FN(0x8010A424, Foe_shooter_knockback),
    PORT_FN(0x8010A5B0, Foe_shooter_die),
    PORT_FN(0x8010A6C0, Foe_shooter_aim),
    PORT_FN(0x8010A8B8, Foe_shooter_fire_pair))
