#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_scenes.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/cast_room.h"
#include "src/stage_common/imports.h"

namespace q5_st14 {
namespace {

using kapu::kPl00Work;

constexpr uint8_t kScriptEnded = 255;
constexpr field<uint8_t> kCut = kapu::kEvCut0;
constexpr field<uint32_t> kRecordCue{4};  // a script record's cue routine

// Scene flags: bit 0 a skip requested, bit 1 cast member 1 still there;
// the boss-intro's preparation marker.
constexpr uint32_t kSkip = 1, kMemberStays = 2, kBothPending = 3;
constexpr uint32_t kPreparing = 128;

// Fades: the face scene's by how it ends, and its last.
constexpr uint32_t kFadeEnded = 10, kFadeSkipped = 8, kFadeClose = 2;
constexpr field<uint8_t> kMemberLeave{8};
constexpr uint32_t kMemberLeaves = 2;

// Play restored: event camera off, view level 0, follow camera.
constexpr uint32_t kFollowCamera = 1;
constexpr uint32_t kPlayerAliveVisible = 0x03;
constexpr uint32_t kFlipPools = 86, kSetRunBits = 10, kFlipRunBits = 5;
constexpr uint32_t kFreeShots = 16, kReleasePools = 40, kReleaseAll = 128;
constexpr uint32_t kFlagFacesSeen = 1321;
constexpr uint32_t kBrightnessStep = 14;
constexpr uint32_t kMusicFadeOut = 32, kMusicFadeIntro = 16;
constexpr uint32_t kSoundBossFight = 40;

enum face_end_step : uint32_t { kReleaseActor = 0, kRestorePlay, kClose };
enum intro_step : uint32_t { kHold = 0, kMusicWait, kFadeWait, kLoadWait, kSceneStart };

// The boss: x -260, y 0, z -5600, class 23, state 0, with its HUD popup.
constexpr uint32_t kBossClass = 23;
constexpr uint32_t kBossXY = 0x0000FEFC;
constexpr uint32_t kBossX16 = 0xFEFC0000;
constexpr int32_t kBossZ = -5600;
constexpr uint32_t kBossZ16 = 0xEA200000;
constexpr uint32_t kPopupKind = 81, kPopupTime = 28800;

// The intro actor's cues by the record's frame.
constexpr int32_t kCueSink = 0, kCuePath = 100;
constexpr int32_t kCueRise = 235, kCueFreeze = 335, kCueAnim = 355;
constexpr uint32_t kActorRise = 1, kActorAnim1 = 2, kActorSink = 3, kActorPath = 4;
constexpr field<uint8_t> kActorBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kActorSubState = kapu::kObjSubState;
constexpr field<uint8_t> kActorFreeze{13};
constexpr field<uint8_t> kActorHeld{14};

void camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

bool screen_fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

void advance(guest_rec& e) {
  e.set(kDirStep, 0);
  e.set(kDirRoutine, e.get(kDirRoutine) + 1);
}

// The current script record's cue, with the event state.
void run_cue(module_instance* m, uint32_t ev) {
  guest_rec e{m, ev};
  call_address(m, guest_rec{m, e.get(kDirHandler)}.get(kRecordCue), ev);
}

// The player back in play with the follow camera behind it.
void restore_player(module_instance* m) {
  func_80042314(m, kPl00Work);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerAliveVisible);
}
void restore_camera(module_instance* m) {
  func_8003697C(m);
  store_u8(m, kapu::kCameraModeByte, kFollowCamera);
  func_80039820(m);
}

// MENDED: the console released the cast slot's work without testing it; an
// empty slot (0) is skipped (St14ScenesTest.EmptyCastSlotsAreSkipped).
void release_actor(module_instance* m, guest_rec& e) {
  const uint32_t actor = e.get(kDirActor);
  if (actor != 0) func_8003187C(m, actor);
}

}  // namespace

