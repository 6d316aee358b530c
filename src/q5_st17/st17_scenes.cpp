#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_scenes.h"

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace q5_st17 {

using port::load_u16;
using port::load_u8;
using port::store_u16;
using kapu::kPl00Work;

namespace {

// The event state as the scenes use it.
constexpr field<uint8_t> kEvPhase{4};
constexpr field<uint8_t> kEvStep{5};
constexpr field<uint8_t> kEvScratch{6};
constexpr field<uint8_t> kEvScratch2{7};
constexpr field<uint8_t> kEvSkip{10};
constexpr uint32_t kSkipRequested = 0x01;
constexpr uint32_t kSkipBlocked = 0x80;
constexpr uint32_t kScriptOver = 0xFF;

// Works the scenes clear: the 960-, 1444- and 268-byte pools and the
// stage's 72-byte works (94), every 72-byte work too (126).
constexpr uint32_t kClearStageWorks = 94;
constexpr uint32_t kClearAllWorks = 126;
constexpr uint32_t kFlagFree = 128;

// Background model records.
constexpr uint32_t kBgShown = kapu::kBgAnimate | kapu::kBgDraw;

// The player's hold.
constexpr uint32_t kScriptedHold = 3;
constexpr field<uint16_t> kPlHoldRot{kapu::kPl00PlaceRot};
constexpr field<int16_t> kPlHoldFacing{kapu::kPl00PlaceRot + 2};
constexpr field<int16_t> kPlHoldRotZ{kapu::kPl00PlaceRot + 4};
constexpr uint32_t kHoldMotionOpen = 48;
constexpr uint32_t kActionHeld = 0x10;
constexpr uint32_t kActionPadIgnored = 0x40;
constexpr uint32_t kFollowCamera = 1;

uint32_t bg_record(uint32_t b) { return kapu::kBgModelRecs + kapu::kBgModelBytes * b; }
bool fading(module_instance* m) { return load_u16(m, kapu::kFadeRunning) != 0; }
guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }
void player_flags_clear(module_instance* m, uint32_t bits) {
  guest_rec p = player(m);
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) & ~bits);
}
void player_flags_set(module_instance* m, uint32_t bits) {
  guest_rec p = player(m);
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | bits);
}
void player_action_set(module_instance* m, uint32_t bits) {
  guest_rec p = player(m);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | bits);
}
// The hold position (16.16 words and whole halfwords) and the hold angles.
void hold_place(module_instance* m, int32_t y, int32_t facing) {
  const uint32_t p16 = kPl00Work + kapu::kPl00PlacePos16, p = kPl00Work + kapu::kPl00PlacePos;
  store_u32(m, p16, 0);
  store_u32(m, p16 + 4, uint32_t(y) << 16);
  store_u32(m, p16 + 8, 0);
  store_u32(m, p, uint32_t(y) << 16);
  store_u32(m, p + 4, 0);
  guest_rec pl = player(m);
  pl.set(kPlHoldRot, 0);
  pl.set(kPlHoldFacing, uint32_t(facing));
  pl.set(kPlHoldRotZ, 0);
}
void hold_state(module_instance* m) {
  guest_rec p = player(m);
  p.set(kapu::kPl00Mode, kScriptedHold);
  p.set(kapu::kPl00State, 1);
}
void camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}
void run_record(module_instance* m, guest_rec& e) {
  call_address(m, load_u32(m, e.get(kapu::kEvScript) + 4), e.addr);
}
// A skip request of this frame is latched in bit 0 of +10; then the camera
// path and the event timers step.
void latch_skip_and_step(module_instance* m, guest_rec& e) {
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  camera_and_timers(m);
}
// A skip requested and not blocked.
bool skip_allowed(guest_rec& e) {
  return (e.get(kEvSkip) & (kSkipBlocked | kSkipRequested)) == kSkipRequested;
}
void to_close_phase(guest_rec& e) {
  e.set(kEvStep, 0);
  e.set(kEvPhase, 2);
}
// Once no fade runs: the scene's stream queued and the script phase begun.
void stream_then_script(module_instance* m, guest_rec& e, uint32_t stream) {
  if (fading(m)) return;
  func_8001D58C(m, stream);
  e.set(kEvScratch2, 0);
  e.set(kEvStep, 0);
  e.set(kEvScratch, 0);
  e.set(kEvPhase, 1);
}

