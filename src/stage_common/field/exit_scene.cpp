#include "src/stage_common/field/exit_scene.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace stage_common {
namespace {

// The event routine's own fields of the event state record.
constexpr field<uint8_t> kEvStep{4};
constexpr field<uint8_t> kEvStepFlag{5};  // cleared when the one-step loop advances
constexpr field<uint8_t> kEvEndNow{10};   // 1: end the scene now
constexpr uint32_t kEndNow = 1;
constexpr uint32_t kScriptEnded = 255;
constexpr uint32_t kCast0 = kapu::kEvCast, kCast1 = kapu::kEvCast + 4, kCast2 = kapu::kEvCast + 8;

enum scene_step : uint32_t { kHold, kWaitRead, kWait, kSetUp, kPlay, kLeave };
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kSceneFileLake = 0x20010013;
constexpr uint32_t kSceneFileForest = 0x2000000E;
constexpr int32_t kWaitFrames = 23;
constexpr uint32_t kSceneFade = 10;
constexpr uint32_t kStepFadeSkipped = 8;
constexpr uint32_t kStepFadeEnded = 20;

constexpr uint32_t kLakeStage = 0x0B;
// Where the scene leaves to: from the lake, and from anywhere else.
struct destination {
  uint32_t stage;
  int32_t x, y, z, facing;
};
constexpr destination kFromLake{0x14, 256, -1, -29440, 0};
constexpr destination kFromForest{0x0E, -3179, -385, 2816, 1024};
constexpr uint32_t kDestRoom = 0;
constexpr uint32_t kArrivalFade = 2;

// The player's scene fields (player work).
constexpr field<uint8_t> kAliveBits{0};
constexpr uint8_t kAlive = 0x01;
constexpr field<uint8_t> kSceneRoutine{12};
constexpr field<uint8_t> kSceneSub{13};
constexpr field<uint8_t> kSceneCount{14};
constexpr field<int32_t> kPlaceX{kapu::kPl00PlacePos16};
constexpr field<int32_t> kPlaceY{kapu::kPl00PlacePos16 + 4};
constexpr field<int32_t> kPlaceZ{kapu::kPl00PlacePos16 + 8};
constexpr field<int16_t> kPlaceXi{kapu::kPl00PlacePos16 + 2};  // the whole units
constexpr field<int16_t> kPlaceYi{kapu::kPl00PlacePos16 + 6};
constexpr field<int16_t> kPlaceZi{kapu::kPl00PlacePos16 + 10};
constexpr field<int16_t> kPlaceFacing = kapu::kPlCarryHeading;
constexpr field<uint8_t> kMotion = kapu::kPl00HoldAnim;
constexpr field<uint16_t> kPoseHalf = kapu::kPl00FaceCells;
constexpr uint32_t kMotionStand = 0, kMotionWalkOut = 12, kMotionWalkIn = 13, kMotionPose = 128;
constexpr int32_t kWalkStep = 5 << 16;
constexpr uint32_t kWalkInFrames = 30;
constexpr uint32_t kRoutineStand = 0;

// The cuts' frames and rooms (in the lake / elsewhere).
struct rooms {
  uint32_t lake, other;
};
constexpr rooms kPlaceRooms{2, 0}, kShowRooms{6, 1}, kBlinkRooms{2, 0}, kStartRooms{7, 2};
constexpr int32_t kOne = 1 << 16;
constexpr int32_t kLakePlace[3] = {-512 * kOne, -257 * kOne, -512 * kOne};
constexpr int32_t kForestPlace[3] = {3072 * kOne, -1 * kOne, 5120 * kOne};
constexpr int32_t kPlaceFacingHalfTurn = 2048;
constexpr int32_t kPlaceStartFrame = 10;
constexpr int32_t kEffectFrame = 5, kCastOnFrame = 114, kCastOffFrame = 172;
constexpr int32_t kHideFrame = 1, kShowFrame = 20;
constexpr int32_t kCastsStepFrame = 15, kWalkOutFrame = 70;
constexpr uint32_t kRoutineWalkIn = 1, kRoutineWalkOut = 2, kRoutinePose = 3;
constexpr uint8_t kCastShown = 0x02;
constexpr field<uint8_t> kCastSwitch{9};

// The effect the cast-show cut spawns (a 72-byte work).
constexpr field<uint8_t> kFxRun{0};
constexpr field<uint8_t> kFxClass{2};
constexpr field<int16_t> kFxParamHalf{kapu::kFxParam0.offset};  // per-class bytes 0 and 1 in one store
constexpr field<uint32_t> kFxPosXY{28};
constexpr field<int16_t> kFxPosZ{32};
constexpr uint32_t kFxPosXYValue = 0xFE920085;  // x 133, y -366
constexpr int32_t kFxZ = -200;

// The scene prop's work.
constexpr field<uint8_t> kPropFlags = kapu::kObjFlags;
constexpr uint8_t kPropSetUp = 0x04;
constexpr field<uint8_t> kPropKind = kapu::kObjSubtype;
constexpr field<uint8_t> kPropState = kapu::kObjState;
constexpr field<uint8_t> kPropSwitch = kapu::kObjBehaviour;
constexpr field<int16_t> kPropAngle{12};
constexpr field<uint16_t> kPropSetupCleared{16};  // cleared at set-up, read by none
constexpr uint32_t kPropMatrix = 24;
constexpr field<int16_t> kPropSlideA{56};
constexpr field<int16_t> kPropSlideB{58};
constexpr field<uint32_t> kPropColour{64};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kPropRunning = 1;
constexpr int32_t kSpinStep = 17;
constexpr int32_t kPropScale = 4096;

uint32_t stage(module_instance* m) { return port::load_u8(m, kapu::kStageByte); }
bool in_lake(module_instance* m) { return stage(m) == kLakeStage; }
int32_t frame(module_instance* m, uint32_t event) {
  return guest_rec{m, event}.get(kapu::kEvStepCount);
}
uint32_t room_of(module_instance* m, const rooms& r) { return in_lake(m) ? r.lake : r.other; }
uint32_t cast(module_instance* m, uint32_t event, uint32_t slot) {
  return load_u32(m, event + slot);
}

// MENDED: the console wrote through an empty cast slot (0) into low memory;
// an empty slot is skipped here (ExitSceneTest.AnEmptyCastSlotIsSkipped).
void cast_flags(module_instance* m, uint32_t work, bool shown) {
  if (work == 0) return;
  const uint32_t f = port::load_u8(m, work);
  store_u8(m, work, shown ? (f | kCastShown) : (f & ~uint32_t(kCastShown)));
}
void cast_switch(module_instance* m, uint32_t work, uint32_t value) {
  if (work == 0) return;
  guest_rec{m, work}.set(kCastSwitch, value);
}
void cast_switch_add(module_instance* m, uint32_t work) {
  if (work == 0) return;
  guest_rec w{m, work};
  w.set(kCastSwitch, w.get(kCastSwitch) + 1);
}

void player_alive(module_instance* m, bool alive) {
  guest_rec p{m, kapu::kPl00Work};
  const uint32_t f = p.get(kAliveBits);
  p.set(kAliveBits, alive ? (f | kAlive) : (f & ~uint32_t(kAlive)));
}
void player_routine(module_instance* m, uint32_t routine) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kSceneRoutine, routine);
  p.set(kSceneSub, 0);
}
void player_place(module_instance* m, const int32_t (&at)[3]) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kPlaceX, at[0]);
  p.set(kPlaceY, at[1]);
  p.set(kPlaceZ, at[2]);
}

