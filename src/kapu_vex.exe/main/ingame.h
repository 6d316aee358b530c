// The in-game side of the game task: the full game status record, the
// stage-change request block, the in-game loop and its sub-mode handlers,
// the stage and room loaders, field play and its frame routine, the
// in-game screens, and the stage music and event runner.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- Game_status (0x800C1B10) -----------------------------------------------

// Byte +0 selects the sub-mode handler, byte +1 is its step; a halfword
// write sets both, a word write also clears +2 and +3.
constexpr port::field<uint8_t> kStatusSubMode{0x00};
constexpr port::field<uint8_t> kStatusStep{0x01};
constexpr port::field<uint16_t> kStatusSubModeStep{0x00};
constexpr port::field<uint32_t> kStatusSubModeWord{0x00};
constexpr uint32_t kStatusScratch = 0x04;  // 8 bytes, cleared by the set-up
constexpr uint32_t kStatusScratchBytes = 8;
constexpr port::field<int16_t> kStatusPictureTimer{0x06};  // game over
constexpr port::field<int16_t> kStatusBarHeight{0x08};     // game over: closing bars
constexpr port::field<int16_t> kStatusResetHold{0x0A};
constexpr port::field<uint32_t> kStatusPlayTime{0x0C};
constexpr uint32_t kStatusMoney = 0x1C;  // money and totals, 52 bytes
constexpr uint32_t kStatusMoneyBytes = 52;
constexpr port::field<uint16_t> kStatusStageRoom{0x50};  // stage in the low byte
constexpr port::field<uint8_t> kStatusEventSkip{0x5A};
constexpr uint32_t kStatusRoomState = 0x60;  // brightness .. fund pending bytes, 8 bytes
constexpr port::field<int16_t> kStatusBrightness{0x60};
constexpr port::field<uint16_t> kStatusStageLoads{0x62};
constexpr port::field<uint16_t> kStatusFundPending{0x64};  // +0x64 stage 5, +0x65 stage 6
constexpr port::field<int16_t> kStatusStageFile{0x68};
constexpr port::field<int16_t> kStatusRoomFile{0x6A};
constexpr port::field<uint32_t> kStatusLoadedFiles{0x68};  // both ids as one word
constexpr port::field<int16_t> kStatusExtraFile{0x6C};
constexpr port::field<uint32_t> kStatusTravelWord{0x78};  // +0x79/+0x7A destination
constexpr port::field<uint8_t> kStatusTravelStage{0x79};
constexpr port::field<uint8_t> kStatusTravelRoom{0x7A};
constexpr port::field<int16_t> kStatusField7C{0x7C};
constexpr port::field<uint8_t> kStatusRoomChangeByte{0x7E};
constexpr port::field<uint8_t> kStatusScreenRequest{0x81};  // 1 travel, 2 card screen
constexpr uint32_t kScreenRequestByte = kGameStatus + kStatusScreenRequest.offset;
constexpr port::field<uint8_t> kStatusMapBlocked{0x83};
constexpr uint32_t kStatusStageScratch = 0x174;  // 64 bytes; the first 32 at every stage load
constexpr uint32_t kStatusStageScratchBytes = 64;

// Sub-modes of the in-game loop.
constexpr uint32_t kSubSetup = 0;
constexpr uint32_t kSubStage = 1;
constexpr uint32_t kSubRoom = 2;
constexpr uint32_t kSubField = 3;
constexpr uint32_t kSubPause = 4;
constexpr uint32_t kSubTravel = 5;
constexpr uint32_t kSubCard = 6;
constexpr uint32_t kSubMap = 7;
constexpr uint32_t kSubPage = 8;
constexpr uint32_t kSubGameOver = 9;

inline uint32_t sub_mode_step(uint32_t sub, uint32_t step) { return sub | step << 8; }

constexpr uint32_t kSubModeHandlers = 0x80082114;

// Play time: frames, at most 99:59:59 at 30 frames a second.
constexpr uint32_t kPlayTimeMax = 10799999;

// ---- Stage_change_req (0x800C3558) ------------------------------------------

constexpr port::field<int16_t> kReqX{8};
constexpr port::field<int16_t> kReqY{10};
constexpr port::field<int16_t> kReqZ{12};
constexpr port::field<int16_t> kReqFacing{18};
constexpr port::field<uint8_t> kReqState{20};   // 0 none, 2 requested, 3 ready, 0xFF relocation
constexpr port::field<uint8_t> kReqKeep{21};    // non-zero: stay where the status record says
constexpr port::field<uint8_t> kReqStage{22};
constexpr port::field<uint8_t> kReqRoom{23};
constexpr port::field<uint8_t> kReqFadeIn{24};  // 0xFF none
constexpr port::field<uint8_t> kReqFadeOut{25}; // 0xFF none; 16 and above an effect
constexpr uint32_t kReqNone = 0;
constexpr uint32_t kReqRequested = 2;
constexpr uint32_t kReqReady = 3;
constexpr uint32_t kReqRelocate = 0xFF;
constexpr uint32_t kFadeNone = 0xFF;

inline guest_rec stage_change_req(module_instance* m) { return guest_rec{m, kStageChangeReq}; }

// ---- shared state the in-game code reads -----------------------------------

constexpr uint32_t kTalkRequestCount = 3;
constexpr uint32_t kMinimapWord = 0x80098004;

// Player 0's fields used here.
constexpr port::field<uint8_t> kPlRunByte{6};
constexpr port::field<int16_t> kPlLife{0x6E};
constexpr port::field<uint8_t> kPlActionByte{0xBD};
constexpr uint32_t kPlHeldByGame = 0x40;

// ---- routines --------------------------------------------------------------

uint32_t Ingame_loop(module_instance* m);
uint32_t Soft_reset_check(module_instance* m);
uint32_t Play_time_tick(module_instance* m);
uint32_t func_8001B314(module_instance* m);
uint32_t Game_start_setup(module_instance* m, uint32_t r);
uint32_t Stage_enter(module_instance* m, uint32_t r);
uint32_t Room_enter(module_instance* m, uint32_t r);
uint32_t Obj_place_at_request(module_instance* m, uint32_t o, uint32_t q, uint32_t f);

uint32_t func_8001F23C(module_instance* m);
uint32_t func_8001F3C8(module_instance* m);

uint32_t Stage_mode_main(module_instance* m, uint32_t r);
uint32_t Stage_frame_run(module_instance* m);

uint32_t Pause_menu_mode(module_instance* m, uint32_t r);
uint32_t Travel_module_mode(module_instance* m, uint32_t r);
uint32_t Card_screen_mode(module_instance* m, uint32_t r);
uint32_t Map_screen_mode(module_instance* m, uint32_t r);
uint32_t Page_screen_mode(module_instance* m, uint32_t r);
uint32_t Game_over_mode(module_instance* m, uint32_t r);
uint32_t Game_over_mode2(module_instance* m, uint32_t r);
uint32_t Stage_change_to_18(module_instance* m, uint32_t n);

uint32_t Stage_music_prepare(module_instance* m);
uint32_t Stage_music_play(module_instance* m);
uint32_t func_80019C20(module_instance* m);
uint32_t Event_frame_run(module_instance* m);
uint32_t func_8001D854(module_instance* m, uint32_t n);
uint32_t func_8001D974(module_instance* m);
uint32_t Sound_reverb_select(module_instance* m, uint32_t n);

// ---- the stage's files and its hook (stage_files.cpp) ----------------------

uint32_t func_8001F5E4(module_instance* m);
uint32_t Stage_hook_call(module_instance* m);

}  // namespace kapu
