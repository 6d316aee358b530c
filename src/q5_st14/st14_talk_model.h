// Stage 14's talking model: a standing model the player can address once;
// the first time it sets its scenario flag, holds the player, has its
// message shown through a talk request, waits for the talk and the
// camera's return and lets the player go. Afterwards it only stands, casts
// its shadow and is drawn.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

uint32_t St14_talk_model_main(module_instance* m, uint32_t work);
uint32_t St14_talk_model_init(module_instance* m, uint32_t work);
uint32_t St14_talk_model_wait(module_instance* m, uint32_t work);
uint32_t St14_talk_model_talk(module_instance* m, uint32_t work);

}  // namespace q5_st14
