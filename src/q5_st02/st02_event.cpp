#include "src/q5_st02/prelude.h"
#include "src/q5_st02/st02_event.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/scene_steps.h"
#include "src/stage_common/event_stage_start.h"
#include "src/q5_st02/st02_steps.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st02 {

using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {


// Stage data: the camera path list, the five cast spawn records, the
// script, the shake offsets and the families' routine tables.
constexpr uint32_t kCameraPaths = 0x80106C30;
constexpr uint32_t kCastSpawns = 0x80107328;
constexpr uint32_t kCastSpawnBytes = 20;
constexpr uint32_t kCastCount = 5;
constexpr uint32_t kScript = 0x8010738C;
constexpr uint32_t kShakeY = 0x801074B4;  // four u16
constexpr uint32_t kShakeX = 0x801074BC;  // two u16
constexpr uint32_t kSlideTurnSteps = 0x801074C0;
constexpr uint32_t kZDriftSteps = 0x801074CC;
constexpr uint32_t kForwardTurnSteps = 0x801074D8;
constexpr uint32_t kBankTurnSteps = 0x801074E4;
constexpr uint32_t kDiveSteps = 0x801074F4;
constexpr uint32_t kBobBehaviours = 0x80107504;
constexpr uint32_t kVariantStates = 0x80107520;

// The event's steps.
constexpr field<uint8_t> kEvStep{4};
enum event_step : uint8_t {
  kHold = 0,
  kSoundFile = 1,
  kCdWait = 2,
  kCountdown = 3,
  kSetUp = 4,
  kEndTest = 5,
  kPlay = 6,
};
constexpr uint32_t kSoundFileId = 0x20000004;
constexpr int32_t kCountdownFrames = 20;
constexpr uint32_t kFadeIn = 2, kFadeOut = 10;
constexpr uint8_t kShownAndRunning = 0x03;
constexpr uint8_t kRunning = 0x01;
constexpr uint32_t kFlagStageEvent = 1536;
constexpr uint32_t kFlag0 = 0;  // cleared as the event leaves; stage 03's second scene sets it
constexpr uint32_t kCdMode = 0, kCdCommand = 1;
// The request: stage 03, room 01, departure fade 2, no arrival fade.
constexpr uint8_t kNextStage = 3, kNextRoom = 1;
constexpr uint16_t kLeaveFades = 0xFF02;
// The shake: modes and the camera point's words.
enum shake_mode : uint8_t { kShakeNone = 0, kShakeVertical = 1, kShakeHorizontal = 2 };
constexpr uint32_t kCameraPointX = kapu::kEventCamera + kapu::kEcOrigin;

// The set-up's works: the screen-effect work, the scene models' spawner and
// four class-4 works (subtypes 10 to 13), all kept across room switches.
constexpr uint32_t kScreenFxPos = 0x00400050;  // x 80, y 64
constexpr uint16_t kScreenFxCounters = 0x0101;
constexpr uint8_t kScreenFxClass = 1;
constexpr uint8_t kSceneModelsClass = 6;
constexpr field<uint8_t> kEveSpawned{15};
constexpr uint16_t kSceneWorkKinds[] = {0x0A04, 0x0B04, 0x0C04, 0x0D04};
constexpr uint8_t kKeepBit = 0x20;
constexpr field<uint16_t> kObjCounters{12};

// Fields of the model objects.
constexpr field<uint8_t> kCounter{12};
constexpr field<int8_t> kCounterSigned{12};
constexpr field<uint8_t> kBoundVariant{13};
constexpr field<int32_t> kAngleX16{68};
constexpr field<int32_t> kHeading16{72};
constexpr field<int32_t> kAngleZ16{76};
constexpr field<int16_t> kAngleXWhole{70};
constexpr field<int16_t> kHeadingWhole{74};
constexpr field<int16_t> kAngleZWhole{78};
constexpr field<int16_t> kPoseX = kapu::kObjAngleX;
constexpr field<uint32_t> kPoseXY{84};
constexpr field<int16_t> kPoseHeading = kapu::kObjHeading;
constexpr field<int16_t> kPoseZ = kapu::kObjAngleZ;
constexpr uint32_t kScaleColour = 344;  // scale x, y, z and colour in one 64-bit store
constexpr uint32_t kScaleHalfDim = 0x02000200, kColourHalfDim = 0x21080200;
constexpr uint32_t kColourNormal = 0x42100200;

// The slide and turn: 180 frames of four steps.
constexpr int32_t kSlideAngleX = int32_t(0xFF9C0000), kSlideHeading = int32_t(0xF4000000),
                  kSlideAngleZ = 0x01000000;
constexpr uint8_t kSlideFrames = 180;
constexpr double kSlideStepX = -233016.888918016;
constexpr double kSlideStepAngleX = 36408.88918016;
constexpr double kSlideStepHeading = 279620.26622976;
constexpr double kSlideStepAngleZ = -93206.755540992;

constexpr int32_t kZDrift = 825210;

constexpr uint8_t kForwardFrames = 75;
constexpr int16_t kForwardTurn = 5;
constexpr uint32_t kForwardSpeed = 256;

constexpr int32_t kBankAngleZ = int32_t(0xFF000000), kBankHeading = 0x04000000;
constexpr uint8_t kBankFrames = 45;
constexpr int32_t kBankHeadingStep = 1564125, kBankAngleZStep = 1118481;

constexpr int32_t kDiveHeading = 0x08000000;
constexpr int8_t kDiveTrailFrom = 70;
constexpr uint8_t kDiveDrop = 90, kDiveRunFrom = 100, kDiveRunFrames = 50;
constexpr int32_t kDiveZ = 0x00A00000, kDiveY = 0x000A0000;

// The trail spawns: offsets x, y, z and the effect's subtype.
struct trail { int32_t x, y, z; uint32_t subtype; };
constexpr trail kWingTrails[] = {{400, -100, 0, 1}, {-400, -100, 200, 1}};
constexpr trail kDropTrails[] = {{0, 500, 400, 0}, {-100, 500, 400, 0}, {100, 500, 400, 0}};
constexpr trail kRunTrails[] = {{0, 500, 300, 0}, {-100, 500, 300, 0}, {100, 500, 300, 0}};
constexpr int32_t kDropX = 0, kDropY = 500, kDropZ = 600;

constexpr int32_t kBobShift = 6;
constexpr int32_t kBobHeight = 800;

// The 80-byte work at a turned offset.
constexpr uint8_t kObj80Class = 13;
constexpr uint32_t kObj80Pos = 56;
constexpr field<uint32_t> kObj80Colour{64};
constexpr uint32_t kNeutralColour = 0x00808080;
constexpr uint32_t kMatrixBytes = 32, kVectorBytes = 8;
constexpr int16_t kOne = 4096;

// Every 4th frame: the frame counter's two low bits both set.
bool fourth_frame(module_instance* m) { return (load_u16(m, kapu::kFrameCounter) & 3) == 3; }

uint32_t run_substate(module_instance* m, uint32_t table, uint32_t work) {
  return run_state(m, table, work, kapu::kObjSubState.offset);
}

void next_substate(guest_rec& w) {
  w.set(kapu::kObjSubState, uint8_t(w.get(kapu::kObjSubState) + 1));
}
void next_state(guest_rec& w) { w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1)); }

