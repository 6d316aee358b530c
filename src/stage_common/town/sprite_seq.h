// The scene-model works of stages 02 and 1E: sprite sequencers that rewrite
// the texture rectangles of a sheet's frames from timed sequences (a cycle
// of four bands, three sequences of 48-pixel bands, a sequence of 40-pixel
// cells), the class routine of the scene-model group, and the switch of a
// linked actor to behaviour 4. Each copy reads its own tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's sequences of (value, duration) bytes: the band sequence (whose
// values all three band sequencers use), the second and third band
// sequences' durations, and the cell sequence.
struct sprite_seq_tables {
  uint32_t band48, band48b, band48c, cell40;
};

// A copy's scene-model group: the spawner and the routines by subtype.
struct scene_models_tables {
  uint32_t spawn;
  uint32_t routines;
};

uint32_t Sprite_band_cycle(module_instance* m, uint32_t work);
uint32_t Sprite_seq_band48(module_instance* m, const sprite_seq_tables& c, uint32_t work);
uint32_t Sprite_seq_band48b(module_instance* m, const sprite_seq_tables& c, uint32_t work);
uint32_t Sprite_seq_band48c(module_instance* m, const sprite_seq_tables& c, uint32_t work);
uint32_t Sprite_seq_cell40(module_instance* m, const sprite_seq_tables& c, uint32_t work);
uint32_t Scene_models_main(module_instance* m, const scene_models_tables& c, uint32_t work);
uint32_t Obj_link_state4_set(module_instance* m, uint32_t work);

}  // namespace stage_common
