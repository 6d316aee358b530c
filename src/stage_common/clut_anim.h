// Palette (CLUT) animation: a work steps through a script of entries, each
// naming a source palette in the game's CLUT buffer and a duration, and
// writes its slot of the buffer every frame, blending from the previous
// source to the current one or copying the current one as an entry starts.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Which pool the palette work lives in, and so how it frees itself.
enum class clut_work_pool : uint32_t { eve_work, work72 };

// A copy's script table and slot table (both by byte +3) and its work's
// pool.
struct clut_anim_tables {
  uint32_t scripts;
  uint32_t slots;
  clut_work_pool pool;
};

uint32_t Clut_anim_work(module_instance* m, const clut_anim_tables& c, uint32_t work);
uint32_t Clut_anim_step(module_instance* m, uint32_t work);
uint32_t Clut_anim_run(module_instance* m, const clut_anim_tables& c, uint32_t work);
uint32_t Clut_anim_apply(module_instance* m, const clut_anim_tables& c, uint32_t work);

// `count` colours at `dest`, each blended channel by channel from the one
// at `prev` to the one at `cur` at t of `frames` (bit 15 set).
void clut_blend(module_instance* m, uint32_t prev, uint32_t cur, uint32_t dest, uint32_t count,
                int32_t t, int32_t frames);

}  // namespace stage_common