// The pose angles from the integer halves of the angle accumulators.
void copy_angles(guest_rec& w) {
  w.set(kPoseX, w.get(kAngleXWhole));
  w.set(kPoseHeading, w.get(kHeadingWhole));
  w.set(kPoseZ, w.get(kAngleZWhole));
}

void refresh_position(module_instance* m, uint32_t work) {
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

void scale_and_colour(module_instance* m, uint32_t work, uint32_t colour_word) {
  store_u32(m, work + kScaleColour, kScaleHalfDim);
  store_u32(m, work + kScaleColour + 4, colour_word);
}

void spawn_trails(module_instance* m, uint32_t work, const trail* t, size_t n) {
  for (size_t i = 0; i < n; ++i)
    St02_effect_spawn(m, work, uint32_t(t[i].x), uint32_t(t[i].y), uint32_t(t[i].z), t[i].subtype);
}
template <size_t N>
void spawn_trails(module_instance* m, uint32_t work, const trail (&t)[N]) {
  spawn_trails(m, work, t, N);
}

// A counter byte counted down; true when it has reached 0, and then
// reloaded with `reload` and the sub-state moved on.
void countdown_reload(guest_rec& w, uint8_t reload) {
  const uint8_t left = uint8_t(w.get(kCounter) - 1);
  w.set(kCounter, left);
  if (left == 0) {
    w.set(kCounter, reload);
    next_substate(w);
  }
}

// The request for stage 03, room 01, the event's flags cleared, the event
// ended and the player given back.
void leave(module_instance* m, guest_rec& e) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, uint8_t(kapu::kScrRequestWithFades));
  req.set(kapu::kScrStage, kNextStage);
  req.set(kapu::kScrRoom, kNextRoom);
  store_u32(m, kapu::kStageChangeReq + kapu::kScrTarget, 0);
  req.set(kapu::kScrTargetZ, 0);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kLeaveFades);
  Sce_flag_off(m, kFlagStageEvent);
  Sce_flag_off(m, kFlag0);
  e.set(kapu::kEvActive, 0);
  func_8001D494(m, kCdMode, kCdCommand, 0);
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) | kRunning));
  func_80042314(m, kapu::kPl00Work);
}

