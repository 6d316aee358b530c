// The loaded-data directory, the per-stage map-cell states and the cell
// funds of stages 5 and 6.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The map-cell table: cell n at kMapCells + 12 n (fields in map_cell.h).
constexpr uint32_t kMapCells = 0x8015C000;
inline uint32_t map_cell(uint32_t n) { return kMapCells + kMapCellSize * n; }

// Map_cell_def, a cell's definition in loaded stage data.
constexpr port::field<uint32_t> kCellDefWord{0};  // kind << 16 | part << 8
constexpr port::field<uint16_t> kCellDefKind{2};
constexpr port::field<uint32_t> kCellDefModel{24};  // low 24 bits: the model block

uint32_t func_8003AC24(module_instance* m, uint32_t id);
uint32_t func_8003AC9C(module_instance* m, uint32_t cell, uint32_t id);
uint32_t Map_cell_data_set(module_instance* m, uint32_t cell, uint32_t value);
uint32_t Map_cell_states_apply(module_instance* m);
uint32_t func_8003B140(module_instance* m);
uint32_t Map_cell_states_init(module_instance* m, uint32_t restore);
uint32_t func_8003B2D4(module_instance* m, int32_t stage, int32_t cell);
uint32_t func_8003B360(module_instance* m, int32_t cell);
uint32_t Map_cell_state_cur(module_instance* m, int32_t cell);
uint32_t Map_cell_state_set(module_instance* m, int32_t stage, int32_t cell, uint32_t state);
uint32_t Map_cell_state_inc(module_instance* m, int32_t stage, int32_t cell);
uint32_t Stage_data_nop(module_instance* m);

uint32_t Fund_cells_update(module_instance* m);
uint32_t Fund_cells_apply(module_instance* m, uint32_t fund, uint32_t cost, uint32_t kind,
                          uint32_t stage, uint32_t flag);
uint32_t Fund_cells_apply7(module_instance* m, uint32_t fund, uint32_t cost, uint32_t kind);
uint32_t Fund_cells_check(module_instance* m);
uint32_t Fund_clear_if_broken(module_instance* m, uint32_t fund, uint32_t kind);
uint32_t Fund_broken_count(module_instance* m, uint32_t count, uint32_t kind1, uint32_t kind2);

// State slots: 2 bits a cell, 16 cells a word, 128 words a slot.
constexpr uint32_t kCellStates = 0x800BD3B8;

}  // namespace kapu
