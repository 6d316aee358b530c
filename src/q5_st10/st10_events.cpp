/*
 * Runs the room-start spawns and two events that take hold of the player: a message shown at a
 * stored pose, and a scene with two spawned objects. An event routine is entered again frame after
 * frame, does the work of its current step and returns, keeping its place in the event record. In
 * the scene, the director calls the set-up once, then runs the script step and the player's
 * routine together; the player's part keeps a step byte of its own and shares cast slot 0 with the
 * director. Both events wait until the player can be held and release that hold when they end.
 */
#include "src/q5_st10/prelude.h"
#include "src/q5_st10/st10_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/imports.h"

namespace q5_st10 {
namespace {

constexpr uint32_t kFlagEventRoutines = 511;

// ---- room routines -------------------------------------------------------------

constexpr uint32_t kStoryObject = 0x801149C0;
constexpr uint32_t kFlagStoryOpen = 539, kFlagStoryDone = 553;
constexpr uint32_t kHutObjects[] = {0x801100FC, 0x80110110, 0x80110124};
constexpr uint32_t kFlagProgress = 30;

// ---- the posed message event ---------------------------------------------------

constexpr uint32_t kPoseCamera = 0x8011014C;
constexpr uint32_t kPoseScript = 0x8011013C;
constexpr field<uint8_t> kPoseStep{6};
constexpr field<int32_t> kPauseTimer{12};
constexpr field<uint32_t> kScript = kapu::kEvScript;
// A script step whose first byte is 255 has no routine; the scene's director also takes it as the
// end of the script.
constexpr uint32_t kScriptNoRoutine = 255;

// The player's scripted hold: mode 3, state 1 (take the stored pose).
constexpr uint32_t kScripted = 3, kTakePose = 1, kHoldPose = 0;
constexpr uint32_t kPlacePoseOnce = 0x10;
constexpr field<int32_t> kPlacePos16X{kapu::kPl00PlacePos16}, kPlacePos16Y{kapu::kPl00PlacePos16 + 4},
    kPlacePos16Z{kapu::kPl00PlacePos16 + 8};
constexpr field<int16_t> kPlacePosX{kapu::kPl00PlacePos}, kPlacePosY{kapu::kPl00PlacePos + 2},
    kPlacePosZ{kapu::kPl00PlacePos + 4};
constexpr field<int16_t> kPlaceRotX{kapu::kPl00PlaceRot}, kPlaceRotY{kapu::kPl00PlaceRot + 2},
    kPlaceRotZ{kapu::kPl00PlaceRot + 4};
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;
constexpr uint32_t kHoldFrame = 0x80;
constexpr field<uint32_t> kTalkTarget{388};
constexpr uint32_t kAnimFirst = 48, kAnimPause = 50;
constexpr int32_t kFirstPause = 10;
// The mask gives 0 to 31, so a random pause is 16 to 47.
constexpr uint32_t kPauseBase = 16, kPauseRand = 31;
constexpr uint32_t kWindow1 = 1, kWindow0 = 0, kPoseMessage = 0;
constexpr uint32_t kCameraFollow = 1;

enum pose_step : uint32_t { kPoseStart = 0, kPoseCount = 1, kPoseAnimWait = 2 };

// ---- the two-object scene ------------------------------------------------------

constexpr uint32_t kSceneCamera = 0x80110174;
constexpr uint32_t kSceneScript = 0x801101C8;
constexpr uint32_t kSceneSpawns[] = {0x801101A0, 0x801101B4};
constexpr field<uint8_t> kDirectorStep{4};
constexpr field<uint32_t> kCastSlot0{kapu::kEvCast};
constexpr uint32_t kKeepAcrossRooms = 0x20;
constexpr field<uint32_t> kPlayerRoutineWord{12};  // routine +12 and step +13
constexpr field<uint8_t> kPlayerStep{13};
constexpr uint32_t kSceneMessages[] = {6, 7, 8};
constexpr int32_t kEffectRise = 100;
constexpr uint32_t kEffectFlags = 5;
constexpr uint16_t kEffectClass = 0x4180;  // class 0x80, subtype 0x41
constexpr uint32_t kEffectPos = 56;
constexpr uint32_t kCdVoiceStop = 0;

// Ended lasts only for the rest of the frame that sets it, whereas skip and end are steps
// dispatched on a later frame.
enum director_step : uint32_t { kDirHold = 0, kDirRun = 1, kDirEnded = 2, kDirSkip = 10,
                                kDirEnd = 11 };

// The scene's stored pose: x -8716, y -513, z -5552, facing 2048.
constexpr int32_t kSceneX = -8716, kSceneY = -513, kSceneZ = -5552;
// Whole units; the event multiplies them by 65536 for the 16.16 fields, so x -256 is stored as
// -16777216.
constexpr int32_t kPoseX = -256, kPoseY = -1, kPoseZ = -291;
constexpr int16_t kFacing = 2048;

guest_rec player(module_instance* m) { return guest_rec{m, kapu::kPl00Work}; }

// Bit 31 of the window mask is the sign bit, so a negative value means that some window is open.
bool any_window_open(module_instance* m) { return int32_t(load_u32(m, kapu::kMojiMask)) < 0; }
bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}

// Calls the routine of the script's current step, whose address is the word at +4, with the event
// as its argument. The script pointer is read afresh and not moved on here, so a routine that
// changes it takes effect on the next call.
void run_script_step(module_instance* m, uint32_t event) {
  const uint32_t step = guest_rec{m, event}.get(kScript);
  if (port::load_u8(m, step) != kScriptNoRoutine) call_address(m, load_u32(m, step + 4), event);
}

void store_angles(guest_rec& p) {
  p.set(kPlaceRotX, 0);
  p.set(kPlaceRotY, kFacing);
  p.set(kPlaceRotZ, 0);
}

// Creates a spawn record's object as an ordinary room object.
void spawn_room_object(module_instance* m, uint32_t record) {
  const uint32_t w = func_8001EAE8(m, record);
  if (w == 0) return;  // no free work: the record is skipped
  guest_rec o{m, w};
  // The new object is tied to this room by clearing the bit after the spawn; the other run flags
  // stay as the spawn left them.
  o.set(kapu::kObjRunFlags, o.get(kapu::kObjRunFlags) & ~kKeepAcrossRooms);
}

}  // namespace

