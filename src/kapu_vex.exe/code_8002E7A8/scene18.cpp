// The event scene built into the executable for the rooms of stage 0x18:
// it holds the player, waits for its data, sets up the event camera, the
// script and four cast members, plays the script's step routines (room
// changes, poses, colour fades, a screen tint) until the end or a skip, and
// sends the player to stage 0x1B, room 6. Also the step runner, the tint
// drawer, the colour step and an empty routine.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Scene18_setup(module_instance* m, uint32_t a);
uint32_t Event_step_run(module_instance* m, uint32_t a);
uint32_t Scene18_room_change(module_instance* m, uint32_t n);
uint32_t Screen_tint_draw(module_instance* m, uint32_t r, uint32_t g, uint32_t b, uint32_t mode);
uint32_t Scene18_colour_step(module_instance* m, uint32_t w, uint32_t k);

namespace {

// Event_state fields of this scene.
constexpr port::field<uint8_t> kSceneStep{4};
constexpr port::field<uint32_t> kTintOn{100};  // cast entries 16..20 hold the tint
constexpr port::field<uint32_t> kTintRed{104};
constexpr port::field<uint32_t> kTintGreen{108};
constexpr port::field<uint32_t> kTintBlue{112};
constexpr port::field<uint16_t> kTintMode{116};
constexpr uint32_t kScriptEnd = 255;  // cut 0 of the script's end entry
constexpr port::field<uint32_t> kScrRoutine{4};
constexpr uint32_t kNoStepRoutine = 0x80000000;

enum : uint32_t {
  kStepHold = 0,
  kStepLoad = 1,
  kStepWait = 2,
  kStepSetUp = 3,
  kStepPlay = 4,
  kStepFadeOut = 5,
};

// Main data of the scene.
constexpr uint32_t kSceneCameraList = 0x8008FFD8;
constexpr uint32_t kSceneScript = 0x8009039C;
constexpr uint32_t kSceneSpawns[4] = {0x8008FF88, 0x8008FF9C, 0x8008FFB0, 0x8008FFC4};
constexpr uint32_t kSceneClip = 0x2001000B;

// What the scene waits on: the drive reading, 30 frames, the screen fades.
constexpr uint32_t kCdReadingBit = 0x20;
constexpr int32_t kWaitFrames = 30;
constexpr uint32_t kFadeIn = 2;
constexpr uint32_t kFadeOut = 10;

// The end: the change to stage 0x1B, room 6, and what the scene leaves set.
constexpr uint32_t kEndStage = 0x1B;
constexpr uint32_t kEndRoom = 6;
constexpr uint32_t kEndTargetXY = 0xFFFFFFC0;  // x -64, y -1
constexpr int32_t kEndTargetZ = 192;
constexpr int32_t kEndFacing = 2048;
constexpr uint32_t kEndFades = 0xFF02;  // arrival fade 2, no departure fade
constexpr uint32_t kEndFlagGroup = 747;
constexpr uint32_t kEndFlag = 85;
constexpr uint32_t kCdSub = 0, kCdSubStop = 1;

// Room changes inside stage 0x18.
constexpr uint32_t kSceneStage = 0x18;
constexpr uint32_t kNoFades = 0xFFFF;

// The tint: a full-screen translucent tile and its draw mode, linked into
// ordering-table entry 1 (word +116 of the draw record).
constexpr port::field<uint8_t> kTileRed{4};
constexpr port::field<uint8_t> kTileGreen{5};
constexpr port::field<uint8_t> kTileBlue{6};
constexpr port::field<uint8_t> kTileCode{7};
constexpr port::field<int16_t> kTileX{8};
constexpr port::field<int16_t> kTileY{10};
constexpr port::field<int16_t> kTileWidth{12};
constexpr port::field<int16_t> kTileHeight{14};
constexpr uint32_t kTileWords = 3;
constexpr uint32_t kTileTranslucent = 0x62;
constexpr uint32_t kTintModeOffset = 40;
constexpr uint32_t kTintBytes = 80;
constexpr uint32_t kTintOtEntry = 1;
constexpr uint32_t kTpageModeShift = 5;
constexpr uint32_t kTpagePage = 15;

// Cast members' fields that the steps write.
constexpr port::field<uint16_t> kCastBehaviourSub{9};  // behaviour +9 and sub-state +10 in one store
// Two bytes of the parameter word that the members' classes read: a cue the
// scene raises for a stretch of frames, and a mark it sets on member 3.
constexpr port::field<uint8_t> kCastCue{13};
constexpr port::field<uint8_t> kCastMark{14};
// Switch bytes of member 1's class, set to 255 or 0 in pairs: the scene
// turns look A on and look B off at the end of step 04 and the other way
// round at the start of step 06; pair C is raised once.
constexpr port::field<uint8_t> kCastLookA1{267};
constexpr port::field<uint8_t> kCastLookA2{279};
constexpr port::field<uint8_t> kCastLookB1{323};
constexpr port::field<uint8_t> kCastLookB2{327};
constexpr port::field<uint8_t> kCastSwitchC1{331};
constexpr port::field<uint8_t> kCastSwitchC2{335};
constexpr uint32_t kCastColours = 390;  // colour k at +390 + 8 k
constexpr uint32_t kColourStride = 8;
constexpr uint32_t kColourEnd = 0x4210;   // (16, 16, 16)
constexpr uint32_t kColourUnit = 0x0421;  // one unit in each channel
constexpr uint32_t kShown = 2;
constexpr uint32_t kAliveShown = 3;

constexpr int32_t kTintStep = 9;
constexpr uint32_t kTintFull = 255;

// ---- cast helpers ------------------------------------------------------------

int32_t frame_of(module_instance* m, uint32_t a) { return guest_rec{m, a}.get(kEvStepCount); }
guest_rec cast(module_instance* m, uint32_t a, uint32_t i) {
  return guest_rec{m, load_u32(m, a + kEvCast + 4 * i)};
}
void show(guest_rec w) { w.set(kObjFlags, w.get(kObjFlags) | kShown); }
void hide(guest_rec w) { w.set(kObjFlags, w.get(kObjFlags) & ~kShown); }
void pose(guest_rec w, uint32_t behaviour) { w.set(kCastBehaviourSub, behaviour); }
void set_x(guest_rec w, int32_t x) { w.set(kObjPos16X, shl(uint32_t(x), 16)); }
void set_y(guest_rec w, int32_t y) { w.set(kObjPos16Y, shl(uint32_t(y), 16)); }
void set_z(guest_rec w, int32_t z) { w.set(kObjPos16Z, shl(uint32_t(z), 16)); }
void face(guest_rec w, int32_t heading) { w.set(kObjHeading, heading); }
void colour(guest_rec w, uint32_t k, uint32_t c) {
  store_u16(w.m, w.addr + kCastColours + kColourStride * k, c);
}

// Scene steps of main: hold the player, load, wait, set up.
void step_hold(module_instance* m, guest_rec ev) {
  if (func_80042238(m, kPl00Work) == 0) return;
  store_u8(m, kPl00Work, load_u8(m, kPl00Work) & ~kAliveShown);
  ev.set(kSceneStep, kStepLoad);
  func_8001D58C(m, kSceneClip);
}

// The end of the scene, once the closing fade is over.
void scene_end(module_instance* m, guest_rec ev) {
  guest_rec req{m, kStageChangeReq};
  req.set(kScrRequest, kScrRequestWithFades);
  req.set(kScrStage, kEndStage);
  req.set(kScrRoom, kEndRoom);
  store_u32(m, kStageChangeReq + kScrTargetX.offset, kEndTargetXY);
  req.set(kScrTargetZ, kEndTargetZ);
  req.set(kScrFacingAfter, kEndFacing);
  req.set(kScrKeepPlace, 0);
  req.set(kScrFades, kEndFades);
  ev.set(kEvActive, 0);
  func_8001D494(m, kCdSub, kCdSubStop, 0);
  store_u8(m, kPl00Work, load_u8(m, kPl00Work) | 1);
  func_80042314(m, kPl00Work);
  func_8001E390(m, kEndFlagGroup);
  Sce_flag_on(m, kEndFlag);
  guest_rec status = game_status(m);
  status.set(kStatusNextPhase, status.get(kStatusNextPhase) + 1);
}

}  // namespace

