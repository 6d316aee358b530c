#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_twopart.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

// The scene's fields of Event_state.
constexpr field<uint8_t> kStep{4};
constexpr field<uint8_t> kFirstEnds{5};  // first-script ends; 0 when it was skipped
constexpr field<uint8_t> kSubStep{6};    // the end's sub-step, the launch's countdown
constexpr field<uint8_t> kStarted{7};    // the end's fades started, the launch running
constexpr field<uint16_t> kSubStepWord{6};
constexpr field<uint32_t> kStepWord{4};  // the step and the three bytes after it
constexpr field<uint8_t> kSavedBlendB{10};
constexpr field<uint8_t> kSavedBlendA{11};
constexpr field<uint8_t> kSubCut{9};
constexpr uint32_t kScriptEnded = 255;
enum : uint32_t { kHold, kFirst, kQueueWait, kRead, kReadWait, kSecond, kEnd };

// The scene's data.
constexpr uint32_t kCameraFirst = 0x8012E874;
constexpr uint32_t kCameraSecond = 0x8012E8E8;
constexpr uint32_t kCameraEnd = 0x8012EDE0;
constexpr uint32_t kScriptFirst = 0x8012EE28;
constexpr uint32_t kScriptSecond = 0x8012EE38;
constexpr uint32_t kSpawnFirst = 0x8012E7FC;
constexpr uint32_t kSpawnSecondLead = 0x8012E7E8;
constexpr uint32_t kSpawnSecond = 0x8012E810;
constexpr uint32_t kSpawnSecondCount = 5;
constexpr uint32_t kDataFile = 0x20000000;
constexpr uint32_t kShakeTable = 0x8012EF00;

// The scene's variables: the tint switch and its two tiles (one per frame
// buffer), the shake mode, the launch speed and the lip-sync state.
constexpr uint32_t kTintOn = 0x80137DBC;
constexpr uint32_t kTiles = 0x80137DC0;
constexpr uint32_t kTileBytes = 16;
constexpr uint32_t kTile1 = kTiles + kTileBytes;
constexpr uint32_t kShakeMode = 0x80137DF8;
constexpr uint32_t kLaunchSpeed = 0x80137DA8;
constexpr uint32_t kLipCount = 0x80137DAC;
constexpr uint32_t kLipTalking = 0x80137DB0;
constexpr uint32_t kLipFirstCell = 0x80137DB4;
constexpr uint32_t kLipMouth = 0x80137DB8;
// The mouth cells of sub-cuts 2 and 7, in the module's own data.
constexpr uint32_t kMouthCells2 = 0x80740000;
constexpr uint32_t kMouthCells7 = 0x80740010;

// A tile primitive.
constexpr field<uint8_t> kTileRed{4};
constexpr field<uint8_t> kTileGreen{5};
constexpr field<uint8_t> kTileBlue{6};
constexpr field<uint8_t> kTileCode{7};
constexpr field<int16_t> kTileX{8};
constexpr field<int16_t> kTileY{10};
constexpr field<int16_t> kTileW{12};
constexpr field<int16_t> kTileH{14};
constexpr uint32_t kTileSemi = 0x02;
constexpr uint32_t kTintPrimBytes = 80;
constexpr uint32_t kDrawModeOffset = 40;
constexpr uint32_t kTintEntry = 29;
constexpr uint32_t kTileWords = 4;

// The end: room 1 at (1024, -1, 7136) facing 2048, the marked actor at
// (1024, -1, 8448) with its popup.
constexpr int32_t kChangeX = 1024;
constexpr int32_t kChangeY = -1;
constexpr int32_t kChangeZ = 7136;
constexpr int32_t kChangeFacing = 2048;
constexpr uint32_t kStage05 = 5;
constexpr uint32_t kNoFade = 255;
constexpr uint32_t kRequestRoomChange = kapu::kScrRequestRoomChange;
constexpr uint32_t kFreedPools = 342;
constexpr uint32_t kFreeOp = 128;
constexpr uint32_t kPlaceRotWord = 0x08000000;  // x angle 0, heading 2048
constexpr uint32_t kPlaceOnce = 0x10;
constexpr int32_t kMarkedZ = 8448;
constexpr uint32_t kPopupKind = 96;
constexpr uint32_t kPopupWord = 0x2C203080;
constexpr uint32_t kSceneEndSound = 6;
constexpr uint32_t kCamFollow = 1;
constexpr uint32_t kFadeLong = 10;
constexpr uint32_t kFadeBack = 2;
constexpr uint32_t kMusicFadeFast = 64;

