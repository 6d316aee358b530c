#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_talk.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_stage.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

// The scene's record fields (Event_state).
constexpr field<uint8_t> kSceneStep{4};
constexpr field<uint8_t> kSceneFlags{10};  // also the speech step's mouth index
constexpr field<uint16_t> kSceneFlagWord{10};
constexpr field<uint32_t> kSceneCast0{kapu::kEvCast};
constexpr field<uint32_t> kSceneCast1{kapu::kEvCast + 4};
constexpr uint32_t kSkippable = 0x01;
constexpr uint32_t kCast0Released = 0x10;
constexpr uint32_t kCast1Released = 0x20;
constexpr uint32_t kScriptEnded = 255;

enum : uint32_t { kStepSetup, kStepHold, kStepScript, kStepTextWait, kStepMusicWait, kStepEnd };

// The scene's data: camera paths and scripts (with and without flag 1601),
// the face cells and the mouth list; the actors' set-ups publish their works.
constexpr uint32_t kFlagTalkCue1 = 1601;
constexpr uint32_t kCameraCue = 0x8012E4DC;
constexpr uint32_t kScriptCue = 0x8012E740;
constexpr uint32_t kCameraPlain = 0x8012E60C;
constexpr uint32_t kScriptPlain = 0x8012E790;
constexpr uint32_t kCells = 0x8012E45A;  // bytes, two per face change (A, B)
constexpr uint32_t kCellsMsg = 0x8012E45C;
constexpr uint32_t kCellsTurn = 0x8012E45E;
constexpr uint32_t kCellsSpeechEnd = 0x8012E466;
constexpr uint32_t kCellMouthShut = 0x8012E467;
constexpr uint32_t kMouthList = 0x8012E468;
constexpr uint32_t kCast0Word = 0x80138088;
constexpr uint32_t kCast1Word = 0x8013808C;
// The scene's player pointer, for the steps.
constexpr uint32_t kScenePlayer = 0x80137DA0;

// The faces: cast 0's texture cells of a 51 x 55 grid in 5 columns; face A
// is part 15 from part 16, face B part 17 from part 18.
constexpr uint32_t kCellWidth = 51;
constexpr uint32_t kCellHeight = 55;
constexpr uint32_t kCellColumns = 5;
constexpr uint32_t kFaceA = 0x0010000F;
constexpr uint32_t kFaceB = 0x00120011;
constexpr int32_t kMouthRestart = -1;
constexpr int32_t kMouthJump = 0;

// The end: the player behind a new camera at (1848, -1, 4835), heading 100.
constexpr int32_t kEndX = 1848;
constexpr int32_t kEndY = -1;
constexpr int32_t kEndZ = 4835;
constexpr int32_t kEndHeading = 100;
constexpr int32_t kEndCameraRise = 150;
constexpr int32_t kEndCameraDistance = 600;
constexpr int32_t kEndCameraTurn = 2012;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kCamFollow = 1;
constexpr uint32_t kCdVolumeFull = 127;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kSoundSceneEnd = 7;
constexpr uint32_t kScriptedState = 3;
constexpr uint32_t kHoldAnim = 48;
constexpr uint8_t kPlayerShown = kapu::kObjFlagDrawn;

// Cast spawns: the face actor (1444-byte, class 9, routine 5) and the
// other (960-byte, class 42), side by side at z 5215.
constexpr int32_t kCast0X = 1836;
constexpr int32_t kCast1X = 2028;
constexpr int32_t kCastY = -1;
constexpr int32_t kCastZ = 5215;
constexpr uint32_t kCast0Class = 9;
constexpr uint32_t kCast0Routine = 5;
constexpr uint32_t kCast1Class = 42;
constexpr uint8_t kAlive = 1;

// Steps' values.
constexpr uint32_t kSoundStep = 273;
constexpr field<uint8_t> kAnimEvent = kapu::kObjAnimEvent;

