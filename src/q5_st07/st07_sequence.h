// Stage 07's sequence event: two event scripts over the stage's moving
// background layers, a CD load, the walk through rooms 1 to 4 with the
// event running, smoke and cast placed on cue, START to cut it short, and
// the game mode advanced at its end.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

uint32_t St07_seq_begin(module_instance* m, uint32_t ev);
uint32_t St07_seq_play(module_instance* m, uint32_t ev);
uint32_t St07_seq_end(module_instance* m, uint32_t ev);
uint32_t St07_seq_layer_timer(module_instance* m, uint32_t ev);
uint32_t St07_seq_layers_on(module_instance* m, uint32_t ev);
uint32_t St07_seq_fx_row(module_instance* m, uint32_t ev);
uint32_t St07_seq_to_room1(module_instance* m, uint32_t ev);
uint32_t St07_seq_to_room2(module_instance* m, uint32_t ev);
uint32_t St07_seq_to_room3(module_instance* m, uint32_t ev);
uint32_t St07_seq_to_room4(module_instance* m, uint32_t ev);
uint32_t St07_seq_room4_cast(module_instance* m, uint32_t ev);

}  // namespace q5_st07
