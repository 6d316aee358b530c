#include "src/stage_common/cast_room.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

#include <initializer_list>

namespace stage_common {
namespace {

// ---- the director ------------------------------------------------------------

constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kPlayerAliveVisible = 0x03;
constexpr uint32_t kFlipPools = 86, kFlipRunBits = 5;
constexpr uint32_t kReleasePools = 40, kReleaseAll = 128;
constexpr uint32_t kSceneFlagsFirstCut = 2;
constexpr uint32_t kSceneFlagsKept = 3;
constexpr uint32_t kSkipRequested = 1;
constexpr uint32_t kFadeIn = 1;

enum director_step : uint32_t { kHold = 0, kMusicWait, kFadeWait, kLoad, kLoadWait };

void play_cut(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

bool screen_fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

// ---- the cues ----------------------------------------------------------------

constexpr uint32_t kSoundStep = 144;
constexpr int32_t kStepFrames[] = {9, 25, 41, 57, 72, 85};
constexpr uint32_t kCutObjectRemoved = 2;

// Behaviour n, sub-state 0, for the actor of cast slot 0.
// MENDED: the console wrote through an empty cast slot into low memory; an
// empty slot (0) is skipped here (CastDirectorTest.ACueThroughAnEmptyCastSlotWritesNothing).
void cue_actor(module_instance* m, uint32_t actor, uint32_t behaviour) {
  if (actor == 0) return;
  guest_rec a{m, actor};
  a.set(kObjBehaviour, behaviour);
  a.set(kObjSubState, 0);
}

// ---- the actor ---------------------------------------------------------------

// Part bytes: the last byte of the actor's 4-byte model part records 3, 6,
// 17, 18, 19 and 20, counted from +252.
constexpr uint32_t kActorPartRecs = 252;
constexpr uint32_t part_byte(uint32_t part) { return kActorPartRecs + 4 * part + 3; }
static_assert(part_byte(3) == 267 && part_byte(20) == 335);
constexpr uint32_t kPartShown = 0, kPartHidden = 255;
constexpr uint32_t kPartRecords = 24;
constexpr uint32_t kPartColours = 390;  // i16 a record, 8 bytes apart
constexpr uint32_t kPartColourStride = 8;
constexpr uint32_t kPartColour = 0x4210;
constexpr uint32_t kPartGlowRecord = 21;
constexpr uint32_t kPartGlowColour = 0xC210;
constexpr uint32_t kActorScale = 0x200;
constexpr int16_t kFacingAlongZ = 2048, kFacingAlongX = 3072;
constexpr int16_t kPoseFacingZ = 1024, kPoseFacingX = 256;
constexpr int32_t kWalkStep = 3;

int32_t event_timer(module_instance* m) { return int32_t(load_u32(m, kapu::kEventStepCount)); }

void set_parts(module_instance* m, uint32_t work, std::initializer_list<uint32_t> parts,
               uint32_t value) {
  for (uint32_t p : parts) store_u8(m, work + part_byte(p), value);
}

void face_pair(module_instance* m, const face_actor_tables& c, uint32_t work, uint32_t n) {
  Cast_uv_script16_start(m, c.pairs, work + kActorFace, n);
}

// Step 0 of a pose: its animation, then step 1.
bool entering(module_instance* m, uint32_t work, uint32_t anim) {
  guest_rec w{m, work};
  if (w.get(kObjSubState) != 0) return false;
  func_800322A8(m, work, anim, 0);
  w.set(kObjSubState, 1);
  return true;
}

}  // namespace

// The face-actor scene's set-up: the player held and hidden, the actors spawned and the first cut
// started.
uint32_t Cast_room_director(module_instance* m, const cast_room_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec d{m, work};
  switch (d.get(kDirStep)) {
    case kHold:
      // QUIRK: a refused hold waits here for good, as the console does.
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        func_8001D854(m, kMusicFadeSpeed);
        d.set(kDirStep, kMusicWait);
      }
      break;
    case kMusicWait: {
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      guest_rec p{m, kapu::kPl00Work};
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kPlayerAliveVisible);
      Obj_work_flag_change(m, kFlipPools, kFlipRunBits);
      Obj_work_flag_change(m, kReleasePools, kReleaseAll);
      func_8001E6C0(m, 0, 0, 0);
      d.set(kapu::kEvTimer, 0);
      d.set(kDirSceneFlags, kSceneFlagsFirstCut);
      store_u32(m, kapu::kEventCameraList, c.keys_cut1);
      d.set(kDirHandler, c.cut1);
      // QUIRK: the spawns are not checked; a full pool leaves the cut
      // without that object.
      func_8001EAE8(m, c.spawn_a);
      func_8001EAE8(m, c.spawn_b);
      play_cut(m);
      d.set(kDirStep, kFadeWait);
      break;
    }
    case kFadeWait:
      if (!screen_fading(m)) d.set(kDirStep, kLoad);
      play_cut(m);
      break;
    case kLoad:
      func_8001D58C(m, c.second_cut_file);
      func_80017C30(m, kFadeIn);
      play_cut(m);
      d.set(kDirStep, kLoadWait);
      break;
    case kLoadWait:
      if (func_8001D878(m) != 0 && !screen_fading(m)) {
        func_8001F1DC(m);
        store_u32(m, kapu::kEventCameraList, c.keys_cut2);
        d.set(kDirStep, 0);
        d.set(kDirHandler, c.cut2);
        d.set(kDirSceneFlags, d.get(kDirSceneFlags) & kSceneFlagsKept);
        d.set(kDirRoutine, d.get(kDirRoutine) + 1);
      }
      play_cut(m);
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0) d.set(kDirSceneFlags, d.get(kDirSceneFlags) | kSkipRequested);
  return 0;
}

