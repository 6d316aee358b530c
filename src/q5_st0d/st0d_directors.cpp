// The harbour's two scene directors: A plays a scene with its cast (with
// an immediate change to room 2) and sends the player to room 0; B puts
// the player on the carrier, plays the ride through rooms 5 and 3 and
// sends the player to stage 0B room 2. Each is start, play and close
// states, its cut routines and a stage-change routine.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st0d/imports.h"

namespace q5_st0d {

using port::field;
using port::guest_rec;

uint32_t St0d_change_req_kind(module_instance* m, uint32_t kind, uint32_t room);
uint32_t St0d_change_req_now(module_instance* m, uint32_t room);

namespace {

constexpr field<uint8_t> kState{4};
constexpr field<uint8_t> kStep{5};
constexpr field<uint8_t> kSubStep{6};  // the step's own count, cleared with the step
constexpr field<uint8_t> kCut = kapu::kEvCut0;
constexpr field<uint8_t> kSceneFlags{10};
constexpr field<uint8_t> kRepeat{11};
constexpr uint8_t kSkipped = 0x01, kSkipBlocked = 0x80;
constexpr uint8_t kScriptOver = 0xFF;
constexpr uint32_t kCutRoutine = 4;  // word +4 of the script record

constexpr uint32_t kHarbour = 0x0D;
constexpr uint32_t kFreePools = 86, kFreeWorks = 128;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint8_t kPlayerScripted = 3;
constexpr uint8_t kHiddenBit = 0x02;
constexpr uint8_t kCameraFollow = 1;

// Director A.
constexpr uint32_t kACameraStart = 0x8010C8B0, kAScriptStart = 0x8010C8FC;
constexpr uint32_t kACameraPlay = 0x8010C90C, kAScriptPlay = 0x8010CEEC;
constexpr uint32_t kASpawn0 = 0x8010C84C, kASpawn1 = 0x8010C860, kASpawn2 = 0x8010C874,
                   kASpawn3 = 0x8010C888, kASpawn4 = 0x8010C89C;
constexpr uint32_t kAFile = 0x20000012;

// Director B: first showing and repeat.
constexpr uint32_t kBCameraStart[2] = {0x8010D000, 0x8010D278};
constexpr uint32_t kBCameraPlay[2] = {0x8010D05C, 0x8010D2C4};
constexpr uint32_t kBScriptPlay[2] = {0x8010D258, 0x8010D430};
constexpr uint32_t kBFile[2] = {0x20000014, 0x20000015};
constexpr uint32_t kBScriptStart = 0x8010D04C;
constexpr uint32_t kBSpawnCarrier = 0x8010CF60, kBSpawnBoard = 0x8010CF74, kBSpawnFirstA = 0x8010CF88,
                   kBSpawnFirstB = 0x8010CF9C, kBSpawnSailA = 0x8010CFB0, kBSpawnSailB = 0x8010CFC4,
                   kBSpawnSailC = 0x8010CFD8, kBSpawnSailD = 0x8010CFEC;
constexpr uint32_t kBFileComb = 138;
constexpr uint32_t kFlagSeen = 18, kFlagBoard = 1540;

// The carrier: where the player stands on it and the link to slot 0.
constexpr int16_t kCarrierPos[3] = {1792, -604, -1194};

// The requests.
constexpr int16_t kHarbourTarget[3] = {1800, -129, -40};
constexpr uint32_t kRoomWarp = 2, kRoomLeave = 0, kRoomCarrier = 5, kRoomBoard = 3;
constexpr uint32_t kLake = 0x0B, kLakeRoom = 2;
constexpr int16_t kLakeTarget[3] = {12800, -610, 1024};
constexpr int16_t kLakeFacing = 1024;
constexpr uint8_t kNoFade = 255;
constexpr uint8_t kRequestNow = 255, kRequestHandshake = 1, kRequestFades = 2;

constexpr uint32_t kFade10 = 10, kFade2 = 2, kFade8 = 8;

guest_rec ev(module_instance* m, uint32_t e) { return guest_rec{m, e}; }
int32_t frame_of(guest_rec& e) { return e.get(kapu::kEvStepCount); }
bool fade_running(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
bool music_fading(module_instance* m) { return port::load_u8(m, kapu::kSoundFadeRequest) != 0; }

void camera_and_timeline(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

// The work of cast slot n (0 when the slot's spawn failed).
uint32_t cast(guest_rec& e, uint32_t n) { return e.get(field<uint32_t>{kapu::kEvCast + 4 * n}); }

// MENDED: a cast slot left empty by a failed spawn is skipped; the console
// wrote the work's fields at guest address 0 (St0dRoomsTest.
// EmptyCastSlotsAreSkipped).
void place(module_instance* m, uint32_t w, int16_t x, int16_t y, int16_t z, int16_t heading) {
  if (w == 0) return;
  guest_rec o{m, w};
  o.set(kapu::kObjPosX, x);
  o.set(kapu::kObjPosY, y);
  o.set(kapu::kObjPosZ, z);
  o.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(x)) << 16));
  o.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(y)) << 16));
  o.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(z)) << 16));
  o.set(kapu::kObjHeading, heading);
}
void show(module_instance* m, uint32_t w, bool shown) {
  if (w == 0) return;
  guest_rec o{m, w};
  const uint8_t f = o.get(kapu::kObjFlags);
  o.set(kapu::kObjFlags, shown ? f | kHiddenBit : f & ~kHiddenBit);
}
void set_heading(module_instance* m, uint32_t w, int16_t heading) {
  if (w != 0) guest_rec{m, w}.set(kapu::kObjHeading, heading);
}
// The release routine for the slot's pool, skipped for an empty slot.
void release(module_instance* m, uint32_t w, uint32_t (*fn)(module_instance*, uint32_t)) {
  if (w != 0) fn(m, w);
}

