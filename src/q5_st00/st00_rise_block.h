// The opening ruin's rising block and its floor switch (80-byte works of one
// type, the subtype telling them apart): the switch under the player raises
// the block, whose map cell takes the raised record; a later flag sinks it,
// gives the cell its own record back and removes it.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

uint32_t St00_rise_block_init(module_instance* m, uint32_t work);
uint32_t St00_rise_block_wait_rise(module_instance* m, uint32_t work);
uint32_t St00_rise_block_rise(module_instance* m, uint32_t work);
uint32_t St00_rise_block_wait_sink(module_instance* m, uint32_t work);
uint32_t St00_rise_block_sink(module_instance* m, uint32_t work);
uint32_t St00_floor_switch_wait(module_instance* m, uint32_t work);
uint32_t St00_floor_switch_press(module_instance* m, uint32_t work);

}  // namespace q5_st00