// The scene's frame work: the script record, the player's scene routine,
// the request block's position following the player while a room switch
// is pending, the camera path and the timers.
void play_frame(module_instance* m, const exit_scene_tables& c, uint32_t event) {
  Event_step_call(m, event);
  Obj_state_pos_sync(m, action_table{c.player_routines}, kapu::kPl00Work);
  guest_rec r = kapu::stage_change_req(m), p{m, kapu::kPl00Work};
  if (r.get(kapu::kReqState) == kapu::kReqRelocate) {
    r.set(kapu::kReqX, uint32_t(p.get(kPlaceXi)));
    r.set(kapu::kReqY, uint32_t(p.get(kPlaceYi)));
    r.set(kapu::kReqZ, uint32_t(p.get(kPlaceZi)));
    r.set(kapu::kReqFacing, uint32_t(p.get(kPlaceFacing)));
  }
  func_8001EC0C(m);
  func_8001F070(m);
}

void request_next_stage(module_instance* m, uint32_t event) {
  const destination& d = in_lake(m) ? kFromLake : kFromForest;
  guest_rec r = kapu::stage_change_req(m);
  r.set(kapu::kReqState, kapu::kReqRequested);
  r.set(kapu::kReqStage, d.stage);
  r.set(kapu::kReqX, uint32_t(d.x));
  r.set(kapu::kReqY, uint32_t(d.y));
  r.set(kapu::kReqZ, uint32_t(d.z));
  r.set(kapu::kReqRoom, kDestRoom);
  r.set(kapu::kReqFacing, uint32_t(d.facing));
  r.set(kapu::kReqKeep, 0);
  r.set(kapu::kReqFadeIn, kArrivalFade);
  r.set(kapu::kReqFadeOut, kapu::kFadeNone);
  guest_rec{m, event}.set(kapu::kEvActive, 0);
  func_8001D494(m, 0, 1, 0);
  player_alive(m, true);
  func_80042314(m, kapu::kPl00Work);
}