// The scene's event routine: hold, load, wait, set up, then play the
// script each frame until its end or a skip, fade out and change stage.
uint32_t Scene18_main(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a};
  switch (ev.get(kSceneStep)) {
    case kStepHold: step_hold(m, ev); return 0;
    case kStepLoad:
      if ((load_u8(m, kCdLastStatus) & kCdReadingBit) != 0) {
        ev.set(kEvTimer, kWaitFrames);
        ev.set(kSceneStep, kStepWait);
      }
      return 0;
    case kStepWait:
      ev.set(kEvTimer, ev.get(kEvTimer) - 1);
      if (ev.get(kEvTimer) == 0) {
        ev.set(kSceneStep, kStepSetUp);
        func_80017C30(m, kFadeIn);
      }
      return 0;
    case kStepSetUp:
      Scene18_setup(m, a);
      ev.set(kSceneStep, kStepPlay);
      [[fallthrough]];
    case kStepPlay:
      if (load_u16(m, kFadeRunning) == 0 &&
          (load_u8(m, ev.get(kEvScript)) == kScriptEnd || func_8001DE84(m) != 0)) {
        func_80017C30(m, kFadeOut);
        ev.set(kSceneStep, kStepFadeOut);
      }
      [[fallthrough]];
    case kStepFadeOut:
      Event_step_run(m, a);
      if (ev.get(kTintOn) != 0) {
        Screen_tint_draw(m, load_u8(m, a + kTintRed.offset), load_u8(m, a + kTintGreen.offset),
                         load_u8(m, a + kTintBlue.offset), ev.get(kTintMode));
      }
      func_8001EC0C(m);
      func_8001F070(m);
      if (ev.get(kSceneStep) == kStepFadeOut && load_u16(m, kFadeRunning) == 0) scene_end(m, ev);
      return 0;
    default: return 0;
  }
}

