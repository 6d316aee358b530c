// Stage 04's music object, which plays a piece from the disc when a talk
// names one, and its zone watch, which plays a short scene with the player
// once its companion stands in a box of the town.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_music_pick(module_instance* m, uint32_t work);
uint32_t St04_music_play(module_instance* m, uint32_t work);

uint32_t St04_zone_watch_init(module_instance* m, uint32_t work);
uint32_t St04_zone_watch(module_instance* m, uint32_t work);
uint32_t St04_zone_scene(module_instance* m, uint32_t work);
uint32_t St04_zone_test(module_instance* m, uint32_t companion);

}  // namespace q5_st04
