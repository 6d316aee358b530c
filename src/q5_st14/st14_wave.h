// Stage 14's expanding wave: a flat model fired by the ledge jumper that
// flies straight at a fixed speed, widens as it goes, fades in its last 16
// frames and carries an attack volume that grows with it; it ends when hit,
// when it touches the map, or on its 64th running frame.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

uint32_t St14_wave_init(module_instance* m, uint32_t work);
uint32_t St14_wave_run(module_instance* m, uint32_t work);
uint32_t St14_wave_hit_add(module_instance* m, uint32_t work);

}  // namespace q5_st14