// One frame of the script's play: the step, the camera path, the tint and
// the shake, the timers; the leave once the fade-out has finished.
void play(module_instance* m, guest_rec& e, uint32_t ev) {
  Event_step_call(m, ev);
  func_8001EC0C(m);
  if (load_u8(m, kSt02TintOn) != 0)
    Event_stage_screen_tint(m, load_u8(m, kSt02TintRed), load_u8(m, kSt02TintGreen),
                     load_u8(m, kSt02TintBlue), load_u8(m, kSt02TintMode));
  const uint32_t frame = load_u16(m, kapu::kFrameCounter);
  switch (load_u8(m, kSt02ShakeMode)) {
    case kShakeNone:
      store_u32(m, kapu::kEventCameraPointY, 0);
      break;
    case kShakeVertical:
      store_u32(m, kapu::kEventCameraPointY, uint32_t(load_u16(m, kShakeY + 2 * (frame & 3))) << 16);
      break;
    case kShakeHorizontal:
      store_u32(m, kCameraPointX, uint32_t(load_u16(m, kShakeX + 2 * (frame & 1))) << 16);
      break;
    default:
      break;
  }
  func_8001F070(m);
  if (e.get(kEvStep) == kPlay && fade_idle(m)) leave(m, e);
}

}  // namespace

// QUIRK: the console's conversion of the double sum: toward zero, and
// -2^31 for a sum out of range (not trunc_s32, which traps).
int32_t add_truncated(int32_t value, double step) {
  const double sum = double(value) + step;
  if (sum >= 2147483648.0 || sum <= -2147483648.0) return INT32_MIN;
  return int32_t(sum);
}

// The event's set-up: the fixed camera point and path, the five cast
// works, the screen-effect work, the scene models' spawner and four scene
// works, no shake, and the script.
uint32_t St02_event_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kCameraPaths);
  for (uint32_t k = 0; k < kCastCount; ++k) func_8001EAE8(m, kCastSpawns + kCastSpawnBytes * k);
  if (const uint32_t fx = func_80031618(m); fx != 0) {
    store_u32(m, kSt02ScreenFx, fx);
    guest_rec w{m, fx};
    store_u32(m, fx + kapu::kObjPos16, kScreenFxPos);
    w.set(kObjCounters, kScreenFxCounters);
    w.set(kapu::kObjClass, kScreenFxClass);
    w.set(kapu::kObjFlags, 1);
  }
  if (const uint32_t models = func_800316BC(m); models != 0) {
    guest_rec w{m, models};
    w.set(kEveSpawned, 0);
    w.set(kapu::kObjClass, kSceneModelsClass);
    w.set(kapu::kObjFlags, 1);
    w.set(kapu::kObjRunFlags, uint8_t(w.get(kapu::kObjRunFlags) | kKeepBit));
  }
  for (uint16_t kind : kSceneWorkKinds) {
    const uint32_t work = func_800316BC(m);
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kapu::kObjClassSubtype, kind);
    w.set(kapu::kObjFlags, 1);
    w.set(kapu::kObjRunFlags, uint8_t(w.get(kapu::kObjRunFlags) | kKeepBit));
  }
  store_u8(m, kSt02ShakeMode, kShakeNone);
  guest_rec{m, ev}.set(kapu::kEvScript, kScript);
  return 0;
}

