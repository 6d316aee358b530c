// The event state record (Event_state) that every event routine shares, the
// stage-change request block, and the event, flag, stage and file services
// that stage code imports by name.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Event_state at 0x800C4C48.
constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kEventActive = kEventState;      // byte: an event runs
constexpr uint32_t kEventNumber = kEventState + 1;  // byte: which event
constexpr port::field<uint8_t> kEvActive{0};
constexpr port::field<uint8_t> kEvNumber{1};
constexpr port::field<uint32_t> kEvPrivate{4};
constexpr port::field<uint8_t> kEvSignal{7};  // a scene's actors signal its props
constexpr uint32_t kEventSignal = kEventState + kEvSignal.offset;
constexpr port::field<uint8_t> kEvCut0{8};
constexpr port::field<uint8_t> kEvCut1{9};
constexpr port::field<uint32_t> kEvCutWord{8};      // both cuts and the halfword +10
// Cleared by the event start; a stage's own (stage 08 keeps a score there).
constexpr port::field<uint16_t> kEvStageHalf{10};
constexpr port::field<int32_t> kEvTimer{12};
constexpr port::field<int32_t> kEvStepCount{16};
constexpr port::field<int32_t> kEvFrameCount{20};
constexpr port::field<int32_t> kEvCut0Count{24};
constexpr port::field<int32_t> kEvCut1Count{28};
constexpr uint32_t kEventStepCount = kEventState + kEvStepCount.offset;  // the frames the event has run
// The timeline the scene casts' cues are matched against: the cut and
// sub-cut as one halfword, and the frames since either last changed.
constexpr uint32_t kEventTimelineCuts = kEventState + kEvCut0.offset;
constexpr uint32_t kEventTimelineFrame = kEventState + kEvCut1Count.offset;
constexpr uint32_t kEventVariant = kEventState + kEvPrivate.offset;  // byte: the event's variant
constexpr uint32_t kEvCast = 36;                    // 32 work addresses
constexpr uint32_t kEventCut1Byte = kEventState + kEvCut1.offset;  // 0x800C4C51
// A score game's score byte and the bonus added to each score change.
constexpr uint32_t kEventScoreByte = kEventState + 10;  // 0x800C4C52
constexpr uint32_t kEventBonusByte = kEventState + 11;  // 0x800C4C53
constexpr uint32_t kEventCastSlots = kEventState + kEvCast;        // 0x800C4C6C
constexpr uint32_t kEvCastClearedBytes = 64;        // entries 0..15
constexpr port::field<uint32_t> kEvScript{164};

// Script entry (8 bytes).
constexpr port::field<uint8_t> kScrCut0{0};
constexpr port::field<uint8_t> kScrCut1{1};
constexpr port::field<int16_t> kScrLength{2};
constexpr uint32_t kScrEntryBytes = 8;
constexpr int32_t kScrWaitForAdvance = -1;

// Stage_change_req at 0x800C3558.
constexpr uint32_t kStageChangeReq = 0x800C3558;
constexpr uint32_t kScrPassage = 0;                 // centre x, y, z and heading
constexpr uint32_t kScrTarget = 8;                  // x, y, z and the exit's +22
constexpr port::field<int16_t> kScrTargetX{8};
constexpr port::field<int16_t> kScrTargetY{10};
constexpr port::field<int16_t> kScrTargetZ{12};
constexpr port::field<int16_t> kScrDoorFacing{16};
constexpr port::field<int16_t> kScrFacingAfter{18};
constexpr port::field<uint8_t> kScrRequest{20};
// 0: the stage and room entries take the stage, room and position from this
// block and place the player there; non-zero: they keep the status
// record's stage and room, leave the player where it is and the object
// spawner places the room's player records. Every change request stores 0.
constexpr port::field<uint8_t> kScrKeepPlace{21};
constexpr port::field<uint8_t> kScrStage{22};
constexpr port::field<uint8_t> kScrRoom{23};
constexpr port::field<uint16_t> kScrFades{24};       // arrival fade, departure fade
constexpr port::field<uint8_t> kScrArrivalFade{kScrFades.offset};        // as play starts; 255: none
constexpr port::field<uint8_t> kScrDepartureFade{kScrFades.offset + 1};  // before the change; 255: none
constexpr uint32_t kScrRequestRoomChange = 255;
constexpr uint32_t kScrRequestWithFades = 2;