// Shorthands.
guest_rec scene(module_instance* m, uint32_t ev) { return guest_rec{m, ev}; }
int32_t frame_of(module_instance* m, uint32_t ev) { return scene(m, ev).get(kapu::kEvStepCount); }
uint32_t cast0(module_instance* m, uint32_t ev) { return scene(m, ev).get(kSceneCast0); }
uint32_t cast1(module_instance* m, uint32_t ev) { return scene(m, ev).get(kSceneCast1); }
guest_rec player(module_instance* m) { return guest_rec{m, load_u32(m, kScenePlayer)}; }
uint32_t fixed(int32_t v) { return uint32_t(v) << 16; }

void set_state(module_instance* m, uint32_t work, uint32_t state, uint32_t behaviour) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, state);
  w.set(kapu::kObjBehaviour, behaviour);
}

// Cast 0's face part pair `pair` on texture cell `cell`.
void face(module_instance* m, uint32_t ev, uint32_t pair, uint32_t cell) {
  const uint32_t offset = func_8002D404(m, cell, kCellWidth, kCellHeight, kCellColumns);
  func_8002D320(m, guest_rec{m, cast0(m, ev)}.get(kapu::kObjModel), pair, offset);
}
// Both faces from the cell bytes at `cells`.
void faces(module_instance* m, uint32_t ev, uint32_t cells) {
  face(m, ev, kFaceA, port::load_u8(m, cells));
  face(m, ev, kFaceB, port::load_u8(m, cells + 1));
}

// The player's scripted placement: position (16.16 and whole units) and
// heading, and its requested animation.
void place_player(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t heading,
                  uint32_t anim) {
  guest_rec p = player(m);
  guest_rec pos16{m, p.addr + kapu::kPl00PlacePos16};
  pos16.set(kapu::kVecX, fixed(x));
  pos16.set(kapu::kVecY, fixed(y));
  pos16.set(kapu::kVecZ, fixed(z));
  guest_rec pos{m, p.addr + kapu::kPl00PlacePos};
  pos.set(kapu::kSvX, uint32_t(x));
  pos.set(kapu::kSvY, uint32_t(y));
  pos.set(kapu::kSvZ, uint32_t(z));
  p.set(kapu::kPlCarryHeading, uint32_t(heading));
  p.set(kapu::kPl00HoldAnim, anim);
}

void spawn_at(module_instance* m, uint32_t w, int32_t x) {
  guest_rec work{m, w};
  work.set(kapu::kObjPos16X, fixed(x));
  work.set(kapu::kObjPos16Y, fixed(kCastY));
  work.set(kapu::kObjPos16Z, fixed(kCastZ));
}

// The scene's end: the player placed behind a new camera and handed
// control back, the event ended, the actors not yet released released, the
// CD volume full again.
void end_scene(module_instance* m, uint32_t ev, uint32_t vector) {
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCamFollow);
  guest_rec p{m, kPl00Work};
  const uint32_t x = fixed(kEndX), y = fixed(kEndY), z = fixed(kEndZ);
  guest_rec place16{m, kPl00Work + kapu::kPl00PlacePos16};
  place16.set(kapu::kVecX, x);
  place16.set(kapu::kVecY, y);
  place16.set(kapu::kVecZ, z);
  p.set(kapu::kPlCarryHeading, uint32_t(kEndHeading));
  p.set(kapu::kPl00Pos16X, x);
  p.set(kapu::kPl00Pos16Y, y);
  p.set(kapu::kPl00Pos16Z, z);
  p.set(kapu::kPl00Heading, uint32_t(kEndHeading));
  func_80030150(m, kPl00Work + kapu::kPl00PlacePos16, kPl00Work + kapu::kPl00PlacePos);
  func_80030150(m, kPl00Work + kapu::kPl00Pos16, kPl00Work + kapu::kPl00Pos);
  p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | kPlayerShown);

  guest_rec v{m, vector};
  v.set(kapu::kVecX, uint32_t(port::load_s16(m, kapu::kPl0Pos)));
  v.set(kapu::kVecY, uint32_t(port::load_s16(m, kapu::kPl0PosY) - kEndCameraRise));
  v.set(kapu::kVecZ, uint32_t(port::load_s16(m, kapu::kPl0PosZ)));
  func_80039E18(m);
  const uint32_t heading = port::load_u16(m, kapu::kPl0Facing);
  func_80039C54(m, vector, kEndCameraDistance, (heading + kEndCameraTurn) & kHeadingMask, 0);

  guest_rec s = scene(m, ev);
  s.set(kapu::kEvActive, 0);
  const uint32_t released = s.get(kSceneFlags);
  if (!(released & kCast0Released)) func_8003187C(m, cast0(m, ev));
  if (!(released & kCast1Released)) func_80031824(m, cast1(m, ev));
  port::store_u16(m, kapu::kSoundCdVolume, kCdVolumeFull);
  func_80042314(m, kPl00Work);
}

}  // namespace