// Spawns cast 1 at the room's start.
uint32_t St10_room_cast_spawn1(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kapu::kRoomHookStep) == 0 && Sce_flag_test(m, kFlagStoryOpen) &&
      !Sce_flag_test(m, kFlagStoryDone))
    func_8001EB98(m, kStoryObject);
  // Set on every path, even when nothing was spawned, because this flag is what hands the visit
  // over to the room-event routines.
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

// Spawns cast 3 at the room's start.
uint32_t St10_room_cast_spawn3(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagProgress))
    for (uint32_t r : kHutObjects) func_8001EB98(m, r);
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

// The pose event: starts, counts, then waits for the animation.
uint32_t St10_pose_event(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  guest_rec p = player(m);
  switch (e.get(kPoseStep)) {
    case kPoseStart:
      // Nothing has been changed yet, so a refusal simply leaves the event at its start step for
      // another try. It returns at once because the script pointer used at the end of the routine
      // is not set until below.
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      func_8001F1DC(m);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kPoseCamera);
      e.set(kScript, kPoseScript);
      p.set(kapu::kPl00Mode, kScripted);
      p.set(kapu::kPl00State, kTakePose);
      p.set(kPlacePos16X, kPoseX * 65536);
      p.set(kPlacePos16Y, kPoseY * 65536);
      p.set(kPlacePos16Z, kPoseZ * 65536);
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kPlacePoseOnce);
      // The call takes the 16.16 position just stored and the address of the halfword one, so it
      // has to follow the three stores.
      func_80030150(m, kapu::kPl00Work + kapu::kPl00PlacePos16, kapu::kPl00Work + kapu::kPl00PlacePos);
      store_angles(p);
      p.set(kapu::kPl00HoldAnim, kAnimFirst);
      e.set(kPauseTimer, kFirstPause);
      e.set(kPoseStep, kPoseCount);
      MojiTaskExec2(m, kWindow1, kPoseMessage);
      break;
    case kPoseCount:
    case kPoseAnimWait:
      if (e.get(kPoseStep) == kPoseCount) {
        // The timer is lowered before the test and must go below 0, so a pause of n lasts n + 1
        // frames: the first one, 10, ends on the eleventh count.
        e.set(kPauseTimer, e.get(kPauseTimer) - 1);
        if (e.get(kPauseTimer) < 0) {
          p.set(kapu::kPl00HoldAnim, kAnimPause);
          e.set(kPoseStep, kPoseAnimWait);
        }
      } else if (p.get(kFrameControl) & kHoldFrame) {
        e.set(kPauseTimer, int32_t(kPauseBase + (rand(m) & kPauseRand)));
        e.set(kPoseStep, kPoseCount);
      }
      // Checked in both the counting and the waiting step, so closing the message ends the event
      // at once, wherever the animation stands. The script step below still runs in that last
      // frame.
      if (!any_window_open(m)) {
        store_u8(m, kapu::kCameraModeByte, kCameraFollow);
        e.set(kapu::kEvActive, 0);
        func_80042314(m, kapu::kPl00Work);
      }
      break;
    default:
      break;
  }
  run_script_step(m, event);
  return 0;
}

