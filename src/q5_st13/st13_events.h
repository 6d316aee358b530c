// Stage 13's (the ruins') event works: the fight against the three large
// guardians, with its hold, messages, life gauges and won flag, and the
// flag-opened exit to stage 0x16.
#pragma once

#include "src/q5_st13/prelude.h"

namespace q5_st13 {

// The fight work's states (+8) and behaviours (+9); its dispatchers are
// rows of the state tables.
uint32_t St13_trio_fight_init(module_instance* m, uint32_t work);
uint32_t St13_trio_fight_wait(module_instance* m, uint32_t work);
uint32_t St13_trio_fight_start(module_instance* m, uint32_t work);
uint32_t St13_trio_fight_watch(module_instance* m, uint32_t work);
uint32_t St13_trio_fight_won(module_instance* m, uint32_t work);
uint32_t St13_trio_fight_end(module_instance* m, uint32_t work);

uint32_t St13_event_exit(module_instance* m, uint32_t work);

}  // namespace q5_st13
