// The field stages' homing projectile: a 268-byte work whose kind record
// (speeds, turn, lifetime, target point, what ends it, three kind routines)
// steers it toward a target point each frame, accelerating, facing its
// flight and trailing four glow sprites, until its lifetime runs out, it
// meets the map or it is hit by a kind its record names. Beside it, the
// launch sounds and the starts of two common effects. Each copy on its
// overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"
#include "src/stage_common/sprite_shots.h"

namespace stage_common {

// The 44-byte kind records, the start, every-frame and end routine tables
// (a word per routine index) and the four glow cells' (u, v) bytes.
struct projectile_tables {
  uint32_t kinds;
  uint32_t starts;
  uint32_t frames;
  uint32_t ends;
  uint32_t glow_cells;
};

uint32_t Projectile_init(module_instance* m, const projectile_tables& c, uint32_t work);
uint32_t Projectile_step(module_instance* m, const projectile_tables& c, uint32_t work);
uint32_t Projectile_target_register(module_instance* m, const projectile_tables& c,
                                    uint32_t work);
uint32_t Projectile_glow_draw(module_instance* m, const projectile_tables& c, uint32_t work);
uint32_t Projectile_launch_sound(module_instance* m, uint32_t work);
uint32_t Projectile_sound_countdown(module_instance* m, uint32_t work);
uint32_t Fx_spawn_80_42(module_instance* m, uint32_t work);
// The projectile's overlays carry their own compiled forms of the two
// effect set-ups; they behave as the common ones.
constexpr auto Fx_setup_80_42b = Fx_setup_80_42;
constexpr auto Fx_setup_83b = Fx_setup_83;

}  // namespace stage_common
