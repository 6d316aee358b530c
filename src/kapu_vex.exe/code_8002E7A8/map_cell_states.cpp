// The loaded-data directory and the per-stage map-cell states: lookups of
// data ids, the states applied to a stage's cells when it is loaded and
// stored back when the player leaves, and the state reads and writes of
// stage code.
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Data_dir: {id, address} pairs; the first pair whose address is 0 ends
// it, and nothing from kDataDirEnd on is examined.
constexpr uint32_t kDataDir = 0x8013A000;
constexpr uint32_t kDataDirEnd = 0x8013E000;
constexpr uint32_t kDataDirPairBytes = 8;

// State slots: 2 bits a cell, 16 cells a word, 128 words a slot.
constexpr uint32_t kStateSlotBytes = 512;
constexpr uint32_t kStateSlotWords = 128;
constexpr uint32_t kStateSlotsBytes = 3584;
constexpr uint32_t kStateSaved = 0x800B6230;
constexpr uint32_t kStageSlotBytes = 0x80089F04;  // slot number by stage; bit 7: none
constexpr uint32_t kNoSlotBit = 0x80;
constexpr uint32_t kCellsPerWord = 16;
constexpr uint32_t kStateMask = 3;
constexpr uint32_t kStateKeep = 3;

// Variant ids (executable data): four groups of four.
constexpr uint32_t kVariantIds = 0x80089F24;
constexpr uint32_t kVariantCount = 16;
constexpr uint32_t kGroupSize = 4;
constexpr uint32_t kGroupFund1 = 0;   // state 1, kind 0x8100 in stages 5 and 6
constexpr uint32_t kGroupFund2 = 1;   // state 2, the same cells
constexpr uint32_t kGroupState1 = 2;
constexpr uint32_t kGroupState2 = 3;
constexpr uint32_t kFundKind = 0x8100;
constexpr uint32_t kFundStageA = 5;
constexpr uint32_t kFundStageB = 6;
constexpr uint32_t kValueState1 = 100;
constexpr uint32_t kValueState2 = 200;
constexpr uint32_t kVariantShift = 14;
constexpr uint32_t kFixedModelBelow = 0x10000000;

// Two cells of stage 6 move with their state (x, y, z for states 1 and 2,
// and for the others).
struct Moved_cell {
  uint32_t cell;
  int16_t changed[3];
  int16_t kept[3];
};
constexpr Moved_cell kStage6Moved[] = {
    {455, {-4608, -768, 2560}, {-4592, -768, 2576}},
    {504, {8192, -768, 3584}, {8208, -768, 3600}},
};

constexpr uint32_t kScanning = 1;  // cell 0's +8 word while a scan runs

uint32_t current_stage(module_instance* m) { return game_status(m).get(kStatusStage); }

// The state slot of a stage, 0 when it keeps no states.
uint32_t stage_slot(module_instance* m, uint32_t stage) {
  uint32_t b = load_u8(m, kStageSlotBytes + stage);
  if ((b & kNoSlotBit) != 0) return 0;
  return kCellStates + kStateSlotBytes * b;
}

uint32_t state_word(uint32_t slot, uint32_t cell) { return slot + 4 * (cell / kCellsPerWord); }
uint32_t state_shift(uint32_t cell) { return 2 * (cell % kCellsPerWord); }

uint32_t stored_state(module_instance* m, uint32_t slot, uint32_t cell) {
  return (load_u32(m, state_word(slot, cell)) >> state_shift(cell)) & kStateMask;
}

void store_state(module_instance* m, uint32_t slot, uint32_t cell, uint32_t state) {
  uint32_t a = state_word(slot, cell);
  uint32_t sh = state_shift(cell);
  store_u32(m, a, (load_u32(m, a) & ~(kStateMask << sh)) | ((state & kStateMask) << sh));
}

uint32_t ram_address(uint32_t word) { return (word & kCellDataAddrMask) | kMainRam; }

// The first word of a cell definition's model block.
uint32_t model_word(module_instance* m, uint32_t def) {
  return load_u32(m, ram_address(load_u32(m, ram_address(def) + kCellDefModel.offset)));
}

}  // namespace