// ---- the moving-background scene's data ----
constexpr uint32_t kSeq1SpawnA = 0x8012123C;
constexpr uint32_t kSeq1SpawnB = 0x80121250;
constexpr uint32_t kSeq1PathOpen = 0x80121318;
constexpr uint32_t kSeq1PathScript = 0x80121368;
constexpr uint32_t kSeq1ScriptOpen = 0x801218D0;
constexpr uint32_t kSeq1Script = 0x801218E0;
constexpr uint32_t kSeq1PoseTable = 0x801219C8;
constexpr uint32_t kSeq1Stream = 0x20010002;
constexpr int32_t kBg0Speed = 140, kBg1Speed = -60;
constexpr uint32_t kFadeSkip = 8, kFadeScriptOver = 20;
constexpr int32_t kStandY = -1473;
constexpr int32_t kStandFacing = 2048;
constexpr uint32_t kStage17 = 0x17;
constexpr uint32_t kSeq1EndRoom = 3;
constexpr uint32_t kNoFades = 0xFFFF;

// ---- the carried-player scene's data ----
constexpr uint32_t kSeq2SpawnA = 0x80121A44;
constexpr uint32_t kSeq2SpawnB = 0x80121A58;
constexpr uint32_t kSeq2PathOpen = 0x80121ABC;
constexpr uint32_t kSeq2ScriptOpen = 0x80121B08;
constexpr uint32_t kSeq2PathScript = 0x80121B18;
constexpr uint32_t kSeq2Script = 0x80121F08;
constexpr uint32_t kSeq2Stream = 0x20010003;
constexpr uint32_t kSkipBeforeLoad = 0x02;
constexpr uint32_t kFile176 = 176;
constexpr int32_t kCarryZ = -256;
constexpr int32_t kCarryFacing = 1024;

// ---- the room-hopping scene's data ----
constexpr uint32_t kSeq3SpawnA = 0x80121FE8;
constexpr uint32_t kSeq3SpawnB = 0x80121FFC;
constexpr uint32_t kSeq3PathOpen = 0x80122088;
constexpr uint32_t kSeq3ScriptOpen = 0x801220D4;
constexpr uint32_t kSeq3PathScript = 0x801220E4;
constexpr uint32_t kSeq3Script = 0x80122628;
constexpr uint32_t kSeq3Stream = 0x20010006;
constexpr uint32_t kFile177 = 177;
constexpr int32_t kSeq3CarryY = -10689;
constexpr uint32_t kQuarterTurn = 0x04000000;
constexpr uint32_t kHalfTurn = 0x08000000;

// ---- the stage-exit scene's data ----
constexpr uint32_t kSeq4PathOpen = 0x80122768;
constexpr uint32_t kSeq4ScriptOpen = 0x801227C4;
constexpr uint32_t kSeq4Spawn = 0x801226DC;
constexpr uint32_t kSeq4PathScript = 0x801227D4;
constexpr uint32_t kSeq4Script = 0x80122A34;
constexpr uint32_t kSeq4Stream = 0x20010005;
constexpr uint32_t kSeq4SkipLock = 0x80122B98;   // bit 7 of its first byte blocks skipping
constexpr uint32_t kSeq4SavedWeapon = 0x80122B9C;
constexpr uint32_t kFadeIn = 1;
constexpr uint32_t kExitStage = 0x1B, kExitRoom = 8;
constexpr uint32_t kExitTargetXY = 0xFFFF0070;  // x 112, y -1
constexpr int32_t kExitZ = 216;
constexpr int32_t kExitFacing = 3072;
constexpr uint32_t kExitFades = 0x0A02;
constexpr uint32_t kRequestExit = 1, kRequestFadedOut = 2;
constexpr uint32_t kExitFlag = 42;

guest_rec change_request(module_instance* m) { return guest_rec{m, kapu::kStageChangeReq}; }

