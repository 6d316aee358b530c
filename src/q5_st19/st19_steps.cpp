// Stage 19's room steps: the room-switch table, the pair that the shake
// starts with its sparks, and the entrance's placement of the player.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_scene.h"
#include "src/q5_st19/st19_scene_kit.h"

namespace q5_st19 {
namespace {

using kapu::kPl00Work;
using namespace st19_scene;

// The room-switch table in the module's own data: {x, 0, z, facing}.
constexpr uint32_t kRoomSwitchTable = 0x809C0014;
constexpr uint32_t kRoomSwitchBytes = 8;
constexpr field<int16_t> kSwitchX{0};
constexpr field<int16_t> kSwitchZ{4};
constexpr field<int16_t> kSwitchFacing{6};
constexpr uint32_t kThisStage = 0x19;
constexpr uint32_t kNoFades = 0xFFFF;

// The pair slots and the pair's works.
constexpr uint32_t kPairSlots = 0x8011F4A8;
constexpr uint32_t kPairClass = 31;

// The sparks of the shake's start.
constexpr uint32_t kSparkClass = 5;
// Their class's own bytes +12 and +14 (+13 cleared).
constexpr uint32_t kSparkParam0 = 5;
constexpr uint32_t kSparkParam2 = 2;
constexpr int32_t kSparkX = 450;
constexpr int32_t kSparkY = -622;
constexpr int32_t kSparkZ[] = {29, -32};

// The spawn records the steps use.
constexpr uint32_t kSpawnCastSpawn = 0x8011851C;
constexpr uint32_t kSpawnCastB9 = 0x80118530;

// Sounds, fades and the release of every 72-byte work.
constexpr uint32_t kFootstep = 144;
constexpr uint32_t kRumble = 161;
constexpr uint32_t kRumbleChance = 7;
constexpr uint32_t kWalkFade = 14;
constexpr uint32_t kWorks72 = 96;
constexpr uint32_t kReleaseOp = 128;
constexpr int32_t kFootstepEvery = 16;

// The player's three angles at the entrance: x 0, heading 3072, z 0.
constexpr int32_t kEnterHeading = 3072;

bool every16(int32_t t) { return t % kFootstepEvery == 0; }

void footstep(module_instance* m) { Sound_call2(m, kFootstep, kPl00Work + kapu::kPl00PlacePos); }

// The two global channels' script pair n, and one step into the player.
void pair(module_instance* m, uint32_t n) { Cast_uv_global_start(m, kSt19GlobalFaceScripts, n); }
void faces(module_instance* m) { Cast_uv_global_step(m, kSt19GlobalFaces, kPl00Work); }

void spark(module_instance* m, int32_t z) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kapu::kObjFlags, 1);
  e.set(kapu::kObjClass, kSparkClass);
  e.set(kapu::kFxParam0, kSparkParam0);
  e.set(kapu::kFxParam1, 0);
  e.set(kapu::kFxParam2, kSparkParam2);
  guest_rec pos = e.sub(kapu::kSmallPos);
  pos.set(kapu::kSvX, uint32_t(kSparkX));
  pos.set(kapu::kSvY, uint32_t(kSparkY));
  pos.set(kapu::kSvZ, uint32_t(z));
}

}  // namespace

// ---- shared routines ----------------------------------------------------------------

// An immediate change of room within the stage.
uint32_t St19_room_switch(module_instance* m, uint32_t n, uint32_t room) {
  fn_frame f(m);
  guest_rec place{m, kRoomSwitchTable + kRoomSwitchBytes * n};
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrStage, kThisStage);
  r.set(kapu::kScrRoom, room);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, kNoFades);
  r.set(kapu::kScrTargetX, uint32_t(place.get(kSwitchX)));
  r.set(kapu::kScrTargetZ, uint32_t(place.get(kSwitchZ)));
  r.set(kapu::kScrFacingAfter, uint32_t(place.get(kSwitchFacing)));
  r.set(kapu::kScrTargetY, 0);
  return 0;
}

