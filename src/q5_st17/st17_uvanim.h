// Stage 17's texture animators (five event works that rewrite texture
// coordinates of loaded resources every frame, started by one parent) and
// the streaming map that moves the room's ground cells towards +z.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

uint32_t St17_uvanim_spawn(module_instance* m, uint32_t parent);
uint32_t St17_uvanim_strip64(module_instance* m, uint32_t w);
uint32_t St17_uvanim_cells48a(module_instance* m, uint32_t w);
uint32_t St17_uvanim_cells48b(module_instance* m, uint32_t w);
uint32_t St17_uvanim_cells48c(module_instance* m, uint32_t w);
uint32_t St17_uvanim_grid40(module_instance* m, uint32_t w);
uint32_t St17_uvanim_run(module_instance* m, uint32_t w);
uint32_t St17_eve_release(module_instance* m, uint32_t w);

uint32_t St17_map_stream(module_instance* m, uint32_t w);
uint32_t St17_map_stream_end(module_instance* m, uint32_t w);

}  // namespace q5_st17