// A script step that does nothing.
uint32_t St10_step_none(module_instance*, uint32_t) { return 0; }

// The player's part of the two-object scene.
uint32_t St10_scene_player(module_instance* m, uint32_t pl) {
  fn_frame f(m);
  guest_rec p{m, pl};
  // Odd steps open a message and even steps wait for its window to close, until step 7 removes the
  // cast object. The step is read once, so a frame moves on by one step at most.
  const uint32_t step = p.get(kPlayerStep);
  switch (step) {
    case 0:
      p.set(kapu::kPl00HoldAnim, kAnimFirst);
      p.set(kPlacePosX, int16_t(kSceneX));
      p.set(kPlacePosY, int16_t(kSceneY));
      p.set(kPlacePosZ, int16_t(kSceneZ));
      store_angles(p);
      p.set(kTalkTarget, 0);
      p.set(kPlacePos16X, kSceneX * 65536);
      p.set(kPlacePos16Y, kSceneY * 65536);
      p.set(kPlacePos16Z, kSceneZ * 65536);
      p.set(kPlayerStep, 1);
      // The player stays hidden through the scene; the director's end step sets this bit again,
      // after a skip as well.
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      break;
    case 1:
    case 3:
    case 5:
      // Only the first message waits for the fade to finish; the later ones follow a closed
      // window.
      if (step == 1 && port::load_u16(m, kapu::kFadeRunning) != 0) break;
      // Halving the odd step gives the index: 1, 3 and 5 become 0, 1 and 2, which pick messages 6,
      // 7 and 8.
      MojiTaskExec2(m, kWindow0, kSceneMessages[step / 2]);
      p.set(kPlayerStep, step + 1);
      break;
    case 2:
    case 4:
    case 6:
      if (!window0_open(m)) p.set(kPlayerStep, step + 1);
      break;
    case 7: {
      guest_rec e{m, kapu::kEventState};
      const uint32_t w = e.get(kCastSlot0);
      // An empty slot skips the effect and goes straight on to step 8.
      if (w != 0) {
        const uint32_t fx = func_80031618(m);
        // The effect is obtained before the object is touched, so without one the object stays in
        // place and step 7 repeats.
        if (fx == 0) break;  // no free effect work: again next frame
        guest_rec x{m, fx};
        x.set(kapu::kObjFlags, kEffectFlags);
        x.set(kapu::kObjClassSubtype, kEffectClass);
        for (uint32_t i = 0; i < 8; i += 4)
          store_u32(m, fx + kEffectPos + i, load_u32(m, w + kapu::kObjPos + i));
        // Overwrites the y halfword of the position just copied; y grows downward, so subtracting
        // 100 raises the effect.
        port::store_u16(m, fx + kEffectPos + 2,
                        uint16_t(guest_rec{m, w}.get(kapu::kObjPosY) - kEffectRise));
        // The object goes only after its position has been read. Clearing the slot afterwards
        // keeps the director's skip step from releasing the same work a second time.
        func_800318D8(m, w);
        e.set(kCastSlot0, 0);
      }
      p.set(kPlayerStep, 8);
      break;
    }
    case 8:
      // Step 9 has no case, so the call below is made once and the routine then idles.
      p.set(kPlayerStep, 9);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// The scene's set-up, called by the director.
uint32_t St10_scene_setup(module_instance* m, uint32_t event) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kSceneCamera);
  guest_rec{m, event}.set(kScript, kSceneScript);
  for (uint32_t r : kSceneSpawns) spawn_room_object(m, r);
  guest_rec p = player(m);
  p.set(kapu::kPl00Mode, kScripted);
  p.set(kapu::kPl00State, kHoldPose);
  // One store clears both the routine number and the step, so the player's part begins at step 0
  // of routine 0.
  p.set(kPlayerRoutineWord, 0);
  return 0;
}

