// The serpent's own frame routine and set-up: the base runs the frame
// routine every frame; it runs the serpent's mode, animates and poses it,
// keeps its two glows at its head, casts its shadow and carries its bite.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables (overlay data): the mode table (+8), the two i16 side
// offsets of the glows, the 24 bytes the frame routine keeps the position
// in while it places them, and the collision record.
struct serpent_body_tables {
  uint32_t modes;
  uint32_t glow_sides;
  uint32_t scratch;
  uint32_t collision;
};

uint32_t Serpent_main(module_instance* m, const serpent_body_tables& c, uint32_t work);
uint32_t Serpent_init(module_instance* m, const serpent_body_tables& c, uint32_t work);

}  // namespace stage_common