// The address the loaded-data directory holds for id, or 0.
uint32_t func_8003AC24(module_instance* m, uint32_t id) {
  fn_frame f(m);
  if (load_u32(m, kDataDir + 4) == 0) return 0;
  if (load_u32(m, kDataDir) == id) return load_u32(m, kDataDir + 4);
  for (uint32_t p = kDataDir + kDataDirPairBytes;; p += kDataDirPairBytes) {
    if (p >= kDataDirEnd) return 0;
    uint32_t address = load_u32(m, p + 4);
    if (address == 0) return 0;
    if (load_u32(m, p) == id) return address;
  }
}

// Gives a map cell the data that the directory holds for id (0 when none);
// returns the cell's previous data.
uint32_t func_8003AC9C(module_instance* m, uint32_t cell, uint32_t id) {
  fn_frame f(m);
  guest_rec c{m, map_cell(cell)};
  uint32_t old = c.get(kCellDataWord);
  c.set(kCellDataWord, func_8003AC24(m, id));
  return old;
}

// Sets a map cell's data word.
uint32_t Map_cell_data_set(module_instance* m, uint32_t cell, uint32_t value) {
  fn_frame f(m);
  guest_rec{m, map_cell(cell)}.set(kCellDataWord, value);
  return 0;
}

// After a stage load: pays the stage's pending funds, then gives every cell
// of the stage its stored state: broken, one of the two repaired variants,
// or as loaded.
uint32_t Map_cell_states_apply(module_instance* m) {
  fn_frame f(m, 4 * kVariantCount);
  if (load_u16(m, kFundPending) != 0) Fund_cells_update(m);
  uint32_t stage = current_stage(m);
  uint32_t slot = stage_slot(m, stage);
  if (slot == 0) return 0;
  guest_rec{m, map_cell(0)}.set(kCellDataWord, kScanning);
  uint32_t variants = f.local(0);
  for (uint32_t i = 0; i < kVariantCount; ++i) {
    store_u32(m, variants + 4 * i, func_8003AC24(m, load_u32(m, kVariantIds + 4 * i)));
  }
  if (stage == kFundStageB) {
    for (const Moved_cell& mc : kStage6Moved) {
      uint32_t s = stored_state(m, slot, mc.cell);
      const int16_t* xyz = (s == 1 || s == 2) ? mc.changed : mc.kept;
      guest_rec c{m, map_cell(mc.cell)};
      c.set(kCellX, xyz[0]);
      c.set(kCellY, xyz[1]);
      c.set(kCellZ, xyz[2]);
    }
  }
  for (uint32_t n = 0; n < kMapCellCount; ++n) {
    guest_rec c{m, map_cell(n)};
    uint32_t def = c.get(kCellDataWord);
    if (def == 0) return 0;
    if (n == 0) continue;
    uint32_t s = stored_state(m, slot, n);
    if (s == 0) {
      c.set(kCellAttr, 0);
    } else if (s == 1 || s == 2) {
      bool fund_cell = (stage == kFundStageA || stage == kFundStageB) &&
                       load_u16(m, ram_address(def) + kCellDefKind.offset) == kFundKind;
      uint32_t group = s == 1 ? (fund_cell ? kGroupFund1 : kGroupState1) : (fund_cell ? kGroupFund2 : kGroupState2);
      uint32_t variant = (model_word(m, def) >> kVariantShift) & 3;
      c.set(kCellAttr, s == 1 ? kValueState1 : kValueState2);
      c.set(kCellDataWord, load_u32(m, variants + 4 * (kGroupSize * group + variant)));
    }
  }
  guest_rec{m, map_cell(0)}.set(kCellDataWord, 0);
  return 0;
}

// When the player leaves the field: settles the funds, then stores the
// current stage's cell states (broken cells 0, fixed cells 3).
// QUIRK: the word of sixteen states in which the cell list ends is not
// written back, so its cells keep their earlier states.
uint32_t func_8003B140(module_instance* m) {
  fn_frame f(m);
  Fund_cells_check(m);
  uint32_t slot = stage_slot(m, current_stage(m));
  if (slot == 0) return 0;
  guest_rec{m, map_cell(0)}.set(kCellDataWord, kScanning);
  for (uint32_t w = 0; w < kStateSlotWords; ++w) {
    uint32_t word = load_u32(m, slot + 4 * w);
    for (uint32_t j = 0; j < kCellsPerWord; ++j) {
      uint32_t n = kCellsPerWord * w + j;
      guest_rec c{m, map_cell(n)};
      uint32_t def = c.get(kCellDataWord);
      if (def == 0) return 0;
      if (n == 0) continue;
      uint32_t sh = state_shift(n);
      if (model_word(m, def) < kFixedModelBelow) {
        word |= kStateKeep << sh;
      } else if ((c.get(kCellAttr) & kCellStrengthMask) == 0) {
        word &= ~(kStateMask << sh);
      }
    }
    store_u32(m, slot + 4 * w, word);
  }
  guest_rec{m, map_cell(0)}.set(kCellDataWord, 0);
  return 0;
}

