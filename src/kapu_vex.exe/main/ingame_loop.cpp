// The in-game loop of the game task: one sub-mode handler a frame, the play
// time, the soft reset, and the handlers of game set-up, stage entry and
// room entry.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/room_map.h"
#include "src/kapu_vex.exe/code_8002E7A8/status_block.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

namespace {

// The soft reset: SELECT + START held on pad 1 for 62 frames.
constexpr uint32_t kResetKeys = kPadSelect | kPadStart;
constexpr int32_t kResetHoldFrames = 60;  // reset once the count before the frame passes this
constexpr uint32_t kCardScreenWord = kCardMenuWork + 4;
constexpr uint32_t kFadeOnReset = 8;
constexpr uint32_t kStageVoicesOff = 0xFF8000;  // voices 15 to 23

// Scenario flag 510 (the in-game flag) as its bit, cleared without the
// linked effects of Sce_flag_off.
constexpr uint32_t kFlagInGameByte = kSceFlagArray + 510 / 8;
constexpr uint32_t kFlagInGameBit = 0x80 >> (510 % 8);

// Flags the set-up and the stage entry set.
constexpr uint32_t kFlagsOnSetup[] = {510, 906, 967};
constexpr uint32_t kFlagStageEntered = 1319;
constexpr uint32_t kFlagsEasiest[] = {1296, 1314, 1094, 1096};

// Difficulty tables (executable data): four words set by the difficulty.
constexpr uint32_t kDifficultyWords[] = {kClassRecords960, kClassRecords1444, kClassRecords268,
                                         kClassRecords80};
constexpr uint32_t kDifficultyHard[] = {0x8008F060, 0x8008F200, 0x8008F260, 0x8008F2E4};
constexpr uint32_t kDifficultyNormal[] = {0x8008EDC4, 0x8008EF64, 0x8008EFC4, 0x8008F048};
constexpr uint32_t kDifficultyHardest = 2;

constexpr uint32_t kRoomStateNewGame = 128;  // brightness; the rest of the 8 bytes 0
constexpr uint32_t kTravelNone = 0x00FFFF00;
constexpr uint32_t kFadeInStage = 2;

// Obj_place_at_request's copies: halfword positions, 16.16 positions,
// facing, and the player-sized copies.
constexpr uint32_t kPlacePrevPos = 44;
constexpr uint32_t kPlacePrevPos16 = 52;
constexpr port::field<int16_t> kPlacePrevFacing{94};
constexpr port::field<int16_t> kPlaceFacing{86};
// The first two ground-flag bytes (the airborne byte and the next).
constexpr port::field<int16_t> kPlaceGroundHalf{kObjGroundFlags.offset};
constexpr uint32_t kPlayerSized = 3;
constexpr uint32_t kPlCopyPos = 1080;
constexpr uint32_t kPlCopyPos16 = 1064;
constexpr uint32_t kPlCopyAngles = 1088;
constexpr uint32_t kPlCopyPos16Z = 1072;
constexpr uint32_t kPlaceAngles = 84;
constexpr uint32_t kPlaceCopyBytes = 8;

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) store_u8(m, to + i, load_u8(m, from + i));
}

void clear_talk_requests(module_instance* m) {
  for (uint32_t i = 0; i < kTalkRequestCount; ++i) store_u32(m, kTalkReq + 4 * i, 0);
}

// The play time advanced by one frame; it stops at 99:59:59.
void play_time_step(module_instance* m) {
  guest_rec status = game_status(m);
  uint32_t t = status.get(kStatusPlayTime) + 1;
  status.set(kStatusPlayTime, t >= kPlayTimeMax ? kPlayTimeMax : t);
}

}  // namespace

// The in-game loop: runs the current sub-mode's handler once a frame with
// the game status record, commits the frame's object releases, counts the
// play time and watches for the soft reset. Never returns.
uint32_t Ingame_loop(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  store_u8(m, kFramePacing, 2);
  status.set(kStatusSubModeWord, 0);
  for (;;) {
    uint32_t n = status.get(kStatusSubMode);
    call_address(m, load_u32(m, kSubModeHandlers + 4 * n), kGameStatus);
    Obj_release_commit(m);
    play_time_step(m);
    Soft_reset_check(m);
    Task_sleep_inline(m, 1);
  }
}

