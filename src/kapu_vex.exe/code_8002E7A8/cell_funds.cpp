// Cell funds of stages 5 and 6: amounts collected in the game status
// record raise the state of groups of map cells when the stage is loaded,
// and are reset when their cells have been broken again.
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Funds and their bytes in the game status record: fund f's word (funds 1-3
// and 6 are stage 6's, 1 its seven-part group, 6 paid per cell; 4 and 5
// stage 5's, 5 paid per cell).
constexpr uint32_t fund_word(uint32_t f) { return kFundWords + 4 * (f - 1); }
constexpr uint32_t kPendingStage6 = kFundPending + 1;
constexpr uint32_t kBrokenStage5 = kFundPending + 2;
constexpr uint32_t kBrokenStage6 = kFundPending + 3;

constexpr uint32_t kCostFund1 = 500;
constexpr uint32_t kCostFund2 = 200;
constexpr uint32_t kCostFund3 = 250;
constexpr uint32_t kCostFund4 = 200;
constexpr uint32_t kPerCellFund5 = 150;
constexpr uint32_t kPerCellFund6 = 180;
constexpr uint32_t kFlagFund2 = 574;
constexpr uint32_t kFlagFund3 = 575;
constexpr uint32_t kFlagFund4 = 576;
constexpr uint32_t kFlagPaidOffset = 6;   // flag + 6: the fund paid its last step
constexpr uint32_t kFlagFund1Paid = 579;
constexpr uint32_t kFlagFund1Open = 573;
constexpr uint32_t kFlagFund1OpenByte = kSceFlagArray + kFlagFund1Open / 8;
constexpr uint32_t kFlagFund1OpenBit = 0x80 >> (kFlagFund1Open % 8);

// Kind words (executable data): the kind in the upper 16 bits.
constexpr uint32_t kKindFund4 = 0x80089F64;
constexpr uint32_t kKindFund5 = 0x80089F68;
constexpr uint32_t kKindFund1 = 0x80089F6C;
constexpr uint32_t kKindFund2 = 0x80089F70;
constexpr uint32_t kKindFund3 = 0x80089F74;
constexpr uint32_t kKindFund6 = 0x80089F78;
constexpr uint32_t kCheckFund4 = 0x80089F7C;
constexpr uint32_t kCheckCount5 = 0x80089F80;
constexpr uint32_t kCheckFund1 = 0x80089F84;
constexpr uint32_t kCheckFund2 = 0x80089F88;
constexpr uint32_t kCheckFund3 = 0x80089F8C;
constexpr uint32_t kCheckCount6 = 0x80089F90;
constexpr uint32_t kCountKind2 = 0x8FFF0000;

// Fund 1's group: the state of part j at level L is byte 7 L + j.
constexpr uint32_t kPartStates = 0x80097D74;
constexpr uint32_t kPartCount = 7;
constexpr uint32_t kGroupLeadWord = 0x00040400;

constexpr uint32_t kStage5 = 5;
constexpr uint32_t kStage6 = 6;
constexpr int32_t kStateKeep = 3;

uint32_t cell_def(module_instance* m, uint32_t n) { return guest_rec{m, map_cell(n)}.get(kCellDataWord); }

bool kind_matches(module_instance* m, uint32_t def, uint32_t kind) {
  return uint32_t(load_u16(m, (def & kCellDataAddrMask) + kMainRam + kCellDefKind.offset)) << 16 == kind;
}

bool cell_broken(module_instance* m, uint32_t n) { return guest_rec{m, map_cell(n)}.get(kCellAttr) == 0; }

// The level a fund has reached against its cost: 0 empty, 1 up to half, 2
// below the cost, 3 paid.
uint32_t fund_level(uint32_t h, uint32_t cost) {
  if (h == 0) return 0;
  if (h <= cost / 2) return 1;
  if (h < cost) return 2;
  return 3;
}