// The stage's event: the player's hold (hidden), the CD read, the drive's
// start and 20 frames, the fade-in, the set-up; then the script's play
// until its end record or a skip (tested while no fade runs) starts the
// fade-out, and once it has finished the request for stage 03.
uint32_t St02_event_main(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case kHold:
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) & ~kShownAndRunning));
        e.set(kEvStep, kSoundFile);
      }
      break;
    case kSoundFile:
      func_8001D58C(m, kSoundFileId);
      e.set(kEvStep, kCdWait);
      break;
    case kCdWait:
      if (cd_reading_starts_count(m, e, kCountdownFrames)) e.set(kEvStep, kCountdown);
      break;
    case kCountdown:
      if (countdown_out(e)) {
        func_80017C30(m, kFadeIn);
        e.set(kEvStep, kSetUp);
      }
      break;
    case kSetUp:
      St02_event_setup(m, ev);
      e.set(kEvStep, kEndTest);
      [[fallthrough]];
    case kEndTest:
      if (ends_or_skipped(m, e)) {
        func_80017C30(m, kFadeOut);
        e.set(kEvStep, kPlay);
      }
      [[fallthrough]];
    case kPlay:
      play(m, e, ev);
      break;
    default:
      break;
  }
  return 0;
}

// The model's set-up state: its first model entry, half-dim colour at
// normal size, animation 0.
uint32_t St02_model_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  scale_and_colour(m, work, kColourHalfDim);
  func_800322A8(m, work, 0, 0);
  next_state(w);
  return 0;
}

// A posed model's frame: position, animation and part matrices.
uint32_t St02_model_pose_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  refresh_position(m, work);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// The sliding turn's start: its fine position and a 180-frame count.
uint32_t St02_slide_turn_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAngleX16, kSlideAngleX);
  w.set(kHeading16, kSlideHeading);
  w.set(kAngleZ16, kSlideAngleZ);
  w.set(kCounter, kSlideFrames);
  next_substate(w);
  return 0;
}

// One of 180 frames: x and three angles each a step further, the sums
// truncated toward zero.
uint32_t St02_slide_turn_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t left = uint8_t(w.get(kCounter) - 1);
  w.set(kCounter, left);
  w.set(kapu::kObjPos16X, add_truncated(w.get(kapu::kObjPos16X), kSlideStepX));
  w.set(kAngleX16, add_truncated(w.get(kAngleX16), kSlideStepAngleX));
  w.set(kHeading16, add_truncated(w.get(kHeading16), kSlideStepHeading));
  w.set(kAngleZ16, add_truncated(w.get(kAngleZ16), kSlideStepAngleZ));
  if (left == 0) next_substate(w);
  return 0;
}

// The sliding turn's frame: its sub-state routine, the angles and the position.
uint32_t St02_slide_turn_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_substate(m, kSlideTurnSteps, work);
  guest_rec w{m, work};
  copy_angles(w);
  refresh_position(m, work);
  return 0;
}

// Moves a work to its next sub-state.
uint32_t St02_substate_advance(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  next_substate(w);
  return 0;
}

// Drifts the work 12.59 units toward -z a frame; it never moves on.
uint32_t Obj_z_drift_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z) - kZDrift);
  return 0;
}

// The z drift's frame: its sub-state routine and the position.
uint32_t St02_z_drift_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_substate(m, kZDriftSteps, work);
  refresh_position(m, work);
  return 0;
}

// The forward turn's start: a 75-frame count, level and facing 0.
uint32_t St02_forward_turn_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCounter, kForwardFrames);
  w.set(kPoseXY, 0);
  w.set(kPoseZ, 0);
  next_substate(w);
  return 0;
}

// 75 frames on, the heading turning 5 a frame (also after the last one).
uint32_t St02_forward_turn_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t old = w.get(kCounter);
  w.set(kCounter, uint8_t(old - 1));
  if (old == 1) next_substate(w);
  w.set(kPoseHeading, int16_t(w.get(kPoseHeading) + kForwardTurn));
  return 0;
}