// The face scene's play: the record's cue each frame; the script's end
// fades with type 10, a skip (or a scene still waiting for its second
// member) sends cast member 1 away and fades with type 8.
uint32_t St14_face_scene_play(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  uint32_t fade = kFadeEnded;
  if (e.get(kCut) != kScriptEnded) {
    run_cue(m, ev);
    const uint32_t flags = e.get(kDirSceneFlags);
    bool leave = true;
    if (flags != kBothPending) {
      if (func_8001DE84(m) == 0) {
        camera_and_timers(m);
        return 0;
      }
      leave = (flags & kMemberStays) != 0;
    }
    fade = kFadeSkipped;
    // MENDED: an empty cast slot is skipped
    // (St14ScenesTest.EmptyCastSlotsAreSkipped).
    const uint32_t member = e.get(kDirCutObject);
    if (leave && member != 0) guest_rec{m, member}.set(kMemberLeave, kMemberLeaves);
  }
  func_80017C30(m, fade);
  advance(e);
  camera_and_timers(m);
  return 0;
}

// The face scene's end, once no screen fade runs: the actor released, the
// player and camera back, the pools running again with flag 1321, the
// brightness and music fading and the event ended.
uint32_t St14_face_scene_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (!screen_fading(m)) {
    switch (e.get(kDirStep)) {
      case kReleaseActor:
        release_actor(m, e);
        e.set(kDirStep, kRestorePlay);
        break;
      case kRestorePlay:
        func_8001D494(m, 0, 1, 0);
        restore_camera(m);
        restore_player(m);
        e.set(kDirStep, kClose);
        break;
      case kClose:
        Obj_work_flag_change(m, kFlipPools, kSetRunBits);
        Sce_flag_on(m, kFlagFacesSeen);
        func_8001E3F0(m, kBrightnessStep);
        func_8001D854(m, kMusicFadeOut);
        e.set(kapu::kEvActive, 0);
        func_80017C30(m, kFadeClose);
        break;
      default:
        break;
    }
  }
  if (e.get(kDirSceneFlags) != 0) camera_and_timers(m);
  return 0;
}

// The boss-intro's preparation: the held player, the music faded, the
// world paused and cleared, the actor spawned on the first camera path,
// the scene's file read; then the scene's path and script. A skip asked
// for at any step is kept in bit 0 of the scene flags.
uint32_t St14_boss_intro_director(module_instance* m, const st14_intro_tables& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kDirStep)) {
    case kHold:
      if (func_80042238(m, kPl00Work) != 1) break;
      e.set(kDirSceneFlags, kPreparing);
      func_8001D854(m, kMusicFadeIntro);
      e.set(kDirStep, kMusicWait);
      break;
    case kMusicWait:
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~kPlayerAliveVisible);
      Obj_work_flag_change(m, kFreeShots, kReleaseAll);
      Obj_work_flag_change(m, kFlipPools, kFlipRunBits);
      Obj_work_flag_change(m, kReleasePools, kReleaseAll);
      func_8001E6C0(m, 0, 0, 0);
      e.set(kapu::kEvTimer, 0);
      store_u32(m, kapu::kEventCameraList, c.keys_prepare);
      e.set(kDirHandler, c.script_prepare);
      func_8001EAE8(m, c.actor_spawn);
      camera_and_timers(m);
      e.set(kDirStep, kFadeWait);
      break;
    case kFadeWait:
      if (!screen_fading(m)) {
        func_8001D58C(m, c.scene_file);
        e.set(kDirStep, kLoadWait);
      }
      camera_and_timers(m);
      break;
    case kLoadWait:
      if (func_8001D878(m) != 0) e.set(kDirStep, kSceneStart);
      camera_and_timers(m);
      break;
    case kSceneStart:
      if (!screen_fading(m)) {
        func_8001F1DC(m);
        store_u32(m, kapu::kEventCameraList, c.keys_scene);
        e.set(kDirStep, 0);
        e.set(kDirHandler, c.script_scene);
        e.set(kDirSceneFlags, e.get(kDirSceneFlags) & kSkip);
        e.set(kDirRoutine, e.get(kDirRoutine) + 1);
      }
      camera_and_timers(m);
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0) e.set(kDirSceneFlags, e.get(kDirSceneFlags) | kSkip);
  return 0;
}

