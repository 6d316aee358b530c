// Stage 19's first scene: the held player, its data files, fades, sounds
// and the stream's end, and the releases of the pools' works after it.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/scene_steps.h"
#include "src/q5_st19/st19_scene.h"
#include "src/q5_st19/st19_scene_kit.h"

namespace q5_st19 {
namespace {

using kapu::kPl00Work;
using namespace st19_scene;

// The scene's fields of the event state.
constexpr field<uint8_t> kPhase{4};
// The set-up, the play, the finish and the reload step all count in this one byte, so each
// hand-over puts it back to 0. A left-over 3, say, would start the next switch at its fourth step.
constexpr field<uint8_t> kStep{5};
constexpr field<uint8_t> kPrivateFourth{kapu::kEvPrivate.offset + 3};  // cleared when the main camera returns
constexpr field<uint8_t> kSkip{10};
constexpr field<uint8_t> kFileLoaded{11};  // the reload has loaded file 181
// The skip byte joins these bits: 0x80 with a recorded request is 0x81, which differs from
// kSkipAsked and so does not end the play. Masking with either kept value turns 0x81 into 0x01,
// which does.
constexpr uint32_t kSkipAsked = 0x01;
constexpr uint32_t kSkipLocked = 0x80;      // a recorded skip cannot end the play yet
constexpr uint32_t kSkipKeptBySetup = 0x03;
constexpr uint32_t kSkipKeptByReload = 0x01;
constexpr uint32_t kScriptEnd = 255;
constexpr field<uint32_t> kStepRoutine{4};  // of an event script record

// The scene's data.
constexpr uint32_t kCameraSetup = 0x8011856C;
constexpr uint32_t kCameraMain = 0x801185BC;
constexpr uint32_t kScriptSetup = 0x80118D98;
constexpr uint32_t kScriptMain = 0x80118DA8;
constexpr uint32_t kSpawnCast[] = {0x80118544, 0x80118558};
constexpr uint32_t kFirstPart = 0x20000019;
constexpr uint32_t kSecondPart = 0x2000001C;
constexpr uint32_t kRoomFile = 181;

// Releases: every pool and every 72-byte work; every pool and the stage
// classes' 72-byte works; every 72-byte work.
constexpr uint32_t kAllWorks = 126;
constexpr uint32_t kAllButCommonFx = 94;
constexpr uint32_t kWorks72 = 96;
constexpr uint32_t kReleaseOp = 128;

// The held player.
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kHeldState = 1;
constexpr uint32_t kHeldMotion = 48;
constexpr uint32_t kPlacedOnce = 0x10;
constexpr uint32_t kAliveDrawn = 0x03;
constexpr uint32_t kPoseBytes = 12;  // three words
constexpr uint32_t kPoseHalves = 6;  // three halfwords
constexpr uint32_t kRotHalves = 6;

// Fades, sounds, the stream's end.
constexpr uint32_t kFadeEnd = 10;
constexpr uint32_t kFadeBack = 2;
constexpr uint32_t kFadeReload = 6;
constexpr uint32_t kArrivalSound = 38;
// The CD request that ends the stream and any voice: values 0, 1, 0.
constexpr uint32_t kStreamEnd = 0;
constexpr uint32_t kStreamEndValue = 1;

// The reload's new player place.
constexpr int32_t kReloadHeading = 3072;
constexpr int32_t kReloadX = -3000;
constexpr int32_t kReloadZ = -2560;
constexpr int32_t kReloadStepFrames = 140;

// The finish: room 0 at (-3300, -1, -2460) facing 3072; the object left
// at (-1000, -1, -2460) facing 1024.
constexpr int32_t kFinishX = -3300;
constexpr int32_t kFinishY = -1;
constexpr int32_t kFinishZ = -2460;
constexpr int32_t kFinishFacing = 3072;
constexpr uint32_t kThisStage = 0x19;
constexpr uint32_t kNoFades = 0xFFFF;
constexpr uint32_t kFollowCamera = 1;
constexpr uint32_t kLeftClass = 65;
constexpr int32_t kLeftX = -1000;
constexpr int32_t kLeftY = -1;
constexpr int32_t kLeftZ = -2460;
constexpr int32_t kLeftHeading = 1024;

// The map cells whose attribute the scene clears in room 0.
constexpr uint32_t kClearedCells[] = {27, 28, 29, 37, 38, 39};

// Done by the reload and again by the finish, because a skip can end the play before the reload
// gets that far.
void clear_cells(module_instance* m) {
  for (uint32_t n : kClearedCells) func_8003786C(m, n);
}
// Called by the set-up and again by the reload, each time after the works of the cast before it
// were released.
void spawn_cast(module_instance* m) {
  for (uint32_t r : kSpawnCast) func_8001EAE8(m, r);
}
void next_step(guest_rec& e) { e.set(kStep, e.get(kStep) + 1); }
// Adds the bit instead of storing it, so a lock in the same byte stays in force while the request
// is remembered.
void skip_if_asked(module_instance* m, guest_rec& e) {
  if (func_8001DE84(m) != 0) e.set(kSkip, e.get(kSkip) | kSkipAsked);
}
void run_timing(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

}  // namespace

// The event's set-up: the scene cleared, the first cast spawned, the player held and the scene's
// load started.
uint32_t St19_event_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p{m, kPl00Work};
  // At most one step is taken in a call. A step that has to wait breaks without touching kStep and
  // is tried again on the next call, while the two calls after the switch still run.
  switch (e.get(kStep)) {
    case 0:
      // The release has to come before spawn_cast at the end of this step, or it would sweep over
      // the new cast too.
      Obj_work_flag_change(m, kAllWorks, kReleaseOp);
      func_8001B314(m);
      func_8001E6C0(m, 0, 0, 0);
      e.set(kapu::kEvTimer, 0);
      // A plain store, so request bits left in the byte are dropped and only the lock remains.
      e.set(kSkip, kSkipLocked);
      e.set(kFileLoaded, 0);
      store_u32(m, kapu::kEventCameraList, kCameraSetup);
      e.set(kapu::kEvScript, kScriptSetup);
      spawn_cast(m);
      next_step(e);
      break;
    case 1:
      // Until this answers non-zero nothing of the player is written, so a refused hold leaves the
      // player as found.
      if (func_80042238(m, kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kHeldMode);
      p.set(kapu::kPl00State, kHeldState);
      p.set(kapu::kPl00HoldAnim, kHeldMotion);
      p.set(kapu::kPl00Riding, 0);
      p.set(kapu::kPl00Airborne, 0);
      // The place is kept twice, as three 16.16 words and as three halfwords, and both forms are
      // cleared so that they agree.
      port::clear_bytes(m, kPl00Work + kapu::kPl00PlacePos16, kPoseBytes);
      port::clear_bytes(m, kPl00Work + kapu::kPl00PlacePos, kPoseHalves);
      port::clear_bytes(m, kPl00Work + kapu::kPl00PlaceRot, kRotHalves);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlacedOnce);
      // The player stays hidden from here on; St19_event_finish sets the drawn bit again.
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      Cast_uv_global_start(m, kSt19GlobalFaceScripts, 0);
      next_step(e);
      break;
    case 2:
      if (!fade_idle(m)) break;
      func_8001D58C(m, kFirstPart);
      next_step(e);
      break;
    case 3:
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kCameraMain);
      // From here to the phase change is the hand-over to St19_event_play: the main camera list
      // and script must be in place before the phase goes up, since the play reads the script on
      // its first call.
      e.set(kPrivateFourth, 0);
      e.set(kStep, 0);
      e.set(kShakeOn, 0);
      e.set(kapu::kEvScript, kScriptMain);
      // Lifts the lock but keeps a request made during the load: 0x81 & 0x03 = 0x01.
      e.set(kSkip, e.get(kSkip) & kSkipKeptBySetup);
      e.set(kPhase, e.get(kPhase) + 1);
      break;
    default:
      break;
  }
  // Stands after the switch so that a request on the very frame the lock is lifted is still
  // recorded.
  skip_if_asked(m, e);
  run_timing(m);
  return 0;
}