// A closing phase's steps 1 and 2: the player let go and off the vehicle,
// the stage's works freed; then, when the next file was started before, its
// read awaited. Step 3 follows.
void release_and_load(module_instance* m, guest_rec& e, bool before_load) {
  if (e.get(kEvStep) == 1) {
    func_80042314(m, kPl00Work);
    player(m).set(kapu::kPl00Riding, 0);
    player_flags_clear(m, 3);
    Obj_work_flag_change(m, kClearStageWorks, kFlagFree);
    e.set(kEvStep, before_load ? 2 : 3);
  } else if (Cd_read_sync2(m) == 0) {
    e.set(kEvStep, 3);
  }
}

}  // namespace

// Poses a backdrop record from the pose table.
uint32_t St17_bg_pose_set(module_instance* m, uint32_t i, uint32_t b) {
  fn_frame f(m);
  const uint32_t entry = kSeq1PoseTable + 8 * i;
  guest_rec r{m, bg_record(b)};
  const int32_t x = port::load_s16(m, entry);
  r.set(kapu::kBgPixelX, uint32_t(x));
  r.set(kapu::kBgOffsetX, uint32_t(x) << 16);
  r.set(kapu::kBgPrevPixelWord, r.get(kapu::kBgPixelWord));
  r.set(kapu::kBgPrevX, r.get(kapu::kBgOffsetX));
  r.set(kapu::kBgPrevY, r.get(kapu::kBgOffsetY));
  r.set(kapu::kBgSpeedX, load_u16(m, entry + 2));
  r.set(kapu::kBgSpeedY, load_u16(m, entry + 4));
  return 0;
}

// ---- the moving-background scene -------------------------------------------------

// The moving-background scene's opening: the stage's works freed, the
// opening camera path, script and cast, both backgrounds posed and shown;
// the player held standing once free; after the fade the stream starts,
// and with it the scene's path, script and the backgrounds' scrolling.
uint32_t St17_seq1_open(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      Obj_work_flag_change(m, kClearStageWorks, kFlagFree);
      func_8001E6C0(m, 0, 0, 0);
      e.set(kapu::kEvTimer, 0);
      e.set(kEvSkip, kSkipBlocked);
      store_u32(m, kapu::kEventCameraList, kSeq1PathOpen);
      e.set(kapu::kEvScript, kSeq1ScriptOpen);
      func_8001EAE8(m, kSeq1SpawnA);
      func_8001EAE8(m, kSeq1SpawnB);
      for (uint32_t b = 0; b < 2; ++b) {
        St17_bg_pose_set(m, b, b);
        guest_rec r{m, bg_record(b)};
        r.set(kapu::kBgSpeedX, 0);
        r.set(kapu::kBgSwitches, kBgShown);
      }
      e.set(kEvStep, 1);
      break;
    case 1: {
      if (func_80042238(m, kPl00Work) == 0) break;
      hold_state(m);
      guest_rec p = player(m);
      p.set(kapu::kPl00HoldAnim, kHoldMotionOpen);
      p.set(kapu::kPl00Riding, 0);
      p.set(kapu::kPl00Airborne, 0);
      hold_place(m, 0, 0);
      player_action_set(m, kActionHeld);
      player_flags_clear(m, 2);
      e.set(kEvStep, 2);
      break;
    }
    case 2:
      if (fading(m)) break;
      func_8001D58C(m, kSeq1Stream);
      e.set(kEvStep, 3);
      break;
    case 3:
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kSeq1PathScript);
      e.set(kapu::kEvScript, kSeq1Script);
      guest_rec{m, bg_record(0)}.set(kapu::kBgSpeedX, uint32_t(kBg0Speed));
      guest_rec{m, bg_record(1)}.set(kapu::kBgSpeedX, uint32_t(kBg1Speed));
      e.set(kEvScratch2, 0);
      e.set(kEvStep, 0);
      e.set(kEvScratch, 0);
      e.set(kEvSkip, e.get(kEvSkip) & kSkipRequested);
      e.set(kEvPhase, 1);
      break;
    default:
      break;
  }
  latch_skip_and_step(m, e);
  return 0;
}