// The steps.
constexpr uint8_t kPlayerShown = kapu::kObjFlagDrawn;
// A cast work's bytes the steps drive: held (+13) with its count of holds
// (+14), set going (+15); the low half of its parameter word, cleared.
constexpr field<uint8_t> kCastHeld{13};
constexpr field<uint8_t> kCastHolds{14};
constexpr field<uint8_t> kCastGoing{15};
constexpr field<int16_t> kCastParamLow{kapu::kObjParam.offset};
constexpr uint32_t kDataReload = 85;

int32_t frame_of(module_instance* m, uint32_t ev) {
  return guest_rec{m, ev}.get(kapu::kEvStepCount);
}
uint32_t cast(module_instance* m, uint32_t ev, uint32_t n) {
  return load_u32(m, ev + kapu::kEvCast + 4 * n);
}
guest_rec cast_rec(module_instance* m, uint32_t ev, uint32_t n) {
  return guest_rec{m, cast(m, ev, n)};
}

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
bool music_fading(module_instance* m) { return port::load_u8(m, kapu::kSoundFadeRequest) != 0; }

void set_colour(module_instance* m, uint32_t tile, uint32_t r, uint32_t g, uint32_t b) {
  guest_rec t{m, tile};
  t.set(kTileRed, r);
  t.set(kTileGreen, g);
  t.set(kTileBlue, b);
}
// Tint A: the tiles flicker between (64, 64, 16) and (72, 72, 18).
void tint_a(module_instance* m) {
  store_u8(m, kTintOn, 1);
  set_colour(m, kTiles, 64, 64, 16);
  set_colour(m, kTile1, 72, 72, 18);
}
void tint_off(module_instance* m) { store_u8(m, kTintOn, 0); }

void player_flags(module_instance* m, bool shown) {
  guest_rec p{m, kPl00Work};
  const uint32_t f = p.get(kapu::kPl00Flags);
  p.set(kapu::kPl00Flags, shown ? (f | kPlayerShown) : (f & ~uint32_t(kPlayerShown)));
}
void face_cells(module_instance* m, uint32_t a, uint32_t b) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00FaceCell1, a);
  p.set(kapu::kPl00FaceCell2, b);
}

// The player's scripted position, whole units and 16.16.
void place_player(module_instance* m, int32_t x, int32_t y, int32_t z) {
  guest_rec pos{m, kPl00Work + kapu::kPl00PlacePos};
  pos.set(kapu::kSvX, uint32_t(x));
  pos.set(kapu::kSvY, uint32_t(y));
  pos.set(kapu::kSvZ, uint32_t(z));
  guest_rec pos16{m, kPl00Work + kapu::kPl00PlacePos16};
  pos16.set(kapu::kVecX, uint32_t(x) << 16);
  pos16.set(kapu::kVecY, uint32_t(y) << 16);
  pos16.set(kapu::kVecZ, uint32_t(z) << 16);
}

void run_script_frame(module_instance* m, uint32_t ev) {
  Event_step_call(m, ev);
  func_8001EC0C(m);
}