// The forward turn's frame: its sub-state routine, then a step of 256 along its heading.
uint32_t St02_forward_turn_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_substate(m, kForwardTurnSteps, work);
  func_8002FEA4(m, work, kForwardSpeed, 0, 0);
  return 0;
}

// The banking turn's start: its fine position and a one-frame count.
uint32_t St02_bank_turn_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAngleZ16, kBankAngleZ);
  w.set(kAngleX16, 0);
  w.set(kHeading16, kBankHeading);
  w.set(kCounter, 1);
  next_substate(w);
  return 0;
}

// The banking turn waits out its count, then 45 more frames in its next sub-state.
uint32_t St02_bank_turn_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  countdown_reload(w, kBankFrames);
  return 0;
}

// 45 frames of turning left and banking.
uint32_t St02_bank_turn_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  countdown_reload(w, kBankFrames);
  w.set(kHeading16, w.get(kHeading16) - kBankHeadingStep);
  w.set(kAngleZ16, w.get(kAngleZ16) + kBankAngleZStep);
  return 0;
}

// The banking turn's frame: its sub-state routine, angles and position, with a trail of effects
// every fourth frame.
uint32_t St02_bank_turn_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_substate(m, kBankTurnSteps, work);
  guest_rec w{m, work};
  copy_angles(w);
  refresh_position(m, work);
  if (fourth_frame(m)) spawn_trails(m, work, kWingTrails);
  return 0;
}

// The dive's start: its fine position and the count at 0.
uint32_t St02_dive_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAngleZ16, 0);
  w.set(kAngleX16, 0);
  w.set(kHeading16, kDiveHeading);
  w.set(kCounter, 0);
  next_substate(w);
  return 0;
}

// The drop: trails every other frame from 70, the 80-byte work at 90, on
// at 100 with 50 frames to run; down and forward every frame.
uint32_t St02_dive_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t old = w.get(kCounter);
  const uint8_t now = uint8_t(old + 1);
  w.set(kCounter, now);
  if (int8_t(now) >= kDiveTrailFrom && (old & 1) == 0) spawn_trails(m, work, kDropTrails);
  if (now == kDiveDrop) St02_obj80_spawn_rotated(m, work, kDropX, kDropY, kDropZ);
  if (now == kDiveRunFrom) {
    w.set(kCounter, kDiveRunFrames);
    next_substate(w);
  }
  w.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z) + kDiveZ);
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) + kDiveY);
  return 0;
}

// The run: forward every frame, trails every other frame until the count
// runs out.
uint32_t St02_dive_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t old = w.get(kCounter);
  w.set(kCounter, uint8_t(old - 1));
  w.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z) + kDiveZ);
  if (old == 1) {
    next_substate(w);
  } else if ((old & 1) == 0) {
    spawn_trails(m, work, kRunTrails);
  }
  return 0;
}

// The dive's frame: its sub-state routine with a trail of effects every fourth frame, then angles
// and position.
uint32_t St02_dive_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_substate(m, kDiveSteps, work);
  if (fourth_frame(m)) spawn_trails(m, work, kWingTrails);
  guest_rec w{m, work};
  copy_angles(w);
  refresh_position(m, work);
  return 0;
}

// Bobs 50 units up and down around y 0 with a period of 64 frames.
uint32_t St02_bob_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    w.set(kapu::kObjSubState, 1);
    w.set(kCounter, 0);
  } else {
    w.set(kCounter, uint8_t(w.get(kCounter) + 1));
    const int32_t angle = int32_t(w.get(kCounterSigned)) << kBobShift;
    w.set(kapu::kObjPos16Y, int32_t(rsin(m, uint32_t(angle))) * kBobHeight);
  }
  refresh_position(m, work);
  return 0;
}

// The bobbing model's behaviour, animation and part matrices.
uint32_t St02_bob_behaviour_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kBobBehaviours, work, kapu::kObjBehaviour.offset);
  func_80032538(m, work);
  func_800334C4(m, work);
  return 0;
}

// The bobbing model's frame: set-up in state 0, then its behaviour.
uint32_t St02_bob_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) return St02_model_init(m, work);
  return St02_bob_behaviour_step(m, work);
}