void hold_player(module_instance* m, uint8_t state) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kPlayerScripted);
  p.set(kapu::kPl00State, state);
}

void set_request(module_instance* m, uint8_t request, uint32_t stage, uint32_t room,
                 const int16_t (&at)[3], int16_t facing, uint8_t arrival, uint8_t departure) {
  guest_rec q{m, kapu::kStageChangeReq};
  q.set(kapu::kScrRequest, request);
  q.set(kapu::kScrStage, uint8_t(stage));
  q.set(kapu::kScrRoom, uint8_t(room));
  q.set(kapu::kScrTargetX, at[0]);
  q.set(kapu::kScrTargetY, at[1]);
  q.set(kapu::kScrTargetZ, at[2]);
  q.set(kapu::kScrFacingAfter, facing);
  q.set(kapu::kScrKeepPlace, 0);
  q.set(kapu::kScrArrivalFade, arrival);
  q.set(kapu::kScrDepartureFade, departure);
}

void run_cut(module_instance* m, guest_rec& e, uint32_t event) {
  port::call_address(m, port::load_u32(m, e.get(kapu::kEvScript) + kCutRoutine), event);
}

void next_state(guest_rec& e) {
  e.set(kStep, 0);
  e.set(kState, e.get(kState) + 1);
}

}  // namespace

// ---- director A ---------------------------------------------------------

// A's start: the camera, script and first cast, the music faded; once the
// player is held, hidden and scripted, the scene's file queued.
uint32_t St0d_scene_a_start(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (e.get(kStep) == 0) {
    func_8001E6C0(m, 0, 0, 0);
    port::store_u32(m, kapu::kEventCameraList, kACameraStart);
    e.set(kapu::kEvTimer, 0);
    e.set(kapu::kEvScript, kAScriptStart);
    func_8001EAE8(m, kASpawn0);
    func_8001EAE8(m, kASpawn1);
    func_8001D854(m, kMusicFadeSpeed);
    e.set(kStep, 1);
  }
  if (e.get(kStep) <= 1 && func_80042238(m, kapu::kPl00Work) != 0) {
    hold_player(m, 0);
    show(m, kapu::kPl00Work, false);
    e.set(kSceneFlags, 0);
    func_8001D58C(m, kAFile);
    next_state(e);
  }
  camera_and_timeline(m);
  return 0;
}