// The second script's frame after its step: the tint, the camera shake,
// the timers.
void second_frame_end(module_instance* m) {
  if (port::load_u8(m, kTintOn) != 0) St05_scene_tint_draw(m);
  const uint32_t point_y = kapu::kEventCamera + kapu::kEcOrigin + 4;
  switch (port::load_u8(m, kShakeMode)) {
    case 0:
      // QUIRK: shake mode 0 writes the point's y on every frame.
      store_u32(m, point_y, 0);
      break;
    case 1: {
      const uint32_t k = port::load_u16(m, kapu::kFrameCounter) & 3;
      store_u32(m, point_y, port::load_u16(m, kShakeTable + 2 * k) << 16);
      break;
    }
    default:
      break;
  }
  func_8001F070(m);
}

// The eight bytes +68 .. +75 cleared.
void clear_velocity(module_instance* m, uint32_t w) {
  store_u32(m, w + kapu::kObjVel, 0);
  store_u32(m, w + kapu::kObjVel + 4, 0);
}

// The marked actor of the end: a 1444-byte work at (1024, -1, 8448) with a
// popup; nothing when the pool is full.
void spawn_marked(module_instance* m) {
  const uint32_t w = func_80031498(m);
  if (w == 0) return;
  guest_rec a{m, w};
  a.set(kapu::kObjPosX, uint32_t(kChangeX));
  a.set(kapu::kObjPosY, uint32_t(kChangeY));
  a.set(kapu::kObjPosZ, uint32_t(kMarkedZ));
  a.set(kapu::kObjPos16X, uint32_t(kChangeX) << 16);
  a.set(kapu::kObjPos16Y, uint32_t(kChangeY) << 16);
  a.set(kapu::kObjPos16Z, uint32_t(kMarkedZ) << 16);
  a.set(kapu::kObjFlags, 1);
  a.set(kapu::kObjRoutine, 0);
  for (uint32_t b = kapu::kObjState.offset; b < kCastGoing.offset; ++b) store_u8(m, w + b, 0);
  a.set(kCastGoing, 1);
  a.set(kapu::kObjClassSubtype, 0);
  clear_velocity(m, w);
  a.set(stage_common::kWorkHitPoints, 0);
  a.set(stage_common::kWorkStartHitPoints, 0);
  func_8005D620(m, w, 0, 0, kPopupKind, kPopupWord);
}

void scene_end(module_instance* m, uint32_t ev) {
  guest_rec e{m, ev};
  if (e.get(kSubStep) == 0) {
    if (e.get(kFirstEnds) != 0) {
      St05_room_change_req(m, 1);
      func_8001D494(m, 0, 1, 0);
    } else {
      if (e.get(kStarted) == 0) {
        e.set(kStarted, 1);
        func_80017C30(m, kFadeLong);
        func_8001D854(m, kMusicFadeFast);
      }
      if (fading(m) || music_fading(m) || Cd_read_sync2(m) != 0) return;
      St05_room_change_req(m, 1);
      func_80017C30(m, kFadeBack);
    }
    e.set(kSubStep, 1);
  }
  if (e.get(kSubStep) == 1) {
    Obj_work_flag_change(m, kFreedPools, kFreeOp);
    store_u32(m, kapu::kEventCameraList, kCameraEnd);
    func_8001EC0C(m);
    func_8001F070(m);
    guest_rec p{m, kPl00Work};
    guest_rec pos{m, kPl00Work + kapu::kPl00PlacePos};
    pos.set(kapu::kSvX, uint32_t(kChangeX));
    pos.set(kapu::kSvY, uint32_t(kChangeY));
    pos.set(kapu::kSvZ, uint32_t(kChangeZ));
    store_u32(m, kPl00Work + kapu::kPl00PlaceRot, kPlaceRotWord);
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | kPlayerShown);
    p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
    p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlaceOnce);
    guest_rec{m, kPl00Work + kapu::kPl00PlaceRot}.set(kapu::kSvZ, 0);
    guest_rec pos16{m, kPl00Work + kapu::kPl00PlacePos16};
    pos16.set(kapu::kVecX, uint32_t(kChangeX) << 16);
    pos16.set(kapu::kVecY, uint32_t(kChangeY) << 16);
    pos16.set(kapu::kVecZ, uint32_t(kChangeZ) << 16);
    e.set(kSubStep, 2);
    return;
  }
  if (e.get(kSubStep) == 2) {
    spawn_marked(m);
    func_80042314(m, kPl00Work);
    guest_rec cam{m, kapu::kCameraWork};
    cam.set(kapu::kCamMode, kCamFollow);
    func_80039820(m);
    cam.set(kapu::kCamBlendWeight, e.get(kSavedBlendA));
    cam.set(kapu::kCamBlendComplement, e.get(kSavedBlendB));
    e.set(kapu::kEvActive, 0);
    Sound_call(m, kSceneEndSound, 0, 0);
  }
}