// The variant model's set-up: level, scale and colour, then its first step.
uint32_t St02_variant_model_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kPoseXY, 0);
  w.set(kPoseZ, 0);
  scale_and_colour(m, work, kColourNormal);
  next_state(w);
  return St02_variant_model_step(m, work);
}

// Binds the model of the variant asked for in byte +12 when it is not the
// one bound last.
uint32_t St02_variant_model_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCounter) != w.get(kBoundVariant)) {
    func_8002F9C4(m, work, work + kCounter.offset);
    func_800322A8(m, work, 0, 0);
  }
  w.set(kBoundVariant, w.get(kCounter));
  return 0;
}

// The variant model's frame: its state routine, position, animation and part matrices.
uint32_t St02_variant_model_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kVariantStates, work, kapu::kObjState.offset);
  refresh_position(m, work);
  func_80032538(m, work);
  func_800334C4(m, work);
  return 0;
}

// Drops an 80-byte work (class 13) at the offset (x, y, z) turned by the
// work's heading from its position.
uint32_t St02_obj80_spawn_rotated(module_instance* m, uint32_t work, uint32_t x, uint32_t y,
                                  uint32_t z) {
  fn_frame f(m, kMatrixBytes + kVectorBytes);
  const uint32_t drop = func_80031734(m);
  if (drop == 0) return 0;
  guest_rec d{m, drop}, w{m, work};
  d.set(kapu::kObjClass, kObj80Class);
  d.set(kapu::kObjFlags, 1);
  const uint32_t matrix = f.local(0), vec = f.local(kMatrixBytes);
  port::clear_bytes(m, matrix, kMatrixBytes);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, matrix + 8 * i, uint16_t(kOne));
  RotMatrixY(m, uint32_t(w.get(kapu::kObjHeading)), matrix);
  store_u16(m, vec, x);
  store_u16(m, vec + 2, y);
  store_u16(m, vec + 4, z);
  ApplyMatrixSV(m, matrix, vec, drop + kObj80Pos);
  const uint32_t whole[3] = {kapu::kObjPos16 + 2, kapu::kObjPos16 + 6, kapu::kObjPos16 + 10};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t a = drop + kObj80Pos + 2 * i;
    store_u16(m, a, uint16_t(load_s16(m, a) + load_s16(m, work + whole[i])));
  }
  d.set(kObj80Colour, kNeutralColour);
  return 0;
}

// Releases the 72-byte work.
uint32_t Obj_work72_release_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_80031988(m, work);
}

}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_event,
    PORT_FN(0x80101B2C, St02_event_setup),
    PORT_FN(0x80101CC0, St02_event_main),
    PORT_FN(0x80101FD8, St02_model_init),
    PORT_FN(0x80102040, St02_model_pose_step),
    PORT_FN(0x80102080, St02_slide_turn_init),
    PORT_FN(0x801020B0, St02_slide_turn_step),
    PORT_FN(0x801021D8, St02_slide_turn_main),
    PORT_FN(0x80102244, St02_substate_advance),
    PORT_FN(0x80102258, Obj_z_drift_step),
    PORT_FN(0x80102278, St02_z_drift_main),
    PORT_FN(0x801022CC, St02_forward_turn_init),
    PORT_FN(0x801022F0, St02_forward_turn_step),
    PORT_FN(0x80102338, St02_forward_turn_main),
    PORT_FN(0x80102394, St02_bank_turn_init),
    PORT_FN(0x801023C0, St02_bank_turn_wait),
    PORT_FN(0x801023F4, St02_bank_turn_step),
    PORT_FN(0x80102458, St02_bank_turn_main),
    PORT_FN(0x80102514, St02_dive_init),
    PORT_FN(0x80102538, St02_dive_drop),
    PORT_FN(0x8010262C, St02_dive_run),
    PORT_FN(0x801026E8, St02_dive_main),
    PORT_FN(0x801027A8, St02_bob_step),
    PORT_FN(0x80102830, St02_bob_behaviour_step),
    PORT_FN(0x80102888, St02_bob_main),
    PORT_FN(0x801028C8, St02_variant_model_init),
    PORT_FN(0x80102914, St02_variant_model_step),
    PORT_FN(0x80102990, St02_variant_model_main),
    PORT_FN(0x80104244, Obj_work72_release_state),
    PORT_FN(0x80105C28, St02_obj80_spawn_rotated))