// Sets the scene up: the event camera from the current view, its command
// list, the script and the four cast members; no tint.
uint32_t Scene18_setup(module_instance* m, uint32_t a) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kEventCameraList, kSceneCameraList);
  guest_rec ev{m, a};
  ev.set(kEvScript, kSceneScript);
  for (uint32_t rec : kSceneSpawns) func_8001EAE8(m, rec);
  ev.set(kTintOn, 0);
  return 0;
}

// Runs the step routine of the current script entry; 0x80000000 once the
// script has reached its end entry.
uint32_t Event_step_run(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a};
  if (ev.get(kEvCut0) == kScriptEnd) return kNoStepRoutine;
  return call_address(m, guest_rec{m, ev.get(kEvScript)}.get(kScrRoutine), a);
}

// Asks for a change to room n of stage 0x18 at once, without fades.
uint32_t Scene18_room_change(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec req{m, kStageChangeReq};
  req.set(kScrRequest, kScrRequestRoomChange);
  req.set(kScrStage, kSceneStage);
  req.set(kScrRoom, n);
  req.set(kScrTargetX, 0);
  req.set(kScrTargetY, 0);
  req.set(kScrTargetZ, 0);
  req.set(kScrFacingAfter, 0);
  req.set(kScrKeepPlace, 0);
  req.set(kScrFades, kNoFades);
  return 0;
}

