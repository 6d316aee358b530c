// The record routines of stage 17's moving-background scene: at a record's
// first frame they hop rooms, switch, move and re-layer the two background
// models and change the cast; two run timed cues (the player's face cells,
// a camera shake).
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_faces.h"
#include "src/q5_st17/st17_scenes.h"

namespace q5_st17 {

using port::load_u16;
using kapu::kPl00Work;

namespace {

constexpr field<uint8_t> kEvShake{6};
constexpr field<int32_t> kEvRecordFrames = kapu::kEvStepCount;

constexpr uint32_t kBgOn = kapu::kBgAnimate | kapu::kBgDraw;

// Cast fields the records write.
constexpr field<uint8_t> kCastMode{9};
constexpr field<uint8_t> kCastSubState = kapu::kObjSubState;
constexpr field<uint8_t> kCastCue{12};
constexpr field<uint8_t> kCastCounter{13};

constexpr uint32_t kShakeTable = 0x80121978;
constexpr uint32_t kFrameCounter = 0x1F800002;

// Spawn records of the scene.
constexpr uint32_t kSpawn0 = 0x8012123C, kSpawn1 = 0x80121250, kSpawn2 = 0x80121278,
                   kSpawnGroup1 = 0x8012128C, kSpawnGroup2 = 0x801212A0,
                   kSpawnGroup3 = 0x801212B4, kSpawnGroup4 = 0x801212C8, kSpawn3 = 0x801212DC,
                   kSpawnShakeA = 0x801212F0, kSpawnShakeB = 0x80121304;

constexpr uint32_t kStage17 = 0x17;
constexpr uint32_t kNoFades = 0xFFFF;

// The player's place in the face-cell record.
constexpr int32_t kFaceX = -420, kFaceY = 20, kFaceZ = -300;
constexpr int32_t kFaceFacing = 1024;
constexpr uint32_t kFaceMotion = 128;

int32_t frame_of(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kEvRecordFrames); }
guest_rec bg(module_instance* m, uint32_t b) {
  return guest_rec{m, kapu::kBgModelRecs + kapu::kBgModelBytes * b};
}
void bg_on(module_instance* m, uint32_t b, bool on) { bg(m, b).set(kapu::kBgSwitches, on ? kBgOn : 0); }
void bg_layer(module_instance* m, uint32_t b, uint32_t layer) { bg(m, b).set(kapu::kBgLayerEntry, layer); }
// Pose i into background b, turned on, on layer L (L 0: layer unchanged).
void bg_place(module_instance* m, uint32_t i, uint32_t b, uint32_t layer) {
  St17_bg_pose_set(m, i, b);
  bg_on(m, b, true);
  if (layer != 0) bg_layer(m, b, layer);
}

uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) {
  return load_u32(m, ev + kapu::kEvCast + 4 * k);
}
// The cast writes skip an empty slot (0); a slot still naming a freed work
// is not detectable and is written as the console writes it.
void cast_set(module_instance* m, uint32_t ev, uint32_t k, field<uint8_t> f, uint32_t v) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) guest_rec{m, w}.set(f, v);
}
void cast_mode(module_instance* m, uint32_t ev, uint32_t k, uint32_t mode) {
  cast_set(m, ev, k, kCastMode, mode);
  cast_set(m, ev, k, kCastSubState, 0);
}
void cast_count(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kCastCounter, r.get(kCastCounter) + 1);
}
void cast_shown(module_instance* m, uint32_t ev, uint32_t k, bool shown) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  const uint32_t flags = r.get(kapu::kObjFlags);
  r.set(kapu::kObjFlags,
        shown ? (flags | kapu::kObjFlagDrawn) : (flags & ~uint32_t(kapu::kObjFlagDrawn)));
}
void free960(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) func_80031824(m, w);
}
void free1444(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) func_8003187C(m, w);
}
void room(module_instance* m, uint32_t n) { St17_seq1_room_change(m, 0, n); }
void player_shown(module_instance* m, bool shown) {
  guest_rec p{m, kPl00Work};
  const uint32_t flags = p.get(kapu::kPl00Flags);
  p.set(kapu::kPl00Flags, shown ? (flags | 2) : (flags & ~2u));
}

}  // namespace

// Asks for a change of room within stage 0x17.
uint32_t St17_seq1_room_change(module_instance* m, uint32_t, uint32_t n) {
  fn_frame f(m);
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrStage, kStage17);
  r.set(kapu::kScrRoom, n);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, kNoFades);
  store_u32(m, r.addr + kapu::kScrTarget, 0);
  r.set(kapu::kScrTargetZ, 0);
  r.set(kapu::kScrFacingAfter, 0);
  return 0;
}

