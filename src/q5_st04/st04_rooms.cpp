#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_rooms.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/imports.h"

namespace q5_st04 {

using port::load_u8;
using port::store_u16;

namespace {

using q5_st04::kGroups;

constexpr field<uint8_t> kStep = kapu::kRoomHookStep;
constexpr field<uint8_t> kArrivedOther{5};  // the player came in not in pose 1
constexpr field<uint16_t> kStepPair{4};      // +4 and +5 in one store
constexpr uint8_t kDone = kapu::kRoomHookDone;
enum scene_state : uint32_t { kSceneStart = 0, kSceneWait = 10, kSceneHold = 11, kSceneRun = 12 };
constexpr uint32_t kFlagHandOver = 511;

// The approach scene: its four cast records, the 8 bytes of the first
// actor's position its two followers take as their goal (+196).
constexpr uint32_t kSceneLead = 0x8010C9DC;
constexpr uint32_t kSceneFollowers[] = {0x8010C9F0, 0x8010CA04};
constexpr uint32_t kSceneLast = 0x8010CA18;
constexpr uint32_t kFollowerGoal = 196;
constexpr int32_t kSceneLineZ = 3583;  // the player's z at or below it starts the hold
constexpr uint32_t kSceneHoldMotion = 48;
constexpr uint32_t kFlagArrivedPose1 = 1551, kFlagArrivedOther = 1552;
constexpr uint32_t kArrivalPose = 1;

// The flag pairs the event turns on once flag 565 is set.
constexpr uint32_t kFlagActorsReady = 565;
constexpr uint32_t kActorFlags[] = {2018, 2019, 2020, 2021, 2022, 2023};

// The two event routines' scripts and camera paths.
constexpr uint32_t kRunScript = 0x8010BFCC, kRunPath = 0x8010BFD4;
constexpr uint32_t kPoseScript = 0x8010BFD8, kPosePath = 0x8010BFE8;
constexpr field<uint8_t> kEvStep{6};
constexpr uint8_t kScriptEnd = 0xFF;
constexpr field<uint32_t> kScrRoutine{4};
constexpr uint32_t kCameraFollow = 1;

// The held pose: the player's place (16.16), its state word, its motions
// and the wait after each motion.
constexpr int32_t kPosePlace[3] = {int32_t(0xFFE00000), int32_t(0xFFFF0000), 0x01300000};
constexpr uint16_t kPoseStateWord = 0x0103;  // mode 3, state 1
constexpr uint32_t kPoseMotion = 48, kPoseLoopMotion = 50;
constexpr int32_t kPoseFirstWait = 10;
constexpr uint32_t kPoseWaitMask = 31, kPoseWaitBase = 16;
constexpr uint32_t kPoseWindow = 1, kPoseMessage = 0;
constexpr uint8_t kAnimOnLastRecord = 0x80;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
void activate(module_instance* m, uint32_t group) { Obj_group_activate(m, kGroups, group); }
void slot_call(module_instance* m, uint32_t slot) { Obj_group_slot_call(m, kGroups, slot); }

// Copies the lead's position word pair into a follower's goal.
void give_goal(module_instance* m, uint32_t lead, uint32_t follower) {
  for (uint32_t i = 0; i < 8; i += 4)
    store_u32(m, follower + kFollowerGoal + i, load_u32(m, lead + kapu::kObjPos + i));
}

// Spawns the approach scene's cast: the two followers head for the lead.
void spawn_scene_cast(module_instance* m) {
  activate(m, 2);
  const uint32_t lead = func_8001EB98(m, kSceneLead);
  for (uint32_t rec : kSceneFollowers) give_goal(m, lead, func_8001EB98(m, rec));
  func_8001EB98(m, kSceneLast);
}

// The event script's current record runs unless it ends the script.
void run_script_record(module_instance* m, uint32_t ev) {
  const uint32_t r = guest_rec{m, ev}.get(kapu::kEvScript);
  if (load_u8(m, r + kapu::kScrCut0.offset) != kScriptEnd)
    call_address(m, guest_rec{m, r}.get(kScrRoutine), ev);
}

// Starts an event camera path and script.
void start_script(module_instance* m, uint32_t ev, uint32_t path, uint32_t script) {
  func_8001F1DC(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, path);
  guest_rec{m, ev}.set(kapu::kEvScript, script);
}

}  // namespace

// The room's groups by the story's flags; on flag 70 the approach scene:
// its cast waits for the player to cross the line, holds the player and
// tells the scene how the player came (flag 1551 or 1552).
uint32_t St04_room_groups_scene(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  switch (a.get(kStep)) {
    case kSceneStart: {
      Sce_flag_on(m, 13);
      Sce_flag_off(m, 22);
      if (flag(m, 12))
        for (uint32_t n : {1545u, 1546u, 1547u, 1548u, 1549u}) Sce_flag_on(m, n);
      if (flag(m, 9)) {
        activate(m, 4);
        a.set(kStep, kDone);
        slot_call(m, 1);
      } else if (flag(m, 15)) {
        activate(m, 4);
        a.set(kStep, kDone);
      } else if (flag(m, 6)) {
        activate(m, 3);
        a.set(kStep, kDone);
      } else if (flag(m, 1)) {
        activate(m, 33);
        a.set(kStep, kDone);
      } else if (flag(m, 32)) {
        activate(m, 34);
        slot_call(m, 2);
        slot_call(m, 3);
        a.set(kStep, kDone);
      } else if (flag(m, 70)) {
        spawn_scene_cast(m);
        a.set(kStep, kSceneWait);
      } else {
        activate(m, flag(m, 12) ? 1 : 0);
        a.set(kStep, kDone);
      }
      break;
    }
    case kSceneWait:
      if (port::load_s16(m, kapu::kPl0PosZ) <= kSceneLineZ) {
        a.set(kStep, kSceneHold);
        a.set(kArrivedOther, load_u8(m, kapu::kPl0State) != kArrivalPose ? 1 : 0);
      }
      break;
    case kSceneHold:
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Mode, 3);
        pl.set(kapu::kPl00State, 0);
        pl.set(kapu::kPl00HoldAnim, kSceneHoldMotion);
        pl.set(kapu::kObjParam, 0);
        Sce_flag_on(m, a.get(kArrivedOther) != 0 ? kFlagArrivedOther : kFlagArrivedPose1);
        a.set(kStep, kSceneRun);
      }
      break;
    case kSceneRun:
      if (flag(m, kFlagArrivedPose1) || flag(m, kFlagArrivedOther)) {
        if (flag(m, 32)) {
          slot_call(m, 2);
          slot_call(m, 3);
          activate(m, 28);
          a.set(kStep, kDone);
        }
      } else {
        a.set(kStepPair, kSceneWait);  // step 10, +5 cleared: wait for the player again
      }
      break;
    default:
      break;
  }
  return 0;
}

