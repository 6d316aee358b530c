// The in-game screens: pause menu, travel sequence, memory-card screen, the
// two map screens and the two game-over sequences, each a sub-mode handler
// of the in-game loop, and the stage change that ends the travel sequence.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/room_map.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/obj_exec.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The memory-card screen record's fields.
constexpr port::field<int16_t> kCardRunFlag{2};
constexpr port::field<uint8_t> kCardScreen{4};
constexpr port::field<uint16_t> kCardHeld{8};
constexpr port::field<uint16_t> kCardPressed{10};

// The paged screen's state bytes.
constexpr uint32_t kPageStateBytes = 8;

// Files and CD positions (executable data).
constexpr uint32_t kTravelStartPos = 0x80083678;
constexpr uint32_t kTravelStartPosAlt = 0x80083684;
constexpr uint32_t kTravelEndPos = 0x80082DE4;
constexpr uint32_t kGameOverPos = 0x80082DFC;
constexpr uint32_t kTravelAltRooms[] = {0x0603, 0x061B, 0x0B13};
constexpr uint32_t kPageLatePhase = 9;

// Fade types.
constexpr uint32_t kFadeBlack = 0;
constexpr uint32_t kFadeFromBlack = 1;
constexpr uint32_t kFadeGameOverPicture = 2;
constexpr uint32_t kFadeGameOverEnd = 10;
constexpr uint32_t kFadeGameOver = 11;
constexpr uint32_t kFadeGameOver2 = 15;
constexpr uint32_t kFadeTravelEnd = 21;
constexpr uint32_t kFadeTravelFreeze = 23;

constexpr uint32_t kMusicFadeOut = 16;
constexpr uint32_t kStageVoicesOff = 0xFF8000;
constexpr uint32_t kStageVoices[] = {16, 22, 23};
constexpr uint32_t kMapCloseKeys = kPadSelect | kPadTriangle;
constexpr uint32_t kGameOverMusic = 65;
constexpr uint32_t kGameOverPacing = 4;
constexpr int32_t kBarsStart = 120;
constexpr int32_t kBarsStep = 2;
constexpr int32_t kPictureFrames = 150;
constexpr uint32_t kFlagInGameByte = kSceFlagArray + 510 / 8;
constexpr uint32_t kFlagInGameBit = 0x80 >> (510 % 8);

// The change to stage 0x18 that ends the travel sequence with result 2.
constexpr uint32_t kTravelResultStage18 = 2;
constexpr uint32_t kStage18 = 0x18;
constexpr uint32_t kStage18TravelStage = 0x1B;
constexpr uint32_t kStage18TravelRoom = 0x01;

bool cd_queue_empty(module_instance* m) { return load_u32(m, kCdQueueWritePtr) == kCdQueue; }

void player_hold(module_instance* m, bool hold) {
  guest_rec pl{m, kPl00Work};
  uint32_t v = pl.get(kPlActionByte);
  pl.set(kPlActionByte, hold ? (v | kPlHeldByGame) : (v & ~kPlHeldByGame));
}

// Gives the player back to the pad and resumes the world.
void release_player(module_instance* m) {
  player_hold(m, false);
  MojiTaskKill(m);
  Obj_work_run_all(m);
  Game_logo_clear_all(m);
}

void silence_stage_voices(module_instance* m) {
  for (uint32_t v : kStageVoices) SsUtKeyOffV(m, v);
}

void music_fade_out(module_instance* m) {
  if (load_u8(m, kSoundFadeRequest) == 0) store_u8(m, kSoundFadeRequest, kMusicFadeOut);
}

bool travel_alt(module_instance* m) {
  uint32_t sr = game_status(m).get(kStatusStageRoom);
  for (uint32_t v : kTravelAltRooms)
    if (sr == v) return true;
  return false;
}

