// The shrink panel of the field stages: an 80-byte textured panel that
// shrinks to nothing over 24 frames while scenario flag 1969 is set and the
// player shares its map cell, and grows back once the flag is clear, its
// four faces' texture sliding each frame. Each copy runs on its overlay's
// tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The four texture layouts: 8 rows of 4 words (row r, layout f at 16 r +
// 4 f) in the module's private data.
struct shrink_layouts {
  uint32_t rows;
};

// The slide: 16 bytes, entry 4 k + j the v change a frame of corner j of
// face k.
struct shrink_slide {
  uint32_t table;
};

uint32_t Shrink_panel_init(module_instance* m, const shrink_layouts& c, uint32_t work);
uint32_t Shrink_panel_wait_open(module_instance* m, uint32_t work);
uint32_t Shrink_panel_open(module_instance* m, const shrink_slide& c, uint32_t work);
uint32_t Shrink_panel_wait_close(module_instance* m, uint32_t work);
uint32_t Shrink_panel_close(module_instance* m, const shrink_slide& c, uint32_t work);

}  // namespace stage_common