// Room_hook_work: the stage overlays' room routines' record, the one
// argument of every room-entry and room-phase routine. Byte +4 is their step
// or done marker (255: done); the room start-up clears +4..+7, every stage
// load the whole record.
constexpr uint32_t kRoomHookWork = 0x800989F8;
constexpr uint32_t kRoomHookWorkBytes = 12;
constexpr port::field<uint8_t> kRoomHookStep{4};
constexpr port::field<uint32_t> kRoomHookStepWord{4};  // +4..+7 in one store
constexpr uint32_t kRoomHookDone = 255;

// Game_status bytes and the loaded file ids.
// Game_status +1, the in-game sub-mode's step: 2 once field play runs.
constexpr uint32_t kInGameStep = 0x800C1B11;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kStageRoomWord = kStageByte;  // the stage and room bytes as one halfword
constexpr uint32_t kRoomSubIndex = 0x800C1B62;
constexpr uint32_t kEventsAlwaysSkip = 0x800C1B6A;
constexpr uint32_t kDifficulty = 0x800C1B6B;  // byte: the difficulty; above 1 the harder variants
constexpr uint32_t kRideLife = 0x800C1B6C;     // halfword: life of the vehicle the player rides
constexpr uint32_t kRideMaxLife = 0x800C1B6E;  // halfword: its maximum
constexpr uint32_t kBrightness = 0x800C1B70;
constexpr uint32_t kStageLoadCount = 0x800C1B72;  // halfword: stage start routines run so far
constexpr uint32_t kLoadedStageFile = 0x800C1B78;
// The stage's visit flags, eight words cleared at each stage load: map
// event 84 sets bits of the first word, and the boats read its first
// halfword as their gauge lock.
constexpr uint32_t kStageVisitFlags = 0x800C1C84;
constexpr uint32_t kLoadedRoomFile = 0x800C1B7A;
constexpr uint32_t kLoadedPlayerFile1 = 0x800C1B80;
constexpr uint32_t kLoadedPlayerFile2 = 0x800C1B82;
constexpr uint32_t kLoadedWeaponFile = 0x800C1B84;
// The warp: allowed while the first byte is not 0, to the stage and room in
// the next two; placement spawns class 17 only there while it is allowed.
constexpr uint32_t kWarpAllowed = 0x800C1B88;
constexpr uint32_t kWarpStage = 0x800C1B89;
constexpr uint32_t kWarpRoom = 0x800C1B8A;
// The byte after the warp's, cleared with it: non-zero while the ruin lift
// leads to stage 13, else to stage 0A (stage 16's exits set it).
constexpr uint32_t kLiftToStage13 = 0x800C1B8B;
constexpr uint32_t kRoomPairCount = 0x800C1B8E;  // byte: map-part pairs spawned in the room

uint32_t func_8001DDE4(module_instance* m, uint32_t n);
uint32_t func_8001DE84(module_instance* m);
uint32_t func_8001F070(module_instance* m);
uint32_t func_8001F158(module_instance* m);
uint32_t func_8001F1DC(module_instance* m);
uint32_t func_8001F20C(module_instance* m, uint32_t script, uint32_t camera);
uint32_t func_8001E390(module_instance* m, uint32_t n);
uint32_t func_8001E460(module_instance* m, uint32_t n, uint32_t a, uint32_t b);
uint32_t func_8001E83C(module_instance* m, int32_t x1, int32_t z1, int32_t x2, int32_t z2);
uint32_t Stage_change_prefetch(module_instance* m);
uint32_t func_8001F5E4(module_instance* m);

// More Game_status fields: the play time, the money and the two totals of
// money spent, the funds, the damage player 0 took (summed by the life
// service), the pending funds and the life reserve (stock in units of 16
// life points, and its capacity).
constexpr uint32_t kPlayTime = 0x800C1B1C;
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kSpentFirst = 0x800C1B30;
constexpr uint32_t kSpentSecond = 0x800C1B34;
constexpr uint32_t kFundWords = 0x800C1B38;  // six words, fund f at +4 (f - 1)
constexpr uint32_t kDamageTotal = 0x800C1B5C;
constexpr uint32_t kFundPending = 0x800C1B74;  // halfword: both pending bytes
constexpr uint32_t kReserveStock = 0x800C1B8C;
constexpr uint32_t kReserveCapacity = 0x800C1B8D;

}  // namespace kapu