// A talking frame of the lip sync: the table's cell for the count, each
// held three frames.
void talking_frame(module_instance* m, uint32_t table, uint32_t cell1) {
  const int32_t count = port::load_s16(m, kLipCount);
  const uint32_t k = uint32_t(port::div_s(count, 3)) & 7;
  const uint32_t mouth = port::load_u16(m, table + 2 * k);
  port::store_u16(m, kLipMouth, mouth);
  port::store_u16(m, kLipCount, uint32_t(count + 1));
  face_cells(m, cell1, mouth);
}
void lip_reset(module_instance* m, uint32_t mouth) {
  store_u8(m, kLipTalking, 0);
  port::store_u16(m, kLipCount, 0);
  port::store_u16(m, kLipMouth, mouth);
}

}  // namespace

// Stage 05's request for an immediate change to another of its rooms: the
// player to (1024, -1, 7136) facing 2048, no fades.
uint32_t St05_room_change_req(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kRequestRoomChange);
  req.set(kapu::kScrStage, kStage05);
  req.set(kapu::kScrTargetX, uint32_t(kChangeX));
  req.set(kapu::kScrTargetY, uint32_t(kChangeY));
  req.set(kapu::kScrTargetZ, uint32_t(kChangeZ));
  req.set(kapu::kScrFacingAfter, uint32_t(kChangeFacing));
  req.set(kapu::kScrRoom, room);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kNoFade | (kNoFade << 8));
  return 0;
}

// The first script's set-up: the camera blend saved, its camera path, its
// actor and its script; no shake, no tint.
uint32_t St05_twopart_scene_setup1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec cam{m, kapu::kCameraWork};
  e.set(kSavedBlendA, cam.get(kapu::kCamBlendWeight));
  e.set(kSavedBlendB, cam.get(kapu::kCamBlendComplement));
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kCameraFirst);
  func_8001EAE8(m, kSpawnFirst);
  e.set(kapu::kEvScript, kScriptFirst);
  e.set(kapu::kEvTimer, 0);
  store_u8(m, kShakeMode, 0);
  tint_off(m);
  return 0;
}

// The second script's set-up: its camera path, six actors, the two tint
// tiles (grey, subtractive), its script with the cut reset so the first
// script's end mark does not end it.
uint32_t St05_twopart_scene_setup2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  e.set(kapu::kEvFrameCount, 0);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kCameraSecond);
  func_8001EAE8(m, kSpawnSecondLead);
  for (uint32_t i = 0; i < kSpawnSecondCount; ++i)
    func_8001EAE8(m, kSpawnSecond + kapu::kSpawnRecBytes * i);
  for (uint32_t tile : {kTiles, kTile1}) SetTile(m, tile);
  for (uint32_t tile : {kTiles, kTile1}) {
    guest_rec t{m, tile};
    set_colour(m, tile, 8, 8, 8);
    t.set(kTileW, uint32_t(kapu::kScreenW));
    t.set(kTileH, uint32_t(kapu::kScreenH));
    t.set(kTileX, 0);
    t.set(kTileY, 0);
    t.set(kTileCode, t.get(kTileCode) | kTileSemi);
  }
  e.set(kapu::kEvScript, kScriptSecond);
  e.set(kapu::kEvTimer, 0);
  e.set(kapu::kEvCut0, 1);
  store_u8(m, kShakeMode, 0);
  tint_off(m);
  return 0;
}