// Restores every stage's cell states from the saved game, or (restore 0)
// sets them all to "as loaded".
uint32_t Map_cell_states_init(module_instance* m, uint32_t restore) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kStateSlotsBytes; ++i) {
    store_u8(m, kCellStates + i, restore != 0 ? load_u8(m, kStateSaved + i) : 0xFF);
  }
  return 0;
}

// The stored state of a cell in a stage; -1 for a negative cell or a stage
// without states.
uint32_t func_8003B2D4(module_instance* m, int32_t stage, int32_t cell) {
  fn_frame f(m);
  uint32_t slot = stage_slot(m, uint32_t(stage));
  if (cell < 0 || slot == 0) return uint32_t(-1);
  return stored_state(m, slot, uint32_t(cell));
}

// The state of a cell in the current stage: 0 once it is broken, else its
// stored state; -1 as func_8003B2D4.
uint32_t func_8003B360(module_instance* m, int32_t cell) {
  fn_frame f(m);
  uint32_t slot = stage_slot(m, current_stage(m));
  if (cell < 0 || slot == 0) return uint32_t(-1);
  if ((guest_rec{m, map_cell(uint32_t(cell))}.get(kCellAttr) & kCellStrengthMask) == 0) return 0;
  return stored_state(m, slot, uint32_t(cell));
}

// The stored state of a cell in the current stage (broken or not); -1 as
// func_8003B2D4.
uint32_t Map_cell_state_cur(module_instance* m, int32_t cell) {
  fn_frame f(m);
  uint32_t slot = stage_slot(m, current_stage(m));
  if (cell < 0 || slot == 0) return uint32_t(-1);
  return stored_state(m, slot, uint32_t(cell));
}

// Stores a cell's state in a stage: 1, or -1 for a negative cell or a
// stage without states.
uint32_t Map_cell_state_set(module_instance* m, int32_t stage, int32_t cell, uint32_t state) {
  fn_frame f(m);
  uint32_t slot = stage_slot(m, uint32_t(stage));
  if (cell < 0 || slot == 0) return uint32_t(-1);
  store_state(m, slot, uint32_t(cell), state);
  return 1;
}

// Raises a cell's state in a stage by one: 1 when raised, 0 when it is
// already 3, -1 as Map_cell_state_set.
uint32_t Map_cell_state_inc(module_instance* m, int32_t stage, int32_t cell) {
  fn_frame f(m);
  uint32_t slot = stage_slot(m, uint32_t(stage));
  if (cell < 0 || slot == 0) return uint32_t(-1);
  uint32_t s = stored_state(m, slot, uint32_t(cell));
  if (s == kStateKeep) return 0;
  store_state(m, slot, uint32_t(cell), s + 1);
  return 1;
}

// Stage data hook that does nothing.
uint32_t Stage_data_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(map_cell_states,
    PORT_FN(0x8003AC24, func_8003AC24),
    PORT_FN(0x8003AC9C, func_8003AC9C),
    PORT_FN(0x8003ACF4, Map_cell_data_set),
    PORT_FN(0x8003AD14, Map_cell_states_apply),
    PORT_FN(0x8003B140, func_8003B140),
    PORT_FN(0x8003B278, Map_cell_states_init),
    PORT_FN(0x8003B2D4, func_8003B2D4),
    PORT_FN(0x8003B360, func_8003B360),
    PORT_FN(0x8003B420, Map_cell_state_cur),
    PORT_FN(0x8003B4BC, Map_cell_state_inc),
    PORT_FN(0x8003B540, Map_cell_state_set),
    PORT_FN(0x8003BE38, Stage_data_nop))
