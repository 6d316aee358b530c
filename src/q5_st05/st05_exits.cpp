#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_exits.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

// The events' fields of Event_state.
constexpr field<uint8_t> kEvState{4};
constexpr field<uint8_t> kEvCameraOn{7};
constexpr field<uint8_t> kEvSkipAllowed{10};
constexpr field<uint16_t> kEvSkipWord{10};
constexpr field<uint32_t> kEvCast0{kapu::kEvCast};
constexpr uint32_t kScriptEnded = 255;

// The placement camera: 900 units from the player (14400 = 900 × 16 for
// rsin's 4096), 700 above, looking back at it.
constexpr uint32_t kEyeDistance = 14400;
constexpr uint32_t kEyeRise = 0x02BC0000;
constexpr uint32_t kHeadingHalfTurn = 0x08000000;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kHalfTurn = 0x800;
using kapu::kEventCameraEye;
constexpr uint32_t kEventCameraAngles =
    kapu::kEventCamera + kapu::kEcAngles;  // yaw, pitch, distance
constexpr uint32_t kExitCameraPitch = 0x00800000;
constexpr uint32_t kExitCameraRange = 0x02000000;

// The player's scripted placement: flags bit 0x10 copies it in once.
constexpr uint32_t kPlaceOnce = 0x10;
constexpr uint32_t kScriptedMode = 3;
constexpr uint32_t kCamFollow = 1;

// The way to stage 08: flag 2016 shows the event actors; messages 47, 49,
// then 53; a random number 0-23 for the stage's other routines.
constexpr uint32_t kFlagActorsShown = 2016;
constexpr uint32_t kFlagSpecialWeapon = 520;
constexpr uint32_t kRandomByte = 0x80137E78;
constexpr uint32_t kRandomRange = 24;
constexpr uint32_t kRequestAccepted = 2;
constexpr uint32_t kRequestDone = 3;

// A stage-change request: kind, stage, room, target, facing and fades.
struct exit_request {
  uint32_t kind, stage, room;
  int32_t x, y, z, facing;
  uint32_t fade_out, fade_in;
};
constexpr exit_request kTo08{1, 8, 2, -33, -65, 527, 2048, 2, 10};
constexpr exit_request kTo0F{2, 15, 1, -64, -1, 208, 1024, 2, 255};
constexpr field<uint8_t> kScrFadeOut{24};
constexpr field<uint8_t> kScrFadeIn{25};

// Fades.
constexpr uint32_t kFadeIn = 1;
constexpr uint32_t kFadeOut = 9;
constexpr uint32_t kFadeOutLong = 10;

// The scripted event: its script, the pools it pauses and wakes (mask 86),
// flag 582 cleared, the brightness step at its end; its steps' spawn,
// camera path, placement and messages.
constexpr uint32_t kScript = 0x801307FC;
constexpr uint32_t kPausedPools = 86;
constexpr uint32_t kPoolsStop = 5;
constexpr uint32_t kPoolsRun = 10;
constexpr uint32_t kFlagPrompt = 582;
constexpr uint32_t kBrightnessStep = 15;
constexpr uint32_t kHoldAnim = 48;
constexpr uint32_t kStepSpawn = 0x80130774;
constexpr uint32_t kStepCameraPath = 0x80130788;
constexpr int32_t kStepPlaceX = -256;
constexpr int32_t kStepPlaceY = -1;
constexpr int32_t kStepPlaceZ = 2816;
constexpr uint32_t kStepPlaceHeading = 512;
constexpr int32_t kWindowWaitFrames = 181;

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
bool window_busy(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
bool hold_player(module_instance* m) { return func_80042238(m, kPl00Work) != 0; }

void set_player_state(module_instance* m, uint32_t mode, uint32_t state) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, mode);
  p.set(kapu::kPl00State, state);
}

// The scripted placement's position, i16 and 16.16.
void place_position(module_instance* m, int32_t x, int32_t y, int32_t z) {
  guest_rec pos16{m, kPl00Work + kapu::kPl00PlacePos16};
  pos16.set(kapu::kVecX, uint32_t(x) << 16);
  pos16.set(kapu::kVecY, uint32_t(y) << 16);
  pos16.set(kapu::kVecZ, uint32_t(z) << 16);
  guest_rec pos{m, kPl00Work + kapu::kPl00PlacePos};
  pos.set(kapu::kSvX, uint32_t(x));
  pos.set(kapu::kSvY, uint32_t(y));
  pos.set(kapu::kSvZ, uint32_t(z));
}

