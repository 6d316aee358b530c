// Stage 1A's boss beam (268-byte works, class 48): mounted on one of the
// boss's parts, it takes the part's pose every frame, grows to its full
// length of 64 steps in eight frames, is cut short at walls (a wall flash
// at the contact), registers its length as a chain of two-point hit
// segments and brightens while one of them touches something. The boss
// ends it through its end request byte.
//
// Its tables: the state table (0 St1a_beam_init, 1 St1a_beam_main) and the
// collision size record of the wall test.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_beam_tables {
  uint32_t collision;
};

uint32_t St1a_beam_init(module_instance* m, const st1a_beam_tables& c, uint32_t work);
uint32_t St1a_beam_main(module_instance* m, const st1a_beam_tables& c, uint32_t work);
// The model matrix, origin and step vector from the owner part's pose.
uint32_t St1a_beam_aim(module_instance* m, uint32_t work);
// Up to eight segments of eight steps, or one remainder segment.
uint32_t St1a_beam_hit_segments(module_instance* m, uint32_t work);
// The first step (1 .. length) that meets a wall, with a flash at the step
// before; 0 when none does.
uint32_t St1a_beam_wall_clip(module_instance* m, const st1a_beam_tables& c, uint32_t work);
// 1 when a result slot below length / 8 reports a touch.
uint32_t St1a_beam_touch_test(module_instance* m, uint32_t work);

}  // namespace q5_st1a