bool fade_running(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

}  // namespace

// The exit scene's event routine, one step a frame: the player held (a
// refusal retries), the music faded, the scene file read, 23 frames, the
// area set-up, the scene played until its script ends or is skipped (then
// fade 10), and after the fades the request for the next stage.
uint32_t Exit_scene_run(module_instance* m, const exit_scene_tables& c, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (e.get(kEvStep)) {
    case kHold:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      func_8001D854(m, kMusicFadeSpeed);
      func_8001B314(m);
      func_8001D58C(m, in_lake(m) ? kSceneFileLake : kSceneFileForest);
      e.set(kEvStep, kWaitRead);
      return 0;
    case kWaitRead:
      if (func_8001D878(m) != 0) {
        e.set(kapu::kEvTimer, uint32_t(kWaitFrames));
        e.set(kEvStep, kWait);
      }
      return 0;
    case kWait: {
      const int32_t left = e.get(kapu::kEvTimer);
      e.set(kapu::kEvTimer, uint32_t(left - 1));
      if (left == 1) e.set(kEvStep, kSetUp);
      return 0;
    }
    case kSetUp:
      call_address(m, c.area_setup, event);
      e.set(kEvStep, kPlay);
      [[fallthrough]];
    case kPlay:
      if (!fade_running(m) &&
          (port::load_u8(m, e.get(kapu::kEvScript)) == kScriptEnded || func_8001DE84(m) != 0)) {
        func_80017C30(m, kSceneFade);
        e.set(kEvStep, kLeave);
      }
      [[fallthrough]];
    case kLeave:
      play_frame(m, c, event);
      if (e.get(kEvStep) == kLeave && !fade_running(m) &&
          port::load_u8(m, kapu::kSoundFadeRequest) == 0)
        request_next_stage(m, event);
      return 0;
    default:
      return 0;
  }
}

// Cut: the player placed at the scene's first point, facing the half turn;
// at frame 10 it starts walking in.
uint32_t Exit_cut_place_player(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t at = frame(m, event);
  if (at == 0) {
    Room_switch_request(m, room_of(m, kPlaceRooms));
    player_place(m, in_lake(m) ? kLakePlace : kForestPlace);
    guest_rec{m, kapu::kPl00Work}.set(kPlaceFacing, uint32_t(kPlaceFacingHalfTurn));
  }
  if (at == kPlaceStartFrame) player_routine(m, kRoutineWalkIn);
  return 0;
}