// The placement camera on the player's 16.16 point `from`, turned by its
// current heading.
void placement_camera(module_instance* m, uint32_t from) {
  const uint32_t h = port::load_u16(m, kapu::kPl0Facing);
  const uint32_t b = (h & kHeadingMask) ^ kHalfTurn;
  guest_rec p{m, from};
  store_u32(m, kEventCameraAngles, (h << 16) + kHeadingHalfTurn);
  store_u32(m, kEventCameraEye, uint32_t(p.get(kapu::kVecX)) - rsin(m, b) * kEyeDistance);
  store_u32(m, kEventCameraEye + 8, uint32_t(p.get(kapu::kVecZ)) - rcos(m, b) * kEyeDistance);
  store_u32(m, kEventCameraEye + 4, uint32_t(p.get(kapu::kVecY)) - kEyeRise);
}

void request_exit(module_instance* m, const exit_request& r) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, r.kind);
  req.set(kapu::kScrStage, r.stage);
  req.set(kapu::kScrRoom, r.room);
  req.set(kapu::kScrTargetX, uint32_t(r.x));
  req.set(kapu::kScrTargetY, uint32_t(r.y));
  req.set(kapu::kScrTargetZ, uint32_t(r.z));
  req.set(kapu::kScrFacingAfter, uint32_t(r.facing));
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kScrFadeOut, r.fade_out);
  req.set(kScrFadeIn, r.fade_in);
}

// The player back in control behind the follow camera.
void camera_back(module_instance* m) {
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCamFollow);
  func_80039820(m);
}

// The script's end: the skip taken back and a fade out once no window is
// busy.
void end_with_fade(module_instance* m, uint32_t ev) {
  func_80017C30(m, kFadeOut);
  guest_rec{m, ev}.set(kEvSkipAllowed, 0);
  func_8001F158(m);
}

}  // namespace

// The way out to stage 08, room 02: two messages with the player held,
// free movement under the event camera until another routine moves the
// event on, a last message, and the stage change once the main module has
// taken the request.
uint32_t St05_exit_event_08(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvState)) {
    case 0:
      Sce_flag_on(m, kFlagActorsShown);
      e.set(kEvState, 1);
      break;
    case 1:
      if (!hold_player(m)) break;
      {
        set_player_state(m, kScriptedMode, 1);
        place_position(m, 1024, -1, 7455);
        guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
        rot.set(kapu::kSvX, 0);
        rot.set(kapu::kSvY, 0);
        rot.set(kapu::kSvZ, 0);
        guest_rec p{m, kPl00Work};
        p.set(kapu::kPl00HoldAnim, 0);
        p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlaceOnce);
      }
      func_8001E6C0(m, 0, 0, 0);
      // The camera turns by the player's own heading, not the placement's.
      placement_camera(m, kPl00Work + kapu::kPl00PlacePos16);
      store_u32(m, kEventCameraAngles + 4, kExitCameraPitch);
      store_u32(m, kEventCameraAngles + 8, kExitCameraRange);
      e.set(kEvState, 2);
      break;
    case 2:
      if (!fading(m)) e.set(kEvState, 3);
      break;
    case 3:
      MojiTaskExec2(m, 0, 47);
      e.set(kEvState, 4);
      break;
    case 4:
      if (window_busy(m)) break;
      MojiTaskExec2(m, 0, 49);
      e.set(kEvState, 5);
      break;
    case 5:
      if (window_busy(m)) break;
      func_80042314(m, kPl00Work);
      store_u8(m, kRandomByte, port::rem_s(int32_t(rand(m)), int32_t(kRandomRange)));
      e.set(kEvState, 6);
      break;
    case 6:
      // QUIRK: the event stays here until another routine writes state 7.
      placement_camera(m, kPl00Work + kapu::kPl00Pos16);
      break;
    case 7:
      if (!hold_player(m)) break;
      MojiTaskExec2(m, 0, 53);
      e.set(kEvState, 8);
      break;
    case 8:
      if (window_busy(m)) break;
      request_exit(m, kTo08);
      e.set(kEvState, 9);
      break;
    case 9: {
      guest_rec req{m, kapu::kStageChangeReq};
      if (req.get(kapu::kScrRequest) != kRequestAccepted) break;
      req.set(kapu::kScrRequest, kRequestDone);
      Sce_flag_off(m, kFlagActorsShown);
      Sce_flag_off(m, kFlagSpecialWeapon);
      func_80042314(m, kPl00Work);
      camera_back(m);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The way out to stage 0F, room 01: a fade out, then the stage change.
uint32_t St05_exit_event_0f(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvState)) {
    case 0:
      func_80017C30(m, kFadeOutLong);
      e.set(kEvState, 1);
      break;
    case 1:
      if (!fading(m)) e.set(kEvState, 2);
      break;
    case 2:
      request_exit(m, kTo0F);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The scripted event's script, its camera off, no skip yet; the pools of
// mask 86 paused and flag 582 cleared.
uint32_t St05_scripted_event_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  e.set(kapu::kEvTimer, 0);
  e.set(kapu::kEvScript, kScript);
  e.set(kEvCameraOn, 0);
  e.set(kEvSkipWord, 0);
  Obj_work_flag_change(m, kPausedPools, kPoolsStop);
  Sce_flag_off(m, kFlagPrompt);
  return 0;
}

