// Starting a game: a continue takes the saved status fields back from the
// save buffer and aims the stage change at the saved place; a new game sets
// the status record's starting values. Also the choice of the data-table
// set by game variant and the scenario flags' new-game values.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/save_layout.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kHourLast = 23;
constexpr uint32_t kCycleLast = 5;
constexpr uint32_t kFadeContinue = 2;
constexpr uint32_t kFadeNone = 255;
constexpr uint32_t kScrPosBytes = 8;

// New-game values.
constexpr uint32_t kBrightnessNormal = 128;
constexpr uint32_t kWarpNewGame = 0x00FFFF00;
constexpr uint32_t kNewGameClearFrom = kGsMoney;  // money and the counters behind it
constexpr uint32_t kNewGameClearBytes = 52;
constexpr uint32_t kFlags82AskedFade = 0x80;

// The two table sets, chosen by game variant 2.
constexpr uint32_t kVariantSecondSet = 2;
struct table_word {
  uint32_t word;
  uint32_t second;
  uint32_t first;
};
constexpr table_word kTableSets[4] = {
    {kClassRecords960, 0x8008F060, 0x8008EDC4},
    {kClassRecords1444, 0x8008F200, 0x8008EF64},
    {kClassRecords268, 0x8008F260, 0x8008EFC4},
    {kClassRecords80, 0x8008F2E4, 0x8008F048},
};


uint32_t blk(uint32_t off) { return kSaveBuffer + off; }
uint32_t gs(uint32_t off) { return kGameStatus + off; }

void copy(module_instance* m, uint32_t to, uint32_t from, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) store_u8(m, to + i, load_u8(m, from + i));
}

}  // namespace

// Continue: the saved status fields back into Game_status and the stage
// change aimed at the saved stage, room, position and heading. The clock's
// counter restarts; an hour or cycle out of range restarts too.
uint32_t Save_point_restore(module_instance* m) {
  fn_frame f(m);
  guest_rec scr{m, kStageChangeReq};
  store_u32(m, gs(kGsFirstCounter), load_u32(m, blk(kBlkFirstCounter)));
  store_u32(m, gs(kGsSecondTime), load_u32(m, blk(kBlkSecondTime)));
  store_u16(m, gs(kGsCompletions), load_u16(m, blk(kBlkCompletions)));
  store_u16(m, gs(kGsFastFinish), load_u16(m, blk(kBlkFastFinish)));
  store_u32(m, gs(kGsPlayTime), load_u32(m, blk(kBlkPlayTime)));
  store_u32(m, gs(kGsMoney), load_u32(m, blk(kBlkMoney)));
  store_u32(m, gs(kGsSpentFirst), load_u32(m, blk(kBlkSpentFirst)));
  store_u32(m, gs(kGsSpentSecond), load_u32(m, blk(kBlkSpentSecond)));
  copy(m, gs(kGsFunds), blk(kBlkFunds), 24);
  copy(m, gs(kGsCounters40), blk(kBlkCounters40), 12);
  store_u32(m, gs(kGsDamageTotal), load_u32(m, blk(kBlkDamageTotal)));

  uint32_t stage = load_u8(m, blk(kBlkStage)), room = load_u8(m, blk(kBlkRoom));
  scr.set(kScrStage, stage);
  store_u8(m, gs(kGsStage), stage);
  scr.set(kScrRoom, room);
  store_u8(m, gs(kGsRoom), room);

  store_u16(m, gs(kGsProgress), load_u16(m, blk(kBlkProgress)));
  store_u32(m, gs(kGsWarp), load_u32(m, blk(kBlkWarp)));
  store_u16(m, gs(kGsReserve), load_u16(m, blk(kBlkReserve)));
  store_u32(m, gs(kGsBrightness), load_u32(m, blk(kBlkBrightness)));

  store_u32(m, gs(kGsClock), load_u32(m, blk(kBlkClock)));
  store_u16(m, gs(kGsClock), 0);
  if (load_u8(m, gs(kGsHour)) > kHourLast) store_u8(m, gs(kGsHour), 0);
  if (load_u8(m, gs(kGsCycle)) > kCycleLast) store_u8(m, gs(kGsCycle), 0);

  copy(m, kStageChangeReq + kScrPos, blk(kBlkPos), kScrPosBytes);
  scr.set(kScrFade, kFadeContinue);
  scr.set(kScrFlag, 0);

  store_u8(m, gs(kGsMoveType), load_u8(m, blk(kBlkMoveType)));
  copy(m, gs(kGsBytes55), blk(kBlkBytes55), 2);
  store_u32(m, gs(kGsSoundOptions), load_u32(m, blk(kBlkSoundOptions)));
  scr.set(kScrFacing, load_s16(m, blk(kBlkHeading)));
  return 0;
}

// New game: normal brightness, clock and play time from zero, no money,
// and a stage change with its fade chosen by the starting place.
uint32_t New_game_init(module_instance* m) {
  fn_frame f(m);
  store_u32(m, gs(kGsBrightness), kBrightnessNormal);
  store_u32(m, gs(kGsClock), 0);
  store_u8(m, gs(kGsNewGame), 1);
  store_u32(m, gs(kGsPlayTime), 0);
  store_u32(m, gs(kGsWarp), kWarpNewGame);
  store_u16(m, gs(kGsReserve), 0);
  clear_bytes(m, gs(kNewGameClearFrom), kNewGameClearBytes);
  guest_rec scr{m, kStageChangeReq};
  bool asked = (load_u8(m, gs(kGsFlags82)) & kFlags82AskedFade) != 0;
  scr.set(kScrFade, asked || load_u16(m, gs(kGsStage)) == 0 ? kFadeNone : kFadeContinue);
  scr.set(kScrFlag, 1);
  return 0;
}

// Points the four data-table words at the set of the game variant.
uint32_t Stat_tables_select(module_instance* m) {
  fn_frame f(m);
  bool second = load_u8(m, gs(kGsVariant)) == kVariantSecondSet;
  for (const table_word& t : kTableSets) store_u32(m, t.word, second ? t.second : t.first);
  return 0;
}

// Gives flags 1408..1535 their new-game values.
uint32_t Sce_flags_preset(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < 4; ++i) store_u32(m, kSceSeedWords + 4 * i, kSceSeed[i]);
  return 0;
}

// Sets flag 1216, set at every new game.
uint32_t Sce_flag_1216_set(module_instance* m) {
  fn_frame f(m);
  Sce_flag_on(m, kFlagNewGame);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(continue_state,
    PORT_FN(0x80065AA8, Save_point_restore),
    PORT_FN(0x800664BC, New_game_init),
    PORT_FN(0x8006471C, Stat_tables_select),
    PORT_FN(0x80067E18, Sce_flags_preset),
    PORT_FN(0x80067E4C, Sce_flag_1216_set))
