// Field play: the per-frame handler of in-game sub-mode 3 (pad requests,
// screen requests of stage code, and stage changes with their fades), the
// frame routine that runs the whole world once, and the resume of every
// object after a pause.
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/room_map.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/obj_exec.h"
#include "src/kapu_vex.exe/main/obj_runners.h"
#include "src/kapu_vex.exe/main/pads.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

namespace {

// Camera position words, copied when field play starts.
constexpr uint32_t kCameraPosBytes = 16;

// The relocation: the flag change that frees the background records, and
// the works that survive it.
constexpr uint32_t kFlagChangeMask = 512;
constexpr uint32_t kFlagChangeFreeBg = 128;
constexpr uint32_t kRoomClearMask = 510;
constexpr uint32_t kShiftBytes = 8;  // SVECTOR dx, 0, dz

constexpr uint32_t kTextBusyBits = 0x0F;
constexpr uint32_t kPlModeControl = 1;
constexpr uint32_t kFirstMapStage = 3;  // the paged map opens above stage 2
constexpr uint32_t kNoMapStage = 26;
constexpr uint32_t kFadeOutEffects = 16;
constexpr uint32_t kPlRunBits = 0x03;  // run and draw

// The 3D scene table's splice into the environment table at entry 4.
constexpr uint32_t kEnvSpliceEntry = 4;
constexpr uint32_t kSceneOtLast = kSceneOts + kSceneOtBytes - 4;

void clear_talk_requests(module_instance* m) {
  for (uint32_t i = 0; i < kTalkRequestCount; ++i) store_u32(m, kTalkReq + 4 * i, 0);
}

// Field play's pad requests are taken only with no event, fade or text
// running and the player standing under pad control.
bool pad_requests_open(module_instance* m) {
  guest_rec pl{m, kPl00Work};
  return load_u8(m, kEventActive) == 0 && fade_state(m).get(kFadeWord) == 0 &&
         (load_u8(m, kTextFlagsByte) & kTextBusyBits) == 0 && pl.get(kPlLife) >= 0 &&
         pl.get(kPlActionByte) == 0 && pl.get(kPl00Mode) == kPlModeControl;
}

// Moves the player inside the current room to the request's position: the
// camera and the surviving works are shifted by the player's move (no shift
// during an event), and the room is entered again without a release.
void relocate(module_instance* m, fn_frame& f, guest_rec& status, guest_rec& req) {
  uint32_t shift = 0;
  if (load_u8(m, kEventActive) == 0) {
    guest_rec pl{m, kPl00Work};
    shift = f.local(0);
    int32_t dx = req.get(kReqX) - pl.get(kObjPosX);
    int32_t dz = req.get(kReqZ) - pl.get(kObjPosZ);
    guest_rec v{m, shift};
    v.set(kSvX, dx);
    v.set(kSvY, 0);
    v.set(kSvZ, dz);
    store_u32(m, kCameraEye, load_u32(m, kCameraEye) + uint32_t(dx));
    store_u32(m, kCameraEyeZ, load_u32(m, kCameraEyeZ) + uint32_t(dz));
    Camera_shift(m, shift);
    Obj_work_flag_change(m, kFlagChangeMask, kFlagChangeFreeBg);
  }
  Obj_work_room_clear(m, kRoomClearMask, shift);
  status.set(kStatusRoom, req.get(kReqRoom));
  status.set(kStatusPhase, status.get(kStatusNextPhase));
  Obj_place_at_request(m, kPl00Work, kStageChangeReq, 0);
  func_8001F3C8(m);
  req.set(kReqState, kReqNone);
}

}  // namespace