// The first sequence's script.
uint32_t St17_seq1_script(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kapu::kEvCut0) != kScriptOver) {
    run_record(m, e);
    if (func_8001DE84(m) == 0 && e.get(kEvSkip) != kSkipRequested) {
      camera_and_timers(m);
      return 0;
    }
    func_80017C30(m, kFadeSkip);
  } else {
    func_80017C30(m, kFadeScriptOver);
  }
  e.set(kEvStep, 0);
  e.set(kEvPhase, 2);
  camera_and_timers(m);
  return 0;
}

// The moving-background scene's close: after the fade the backgrounds
// hidden and the works freed, the player stood and held with the camera
// following and the drive stopped; then the player let go with the pad
// ignored and the immediate change to room 3 ends the event.
uint32_t St17_seq1_close(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0: {
      if (fading(m)) break;
      guest_rec{m, bg_record(0)}.set(kapu::kBgSwitches, 0);
      guest_rec{m, bg_record(1)}.set(kapu::kBgSwitches, 0);
      Obj_work_flag_change(m, kClearStageWorks, kFlagFree);
      hold_state(m);
      hold_place(m, kStandY, kStandFacing);
      guest_rec p = player(m);
      p.set(kapu::kPl00HoldAnim, 0);
      p.set(kapu::kPl00FaceCells, 0);
      player_action_set(m, kActionHeld);
      func_8001D494(m, 0, 1, 0);
      func_8003697C(m);
      store_u8(m, kapu::kCameraModeByte, kFollowCamera);
      func_80039820(m);
      e.set(kEvStep, 1);
      break;
    }
    case 1:
      func_80042314(m, kPl00Work);
      player(m).set(kapu::kPl00Riding, 0);
      player_action_set(m, kActionPadIgnored);
      player_flags_clear(m, 3);
      e.set(kEvStep, 2);
      break;
    case 2: {
      guest_rec r = change_request(m);
      r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
      r.set(kapu::kScrStage, kStage17);
      r.set(kapu::kScrRoom, kSeq1EndRoom);
      r.set(kapu::kScrFacingAfter, uint32_t(kStandFacing));
      store_u32(m, r.addr + kapu::kScrTarget, uint32_t(kStandY) << 16);
      r.set(kapu::kScrTargetZ, 0);
      r.set(kapu::kScrKeepPlace, 0);
      r.set(kapu::kScrFades, kNoFades);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  if (e.get(kEvSkip) != 0) camera_and_timers(m);
  return 0;
}

// ---- the carried-player scene --------------------------------------------------

// The carried-player scene's opening: the stage's works freed, the opening
// camera path, script and cast; once free the player is held riding cast
// slot 1 at the carry point; then the stream and the scene's script.
uint32_t St17_seq2_open(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      Obj_work_flag_change(m, kClearStageWorks, kFlagFree);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kSeq2PathOpen);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kSeq2ScriptOpen);
      func_8001EAE8(m, kSeq2SpawnA);
      func_8001EAE8(m, kSeq2SpawnB);
      e.set(kEvSkip, kSkipBlocked);
      e.set(kEvStep, 1);
      break;
    case 1: {
      if (func_80042238(m, kPl00Work) == 0) break;
      hold_state(m);
      guest_rec p = player(m);
      p.set(kapu::kPl00Riding, 1);
      p.set(kapu::kPl00Airborne, 0);
      player_action_set(m, kActionHeld);
      player_flags_set(m, 3);
      p.set(kapu::kPl00Carrier, load_u32(m, ev + kapu::kEvCast + 4));
      hold_place(m, kStandY, kCarryFacing);
      store_u32(m, kPl00Work + kapu::kPl00PlacePos16 + 8, uint32_t(kCarryZ) << 16);
      port::store_u16(m, kPl00Work + kapu::kPl00PlacePos + 4, uint32_t(kCarryZ));
      p.set(kapu::kPl00HoldAnim, kHoldMotionOpen);
      e.set(kEvStep, 2);
      break;
    }
    case 2:
      stream_then_script(m, e, kSeq2Stream);
      break;
    default:
      break;
  }
  latch_skip_and_step(m, e);
  return 0;
}

