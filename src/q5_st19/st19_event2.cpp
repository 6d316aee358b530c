#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/scene_steps.h"
#include "src/q5_st19/st19_scene.h"
#include "src/q5_st19/st19_scene_kit.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;
using namespace st19_scene;

// The event routine's step (+4 of the event state).
constexpr field<uint8_t> kRunStep{4};
enum : uint32_t {
  kHold,
  kLoadFile,
  kQueueWait,
  kReadWait,
  kCountdown,
  kFadeIn,
  kSetUp,
  kPlay,
  kFinish = 10,
};
constexpr int32_t kCountdownFrames = 5;

// The scene's data and files.
constexpr uint32_t kCameraPath = 0x801190D8;
constexpr uint32_t kScript = 0x801197C0;
constexpr uint32_t kSpawnCast[] = {0x8011909C, 0x801190B0, 0x801190C4};
constexpr uint32_t kDataFile = 182;
constexpr uint32_t kStream = 0x20010014;
constexpr uint32_t kFileReleaseFirst = 1;
constexpr uint32_t kFileRecordLoaded = 1;

// Plume sources and props: class 27, subtypes 0 and 1.
constexpr uint32_t kPlumes = 9;
constexpr uint32_t kProps = 12;
constexpr uint32_t kPlumeClass = 27;
constexpr uint32_t kPropClass = 0x011B;
constexpr field<uint8_t> kFxIndex{12};

// The held player: mode 3, state 1, at (560, -1, 380) facing 1024; given
// back at (260, -1, 380).
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kHeldState = 1;
constexpr int32_t kStartX = 560;
constexpr int32_t kY = -1;
constexpr int32_t kZ = 380;
constexpr int32_t kEndX = 260;
constexpr uint32_t kStartAngles = 0x04000000;  // x 0, heading 1024
constexpr field<uint32_t> kRotXY{0};            // of the rotation halves
constexpr uint32_t kHeldMotion = 48;
constexpr uint32_t kPlacedOnce = 0x10;
constexpr uint32_t kBrightnessStep = 15;
constexpr uint32_t kWeaponSaveA = 0x8011F4DC;
constexpr uint32_t kWeaponSaveB = 0x8011F4E0;

// Releases, fades, the stream's end and the change to room 3.
constexpr uint32_t kReleasedPools = 86;
constexpr uint32_t kReleaseOp = 128;
constexpr uint32_t kFadeIn5 = 5;
constexpr uint32_t kFadeOut11 = 11;
constexpr uint32_t kStreamEnd = 0;
constexpr uint32_t kStreamEndValue = 1;
constexpr uint32_t kThisStage = 0x19;
constexpr uint32_t kNextRoom = 3;
constexpr uint32_t kFadesOutIn = 0xFF02;  // fade-out type 2, no fade-in
constexpr field<uint32_t> kReqTargetXY{8};

void pose_from_words(module_instance* m) {
  func_80030150(m, kPl00Work + kapu::kPl00PlacePos16, kPl00Work + kapu::kPl00PlacePos);
}
void pose_words(module_instance* m, int32_t x) {
  store_u32(m, pose_word(kAxisX), uint32_t(x) << 16);
  store_u32(m, pose_word(kAxisY), uint32_t(kY) << 16);
  store_u32(m, pose_word(kAxisZ), uint32_t(kZ) << 16);
}

void hold_player(module_instance* m) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kHeldMode);
  p.set(kapu::kPl00State, kHeldState);
  pose_words(m, kStartX);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlacedOnce);
  pose_from_words(m);
  guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
  rot.set(kRotXY, kStartAngles);
  rot.set(kapu::kSvZ, 0);
  p.set(kapu::kPl00HoldAnim, kHeldMotion);
  store_u32(m, kWeaponSaveA, p.get(kapu::kPl00WeaponAU));
  store_u32(m, kWeaponSaveB, p.get(kapu::kPl00WeaponBU));
  p.set(kapu::kPl00WeaponAU, 0);
  p.set(kapu::kPl00WeaponBU, 0);
  func_8001E3F0(m, kBrightnessStep);
  func_8001E6C0(m, 0, 0, 0);
  Obj_work_flag_change(m, kReleasedPools, kReleaseOp);
  MojiTaskKill(m);
}

// The end: the request for room 3, the event's end, the player given back
// in place with its weapons before its hold is released.
void finish(module_instance* m, guest_rec& e) {
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
  r.set(kapu::kScrStage, kThisStage);
  r.set(kapu::kScrRoom, kNextRoom);
  r.set(kReqTargetXY, 0);
  r.set(kapu::kScrTargetZ, 0);
  r.set(kapu::kScrFacingAfter, 0);
  r.set(kapu::kScrFlag21, 0);
  r.set(kapu::kScrFades, kFadesOutIn);
  e.set(kapu::kEvActive, 0);
  pose_words(m, kEndX);
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00WeaponAU, load_u32(m, kWeaponSaveA));
  p.set(kapu::kPl00WeaponBU, load_u32(m, kWeaponSaveB));
  pose_from_words(m);
  guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
  rot.set(kapu::kSvX, 0);
  rot.set(kapu::kSvY, 0);
  rot.set(kapu::kSvZ, 0);
  Obj_work_flag_change(m, kReleasedPools, kReleaseOp);
  func_8001D494(m, kStreamEnd, kStreamEndValue, kStreamEnd);
  func_80042314(m, kPl00Work);
}

}  // namespace

