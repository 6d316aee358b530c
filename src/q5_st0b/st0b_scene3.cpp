// Stage 0B's third scene, which closes the stage: the set-up that holds the
// player and starts the stream and the two paths and scripts, the run with
// its skip into a fade, and the exit to stage 0x0D, room 0.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st0b/st0b_scene.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

constexpr uint32_t kObject = 0x8011A2F8;
constexpr uint32_t kFirstPath = 0x8011A3C4, kFirstScript = 0x8011A410;
constexpr uint32_t kSecondPath = 0x8011A30C, kSecondScript = 0x8011A394;
constexpr uint32_t kGlideSpeed = 0x8012034C;
constexpr uint32_t kGlideStart = 400;
constexpr uint32_t kStream = 0x20010008;

constexpr uint32_t kScripted = 3;
constexpr uint32_t kDrawnBit = 2, kRunDrawn = 3;
// The spawned object's byte +6 loses bit 5.
constexpr uint32_t kObjBit5 = 0x20;

// The exit: stage 0x0D, room 0, fade 2 when play resumes.
constexpr uint32_t kNextStage = 0x0D, kNextRoom = 0;
constexpr int16_t kNextX = 1800, kNextY = -129, kNextZ = -40;
// The flag that starts this event from its room handler.
constexpr uint32_t kEventFlag = 31;

}  // namespace

// The third lake scene's set-up (state 0): the player held hidden with the
// glide's start speed; the room freed, the scene's object spawned and the
// stream started; then the first camera path and script with a fade-in,
// and once it is in, the second path and script and the script state.
uint32_t St0b_scene3_setup(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  switch (ev.get(kEvStep)) {
    case 0:
      if (hold_player(m)) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Mode, kScripted);
        pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) & ~kDrawnBit);
        pl.set(kapu::kPl00State, 0);
        port::store_u16(m, kGlideSpeed, kGlideStart);
        ev.set(kEvStep, 1);
      }
      return 0;
    case 1: {
      free_room(m, true);
      const uint32_t w = func_8001EAE8(m, kObject);
      // A refused spawn leaves nothing to mark.
      if (w != 0) {
        guest_rec o{m, w};
        o.set(kapu::kObjRunFlags, o.get(kapu::kObjRunFlags) & ~kObjBit5);
      }
      func_8001D58C(m, kStream);
      ev.set(kEvStep, 2);
      return 0;
    }
    case 2:
      camera_origin(m);
      ev.set(kEvTimer, 0);
      camera_path(m, kFirstPath);
      ev.set(kapu::kEvScript, kFirstScript);
      func_80017C30(m, kFadeOpen);
      play_frame(m);
      ev.set(kEvStep, 3);
      [[fallthrough]];
    case 3:
      play_frame(m);
      if (!fade_running(m)) {
        camera_path(m, kSecondPath);
        ev.set(kEvSignal, 0);
        ev.set(kEvStep, 0);
        ev.set(kEvMark, 0);
        ev.set(kapu::kEvScript, kSecondScript);
        ev.set(kEvState, ev.get(kEvState) + 1);
      }
      return 0;
    default:
      return 0;
  }
}

// The script's frame: at its end straight to the exit; a skip while not
// loading fades out into the fade wait.
uint32_t St0b_scene3_run(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (ev.get(kapu::kEvCut0) == kScriptEnd) {
    ev.set(kEvStep, 0);
    ev.set(kEvState, ev.get(kEvState) + 2);
  } else {
    Event_step_call(m, event);
    if (func_8001DE84(m) != 0 && (ev.get(kEvFlags) & kEvLoading) == 0) {
      ev.set(kEvFlags, ev.get(kEvFlags) | kEvSkip);
      func_80017C30(m, kFadeEnd);
      ev.set(kEvStep, 0);
      ev.set(kEvState, ev.get(kEvState) + 1);
    }
  }
  play_frame(m);
  return 0;
}

// The exit, one step a frame: the room cleared, the view distance back
// after a skip, the player and the camera handed back, then stage 0x0D.
uint32_t St0b_scene3_exit(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  switch (ev.get(kEvStep)) {
    case 0:
      ev.set(kEvStep, 1);
      break;
    case 1:
      if (fade_running(m)) break;
      free_room(m, true);
      if (ev.get(kEvFlags) & kEvSkip) func_8003697C(m);
      func_8001F158(m);
      func_80042314(m, kapu::kPl00Work);
      port::store_u8(m, kapu::kCameraModeByte, 1);
      func_80039820(m);
      func_8001D494(m, 0, 1, 0);
      ev.set(kEvStep, 2);
      break;
    case 2: {
      request_stage(m, kNextStage, kNextRoom, kNextX, kNextY, kNextZ, 0, kFadeOpen);
      guest_rec pl{m, kapu::kPl00Work};
      pl.set(kapu::kPl00Riding, 0);
      pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) | kRunDrawn);
      port::store_u8(m, kapu::kPlAimMode, 0);
      Sce_flag_off(m, kEventFlag);
      ev.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_scene3,
    PORT_FN(0x80102270, St0b_scene3_setup),
    PORT_FN(0x80102430, St0b_scene3_run),
    PORT_FN(0x8010255C, St0b_scene3_exit))