// The carried-player scene's script: once the stream plays, its camera path
// and script with a fade-in; the records run (a skip allowed after the
// fade, marked as before the load) until the script is over or skipped.
uint32_t St17_seq2_script(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  uint32_t step = e.get(kEvStep);
  if (step == 0) {
    func_8001EC0C(m);
    if (func_8001D878(m) != 0) {
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kSeq2PathScript);
      e.set(kapu::kEvScript, kSeq2Script);
      func_80017C30(m, kFadeIn);
      e.set(kEvStep, 1);
    }
  } else if (step == 1 || step == 2) {
    if (step == 1 && !fading(m)) {
      e.set(kEvStep, 2);
      e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
    }
    run_record(m, e);
    if (skip_allowed(e)) {
      e.set(kEvSkip, e.get(kEvSkip) | kSkipBeforeLoad);
      func_80017C30(m, kFadeSkip);
      to_close_phase(e);
    }
    func_8001EC0C(m);
  } else if (step == 3) {
    run_record(m, e);
    func_8001EC0C(m);
  } else if (step == 4) {
    if (e.get(kapu::kEvCut0) == kScriptOver) {
      to_close_phase(e);
    } else {
      run_record(m, e);
      if (skip_allowed(e)) {
        func_80017C30(m, kFadeSkip);
        to_close_phase(e);
      }
    }
    func_8001EC0C(m);
  }
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  func_8001F070(m);
  return 0;
}

// The carried-player scene's close: after the fade the player stood and
// held with the camera following and the drive stopped, the stage file
// read again after an early skip; the player let go, and the immediate
// change to room 3 with the pad ignored ends the event.
uint32_t St17_seq2_close(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const bool before_load = (e.get(kEvSkip) & kSkipBeforeLoad) != 0;
  switch (e.get(kEvStep)) {
    case 0: {
      if (fading(m)) break;
      hold_state(m);
      hold_place(m, kStandY, kStandFacing);
      guest_rec p = player(m);
      p.set(kapu::kPl00HoldAnim, 0);
      p.set(kapu::kPl00FaceCells, 0);
      player_action_set(m, kActionHeld);
      func_8003697C(m);
      store_u8(m, kapu::kCameraModeByte, kFollowCamera);
      func_80039820(m);
      func_8001D494(m, 0, 1, 0);
      if (before_load) Cd_read_comb(m, kFile176);
      e.set(kEvStep, 1);
      break;
    }
    case 1:
    case 2:
      release_and_load(m, e, before_load);
      break;
    case 3: {
      guest_rec r = change_request(m);
      r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
      r.set(kapu::kScrStage, kStage17);
      r.set(kapu::kScrRoom, kSeq1EndRoom);
      r.set(kapu::kScrFacingAfter, uint32_t(kStandFacing));
      store_u32(m, r.addr + kapu::kScrTarget, uint32_t(kStandY) << 16);
      r.set(kapu::kScrTargetZ, 0);
      r.set(kapu::kScrKeepPlace, 0);
      r.set(kapu::kScrFades, kNoFades);
      player_action_set(m, kActionPadIgnored);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// ---- the room-hopping scene -----------------------------------------------------

namespace {

// The held player's place (whole and 16.16) and hold angles (heading in
// the high half).
void hold_at(module_instance* m, int32_t y, int32_t z, uint32_t angles) {
  const uint32_t p16 = kPl00Work + kapu::kPl00PlacePos16, p = kPl00Work + kapu::kPl00PlacePos;
  store_u32(m, p16, 0);
  store_u32(m, p16 + 4, uint32_t(y) << 16);
  store_u32(m, p16 + 8, uint32_t(z) << 16);
  store_u32(m, p, uint32_t(y) << 16);
  port::store_u16(m, p + 4, uint32_t(z));
  store_u32(m, kPl00Work + kapu::kPl00PlaceRot, angles);
  player(m).set(kPlHoldRotZ, 0);
}

// The room change to room 3 that ends the carried scenes.
void request_room3(module_instance* m) {
  guest_rec r = change_request(m);
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrStage, kStage17);
  r.set(kapu::kScrRoom, kSeq1EndRoom);
  r.set(kapu::kScrFacingAfter, uint32_t(kStandFacing));
  store_u32(m, r.addr + kapu::kScrTarget, uint32_t(kStandY) << 16);
  r.set(kapu::kScrTargetZ, 0);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, kNoFades);
}

}  // namespace

// The room-hopping scene's opening: the stage's works freed, the opening
// camera path, script and both casts; once free the player is held riding
// cast slot 0 at the carry point, a fade-in, then the stream and script.
uint32_t St17_seq3_open(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      Obj_work_flag_change(m, kClearStageWorks, kFlagFree);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kSeq3PathOpen);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kSeq3ScriptOpen);
      func_8001EAE8(m, kSeq3SpawnA);
      e.set(kEvSkip, kSkipBlocked);
      e.set(kEvStep, 1);
      break;
    case 1:
    case 2: {
      if (e.get(kEvStep) == 1) {
        func_8001EAE8(m, kSeq3SpawnB);
        e.set(kEvStep, 2);
      }
      if (func_80042238(m, kPl00Work) == 0) break;
      hold_state(m);
      guest_rec p = player(m);
      p.set(kapu::kPl00Riding, 1);
      p.set(kapu::kPl00Airborne, 0);
      player_action_set(m, kActionHeld);
      player_flags_set(m, 3);
      p.set(kapu::kPl00Carrier, load_u32(m, ev + kapu::kEvCast));
      hold_at(m, kSeq3CarryY, kCarryZ, kQuarterTurn);
      p.set(kapu::kPl00HoldAnim, kHoldMotionOpen);
      func_80017C30(m, kFadeIn);
      e.set(kEvStep, 3);
      break;
    }
    case 3:
      stream_then_script(m, e, kSeq3Stream);
      break;
    default:
      break;
  }
  latch_skip_and_step(m, e);
  return 0;
}

