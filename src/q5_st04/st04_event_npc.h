// Stage 04's event townsman: talked to, he starts the stage's event
// (event 9, or 29 under another stage), faces the player with gestures
// while it runs, then turns home and can be talked to again.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_event_npc_init(module_instance* m, uint32_t work);
uint32_t St04_event_npc_main(module_instance* m, uint32_t work);
uint32_t St04_event_npc_turn_home(module_instance* m, uint32_t work);
uint32_t St04_event_npc_face_player(module_instance* m, uint32_t work);
uint32_t St04_event_npc_talk_check(module_instance* m, uint32_t work);

}  // namespace q5_st04