// Covers the screen with a translucent tile of colour (r, g, b) in
// translucency mode `mode`.
uint32_t Screen_tint_draw(module_instance* m, uint32_t r, uint32_t g, uint32_t b, uint32_t mode) {
  fn_frame f(m);
  uint32_t p = load_u32(m, kPrimNext);
  guest_rec tile{m, p};
  prim_set_len(m, p, kTileWords);
  tile.set(kTileRed, r);
  tile.set(kTileGreen, g);
  tile.set(kTileBlue, b);
  tile.set(kTileCode, kTileTranslucent);
  tile.set(kTileX, 0);
  tile.set(kTileY, 0);
  tile.set(kTileWidth, kScreenW);
  tile.set(kTileHeight, kScreenH);
  uint32_t d = p + kTintModeOffset;
  SetDrawMode(m, d, 0, 0, (mode << kTpageModeShift) + kTpagePage, 0);
  store_u32(m, kPrimNext, p + kTintBytes);
  uint32_t entry = ot_entry(m, kTintOtEntry);
  ot_link(m, entry, p);
  ot_link(m, entry, d);
  return 0;
}

// One fade step of colour k of a cast member: one unit more in each
// channel until (16, 16, 16).
uint32_t Scene18_colour_step(module_instance* m, uint32_t w, uint32_t k) {
  fn_frame f(m);
  uint32_t at = w + kCastColours + kColourStride * k;
  uint32_t c = load_u16(m, at);
  if (c != kColourEnd) store_u16(m, at, c + kColourUnit);
  return 0;
}

// An event routine that does nothing.
uint32_t Scene18_empty(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// ---- step routines ---------------------------------------------------------------

// The first member appears in room 0.
uint32_t Scene18_step_01(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    guest_rec c0 = cast(m, a, 0);
    pose(c0, 0);
    show(c0);
    Scene18_room_change(m, 0);
  }
  return 0;
}

// Room 1 with members 1, 2 and 3.
uint32_t Scene18_step_02(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    Scene18_room_change(m, 1);
    hide(cast(m, a, 0));
    guest_rec c1 = cast(m, a, 1);
    set_x(c1, -440);
    pose(c1, 11);
    set_z(c1, -400);
    show(c1);
    guest_rec c2 = cast(m, a, 2);
    pose(c2, 0);
    show(c2);
    show(cast(m, a, 3));
  }
  return 0;
}

// Member 2 turns round and steps in.
uint32_t Scene18_step_03(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    guest_rec c2 = cast(m, a, 2);
    face(c2, 2048);
    pose(c2, 1);
    set_x(c2, -350);
    show(c2);
  }
  return 0;
}

// Member 1 walks up, poses and changes its colours.
uint32_t Scene18_step_04(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec c1 = cast(m, a, 1);
  switch (frame_of(m, a)) {
    case 0:
      set_z(c1, -200);
      set_x(c1, -420);
      pose(c1, 1);
      face(c1, 3072);
      show(c1);
      break;
    case 62: pose(c1, 2); break;
    case 82:
      c1.set(kCastSwitchC2, 255);
      c1.set(kCastSwitchC1, 255);
      set_z(c1, -190);
      break;
    case 121: pose(c1, 3); break;
    case 210: {
      static constexpr uint32_t kColours[][2] = {
          {19, 0x2108}, {18, 0x2108}, {17, 0x2108}, {16, 0x2108}, {15, 0x2108},
          {7, 0x2108},  {6, 0x2D6B},  {4, 0x2108},  {3, 0x2D6B},  {1, 0x2108},
      };
      for (const auto& kc : kColours) colour(c1, kc[0], kc[1]);
      pose(c1, 4);
      c1.set(kCastLookB2, 0);
      c1.set(kCastLookB1, 0);
      c1.set(kCastLookA2, 255);
      c1.set(kCastLookA1, 255);
      break;
    }
    default: break;
  }
  return 0;
}

// Room 2 without members 1 and 2, while the wait counter is 0.
uint32_t Scene18_step_05(module_instance* m, uint32_t a) {
  fn_frame f(m);
  // QUIRK: tests the wait counter, not the step frame counter, so the step
  // acts in every frame while the counter stays 0.
  if (guest_rec{m, a}.get(kEvTimer) == 0) {
    Scene18_room_change(m, 2);
    hide(cast(m, a, 1));
    hide(cast(m, a, 2));
  }
  return 0;
}

