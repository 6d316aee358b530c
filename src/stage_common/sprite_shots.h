// The sprite shots of the stages: the thrown shot (Lob_shot), which flies
// on its velocity and acceleration and bursts where it strikes, with its two
// burst set-ups, and the aimed or straight enemy shot (Enemy_shot), which
// leaves a trail and shows an impact picture. Both carry a sprite record at
// +136 and an attack volume; each copy on its overlay's frame tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Lob_shot's two frame tables (six u, v pairs each), picked by kind bit 3.
struct lob_shot_frames {
  uint32_t frames;
  uint32_t frames_alt;
};

// Enemy_shot's frame table (four u, v pairs, by the frame step 0, 2, 4, 6).
struct enemy_shot_frames {
  uint32_t frames;
};

uint32_t Lob_shot_init(module_instance* m, const lob_shot_frames& c, uint32_t work);
uint32_t Lob_shot_fly(module_instance* m, const lob_shot_frames& c, uint32_t work);
uint32_t Lob_shot_burst(module_instance* m, uint32_t work);
uint32_t Fx_setup_80_42(module_instance* m, uint32_t source, uint32_t effect);
uint32_t Fx_setup_83(module_instance* m, uint32_t source, uint32_t effect);

uint32_t Enemy_shot_init(module_instance* m, uint32_t work);
uint32_t Enemy_shot_fly(module_instance* m, const enemy_shot_frames& c, uint32_t work);
uint32_t Enemy_shot_fly_facing(module_instance* m, const enemy_shot_frames& c, uint32_t work);

}  // namespace stage_common