// Draws the current buffer's tint tile (subtractive) over the picture.
uint32_t St05_scene_tint_draw(module_instance* m) {
  fn_frame f(m);
  const uint32_t p = kapu::prim_take(m, kTintPrimBytes);
  const uint32_t buffer = port::load_u8(m, kapu::kCurBufferNumber);
  func_800176DC(m, kTiles + kTileBytes * buffer, p, kTileWords);
  SetDrawMode(m, p + kDrawModeOffset, 0, 0, GetTPage(m, 2, 2, 0, 0), 0);
  const uint32_t entry = kapu::ot_entry(m, kTintEntry);
  kapu::ot_link(m, entry, p);
  kapu::ot_link(m, entry, p + kDrawModeOffset);
  return 0;
}

// The two-part scene's event routine: the first script with one actor,
// the data read, the second script with its tint and shake, and the end
// (after a skip in the first script with fades and the read's end).
uint32_t St05_twopart_scene_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case kHold:
      if (func_80042238(m, kPl00Work) == 0) break;
      St05_twopart_scene_setup1(m, ev);
      e.set(kStep, kFirst);
      break;
    case kFirst:
      if (e.get(kapu::kEvCut0) == kScriptEnded) {
        e.set(kStep, kQueueWait);
        e.set(kFirstEnds, e.get(kFirstEnds) + 1);
        break;
      }
      if (func_8001DE84(m) != 0) e.set(kStepWord, kEnd);
      run_script_frame(m, ev);
      func_8001F070(m);
      break;
    case kQueueWait:
      if (Cd_read_sync2(m) == 0) e.set(kStep, kRead);
      break;
    case kRead:
      func_8001D58C(m, kDataFile);
      e.set(kStep, kReadWait);
      break;
    case kReadWait:
      if (func_8001D878(m) == 0) break;
      func_8003187C(m, cast(m, ev, 1));
      St05_twopart_scene_setup2(m, ev);
      e.set(kStep, kSecond);
      [[fallthrough]];
    case kSecond:
      if (e.get(kapu::kEvCut0) == kScriptEnded) {
        e.set(kStep, kEnd);
        break;
      }
      if (func_8001DE84(m) != 0) {
        e.set(kSubStepWord, 0);
        e.set(kStep, kEnd);
      }
      run_script_frame(m, ev);
      second_frame_end(m);
      break;
    case kEnd:
      St05_twopart_scene_end(m, ev);
      break;
    default:
      break;
  }
  return 0;
}

// The scene's end: the change to room 1 (after a skipped first script,
// once the fades and the CD queue are done), the player placed there,
// the marked actor and control back.
uint32_t St05_twopart_scene_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  scene_end(m, ev);
  return 0;
}

// ---- the steps ----------------------------------------------------------------

// The player taken out (scripted state, hidden), the stage's works freed
// and data file 85 queued.
uint32_t St05_twopart_step_reload(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  guest_rec{m, kPl00Work}.set(kapu::kPl00ModeState, 3);
  player_flags(m, false);
  func_8002FBF4(m);
  Cd_read_comb(m, kDataReload);
  return 0;
}

// Casts 4 to 6 start over under tint A; cast 5 moves on at 100, casts 4
// and 6 at 108.
uint32_t St05_twopart_step_tint_watch(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  switch (frame_of(m, ev)) {
    case 0:
      for (uint32_t n : {4u, 5u, 6u}) cast_rec(m, ev, n).set(kapu::kObjSubStateStep, 0);
      tint_a(m);
      break;
    case 100:
      cast_rec(m, ev, 5).set(kapu::kObjSubStateStep, 1);
      break;
    case 108:
      cast_rec(m, ev, 4).set(kapu::kObjSubStateStep, 1);
      cast_rec(m, ev, 6).set(kapu::kObjSubStateStep, 1);
      break;
    default:
      break;
  }
  return 0;
}