// The scene's director: set up once the player can be held; the script's
// steps run with the player's routines until the script has no routine left
// or a skip (which closes the window, stops the voice, frees cast slot 0
// and brings the camera back); then the player let go and shown with the
// camera following, and the event ends.
uint32_t St10_scene_director(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (e.get(kDirectorStep)) {
    case kDirHold:
      // The set-up must not run before the hold is granted, since it overwrites the player's mode;
      // until then the step stays unchanged.
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      St10_scene_setup(m, event);
      func_8001EC0C(m);
      e.set(kDirectorStep, kDirRun);
      break;
    case kDirRun:
    case kDirEnded:
      if (e.get(kDirectorStep) == kDirRun) {
        // The end is noticed before the script step is called, so the closing frame still runs the
        // script call and the player's routine once.
        if (port::load_u8(m, e.get(kScript)) == kScriptNoRoutine) e.set(kDirectorStep, kDirEnded);
        // Tested last so that a skip overrides an ended script; the check at the bottom of this
        // case then finds 10 instead of 2 and leaves it alone.
        if (func_8001DE84(m) != 0) e.set(kDirectorStep, kDirSkip);
      }
      Event_step_call(m, event);
      Obj_state_pos_sync(m, kPlayerRoutines, kapu::kPl00Work);
      func_8001EC0C(m);
      func_8001F070(m);
      if (e.get(kDirectorStep) == kDirEnded) e.set(kDirectorStep, kDirEnd);
      break;
    case kDirSkip: {
      func_80053AA4(m, kWindow0);
      func_8001D494(m, kCdVoiceStop, 1, 0);
      store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      func_80039820(m);
      // The slot is empty if the player's part has already removed the object, so only a remaining
      // one is released.
      const uint32_t w = e.get(kCastSlot0);
      if (w != 0) func_800318D8(m, w);
      e.set(kDirectorStep, kDirEnd);
      break;
    }
    // Both the normal end and the skip arrive here, which makes this the one place that gives the
    // player back and shows it again. Clearing the active byte comes last and closes the event.
    case kDirEnd: {
      func_80042314(m, kapu::kPl00Work);
      store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      guest_rec p = player(m);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
      func_8003A264(m);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st10

using namespace q5_st10;

// The scripts and state tables hold guest addresses, so a routine must stay paired with its own
// address here to be reached through them.
PORT_GAME_FILE(st10_events,
    PORT_FN(0x80100ADC, St10_room_cast_spawn1),
    PORT_FN(0x80100B38, St10_room_cast_spawn3),
    PORT_FN(0x80100C10, St10_pose_event),
    PORT_FN(0x80100E60, St10_step_none),
    PORT_FN(0x80100E68, St10_scene_player),
    PORT_FN(0x801010C8, St10_scene_setup),
    PORT_FN(0x801011B8, St10_scene_director))