// A's play: from the first frame the drive reads, the script's cuts; a
// skip (no fade, no block) asks for room 0 with fade 8 and ends the play.
uint32_t St0d_scene_a_play(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (e.get(kStep) == 0) {
    func_8001EC0C(m);
    if (func_8001D878(m) != 0) {
      func_8001F1DC(m);
      port::store_u32(m, kapu::kEventCameraList, kACameraPlay);
      e.set(kapu::kEvScript, kAScriptPlay);
      e.set(kStep, 1);
    }
    func_8001F070(m);
    return 0;
  }
  if (e.get(kCut) != kScriptOver) {
    run_cut(m, e, event);
    const bool skip = func_8001DE84(m) != 0 && (e.get(kSceneFlags) & kSkipBlocked) == 0 &&
                      !music_fading(m) && !fade_running(m);
    if (!skip) {
      camera_and_timeline(m);
      return 0;
    }
    e.set(kSceneFlags, e.get(kSceneFlags) | kSkipped);
    St0d_change_req_kind(m, 1, kRoomLeave);
  }
  next_state(e);
  camera_and_timeline(m);
  return 0;
}

// A's close: the stage's works freed, then, once the game loop has faded
// out (request 2), the player and camera back and the change let go.
uint32_t St0d_scene_a_close(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  guest_rec q{m, kapu::kStageChangeReq};
  switch (e.get(kStep)) {
    case 0:
      Obj_work_flag_change(m, kFreePools, kFreeWorks);
      func_8003697C(m);
      func_8001D494(m, 0, 1, 0);
      e.set(kStep, 1);
      break;
    case 1:
      // QUIRK: waits without limit for the game loop's handshake.
      if (q.get(kapu::kScrRequest) != kRequestFades) break;
      func_80042314(m, kapu::kPl00Work);
      port::store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      func_80039820(m);
      func_8001D974(m);
      e.set(kapu::kEvActive, 0);
      q.set(kapu::kScrRequest, q.get(kapu::kScrRequest) + 1);
      e.set(kStep, 2);
      break;
    default:
      break;
  }
  return 0;
}

// Cue: casts 0 and 1 placed, then at once to room 2.
uint32_t St0d_cut_cast_warp(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) != 0) return 0;
  place(m, cast(e, 0), 174, -394, -261, 1024);
  place(m, cast(e, 1), 86, -477, -331, 1024);
  set_request(m, kRequestNow, kHarbour, kRoomWarp, kHarbourTarget, 0, kNoFade, kNoFade);
  return 0;
}

// Cue: cast 0 placed and a cast member spawned; at frame 90 another.
uint32_t St0d_cut_cast_enter(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) {
    place(m, cast(e, 0), 132, -477, -260, 1479);
    func_8001EAE8(m, kASpawn2);
  }
  if (frame_of(e) == 90) func_8001EAE8(m, kASpawn4);
  return 0;
}

// Cue: cast 4's work freed.
uint32_t St0d_cut_release(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) release(m, cast(e, 4), func_80031824);
  return 0;
}

// Cue: at frame 30 skipping blocked and fade 10.
uint32_t St0d_cut_fade_out(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 30) {
    e.set(kSceneFlags, e.get(kSceneFlags) | kSkipBlocked);
    func_80017C30(m, kFade10);
  }
  return 0;
}

// Cue: a cast member and fade 2; skipping allowed again once no fade runs.
uint32_t St0d_cut_fade_in(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) {
    func_8001EAE8(m, kASpawn3);
    func_80017C30(m, kFade2);
  }
  if (!fade_running(m)) e.set(kSceneFlags, e.get(kSceneFlags) & ~kSkipBlocked);
  return 0;
}

