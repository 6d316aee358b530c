#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st1b {
namespace {

using kapu::kEvActive;

// The event state's bytes as these events use them.
constexpr field<uint8_t> kStep{4};
constexpr field<uint8_t> kSubStep{5};
// The event work's third and fourth private bytes, cleared when a step begins.
constexpr field<uint8_t> kPrivateThird{kapu::kEvPrivate.offset + 2};
constexpr field<uint8_t> kPrivateFourth{kapu::kEvPrivate.offset + 3};
constexpr field<int32_t> kCountdown = kapu::kEvTimer;
constexpr field<int32_t> kPanFrames = kapu::kEvStepCount;
constexpr uint8_t kScriptEnded = 255;

// The final scene's script, camera path and six spawn records (each
// scene's cut runner is the stage's Event_step_call row, 0x80101C70 for
// scene 1 and 0x80102294 for the final scene).
constexpr uint32_t kFinalScript = 0x8010DF28;
constexpr uint32_t kFinalCameraPath = 0x8010DDC8;
constexpr uint32_t kFinalSpawns = 0x8010DEB0;
constexpr uint32_t kSceneSpawns = 6;
constexpr uint32_t kSpawnRecBytes = 20;
constexpr uint32_t kScene1File = 0x20010009;
constexpr uint32_t kFinalFile = 0x20000020;

// The player, held by an event.
constexpr uint32_t kHeldMode = 3, kHeldState = 1;
constexpr uint8_t kEventHold = 0x10;
constexpr uint32_t kPoseCarried = 48;
constexpr uint32_t kFaceCarried = 0x0C0C;
constexpr uint32_t kPl0PlaceFacing2 = kapu::kPl0PlaceRot + 4;
using kapu::kPl0PlaceFacing;
constexpr uint32_t kPl0FaceCells = kapu::kPl00Work + kapu::kPl00FaceCells.offset;

// Fades, messages, files.
constexpr uint32_t kFadeIn = 2, kFadeOut = 10, kFadeOutFinal = 11;
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kMsgTransfer = 10, kMsgTransfer2 = 11, kMsgArrived = 45;
constexpr uint32_t kFlagLeftTo08 = 557;
constexpr uint32_t kFreeClasses = 86, kFreeMask = 128;
constexpr uint32_t kFollowCamera = 1;

// The carry's camera: its start and end, and the eight frames' steps.
constexpr uint32_t kHoldFacing = 2860;
constexpr uint32_t kHoldEye[] = {0xFFEE0000, 0xFF690000, 0xFFCC0000};
constexpr uint32_t kHoldAngle = 0x10000000;
constexpr uint32_t kPanFramesTotal = 8;
constexpr uint32_t kPanAngleStep = 0x009A8000;
constexpr uint32_t kPanEyeSteps[] = {uint32_t(-0x0018C000), 0x00052000, uint32_t(-0x00086000)};
constexpr uint32_t kPanEye[] = {0xFF280000, 0xFF920000, 0xFF890000};
constexpr uint32_t kPanAngle = 0x0B2C0000;

// Scene 1's place for the player.
constexpr int32_t kScene1Place[] = {-3648, -1, -135};
constexpr uint32_t kScene1Facing = 2048;

// The completion record.
constexpr field<uint32_t> kStatusLastFinishTime{0x14};
constexpr uint32_t kFastFinish = 324000;  // 90 minutes at 60 frames a second
constexpr uint32_t kModeFastAnyway = 2;

// A stage-change request.
struct change {
  uint32_t request, stage, room;
  int16_t x, y, z;
  uint8_t arrival, leaving;
};
constexpr change kTo08{kapu::kReqRequested, 0x08, 1, -256, -1, 128, 2, 0xFF};
constexpr change kToRoom7{1, 0x1B, 7, 193, -1, -257, 1, 9};
constexpr change kTo1E{kapu::kReqRequested, 0x1E, 0, 0, 0, 0, 0xFF, 0xFF};
constexpr uint32_t kReqWaiting = 2;  // the game core has faded out and waits
constexpr uint32_t kReqGo = 3;

void request(module_instance* m, const change& c) {
  guest_rec req = kapu::stage_change_req(m);
  req.set(field<uint32_t>{kapu::kReqX.offset}, uint16_t(c.x) | uint32_t(uint16_t(c.y)) << 16);
  req.set(kapu::kReqZ, uint32_t(c.z));
  req.set(kapu::kReqFacing, 0);
  req.set(kapu::kReqState, c.request);
  req.set(kapu::kReqKeep, 0);
  req.set(kapu::kReqStage, c.stage);
  req.set(kapu::kReqRoom, c.room);
  req.set(field<uint16_t>{kapu::kReqFadeIn.offset}, c.arrival | uint32_t(c.leaving) << 8);
}

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
bool script_ended(module_instance* m, const guest_rec& e) {
  return port::load_u8(m, e.get(kapu::kEvScript)) == kScriptEnded;
}
uint8_t player_byte(module_instance* m, uint32_t a) { return port::load_u8(m, a); }
void player_hold_bits(module_instance* m) {
  store_u8(m, kapu::kPl0Mode, kHeldMode);
  store_u8(m, kapu::kPl0State, kHeldState);
}
void set_eye(module_instance* m, const uint32_t (&eye)[3]) {
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, kapu::kEventCameraEye + 4 * i, eye[i]);
}
void follow_camera_back(module_instance* m) {
  store_u8(m, kapu::kCameraModeByte, kFollowCamera);
  func_80039820(m);
}
// The scene's frame: its cut runner, the camera path and the script.
void scene_frame(module_instance* m, uint32_t ev) {
  Event_step_call(m, ev);
  func_8001EC0C(m);
  func_8001F070(m);
}
// Counts the word down; true on the frame it was 1.
bool count_out(guest_rec& e, field<int32_t> f) {
  const int32_t left = e.get(f);
  e.set(f, uint32_t(left - 1));
  return left == 1;
}

