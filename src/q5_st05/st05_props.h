// Stage 05's small model objects: the count lamps and knock-off props that
// belong to a counting work, the player double that stands in for the
// player's model, the pop-up item the player picks up, and the puppet
// walker that carries out the speed and animation other code writes.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_count_prop_init(module_instance* m, uint32_t work);
uint32_t St05_count_prop_idle(module_instance* m, uint32_t work);
uint32_t St05_count_prop_launch(module_instance* m, uint32_t work);
uint32_t St05_count_prop_fly(module_instance* m, uint32_t work);

uint32_t St05_player_double_init(module_instance* m, uint32_t work);
uint32_t St05_player_double_follow(module_instance* m, uint32_t work);
uint32_t St05_player_double_step_dispatch(module_instance* m, uint32_t work);

uint32_t St05_popup_item_init(module_instance* m, uint32_t work);
uint32_t St05_popup_item_fly(module_instance* m, uint32_t work);
uint32_t St05_popup_item_wait(module_instance* m, uint32_t work);
uint32_t St05_popup_item_take(module_instance* m, uint32_t work);
uint32_t St05_popup_item_scale(module_instance* m, uint32_t work);

uint32_t St05_puppet_main(module_instance* m, uint32_t work);
uint32_t St05_puppet_init(module_instance* m, uint32_t work);
uint32_t St05_puppet_walk(module_instance* m, uint32_t work);

}  // namespace q5_st05
