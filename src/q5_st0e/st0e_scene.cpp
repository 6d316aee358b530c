#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_scene.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/cast_room.h"
#include "src/stage_common/imports.h"

namespace q5_st0e {
namespace {

// Scene flags (+10): a skip asked for during the set-up, the second cast
// member still to be sent off; both together end the cut at once.
constexpr uint32_t kSlot1Live = 0x02;
constexpr uint32_t kSkipAndSlot1 = 0x03;
constexpr uint32_t kCutEnded = 0xFF;

// The second cast member's state that sends it off.
constexpr uint32_t kSendOff = 2;
// Fade types: the script ran out, a skip, the close.
constexpr uint32_t kFadeScriptEnd = 20;
constexpr uint32_t kFadeSkip = 8;
constexpr uint32_t kFadeClose = 2;

// The close.
enum end_step : uint32_t { kReleaseActor = 0, kPlayerBack = 1, kEndEvent = 2 };
constexpr uint32_t kCdVoiceStop = 0;
constexpr uint32_t kCameraFollow = 1;
constexpr uint32_t kPlayerVisible = 0x03;
constexpr uint32_t kResumePools = 0x56, kResumeRunBits = 10;
constexpr uint32_t kFlagSceneSeen = 1320;
constexpr uint32_t kBrightnessStep = 13;
constexpr uint32_t kMusicFadeSpeed = 32;

// The face actor's cue: behaviour 5 at sub-state 0 and the hold byte.
constexpr uint32_t kCueBehaviour = 5;
constexpr int32_t kCueRelease = 50;

void camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

// Sends the second cast member off. MENDED: the console writes its state
// through an empty slot (a member the full pool never placed) into low
// memory; the store is skipped (St0eSceneTest.SkipWithAnEmptySlotWritesNothing).
void send_off_slot1(module_instance* m, guest_rec& e) {
  const uint32_t w = e.get(kDirCutObject);
  if (w != 0) guest_rec{m, w}.set(kapu::kObjState, kSendOff);
}

}  // namespace

// The face-actor scene plays its script.
uint32_t Cast_room_play(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  uint32_t fade = kFadeScriptEnd;
  if (e.get(kapu::kEvCut0) != kCutEnded) {
    call_address(m, load_u32(m, e.get(kDirHandler) + 4), event);
    if (e.get(kDirSceneFlags) == kSkipAndSlot1) {
      send_off_slot1(m, e);
    } else if (func_8001DE84(m) == 0) {
      camera_and_timers(m);
      return 0;
    } else if (e.get(kDirSceneFlags) & kSlot1Live) {
      send_off_slot1(m, e);
    }
    fade = kFadeSkip;
  }
  func_80017C30(m, fade);
  e.set(kDirStep, 0);
  e.set(kDirRoutine, e.get(kDirRoutine) + 1);
  camera_and_timers(m);
  return 0;
}

// The face-actor scene's end, one step per frame once no fade runs: the
// actor released, the voice stopped, the camera back on the player, who is
// let go and shown; then the pools run again, the scene's flag is set,
// the room brightens, the music fades and the event ends with a fade.
uint32_t Cast_room_end(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  if (port::load_u16(m, kapu::kFadeRunning) == 0) {
    switch (e.get(kDirStep)) {
      case kReleaseActor:
        // MENDED: an actor the full pool never placed leaves its slot 0;
        // the console hands 0 to the pool's release, which is skipped here
        // (St0eSceneTest.CloseWithAnEmptyActorSlotReleasesNothing).
        if (e.get(kDirActor) != 0) func_8003187C(m, e.get(kDirActor));
        e.set(kDirStep, kPlayerBack);
        break;
      case kPlayerBack:
        func_8001D494(m, kCdVoiceStop, 1, 0);
        func_8003697C(m);
        store_u8(m, kapu::kCameraModeByte, kCameraFollow);
        func_80039820(m);
        func_80042314(m, kapu::kPl00Work);
        store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerVisible);
        e.set(kDirStep, kEndEvent);
        break;
      case kEndEvent:
        Obj_work_flag_change(m, kResumePools, kResumeRunBits);
        Sce_flag_on(m, kFlagSceneSeen);
        func_8001E3F0(m, kBrightnessStep);
        func_8001D974(m);
        func_8001D854(m, kMusicFadeSpeed);
        e.set(kapu::kEvActive, 0);
        func_80017C30(m, kFadeClose);
        break;
      default:
        break;
    }
  }
  if (e.get(kDirSceneFlags) != 0) camera_and_timers(m);
  return 0;
}

// A script step that holds the face actor on its cue.
uint32_t Cast_face_cue_hold(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  const uint32_t actor = e.get(kDirActor);
  // An empty actor slot (pool full) takes no cue.
  if (actor == 0) return 0;
  guest_rec a{m, actor};
  const int32_t t = e.get(kDirFrame);
  if (t == 0) {
    a.set(kapu::kObjBehaviour, kCueBehaviour);
    a.set(kapu::kObjSubState, 0);
    a.set(kActorHold, a.get(kActorHold) + 1);
  } else if (t == kCueRelease) {
    a.set(kActorHold, 0);
  }
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_scene,
    PORT_FN(0x801007A8, Cast_room_play),
    PORT_FN(0x80100870, Cast_room_end),
    PORT_FN(0x80100AE8, Cast_face_cue_hold))
