// The saved game's file, byte for byte: where each part of the game state
// lies in the 7936-byte save block (offsets from the save buffer's start),
// the live records it is gathered from, and the seal's six regions. Saves
// written by the game and by this program are the same file, so nothing
// here may move.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/room_map.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- live records ------------------------------------------------------------

// Game_status fields kept with a save.
constexpr uint32_t kGsPlayTime = 0x0C;
constexpr uint32_t kGsFirstCounter = 0x10;  // cleared with the second by the game set-up
constexpr uint32_t kGsSecondTime = 0x14;    // the second counter, shown as a time
constexpr uint32_t kGsCompletions = 0x18;  // i16 games completed
constexpr uint32_t kGsFastFinish = 0x1A;  // i16 fast-finish mark
constexpr uint32_t kGsMoney = 0x1C;
constexpr uint32_t kGsSpentFirst = 0x20;   // money spent, first total
constexpr uint32_t kGsSpentSecond = 0x24;  // money spent, second total
constexpr uint32_t kGsFunds = 0x28;         // six words
constexpr uint32_t kGsCounters40 = 0x40;    // six halfwords
constexpr uint32_t kGsDamageTotal = 0x4C;  // damage player 0 took, summed
constexpr uint32_t kGsStage = 0x50;
constexpr uint32_t kGsRoom = 0x51;
constexpr uint32_t kGsProgress = 0x52;      // and +0x53
constexpr uint32_t kGsMoveType = 0x54;
constexpr uint32_t kGsBytes55 = 0x55;       // +0x55, +0x56
constexpr uint32_t kGsSoundOptions = 0x58;  // low byte: the mono option (kSoundMono)
constexpr uint32_t kGsNewGame = 0x5A;
constexpr uint32_t kGsVariant = 0x5B;
constexpr uint32_t kGsBrightness = 0x60;    // and +0x62
constexpr uint32_t kGsClock = 0x64;         // i16 counter, u8 hour +0x66, u8 cycle +0x67
constexpr uint32_t kGsHour = 0x66;
constexpr uint32_t kGsCycle = 0x67;
constexpr uint32_t kGsWarp = 0x78;          // +0x78..+0x7B
constexpr uint32_t kGsReserve = 0x7C;       // stock +0x7C, capacity +0x7D
constexpr uint32_t kGsReserveCapacity = 0x7D;
constexpr uint32_t kGsFlags82 = 0x82;
constexpr uint32_t kGsRecords = 0x84;       // fifteen 16-byte Game_records

// Pl00_work fields kept with a save.
constexpr uint32_t kPlSavedPos = 20;             // x, y, z and the next halfword
constexpr uint32_t kPlHeading = 86;
constexpr uint32_t kPlLife = 110;
constexpr uint32_t kPlMaxLife = 176;
constexpr uint32_t kPlOutfit = 362;
constexpr uint32_t kPlFileChoice = 363;     // +363, +364
constexpr uint32_t kPlWeapons = 368;        // +368..+371
constexpr uint32_t kPlSeqFlags = 1100;       // weapon sequence flags (kPl00SeqFlags)
constexpr uint32_t kPlAreaPermission = 1102;
constexpr uint32_t kPlPartSlots = 1104;
constexpr uint32_t kPlOwnedParts = 1108;
constexpr uint32_t kPlArea1140 = 1140;
constexpr uint32_t kPlWeaponRecords = 1268;

// Stage_change_req fields a continue writes.
constexpr port::field<uint8_t> kScrFlag{21};
constexpr port::field<uint8_t> kScrFade{24};
constexpr uint32_t kScrPos = 8;
constexpr port::field<int16_t> kScrFacing{18};

// ---- block offsets --------------------------------------------------------------

constexpr uint32_t kBlkHeader = 0x000;
constexpr uint32_t kBlkListStage = 0x100;
constexpr uint32_t kBlkListTime = 0x101;
constexpr uint32_t kBlkFirstCounter = 0x128;
constexpr uint32_t kBlkSecondTime = 0x12C;
constexpr uint32_t kBlkCompletions = 0x130;
constexpr uint32_t kBlkFastFinish = 0x132;
constexpr uint32_t kBlkPlayTime = 0x180;
constexpr uint32_t kBlkMoney = 0x184;
constexpr uint32_t kBlkSpentFirst = 0x188;
constexpr uint32_t kBlkSpentSecond = 0x18C;
constexpr uint32_t kBlkDamageTotal = 0x190;
constexpr uint32_t kBlkStage = 0x194;
constexpr uint32_t kBlkRoom = 0x195;
constexpr uint32_t kBlkProgress = 0x196;
constexpr uint32_t kBlkMoveType = 0x198;
constexpr uint32_t kBlkBytes55 = 0x199;
constexpr uint32_t kBlkSoundOptions = 0x19C;
constexpr uint32_t kBlkPos = 0x1C0;
constexpr uint32_t kBlkHeading = 0x1C8;
constexpr uint32_t kBlkLife = 0x1CC;
constexpr uint32_t kBlkMaxLife = 0x1CE;
constexpr uint32_t kBlkBrightness = 0x1D0;
constexpr uint32_t kBlkOutfit = 0x1D4;
constexpr uint32_t kBlkFileChoice = 0x1D5;
constexpr uint32_t kBlkWeapons = 0x1D8;
constexpr uint32_t kBlkSeqFlags = 0x1DC;
constexpr uint32_t kBlkAreaPermission = 0x1DE;
constexpr uint32_t kBlkClock = 0x1E0;
constexpr uint32_t kBlkReserve = 0x200;
constexpr uint32_t kBlkReserveCapacity = 0x201;
constexpr uint32_t kBlkWarp = 0x204;
constexpr uint32_t kBlkPartSlots = 0x208;
constexpr uint32_t kBlkOwnedParts = 0x20C;
constexpr uint32_t kBlkWeaponRecords = 0x22C;
constexpr uint32_t kBlkSceFlags = 0x380;
constexpr uint32_t kBlkCellStates = 0x480;
constexpr uint32_t kBlkMinimap = 0x1280;
constexpr uint32_t kBlkArea1140 = 0x1C80;
constexpr uint32_t kBlkFunds = 0x1D00;
constexpr uint32_t kBlkCounters40 = 0x1D18;
constexpr uint32_t kBlkRecords = 0x1D40;   // fifteen 16-byte records, to 0x1E2F
constexpr uint32_t kBlkFinal = 0x1EF0;
constexpr uint32_t kBlkCross = 0x1EF4;     // three words