// Cut: cast 0 shown; at frame 5 an effect; cast 0 switched on at 114 and
// off at 172. Without a free work there is no effect.
uint32_t Exit_cut_cast_show(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t at = frame(m, event);
  const uint32_t actor = cast(m, event, kCast0);
  if (at == 0) {
    Room_switch_request(m, room_of(m, kShowRooms));
    cast_flags(m, actor, true);
  }
  if (at == kEffectFrame) {
    if (const uint32_t fx = func_80031618(m); fx != 0) {
      guest_rec w{m, fx};
      w.set(kFxPosXY, kFxPosXYValue);
      w.set(kapu::kFxParam2, 2);
      w.set(kFxClass, 5);
      w.set(kFxRun, 1);
      w.set(kFxPosZ, uint32_t(kFxZ));
      w.set(kFxParamHalf, 5);
    }
  }
  if (at == kCastOnFrame) cast_switch(m, actor, 1);
  if (at == kCastOffFrame) cast_switch(m, actor, 0);
  return 0;
}

// Cut: cast 0 hidden, the player posed; the player not drawn from frame 1
// to frame 20.
uint32_t Exit_cut_player_blink(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t at = frame(m, event);
  if (at == 0) {
    Room_switch_request(m, room_of(m, kBlinkRooms));
    cast_flags(m, cast(m, event, kCast0), false);
    player_routine(m, kRoutinePose);
  }
  if (at == kHideFrame) player_alive(m, false);
  if (at == kShowFrame) player_alive(m, true);
  return 0;
}

// Cut: casts 1 and 2 shown, the player at the origin standing by; at frame
// 15 the casts step on, at 70 the player walks out.
uint32_t Exit_cut_casts_start(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t at = frame(m, event);
  const uint32_t one = cast(m, event, kCast1), two = cast(m, event, kCast2);
  if (at == 0) {
    cast_flags(m, one, true);
    cast_flags(m, two, true);
    Room_switch_request(m, room_of(m, kStartRooms));
    player_place(m, {0, 0, 0});
    player_routine(m, kRoutineStand);
  }
  if (at == kCastsStepFrame) {
    cast_switch_add(m, one);
    cast_switch_add(m, two);
  }
  if (at == kWalkOutFrame) player_routine(m, kRoutineWalkOut);
  return 0;
}

// An immediate switch to another room of this stage, without a fade, at
// the player's place.
uint32_t Room_switch_request(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec r = kapu::stage_change_req(m);
  r.set(kapu::kReqState, kapu::kReqRelocate);
  r.set(kapu::kReqRoom, room);
  r.set(kapu::kReqKeep, 0);
  r.set(kapu::kReqFadeIn, kapu::kFadeNone);
  r.set(kapu::kReqFadeOut, kapu::kFadeNone);
  r.set(kapu::kReqStage, stage(m));
  return 0;
}

// Player scene routine: stand.
uint32_t Exit_player_stand(module_instance* m, uint32_t player) {
  fn_frame f(m);
  guest_rec p{m, player};
  if (p.get(kSceneSub) == 0) {
    p.set(kSceneSub, 1);
    p.set(kMotion, kMotionStand);
  }
  return 0;
}

// Player scene routine: 30 frames of 5.0 towards negative z, then stand.
uint32_t Exit_player_walk_in(module_instance* m, uint32_t player) {
  fn_frame f(m);
  guest_rec p{m, player};
  if (p.get(kSceneSub) == 0) {
    p.set(kMotion, kMotionWalkIn);
    p.set(kSceneSub, 1);
    p.set(kSceneCount, 0);
    return 0;
  }
  const uint32_t count = (p.get(kSceneCount) + 1) & 0xFF;
  p.set(kSceneCount, count);
  p.set(kPlaceZ, uint32_t(p.get(kPlaceZ) - kWalkStep));
  if (count == kWalkInFrames) {
    p.set(kSceneSub, 0);
    p.set(kSceneRoutine, kRoutineStand);
  }
  return 0;
}