void write_stage18_request(module_instance* m) {
  guest_rec req = stage_change_req(m);
  guest_rec status = game_status(m);
  req.set(kReqState, kReqReady);
  req.set(kReqStage, kStage18);
  req.set(kReqY, -1);
  status.set(kStatusTravelStage, kStage18TravelStage);
  status.set(kStatusTravelRoom, kStage18TravelRoom);
  req.set(kReqRoom, 0);
  req.set(kReqFadeIn, kFadeNone);
  req.set(kReqX, 0);
  req.set(kReqZ, 0);
  req.set(kReqFacing, 0);
  req.set(kReqKeep, 0);
}

// Both game-over sequences; they differ only in the fade of their start.
void game_over(module_instance* m, uint32_t r, uint32_t fade_type) {
  guest_rec status{m, r};
  uint32_t step = status.get(kStatusStep);
  switch (step) {
    case 0:
      store_u8(m, kFramePacing, kGameOverPacing);
      Stage_frame_run(m);
      Cd_request_cmd7(m, load_u32(m, kGameOverPos));
      func_80017C30(m, fade_type);
      status.set(kStatusBarHeight, kBarsStart);
      status.set(kStatusStep, 1);
      break;
    case 1: {
      Stage_frame_run(m);
      Screen_bars_draw(m);
      int32_t t = status.get(kStatusBarHeight);
      status.set(kStatusBarHeight, t >= 3 ? t - kBarsStep : 0);
      if (fade_state(m).get(kFadeWord) == 0 && load_u8(m, kSoundFadeRequest) == 0) status.set(kStatusStep, 2);
      break;
    }
    case 2:
      store_u8(m, kFramePacing, 2);
      fade_state(m).set(kFadeTileOn, 0);
      MojiTaskKill(m);
      for (uint32_t i = 0; i < kTalkRequestCount; ++i) store_u32(m, kTalkReq + 4 * i, 0);
      Game_logo_clear_all(m);
      func_8001D494(m, 0, 1, 0);
      func_8001B33C(m);
      SpuSetKey(m, 0, kStageVoicesOff);
      Cd_read_comb(m, kGameOverFile);
      while (!cd_queue_empty(m)) Task_sleep_inline(m, 1);
      status.set(kStatusPictureTimer, kPictureFrames);
      status.set(kStatusStep, 3);
      Sound_call(m, kGameOverMusic, 0, 0);
      func_80017C30(m, kFadeGameOverPicture);
      break;
    case 3:
      Screen_picture_draw(m);
      Fade_wait_step(m, r);
      break;
    case 4:
      Screen_picture_draw(m);
      if ((load_u16(m, kPad1Pressed) & kPadStart) == 0 && func_8001A0A8(m, 0) != 0) return;
      status.set(kStatusStep, 5);
      music_fade_out(m);
      func_80017C30(m, kFadeGameOverEnd);
      break;
    case 5:
      Screen_picture_draw(m);
      if (fade_state(m).get(kFadeWord) == 0 && load_u8(m, kSoundFadeRequest) == 0) status.set(kStatusStep, 6);
      break;
    case 6:
      store_u8(m, kFlagInGameByte, load_u8(m, kFlagInGameByte) & ~kFlagInGameBit);
      guest_rec{m, kGameMode}.set(kModeAndStep, mode_and_step(1, 0));
      func_80012F78(m, kGameLoopEntry);
      break;
    default:
      break;
  }
}

}  // namespace

// Sub-mode 4, the pause menu: freezes the world on a frame of buffer 1,
// runs the sub-screen menu until it closes, reloads the player's files and
// returns to field play.
uint32_t Pause_menu_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  uint32_t step = status.get(kStatusStep);
  switch (step) {
    case 0:
      if (load_u8(m, kCurBufferNumber) == 0) return 0;
      store_u32(m, kSubmitHold, 1);
      store_u32(m, kPrimAreaSelector, 1);
      MojiTaskKill(m);
      Game_logo_clear_all(m);
      silence_stage_voices(m);
      func_80017C30(m, kFadeBlack);
      status.set(kStatusStep, 1);
      break;
    case 1:
      store_u32(m, kSubmitHold, 0);
      Menu_state_init(m);
      func_8001D494(m, 0, 1, 0);
      status.set(kStatusStep, 2);
      break;
    case 2: {
      Menu_bg_draw(m);
      uint32_t v = call_address(m, load_u32(m, kMenuHandlers + 4 * load_u8(m, kMenuWork)), kMenuWork);
      status.set(kStatusStep, step + v);
      break;
    }
    case 3:
      store_u32(m, kSubmitHold, 1);
      store_u32(m, kPrimAreaSelector, 0);
      func_8001F5E4(m);
      status.set(kStatusStep, 4);
      break;
    case 4:
      if (!cd_queue_empty(m)) return 0;
      store_u32(m, kSubmitHold, 0);
      Pl00_sound_refresh(m, kPl00Work);
      release_player(m);
      status.set(kStatusSubModeStep, sub_mode_step(kSubField, 1));
      break;
    default:
      break;
  }
  return 0;
}