// The boss-intro's play: the record's cue each frame until the script ends
// or is skipped (now or during the preparation); no fade.
uint32_t St14_boss_intro_play(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kCut) != kScriptEnded) {
    run_cue(m, ev);
    if (func_8001DE84(m) == 0 && e.get(kDirSceneFlags) != kSkip) {
      camera_and_timers(m);
      return 0;
    }
  }
  advance(e);
  camera_and_timers(m);
  return 0;
}

// The boss-intro's end, in one frame: the world running again, the actor
// replaced by the boss, the player and camera back, the fight's sound, the
// event ended.
uint32_t St14_boss_intro_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  func_8001D494(m, 0, 1, 0);
  Obj_work_flag_change(m, kFlipPools, kSetRunBits);
  release_actor(m, e);
  St14_boss_spawn(m);
  restore_player(m);
  restore_camera(m);
  Sound_call(m, kSoundBossFight, 0, 0);
  e.set(kapu::kEvActive, 0);
  return 0;
}

// The intro actor sinks at frame 0 (hold off) and follows its path from
// frame 100 (freeze off).
uint32_t St14_boss_intro_cue_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t actor = e.get(kDirActor);
  if (actor == 0) return 0;  // MENDED: an empty cast slot (St14ScenesTest.EmptyCastSlotsAreSkipped)
  guest_rec a{m, actor};
  switch (e.get(kDirFrame)) {
    case kCueSink:
      a.set(kActorBehaviour, kActorSink);
      a.set(kActorHeld, 0);
      break;
    case kCuePath:
      a.set(kActorBehaviour, kActorPath);
      a.set(kActorFreeze, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The intro actor rises at frame 235 (freeze and hold off), is frozen and
// held at 335, and plays animation 1 from 355.
uint32_t St14_boss_intro_cue_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t actor = e.get(kDirActor);
  if (actor == 0) return 0;  // MENDED: an empty cast slot (St14ScenesTest.EmptyCastSlotsAreSkipped)
  guest_rec a{m, actor};
  switch (e.get(kDirFrame)) {
    case kCueRise:
      a.set(kActorFreeze, 0);
      a.set(kActorHeld, 0);
      a.set(kActorBehaviour, kActorRise);
      break;
    case kCueFreeze:
      a.set(kActorFreeze, a.get(kActorFreeze) + 1);
      a.set(kActorHeld, a.get(kActorHeld) + 1);
      break;
    case kCueAnim:
      a.set(kActorBehaviour, kActorAnim1);
      a.set(kActorSubState, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The boss in a free 1444-byte work at its start point, with its HUD
// popup; nothing when no work is free.
uint32_t St14_boss_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  store_u32(m, work + kapu::kObjPos, kBossXY);
  w.set(kapu::kObjClass, kBossClass);
  w.set(kapu::kObjFlags, 1);
  w.set(kapu::kObjParam, 0);
  w.set(kapu::kObjSubtype, 0);
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjPos16X, int32_t(kBossX16));
  w.set(kapu::kObjPos16Y, 0);
  w.set(kapu::kObjState, 0);
  w.set(kapu::kObjPosZ, kBossZ);
  w.set(kapu::kObjPos16Z, int32_t(kBossZ16));
  func_8005D620(m, work, 0, 0, kPopupKind, kPopupTime);
  return 0;
}

namespace {

// The actor's spawn record, the two camera paths and script lists, and
// the scene's file.
constexpr st14_intro_tables kIntro{0x80115250, 0x80115264, 0x801152B4,
                                   0x801153E4, 0x801153F4, 0x2000001B};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_scenes,
    PORT_FN(0x8010098C, St14_face_scene_play),
    PORT_FN(0x80100A54, St14_face_scene_end),
    PORT_LIB_FN(0x80100D00, St14_boss_intro_director, kIntro),
    PORT_FN(0x80100EF0, St14_boss_intro_play),
    PORT_FN(0x80100F7C, St14_boss_intro_end),
    PORT_FN(0x80101024, St14_boss_intro_cue_b),
    PORT_FN(0x801010A8, St14_boss_intro_cue_a),
    PORT_FN(0x801010F4, St14_boss_spawn))
