// Stage 1B's sixteen cut routines: timelines of cues that, on given frames
// of their script record, place, turn, hide, freeze or release the scene's
// actors, switch their routines and part-1 cycles, or start a fade.
#pragma once

#include "src/q5_st1b/prelude.h"

namespace q5_st1b {

// Each takes the event state.
uint32_t St1b_cut_cues_01(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_02(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_03(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_04(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_05(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_06(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_07(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_08(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_09(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_10(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_11(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_12(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_13(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_14(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_15(module_instance* m, uint32_t ev);
uint32_t St1b_cut_cues_16(module_instance* m, uint32_t ev);

}  // namespace q5_st1b
