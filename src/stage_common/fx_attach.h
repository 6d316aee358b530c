// Attached sprite effects of the 72-byte pool (class 6): textured,
// semi-transparent sprites placed every frame at a parent work's position
// plus an offset turned by the parent's heading. Four kinds share one top
// routine: a growing glow that throws sparks spiralling back into it, a
// flickering flame, a jet that leaves two fading puffs a frame, and the
// puff. A detached work (+13 not 0) follows no parent and plays its
// one-shot animation: a spark spirals, a puff fades and grows.
//
// Also the spiralling spark step on its own: a sprite spark on a circle in
// a vertical plane through its parent's position, its angle turning ever
// faster and its radius shrinking ever faster, freed when the radius falls
// below 0.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables: run routines by kind (+3); glow frames (u, v and two
// unread bytes), flame frames (u, v, i16 size), 4 entries each; puff
// colour words (entries 1..7 used).
struct fx_attach_tables {
  uint32_t kinds;
  uint32_t glow_frames;
  uint32_t flame_frames;
  uint32_t puff_colours;
};

// The effect's own bytes: +13 detached, +14 the glow's spark timer, +15 the
// puff's frame counter; +40 the parent work, +44 the offset (x, y, z i16)
// in the parent's frame; the glow's size accumulator +52, and the spin and
// radial speed it gives its sparks (+56, +60), all 16.16.
constexpr field<uint8_t> kFxDetached{13};
constexpr field<uint8_t> kFxSparkTimer{14};
constexpr field<uint8_t> kFxPuffCount{15};
constexpr field<uint32_t> kFxParent{40};
constexpr uint32_t kFxOffset = 44;
constexpr field<int32_t> kFxGlowSize{52};
constexpr field<int32_t> kFxGlowSpin{56};
constexpr field<int32_t> kFxGlowSpeed{60};

// A spark: +44 its angle on the circle, +46 the radius, +48 the plane's
// angle about y, +52 the angular and +56 the radial speed (16.16).
constexpr field<int16_t> kSparkAngle{44};
constexpr field<int16_t> kSparkRadius{46};
constexpr field<int16_t> kSparkPlane{48};
constexpr field<int32_t> kSparkSpin{52};
constexpr field<int32_t> kSparkSpeed{56};

uint32_t Fx_attach_top(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_glow_run(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_flame_run(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_jet_run(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_puff_run(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_glow_init(module_instance* m, uint32_t work);
uint32_t Fx_attach_glow_step(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_flame_init(module_instance* m, uint32_t work);
uint32_t Fx_attach_flame_step(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_jet_step(module_instance* m, uint32_t work);
uint32_t Fx_show_then_step(module_instance* m, uint32_t work);
uint32_t Fx_show_then_puff(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_attach_puff_step(module_instance* m, const fx_attach_tables& c, uint32_t work);
uint32_t Fx_spark_spiral(module_instance* m, uint32_t work);

}  // namespace stage_common
