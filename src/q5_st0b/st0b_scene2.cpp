// Stage 0B's second scene, its director: the set-up in room 4 with data
// set 127, the stream and the first cast; the run that plays the script
// and cannot be skipped in cut 2; the finish that reloads the stage into
// room 2.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st0b/st0b_scene.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

constexpr uint32_t kCast0 = 0x80119D14, kCast1 = 0x80119D28, kCast2 = 0x80119D3C;
constexpr uint32_t kLoadPath = 0x80119DDC, kPlayPath = 0x80119E2C;
constexpr uint32_t kLoadScript = 0x8011A238, kPlayScript = 0x8011A248;
constexpr uint32_t kDataSet = 127;
constexpr uint32_t kStream = 0x2000000C;
constexpr uint32_t kSceneRoom = 4;
constexpr uint32_t kUnskippableCut = 2;

constexpr uint32_t kScripted = 3;
constexpr uint32_t kRunDrawn = 3;
constexpr uint32_t kHeldActionBit = 0x10;

// The reload into room 2 with fade 2 once play resumes.
constexpr uint32_t kThisStage = 0x0B, kReturnRoom = 2;
constexpr int16_t kReturnX = -512, kReturnY = -257, kReturnZ = -768, kReturnFacing = 2048;

void end_state(module_instance* m, guest_rec& ev, uint32_t fade) {
  func_80017C30(m, fade);
  ev.set(kEvStep, 0);
  ev.set(kEvState, ev.get(kEvState) + 1);
  play_frame(m);
}

}  // namespace

// The second lake scene's set-up (state 0): the room freed, the loading
// camera path and script, the scene's room and data read; the player held
// hidden; once read, its three casts and the stream; when the stream
// plays, a fade-in with the play path and script, then the script state.
uint32_t St0b_scene2_setup(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  guest_rec pl{m, kapu::kPl00Work};
  switch (ev.get(kEvStep)) {
    case 0:
      free_room(m, false);
      camera_origin(m);
      ev.set(kEvTimer, 0);
      ev.set(kEvFlags, kEvLoading);
      camera_path(m, kLoadPath);
      ev.set(kapu::kEvScript, kLoadScript);
      request_room(m, kSceneRoom, false);
      Cd_read_comb(m, kDataSet);
      ev.set(kEvStep, 1);
      break;
    case 1:
      if (hold_player(m)) {
        pl.set(kapu::kPl00Mode, kScripted);
        pl.set(kapu::kPl00State, 0);
        pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) & ~kRunDrawn);
        pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kHeldActionBit);
        ev.set(kEvStep, 2);
      }
      break;
    case 2:
      pl.set(kapu::kPl00State, pl.get(kapu::kPl00State) + 1);
      ev.set(kEvStep, 3);
      break;
    case 3:
      if (Cd_read_sync2(m) == 0) {
        func_8001EAE8(m, kCast0);
        func_8001EAE8(m, kCast1);
        func_8001EAE8(m, kCast2);
        func_8001D58C(m, kStream);
        ev.set(kEvStep, 4);
      }
      break;
    case 4:
      if (func_8001D878(m) != 0) {
        func_80017C30(m, kFadeOpen);
        func_8001F1DC(m);
        camera_path(m, kPlayPath);
        ev.set(kapu::kEvScript, kPlayScript);
        ev.set(kEvStep, 5);
      }
      break;
    case 5:
      if (!fade_running(m)) {
        ev.set(kEvSignal, 0);
        ev.set(kEvStep, 0);
        ev.set(kEvMark, 0);
        ev.set(kEvFlags, ev.get(kEvFlags) & kEvSkip);
        ev.set(kEvState, ev.get(kEvState) + 1);
      }
      break;
    default:
      break;
  }
  mark_skip(m, ev);
  play_frame(m);
  return 0;
}

// The script's frame: its end closes with fade 10; a skip outside cut 2,
// or one asked while loading (flags exactly 1), closes with fade 8.
uint32_t St0b_scene2_run(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (ev.get(kapu::kEvCut0) == kScriptEnd) {
    end_state(m, ev, kFadeEnd);
    return 0;
  }
  Event_step_call(m, event);
  if (ev.get(kapu::kEvCut0) != kUnskippableCut && func_8001DE84(m) != 0) {
    end_state(m, ev, kFadeSkipped);
  } else if (ev.get(kEvFlags) == kEvSkip) {
    end_state(m, ev, kFadeSkipped);
  } else {
    play_frame(m);
  }
  return 0;
}

// The second lake scene's end (state 2).
uint32_t St0b_scene2_finish(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (!fade_running(m)) {
    switch (ev.get(kEvStep)) {
      case 0:
        func_8001D494(m, 0, 1, 0);
        free_room(m, false);
        ev.set(kEvStep, 1);
        break;
      case 1:
        func_8003697C(m);
        free_player_camera(m);
        ev.set(kEvStep, 2);
        break;
      case 2: {
        request_stage(m, kThisStage, kReturnRoom, kReturnX, kReturnY, kReturnZ, kReturnFacing,
                      kFadeOpen);
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Riding, 0);
        port::store_u8(m, kapu::kPlAimMode, 0);
        pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) | kRunDrawn);
        func_8001D974(m);
        ev.set(kapu::kEvActive, 0);
        break;
      }
      default:
        break;
    }
  }
  if (ev.get(kEvFlags) != 0) play_frame(m);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_scene2,
    PORT_FN(0x80101270, St0b_scene2_setup),
    PORT_FN(0x80101480, St0b_scene2_run),
    PORT_FN(0x80101524, St0b_scene2_finish))