// The first cut's cues for the face actor, once a frame.
uint32_t Cast_room_cut1_cues(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec d{m, work};
  const int32_t frame = d.get(kDirFrame);
  const uint32_t actor = d.get(kDirActor);
  if (frame == 5) cue_actor(m, actor, 1);
  for (int32_t s : kStepFrames)
    if (frame == s) Sound_call2(m, kSoundStep, actor + kapu::kObjPos);
  if (frame == 67) cue_actor(m, actor, 2);
  if (frame == 141) cue_actor(m, actor, 3);
  if (frame == 205) {
    d.set(kDirSceneFlags, d.get(kDirSceneFlags) & kSkipRequested);
    const uint32_t gone = d.get(kDirCutObject);
    if (gone != 0) guest_rec{m, gone}.set(kObjState, kCutObjectRemoved);
  }
  return 0;
}

// The second cut's cue: at frame 30 the face actor turns to its fourth pose.
uint32_t Cast_room_cut2_cues(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec d{m, work};
  if (d.get(kDirFrame) == 30) cue_actor(m, d.get(kDirActor), 4);
  return 0;
}

// The face actor's frame: its pose routine, the animation unless held, and the face channels.
uint32_t Cast_face_actor_main(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (guest_rec{m, work}.get(kActorHold) == 0) func_80032488(m, work);
  Cast_uv_script16_step(m, c.grid, work, work + kActorFace);
  return 0;
}

// QUIRK: the whole set-up runs again every frame while the behaviour stays
// 0, and the hold counter wraps from 255 to 0.
uint32_t Cast_face_actor_setup(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  for (uint32_t k = 0; k < kPartRecords; ++k)
    port::store_u16(m, work + kPartColours + kPartColourStride * k,
                    k == kPartGlowRecord ? kPartGlowColour : kPartColour);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kapu::kObjScale + 2 * i, kActorScale);
  w.set(kapu::kObjColour, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  const bool along_z = w.get(kapu::kObjSubtype) != 0;
  w.set(kapu::kObjHeading, uint32_t(along_z ? kFacingAlongZ : kFacingAlongX));
  func_8002F9C4(m, work, 0);
  func_800322A8(m, work, 0, 0);
  face_pair(m, c, work, 0);
  set_parts(m, work, {20, 19, 18, 17}, kPartHidden);
  set_parts(m, work, {6, 3}, kPartShown);
  w.set(kObjSubState, 0);
  w.set(kActorHold, w.get(kActorHold) + 1);
  return 0;
}

// The halfword position moves 3 a frame along the subtype's axis and the
// previous-frame blocks follow it, so the 16.16 position stays.
uint32_t Cast_face_actor_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    func_800322A8(m, work, 2, 0);
    w.set(kActorHold, 0);
    w.set(kObjSubState, 1);
  }
  const auto axis = w.get(kapu::kObjSubtype) == 0 ? kapu::kObjPosX : kapu::kObjPosZ;
  w.set(axis, uint32_t(w.get(axis) + kWalkStep));
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  return 0;
}

// The face actor's pose 16 (behaviour 2).
uint32_t Cast_face_actor_pose16(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  entering(m, work, 16);
  if (event_timer(m) == 75) face_pair(m, c, work, 1);
  return 0;
}

// The face actor's pose 17 (behaviour 3).
uint32_t Cast_face_actor_pose17(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  if (entering(m, work, 17)) {
    set_parts(m, work, {18, 17}, kPartShown);
    set_parts(m, work, {6, 3}, kPartHidden);
  }
  const int32_t t = event_timer(m);
  if (t == 205) {
    face_pair(m, c, work, 4);
    set_parts(m, work, {20, 19}, kPartShown);
  } else if (t == 201) {
    face_pair(m, c, work, 3);
  } else if (t == 191) {
    face_pair(m, c, work, 2);
  }
  return 0;
}

// The face actor's pose 18 (behaviour 4).
uint32_t Cast_face_actor_pose18(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  if (entering(m, work, 18)) face_pair(m, c, work, 5);
  return 0;
}

// The face actor's pose 20 (behaviour 5), chosen by the stage's scene cue.
uint32_t Cast_face_actor_pose20(module_instance* m, const face_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    const bool along_z = w.get(kapu::kObjSubtype) != 0;
    w.set(kapu::kObjHeading, uint32_t(along_z ? kPoseFacingZ : kPoseFacingX));
    entering(m, work, 20);
    set_parts(m, work, {19, 18, 20, 17}, kPartHidden);
    set_parts(m, work, {3, 6}, kPartShown);
    face_pair(m, c, work, 8);
  }
  const int32_t t = event_timer(m);
  if (t == 30 || t == 160) face_pair(m, c, work, 6);
  if (t == 70 || t == 124) face_pair(m, c, work, 7);
  if (t == 90 || t == 140) face_pair(m, c, work, 8);
  return 0;
}

}  // namespace stage_common