// Cue: casts 0 to 2 placed and cast 3 freed; at frame 130 cast 1 moved.
uint32_t St0d_cut_cast_place(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) {
    place(m, cast(e, 0), 48, -477, -290, 1251);
    place(m, cast(e, 1), 0, -381, -160, 3072);
    place(m, cast(e, 2), -22, -477, -332, 2000);
    release(m, cast(e, 3), func_800318D8);
  }
  if (frame_of(e) == 130) place(m, cast(e, 1), 0, -477, -122, 0);
  return 0;
}

// Cue: cast 1 hidden, cast 2 turned.
uint32_t St0d_cut_hide_a(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) != 0) return 0;
  show(m, cast(e, 1), false);
  set_heading(m, cast(e, 2), 2162);
  return 0;
}

// Cue: cast 1 shown, cast 2 hidden.
uint32_t St0d_cut_hide_b(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) != 0) return 0;
  show(m, cast(e, 1), true);
  show(m, cast(e, 2), false);
  return 0;
}

// Cue: cast 1 hidden; at frame 60 the handshake change to room 0.
uint32_t St0d_cut_leave(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) show(m, cast(e, 1), false);
  if (frame_of(e) == 60) St0d_change_req_kind(m, 2, kRoomLeave);
  return 0;
}

// A change of the kind's request and fades (kinds 0-2; others keep the
// three bytes) to the room of the harbour at (1800, -129, -40).
uint32_t St0d_change_req_kind(module_instance* m, uint32_t kind, uint32_t room) {
  port::fn_frame f(m);
  constexpr uint8_t kRequests[3] = {kRequestNow, kRequestHandshake, kRequestHandshake};
  constexpr uint8_t kDepartures[3] = {kNoFade, 8, 10};
  constexpr uint8_t kArrivals[3] = {kNoFade, 2, 2};
  guest_rec q{m, kapu::kStageChangeReq};
  if (kind < 3) {
    q.set(kapu::kScrRequest, kRequests[kind]);
    q.set(kapu::kScrDepartureFade, kDepartures[kind]);
    q.set(kapu::kScrArrivalFade, kArrivals[kind]);
  }
  q.set(kapu::kScrStage, kHarbour);
  q.set(kapu::kScrTargetX, kHarbourTarget[0]);
  q.set(kapu::kScrTargetY, kHarbourTarget[1]);
  q.set(kapu::kScrTargetZ, kHarbourTarget[2]);
  q.set(kapu::kScrRoom, uint8_t(room));
  q.set(kapu::kScrFacingAfter, 0);
  q.set(kapu::kScrKeepPlace, 0);
  return 0;
}

// ---- director B ---------------------------------------------------------