// Once a visit: the room's group by flags 1, 70 and 12, then group 54
// while flag 34 is set.
uint32_t St04_room_groups_pick(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  if (a.get(kStep) != 0) return 0;
  if (flag(m, 1)) {
    activate(m, 7);
    slot_call(m, 1);
    slot_call(m, 2);
  } else if (flag(m, 70)) {
    activate(m, 7);
  } else {
    activate(m, flag(m, 12) ? 6 : 5);
  }
  if (flag(m, 34)) activate(m, 54);
  a.set(kStep, kDone);
  return 0;
}

// Hands the room over (flag 511); with flag 565 set the actors' flag pairs
// 2 to 7 are turned on first.
uint32_t St04_event_flags_on_511(module_instance* m) {
  fn_frame f(m);
  if (flag(m, kFlagActorsReady))
    for (uint32_t n : kActorFlags) Sce_flag_on(m, n);
  Sce_flag_on(m, kFlagHandOver);
  return 0;
}

// The stepped event: starts its camera path and script once, then runs the
// current script record every frame.
uint32_t St04_event_script_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvStep) == 0) {
    start_script(m, ev, kRunPath, kRunScript);
    e.set(kEvStep, 1);
  }
  run_script_record(m, ev);
  return 0;
}

// The held-pose scene: once the player is held it is placed and posed and
// message 0 is shown; the pose loops with random waits until the windows
// close, then the event ends and the player is let go.
uint32_t St04_event_held_pose(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec pl{m, kapu::kPl00Work};
  const uint32_t s = e.get(kEvStep);
  if (s == 0) {
    if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
    start_script(m, ev, kPosePath, kPoseScript);
    pl.set(kapu::kPl00ModeState, kPoseStateWord);
    for (uint32_t i = 0; i < 3; ++i)
      store_u32(m, kapu::kPl00Work + kapu::kPl00PlacePos16 + 4 * i, uint32_t(kPosePlace[i]));
    pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kapu::kActRestore);
    func_80030150(m, kapu::kPl00Work + kapu::kPl00PlacePos16, kapu::kPl00Work + kapu::kPl00PlacePos);
    for (uint32_t i = 0; i < 3; ++i) store_u16(m, kapu::kPl00Work + kapu::kPl00PlaceRot + 2 * i, 0);
    pl.set(kapu::kPl00HoldAnim, kPoseMotion);
    e.set(kapu::kEvTimer, kPoseFirstWait);
    e.set(kEvStep, 1);
    MojiTaskExec2(m, kPoseWindow, kPoseMessage);
  } else if (s == 1 || s == 2) {
    if (s == 1) {
      const int32_t t = e.get(kapu::kEvTimer) - 1;
      e.set(kapu::kEvTimer, t);
      if (t < 0) {
        pl.set(kapu::kPl00HoldAnim, kPoseLoopMotion);
        e.set(kEvStep, 2);
      }
    } else if (pl.get(kapu::kObjAnimControl) & kAnimOnLastRecord) {
      e.set(kapu::kEvTimer, int32_t((rand(m) & kPoseWaitMask) + kPoseWaitBase));
      e.set(kEvStep, 1);
    }
    if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskAnyOpen) == 0) {
      guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
      e.set(kapu::kEvActive, 0);
      func_80042314(m, kapu::kPl00Work);
    }
  }
  run_script_record(m, ev);
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_rooms,
    PORT_FN(0x80100594, St04_room_groups_scene),
    PORT_FN(0x80100890, St04_room_groups_pick),
    PORT_FN(0x80101AC4, St04_event_flags_on_511),
    PORT_FN(0x80101B80, St04_event_script_run),
    PORT_FN(0x80101C1C, St04_event_held_pose))