// The scene's wait: at its end the fade-in and the next step.
void fade_in_after_wait(module_instance* m, guest_rec& e, uint32_t next) {
  if (!count_out(e, kCountdown)) return;
  func_80017C30(m, kFadeIn);
  e.set(kStep, next);
}

}  // namespace

// Fades out, sets flag 557 and leaves for stage 08, room 1.
uint32_t St1b_exit_to_08(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      func_80017C30(m, kFadeOut);
      e.set(kStep, 1);
      break;
    case 1:
      if (fading(m)) break;
      Sce_flag_on(m, kFlagLeftTo08);
      e.set(kStep, 2);
      break;
    case 2:
      request(m, kTo08);
      e.set(kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Holds the player where it stands and sets the camera.
uint32_t St1b_player_hold_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
  player_hold_bits(m);
  store_u8(m, kapu::kPl0ActionFlags, player_byte(m, kapu::kPl0ActionFlags) | kEventHold);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t v = port::load_u16(m, kapu::kPl0Pos + 2 * i);
    port::store_u16(m, kapu::kPl0PlacePos + 2 * i, v);
    store_u32(m, kapu::kPl0PlacePos16 + 4 * i, v << 16);
  }
  port::store_u16(m, kapu::kPl0PlaceRot, 0);
  port::store_u16(m, kPl0PlaceFacing, kHoldFacing);
  port::store_u16(m, kPl0PlaceFacing2, 0);
  func_8001E6C0(m, 0, 0, 0);
  set_eye(m, kHoldEye);
  store_u32(m, kapu::kEventCameraAngles, kHoldAngle);
  store_u32(m, kapu::kEventCameraAngles + 4, 0);
  store_u32(m, kapu::kEventCameraAngles + 8, 0);
  e.set(kPrivateFourth, 0);
  e.set(kSubStep, 0);
  e.set(kPrivateThird, 0);
  e.set(kStep, e.get(kStep) + 1);
  return 0;
}

