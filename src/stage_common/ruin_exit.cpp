#include "src/stage_common/ruin_exit.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_rooms.h"

namespace stage_common::ruin_exit {
namespace {

using port::load_u16;
using port::load_u8;
using port::store_u16;

constexpr field<uint8_t> kEvStep{4};
enum step : uint32_t { kHold, kLoad, kWaitRead, kPause, kFadeIn, kScene, kScene12, kPlay = 10 };
constexpr int32_t kPauseFrames = 5;
constexpr uint32_t kFadeInType = 3, kFadeOutType = 10;
constexpr uint32_t kScriptEnd = 0xFF;

// The player taken into the scene: state bytes, the scene bit of the
// action byte, the scripted place's 16.16 position and rotation.
constexpr uint32_t kHeldMode = 3, kHeldState = 1;
constexpr uint8_t kActionScene = 0x10;
constexpr uint8_t kAliveShown = 0x03, kShownBit = 0x02;
using kapu::kPl0PlacePos;
using kapu::kPl0PlacePos16;
using kapu::kPl0PlaceRot;

// Stage 13's scene: the file, the player's place, the camera path, the
// script, the weapon bytes' store and the face-cell channels.
constexpr uint32_t kRuinSceneFile = 0x20010020;
constexpr uint32_t kRuinPlace[3] = {0x01040000, 0xFF9F0000, 0x00F00000};  // 260, -97, 240
constexpr uint16_t kRuinFacing = 0xF800;                                   // -2048
constexpr uint32_t kRuinCameraPath = 0x8011862C;
constexpr uint32_t kRuinScript = 0x801186F4;
constexpr uint32_t kWeaponStore = 0x80118D48, kWeaponStore2 = 0x80118D4C;
constexpr uint32_t kWeaponByte = kapu::kPl0WeaponInUse, kHeldWeaponByte = kapu::kPl0HeldWeapon;
constexpr uint8_t kHoldStowed = 0x81, kHoldCells = 0x82;
constexpr cast_uv_face_block kRuinFace{0x80118D38, 0x80118D40};
struct channel {
  uint32_t script, cells, start;
};
constexpr channel kRuinChannels[2] = {{0x80118D38, 0x80118D40, 0x801186E0},
                                      {0x80118D3C, 0x80118D43, 0x801186F0}};
constexpr uint8_t kNoSecondCell = 0xFF;

// Stage 12's scene: the voice file, the hand-over's
// place and the player's place after it.
constexpr uint32_t kGateSceneFile = 0x20010015;
constexpr int32_t kGateArrivalX = 256, kGateArrivalY = -97, kGateArrivalZ = 128, kGateArrivalFacing = 2048;
constexpr uint32_t kGatePlace[3] = {0x00FE0000, 0xFF9F0000, 0x00BF0000};  // 254, -97, 191
constexpr uint16_t kGateFacing = 2052;
constexpr uint32_t kFadeOutFirst = 2, kFadeNone = 255;

constexpr uint32_t kFlagExitDone = 33;
constexpr uint32_t kRuinTarget = 0x12;
constexpr uint32_t kGateTarget = 0x13, kGateTargetRoom = 2;
constexpr uint32_t kBothFadesNone = 0xFFFF;

uint32_t step_of(module_instance* m, uint32_t event) { return guest_rec{m, event}.get(kEvStep); }
void set_step(module_instance* m, uint32_t event, uint32_t s) { guest_rec{m, event}.set(kEvStep, s); }
bool fading(module_instance* m) { return load_u16(m, kapu::kFadeRunning) != 0; }

void take_player(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kHeldMode);
  p.set(kapu::kPl00State, kHeldState);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kActionScene);
}

void place_player(module_instance* m, const uint32_t (&at)[3]) {
  for (int i = 0; i < 3; ++i) store_u32(m, kPl0PlacePos16 + 4 * uint32_t(i), at[i]);
  func_80030150(m, kPl0PlacePos16, kPl0PlacePos);
}

void set_rotation(module_instance* m, uint16_t facing) {
  store_u16(m, kPl0PlaceRot, 0);
  store_u16(m, kPl0PlaceRot + 2, facing);
  store_u16(m, kPl0PlaceRot + 4, 0);
}

// Once no fade runs, the script's end or a skip starts the fade-out; true
// when it did.
bool scene_end_check(module_instance* m, uint32_t event) {
  if (fading(m)) return false;
  const uint32_t rec = guest_rec{m, event}.get(kapu::kEvScript);
  if (load_u8(m, rec) != kScriptEnd && func_8001DE84(m) == 0) return false;
  func_80017C30(m, kFadeOutType);
  return true;
}

// The scene body: the script record, the camera path and the timers.
void scene_body(module_instance* m, uint32_t event) {
  Event_step_call(m, event);
  func_8001EC0C(m);
  func_8001F070(m);
}

void request(module_instance* m, uint32_t stage, uint32_t room, int32_t x, int32_t y, int32_t z,
             int32_t facing, uint32_t fades) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
  req.set(kapu::kScrStage, stage);
  req.set(kapu::kScrRoom, room);
  req.set(kapu::kScrTargetX, x);
  req.set(kapu::kScrTargetY, y);
  req.set(kapu::kScrTargetZ, z);
  req.set(kapu::kScrFacingAfter, facing);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, fades);
}

}  // namespace

