// q5_st10's copy of the homing projectile, the small routines its routine
// tables lead to, and the common blast it leaves.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/lake_calls.h"
#include "src/stage_common/field/projectile.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The kind records, the start, per-frame and end routines by routine set,
// and the glow cells.
constexpr projectile_tables kProjectiles{0x80114748, 0x8011487C, 0x80114884, 0x8011488C,
                                         0x80114894};
// The projectile's states by +8.
constexpr state_table kProjectileStates{0x8011489C};

// The stage's names for the library routines it carries.
constexpr auto Projectile_fly = Projectile_step;
constexpr auto Projectile_timer_start = Projectile_launch_sound;
constexpr auto Projectile_timer_step = Projectile_sound_countdown;
constexpr auto Obj_call_forward = Fx_spawn_80_42_call;
constexpr auto Projectile_routine_none = Obj_nop;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(projectile_copies,
    PORT_LIB_FN(0x80109A6C, Obj_state_dispatch, kProjectileStates),
    PORT_LIB_FN(0x80109AA8, Projectile_init, kProjectiles),
    PORT_LIB_FN(0x80109E50, Projectile_fly, kProjectiles),
    PORT_FN(0x8010A2C8, Projectile_routine_none),
    PORT_FN(0x8010A2D0, Obj_sound_324),
    PORT_FN(0x8010A2F4, Projectile_timer_start),
    PORT_FN(0x8010A324, Projectile_routine_none),
    PORT_FN(0x8010A32C, Projectile_timer_step),
    PORT_FN(0x8010A380, Obj_call_forward),
    PORT_FN(0x8010A3A0, Obj_call_forward),
    PORT_LIB_FN(0x8010A3C0, Projectile_target_register, kProjectiles),
    PORT_FN(0x8010A518, Fx_spawn_80_42),
    PORT_LIB_FN(0x8010A584, Projectile_glow_draw, kProjectiles))