// Leaves the game for the title when SELECT and START have been held for 62
// frames in field play or a screen (not during the set-up, stage and room
// entries, nor on the memory-card screen).
uint32_t Soft_reset_check(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  int32_t sub = port::sext8(status.get(kStatusSubMode));
  if (sub < int32_t(kSubField) || sub == int32_t(kSubCard) || load_u16(m, kCardMenuWork) != 0) return 0;
  if ((load_u16(m, kPad1Held) & kResetKeys) != kResetKeys) {
    status.set(kStatusResetHold, 0);
    return 0;
  }
  int32_t c = status.get(kStatusResetHold);
  status.set(kStatusResetHold, c + 1);
  if (c <= kResetHoldFrames) return 0;
  store_u8(m, kFramePacing, 2);
  MojiTaskKill(m);
  clear_talk_requests(m);
  Game_logo_clear_all(m);
  store_u16(m, kCardMenuWork, 0);
  store_u32(m, kCardScreenWord, 0);
  SpuSetKey(m, 0, kStageVoicesOff);
  func_8001B33C(m);
  func_8001D494(m, 0, 1, 0);
  fade_state(m).set(kFadeTileOn, 0);
  func_80017C30(m, kFadeOnReset);
  store_u8(m, kFlagInGameByte, load_u8(m, kFlagInGameByte) & ~kFlagInGameBit);
  guest_rec{m, kGameMode}.set(kModeAndStep, mode_and_step(1, 0));
  func_80012F78(m, kGameLoopEntry);
  return 0;
}

// Advances the play time by one frame, stopping at 99:59:59.
uint32_t Play_time_tick(module_instance* m) {
  fn_frame f(m);
  play_time_step(m);
  return 0;
}

// Keys off the stage voices 15 to 23.
uint32_t func_8001B314(module_instance* m) {
  fn_frame f(m);
  SpuSetKey(m, 0, kStageVoicesOff);
  return 0;
}

// Sub-mode 0: sets up a new game, or restores a continued one from the
// save area, then enters the stage.
uint32_t Game_start_setup(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  guest_rec req = stage_change_req(m);
  status.set(kStatusMapBlocked, 0);
  status.set(kStatusScreenRequest, 0);
  status.set(kStatusExtraFile, -1);
  status.set(kStatusLoadedFiles, 0xFFFFFFFFu);
  for (uint32_t i = 0; i < kStatusScratchBytes; ++i) store_u8(m, r + kStatusScratch + i, 0);
  uint32_t k = status.get(kStatusStartFlags);
  req.set(kReqState, kReqNone);
  Obj_work_init_all(m, 1);
  uint32_t restore;
  if ((k & kStartContinue) != 0) {
    Save_point_restore(m);
    restore = 1;
  } else {
    for (uint32_t i = 0; i < 8; ++i) store_u8(m, r + kStatusRoomState + i, 0);
    status.set(kStatusBrightness, kRoomStateNewGame);
    status.set(kStatusEventSkip, 1);
    status.set(kStatusPlayTime, 0);
    status.set(kStatusTravelWord, kTravelNone);
    status.set(kStatusField7C, 0);
    for (uint32_t i = 0; i < kStatusMoneyBytes; ++i) store_u8(m, r + kStatusMoney + i, 0);
    uint32_t fade_in = kFadeNone;
    if ((k & kStartDemo) == 0 && status.get(kStatusStageRoom) != 0) fade_in = kFadeInStage;
    req.set(kReqFadeIn, fade_in);
    req.set(kReqKeep, 1);
    restore = 0;
  }
  Pl00_init(m, kPl00Work, restore);
  Sce_flag_init(m, restore);
  Map_cell_states_init(m, restore);
  Map_state_reset(m, restore);
  Status_block_copy(m, restore);
  clear_talk_requests(m);
  Stage_music_prepare(m);
  for (uint32_t i = 0; i < kStatusStageScratchBytes; ++i) store_u8(m, r + kStatusStageScratch + i, 0);
  status.set(kStatusSubModeStep, sub_mode_step(kSubStage, 0));
  const uint32_t* tables = status.get(kStatusDifficulty) == kDifficultyHardest ? kDifficultyHard : kDifficultyNormal;
  for (uint32_t i = 0; i < 4; ++i) store_u32(m, kDifficultyWords[i], tables[i]);
  for (uint32_t flag : kFlagsOnSetup) Sce_flag_on(m, flag);
  return 0;
}