// Spawns a pair of face effects.
uint32_t St19_pair_spawn(module_instance* m, uint32_t a) {
  fn_frame f(m);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t fx = func_80031618(m);
    // A full pool leaves 0 in the slot.
    store_u32(m, kPairSlots + 4 * k, fx);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    e.set(kapu::kFxParam0, k);
    e.set(kapu::kFxParam1, 0);
    e.set(kapu::kFxParam2, 0);
    e.set(kapu::kFxParam3, 1);
    e.set(kapu::kObjSubtype, a);
    e.set(kapu::kObjClass, kPairClass);
    e.set(kapu::kObjFlags, 1);
    e.set(kapu::kObjBehaviour, k);
    e.set(kapu::kObjSubState, 0);
  }
  return 0;
}

// ---- step routines ------------------------------------------------------------------

// The player walks in from the side, is placed and shown at frame 235 and
// walks on with footsteps.
uint32_t St19_step_player_enter(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec p{m, kPl00Work};
  if (t == 235) {
    motion(m, 128);
    pose_set(m, kAxisY, 0);
    pose_set(m, kAxisZ, 100);
    guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
    rot.set(kapu::kSvX, 0);
    rot.set(kapu::kSvY, uint32_t(kEnterHeading));
    rot.set(kapu::kSvZ, 0);
    p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    pose_set(m, kAxisX, -447);
  } else {
    pose_half_add(m, kAxisX, 3);
  }
  pose_follow(m, kAxisX);
  if (t >= 236 && every16(t)) footstep(m);
  faces(m);
  return 0;
}

// The walk with its face cues.
uint32_t St19_step_walk_faces(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    pose_set(m, kAxisX, -850);
    pair(m, 1);
  }
  if (t == 20 || t == 70) pair(m, 2);
  if (t == 60) pair(m, 3);
  if (t == 90) pair(m, 4);
  pose_add(m, kAxisX, 4);
  if (every16(t)) footstep(m);
  faces(m);
  return 0;
}

// Face cues 5 to 8 with footsteps.
uint32_t St19_step_faces_5_8(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    pose_set(m, kAxisX, -200);
    motion(m, 129);
    pair(m, 5);
  }
  if (t == 2 || t == 8) footstep(m);
  if (t == 10) pair(m, 6);
  if (t == 40) pair(m, 7);
  if (t == 58) pair(m, 5);
  if (t == 110) {
    motion(m, 130);
    pair(m, 8);
  }
  faces(m);
  return 0;
}

// Casts 2 and 3 start, a spawn at frame 58.
uint32_t St19_step_cast_spawn(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    cast_to(m, ev, 2, 1);
    cast_to(m, ev, 3, 1);
    pair(m, 9);
  }
  if (t == 58) {
    func_8001EAE8(m, kSpawnCastSpawn);
    cast_to(m, ev, 0, 0);
  }
  faces(m);
  return 0;
}

// Cast 0 takes behaviour 2.
uint32_t St19_step_cast_b2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    pose_set(m, kAxisY, -5);
    cast_to(m, ev, 0, 2);
  }
  return 0;
}

// Face cue 10.
uint32_t St19_step_face_10(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    motion(m, 131);
    pair(m, 10);
  }
  faces(m);
  return 0;
}

// Face cues 10 to 12.
uint32_t St19_step_faces_10_12(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    cast_to(m, ev, 0, 3);
    pair(m, 10);
  }
  if (t == 10) {
    motion(m, 132);
    pair(m, 11);
  }
  if (t == 20) pair(m, 12);
  faces(m);
  return 0;
}

// The three steps that place the player at x -300 and give cast 0 its
// next behaviour.
namespace {
uint32_t place_and_cue(module_instance* m, uint32_t ev, uint32_t behaviour) {
  if (frame_of(m, ev) == 0) {
    pose_set(m, kAxisX, -300);
    cast_to(m, ev, 0, behaviour);
  }
  return 0;
}
}  // namespace

// Cast 0 takes behaviour 4.
uint32_t St19_step_cast_b4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  return place_and_cue(m, ev, 4);
}