// Player scene routine: walk towards positive z without end.
uint32_t Exit_player_walk_out(module_instance* m, uint32_t player) {
  fn_frame f(m);
  guest_rec p{m, player};
  if (p.get(kSceneSub) == 0) {
    p.set(kSceneSub, 1);
    p.set(kMotion, kMotionWalkOut);
    return 0;
  }
  p.set(kPlaceZ, uint32_t(p.get(kPlaceZ) + kWalkStep));
  return 0;
}

// Player scene routine: the pose (motion 128).
uint32_t Exit_player_pose(module_instance* m, uint32_t player) {
  fn_frame f(m);
  guest_rec p{m, player};
  if (p.get(kSceneSub) == 0) {
    p.set(kPoseHalf, 0);
    p.set(kMotion, kMotionPose);
    p.set(kSceneSub, 1);
  }
  return 0;
}

// A scene prop: bound and grey at set-up; each frame its kind routine, then
// its model matrix, unscaled and turned about z by its angle.
uint32_t Exit_prop_main(module_instance* m, const exit_scene_tables& c, uint32_t prop) {
  fn_frame f(m, kapu::kMatrixSize + 16);
  guest_rec w{m, prop};
  if (w.get(kPropState) == 0) {
    w.set(kPropFlags, w.get(kPropFlags) | kPropSetUp);
    func_8002F9C4(m, prop, prop + kPropKind.offset);
    w.set(kPropColour, kGrey);
    w.set(kPropSetupCleared, 0);
    w.set(kPropState, kPropRunning);
  }
  call_address(m, load_u32(m, c.prop_kinds + 4 * w.get(kPropKind)), prop);
  const uint32_t matrix = prop + kPropMatrix;
  const uint32_t rotation = f.local(0), scale = f.local(kapu::kMatrixSize);
  kapu::matrix_set_identity(m, matrix);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, uint32_t(kPropScale));
  ScaleMatrix(m, matrix, scale);
  kapu::matrix_set_identity(m, rotation);
  RotMatrixZ(m, uint32_t(w.get(kPropAngle)), rotation);
  MulMatrix(m, matrix, rotation);
  return 0;
}

// Prop kind: turns 17 units a frame.
uint32_t Exit_prop_spin(module_instance* m, uint32_t prop) {
  fn_frame f(m);
  guest_rec w{m, prop};
  w.set(kPropAngle, uint32_t(w.get(kPropAngle) + kSpinStep));
  return 0;
}

// Prop kind: turns 17 units a frame while switched on.
uint32_t Exit_prop_spin_when_on(module_instance* m, uint32_t prop) {
  fn_frame f(m);
  guest_rec w{m, prop};
  if (w.get(kPropSwitch) != 0) w.set(kPropAngle, uint32_t(w.get(kPropAngle) + kSpinStep));
  return 0;
}

// Prop kind: the two halfwords ramp (+2, -1); switched off on the frame the
// first reaches 0.
uint32_t Exit_prop_slide(module_instance* m, uint32_t prop) {
  fn_frame f(m);
  guest_rec w{m, prop};
  const int16_t a = int16_t(w.get(kPropSlideA) + 2);
  w.set(kPropSlideA, uint32_t(a));
  w.set(kPropSlideB, uint32_t(w.get(kPropSlideB) - 1));
  if (a == 0) w.set(kPropSwitch, 0);
  return 0;
}

// One step of a cutscene director: the script record runs; at the script's
// end (fade 20), on a skip or an end request (fade 8) the screen fades and
// the director advances. The camera and the timers run in every case.
uint32_t Event_scene_run_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  uint32_t fade = kStepFadeEnded;
  if (e.get(kapu::kEvCut0) != kScriptEnded) {
    Event_step_call(m, event);
    if (func_8001DE84(m) == 0 && e.get(kEvEndNow) != kEndNow) {
      func_8001EC0C(m);
      func_8001F070(m);
      return 0;
    }
    fade = kStepFadeSkipped;
  }
  func_80017C30(m, fade);
  e.set(kEvStepFlag, 0);
  e.set(kEvStep, e.get(kEvStep) + 1);
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

}  // namespace stage_common