// The per-cell step: each cell of the kind below state 1 is paid from the
// fund while it lasts; state 1 moves to 2, states 2 and 3 to 3.
void per_cell_step(module_instance* m, uint32_t fund, uint32_t per_cell, uint32_t kind, uint32_t count,
                   uint32_t stage) {
  uint32_t n = load_u32(m, fund) / per_cell;
  for (uint32_t c = 1; c < kMapCellCount; ++c) {
    uint32_t def = cell_def(m, c);
    if (def == 0) return;
    if (!kind_matches(m, def, kind)) continue;
    int32_t s = int32_t(func_8003B360(m, int32_t(c)));
    uint32_t state;
    if (s == 2 || s == 3) {
      state = 3;
    } else if (s != 1 && n > 0) {
      store_u8(m, count, load_u8(m, count) - 1);
      store_u32(m, fund, load_u32(m, fund) - per_cell);
      n -= 1;
      state = 1;
    } else {
      state = s == 1 ? 2 : 0;
    }
    Map_cell_state_set(m, int32_t(stage), int32_t(c), state);
  }
}

}  // namespace

// At a load of stage 5 or 6 with its update pending: raises the cells of
// every fund of the stage.
uint32_t Fund_cells_update(module_instance* m) {
  fn_frame f(m);
  uint32_t stage = game_status(m).get(kStatusStage);
  if (stage == kStage5) {
    if (load_u8(m, kFundPending) == 0) return 0;
    store_u8(m, kFundPending, 0);
    Fund_cells_apply(m, fund_word(4), kCostFund4, load_u32(m, kKindFund4), kStage5, kFlagFund4);
    per_cell_step(m, fund_word(5), kPerCellFund5, load_u32(m, kKindFund5), kBrokenStage5, kStage5);
  } else if (stage == kStage6) {
    if (load_u8(m, kPendingStage6) == 0) return 0;
    store_u8(m, kPendingStage6, 0);
    Fund_cells_apply7(m, fund_word(1), kCostFund1, load_u32(m, kKindFund1));
    Fund_cells_apply(m, fund_word(2), kCostFund2, load_u32(m, kKindFund2), kStage6, kFlagFund2);
    Fund_cells_apply(m, fund_word(3), kCostFund3, load_u32(m, kKindFund3), kStage6, kFlagFund3);
    per_cell_step(m, fund_word(6), kPerCellFund6, load_u32(m, kKindFund6), kBrokenStage6, kStage6);
  }
  return 0;
}

// One fund's step for the cells of one kind: all of them take the level
// the fund allows from where the first of them stands; the last step pays
// the cost and sets flag + 6. After a scan of every cell, `flag` tells
// whether the fund is still open.
uint32_t Fund_cells_apply(module_instance* m, uint32_t fund, uint32_t cost, uint32_t kind, uint32_t stage,
                          uint32_t flag) {
  fn_frame f(m);
  uint32_t level = fund_level(load_u32(m, fund), cost);
  bool first = true;
  for (uint32_t c = 1; c < kMapCellCount; ++c) {
    uint32_t def = cell_def(m, c);
    if (def == 0) return 0;
    if (!kind_matches(m, def, kind)) continue;
    if (first) {
      first = false;
      int32_t s = int32_t(func_8003B360(m, int32_t(c)));
      if (s == kStateKeep) return 0;
      if (s == 2) {
        if (level == 3) {
          store_u32(m, fund, load_u32(m, fund) - cost);
          Sce_flag_on(m, flag + kFlagPaidOffset);
        }
      } else if (s == 1) {
        if (level > 2) level = 2;
      } else {
        level = level > 0 ? 1 : 0;
      }
    }
    Map_cell_state_set(m, int32_t(stage), int32_t(c), level);
  }
  if (level < 3) {
    Sce_flag_on(m, flag);
  } else {
    Sce_flag_off(m, flag);
  }
  return 0;
}