// Sub-mode 1: enters the stage (waiting for the music fades when it comes
// from a stage change), taking stage, room and position from the request
// unless the request keeps them, and loads it.
uint32_t Stage_enter(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  guest_rec req = stage_change_req(m);
  uint32_t step = status.get(kStatusStep);
  if (step == 1) {
    func_80016D64(m);
  } else if (step == 0) {
    Sce_flag_on(m, kFlagStageEntered);
    if ((status.get(kStatusStartFlags) & kStartContinue) == 0 && status.get(kStatusDifficulty) == 0) {
      for (uint32_t flag : kFlagsEasiest) Sce_flag_on(m, flag);
    }
  }
  if (req.get(kReqKeep) == 0) {
    status.set(kStatusStage, req.get(kReqStage));
    status.set(kStatusRoom, req.get(kReqRoom));
    status.set(kStatusPhase, status.get(kStatusNextPhase));
    Obj_place_at_request(m, kPl00Work, kStageChangeReq, 1);
  }
  func_8001F23C(m);
  status.set(kStatusSubModeStep, sub_mode_step(kSubRoom, 1));
  status.set(kStatusStartFlags, status.get(kStatusStartFlags) & ~kStartContinue);
  return 0;
}

// Sub-mode 2: enters the room (at step 0 a room of the same stage, taken
// from the request), then starts field play.
uint32_t Room_enter(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  guest_rec req = stage_change_req(m);
  switch (status.get(kStatusStep)) {
    case 0:
      if (req.get(kReqKeep) == 0) {
        status.set(kStatusRoom, req.get(kReqRoom));
        status.set(kStatusPhase, status.get(kStatusNextPhase));
        Obj_place_at_request(m, kPl00Work, kStageChangeReq, 1);
      }
      func_80016D64(m);
      [[fallthrough]];
    case 1:
      Camera_init(m);
      func_8001F3C8(m);
      req.set(kReqState, kReqNone);
      status.set(kStatusSubModeStep, sub_mode_step(kSubField, 0));
      break;
    default:
      break;
  }
  return 0;
}

// Puts an object at the position and facing of a stage-change request (as
// its current and previous position); a player-sized work also gets its
// saved copies.
uint32_t Obj_place_at_request(module_instance* m, uint32_t o, uint32_t q, uint32_t f_) {
  fn_frame f(m);
  guest_rec w{m, o};
  guest_rec req{m, q};
  int32_t x = req.get(kReqX), y = req.get(kReqY), z = req.get(kReqZ);
  w.set(kObjPosX, x);
  w.set(kSvX.within(kPlacePrevPos), x);
  w.set(kObjPosY, y);
  w.set(kSvY.within(kPlacePrevPos), y);
  w.set(kObjPosZ, z);
  w.set(kSvZ.within(kPlacePrevPos), z);
  w.set(kObjPos16X, uint32_t(x) << 16);
  w.set(kVecX.within(kPlacePrevPos16), uint32_t(x) << 16);
  w.set(kObjPos16Y, uint32_t(y) << 16);
  w.set(kVecY.within(kPlacePrevPos16), uint32_t(y) << 16);
  w.set(kObjPos16Z, uint32_t(z) << 16);
  w.set(kVecZ.within(kPlacePrevPos16), uint32_t(z) << 16);
  int32_t facing = req.get(kReqFacing);
  w.set(kPlaceFacing, facing);
  w.set(kPlacePrevFacing, facing);
  if (f_ != 0) w.set(kPlaceGroundHalf, 0);
  if (w.get(kObjState) == kPlayerSized) {
    copy_bytes(m, o + kObjPos, o + kPlCopyPos, kPlaceCopyBytes);
    copy_bytes(m, o + kObjPos16, o + kPlCopyPos16, kPlaceCopyBytes);
    copy_bytes(m, o + kPlaceAngles, o + kPlCopyAngles, kPlaceCopyBytes);
    copy_bytes(m, o + kObjPos16 + 8, o + kPlCopyPos16Z, kPlaceCopyBytes);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(ingame_loop,
    PORT_FN(0x800155A4, Ingame_loop),
    PORT_FN(0x80015634, Game_start_setup),
    PORT_FN(0x80015734, Stage_enter),
    PORT_FN(0x80015840, Room_enter),
    PORT_FN(0x80015EE8, Obj_place_at_request),
    PORT_FN(0x80016BC0, Play_time_tick),
    PORT_FN(0x80016BF4, Soft_reset_check),
    PORT_FN(0x8001B314, func_8001B314))