// Sub-mode 5, the travel sequence: freezes the picture, loads and runs the
// travel module until it ends (result 2 changes to stage 0x18), reloads the
// field files and returns to field play.
uint32_t Travel_module_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  switch (status.get(kStatusStep)) {
    case 0:
      player_hold(m, true);
      if (load_u8(m, kSoundFadeRequest) == 0) {
        Cd_request_cmd7(m, load_u32(m, travel_alt(m) ? kTravelStartPosAlt : kTravelStartPos));
        func_80017C30(m, kFadeTravelFreeze);
        music_fade_out(m);
        status.set(kStatusStep, 1);
      }
      Stage_frame_run(m);
      break;
    case 1:
      if (load_u32(m, kSubmitHold) == 0) {
        Stage_frame_run(m);
        return 0;
      }
      status.set(kStatusStep, 2);
      break;
    case 2:
      if (load_u8(m, kSoundFadeRequest) != 0) return 0;
      func_8001B33C(m);
      SpuSetKey(m, 0, kStageVoicesOff);
      MojiTaskKill(m);
      Game_logo_clear_all(m);
      Cd_read_comb(m, travel_alt(m) ? kTravelFileAlt : kTravelFile);
      status.set(kStatusStep, 3);
      break;
    case 3:
      if (!cd_queue_empty(m)) return 0;
      func_801D8130(m);
      Light_matrix_set(m);
      status.set(kStatusStep, 4);
      break;
    case 4:
      if (fade_state(m).get(kFadeWord) != 0) return 0;
      func_80017C30(m, kFadeFromBlack);
      status.set(kStatusStep, 5);
      [[fallthrough]];
    case 5: {
      int32_t h = int32_t(func_801D816C(m));
      if (h == 0) return 0;
      if (h < 0) {
        status.set(kStatusStep, 2);
        return 0;
      }
      Cd_request_cmd7(m, load_u32(m, kTravelEndPos));
      if (uint32_t(h) == kTravelResultStage18) write_stage18_request(m);
      music_fade_out(m);
      func_80017C30(m, kFadeTravelEnd);
      status.set(kStatusStep, 6);
      break;
    }
    case 6:
      if (load_u8(m, kSoundFadeRequest) != 0) return 0;
      MojiTaskKill(m);
      Obj_work_run_all(m);
      Game_logo_clear_all(m);
      Cd_read_comb(m, kFieldFile);
      status.set(kStatusStep, 7);
      break;
    case 7:
      if (fade_state(m).get(kFadeWord) != 0 || !cd_queue_empty(m)) return 0;
      player_hold(m, false);
      Camera_init(m);
      if (stage_change_req(m).get(kReqState) != 0) {
        status.set(kStatusSubModeStep, sub_mode_step(kSubField, 6));
      } else {
        func_80017C30(m, kFadeFromBlack);
        status.set(kStatusSubModeStep, sub_mode_step(kSubField, 1));
        Stage_music_play(m);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Sub-mode 6, the memory-card screen: runs its current routine with the
// pad while the world goes on, and returns to field play when it closes.
uint32_t Card_screen_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  guest_rec card{m, kCardMenuWork};
  uint32_t step = status.get(kStatusStep);
  if (step == 0) {
    card.set(kCardRunFlag, 1);
    card.set(kCardPressed, load_u16(m, kPad1Pressed));
    card.set(kCardHeld, load_u16(m, kPad1Held));
    uint32_t v = call_address(m, load_u32(m, kCardScreens + 4 * card.get(kCardScreen)), kCardMenuWork);
    status.set(kStatusStep, step + v);
  } else if (step == 1) {
    status.set(kStatusSubMode, kSubField);
    status.set(kStatusStep, 2);
  }
  Stage_frame_run(m);
  return 0;
}

// Sub-mode 7, the full map screen: freezes the world and shows the map
// until SELECT or triangle.
uint32_t Map_screen_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  switch (status.get(kStatusStep)) {
    case 0:
      store_u16(m, kMapShiftX, 0);
      store_u16(m, kMapShiftY, 0);
      player_hold(m, true);
      MojiTaskKill(m);
      Game_logo_clear_all(m);
      func_80017C30(m, kFadeBlack);
      silence_stage_voices(m);
      status.set(kStatusStep, 1);
      break;
    case 1:
      Map_screen_draw(m);
      if ((load_u16(m, kPad1Pressed) & kMapCloseKeys) != 0) {
        Pl00_sound_refresh(m, kPl00Work);
        release_player(m);
        status.set(kStatusSubModeStep, sub_mode_step(kSubField, 1));
      }
      break;
    default:
      break;
  }
  return 0;
}