// Messages and a camera pan, then the player is taken to room 7.
uint32_t St1b_room7_transfer_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec req = kapu::stage_change_req(m);
  switch (e.get(kSubStep)) {
    case 0:
      if (fading(m)) break;
      MojiTaskExec2(m, kWindow0, kMsgTransfer);
      e.set(kSubStep, 1);
      break;
    case 1:
      if (window0_open(m)) break;
      player_hold_bits(m);
      store_u8(m, kapu::kPl0HoldAnim, kPoseCarried);
      port::store_u16(m, kPl0FaceCells, kFaceCarried);
      store_u8(m, kapu::kPl0ActionFlags, player_byte(m, kapu::kPl0ActionFlags) | kEventHold);
      e.set(kPanFrames, kPanFramesTotal);
      e.set(kSubStep, 2);
      break;
    case 2: {
      store_u32(m, kapu::kEventCameraAngles, load_u32(m, kapu::kEventCameraAngles) - kPanAngleStep);
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t a = kapu::kEventCameraEye + 4 * i;
        store_u32(m, a, load_u32(m, a) + kPanEyeSteps[i]);
      }
      if (count_out(e, kPanFrames)) {
        set_eye(m, kPanEye);
        store_u32(m, kapu::kEventCameraAngles, kPanAngle);
        MojiTaskExec2(m, kWindow0, kMsgTransfer2);
        e.set(kSubStep, 3);
      }
      break;
    }
    case 3:
      if (window0_open(m)) break;
      request(m, kToRoom7);
      e.set(kSubStep, 4);
      break;
    case 4:
      if (req.get(kapu::kReqState) != kReqWaiting) break;
      req.set(kapu::kReqState, kReqGo);
      follow_camera_back(m);
      e.set(kSubStep, 5);
      break;
    case 5:
      if (req.get(kapu::kReqState) != kapu::kReqNone) break;
      MojiTaskExec2(m, kWindow0, kMsgArrived);
      store_u8(m, kapu::kPl0HoldAnim, 0);
      port::store_u16(m, kPl0FaceCells, 0);
      e.set(kSubStep, 6);
      break;
    case 6:
      if (!window0_open(m)) e.set(kSubStep, 7);
      break;
    case 7:
      e.set(kSubStep, 0);
      e.set(kStep, e.get(kStep) + 1);
      break;
    default:
      break;
  }
  return 0;
}

// Releases the player and stops a playing voice.
uint32_t St1b_player_release_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  func_80042314(m, kapu::kPl00Work);
  func_8001D494(m, 0, 1, 0);
  guest_rec{m, ev}.set(kEvActive, 0);
  return 0;
}

// The first scene's director: once the player can be held it is placed
// hidden at the scene's spot and the scene's stream started; 50 frames
// later a fade-in and the scene set up; at the script's end or a skip a
// fade-out, then the drive stopped, the camera back, the player shown, let
// go with full life and the scene's classes freed before the event ends.
uint32_t St1b_scene_director(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      player_hold_bits(m);
      for (uint32_t i = 0; i < 3; ++i) {
        store_u32(m, kapu::kPl0PlacePos16 + 4 * i, uint32_t(kScene1Place[i]) << 16);
        port::store_u16(m, kapu::kPl0PlacePos + 2 * i, uint32_t(kScene1Place[i]));
      }
      port::store_u16(m, kPl0PlaceFacing, kScene1Facing);
      store_u8(m, kapu::kPl0Flags, player_byte(m, kapu::kPl0Flags) & ~uint32_t(kapu::kObjFlagDrawn));
      func_8001D58C(m, kScene1File);
      e.set(kStep, 1);
      return 0;
    case 1:
      e.set(kStep, 2);
      e.set(kCountdown, 50);
      return 0;
    case 2:
      fade_in_after_wait(m, e, 3);
      return 0;
    case 3:
      Event_scene_setup7(m, kSt1bScene1);
      e.set(kStep, 4);
      [[fallthrough]];
    case 4:
      if (!fading(m) && (script_ended(m, e) || func_8001DE84(m) != 0)) {
        func_80017C30(m, kFadeOut);
        e.set(kStep, 5);
      }
      [[fallthrough]];
    case 5:
      scene_frame(m, ev);
      if (e.get(kStep) == 5 && !fading(m)) {
        func_8001D494(m, 0, 1, 0);
        follow_camera_back(m);
        store_u8(m, kapu::kPl0Flags, player_byte(m, kapu::kPl0Flags) | kapu::kObjFlagDrawn);
        func_80042314(m, kapu::kPl00Work);
        port::store_u16(m, kapu::kPl0Life, port::load_u16(m, kapu::kPl0MaxLife));
        func_8005D9C4(m);
        Obj_work_flag_change(m, kFreeClasses, kFreeMask);
        e.set(kStep, 6);
      }
      return 0;
    case 6:
      e.set(kEvActive, 0);
      return 0;
    default:
      return 0;
  }
}

