// Stage 05's townsfolk scene: the player held at a spot while four
// townspeople of group 0, then those of group 1, are cued in turn under
// the scene's messages.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/q5_st05/st05_scene_kit.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

constexpr uint32_t kCameraPaths = 0x80130194;
constexpr uint32_t kScript = 0x80130184;
using kapu::kCameraModeByte;

// The player held at its spot.
constexpr int32_t kSpotX = 5654, kSpotY = -1, kSpotZ = -1408;
constexpr uint32_t kSpotHeading = 1172;
constexpr uint32_t kSpotMotion = 48;

// Cue flags of the four townspeople, the early end of slot 2's wait, the
// arrival signals and what slots 1 and 3 set when done.
constexpr uint32_t kCue0 = 1542, kCue1 = 1543, kCue2 = 1544, kCue3 = 1545;
constexpr uint32_t kEarly = 1550;
constexpr uint32_t kArrived0 = 1562, kArrived1 = 1563, kArrived2 = 1564;
constexpr uint32_t kDone1 = 1565, kDone3 = 1566;
constexpr uint32_t kSeen = 5;

constexpr uint32_t kFadeIn = 16, kFadeOut = 32;
constexpr uint32_t kVolumeScene = 100, kVolumeFull = 127;
constexpr uint32_t kFirstStepWith = 1, kLastScriptStep = 9, kFirstSkipStep = 3;

// Behaviours of the townspeople.
constexpr uint32_t kStand = 0, kGesture = 1, kStartle = 2, kWalk = 3;

void step_to(guest_rec& e, uint32_t s) { e.set(kSceneStep, s); }

bool countdown_negative(guest_rec& e) {
  e.set(kapu::kEvTimer, uint32_t(e.get(kapu::kEvTimer) - 1));
  return e.get(kapu::kEvTimer) < 0;
}

void skip_scene(module_instance* m, guest_rec& e) {
  scene_cut_short(m);
  e.set(kapu::kEvTimer, 0);
  step_to(e, 10);
  St05_task_reset_all(m);
}

}  // namespace

// The townsfolk scene: the player held at its spot, group 0's four
// townspeople cued in turn under four messages, then group 1 in their
// place and the scene marked seen. Skippable from step 3.
uint32_t St05_scene_townsfolk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSceneStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) return 0;
      func_8001D854(m, kFadeIn);
      func_8001F1DC(m);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kCameraPaths);
      e.set(kapu::kEvScript, kScript);
      step_to(e, 1);
      port::store_u16(m, kapu::kSoundCdVolume, kVolumeScene);
      [[fallthrough]];
    case 1:
      held_player_hold(m);
      held_player_place(m, kSpotX, kSpotY, kSpotZ);
      held_player_rotation(m, kSpotHeading);
      held_player_motion(m, kSpotMotion);
      Obj_group_activate(m, kGroups, 0);
      St05_task_reset_all(m);
      for (uint32_t k = 0; k < 4; ++k) St05_task_start(m, k, k);
      for (uint32_t n : {kCue0, kCue1, kCue2, kCue3}) Sce_flag_off(m, n);
      e.set(kapu::kEvTimer, 30);
      step_to(e, 2);
      break;
    case 2:
      if (port::load_u8(m, kInGameStep) != kFieldRunning) break;
      step_to(e, 3);
      [[fallthrough]];
    case 3:
      if (countdown_negative(e)) {
        step_to(e, 4);
        Sce_flag_on(m, kCue0);
        MojiTaskExec2(m, 0, 15);
      }
      break;
    case 4:
      if (!scene_window0_closed(m)) break;
      step_to(e, 5);
      e.set(kapu::kEvTimer, 7);
      MojiTaskExec2(m, 0, 16);
      cue_flags_on(m, {kCue0, kCue1, kCue2, kCue3});
      break;
    case 5:
      if (countdown_negative(e)) step_to(e, 6);
      break;
    case 6:
      if (!scene_window0_closed(m)) break;
      step_to(e, 7);
      e.set(kapu::kEvTimer, 70);
      cue_flags_on(m, {kCue1, kCue2, kCue3});
      break;
    case 7:
      e.set(kapu::kEvTimer, uint32_t(e.get(kapu::kEvTimer) - 1));
      if (e.get(kapu::kEvTimer) == 0) {
        step_to(e, 8);
        MojiTaskExec2(m, 0, 17);
      }
      break;
    case 8:
      if (!scene_window0_closed(m)) break;
      step_to(e, 9);
      MojiTaskExec2(m, 0, 18);
      cue_flags_on(m, {kCue0, kEarly});
      break;
    case 9:
      if (!scene_window0_closed(m)) break;
      step_to(e, 10);
      e.set(kapu::kEvTimer, 136);
      break;
    case 10:
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      if (!countdown_negative(e)) break;
      for (uint32_t k = 0; k < 4; ++k) St05_task_stop(m, k);
      func_80042314(m, kPl00Work);
      e.set(kapu::kEvActive, 0);
      port::store_u8(m, kCameraModeByte, 1);
      Obj_group_slots_call_all(m, kGroups.slots);
      Obj_group_activate(m, kGroups, 1);
      Sce_flag_on(m, kSeen);
      func_8001D854(m, kFadeOut);
      port::store_u16(m, kapu::kSoundCdVolume, kVolumeFull);
      break;
    default:
      break;
  }
  const uint32_t s = e.get(kSceneStep);
  if (s >= kFirstStepWith && s <= kLastScriptStep) scene_script_step(m, ev);
  if (s >= kFirstSkipStep && func_8001DE84(m) != 0) skip_scene(m, e);
  return 0;
}