// B's start: the music faded, the player held, the works freed and the
// carrier spawned in room 5, the player on board, the ride's files read.
uint32_t St0d_scene_b_start(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  guest_rec p{m, kapu::kPl00Work};
  const uint32_t r = e.get(kRepeat) ? 1 : 0;
  switch (e.get(kStep)) {
    case 0:
      func_8001D854(m, kMusicFadeSpeed);
      e.set(kStep, 1);
      [[fallthrough]];
    case 1:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      hold_player(m, 0);
      e.set(kStep, 2);
      return 0;
    case 2:
      Obj_work_flag_change(m, kFreePools, kFreeWorks);
      e.set(kSceneFlags, kSkipBlocked);
      if (Sce_flag_test(m, kFlagSeen) != 0) {
        e.set(kRepeat, 1);
      } else {
        e.set(kRepeat, 0);
        Sce_flag_on(m, kFlagSeen);
      }
      Sce_flag_off(m, kFlagBoard);
      func_8001EAE8(m, kBSpawnCarrier);
      St0d_change_req_now(m, kRoomCarrier);
      e.set(kStep, 3);
      return 0;
    case 3:
      hold_player(m, 1);
      for (uint32_t i = 0; i < 3; ++i) {
        p.set(field<int16_t>{kapu::kPl00PlaceRot + 2 * i}, 0);
        p.set(field<int16_t>{kapu::kPl00PlacePos + 2 * i}, kCarrierPos[i]);
        p.set(field<int32_t>{kapu::kPl00PlacePos16 + 4 * i}, int32_t(uint32_t(int32_t(kCarrierPos[i])) << 16));
      }
      p.set(kapu::kPl00HoldAnim, 0);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActRestore);
      p.set(kapu::kObjAirborne, 0);
      p.set(kapu::kObjRiding, 1);
      p.set(kapu::kObjCarrier, cast(e, 0));
      func_8001E6C0(m, 0, 0, 0);
      e.set(kapu::kEvTimer, 0);
      port::store_u32(m, kapu::kEventCameraList, kBCameraStart[r]);
      e.set(kapu::kEvScript, kBScriptStart);
      if (r == 0) {
        func_8001EAE8(m, kBSpawnFirstA);
        func_8001EAE8(m, kBSpawnFirstB);
        Cd_read_comb(m, kBFileComb);
      }
      func_80017C30(m, kFade2);
      camera_and_timeline(m);
      e.set(kStep, 4);
      return 0;
    case 4:
      if (func_8001DE84(m) != 0) e.set(kSceneFlags, e.get(kSceneFlags) | kSkipped);
      camera_and_timeline(m);
      if (fade_running(m)) return 0;
      if (r == 0) {
        // QUIRK: waits without limit for the CD queue to empty.
        if (Cd_read_sync2(m) != 0) return 0;
      }
      func_8001D58C(m, kBFile[r]);
      e.set(kStep, 5);
      return 0;
    case 5:
      if (func_8001DE84(m) != 0) e.set(kSceneFlags, e.get(kSceneFlags) | kSkipped);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActScripted);
      camera_and_timeline(m);
      if (func_8001D878(m) == 0) return 0;
      func_8001F1DC(m);
      port::store_u32(m, kapu::kEventCameraList, kBCameraPlay[r]);
      e.set(kapu::kEvSignal, 0);
      e.set(kStep, 0);
      e.set(kSubStep, 0);
      e.set(kapu::kEvScript, kBScriptPlay[r]);
      e.set(kSceneFlags, e.get(kSceneFlags) & ~kSkipBlocked);
      e.set(kState, e.get(kState) + 1);
      return 0;
    default:
      return 0;
  }
}

// B's play: the script's cuts; a skip (while not blocked) fades 8 and ends
// the play.
uint32_t St0d_scene_b_play(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (func_8001DE84(m) != 0) e.set(kSceneFlags, e.get(kSceneFlags) | kSkipped);
  if (e.get(kCut) != kScriptOver) {
    run_cut(m, e, event);
    const uint8_t s = e.get(kSceneFlags);
    if (!((s & kSkipped) && !(s & kSkipBlocked))) {
      camera_and_timeline(m);
      return 0;
    }
    func_80017C30(m, kFade8);
  }
  next_state(e);
  camera_and_timeline(m);
  return 0;
}

// B's close: works freed (and, after a skip, the view distance level),
// the fades waited out, the player and camera back, then the change to
// stage 0B room 2 and the event's end.
uint32_t St0d_scene_b_close(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  guest_rec p{m, kapu::kPl00Work};
  switch (e.get(kStep)) {
    case 0:
      Obj_work_flag_change(m, kFreePools, kFreeWorks);
      func_8001D494(m, 0, 1, 0);
      if (e.get(kSceneFlags) & kSkipped) func_8003697C(m);
      e.set(kStep, 1);
      break;
    case 1:
      if (music_fading(m) || fade_running(m)) break;
      func_80042314(m, kapu::kPl00Work);
      port::store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      func_80039820(m);
      e.set(kStep, 2);
      break;
    case 2:
      set_request(m, kRequestFades, kLake, kLakeRoom, kLakeTarget, kLakeFacing, 2, kNoFade);
      p.set(kapu::kObjRiding, 0);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~0x03);
      e.set(kapu::kEvActive, 0);
      e.set(kStep, 3);
      break;
    default:
      break;
  }
  return 0;
}