// The final scene's set-up: its completion record written.
uint32_t St1b_final_scene_setup(module_instance* m) {
  fn_frame f(m);
  func_8001E068(m);
  func_8001E6C0(m, 0, 0, 0);
  func_8001F20C(m, kFinalScript, kFinalCameraPath);
  for (uint32_t i = 0; i < kSceneSpawns; ++i) func_8001EAE8(m, kFinalSpawns + kSpawnRecBytes * i);
  guest_rec status{m, kapu::kGameStatus};
  const uint32_t count = uint16_t(status.get(kapu::kStatusCompletions));
  if (count != 0xFFFF) status.set(kapu::kStatusCompletions, count + 1);
  const uint32_t t = status.get(kapu::kStatusPlayTime);
  status.set(kStatusLastFinishTime, t);
  if (t < kFastFinish || status.get(kapu::kStatusDifficulty) == kModeFastAnyway)
    status.set(kapu::kStatusAllowEasiest, 1);
  return 0;
}

// The final scene's director: a fade-out, the player hidden once it can be
// held, the scene's classes freed and the stream started; 20 frames after
// it plays a fade-in and the final scene set up; at the script's end the
// last fade-out, then the change to stage 1E and the player let go.
uint32_t St1b_final_scene_director(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      func_80017C30(m, kFadeOut);
      e.set(kStep, 1);
      return 0;
    case 1:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      store_u8(m, kapu::kPl0Flags,
               player_byte(m, kapu::kPl0Flags) & ~uint32_t(kapu::kObjFlagDrawn | 1));
      Obj_work_flag_change(m, kFreeClasses, kFreeMask);
      func_8001D58C(m, kFinalFile);
      e.set(kStep, 2);
      return 0;
    case 2:
      if (func_8001D878(m) != 0) {
        e.set(kCountdown, 20);
        e.set(kStep, 3);
      }
      return 0;
    case 3:
      fade_in_after_wait(m, e, 4);
      return 0;
    case 4:
      St1b_final_scene_setup(m);
      e.set(kStep, 5);
      [[fallthrough]];
    case 5:
      if (!fading(m) && script_ended(m, e)) {
        func_80017C30(m, kFadeOutFinal);
        e.set(kStep, 6);
      }
      [[fallthrough]];
    case 6:
      scene_frame(m, ev);
      if (e.get(kStep) == 6 && !fading(m)) {
        request(m, kTo1E);
        e.set(kEvActive, 0);
        func_8001D494(m, 0, 1, 0);
        store_u8(m, kapu::kPl0Flags, player_byte(m, kapu::kPl0Flags) | 1);
        func_80042314(m, kapu::kPl00Work);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_events,
    PORT_FN(0x8010026C, St1b_exit_to_08),
    PORT_FN(0x80100378, St1b_player_hold_step),
    PORT_FN(0x801004B4, St1b_room7_transfer_step),
    PORT_FN(0x80100724, St1b_player_release_step),
    PORT_FN(0x80101CB0, St1b_scene_director),
    PORT_FN(0x801021BC, St1b_final_scene_setup),
    PORT_FN(0x801022D4, St1b_final_scene_director))