// The room-hopping scene's script: once the stream plays, its camera path
// and script; the records run (an early skip marked as before the load)
// until the script is over or skipped.
uint32_t St17_seq3_script(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      func_8001EC0C(m);
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kSeq3PathScript);
      e.set(kEvStep, 1);
      e.set(kapu::kEvScript, kSeq3Script);
      e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
      break;
    case 1:
      run_record(m, e);
      if (skip_allowed(e)) {
        e.set(kEvSkip, e.get(kEvSkip) | kSkipBeforeLoad);
        func_80017C30(m, kFadeSkip);
        to_close_phase(e);
      }
      func_8001EC0C(m);
      break;
    case 2:
      run_record(m, e);
      func_8001EC0C(m);
      break;
    case 3:
      if (e.get(kapu::kEvCut0) == kScriptOver) {
        to_close_phase(e);
      } else {
        run_record(m, e);
        if (skip_allowed(e)) {
          func_80017C30(m, kFadeSkip);
          to_close_phase(e);
        }
      }
      func_8001EC0C(m);
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  func_8001F070(m);
  return 0;
}

// The room-hopping scene's close: after the fade the player stood and held
// facing back with the camera following and the drive stopped, the stage
// file read again after an early skip; then the change to room 3 with the
// pad ignored ends the event.
uint32_t St17_seq3_close(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const bool before_load = (e.get(kEvSkip) & kSkipBeforeLoad) != 0;
  switch (e.get(kEvStep)) {
    case 0: {
      if (fading(m)) break;
      hold_state(m);
      hold_at(m, kStandY, 0, kHalfTurn);
      player(m).set(kapu::kPl00HoldAnim, 0);
      player_action_set(m, kActionHeld);
      func_8003697C(m);
      store_u8(m, kapu::kCameraModeByte, kFollowCamera);
      func_80039820(m);
      func_8001D494(m, 0, 1, 0);
      if (before_load) Cd_read_comb(m, kFile177);
      e.set(kEvStep, 1);
      break;
    }
    case 1:
    case 2:
      release_and_load(m, e, before_load);
      break;
    case 3:
      request_room3(m);
      player_action_set(m, kActionPadIgnored);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// ---- the stage-exit scene --------------------------------------------------------

// The stage-exit scene's opening: the player's weapon kept and the scene set up.
uint32_t St17_seq4_open(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0: {
      player_flags_clear(m, 2);
      guest_rec p = player(m);
      store_u8(m, kSeq4SavedWeapon, p.get(kapu::kPlWeaponInUse));
      p.set(kapu::kPlWeaponInUse, 0);
      Obj_work_flag_change(m, kClearAllWorks, kFlagFree);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kSeq4PathOpen);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kSeq4ScriptOpen);
      func_8001EAE8(m, kSeq4Spawn);
      e.set(kEvStep, 1);
      break;
    }
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      func_80017C30(m, kFadeIn);
      e.set(kEvStep, 2);
      break;
    case 2:
      if (fading(m)) break;
      store_u32(m, kSeq4SkipLock, 0);
      func_8001D58C(m, kSeq4Stream);
      e.set(kEvScratch2, 0);
      e.set(kEvStep, 0);
      e.set(kEvScratch, 0);
      e.set(kEvPhase, 1);
      break;
    default:
      break;
  }
  camera_and_timers(m);
  return 0;
}

