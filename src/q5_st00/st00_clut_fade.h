// The opening ruin's 72-byte palette fade work: the palette animation's
// script stepping with slots of 16 colours (4-byte slot descriptors), the
// running state whose subtype 1 starts its script over at a marked entry,
// and the plain frame it then runs.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/clut_anim.h"

namespace q5_st00 {

// Scripts and 4-byte slot descriptors {first colour, blend}, by subtype.
struct clut_fade_tables {
  uint32_t scripts;
  uint32_t slots;
};

uint32_t Clut_fade_step(module_instance* m, const clut_fade_tables& c, uint32_t work);
uint32_t Clut_fade_run_rewind(module_instance* m, const clut_fade_tables& c, uint32_t work);
uint32_t Clut_anim_frame(module_instance* m, const clut_fade_tables& c, uint32_t work);

// The event-work form is the palette animation's own set-up and frame.
constexpr auto Clut_anim_eve_work = Clut_anim_work;
constexpr auto Clut_anim_eve_run = Clut_anim_run;

}  // namespace q5_st00