// Back in room 1: member 1's colours fade up, then the screen tint rises
// to white.
uint32_t Scene18_step_06(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a}, c1 = cast(m, a, 1);
  int32_t t = frame_of(m, a);
  if (t == 0) {
    Scene18_room_change(m, 1);
    set_z(c1, -195);
    set_x(c1, -423);
    pose(c1, 5);
    c1.set(kCastLookB2, 255);
    c1.set(kCastLookB1, 255);
    c1.set(kCastLookA2, 0);
    c1.set(kCastLookA1, 0);
    show(c1);
    show(cast(m, a, 2));
    ev.set(kTintMode, 2);
    ev.set(kTintOn, 1);
    ev.set(kTintRed, 0);
    ev.set(kTintGreen, 0);
    ev.set(kTintBlue, 0);
  } else if (t >= 14 && t <= 20) {
    static constexpr uint32_t kFaded[] = {1, 3, 6, 7, 4, 15, 16, 17, 18, 19};
    for (uint32_t k : kFaded) Scene18_colour_step(m, c1.addr, k);
  } else if (t == 57) {
    c1.set(kCastCue, 1);
  } else if (t == 87) {
    c1.set(kCastCue, 0);
  } else if (t >= 90 && t <= 120) {
    ev.set(kTintRed, ev.get(kTintRed) + kTintStep);
    ev.set(kTintGreen, ev.get(kTintGreen) + kTintStep);
    ev.set(kTintBlue, ev.get(kTintBlue) + kTintStep);
    if (int32_t(ev.get(kTintRed)) >= int32_t(kTintFull)) {
      ev.set(kTintRed, kTintFull);
      ev.set(kTintGreen, kTintFull);
      ev.set(kTintBlue, kTintFull);
    }
  }
  return 0;
}

// The tint goes; member 2 poses, member 3 gets its mark.
uint32_t Scene18_step_07(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    pose(cast(m, a, 2), 1);
    guest_rec{m, a}.set(kTintOn, 0);
    cast(m, a, 3).set(kCastMark, 0x80);
  }
  return 0;
}

// Members 1 and 2 take new places and poses.
uint32_t Scene18_step_08(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec c2 = cast(m, a, 2);
  int32_t t = frame_of(m, a);
  if (t == 0) {
    set_x(c2, -308);
    pose(c2, 2);
    set_z(c2, -380);
    guest_rec c1 = cast(m, a, 1);
    face(c1, 0);
    set_x(c1, -420);
    pose(c1, 12);
  } else if (t == 17) {
    face(c2, 0);
    pose(c2, 0);
  }
  return 0;
}

// Member 1 moves and poses; member 2 turns round later.
uint32_t Scene18_step_09(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec c1 = cast(m, a, 1);
  int32_t t = frame_of(m, a);
  if (t == 0) {
    c1.set(kCastCue, 1);
    pose(c1, 6);
    face(c1, 0);
    set_z(c1, -200);
    set_x(c1, -200);
  } else if (t == 60) {
    c1.set(kCastCue, 0);
  } else if (t == 102) {
    guest_rec c2 = cast(m, a, 2);
    face(c2, 2048);
    pose(c2, 3);
  }
  return 0;
}

// Member 2 turns round and poses.
uint32_t Scene18_step_10(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    guest_rec c2 = cast(m, a, 2);
    face(c2, 2048);
    pose(c2, 4);
  }
  return 0;
}

// Runs the stage overlay's own routine in frame 10 of the entry.
uint32_t Scene18_step_11(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 10) func_80101D94(m);
  return 0;
}

// Member 2 poses.
uint32_t Scene18_step_12(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) pose(cast(m, a, 2), 5);
  return 0;
}

// Member 1 poses.
uint32_t Scene18_step_13(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) pose(cast(m, a, 1), 7);
  return 0;
}

// Room 0 with member 0 alone.
uint32_t Scene18_step_14(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    Scene18_room_change(m, 0);
    guest_rec c0 = cast(m, a, 0);
    pose(c0, 1);
    show(c0);
    hide(cast(m, a, 1));
    hide(cast(m, a, 2));
  }
  return 0;
}