// Places the talk scene's two actors, each when its pool has room.
uint32_t St05_talk_scene_cast_spawn(module_instance* m) {
  fn_frame f(m);
  if (const uint32_t w = func_80031498(m); w != 0) {
    guest_rec work{m, w};
    spawn_at(m, w, kCast0X);
    work.set(kapu::kObjRoutine, kCast0Routine);
    work.set(kapu::kObjFlags, kAlive);
    work.set(kapu::kObjParam, 0);
    work.set(kapu::kObjClass, kCast0Class);
    work.set(kapu::kObjSubtype, 0);
    func_80030150(m, w + kapu::kObjPos16, w + kapu::kObjPos);
  }
  if (const uint32_t w = func_80031418(m); w != 0) {
    guest_rec work{m, w};
    spawn_at(m, w, kCast1X);
    work.set(kapu::kObjClass, kCast1Class);
    work.set(kapu::kObjFlags, kAlive);
    work.set(kapu::kObjParam, 0);
    work.set(kapu::kObjSubtype, 0);
    work.set(kapu::kObjRoutine, 0);
    func_80030150(m, w + kapu::kObjPos16, w + kapu::kObjPos);
  }
  return 0;
}

// The scene's camera point, path and script by flag 1601, its two actors,
// and the skip allowed.
uint32_t St05_talk_scene_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  guest_rec s = scene(m, ev);
  const bool cue = Sce_flag_test(m, kFlagTalkCue1) != 0;
  store_u32(m, kapu::kEventCameraList, cue ? kCameraCue : kCameraPlain);
  s.set(kapu::kEvScript, cue ? kScriptCue : kScriptPlain);
  s.set(kSceneCast0, load_u32(m, kCast0Word));
  s.set(kapu::kEvTimer, 0);
  s.set(kSceneCast1, load_u32(m, kCast1Word));
  s.set(kSceneFlagWord, kSkippable);
  return 0;
}

// The talk scene's event routine: holds the player, runs the script (the
// player may skip it while the scene allows), fades the music out after the
// last text and gives control back.
uint32_t St05_talk_scene_run(module_instance* m, uint32_t ev) {
  fn_frame f(m, kapu::kVectorSize);
  const uint32_t vector = f.local(0);
  guest_rec v{m, vector};
  v.set(kapu::kVecX, 0);
  v.set(kapu::kVecY, 0);
  v.set(kapu::kVecZ, 0);
  v.set(kapu::kVecPad, 0);
  store_u32(m, kScenePlayer, kPl00Work);
  guest_rec s = scene(m, ev);
  switch (s.get(kSceneStep)) {
    case kStepSetup:
      St05_talk_scene_setup(m, ev);
      s.set(kSceneStep, kStepHold);
      [[fallthrough]];
    case kStepHold:
      if (func_80042238(m, kPl00Work) != 0) {
        guest_rec p{m, kPl00Work};
        p.set(kapu::kPl00Mode, kScriptedState);
        p.set(kapu::kPl00State, 0);
        p.set(kapu::kPl00HoldAnim, kHoldAnim);
        s.set(kSceneStep, kStepScript);
      }
      break;
    case kStepScript:
      if (s.get(kapu::kEvCut0) == kScriptEnded) {
        s.set(kSceneStep, kStepTextWait);
      } else if (func_8001DE84(m) != 0 && (s.get(kSceneFlags) & kSkippable)) {
        func_80053AA4(m, 0);
        func_8001D494(m, 0, 1, 0);
        s.set(kSceneStep, kStepTextWait);
      } else {
        Event_step_call(m, ev);
        func_8001EC0C(m);
        func_8001F070(m);
      }
      break;
    case kStepTextWait:
      if (!(load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open)) {
        func_8001D854(m, kMusicFadeSpeed);
        s.set(kSceneStep, kStepMusicWait);
      }
      break;
    case kStepMusicWait:
      if (port::load_u8(m, kapu::kSoundFadeRequest) == 0) {
        Sound_call(m, kSoundSceneEnd, 0, 0);
        s.set(kSceneStep, kStepEnd);
      }
      break;
    case kStepEnd:
      end_scene(m, ev, vector);
      break;
    default:
      break;
  }
  return 0;
}

