// q5_st19's copy of the homing projectile, the small routines its kind
// records name, and the common blast it leaves.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/lake_calls.h"
#include "src/stage_common/field/projectile.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The seven kind records, the start, flight and end routines by routine
// set, and the glow cells.
constexpr projectile_tables kProjectiles{0x80117EF8, 0x8011802C, 0x80118034, 0x8011803C,
                                         0x80118044};
// The projectile's states by +8: set-up, flight.
constexpr state_table kProjectileStates{0x8011804C};

// The routines under the names this stage's catalogue gives them.
constexpr auto Projectile_fly = Projectile_step;
constexpr auto Obj_sound324 = Obj_sound_324;
constexpr auto Projectile_start_sound = Projectile_launch_sound;
constexpr auto Projectile_countdown_sound = Projectile_sound_countdown;
constexpr auto Work_forward = Fx_spawn_80_42_call;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(projectile_copies,
    PORT_LIB_FN(0x80108F20, Obj_state_dispatch, kProjectileStates),
    PORT_LIB_FN(0x80108F5C, Projectile_init, kProjectiles),
    PORT_LIB_FN(0x80109304, Projectile_fly, kProjectiles),
    PORT_FN(0x8010977C, Obj_nop),
    PORT_FN(0x80109784, Obj_sound324),
    PORT_FN(0x801097A8, Projectile_start_sound),
    PORT_FN(0x801097D8, Obj_nop),
    PORT_FN(0x801097E0, Projectile_countdown_sound),
    PORT_FN(0x80109834, Work_forward),
    PORT_FN(0x80109854, Work_forward),
    PORT_LIB_FN(0x80109874, Projectile_target_register, kProjectiles),
    PORT_FN(0x801099CC, Fx_spawn_80_42),
    PORT_LIB_FN(0x80109A38, Projectile_glow_draw, kProjectiles))