// Fund 1's step for its seven-part group of stage 6: the group's lead cell
// decides the level, and each part takes its state for that level from the
// part table.
// MENDED: a part number above 6 would index past the seven entries of the
// part list; such cells are skipped.
uint32_t Fund_cells_apply7(module_instance* m, uint32_t fund, uint32_t cost, uint32_t kind) {
  fn_frame f(m);
  uint32_t level = fund_level(load_u32(m, fund), cost);
  uint32_t parts[kPartCount] = {};
  bool lead_seen = false;
  for (uint32_t c = 1; c < kMapCellCount; ++c) {
    uint32_t def = cell_def(m, c);
    if (def == 0) break;
    uint32_t w = load_u32(m, (def & kCellDataAddrMask) + kMainRam);
    if ((w & 0xFFFF0000) != kind) continue;
    uint32_t part = (w >> 8) & 0xFF;
    if (part < kPartCount) parts[part] = c;
    if (w != kGroupLeadWord || lead_seen) continue;
    lead_seen = true;
    int32_t s = int32_t(func_8003B360(m, int32_t(c)));
    if (s == 1) {
      if (level > 2) level = 2;
    } else if (s == 2) {
      if (level == 3) {
        store_u32(m, fund, load_u32(m, fund) - cost);
        Sce_flag_on(m, kFlagFund1Paid);
      }
    } else if (s == kStateKeep) {
      return 0;
    } else {
      level = level > 0 ? 1 : 0;
    }
  }
  for (uint32_t j = 0; j < kPartCount; ++j) {
    Map_cell_state_set(m, int32_t(kStage6), int32_t(parts[j]), load_u8(m, kPartStates + kPartCount * level + j));
  }
  if (level < 3) {
    Sce_flag_on(m, kFlagFund1Open);
  } else {
    store_u8(m, kFlagFund1OpenByte, load_u8(m, kFlagFund1OpenByte) & ~kFlagFund1OpenBit);
  }
  return 0;
}

// When the player leaves stage 5 or 6: resets the funds whose cells have
// been broken again and counts the broken cells of the counted kinds.
uint32_t Fund_cells_check(module_instance* m) {
  fn_frame f(m);
  uint32_t stage = game_status(m).get(kStatusStage);
  if (stage == kStage5) {
    Fund_clear_if_broken(m, fund_word(4), load_u32(m, kCheckFund4));
    Fund_broken_count(m, kBrokenStage5, load_u32(m, kCheckCount5), kCountKind2);
  } else if (stage == kStage6) {
    Fund_clear_if_broken(m, fund_word(1), load_u32(m, kCheckFund1));
    Fund_clear_if_broken(m, fund_word(2), load_u32(m, kCheckFund2));
    Fund_clear_if_broken(m, fund_word(3), load_u32(m, kCheckFund3));
    Fund_broken_count(m, kBrokenStage6, load_u32(m, kCheckCount6), kCountKind2);
  }
  return 0;
}

// Empties a fund when a cell of its kind is broken although its stored
// state says it stands.
uint32_t Fund_clear_if_broken(module_instance* m, uint32_t fund, uint32_t kind) {
  fn_frame f(m);
  for (uint32_t c = 1; c < kMapCellCount; ++c) {
    uint32_t def = cell_def(m, c);
    if (def == 0) return 0;
    if (!kind_matches(m, def, kind) || !cell_broken(m, c)) continue;
    int32_t s = int32_t(Map_cell_state_cur(m, int32_t(c)));
    if (s != -1 && s != 0) {
      store_u32(m, fund, 0);
      return 0;
    }
  }
  return 0;
}

// Counts the broken cells of either kind into the count byte.
uint32_t Fund_broken_count(module_instance* m, uint32_t count, uint32_t kind1, uint32_t kind2) {
  fn_frame f(m);
  store_u8(m, count, 0);
  for (uint32_t c = 1; c < kMapCellCount; ++c) {
    uint32_t def = cell_def(m, c);
    if (def == 0) return 0;
    if ((kind_matches(m, def, kind1) || kind_matches(m, def, kind2)) && cell_broken(m, c)) {
      store_u8(m, count, load_u8(m, count) + 1);
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cell_funds,
    PORT_FN(0x8003B5B4, Fund_cells_update),
    PORT_FN(0x8003B8B0, Fund_cells_apply),
    PORT_FN(0x8003BA58, Fund_cells_apply7),
    PORT_FN(0x8003BC44, Fund_cells_check),
    PORT_FN(0x8003BD0C, Fund_clear_if_broken),
    PORT_FN(0x8003BDC0, Fund_broken_count))