// Cast 1's states on frames 0, 60 and 90 of its record.
uint32_t St05_talk_step_cast1_act(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  switch (frame_of(m, ev)) {
    case 0:
      set_state(m, cast1(m, ev), 5, 0);
      break;
    case 60:
      set_state(m, cast1(m, ev), 9, 0);
      break;
    case 90:
      set_state(m, cast1(m, ev), 6, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Cast 1 leaves (released, marked) and the player is placed; its text 15
// frames on.
uint32_t St05_talk_step_cast1_leave(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec s = scene(m, ev);
  if (t == 0) {
    func_80031824(m, cast1(m, ev));
    s.set(kSceneFlags, s.get(kSceneFlags) | kCast1Released);
    place_player(m, 1836, -1, 4987, 3072, kHoldAnim);
  }
  if (t == 15) {
    player(m).set(kapu::kPl00HoldAnim, 128);
    MojiTaskExec2(m, 0, 7);
  }
  return 0;
}

// The player turns and cast 0 starts its walk (frame 30); cast 0's faces
// change at frame 172.
uint32_t St05_talk_step_turn(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 30) {
    guest_rec p = player(m);
    p.set(kapu::kPlCarryHeading, 2048);
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) ^ kPlayerShown);
    p.set(kapu::kPl00HoldAnim, kHoldAnim);
    guest_rec c{m, cast0(m, ev)};
    c.set(kapu::kObjState, 2);
    c.set(kapu::kObjParamByte1, 9);
    c.set(kapu::kObjParamByte2, 15);
  }
  if (t == 172) faces(m, ev, kCellsTurn);
  return 0;
}

// Cast 0 steps 64 nearer; its footfalls sound on every frame its animation
// marks.
uint32_t St05_talk_step_approach(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec c{m, cast0(m, ev)};
  if (frame_of(m, ev) == 0) {
    c.set(kapu::kObjPosZ, uint32_t(c.get(kapu::kObjPosZ) - 64));
    guest_rec p = player(m);
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | kPlayerShown);
  }
  if (c.get(kAnimEvent) == 1) Sound_call2(m, kSoundStep, c.addr + kapu::kObjPos);
  return 0;
}

// Cast 0's speech: its faces on frames 3 to 5 and 15, its text at 30, then
// the mouth cells from the list (frames 45 to 136; -1 restarts the list, 0
// and n jumps n entries back), closed at 137.
uint32_t St05_talk_step_speech(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec s = scene(m, ev);
  if (t == 0) {
    guest_rec p = player(m);
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) ^ kPlayerShown);
    // QUIRK: the mouth index shares the byte of the scene's flags; from here
    // on the scene can no longer be skipped and its actors count as not
    // released.
    s.set(kSceneFlags, 0);
  }
  if (t >= 3 && t <= 5) faces(m, ev, kCells + 2 * uint32_t(t));
  if (t == 15) faces(m, ev, kCellsSpeechEnd);
  if (t == 30) MojiTaskExec2(m, 0, 9);
  if (t >= 45 && t <= 136) {
    uint32_t h = s.get(kSceneFlags);
    const int32_t v = port::load_s16(m, kMouthList + 2 * h);
    if (v == kMouthRestart) {
      h = 0;
      s.set(kSceneFlags, 0);
    } else if (v == kMouthJump) {
      // QUIRK: a jump longer than the index wraps the byte.
      h = (h - port::load_u8(m, kMouthList + 2 * h + 2)) & 0xFF;
      s.set(kSceneFlags, h);
    }
    face(m, ev, kFaceB, uint32_t(port::load_s16(m, kMouthList + 2 * h)));
    s.set(kSceneFlags, s.get(kSceneFlags) + 1);
  }
  if (t == 137) face(m, ev, kFaceB, port::load_u8(m, kCellMouthShut));
  return 0;
}

