// Stage 07's smoke and wisps: 72-byte sprite effects of the event scenes.
// Smoke emitters give off a puff every 8 frames, rising and growing (shown
// in cut 1) or fading (shown in cut 3); wisp emitters give off, every 30 to
// 37 frames, a faint sprite that brightens, dims, rises, grows and sways.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

uint32_t St07_smoke_class(module_instance* m, uint32_t work);
uint32_t St07_smoke_puff_emit(module_instance* m, uint32_t work);
uint32_t St07_smoke_puff_step(module_instance* m, uint32_t work);
uint32_t St07_smoke_fade_emit(module_instance* m, uint32_t work);
uint32_t St07_smoke_fade_step(module_instance* m, uint32_t work);
uint32_t St07_wisp_init(module_instance* m, uint32_t work);
uint32_t St07_wisp_step(module_instance* m, uint32_t work);
uint32_t St07_wisp_emit_init(module_instance* m, uint32_t work);
uint32_t St07_wisp_emit(module_instance* m, uint32_t work);
uint32_t St07_wisp_class(module_instance* m, uint32_t work);

}  // namespace q5_st07