// One part of the state: `bytes` at block offset `block` from `live`.
// Area copies go in 32-byte units through the block copier.
struct save_part {
  uint32_t block;
  uint32_t live;
  uint32_t bytes;
  bool area;
};

constexpr save_part kSaveParts[] = {
    {kBlkFirstCounter, kGameStatus + kGsFirstCounter, 4, false},
    {kBlkSecondTime, kGameStatus + kGsSecondTime, 4, false},
    {kBlkCompletions, kGameStatus + kGsCompletions, 2, false},
    {kBlkFastFinish, kGameStatus + kGsFastFinish, 2, false},
    {kBlkPlayTime, kGameStatus + kGsPlayTime, 4, false},
    {kBlkMoney, kGameStatus + kGsMoney, 4, false},
    {kBlkSpentFirst, kGameStatus + kGsSpentFirst, 4, false},
    {kBlkSpentSecond, kGameStatus + kGsSpentSecond, 4, false},
    {kBlkDamageTotal, kGameStatus + kGsDamageTotal, 4, false},
    {kBlkStage, kGameStatus + kGsStage, 1, false},
    {kBlkRoom, kGameStatus + kGsRoom, 1, false},
    {kBlkProgress, kGameStatus + kGsProgress, 2, false},
    {kBlkMoveType, kGameStatus + kGsMoveType, 1, false},
    {kBlkBytes55, kGameStatus + kGsBytes55, 2, false},
    {kBlkSoundOptions, kGameStatus + kGsSoundOptions, 4, false},
    {kBlkPos, kPl00Work + kPlSavedPos, 8, false},
    {kBlkHeading, kPl00Work + kPlHeading, 2, false},
    {kBlkLife, kPl00Work + kPlLife, 2, false},
    {kBlkMaxLife, kPl00Work + kPlMaxLife, 2, false},
    {kBlkBrightness, kGameStatus + kGsBrightness, 4, false},
    {kBlkOutfit, kPl00Work + kPlOutfit, 1, false},
    {kBlkFileChoice, kPl00Work + kPlFileChoice, 2, false},
    {kBlkWeapons, kPl00Work + kPlWeapons, 4, false},
    {kBlkSeqFlags, kPl00Work + kPlSeqFlags, 1, false},
    {kBlkAreaPermission, kPl00Work + kPlAreaPermission, 2, false},
    {kBlkClock, kGameStatus + kGsClock, 4, false},
    {kBlkReserve, kGameStatus + kGsReserve, 1, false},
    {kBlkReserveCapacity, kGameStatus + kGsReserveCapacity, 1, false},
    {kBlkWarp, kGameStatus + kGsWarp, 4, false},
    {kBlkPartSlots, kPl00Work + kPlPartSlots, 4, false},
    {kBlkFunds, kGameStatus + kGsFunds, 24, false},
    {kBlkCounters40, kGameStatus + kGsCounters40, 12, false},
    {kBlkOwnedParts, kPl00Work + kPlOwnedParts, 32, true},
    {kBlkArea1140, kPl00Work + kPlArea1140, 128, true},
    {kBlkWeaponRecords, kPl00Work + kPlWeaponRecords, 256, true},
    {kBlkSceFlags, kSceFlagArray, 256, true},
    {kBlkCellStates, kCellStates, 3584, true},
    {kBlkMinimap, kMinimapState, 2560, true},
};

// The status records go in 16-byte units: fifteen of them.
constexpr uint32_t kStatusRecordUnits = 15;

// ---- the seal ---------------------------------------------------------------------

// Region n covers words first..last (word i at block offset 4 i); its seed
// and three checks follow it.
struct seal_region {
  uint32_t first;
  uint32_t last;
  uint32_t seed;  // block offset; the checks at +4, +8, +12
};
constexpr seal_region kSealRegions[6] = {
    {0, 91, 0x170},     {96, 107, 0x1B0},   {112, 123, 0x1F0},
    {128, 219, 0x370},  {224, 1867, 0x1D30}, {1872, 1975, 0x1EE0},
};

}  // namespace kapu
