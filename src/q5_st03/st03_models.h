// Stage 03's self-running scenery models (268-byte works): the hovering
// model that bobs, travels to set points and climbs away, and the model the
// player talks to; and the init of the 80-byte model-part works.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

uint32_t St03_hover_main(module_instance* m, uint32_t work);
uint32_t St03_hover_init(module_instance* m, uint32_t work);
uint32_t St03_hover_step(module_instance* m, uint32_t work);
uint32_t St03_hover_bob(module_instance* m, uint32_t work);
uint32_t St03_hover_travel(module_instance* m, uint32_t work);
uint32_t St03_hover_rise(module_instance* m, uint32_t work);
uint32_t St03_talk_prop_main(module_instance* m, uint32_t work);
uint32_t St03_talk_prop_init(module_instance* m, uint32_t work);
uint32_t St03_talk_prop_talk(module_instance* m, uint32_t work);
uint32_t St03_model_part_init(module_instance* m, uint32_t work);

}  // namespace q5_st03::st03
