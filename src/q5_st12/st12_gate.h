// The main gate's small objects of the 72-byte pool: the gate mover, a
// model part tilted or slid two units a frame, and the glow emitter that
// throws two fading sprites.
#pragma once

#include "src/q5_st12/prelude.h"

namespace q5_st12 {

uint32_t Gate_mover_main(module_instance* m, uint32_t work);
uint32_t Gate_mover_move(module_instance* m, uint32_t work);
uint32_t Glow_main(module_instance* m, uint32_t work);
uint32_t Glow_emitter_step(module_instance* m, uint32_t work);
uint32_t Glow_fade_step(module_instance* m, uint32_t work);

}  // namespace q5_st12