// The stage-exit scene's script.
uint32_t St17_seq4_script(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      func_8001EC0C(m);
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kSeq4PathScript);
      e.set(kapu::kEvScript, kSeq4Script);
      e.set(kEvStep, 1);
      break;
    case 1:
      if (e.get(kapu::kEvCut0) == kScriptOver) {
        e.set(kEvStep, 0);
        e.set(kEvPhase, 2);
      } else {
        if (func_8001DE84(m) != 0 && (load_u8(m, kSeq4SkipLock) & kSkipBlocked) == 0) {
          store_u32(m, kSeq4SkipLock, 1);
          e.set(kEvStep, 0);
          e.set(kEvPhase, 2);
        }
        run_record(m, e);
      }
      func_8001EC0C(m);
      break;
    default:
      break;
  }
  func_8001F070(m);
  return 0;
}

// The stage-exit scene's leaving: the change of stage.
uint32_t St17_seq4_leave(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec r = change_request(m);
  switch (e.get(kEvStep)) {
    case 0:
      func_8001D494(m, 0, 1, 0);
      e.set(kEvStep, 1);
      break;
    case 1:
      r.set(kapu::kScrStage, kExitStage);
      r.set(kapu::kScrRoom, kExitRoom);
      store_u32(m, r.addr + kapu::kScrTarget, kExitTargetXY);
      r.set(kapu::kScrTargetZ, uint32_t(kExitZ));
      r.set(kapu::kScrFacingAfter, uint32_t(kExitFacing));
      r.set(kapu::kScrKeepPlace, 0);
      r.set(kapu::kScrFades, kExitFades);
      r.set(kapu::kScrRequest, kRequestExit);
      e.set(kEvStep, 2);
      break;
    case 2: {
      if (r.get(kapu::kScrRequest) != kRequestFadedOut) break;
      func_8003697C(m);
      func_80042314(m, kPl00Work);
      guest_rec p = player(m);
      p.set(kapu::kPl00FaceCells, 0);
      store_u8(m, kapu::kCameraModeByte, kFollowCamera);
      player_flags_set(m, 3);
      p.set(kapu::kPlWeaponInUse, load_u8(m, kSeq4SavedWeapon));
      func_80039820(m);
      r.set(kapu::kScrRequest, r.get(kapu::kScrRequest) + 1);
      func_8001D974(m);
      Sce_flag_on(m, kExitFlag);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_scenes,
    PORT_FN(0x80116B04, St17_seq1_open),
    PORT_FN(0x80116D94, St17_seq1_script),
    PORT_FN(0x80116E28, St17_seq1_close),
    PORT_FN(0x80117BEC, St17_bg_pose_set),
    PORT_FN(0x80117CEC, St17_seq2_open),
    PORT_FN(0x80117EFC, St17_seq2_script),
    PORT_FN(0x801180B4, St17_seq2_close),
    PORT_FN(0x80118CD0, St17_seq3_open),
    PORT_FN(0x80118EC0, St17_seq3_script),
    PORT_FN(0x80119068, St17_seq3_close),
    PORT_FN(0x8011A2FC, St17_seq4_open),
    PORT_FN(0x8011A44C, St17_seq4_script),
    PORT_FN(0x8011A574, St17_seq4_leave))