// Face cue 14.
uint32_t St19_step_face_14(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    pose_set(m, kAxisX, -180);
    pair(m, 14);
  }
  faces(m);
  return 0;
}

// Face cues 15 to 17.
uint32_t St19_step_faces_15_17(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 5) {
    pose_set(m, kAxisY, -7);
    motion(m, 133);
    pair(m, 15);
    cast_to(m, ev, 0, 5);
  }
  if (t == 10) pair(m, 16);
  if (t == 92) pair(m, 17);
  faces(m);
  return 0;
}

// Cast 0 takes behaviour 6.
uint32_t St19_step_cast_b6(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  return place_and_cue(m, ev, 6);
}

// Face cues 17 and 18.
uint32_t St19_step_faces_17_18(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    pose_set(m, kAxisX, -180);
    motion(m, 134);
    pair(m, 17);
    cast_to(m, ev, 0, 7);
  }
  if (t == 20) pair(m, 18);
  faces(m);
  return 0;
}

// Cast 0 takes behaviour 8.
uint32_t St19_step_cast_b8(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  return place_and_cue(m, ev, 8);
}

// Cast 0 takes behaviour 9 and is released at frame 610.
uint32_t St19_step_cast_b9(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    pose_set(m, kAxisZ, 300);
    motion(m, 132);
    cast_to(m, ev, 0, 9);
    func_8001EAE8(m, kSpawnCastB9);
  }
  if (t == 610) {
    const uint32_t w = cast_work(m, ev, 1);
    // MENDED: the console released whatever slot 1 held, an empty slot
    // too; an empty slot is left alone
    // (St19SceneTest.StepsLeaveEmptyCastSlotsAlone).
    if (w != 0) func_8003187C(m, w);
  }
  return 0;
}

// Cast 0 takes behaviour 10.
uint32_t St19_step_cast_b10(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    pose_set(m, kAxisX, -240);
    pose_set(m, kAxisZ, 100);
    pair(m, 0);
    cast_to(m, ev, 0, 10);
  }
  faces(m);
  return 0;
}

// Cast 0 takes behaviours 11 and 12.
uint32_t St19_step_cast_b11_12(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) cast_to(m, ev, 0, 11);
  if (t == 130) cast_to(m, ev, 0, 12);
  return 0;
}

// Face cues 20 to 25.
uint32_t St19_step_faces_20_25(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    motion(m, 135);
    pair(m, 20);
  }
  if (t == 24) pair(m, 25);
  if (t == 74 || t == 100) pair(m, 21);
  faces(m);
  return 0;
}

// Cast 0 takes behaviour 13.
uint32_t St19_step_cast_b13(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) cast_to(m, ev, 0, 13);
  return 0;
}

// The machines wake (casts 2 and 3), two sparks fly at frame 10, and from
// frame 60 the camera shakes.
uint32_t St19_step_shake_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec e{m, ev};
  if (t == 0) {
    cast_to(m, ev, 2, 2);
    cast_to(m, ev, 3, 2);
  }
  if (t == 10)
    for (int32_t z : kSparkZ) spark(m, z);
  if (t == 60) e.set(kShakeOn, e.get(kShakeOn) + 1);
  if (e.get(kShakeOn) != 0) shake(m, kShakeFull);
  return 0;
}

// Room 0 with casts 2 and 3 hidden; the screen shakes.
uint32_t St19_step_shake_room0(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    cast_show(m, ev, 2, false);
    cast_show(m, ev, 3, false);
    St19_room_switch(m, 0, 0);
  }
  shake(m, kShakeDouble);
  return 0;
}

// Room 1 with its face cues; the screen shakes.
uint32_t St19_step_shake_room1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    motion(m, 137);
    pair(m, 22);
    St19_room_switch(m, 1, 1);
  }
  if (t == 10) pair(m, 23);
  if (t == 50) motion(m, 136);
  shake(m, kShakeFull);
  if (t > 50) pose_add(m, kAxisZ, 3);
  faces(m);
  return 0;
}