// Room 1 with members 1 and 2.
uint32_t Scene18_step_15(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    Scene18_room_change(m, 1);
    hide(cast(m, a, 0));
    show(cast(m, a, 1));
    guest_rec c2 = cast(m, a, 2);
    pose(c2, 6);
    show(c2);
  }
  return 0;
}

// The script's second use of the room-0 step.
constexpr auto Scene18_step_16 = Scene18_step_14;

// Room 1: member 0 stops running and is hidden, members 1 and 2 shown.
uint32_t Scene18_step_17(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    Scene18_room_change(m, 1);
    guest_rec c0 = cast(m, a, 0);
    c0.set(kObjFlags, c0.get(kObjFlags) & ~kAliveShown);
    guest_rec c1 = cast(m, a, 1);
    pose(c1, 8);
    show(c1);
    show(cast(m, a, 2));
  }
  return 0;
}

// Room 0: member 0 runs and is shown again, members 1 and 2 hidden.
uint32_t Scene18_step_18(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) {
    Scene18_room_change(m, 0);
    guest_rec c0 = cast(m, a, 0);
    c0.set(kObjFlags, c0.get(kObjFlags) | kAliveShown);
    hide(cast(m, a, 1));
    hide(cast(m, a, 2));
  }
  return 0;
}

// Member 0's sub-state becomes 2.
uint32_t Scene18_step_19(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) cast(m, a, 0).set(kObjSubState, 2);
  return 0;
}

// Room 1: member 1 placed and posed, later posed again.
uint32_t Scene18_step_20(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec c1 = cast(m, a, 1);
  int32_t t = frame_of(m, a);
  if (t == 0) {
    Scene18_room_change(m, 1);
    hide(cast(m, a, 0));
    set_z(c1, -400);
    set_x(c1, -225);
    set_y(c1, -5);
    pose(c1, 9);
    face(c1, 1024);
    show(c1);
    show(cast(m, a, 2));
  } else if (t == 50) {
    pose(c1, 10);
    show(c1);
  }
  return 0;
}

// Member 2 poses.
uint32_t Scene18_step_21(module_instance* m, uint32_t a) {
  fn_frame f(m);
  if (frame_of(m, a) == 0) pose(cast(m, a, 2), 7);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(scene18,
    PORT_FN(0x800680BC, Scene18_room_change),
    PORT_FN(0x80068120, Screen_tint_draw),
    PORT_FN(0x80068244, Scene18_step_01),
    PORT_FN(0x80068290, Scene18_step_02),
    PORT_FN(0x80068344, Scene18_step_03),
    PORT_FN(0x80068388, Scene18_step_04),
    PORT_FN(0x8006849C, Scene18_step_05),
    PORT_FN(0x80068508, Scene18_colour_step),
    PORT_FN(0x8006854C, Scene18_step_06),
    PORT_FN(0x80068728, Scene18_step_07),
    PORT_FN(0x80068760, Scene18_step_08),
    PORT_FN(0x800687D8, Scene18_step_09),
    PORT_FN(0x8006885C, Scene18_step_10),
    PORT_FN(0x8006888C, Scene18_step_11),
    PORT_FN(0x800688BC, Scene18_step_12),
    PORT_FN(0x800688E4, Scene18_step_13),
    PORT_FN(0x8006890C, Scene18_step_14),
    PORT_FN(0x80068998, Scene18_step_15),
    PORT_FN(0x80068A24, Scene18_step_16),
    PORT_FN(0x80068AB0, Scene18_step_17),
    PORT_FN(0x80068B3C, Scene18_step_18),
    PORT_FN(0x80068BC0, Scene18_step_19),
    PORT_FN(0x80068BE4, Scene18_step_20),
    PORT_FN(0x80068CB8, Scene18_step_21),
    PORT_FN(0x80068CE0, Scene18_setup),
    PORT_FN(0x80068D64, Event_step_run),
    PORT_FN(0x80068DA4, Scene18_empty),
    PORT_FN(0x80068DAC, Scene18_main))