// Runs the event's script: the current step's routine every frame.
uint32_t St19_event_play(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  // Tested before the call below, so the end record's routine word is never used as an address.
  bool end = e.get(kapu::kEvCut0) == kScriptEnd;
  if (!end) {
    call_address(m, guest_rec{m, e.get(kapu::kEvScript)}.get(kStepRoutine), ev);
    // The recorded request counts only when the byte is exactly 0x01. It is read after the routine
    // has run, so a step that lifts the lock in this call can end the play in this call.
    end = func_8001DE84(m) != 0 || e.get(kSkip) == kSkipAsked;
  }
  if (!end) {
    run_timing(m);
    return 0;
  }
  // The finish waits for this fade in its first step, so the fade is started before the phase
  // moves on.
  func_80017C30(m, kFadeEnd);
  e.set(kStep, 0);
  e.set(kPhase, e.get(kPhase) + 1);
  return 0;
}

// The event's end: the player given back and moved into room 0.
uint32_t St19_event_finish(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p{m, kPl00Work};
  switch (e.get(kStep)) {
    case 0:
      if (!fade_idle(m)) break;
      func_8001D494(m, kStreamEnd, kStreamEndValue, kStreamEnd);
      Obj_work_flag_change(m, kAllWorks, kReleaseOp);
      next_step(e);
      break;
    case 1:
      func_80042314(m, kPl00Work);
      // Brings back the drawn bit that the set-up cleared, once the hold has been given up.
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kAliveDrawn);
      p.set(kapu::kPl00Riding, 0);
      next_step(e);
      break;
    case 2:
      // A skip before the reload read the file leaves kFileLoaded at 0, and the file is read here.
      // Otherwise this step and the next pass in one call each.
      if (e.get(kFileLoaded) == 0) Cd_read_comb(m, kRoomFile);
      next_step(e);
      break;
    case 3:
      // The flag is tested first, so the drive is waited for only when this routine started the
      // read. Non-zero means still busy.
      if (e.get(kFileLoaded) == 0 && Cd_read_sync2(m) != 0) break;
      next_step(e);
      break;
    case 4: {
      func_8003697C(m);
      store_u8(m, kapu::kCameraModeByte, kFollowCamera);
      func_80039820(m);
      guest_rec r{m, kapu::kStageChangeReq};
      r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
      r.set(kapu::kScrStage, kThisStage);
      r.set(kapu::kScrTargetX, uint32_t(kFinishX));
      r.set(kapu::kScrTargetY, uint32_t(kFinishY));
      r.set(kapu::kScrTargetZ, uint32_t(kFinishZ));
      r.set(kapu::kScrFacingAfter, uint32_t(kFinishFacing));
      r.set(kapu::kScrRoom, 0);
      r.set(kapu::kScrKeepPlace, 0);
      r.set(kapu::kScrFades, kNoFades);
      next_step(e);
      break;
    }
    case 5:
      clear_cells(m);
      St19_finish_obj_spawn(m);
      Sound_call(m, kArrivalSound, 0, 0);
      func_80017C30(m, kFadeBack);
      // kStep stays at 5, so the event must not be run again after this: another call would repeat
      // the object, the sound and the fade.
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  if (e.get(kSkip) != 0) run_timing(m);
  return 0;
}