// QUIRK: every trigger below is an exact frame of the record; a record too
// short for it triggers nothing.
uint32_t St17_seq1_rec_cues(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  switch (frame_of(m, ev)) {
    case 390:
      cast_set(m, ev, 1, kCastCue, 1);
      bg_layer(m, 0, 2);
      break;
    case 480:
      cast_set(m, ev, 0, kCastCue, 1);
      break;
    case 530:
      cast_set(m, ev, 1, kCastCue, 2);
      break;
    default:
      break;
  }
  return 0;
}

// The first sequence's face cues.
uint32_t St17_seq1_rec_face_cues(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  switch (frame_of(m, ev)) {
    case 0:
      room(m, 1);
      break;
    case 1: {
      bg_on(m, 1, false);
      bg_place(m, 5, 0, 6);
      free960(m, ev, 0);
      free1444(m, ev, 1);
      guest_rec p{m, kPl00Work};
      p.set(kapu::kPl00HoldAnim, kFaceMotion);
      const int32_t xyz[3] = {kFaceX, kFaceY, kFaceZ};
      for (uint32_t a = 0; a < 3; ++a) {
        store_u32(m, kPl00Work + kapu::kPl00PlacePos16 + 4 * a, uint32_t(xyz[a]) << 16);
        port::store_u16(m, kPl00Work + kapu::kPl00PlacePos + 2 * a, uint32_t(xyz[a]));
      }
      port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot, 0);
      port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot + 2, uint32_t(kFaceFacing));
      port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot + 4, 0);
      player_shown(m, true);
      Cast_uv_global_start(m, kSt17Global, 0);
      break;
    }
    case 15:
    case 30:
      Cast_uv_global_start(m, kSt17Global, 1);
      break;
    case 50:
      Cast_uv_global_start(m, kSt17Global, 2);
      break;
    case 70:
      Cast_uv_global_start(m, kSt17Global, 0);
      break;
    default:
      break;
  }
  Cast_uv_global_step(m, kSt17GlobalBlock, kPl00Work);
  return 0;
}

// Room 2: backdrop 0 off, the player hidden, a spawn.
uint32_t St17_seq1_rec_room2a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_on(m, 0, false);
  player_shown(m, false);
  func_8001EAE8(m, kSpawn2);
  room(m, 2);
  return 0;
}

// Cast 1 takes mode 2 and its hold counts up.
uint32_t St17_seq1_rec_cast1_mode2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  cast_mode(m, ev, 1, 2);
  cast_count(m, ev, 1);
  return 0;
}

// Room 3: backdrop 1 posed and on, cast 0 freed, a spawn.
uint32_t St17_seq1_rec_room3a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_place(m, 1, 1, 6);
  free1444(m, ev, 0);
  func_8001EAE8(m, kSpawn3);
  room(m, 3);
  return 0;
}

// Room 2: cast 1 hidden, a spawn.
uint32_t St17_seq1_rec_room2b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  cast_shown(m, ev, 1, false);
  func_8001EAE8(m, kSpawn2);
  room(m, 2);
  return 0;
}

// Room 3: cast 0 freed, cast 1 shown.
uint32_t St17_seq1_rec_room3b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  free1444(m, ev, 0);
  cast_shown(m, ev, 1, true);
  room(m, 3);
  return 0;
}

// The backdrops swap, cast 1 freed and a spawn.
uint32_t St17_seq1_rec_bg_swap(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_on(m, 0, false);
  bg_place(m, 2, 1, 0);
  free960(m, ev, 1);
  func_8001EAE8(m, kSpawn0);
  return 0;
}

// The screen shakes.
uint32_t St17_seq1_rec_shake(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (frame_of(m, ev)) {
    case 0:
      bg_on(m, 1, false);
      bg_place(m, 3, 0, 6);
      free960(m, ev, 0);
      func_8001EAE8(m, kSpawnShakeA);
      func_8001EAE8(m, kSpawnShakeB);
      room(m, 1);
      break;
    case 30:
      e.set(kEvShake, e.get(kEvShake) + 1);
      break;
    case 80:
      e.set(kEvShake, 0);
      store_u32(m, kapu::kEventCameraPointY, 0);
      break;
    default:
      break;
  }
  if (e.get(kEvShake) != 0)
    store_u32(m, kapu::kEventCameraPointY, load_u16(m, kShakeTable + 2 * (load_u16(m, kFrameCounter) & 3)) << 16);
  return 0;
}

