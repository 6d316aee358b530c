#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_scenes.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_scene_kit.h"

namespace q5_st0a {
namespace {

using namespace st0a_scene;

// ---- the scene actor ----
constexpr uint32_t kActorFlags = 0x42;
constexpr uint32_t kNoAnim = 0xFF;
constexpr field<int16_t> kActorTurnCount{1280};
constexpr int16_t kActorScale = 640;
constexpr uint32_t kActorColour = 0x4210;
constexpr int16_t kTurnFrames = 64;
constexpr int16_t kTurnStep = 32;
constexpr int16_t kBackStep = 4;
enum : uint32_t { kActorSetup = 0, kActorOnRequest = 1, kActorTurnAway = 3 };

// ---- the scenes' use of Event_state ----

// ---- the player's scripted state ----
constexpr uint32_t kPlayerScripted = 3;
constexpr uint32_t kPosePose = 1;
constexpr uint32_t kSnapPose = 0x10;
constexpr uint32_t kScriptedPad = 0x20;
constexpr uint32_t kPadCut = 0x40;
constexpr uint32_t kPadKeep = 0x9F;
constexpr uint32_t kPoseMotion = 0;

// The pose the player is snapped to: position in both forms and rotation
// (0, heading, 0).
void player_pose(module_instance* m, int16_t x, int16_t y, int16_t z, uint32_t heading) {
  guest_rec p{m, kapu::kPl00Work};
  const field<int32_t> p16[3] = {field<int32_t>{kapu::kPl00PlacePos16}, field<int32_t>{kapu::kPl00PlacePos16 + 4},
                                 field<int32_t>{kapu::kPl00PlacePos16 + 8}};
  const int16_t v[3] = {x, y, z};
  for (uint32_t i = 0; i < 3; ++i) {
    p.set(p16[i], int32_t(uint32_t(uint16_t(v[i])) << 16));
    p.set(field<int16_t>{kapu::kPl00PlacePos + 2 * i}, uint32_t(v[i]));
  }
  p.set(field<int16_t>{kapu::kPl00PlaceRot}, 0);
  p.set(field<int16_t>{kapu::kPl00PlaceRot + 2}, heading);
  p.set(field<int16_t>{kapu::kPl00PlaceRot + 4}, 0);
}

void player_flags_or(module_instance* m, uint32_t bits) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | bits);
}

// ---- the fight opening ----
// The player's start and end of the walk-in, the end's heading.
constexpr int16_t kStartX = -3328, kStartY = -1537, kStartZ = 9728;
constexpr int16_t kEndX = -3328, kEndY = -1, kEndZ = 6656;
constexpr uint32_t kEndHeading = 1024;
constexpr uint32_t kFreedFlags = 10, kFreedMode = 128;  // the 960-byte and 268-byte objects
constexpr uint32_t kSecondSpawns = 5;
constexpr uint32_t kSpawnRecBytes = 20;
constexpr uint32_t kSceneSound = 0x2000000A;
constexpr uint32_t kCastActor = 0, kCastFoe = 1, kCastA = 2, kCastB = 3;
constexpr uint32_t kFightWindow = 0, kFightMessage = 10;
constexpr uint32_t kFightMusic = 12;
constexpr uint32_t kFightVolume = 115;
constexpr int32_t kActorCueFrame = 50;

}  // namespace

void st0a_player_script(module_instance* m, int16_t x, int16_t y, int16_t z, uint32_t heading) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kPlayerScripted);
  p.set(kapu::kPl00State, kPosePose);
  player_pose(m, x, y, z, heading);
  p.set(kapu::kPl00HoldAnim, kPoseMotion);
  player_flags_or(m, kSnapPose);
}

