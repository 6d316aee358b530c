// The game loop of the game task: the entry that starts it, the loop that
// runs one mode handler a frame with the title's press-start shortcut, and
// the small mode handlers for doing nothing, starting a demonstration and
// preparing the title scene.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_80027678/shadows.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/motion_obj.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Functions of other subsystems reached by address.

// The talk request record: three words.
constexpr uint32_t kTalkRequestWords = 3;

// The three colour strips saved at every start (as Clut_strips_save).
constexpr uint32_t kStripSources[] = {kClutWork, kClutWork + 0x100, kClutWork + 0x1300};
constexpr uint32_t kStripCopies[] = {kStripSave, kStripSave + 0x100, kStripSave + 0x200};
constexpr uint32_t kStripBlocks = 8;

// The press-start shortcut: cross or start in mode 2 goes to the menu.
constexpr uint32_t kModePressStart = 2;
constexpr uint32_t kModeMenu = 4;
constexpr uint32_t kPressStartKeys = kPadCross | kPadStart;


// Demonstrations alternate between two stages.
constexpr uint32_t kDemoStageAfterFirst = 7;
constexpr uint32_t kDemoStageFirst = 1;

// Title scene preparation: the view reset and the environment of the
// title scene (executable data).
constexpr uint32_t kFogWordReset = 0x0E000000;
constexpr uint32_t kFarDistanceReset = 3584;
constexpr uint32_t kTitleLights = 0x800808D0;
constexpr uint32_t kTitleEnvironment = 0x800808A8;
constexpr uint32_t kTitleWork960Classes = 0x800808A4;
constexpr uint32_t kFadeInTitle = 2;

// Queues a plain sound request unless the queue is full (the work of
// Sound_call, which the loop carries inline).
void sound_request(module_instance* m, uint32_t id, uint32_t a, uint32_t b) {
  uint32_t p = load_u32(m, kSoundReqWritePtr);
  if (p == kSoundReqQueueEnd) return;
  guest_rec q{m, p};
  q.set(kSoundReqKind, kSoundReqPlain);
  q.set(kSoundReqId, id);
  q.set(kSoundReqA, a);
  q.set(kSoundReqB, b);
  store_u32(m, kSoundReqWritePtr, p + kSoundReqBytes);
}

}  // namespace

// Starts the game side: mode 0, and the game task restarted at the game
// loop.
uint32_t Game_entry(module_instance* m) {
  fn_frame f(m);
  clear_bytes(m, kGameMode, kModeClearedBytes);
  func_80012F78(m, kGameLoopEntry);
  return 0;
}

// The game loop: after its start-up (title files, stage music, text and
// logos reset, colour strips saved) it runs the current mode's handler once
// a frame, commits the frame's object releases and sleeps a frame. Cross
// or start on the press-start screen goes straight to the menu.
uint32_t Game_loop(module_instance* m) {
  fn_frame f(m);
  guest_rec mode{m, kGameMode};
  guest_rec status = game_status(m);
  store_u8(m, kFramePacing, 2);
  mode.set(kModeMenuWord, 0);
  status.set(kStatusPhase, 0);
  status.set(kStatusNextPhase, 0);
  status.set(kStatusStartFlags, 0);
  Hud_init(m);
  Cd_read_comb(m, kTitleFile);
  Cd_read_wait(m);
  uint32_t hook = load_u32(m, kStageMusicHooks + 4 * status.get(kStatusStage));
  store_u32(m, kSoundFlags, load_u32(m, kSoundFlags) | kSoundFlagMusicChange);
  if (hook != 0) call_address(m, hook, 0);
  MojiTaskKill(m);
  for (uint32_t i = 0; i < kTalkRequestWords; ++i) store_u32(m, kTalkReq + 4 * i, 0);
  Game_logo_clear_all(m);
  for (uint32_t i = 0; i < 3; ++i) func_800176DC(m, kStripSources[i], kStripCopies[i], kStripBlocks);
  for (;;) {
    uint32_t n = mode.get(kModeNumber);
    if (n == kModePressStart && (load_u16(m, kPad1Pressed) & kPressStartKeys) != 0) {
      sound_request(m, kSoundConfirm, 1, 0);
      guest_rec fade = fade_state(m);
      bool showing = fade.get(kFadeWord) > 0 || (fade.get(kFadeWord) == 0 && fade.get(kFadeTileOn) == 0);
      mode.set(kModeStep, showing ? 1 : 0);
      mode.set(kModeNumber, kModeMenu);
      n = kModeMenu;
    }
    call_address(m, load_u32(m, kModeHandlers + 4 * n), kGameMode);
    Obj_release_commit(m);
    Task_sleep_inline(m, 1);
  }
}

// A mode that does nothing.
uint32_t Game_mode_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Starts a demonstration play in the in-game loop, alternating between
// stage 1 and stage 7.
uint32_t Demo_play_start(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  guest_rec status = game_status(m);
  uint32_t c = mode.get(kModeDemoAlternate);
  mode.set(kModeDemoAlternate, c ^ 1);
  status.set(kStatusStage, c == 1 ? kDemoStageAfterFirst : kDemoStageFirst);
  status.set(kStatusRoom, 0);
  status.set(kStatusStartFlags, kStartDemo);
  func_80012F78(m, kIngameLoopEntry);
  return 0;
}

// Mode 1: once no fade runs, clears the objects and the view and sets up
// the title scene's environment; the next frame starts the title objects
// and the fade-in and enters the press-start screen.
uint32_t Mode_scene_prepare(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  switch (mode.get(kModeStep)) {
    case 0:
      if (fade_state(m).get(kFadeWord) != 0) return 0;
      store_u32(m, kSubmitHold, 1);
      store_u32(m, kPrimAreaSelector, 0);
      Obj_work_init_all(m, 1);
      func_8003697C(m);
      func_800177CC(m, kMapVisFar, kMapVisClearLast);
      store_u32(m, kShadowCount, 0);
      store_u8(m, kMapDrawMode, 0);
      store_u32(m, kSplitDistance, kFogWordReset);
      store_u32(m, kPrimListCount, 0);
      store_u16(m, kFarLimit, kFarDistanceReset);
      func_800371A0(m, kTitleLights, kTitleEnvironment);
      store_u32(m, kStageClassTable960, kTitleWork960Classes);
      mode.set(kModeStep, 1);
      break;
    case 1:
      store_u32(m, kSubmitHold, 0);
      mode.set(kModeCycleStep, 0);
      Title_obj_cycle(m, r);
      func_80017C30(m, kFadeInTitle);
      mode.set(kModeAndStep, mode_and_step(kModePressStart, 1));
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(game_loop,
    PORT_FN(0x800133D8, Game_entry),
    PORT_FN(0x80013418, Game_mode_nop),
    PORT_FN(0x80013420, Game_loop),
    PORT_FN(0x80013578, Demo_play_start),
    PORT_FN(0x800135DC, Mode_scene_prepare))