// Casts 2 and 3 shown; the screen shakes.
uint32_t St19_step_shake_cast_show(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    cast_show(m, ev, 2, true);
    cast_show(m, ev, 3, true);
    cast_to(m, ev, 2, 1);
    cast_to(m, ev, 3, 1);
  }
  if (t == 60) cast_to(m, ev, 2, 3);
  shake(m, kShakeDouble);
  return 0;
}

// The machines go, the player is put into room 0 far down the hall and
// walks 24 a frame up to frame 99 while the ground rumbles.
uint32_t St19_step_shake_walk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    for (uint32_t k : {2u, 3u}) {
      const uint32_t w = cast_work(m, ev, k);
      // MENDED: the console released whatever the slot held, an empty slot
      // too; an empty slot is left alone
      // (St19SceneTest.StepsLeaveEmptyCastSlotsAlone).
      if (w != 0) func_80031824(m, w);
    }
    pose_half_set(m, kAxisZ, -3330);
    motion(m, 1);
    St19_room_switch(m, 2, 0);
  }
  if (t == 80) motion(m, 48);
  if (t == 85) func_80017C30(m, kWalkFade);
  shake(m, kShakeDouble);
  if (t >= 81 && (rand(m) & kRumbleChance) == 0) Sound_call(m, kRumble, 0, 0);
  if (t <= 99) pose_add(m, kAxisZ, 24);
  return 0;
}

// A pair of effects; casts 2 and 3 take behaviour 5.
uint32_t St19_step_pair1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 1) {
    St19_pair_spawn(m, 1);
    cast_to(m, ev, 2, 5);
    cast_to(m, ev, 3, 5);
  }
  shake(m, kShakeDouble);
  return 0;
}

// Every 72-byte work goes and a new pair comes; the half-strength shake
// ends at frame 70 with the camera point back at 0.
uint32_t St19_step_shake_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  guest_rec e{m, ev};
  if (t == 0) {
    Obj_work_flag_change(m, kWorks72, kReleaseOp);
    St19_pair_spawn(m, 2);
  }
  if (t == 70) {
    e.set(kShakeOn, 0);
    store_u32(m, kEventCameraPointY, 0);
  }
  if (e.get(kShakeOn) != 0) shake(m, kShakeHalf);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_steps,
    PORT_FN(0x801108C8, St19_step_player_enter),
    PORT_FN(0x801109C0, St19_step_walk_faces),
    PORT_FN(0x80110AC0, St19_step_faces_5_8),
    PORT_FN(0x80110BD0, St19_step_cast_spawn),
    PORT_FN(0x80110C88, St19_step_cast_b2),
    PORT_FN(0x80110CCC, St19_step_face_10),
    PORT_FN(0x80110D14, St19_step_faces_10_12),
    PORT_FN(0x80110DAC, St19_step_cast_b4),
    PORT_FN(0x80110DF0, St19_step_face_14),
    PORT_FN(0x80110E44, St19_step_faces_15_17),
    PORT_FN(0x80110F00, St19_step_cast_b6),
    PORT_FN(0x80110F44, St19_step_faces_17_18),
    PORT_FN(0x80110FE0, St19_step_cast_b8),
    PORT_FN(0x80111024, St19_step_cast_b9),
    PORT_FN(0x801110B4, St19_step_cast_b10),
    PORT_FN(0x80111144, St19_step_cast_b11_12),
    PORT_FN(0x8011119C, St19_step_faces_20_25),
    PORT_FN(0x8011122C, St19_step_cast_b13),
    PORT_FN(0x8011125C, St19_step_shake_start),
    PORT_FN(0x801113C4, St19_step_shake_room0),
    PORT_FN(0x80111458, St19_step_shake_room1),
    PORT_FN(0x80111564, St19_step_shake_cast_show),
    PORT_FN(0x80111634, St19_step_shake_walk),
    PORT_FN(0x801119DC, St19_step_pair1),
    PORT_FN(0x80111A78, St19_step_shake_end),
    PORT_FN(0x80111B1C, St19_room_switch),
    PORT_FN(0x80111DE4, St19_pair_spawn))