// Room 3: cast 2 starts over and the tint is off.
uint32_t St05_twopart_step_to_room3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  St05_room_change_req(m, 3);
  guest_rec c = cast_rec(m, ev, 2);
  c.set(kapu::kObjSubStateStep, 0);
  c.set(kapu::kObjBehaviour, 0);
  tint_off(m);
  return 0;
}

// Room 1 under the tint: casts 4, 5 and 6 take step 2.
uint32_t St05_twopart_step_to_room1_tint(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  St05_room_change_req(m, 1);
  for (uint32_t n : {4u, 5u, 6u}) cast_rec(m, ev, n).set(kapu::kObjSubStateStep, 2);
  tint_a(m);
  return 0;
}

// Room 3: casts 4, 5 and 6 take state 2, cast 2 step 1, the tint off.
uint32_t St05_twopart_step_to_room3_group(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  St05_room_change_req(m, 3);
  for (uint32_t n : {4u, 5u, 6u}) cast_rec(m, ev, n).set(kapu::kObjState, 2);
  cast_rec(m, ev, 2).set(kapu::kObjSubStateStep, 1);
  tint_off(m);
  return 0;
}

// Cast 2 takes step 2 of behaviour 0.
uint32_t St05_twopart_step_cast2_step2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  guest_rec c = cast_rec(m, ev, 2);
  c.set(kapu::kObjSubStateStep, 2);
  c.set(kapu::kObjBehaviour, 0);
  return 0;
}

// Cast 2 takes step 3.
uint32_t St05_twopart_step_cast2_step3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) cast_rec(m, ev, 2).set(kapu::kObjSubStateStep, 3);
  return 0;
}

// Cast 2 takes step 4.
uint32_t St05_twopart_step_cast2_step4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) cast_rec(m, ev, 2).set(kapu::kObjSubStateStep, 4);
  return 0;
}

// Room 1: cast 2 hidden and cast 0 takes behaviour 1.
uint32_t St05_twopart_step_to_room1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  guest_rec c2 = cast_rec(m, ev, 2);
  c2.set(kapu::kObjFlags, c2.get(kapu::kObjFlags) & ~uint32_t(kPlayerShown));
  guest_rec c0 = cast_rec(m, ev, 0);
  c0.set(kapu::kObjSubStateStep, 0);
  c0.set(kapu::kObjBehaviour, 1);
  St05_room_change_req(m, 1);
  return 0;
}

// Cast 0 takes behaviour 4 at frame 25.
uint32_t St05_twopart_step_cast0_sub4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 25) cast_rec(m, ev, 0).set(kapu::kObjBehaviour, 4);
  return 0;
}

// The player placed at (1024, -1, 7936) under a tint that rises from grey
// to (83, 83, 83) in 25 frames, both tiles alike; its face changes at 65.
uint32_t St05_twopart_step_tint_rise(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    cast_rec(m, ev, 0).set(kapu::kObjBehaviour, 0);
    place_player(m, 1024, -1, 7936);
    guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPlCarryHeading, 3072);
    p.set(kapu::kPl00HoldAnim, 128);
    rot.set(kapu::kSvX, 0);
    rot.set(kapu::kSvZ, 0);
    store_u8(m, kTintOn, 1);
    set_colour(m, kTiles, 8, 8, 8);
    set_colour(m, kTile1, 8, 8, 8);
    player_flags(m, true);
  }
  if (t >= 1 && t <= 25) {
    guest_rec t1{m, kTile1};
    const uint32_t r = t1.get(kTileRed) + 3, g = t1.get(kTileGreen) + 3, b = t1.get(kTileBlue) + 3;
    set_colour(m, kTile1, r, g, b);
    set_colour(m, kTiles, r, g, b);
  }
  const uint32_t cell = t < 65 ? 0 : 12;
  face_cells(m, cell, cell);
  return 0;
}

// The tint off and cast 0 takes behaviour 5; the player's face back to rest.
uint32_t St05_twopart_step_tint_off(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    tint_off(m);
    cast_rec(m, ev, 0).set(kapu::kObjBehaviour, 5);
  } else {
    face_cells(m, 0, 0);
  }
  return 0;
}

