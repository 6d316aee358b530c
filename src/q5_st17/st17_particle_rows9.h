// Stage 17's nine-row particle trail: an effect in the 1444-byte pool whose
// block holds nine rows of up to eight particles, each row fed from one
// point its owner keeps moving; rows grow a particle every eight frames,
// particles rise and drift along one of six motion kinds, age and restart.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17::st17 {

// Creates a trail of subtype t (0 to 3) on the owner's point array; 0 when
// the pool is full or t is above 3.
uint32_t St17_ribbon9_spawn(module_instance* m, uint32_t owner, uint32_t subtype, uint32_t points);
// Which rows are drawn (ten bits).
uint32_t St17_ribbon9_mask_set(module_instance* m, uint32_t work, uint32_t mask);

// The row runners: rows by the kind mask of byte +12 (three kinds), all
// nine rows, and rows 0 to 6 (returning the frame counter).
uint32_t St17_particle_rows_run3(module_instance* m, uint32_t work, uint32_t block);
uint32_t St17_particle_rows_run9(module_instance* m, uint32_t work, uint32_t block);
uint32_t St17_particle_rows_run7(module_instance* m, uint32_t work, uint32_t block);
// Moves particle m of row r and draws it when the row's mask bit is set.
uint32_t St17_particle_member_call(module_instance* m, uint32_t block, uint32_t row,
                                   uint32_t member);

uint32_t St17_particle_move_a(module_instance* m, uint32_t block, uint32_t particle);
uint32_t St17_particle_move_b(module_instance* m, uint32_t block, uint32_t particle);
uint32_t St17_particle_move_c(module_instance* m, uint32_t block, uint32_t particle);
uint32_t St17_particle_move_d(module_instance* m, uint32_t block, uint32_t particle);
uint32_t St17_particle_move_e(module_instance* m, uint32_t block, uint32_t particle);
uint32_t St17_particle_move_f(module_instance* m, uint32_t block, uint32_t particle);

}  // namespace q5_st17::st17