// The ruins' exit scene, one frame: hold, file, pause, fade-in, scene
// (ended or skipped with fade-out and flag 33), then the change to stage
// 0x12 room 0 with the weapon given back.
uint32_t Ruin_exit_sequence(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (step_of(m, event)) {
    case kHold:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      take_player(m);
      place_player(m, kRuinPlace);
      set_rotation(m, kRuinFacing);
      set_step(m, event, kLoad);
      return 0;
    case kLoad:
      set_step(m, event, kWaitRead);
      func_8001D58C(m, kRuinSceneFile);
      return 0;
    case kWaitRead:
      if (func_8001D878(m) == 0) return 0;
      e.set(kapu::kEvTimer, kPauseFrames);
      set_step(m, event, kPause);
      return 0;
    case kPause:
      e.set(kapu::kEvTimer, e.get(kapu::kEvTimer) - 1);
      if (e.get(kapu::kEvTimer) == 0) set_step(m, event, kFadeIn);
      return 0;
    case kFadeIn:
      func_80017C30(m, kFadeInType);
      Ruin_exit_scene_set(m, event);
      set_step(m, event, kScene);
      [[fallthrough]];
    case kScene:
      if (scene_end_check(m, event)) {
        Sce_flag_on(m, kFlagExitDone);
        set_step(m, event, kPlay);
      }
      [[fallthrough]];
    case kPlay:
      scene_body(m, event);
      if (step_of(m, event) != kPlay || fading(m)) return 0;
      request(m, kRuinTarget, 0, 0, 0, 0, 0, kBothFadesNone);
      e.set(kapu::kEvActive, 0);
      store_u8(m, kWeaponByte, load_u8(m, kWeaponStore));
      store_u8(m, kHeldWeaponByte, load_u8(m, kWeaponStore2));
      func_8001D494(m, 0, 1, 0);
      func_80042314(m, kapu::kPl00Work);
      set_step(m, event, kHold);
      return 0;
    default:
      return 0;
  }
}

// The scene's camera at the origin, its camera path and its script.
uint32_t Ruin_exit_scene_set(module_instance* m, uint32_t event) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kRuinCameraPath);
  guest_rec{m, event}.set(kapu::kEvScript, kRuinScript);
  return 0;
}

// On the step's first frame, stores the player's weapon bytes away and
// clears them.
uint32_t Ruin_exit_weapon_stow_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (guest_rec{m, event}.get(kapu::kEvStepCount) != 1) return 0;
  store_u8(m, kWeaponStore, load_u8(m, kWeaponByte));
  store_u8(m, kWeaponStore2, load_u8(m, kHeldWeaponByte));
  guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, kHoldStowed);
  store_u8(m, kHeldWeaponByte, 0);
  store_u8(m, kWeaponByte, 0);
  return 0;
}

// On the step's first frame restarts both face-cell channels; every frame
// steps them into the player's cells.
uint32_t Ruin_exit_player_cells_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (guest_rec{m, event}.get(kapu::kEvStepCount) == 1) {
    guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, kHoldCells);
    for (const channel& c : kRuinChannels) {
      store_u8(m, c.cells + 2, 0);
      store_u8(m, c.cells, 0);
      store_u8(m, c.cells + 1, kNoSecondCell);
      store_u32(m, c.script, load_u32(m, c.start));
    }
  }
  return Cast_uv_player_step2(m, kRuinFace);
}

// The main gate's exit scene, one frame: hold (the player hidden), music
// off and the voice file, pause, fade-in with the scene's set-up, the
// scene until its end or a skip, then the hand-over to stage 0x13 room 2.
uint32_t Gate_exit_sequence(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  guest_rec p{m, kapu::kPl00Work};
  switch (step_of(m, event)) {
    case kHold:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      take_player(m);
      func_8001E6C0(m, 0, 0, 0);
      set_step(m, event, kLoad);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) ^ kShownBit);
      return 0;
    case kLoad:
      func_8001B33C(m);
      func_8001B314(m);
      func_8001D58C(m, kGateSceneFile);
      set_step(m, event, kWaitRead);
      return 0;
    case kWaitRead:
      if (func_8001D878(m) == 0) return 0;
      e.set(kapu::kEvTimer, kPauseFrames);
      set_step(m, event, kPause);
      return 0;
    case kPause:
      e.set(kapu::kEvTimer, e.get(kapu::kEvTimer) - 1);
      if (e.get(kapu::kEvTimer) == 0) set_step(m, event, kFadeIn);
      return 0;
    case kFadeIn:
      func_80017C30(m, kFadeInType);
      set_step(m, event, kScene);
      [[fallthrough]];
    case kScene:
      gate_rooms::Gate_seq_setup(m, event);
      set_step(m, event, kScene12);
      [[fallthrough]];
    case kScene12:
      if (scene_end_check(m, event)) set_step(m, event, kPlay);
      [[fallthrough]];
    case kPlay:
      scene_body(m, event);
      if (step_of(m, event) != kPlay || fading(m)) return 0;
      request(m, kGateTarget, kGateTargetRoom, kGateArrivalX, kGateArrivalY, kGateArrivalZ, kGateArrivalFacing,
              kFadeOutFirst | (kFadeNone << 8));
      e.set(kapu::kEvActive, 0);
      place_player(m, kGatePlace);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kAliveShown);
      set_rotation(m, kGateFacing);
      func_8001D494(m, 0, 1, 0);
      func_80042314(m, kapu::kPl00Work);
      return 0;
    default:
      return 0;
  }
}

}  // namespace stage_common::ruin_exit