// Spawns the end object.
uint32_t St19_finish_obj_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031418(m);
  // With no free work the object is simply left out, and the event still ends.
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, 1);
  w.set(kapu::kObjClass, kLeftClass);
  w.set(kapu::kObjSubtype, 0);
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjParam, 0);
  w.set(kapu::kObjPosX, uint32_t(kLeftX));
  w.set(kapu::kObjPosY, uint32_t(kLeftY));
  w.set(kapu::kObjPosZ, uint32_t(kLeftZ));
  // The same place in 16.16 form: -1000 is 0xFC18 in 16 bits, so the word becomes 0xFC180000.
  w.set(kapu::kObjPos16X, uint32_t(kLeftX) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(kLeftY) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(kLeftZ) << 16);
  w.set(kapu::kObjHeading, uint32_t(kLeftHeading));
  return 0;
}

// Reloads the scene while the step runs.
uint32_t St19_step_scene_reload(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      // The old works go and the read starts only after the fade is over.
      if (!fade_idle(m)) break;
      func_8001D494(m, kStreamEnd, kStreamEndValue, kStreamEnd);
      Obj_work_flag_change(m, kAllButCommonFx, kReleaseOp);
      // Holds back a recorded skip while the cast is gone and the file is being read; step 3 lifts
      // it.
      e.set(kSkip, kSkipLocked);
      Cd_read_comb(m, kRoomFile);
      next_step(e);
      break;
    case 1:
      if (Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kSecondPart);
      // Tells the finish that it need not read the file again.
      e.set(kFileLoaded, e.get(kFileLoaded) + 1);
      next_step(e);
      break;
    case 2:
      if (func_8001D878(m) == 0) break;
      spawn_cast(m);
      guest_rec{m, kPl00Work + kapu::kPl00PlaceRot}.set(kapu::kSvY, uint32_t(kReloadHeading));
      pose_half_set(m, kAxisX, kReloadX);
      pose_half_set(m, kAxisZ, kReloadZ);
      // The words must match the halves set above: -3000 becomes 0xF4480000.
      store_u32(m, pose_word(kAxisX), uint32_t(kReloadX) << 16);
      store_u32(m, pose_word(kAxisZ), uint32_t(kReloadZ) << 16);
      clear_cells(m);
      St19_pair_spawn(m, 0);
      func_80017C30(m, kFadeReload);
      next_step(e);
      break;
    case 3:
      if (!fade_idle(m)) break;
      e.set(kapu::kEvStepCount, 0);
      // 0x81 & 0x01 = 0x01, so a skip recorded during the reload ends the play in this same call,
      // as St19_event_play tests the byte after the routine returns.
      e.set(kSkip, e.get(kSkip) & kSkipKeptByReload);
      next_step(e);
      break;
    case 4:
      // Tested for equality, so the count, cleared in the step before, has to land on 140 exactly;
      // a jump past it would leave the step waiting.
      if (e.get(kapu::kEvStepCount) != kReloadStepFrames) break;
      func_8001F158(m);
      Obj_work_flag_change(m, kWorks72, kReleaseOp);
      e.set(kStep, 0);
      break;
    default:
      break;
  }
  // Runs on every call, the waiting ones included.
  shake(m, kShakeFull);
  skip_if_asked(m, e);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

// St19_event_play calls script routines by address, so a routine named in a script record must
// keep its address here.
PORT_GAME_FILE(st19_event,
    PORT_FN(0x801103DC, St19_event_setup),
    PORT_FN(0x80110630, St19_event_play),
    PORT_FN(0x801106C4, St19_event_finish),
    PORT_FN(0x801117A8, St19_step_scene_reload),
    PORT_FN(0x80111D50, St19_finish_obj_spawn))
