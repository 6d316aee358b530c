// q5_st0b's copy of the homing projectile, its launch sounds and the
// common effects' starts.
#include "src/stage_common/field/projectile.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The kind records, the start, every-frame and end routines by index and
// the glow cells.
constexpr projectile_tables kProjectileTables{0x8011B4BC, 0x8011B5F0, 0x8011B5F8, 0x8011B600,
                                              0x8011B608};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(projectile_copies,
    PORT_LIB_FN(0x8010E8DC, Projectile_init, kProjectileTables),
    PORT_LIB_FN(0x8010EC84, Projectile_step, kProjectileTables),
    PORT_FN(0x8010F128, Projectile_launch_sound),
    PORT_FN(0x8010F160, Projectile_sound_countdown),
    PORT_LIB_FN(0x8010F1F4, Projectile_target_register, kProjectileTables),
    PORT_FN(0x8010F34C, Fx_spawn_80_42),
    PORT_LIB_FN(0x8010F3B8, Projectile_glow_draw, kProjectileTables),
    PORT_FN(0x8010F9CC, Fx_setup_80_42b),
    PORT_FN(0x8010FA0C, Fx_setup_83b))