// Cast 0 steps aside and turns to face the player over ten frames; the
// player keeps facing cast 0.
uint32_t St05_talk_step_face_player(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec c{m, cast0(m, ev)};
  guest_rec p = player(m);
  if (t == 0) {
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | kPlayerShown);
    p.set(kapu::kPl00HoldAnim, kHoldAnim);
    c.set(kapu::kObjPosX, uint32_t(c.get(kapu::kObjPosX) - 128));
    c.set(kapu::kObjPos16X, uint32_t(c.get(kapu::kObjPosX)) << 16);
    c.set(kapu::kObjPos16Y, uint32_t(c.get(kapu::kObjPosY)) << 16);
    c.set(kapu::kObjPos16Z, uint32_t(c.get(kapu::kObjPosZ)) << 16);
  }
  if (t < 10) c.set(kapu::kObjHeading, uint32_t(c.get(kapu::kObjHeading) + 180));
  if (t == 10) {
    c.set(kapu::kObjHeading, 1800);
    c.set(kapu::kObjState, 3);
    c.set(kapu::kObjParamByte1, 0);
    c.set(kapu::kObjParamByte3, 0);
  }
  p.set(kapu::kPlCarryHeading, func_80031198(m, p.addr + kapu::kPl00Pos, c.addr + kapu::kObjPos));
  return 0;
}

// Cast 0's farewell text; cast 0 released (and marked) while it is alive.
uint32_t St05_talk_step_cast0_leave(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  player(m).set(kapu::kPl00HoldAnim, 129);
  MojiTaskExec2(m, 0, 5);
  const uint32_t c = cast0(m, ev);
  if (guest_rec{m, c}.get(kapu::kObjFlags) & kAlive) {
    func_8003187C(m, c);
    guest_rec s = scene(m, ev);
    s.set(kSceneFlags, s.get(kSceneFlags) | kCast0Released);
  }
  return 0;
}

// Cast 1's text and its talking state.
uint32_t St05_talk_step_cast1_msg(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  MojiTaskExec2(m, 0, 14);
  guest_rec c{m, cast1(m, ev)};
  c.set(kapu::kObjState, 8);
  c.set(kapu::kObjParamByte3, 0);
  return 0;
}

// Cast 0's faces, text and talking state.
uint32_t St05_talk_step_cast0_msg(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  faces(m, ev, kCellsMsg);
  MojiTaskExec2(m, 0, 8);
  guest_rec c{m, cast0(m, ev)};
  c.set(kapu::kObjParamByte3, 0);
  c.set(kapu::kObjState, 4);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_talk,
    PORT_FN(0x80100B5C, St05_talk_step_cast1_act),
    PORT_FN(0x80100BDC, St05_talk_step_cast1_leave),
    PORT_FN(0x80100C9C, St05_talk_step_turn),
    PORT_FN(0x80100D90, St05_talk_step_approach),
    PORT_FN(0x80100E08, St05_talk_step_speech),
    PORT_FN(0x8010105C, St05_talk_step_face_player),
    PORT_FN(0x801011A0, St05_talk_step_cast0_leave),
    PORT_FN(0x80101228, St05_talk_step_cast1_msg),
    PORT_FN(0x8010127C, St05_talk_step_cast0_msg),
    PORT_FN(0x80101330, St05_talk_scene_setup),
    PORT_FN(0x80101420, St05_talk_scene_run),
    PORT_FN(0x801016F0, St05_talk_scene_cast_spawn))
