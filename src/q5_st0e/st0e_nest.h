// Stage 0E's creature nest: a 268-byte object that releases swooping
// creatures while the player is within 1500 units and fewer than eight are
// counted; hits add up, and at its class's threshold it bursts, releasing
// creatures until eight are counted.
//
// Its state table (stage data) by +8: 0 init, 1 run, 2 free.
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t Ruin_nest_init(module_instance* m, uint32_t work);
uint32_t Ruin_nest_run(module_instance* m, uint32_t work);
uint32_t Ruin_nest_damage(module_instance* m, uint32_t work);
uint32_t Ruin_nest_spawn_timer(module_instance* m, uint32_t work);
uint32_t Ruin_nest_spawn(module_instance* m, uint32_t work);
uint32_t Ruin_nest_sparks(module_instance* m, uint32_t work);

}  // namespace q5_st0e
