#include "src/q5_st07/st07_cast_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/stage_start.h"

namespace stage_common {
namespace {

// The handler's step (+4) and its countdown.
constexpr field<uint8_t> kCastStep{4};
constexpr uint8_t kStepHold = 0, kStepLoad = 1, kStepWait = 2, kStepStart = 3, kStepPlay = 4,
                  kStepLeave = 5;
constexpr int32_t kLoadWait = 25;
constexpr uint32_t kFadeIn = 2, kFadeOut = 10;
constexpr uint8_t kCutEnded = 255;
constexpr uint32_t kCastCount = 10;
constexpr uint32_t kSpawnRecBytes = 20;

// The held player: scripted mode 3, state 1, the action flag 0x10, not
// alive nor visible until the exit.
constexpr uint8_t kHeldMode = 3, kHeldState = 1, kHeldAction = 0x10, kHeldClear = 0xFC;
constexpr uint8_t kPlayerAlive = 0x01;

// The exit: a request with fades (out type 2, in none).
constexpr uint32_t kExitRequest = 2;
constexpr uint16_t kExitFades = 0xFF02;
constexpr uint32_t kStateThree = 3;

// Background layers (the sequence's): 56-byte records, flags +0, speed +32.
constexpr uint32_t kLayerBytes = 56;
constexpr field<uint8_t> kLayerFlags{0};
constexpr field<int16_t> kLayerSpeedX{32};

// Wisp emitters: class 13 subtype 0, alive, kept across room changes; all
// at height -110.
constexpr uint8_t kWispKind = 13;
constexpr uint8_t kWispKeep = 0x20;
constexpr int16_t kWispY = -110;
constexpr field<uint8_t> kFxKind{12};
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr uint32_t kWispVecBytes = 8;

// Cast B's cut 6: cast 1 lets go when cast 2's animation frame record
// begins with 9.
constexpr field<uint32_t> kObjAnimFrameRec{152};
constexpr uint8_t kLetGoFrame = 9;
constexpr uint32_t kLetGoWatcher = 2, kLetGoMember = 1;
constexpr field<uint8_t> kCastMode{12};

bool fading(module_instance* m) {
  return port::load_u16(m, kapu::kFadeState + kapu::kFadeWord.offset) != 0;
}

uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) { return load_u32(m, ev + kapu::kEvCast + 4 * k); }

void run_cue(module_instance* m, uint32_t ev, const st07_cue& q, uint32_t vec) {
  const uint32_t w = cast(m, ev, q.cast);
  const uint32_t layer = kapu::kBgModelRecs + kLayerBytes * uint32_t(q.offset);
  switch (q.op) {
    case st07_cue_op::set8:
      store_u8(m, w + q.offset, q.value);
      break;
    case st07_cue_op::set16:
      port::store_u16(m, w + q.offset, q.value);
      break;
    case st07_cue_op::or8:
      store_u8(m, w + q.offset, port::load_u8(m, w + q.offset) | q.value);
      break;
    case st07_cue_op::and8:
      store_u8(m, w + q.offset, port::load_u8(m, w + q.offset) & q.value);
      break;
    case st07_cue_op::room:
      Stage_change_to_07(m, q.value);
      break;
    case st07_cue_op::layer_speed:
      guest_rec{m, layer}.set(kLayerSpeedX, q.value);
      break;
    case st07_cue_op::layer_or:
      store_u8(m, layer, port::load_u8(m, layer) | q.value);
      break;
    case st07_cue_op::layer_and:
      store_u8(m, layer, port::load_u8(m, layer) & q.value);
      break;
    case st07_cue_op::wisp: {
      guest_rec v{m, vec};
      v.set(kapu::kSvX, q.offset);
      v.set(kapu::kSvY, kWispY);
      v.set(kapu::kSvZ, q.value);
      St07_fx13_spawn(m, vec);
      break;
    }
  }
}

// The cues of the current step frame, in their order; wisp positions go
// through a vector in the caller's frame.
void run_cues(module_instance* m, const st07_cue_list& c, uint32_t ev, uint32_t vec) {
  const int32_t f = port::load_s32(m, kapu::kEventStepCount);
  for (uint32_t i = 0; i < c.count; ++i)
    if (c.cues[i].frame == f) run_cue(m, ev, c.cues[i], vec);
}

// The exit request, the event's end, the player let go, the set's flag.
void leave(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  uint32_t room = c.exit_room;
  if (c.stage_state != 0 && func_8003B2D4(m, c.exit_stage, c.stage_state) == kStateThree) room = c.room_if_3;
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kExitRequest);
  req.set(kapu::kScrStage, c.exit_stage);
  req.set(kapu::kScrRoom, room);
  req.set(kapu::kScrTargetX, c.x);
  req.set(kapu::kScrTargetY, c.y);
  req.set(kapu::kScrTargetZ, c.z);
  req.set(kapu::kScrFacingAfter, c.facing);
  req.set(kapu::kScrFlag21, 0);
  req.set(kapu::kScrFades, kExitFades);
  guest_rec{m, ev}.set(kapu::kEvActive, 0);
  func_8001D494(m, 0, 1, 0);
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) | kPlayerAlive);
  func_80042314(m, kapu::kPl00Work);
  Sce_flag_on(m, c.flag);
}

}  // namespace