// Throws the player up once cast 0 stands at y -1: -22 units a frame at
// first, 3 less every frame, 20 units back a frame; the camera shakes on
// the launch frame and the four after it.
uint32_t St05_twopart_step_launch(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = frame_of(m, ev);
  guest_rec c0 = cast_rec(m, ev, 0);
  guest_rec p{m, kPl00Work};
  if (t == 0) {
    c0.set(kapu::kObjBehaviour, 6);
    c0.set(kapu::kObjSubState, 0);
    p.set(kapu::kPlCarryHeading, 2048);
    e.set(kStarted, 0);
  } else if (e.get(kStarted) != 0) {
    if (e.get(kSubStep) != 0)
      e.set(kSubStep, e.get(kSubStep) - 1);
    else
      store_u8(m, kShakeMode, 0);
    const int32_t v = port::load_s16(m, kLaunchSpeed);
    guest_rec pos16{m, kPl00Work + kapu::kPl00PlacePos16};
    const int32_t y = pos16.get(kapu::kVecY) + v * 4096;
    pos16.set(kapu::kVecY, uint32_t(y));
    guest_rec pos{m, kPl00Work + kapu::kPl00PlacePos};
    pos.set(kapu::kSvY, uint32_t(y >> 16));
    port::store_u16(m, kLaunchSpeed, uint32_t(v + 48));
    pos.set(kapu::kSvZ, uint32_t(pos.get(kapu::kSvZ) - 20));
    return 0;
  }
  if (c0.get(kapu::kObjPosY) == -1) {
    e.set(kStarted, 1);
    port::store_u16(m, kLaunchSpeed, uint32_t(-352));
    p.set(kapu::kPl00HoldAnim, 34);
    p.set(kapu::kPl00Airborne, 1);
    store_u8(m, kShakeMode, 1);
    e.set(kSubStep, 4);
  }
  return 0;
}

// Hides the player and keeps its scripted place.
uint32_t St05_twopart_step_hide_player(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPl00HoldAnim, 0);
    player_flags(m, false);
    const uint32_t z = port::load_u16(m, kPl00Work + kapu::kPl00PlacePos + 4);
    store_u32(m, kPl00Work + kapu::kPl00PlacePos16 + 8, z << 16);
    guest_rec{m, ev}.set(kSubStepWord, 0);
  }
  if (t == 70) cast_rec(m, ev, 0).set(kapu::kObjBehaviour, 7);
  return 0;
}

// Places cast 2 at its start point, still.
uint32_t St05_twopart_step_cast2_place(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  const uint32_t w = cast(m, ev, 2);
  guest_rec c{m, w};
  c.set(kapu::kObjStateWord, 256);
  store_u32(m, w + kapu::kObjPos, 0xFC000400);  // x 1024, y -1024
  c.set(kCastParamLow, 0);
  clear_velocity(m, w);
  c.set(kapu::kObjPos16X, 0x04000000);
  c.set(kCastGoing, 1);
  c.set(kapu::kObjPosZ, 8456);
  c.set(kapu::kObjPos16Y, 0xFC000000);
  c.set(kapu::kObjPos16Z, 0x21080000);
  cast_rec(m, ev, 3).set(kCastGoing, 1);
  player_flags(m, true);
  return 0;
}

