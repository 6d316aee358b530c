// The opening ruin's own sprite effects (72-byte works): the class-2
// flickering and growing sprites, the class-3 falling sprites, the class-4
// rows of drifting sprites (each an emitter and its particles, told apart
// by +13), and the class-9 puff stream that piles up still puffs, then blows
// moving ones along its direction.
#pragma once

#include "src/stage_common/particles.h"
#include "src/q5_st00/prelude.h"

namespace q5_st00 {

// Colour steps by kind (class 2).
struct st00_fx_tints {
  uint32_t table;
};
// Class 3's frame list (i16, ended by -1).
struct st00_fx_frames {
  uint32_t table;
};
// Class 4's keyframes (u, y step, frames, size step).
struct st00_fx_keys {
  uint32_t table;
};

uint32_t St00_fx_flicker_emit(module_instance* m, uint32_t work);
uint32_t St00_fx_grow_emit(module_instance* m, const st00_fx_tints& c, uint32_t work);
uint32_t St00_fx_flicker_grow_step(module_instance* m, const st00_fx_tints& c, uint32_t work);
uint32_t St00_fx_fall_emit(module_instance* m, const st00_fx_frames& c, uint32_t work);
uint32_t St00_fx_fall_step(module_instance* m, const st00_fx_frames& c, uint32_t work);
constexpr auto St00_fx_rows_dispatch = Particle_spawner_run;
uint32_t St00_fx_rows_emit(module_instance* m, const st00_fx_keys& c, uint32_t work);
uint32_t St00_fx_rows_step(module_instance* m, const st00_fx_keys& c, uint32_t work);
uint32_t St00_fx_rows_burst(module_instance* m, const st00_fx_keys& c, uint32_t work);

uint32_t St00_fx_stream_run(module_instance* m, uint32_t work);
uint32_t St00_fx_stream_emit(module_instance* m, uint32_t work);
uint32_t St00_fx_stream_step(module_instance* m, uint32_t work);
uint32_t St00_fx_stream_spawn(module_instance* m, uint32_t v, uint32_t pitch, uint32_t yaw,
                              uint32_t emitter, uint32_t subtype);

}  // namespace q5_st00