// Room 3 again.
uint32_t St17_seq1_rec_room3c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  St17_bg_pose_set(m, 12, 0);
  bg_place(m, 6, 1, 2);
  free1444(m, ev, 0);
  free960(m, ev, 1);
  func_8001EAE8(m, kSpawn0);
  room(m, 3);
  return 0;
}

// Room 2: backdrops off, cast 0 freed, a spawn.
uint32_t St17_seq1_rec_room2c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_on(m, 0, false);
  bg_on(m, 1, false);
  free960(m, ev, 0);
  func_8001EAE8(m, kSpawn2);
  room(m, 2);
  return 0;
}

// Room 3 with two posed backdrops, cast 0 freed.
uint32_t St17_seq1_rec_room3d(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_place(m, 13, 0, 0);
  bg_place(m, 7, 1, 2);
  free1444(m, ev, 0);
  func_8001EAE8(m, kSpawn1);
  room(m, 3);
  return 0;
}

// Two backdrop layers posed, cast 1 freed.
uint32_t St17_seq1_rec_layers_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = frame_of(m, ev);
  if (n == 0) {
    bg_place(m, 8, 0, 2);
    bg_place(m, 9, 1, 6);
    free1444(m, ev, 1);
    func_8001EAE8(m, kSpawn0);
  } else if (n == 124) {
    bg_layer(m, 0, 6);
  }
  return 0;
}

// Backdrops off and cast 0 takes mode 5.
uint32_t St17_seq1_rec_cast0_mode5(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_on(m, 0, false);
  bg_on(m, 1, false);
  cast_mode(m, ev, 0, 5);
  return 0;
}

// Two backdrop layers posed, a spawn.
uint32_t St17_seq1_rec_layers_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = frame_of(m, ev);
  if (n == 0) {
    bg_place(m, 11, 0, 2);
    bg_place(m, 10, 1, 6);
    func_8001EAE8(m, kSpawn1);
    cast_mode(m, ev, 0, 6);
  } else if (n == 122) {
    bg_layer(m, 0, 6);
  }
  return 0;
}

// Backdrops off, cast 1 takes mode 4 and cast 0 is freed.
uint32_t St17_seq1_rec_cast1_mode4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  bg_on(m, 0, false);
  bg_on(m, 1, false);
  cast_mode(m, ev, 1, 4);
  free960(m, ev, 0);
  return 0;
}

// Room 2 with its group of five spawned.
uint32_t St17_seq1_rec_room2_group(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  free1444(m, ev, 1);
  for (uint32_t s : {kSpawn2, kSpawnGroup1, kSpawnGroup2, kSpawnGroup3, kSpawnGroup4})
    func_8001EAE8(m, s);
  room(m, 2);
  return 0;
}

// The finale: casts 1 to 4 freed and cast 0 takes mode 6.
uint32_t St17_seq1_rec_finale(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  for (uint32_t k = 1; k <= 4; ++k) free960(m, ev, k);
  cast_set(m, ev, 0, kCastMode, 6);
  cast_count(m, ev, 0);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_seq1_records,
    PORT_FN(0x80117058, St17_seq1_rec_cues),
    PORT_FN(0x801170D4, St17_seq1_rec_face_cues),
    PORT_FN(0x80117264, St17_seq1_rec_room2a),
    PORT_FN(0x801172C0, St17_seq1_rec_cast1_mode2),
    PORT_FN(0x801172F4, St17_seq1_rec_room3a),
    PORT_FN(0x80117370, St17_seq1_rec_room2b),
    PORT_FN(0x801173C4, St17_seq1_rec_room3b),
    PORT_FN(0x80117420, St17_seq1_rec_bg_swap),
    PORT_FN(0x8011748C, St17_seq1_rec_shake),
    PORT_FN(0x801175B4, St17_seq1_rec_room3c),
    PORT_FN(0x80117648, St17_seq1_rec_room2c),
    PORT_FN(0x801176A8, St17_seq1_rec_room3d),
    PORT_FN(0x80117740, St17_seq1_rec_layers_a),
    PORT_FN(0x801177F0, St17_seq1_rec_cast0_mode5),
    PORT_FN(0x80117830, St17_seq1_rec_layers_b),
    PORT_FN(0x801178EC, St17_seq1_rec_cast1_mode4),
    PORT_FN(0x80117948, St17_seq1_rec_room2_group),
    PORT_FN(0x801179C0, St17_seq1_rec_finale),
    PORT_FN(0x80117A40, St17_seq1_room_change))