// The player's face: the mouth cells of sub-cuts 2 and 7 from the module's
// tables (each held three frames) while the player talks, the still face
// of sub-cut 4, the remembered cells otherwise.
uint32_t St05_player_lip_sync(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  const uint32_t sub = guest_rec{m, ev}.get(kSubCut);
  guest_rec p{m, kPl00Work};
  if (t == 1) {
    lip_reset(m, 0);
    port::store_u16(m, kLipFirstCell, 0);
  }
  if (t == 0) {
    guest_rec c = cast_rec(m, ev, 2);
    c.set(kCastHeld, 1);
    c.set(kCastHolds, c.get(kCastHolds) + 1);
  }
  const bool talking = port::load_u8(m, kLipTalking) != 0;
  switch (sub) {
    case 7:
      if (t == 0) p.set(kapu::kPl00HoldAnim, 130);
      port::store_u16(m, kLipFirstCell, 4);
      if (t == 10) store_u8(m, kLipTalking, 1);
      if (t == 60) {
        lip_reset(m, 0);
        face_cells(m, 4, 0);
      } else if (port::load_u8(m, kLipTalking) != 0) {
        talking_frame(m, kMouthCells7, 4);
      } else {
        face_cells(m, 4, port::load_u16(m, kLipMouth));
      }
      break;
    case 4:
      port::store_u16(m, kLipFirstCell, 6);
      port::store_u16(m, kLipMouth, 6);
      face_cells(m, 6, 6);
      break;
    case 2:
      if (t == 0) p.set(kapu::kPl00HoldAnim, 129);
      port::store_u16(m, kLipFirstCell, 6);
      if (t == 15 || t == 45) {
        store_u8(m, kLipTalking, 1);
        talking_frame(m, kMouthCells2, 6);
      } else if (t == 25) {
        lip_reset(m, 0);
        face_cells(m, 6, 0);
      } else if (t == 125) {
        lip_reset(m, 6);
        face_cells(m, 6, 6);
      } else if (talking) {
        talking_frame(m, kMouthCells2, 6);
      } else {
        face_cells(m, 6, port::load_u16(m, kLipMouth));
      }
      break;
    default:
      face_cells(m, port::load_u16(m, kLipFirstCell), port::load_u16(m, kLipMouth));
      break;
  }
  return 0;
}

// Cast 2 held; at frame 290 it is released and cast 3 goes on.
uint32_t St05_twopart_step_cast2_release(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    guest_rec c = cast_rec(m, ev, 2);
    c.set(kCastHeld, 1);
    c.set(kCastHolds, c.get(kCastHolds) + 1);
  }
  if (t == 290) {
    func_8003187C(m, cast(m, ev, 2));
    cast_rec(m, ev, 3).set(kCastGoing, 1);
  }
  return 0;
}

// The player's face cells back to rest.
uint32_t St05_player_face_reset(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  (void)ev;
  face_cells(m, 0, 0);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_twopart,
    PORT_FN(0x801017C4, St05_twopart_scene_run),
    PORT_FN(0x801019DC, St05_twopart_scene_setup1),
    PORT_FN(0x80101A70, St05_twopart_scene_setup2),
    PORT_FN(0x80101C24, St05_twopart_scene_end),
    PORT_FN(0x80101ED0, St05_twopart_step_reload),
    PORT_FN(0x80101F1C, St05_twopart_step_tint_watch),
    PORT_FN(0x80101FC0, St05_twopart_step_to_room3),
    PORT_FN(0x80102008, St05_twopart_step_to_room1_tint),
    PORT_FN(0x801020B4, St05_twopart_step_to_room3_group),
    PORT_FN(0x80102130, St05_twopart_step_cast2_step2),
    PORT_FN(0x80102150, St05_twopart_step_cast2_step3),
    PORT_FN(0x8010216C, St05_twopart_step_cast2_step4),
    PORT_FN(0x80102188, St05_twopart_step_to_room1),
    PORT_FN(0x801021D4, St05_twopart_step_cast0_sub4),
    PORT_FN(0x801021F4, St05_twopart_step_tint_rise),
    PORT_FN(0x80102374, St05_twopart_step_tint_off),
    PORT_FN(0x801023AC, St05_twopart_step_launch),
    PORT_FN(0x8010249C, St05_twopart_step_hide_player),
    PORT_FN(0x801024FC, St05_twopart_step_cast2_place),
    PORT_FN(0x80102588, St05_player_lip_sync),
    PORT_FN(0x80102854, St05_twopart_step_cast2_release),
    PORT_FN(0x801028B8, St05_player_face_reset),
    PORT_FN(0x801028D0, St05_room_change_req),
    PORT_FN(0x80102944, St05_scene_tint_draw))