// The cast event's handler: hold the player and read the set's file, wait
// 25 frames and fade in, start the script, play it until its end or a
// skip fades out, then leave for the next stage.
uint32_t St07_cast_event(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kCastStep)) {
    case kStepHold:
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Mode, kHeldMode);
        pl.set(kapu::kPl00State, kHeldState);
        pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kHeldAction);
        pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) & kHeldClear);
        func_8001D58C(m, c.cd_file);
        e.set(kCastStep, kStepLoad);
      }
      return 0;
    case kStepLoad:
      if (func_8001D878(m) != 0) {
        e.set(kapu::kEvTimer, kLoadWait);
        e.set(kCastStep, kStepWait);
      }
      return 0;
    case kStepWait: {
      const int32_t t = e.get(kapu::kEvTimer);
      e.set(kapu::kEvTimer, t - 1);
      if (t == 1) {
        func_80017C30(m, kFadeIn);
        e.set(kCastStep, kStepStart);
      }
      return 0;
    }
    case kStepStart:
      St07_cast_script_start(m, c, ev);
      e.set(kCastStep, kStepPlay);
      [[fallthrough]];
    case kStepPlay:
      if (!fading(m) && (port::load_u8(m, e.get(kapu::kEvScript)) == kCutEnded || func_8001DE84(m) != 0)) {
        func_80017C30(m, kFadeOut);
        e.set(kCastStep, kStepLeave);
      }
      [[fallthrough]];
    case kStepLeave:
      Event_step_call(m, ev);
      func_8001EC0C(m);
      func_8001F070(m);
      if (e.get(kCastStep) == kStepLeave && !fading(m)) leave(m, c, ev);
      return 0;
    default:
      return 0;
  }
}

// The script's start: camera at the origin on the set's path, the first
// record, the cast of ten spawned.
uint32_t St07_cast_script_start(module_instance* m, const st07_cast_set& c, uint32_t ev) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, c.path);
  guest_rec{m, ev}.set(kapu::kEvScript, c.first_script);
  for (uint32_t i = 0; i < kCastCount; ++i) func_8001EAE8(m, c.spawns + kSpawnRecBytes * i);
  return 0;
}

// A step routine: its cues of the current step frame.
uint32_t St07_cast_cues(module_instance* m, const st07_cue_list& c, uint32_t ev) {
  fn_frame f(m, kWispVecBytes);
  run_cues(m, c, ev, f.local(0));
  return 0;
}

// Cast B's cut 6: its cues, then every frame cast 1 lets go (+12 = 0) once
// cast 2's animation reaches a frame record beginning with 9.
uint32_t St07_castB_cut6(module_instance* m, const st07_cue_list& c, uint32_t ev) {
  fn_frame f(m, kWispVecBytes);
  run_cues(m, c, ev, f.local(0));
  const uint32_t rec = guest_rec{m, cast(m, ev, kLetGoWatcher)}.get(kObjAnimFrameRec);
  if (port::load_u8(m, rec) == kLetGoFrame) guest_rec{m, cast(m, ev, kLetGoMember)}.set(kCastMode, 0);
  return 0;
}

// A wisp emitter at the point (three halfwords); the work, or 0 when the
// 72-byte pool is full.
uint32_t St07_fx13_spawn(module_instance* m, uint32_t pos) {
  fn_frame f(m);
  const uint32_t w = func_80031618(m);
  if (w == 0) return 0;
  guest_rec e{m, w};
  guest_rec v{m, pos};
  e.set(kFxKind, kWispKind);
  e.set(kapu::kObjClass, kWispKind);
  e.set(kapu::kObjFlags, 1);
  e.set(kFxX, v.get(kapu::kSvX));
  e.set(kFxY, v.get(kapu::kSvY));
  e.set(kapu::kObjSubtype, 0);
  e.set(kFxZ, v.get(kapu::kSvZ));
  e.set(kapu::kObjRunFlags, e.get(kapu::kObjRunFlags) | kWispKeep);
  return w;
}

}  // namespace stage_common

PORT_GAME_FILE(st07_cast_events)