// Field play (sub-mode 3), called once a frame through the hook table: runs
// the events and talk requests, then by step fades in, plays (pause and map
// requests, screen requests of stage code, relocations and stage-change
// requests), fades out and hands a ready change to the stage or room entry.
uint32_t Stage_mode_main(module_instance* m, uint32_t r) {
  fn_frame f(m, kShiftBytes);
  guest_rec status{m, r};
  guest_rec req = stage_change_req(m);
  Event_frame_run(m);
  Talk_request_run(m);
  uint32_t step = status.get(kStatusStep);
  switch (step) {
    case 0:
      if (fade_state(m).get(kFadeWord) != 0) return 0;
      if (req.get(kReqFadeIn) == kFadeNone) {
        status.set(kStatusStep, 2);
      } else {
        func_80017C30(m, req.get(kReqFadeIn));
        status.set(kStatusStep, step + 1);
      }
      Stage_frame_run(m);
      for (uint32_t i = 0; i < kCameraPosBytes; ++i) store_u8(m, kCameraPrevEye + i, load_u8(m, kCameraEye + i));
      Stage_music_play(m);
      break;
    case 1:
      Stage_frame_run(m);
      Fade_wait_step(m, r);
      break;
    case 2: {
      uint32_t state = req.get(kReqState);
      if (state == kReqNone && pad_requests_open(m)) {
        uint32_t pressed = load_u16(m, kPad1Pressed);
        if ((pressed & kPadStart) != 0 || guest_rec{m, kPadWork1}.get(kPadType) == kPadNone) {
          status.set(kStatusSubModeWord, kSubPause);
          return 0;
        }
        if ((pressed & kPadSelect) != 0 && status.get(kStatusMapBlocked) == 0) {
          if (load_u32(m, kMinimapWord) != 0) {
            status.set(kStatusSubModeWord, kSubMap);
            return 0;
          }
          uint32_t stage = status.get(kStatusStage);
          if (stage >= kFirstMapStage && stage != kNoMapStage) {
            status.set(kStatusSubModeWord, kSubPage);
            return 0;
          }
        }
      }
      if (state == kReqRelocate) {
        relocate(m, f, status, req);
      } else if (state != kReqNone) {
        status.set(kStatusStep, 3);
        guest_rec pl{m, kPl00Work};
        pl.set(kPlActionByte, pl.get(kPlActionByte) | kPlHeldByGame);
      }
      Stage_frame_run(m);
      uint32_t u = status.get(kStatusScreenRequest);
      if (u == 1) status.set(kStatusSubModeWord, kSubTravel);
      if (u == 2) status.set(kStatusSubModeWord, kSubCard);
      if (u != 0) status.set(kStatusScreenRequest, 0);
      break;
    }
    case 3: {
      Stage_frame_run(m);
      func_80019C20(m);
      uint32_t type = req.get(kReqFadeOut);
      if (type == kFadeNone) {
        status.set(kStatusStep, step + 2);
      } else {
        if (type >= kFadeOutEffects) {
          guest_rec pl{m, kPl00Work};
          pl.set(kPl00InvulnBlink, 0);
          pl.set(kPlRunByte, pl.get(kPlRunByte) | kPlRunBits);
          status.set(kStatusStep, step + 2);
        } else {
          status.set(kStatusStep, step + 1);
        }
        func_80017C30(m, type);
      }
      break;
    }
    case 4:
      Stage_frame_run(m);
      Fade_wait_step2(m, r);
      break;
    case 5:
      Stage_frame_run(m);
      req.set(kReqState, req.get(kReqState) + 1);
      status.set(kStatusStep, step + 1);
      break;
    case 6: {
      if (req.get(kReqState) != kReqReady) {
        Stage_frame_run(m);
        return 0;
      }
      bool other = status.get(kStatusStage) != req.get(kReqStage);
      status.set(kStatusStep, other ? 1 : 0);
      status.set(kStatusSubMode, other ? kSubStage : kSubRoom);
      func_8003B140(m);
      MojiTaskKill(m);
      Obj_work_run_all(m);
      Game_logo_clear_all(m);
      clear_talk_requests(m);
      break;
    }
    case 7:
      Stage_frame_run(m);
      status.set(kStatusSubModeStep, sub_mode_step(kSubGameOver, 0));
      break;
    default:
      break;
  }
  return 0;
}

// Runs the world for one frame: players, every object pool, camera, hits,
// map and background drawing, then splices the frame's 3D scene table into
// the environment's ordering table at entry 4.
uint32_t Stage_frame_run(module_instance* m) {
  fn_frame f(m);
  func_800175D8(m);
  Play_time_format(m);
  EVE_WORK_exec(m);
  Pl_control_all(m);
  Obj_player_dist_update(m);
  Hud_update(m);
  Obj_work1444_exec(m);
  Obj_work960_exec(m);
  Obj_work268_exec(m);
  Obj_work72_exec(m);
  Obj_work80_exec(m);
  Solid_collide_all(m);
  Pl_action_all(m);
  Obj_work268b_exec(m);
  Obj_work72_common_exec(m);
  Camera_update(m);
  Hit_list_process(m);
  Cell_event_flush(m);
  Map_visit_update(m);
  Minimap_marks_draw(m);
  Room_map_draw(m);
  Bg_model_update(m);
  Scene_draw_players(m);
  func_800175FC(m);
  Obj_work1444_draw(m);
  uint32_t b = load_u8(m, kCurBufferNumber);
  uint32_t env_entry = load_u32(m, kCurBufferEnv) + kBufferEnvOt + kOtEntryBytes * kEnvSpliceEntry;
  uint32_t scene_first = kSceneOts + kSceneOtBytes * b;
  uint32_t e = load_u32(m, env_entry);
  store_u32(m, scene_first, (load_u32(m, scene_first) & kTagLenMask) | (e & kTagLinkMask));
  store_u32(m, env_entry, (e & kTagLenMask) | ((kSceneOtLast + kSceneOtBytes * b) & kTagLinkMask));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(field_play,
    PORT_HOOK_BODY(0x800158F0, Stage_mode_main),
    PORT_FN(0x80015DB4, Stage_frame_run))
