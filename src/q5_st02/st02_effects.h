// Stage 02's effects: the lens flare that draws its own quads along the
// line from the screen centre through its light point, the class-7 sprite
// kinds (rising smoke and puff, the follower, the climbing screen
// sparkles), the attached effect's spawner and the tumbling falling model.
#pragma once

#include "src/q5_st02/prelude.h"

namespace q5_st02 {

uint32_t St02_lens_flare_init(module_instance* m, uint32_t work);
uint32_t St02_lens_flare_draw(module_instance* m, uint32_t work);
uint32_t St02_lens_flare_main(module_instance* m, uint32_t work);
uint32_t St02_fx_attach_spawn(module_instance* m, uint32_t parent, uint32_t x, uint32_t y,
                              uint32_t z, uint32_t kind);
uint32_t St02_effect_smoke_rise(module_instance* m, uint32_t work);
uint32_t St02_effect_puff_rise(module_instance* m, uint32_t work);
uint32_t St02_effect_follow(module_instance* m, uint32_t work);
uint32_t St02_screen_sparkles(module_instance* m, uint32_t work);
uint32_t St02_screen_sprite_add(module_instance* m, uint32_t record);
uint32_t St02_screen_sparkles_spawn(module_instance* m, uint32_t x, uint32_t y, uint32_t v);
uint32_t St02_falling_model(module_instance* m, uint32_t work);

}  // namespace q5_st02