// Slot 0: gesture, stand, startle, walk on four cues.
uint32_t St05_cue_walker0(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  constexpr uint32_t kOrder[4] = {kGesture, kStand, kStartle, kWalk};
  const uint32_t s = t.get(kTaskStep);
  if (s < 4 && cue_take(m, kCue0)) {
    slot_behave(m, 0, kOrder[s]);
    task_next(t);
  }
  return 0;
}

// Slot 1: two gestures, a startle, then on its arrival signal it is called
// and its task ends.
uint32_t St05_cue_walker1(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  const uint32_t s = t.get(kTaskStep);
  if (s < 3) {
    if (cue_take(m, kCue1)) {
      slot_behave(m, 1, s < 2 ? kGesture : kStartle);
      task_next(t);
    }
  } else if (s == 3 && Sce_flag_test(m, kArrived0)) {
    Obj_group_slot_call(m, kGroups, 1);
    St05_task_stop(m, 1);
    Sce_flag_on(m, kDone1);
  }
  return 0;
}

// Slot 2: two gestures; after the third cue 60 frames, a startle, 240
// frames (or flag 1550) and a walk; it stands on its arrival signal.
uint32_t St05_cue_walker2(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
    case 1:
      if (cue_take(m, kCue2)) {
        slot_behave(m, 2, kGesture);
        task_next(t);
      }
      break;
    case 2:
      if (cue_take(m, kCue2)) {
        t.set(kTaskTimer, 60);
        task_next(t);
      }
      break;
    case 3:
      if (task_count_down(t)) {
        slot_behave(m, 2, kStartle);
        t.set(kTaskTimer, 240);
        task_next(t);
      }
      break;
    case 4:
      // QUIRK: flag 1550 is not cleared here.
      if (Sce_flag_test(m, kEarly)) {
        task_next(t);
      } else if (task_count_down(t)) {
        slot_behave(m, 2, kWalk);
        task_next(t);
      }
      break;
    case 5:
      if (Sce_flag_test(m, kArrived1)) {
        slot_behave(m, 2, kStand);
        task_next(t);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Slot 3: two gestures; after the third cue 30 frames and a startle, then
// on its arrival signal it is called and its task ends.
uint32_t St05_cue_walker3(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
    case 1:
      if (cue_take(m, kCue3)) {
        slot_behave(m, 3, kGesture);
        task_next(t);
      }
      break;
    case 2:
      if (cue_take(m, kCue3)) {
        t.set(kTaskTimer, 30);
        task_next(t);
      }
      break;
    case 3:
      if (!task_count_down(t)) break;
      slot_behave(m, 3, kStartle);
      t.set(kTaskStep, 4);
      [[fallthrough]];
    case 4:
      if (Sce_flag_test(m, kArrived2)) {
        Obj_group_slot_call(m, kGroups, 3);
        St05_task_stop(m, 3);
        Sce_flag_on(m, kDone3);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_townsfolk,
    PORT_FN(0x801052D8, St05_scene_townsfolk),
    PORT_FN(0x8010573C, St05_cue_walker0),
    PORT_FN(0x8010582C, St05_cue_walker1),
    PORT_FN(0x80105944, St05_cue_walker2),
    PORT_FN(0x80105AA8, St05_cue_walker3))