// Cue: the player hidden, casts 2 and 3 freed, the boarding cast member,
// at once to room 3.
uint32_t St0d_cut_board(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e = ev(m, event);
  if (frame_of(e) != 0) return 0;
  show(m, kapu::kPl00Work, false);
  release(m, cast(e, 2), func_80031824);
  release(m, cast(e, 3), func_80031824);
  func_8001EAE8(m, kBSpawnBoard);
  St0d_change_req_now(m, kRoomBoard);
  return 0;
}

namespace {

// The sail cues: the player shown, (cast 1 freed,) the sail's cast, the
// carrier under way, at once to room 5; more cast at frame 90; the closing
// fade at the given frame.
void sail(module_instance* m, uint32_t event, bool free_slot1, int32_t fade_frame) {
  guest_rec e = ev(m, event);
  if (frame_of(e) == 0) {
    show(m, kapu::kPl00Work, true);
    if (free_slot1) release(m, cast(e, 1), func_8003187C);
    func_8001EAE8(m, kBSpawnSailA);
    func_8001EAE8(m, kBSpawnSailB);
    if (cast(e, 0) != 0) guest_rec{m, cast(e, 0)}.set(kapu::kObjBehaviour, 1);
    St0d_change_req_now(m, kRoomCarrier);
  }
  if (frame_of(e) == 90) {
    func_8001EAE8(m, kBSpawnSailC);
    func_8001EAE8(m, kBSpawnSailD);
  }
  if (frame_of(e) == fade_frame) {
    e.set(kSceneFlags, e.get(kSceneFlags) | kSkipBlocked);
    func_80017C30(m, kFade10);
  }
}

}  // namespace

// Cue: the sail, with cast 1 freed and the fade at frame 254.
uint32_t St0d_cut_sail(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  sail(m, event, true, 254);
  return 0;
}

// Cue: the short sail, cast 1 kept and the fade at frame 221.
uint32_t St0d_cut_sail_short(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  sail(m, event, false, 221);
  return 0;
}

// An immediate change (no fades) to the room of the harbour at the
// carrier's place.
uint32_t St0d_change_req_now(module_instance* m, uint32_t room) {
  port::fn_frame f(m);
  set_request(m, kRequestNow, kHarbour, room, kCarrierPos, 0, kNoFade, kNoFade);
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_directors,
    PORT_FN(0x80100DF0, St0d_scene_a_start),
    PORT_FN(0x80100F00, St0d_scene_a_play),
    PORT_FN(0x80101034, St0d_scene_a_close),
    PORT_FN(0x80101118, St0d_cut_cast_warp),
    PORT_FN(0x801011CC, St0d_cut_cast_enter),
    PORT_FN(0x80101268, St0d_cut_release),
    PORT_FN(0x8010129C, St0d_cut_fade_out),
    PORT_FN(0x801012DC, St0d_cut_fade_in),
    PORT_FN(0x8010134C, St0d_cut_cast_place),
    PORT_FN(0x8010146C, St0d_cut_hide_a),
    PORT_FN(0x801014A8, St0d_cut_hide_b),
    PORT_FN(0x801014F0, St0d_cut_leave),
    PORT_FN(0x80101548, St0d_change_req_kind),
    PORT_FN(0x80101644, St0d_scene_b_start),
    PORT_FN(0x801019B4, St0d_scene_b_play),
    PORT_FN(0x80101A60, St0d_scene_b_close),
    PORT_FN(0x80101BE8, St0d_cut_board),
    PORT_FN(0x80101C64, St0d_cut_sail),
    PORT_FN(0x80101D3C, St0d_cut_sail_short),
    PORT_FN(0x80101E04, St0d_change_req_now))