// The second event's run.
uint32_t St19_event2_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kRunStep)) {
    case kHold:
      // QUIRK: the waits for the music and the player have no time-out.
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
      if (func_80042238(m, kPl00Work) == 0) return 0;
      hold_player(m);
      e.set(kRunStep, kLoadFile);
      return 0;
    case kLoadFile:
      func_8001F580(m, kDataFile, kFileReleaseFirst, kFileRecordLoaded);
      e.set(kRunStep, kQueueWait);
      return 0;
    case kQueueWait:
      if (Cd_read_sync2(m) != 0) return 0;
      func_8001D58C(m, kStream);
      e.set(kRunStep, kReadWait);
      return 0;
    case kReadWait:
      if (cd_reading_starts_count(m, e, kCountdownFrames)) e.set(kRunStep, kCountdown);
      return 0;
    case kCountdown:
      if (countdown_out(e)) e.set(kRunStep, kFadeIn);
      return 0;
    case kFadeIn:
    case kSetUp:
    case kPlay:
    case kFinish:
      break;
    default:
      return 0;
  }
  if (e.get(kRunStep) == kFadeIn) {
    func_80017C30(m, kFadeIn5);
    guest_rec p{m, kPl00Work};
    p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    e.set(kRunStep, kSetUp);
  }
  if (e.get(kRunStep) == kSetUp) {
    St19_event2_scene_setup(m, ev);
    e.set(kRunStep, kPlay);
  }
  if (e.get(kRunStep) == kPlay && ends_or_skipped(m, e)) {
    func_80017C30(m, kFadeOut11);
    e.set(kRunStep, kFinish);
  }
  Event_step_call(m, ev);
  func_8001EC0C(m);
  func_8001F070(m);
  if (e.get(kRunStep) == kFinish && fade_idle(m)) finish(m, e);
  return 0;
}

// The second event's scene set-up.
uint32_t St19_event2_scene_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  store_u32(m, kapu::kEventCameraList, kCameraPath);
  e.set(kapu::kEvScript, kScript);
  for (uint32_t n : {kPlumes, kProps}) {
    for (uint32_t v = 0; v < n; ++v) {
      const uint32_t fx = func_80031618(m);
      if (fx == 0) continue;
      guest_rec w{m, fx};
      w.set(kFxIndex, v);
      w.set(kapu::kObjClassSubtype, n == kPlumes ? kPlumeClass : kPropClass);
      w.set(kapu::kObjFlags, 1);
    }
  }
  for (uint32_t r : kSpawnCast) func_8001EAE8(m, r);
  return 0;
}

uint32_t St19_step2_cues(module_instance* m, const st19_cue_list& c, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  for (uint32_t i = 0; i < c.count; ++i) {
    const st19_cue& q = c.cues[i];
    if (q.frame != t) continue;
    const uint32_t w = cast_work(m, ev, q.slot);
    const uint32_t value = uint32_t(uint16_t(q.value));
    switch (q.op) {
      case st19_cue_op::state:
        cast_to(m, ev, q.slot, value);
        break;
      case st19_cue_op::step:
        // An empty slot is left alone (see cast_to).
        if (w != 0) guest_rec{m, w}.set(kapu::kObjSubState, value);
        break;
      case st19_cue_op::behaviour:
        if (w != 0) guest_rec{m, w}.set(kapu::kObjBehaviour, value);
        break;
      case st19_cue_op::show:
      case st19_cue_op::hide:
        cast_show(m, ev, q.slot, q.op == st19_cue_op::show);
        break;
      case st19_cue_op::byte:
        if (w != 0) store_u8(m, w + uint32_t(q.offset), value);
        break;
      case st19_cue_op::motion:
        motion(m, value);
        break;
      case st19_cue_op::pose_x:
        store_u32(m, pose_word(kAxisX), uint32_t(int32_t(q.value)) << 16);
        pose_from_words(m);
        break;
      case st19_cue_op::face_a:
        Cast_uv_player_start2(m, kSt19PlayerFaceA, value);
        break;
      case st19_cue_op::face_b:
        Cast_uv_player_start2(m, kSt19PlayerFaceB, value);
        break;
    }
  }
  if (c.back_off && t < 12) {
    store_u32(m, pose_word(kAxisX), load_u32(m, pose_word(kAxisX)) - (3u << 16));
    pose_from_words(m);
  }
  if (c.faces) Cast_uv_player_step2(m, kSt19PlayerFaces);
  return 0;
}

}  // namespace stage_common

PORT_GAME_FILE(st19_event2)
