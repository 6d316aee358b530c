// Stage 05's walking townsperson: it stands and blinks, and acts out the
// behaviour the stage's event code writes into it (gesture, startle, walk
// to its destination, where it raises its one-frame arrival signal); a
// request bit returns it to standing. A 960-byte work.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_walker_init(module_instance* m, uint32_t work);
uint32_t St05_walker_main(module_instance* m, uint32_t work);
uint32_t St05_walker_idle(module_instance* m, uint32_t work);
uint32_t St05_walker_gesture(module_instance* m, uint32_t work);
uint32_t St05_walker_startle(module_instance* m, uint32_t work);
uint32_t St05_walker_walk(module_instance* m, uint32_t work);

}  // namespace q5_st05