// A scene actor's frame: the frame start kept; set up once (bound, scale and
// colour, animation 0); then it starts the animation the scene requests,
// or turns away stepping back for a number of frames, else animates on.
uint32_t St0a_scene_actor(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  kapu::fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  kapu::fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  kapu::fx_copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  kapu::fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  switch (w.get(kapu::kObjState)) {
    case kActorSetup:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kActorFlags);
      func_8002F9C4(m, work, 0);
      w.set(kActorTurnCount, 0);
      w.set(kapu::kObjAnimNumber, 0);
      w.set(kapu::kObjAnimPrev, kNoAnim);
      w.set(kapu::kObjGroundRec, 0);
      w.set(kapu::kObjScaleX, kActorScale);
      w.set(kapu::kObjScaleY, kActorScale);
      w.set(kapu::kObjScaleZ, kActorScale);
      w.set(kapu::kObjColour, kActorColour);
      w.set(kapu::kObjState, kActorOnRequest);
      func_800322A8(m, work, 0, 0);
      break;
    case kActorOnRequest:
      w.set(kapu::kObjAnimPrev, kNoAnim);
      if (w.get(kapu::kObjAnimNumber) == kNoAnim)
        func_80032488(m, work);
      else
        func_800322A8(m, work, w.get(kapu::kObjAnimNumber), 0);
      break;
    case kActorTurnAway: {
      const int32_t n = w.get(kActorTurnCount);
      if (n < kTurnFrames) {
        w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kTurnStep));
        const int16_t x = int16_t(w.get(kapu::kObjPosX) - kBackStep);
        w.set(kapu::kObjPosX, uint32_t(x));
        w.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
      }
      w.set(kActorTurnCount, uint32_t(n + 1));
      func_80032488(m, work);
      break;
    }
    default:
      func_80032488(m, work);
      break;
  }
  return 0;
}

// The intro scene's set-up (step 0): the set-up camera path and script,
// the scene's works freed and its first two casts spawned; once the player
// can be held it is scripted at the start point, the second casts spawned,
// the player's pad scripted, the skip blocked and the scene's sound started.
uint32_t St0a_intro_setup(module_instance* m, const st0a_intro& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvPhase) == 0) {
    func_8001E6C0(m, 0, 0, 0);
    store_u32(m, kapu::kEventCameraList, c.setup_path);
    e.set(kapu::kEvTimer, 0);
    e.set(kapu::kEvScript, c.setup_script);
    Obj_work_flag_change(m, kFreedFlags, kFreedMode);
    func_8001EAE8(m, c.first_spawns);
    func_8001EAE8(m, c.first_spawns + kSpawnRecBytes);
    e.set(kEvPhase, 1);
  }
  switch (e.get(kEvPhase)) {
    case 1:
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      st0a_player_script(m, kStartX, kStartY, kStartZ, 0);
      e.set(kEvPhase, 2);
      break;
    case 2: {
      for (uint32_t i = 0; i < kSecondSpawns; ++i)
        func_8001EAE8(m, c.second_spawns + kSpawnRecBytes * i);
      guest_rec p{m, kapu::kPl00Work};
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      e.set(kEvPhase, 3);
      break;
    }
    case 3:
      port::store_u16(m, kapu::kScriptedHeld, 0);
      player_flags_or(m, kScriptedPad);
      e.set(kEvCue, 0);
      e.set(kEvSkipWord, kSkipBlocked);
      func_8001D58C(m, kSceneSound);
      next_step(e);
      break;
    default:
      break;
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

// The intro scene's play (step 1).
uint32_t St0a_intro_play(module_instance* m, const st0a_intro& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipTaken);
  if (e.get(kEvPhase) == 0) {
    if (stream_started(m, e, c.scene_path, c.scene_script, false))
      e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
  } else if (e.get(kEvPhase) == 1) {
    bool ended = true;
    if (run_record(m, e, ev)) ended = (e.get(kEvSkip) & (kSkipTaken | kSkipBlocked)) == kSkipTaken;
    if (ended) next_step(e);
    func_8001EC0C(m);
  }
  func_8001F070(m);
  return 0;
}

// QUIRK: a full 1444-byte pool leaves the fight without its foe; the
// spawner's result is not looked at.
uint32_t St0a_intro_finish(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const bool skipped = (e.get(kEvSkip) & kSkipTaken) != 0;
  switch (e.get(kEvPhase)) {
    case 0:
      if (skipped && e.get(kEvOwn) == 0) {
        func_8003187C(m, cast(m, ev, kCastFoe));
        func_80031824(m, cast(m, ev, kCastA));
        func_80031824(m, cast(m, ev, kCastB));
      }
      func_8003697C(m);
      func_8001D494(m, 0, 1, 0);
      st0a_player_script(m, kEndX, kEndY, kEndZ, kEndHeading);
      e.set(kEvPhase, 1);
      break;
    case 1:
      func_80042314(m, kapu::kPl00Work);
      guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, 1);
      if (skipped)
        func_80039820(m);
      else
        func_8003A264(m);
      Foe_boss_spawn(m);
      func_8003187C(m, cast(m, ev, kCastActor));
      MojiTaskExec2(m, kFightWindow, kFightMessage);
      e.set(kEvPhase, 2);
      break;
    case 2:
      if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) == 0) e.set(kEvPhase, 3);
      break;
    case 3:
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      Sound_call(m, kFightMusic, 0, 0);
      port::store_u16(m, kapu::kSoundCdVolume, kFightVolume);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