// Sub-mode 8, the paged map screen: loads its pages (a later set from
// phase 9 on), shows them until closed, reloads the stage files and
// returns to field play.
uint32_t Page_screen_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec status{m, r};
  switch (status.get(kStatusStep)) {
    case 0:
      player_hold(m, true);
      MojiTaskKill(m);
      Game_logo_clear_all(m);
      func_80017C30(m, kFadeBlack);
      silence_stage_voices(m);
      Cd_read_comb(m, status.get(kStatusPhase) < kPageLatePhase ? kPageFileEarly : kPageFileLate);
      status.set(kStatusStep, 1);
      break;
    case 1:
      if (!cd_queue_empty(m)) return 0;
      for (uint32_t i = 0; i < kPageStateBytes; ++i) store_u8(m, kMapPageState + i, 0);
      if (status.get(kStatusPhase) >= kPageLatePhase) store_u8(m, kMapPageSet, 1);
      status.set(kStatusStep, 2);
      break;
    case 2:
      if (World_map_step(m) == 0) return 0;
      release_player(m);
      status.set(kStatusStep, 3);
      break;
    case 3:
      Cd_read_comb(m, kInGameFile);
      status.set(kStatusStep, 4);
      break;
    case 4:
      if (!cd_queue_empty(m)) return 0;
      Pl00_sound_refresh(m, kPl00Work);
      status.set(kStatusSubModeStep, sub_mode_step(kSubField, 1));
      break;
    default:
      break;
  }
  return 0;
}

// Sub-mode 9, game over: slow motion with closing bars, the game-over
// picture and music, then back to the title.
uint32_t Game_over_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  game_over(m, r, kFadeGameOver);
  return 0;
}

// Sub-mode 10, the game over that stage code starts, with its own fade.
uint32_t Game_over_mode2(module_instance* m, uint32_t r) {
  fn_frame f(m);
  game_over(m, r, kFadeGameOver2);
  return 0;
}

// For n = 2, requests the change to stage 0x18, room 0, without a fade-in.
uint32_t Stage_change_to_18(module_instance* m, uint32_t n) {
  fn_frame f(m);
  if (n == kTravelResultStage18) write_stage18_request(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(ingame_screens,
    PORT_FN(0x80015FE8, Pause_menu_mode),
    PORT_FN(0x80016160, Travel_module_mode),
    PORT_FN(0x80016434, Stage_change_to_18),
    PORT_FN(0x800164B4, Card_screen_mode),
    PORT_FN(0x80016528, Map_screen_mode),
    PORT_FN(0x8001663C, Page_screen_mode),
    PORT_FN(0x80016798, Game_over_mode),
    PORT_FN(0x800169AC, Game_over_mode2))