// A message script with its event camera: skippable once its script allows
// it, and cleared up (cast 0 released, the pools running again) at its end.
uint32_t St05_scripted_event(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvState)) {
    case 0:
      St05_scripted_event_setup(m, ev);
      e.set(kEvState, 1);
      break;
    case 1:
      if (!hold_player(m)) break;
      set_player_state(m, kScriptedMode, 0);
      guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, kHoldAnim);
      e.set(kEvState, 2);
      func_80017C30(m, kFadeIn);
      break;
    case 2:
      if (!fading(m)) e.set(kEvState, 3);
      break;
    case 3:
      if (e.get(kapu::kEvCut0) == kScriptEnded) {
        e.set(kEvState, 4);
      } else if (func_8001DE84(m) != 0 && e.get(kEvSkipAllowed) == 1 && !fading(m)) {
        func_80053AA4(m, 0);
        func_80017C30(m, kFadeOut);
        e.set(kEvState, 4);
      } else {
        Event_step_call(m, ev);
        if (e.get(kEvCameraOn) != 0) func_8001EC0C(m);
        func_8001F070(m);
      }
      break;
    case 4:
      if (fading(m)) break;
      func_80017C30(m, kFadeIn);
      camera_back(m);
      e.set(kEvState, 5);
      func_80031824(m, e.get(kEvCast0));
      Obj_work_flag_change(m, kPausedPools, kPoolsRun);
      func_8001E3F0(m, kBrightnessStep);
      func_80039820(m);
      break;
    case 5:
      if (fading(m)) break;
      func_80042314(m, kPl00Work);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Places the player and its partner once no fade runs, and starts the
// event camera's path.
uint32_t St05_step_place_player(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (fading(m)) return 0;
  func_8001EAE8(m, kStepSpawn);
  place_position(m, kStepPlaceX, kStepPlaceY, kStepPlaceZ);
  guest_rec{m, kPl00Work}.set(kapu::kPlCarryHeading, kStepPlaceHeading);
  guest_rec{m, ev}.set(kEvCameraOn, 1);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kStepCameraPath);
  func_80017C30(m, kFadeIn);
  func_8001F158(m);
  return 0;
}

// Allows the skip once no fade runs.
uint32_t St05_step_skip_on(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (fading(m)) return 0;
  guest_rec{m, ev}.set(kEvSkipAllowed, 1);
  func_8001F158(m);
  return 0;
}

// Message 121 and cast 0's cue (frame 1); the record ends at frame 61.
uint32_t St05_step_msg121(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t q = guest_rec{m, ev}.get(kapu::kEvStepCount);
  if (q == 1) {
    MojiTaskExec2(m, 0, 121);
    guest_rec c{m, guest_rec{m, ev}.get(kEvCast0)};
    c.set(kapu::kObjParamByte2, 8);
    c.set(kapu::kObjParamByte1, 1);
  }
  if (q == 61) func_8001F158(m);
  return 0;
}

// Message 120; when no window is busy, the script's end.
uint32_t St05_step_msg120(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kapu::kEvStepCount) == 0) MojiTaskExec2(m, 0, 120);
  if (!window_busy(m)) end_with_fade(m, ev);
  return 0;
}

// The script's end once no window is busy after frame 181.
uint32_t St05_step_wait_window(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (!window_busy(m) && guest_rec{m, ev}.get(kapu::kEvStepCount) > kWindowWaitFrames)
    end_with_fade(m, ev);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_exits,
    PORT_FN(0x801060D4, St05_exit_event_08),
    PORT_FN(0x80106564, St05_exit_event_0f),
    PORT_FN(0x80106670, St05_step_msg120),
    PORT_FN(0x801066D4, St05_step_place_player),
    PORT_FN(0x801067A0, St05_step_skip_on),
    PORT_FN(0x801067D0, St05_step_msg121),
    PORT_FN(0x80106840, St05_step_wait_window),
    PORT_FN(0x801068A4, St05_scripted_event_setup),
    PORT_FN(0x80106934, St05_scripted_event))