namespace {
// Places cast slot 1 on the record's first frame; `keep_y` leaves its
// height.
void pose_cast1(module_instance* m, uint32_t ev, int16_t x, int16_t y, bool keep_y, int16_t z,
                uint32_t heading) {
  if (guest_rec{m, ev}.get(kEvRecordFrame) != 0) return;
  guest_rec w{m, cast(m, ev, kCastFoe)};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(x)) << 16));
  if (!keep_y) {
    w.set(kapu::kObjPosY, uint32_t(y));
    w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(y)) << 16));
  }
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
  w.set(kapu::kObjHeading, heading);
}
}  // namespace

// Places cast 1 at its first pose on the record's first frame.
uint32_t St0a_cast1_pose_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  pose_cast1(m, ev, -5048, 0, true, 6584, 1280);
  return 0;
}

// Places cast 1 at its second pose on the record's first frame.
uint32_t St0a_cast1_pose_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  pose_cast1(m, ev, -5120, 0, true, 6656, 1280);
  return 0;
}

// Places cast 1 at its third pose on the record's first frame.
uint32_t St0a_cast1_pose_c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  pose_cast1(m, ev, -5120, -740, false, 6656, 2304);
  return 0;
}

// The player walks in by the scripted pad to z 6656, turns to heading 1024
// and is snapped to the end pose each time; then it is handed back and its
// pad blocked. The record's first frame frees cast slots 1 to 3.
uint32_t St0a_player_walk_in(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev}, p{m, kapu::kPl00Work};
  port::store_u16(m, kapu::kScriptedHeld, 0);
  auto snap = [&](uint32_t heading) {
    player_flags_or(m, kSnapPose);
    player_pose(m, kEndX, kEndY, kEndZ, heading);
    e.set(kEvCue, e.get(kEvCue) + 1);
  };
  switch (e.get(kEvCue)) {
    case 0:
      if (p.get(kapu::kObjPosZ) >= kEndZ)
        port::store_u16(m, kapu::kScriptedHeld, p.get(kapu::kPl00BtnForward));
      else
        snap(0);
      break;
    case 1:
      if ((uint32_t(p.get(kapu::kObjHeading)) & 0xFFF) <= kEndHeading)
        port::store_u16(m, kapu::kScriptedHeld, p.get(kapu::kPl00BtnTurn3));
      else
        snap(kEndHeading);
      break;
    case 2:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      e.set(kEvCue, 3);
      break;
    case 3:
      if (p.get(kapu::kPl00State) != 0) break;
      p.set(kapu::kPl00ActionFlags, (p.get(kapu::kPl00ActionFlags) & kPadKeep) | kPadCut);
      e.set(kEvCue, 4);
      break;
    default:
      break;
  }
  const int32_t frame = e.get(kEvRecordFrame);
  if (frame == 0) {
    func_8003187C(m, cast(m, ev, kCastFoe));
    func_80031824(m, cast(m, ev, kCastA));
    func_80031824(m, cast(m, ev, kCastB));
    e.set(kEvOwn, 1);
  }
  if (frame == 0 || frame == kActorCueFrame) {
    guest_rec a{m, cast(m, ev, kCastActor)};
    a.set(kapu::kObjState, a.get(kapu::kObjState) + 1);
  }
  return 0;
}

namespace {

// The fight opening's set-up's camera path and script, the scene's, the
// first spawn records and the second set.
constexpr st0a_intro kIntro{0x80114FE8, 0x80115034, 0x80115044, 0x80115470, 0x80114F5C, 0x80114F84};

}  // namespace

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_scenes,
    PORT_LIB_FN(0x80100860, St0a_intro_setup, kIntro),
    PORT_LIB_FN(0x80100A7C, St0a_intro_play, kIntro),
    PORT_FN(0x80100B98, St0a_intro_finish),
    PORT_FN(0x80100DE8, St0a_cast1_pose_a),
    PORT_FN(0x80100E34, St0a_cast1_pose_b),
    PORT_FN(0x80100E80, St0a_cast1_pose_c),
    PORT_FN(0x80100EF0, St0a_player_walk_in),
    PORT_FN(0x8010BCC0, St0a_scene_actor))
