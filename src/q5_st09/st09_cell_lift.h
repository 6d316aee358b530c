// Stage 09's moving floor cells: three map cells that rise and sink as
// platforms in a staggered wave (64 frames apart) once the player stands
// on the first. One work drives them with three routines picked by its
// routine byte: set-up, wait for the player, run.
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

// A copy's data: the three cells' position vectors (8 bytes apart).
struct st09_cell_lift_tables {
  uint32_t positions;
};

uint32_t St09_cell_lift_init(module_instance* m, const st09_cell_lift_tables& c, uint32_t work);
uint32_t St09_cell_lift_wait(module_instance* m, uint32_t work);
uint32_t St09_cell_lift_run(module_instance* m, uint32_t work);

}  // namespace q5_st09
