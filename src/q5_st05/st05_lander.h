// Stage 05's lander: a large model of an event scene that sinks to the
// ground, swings a part open and shut on the event's cues and rises away.
// A 1444-byte work; its states take the event state and its motion block.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_lander_main(module_instance* m, uint32_t work);
uint32_t St05_lander_init(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion);
uint32_t St05_lander_descend(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion);
uint32_t St05_lander_open(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion);
uint32_t St05_lander_close(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion);
uint32_t St05_lander_rise(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion);

}  // namespace q5_st05
