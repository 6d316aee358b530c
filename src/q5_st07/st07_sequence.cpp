#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_sequence.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/event_room_start.h"

namespace q5_st07 {
namespace {

// The event state as the sequence uses it.
constexpr field<uint8_t> kSeqRoutine{4};
constexpr field<uint16_t> kSeqRoutineWord{4};  // routine, sub-step 0
constexpr field<uint8_t> kSeqSubStep{5};
constexpr field<uint8_t> kSeqFlags{10};
constexpr field<uint16_t> kSeqFlagsWord{10};  // flags, frame counter 0
constexpr field<uint8_t> kSeqFrames{11};
constexpr uint8_t kSeqStartSeen = 0x01;
constexpr uint8_t kSeqSkipLocked = 0x80;
constexpr uint8_t kSeqCutEnded = 255;
constexpr uint32_t kScriptStepWord = 4;

constexpr uint32_t kRoutinePlay = 1, kRoutineEnd = 2;

// The first script, its camera path and its spawn; the second script.
constexpr uint32_t kFirstPath = 0x80105DD0;
constexpr uint32_t kFirstScript = 0x80105E1C;
constexpr uint32_t kFirstSpawn = 0x80105B8C;  // record 0 of the sequence's spawn records
constexpr uint32_t kSecondPath = 0x80105E2C;
constexpr uint32_t kSecondScript = 0x801060D4;
constexpr uint32_t kSequenceFile = 0x20000005;

// The first routine's fade and its change to the second script.
constexpr uint32_t kFadeInFrame = 10, kSecondScriptFrame = 30;
constexpr uint32_t kFadeIn = 2, kFadeEnd = 20, kFadeSkip = 10;

// The end: the pools that mask 0x56 selects released, the default view
// distance, CD command 2, the follow camera behind the player.
constexpr uint32_t kReleaseMask = 0x56, kReleaseFlag = 0x80;
constexpr uint8_t kCameraFollow = 1;
constexpr uint8_t kStatusSequenceBit = 0x80;

// Background layers: 56-byte records; the init table's 8-byte entries.
constexpr uint8_t kLayerShown = kapu::kBgAnimate | kapu::kBgDraw, kLayerOff = 0;
constexpr uint32_t kLayerInitTable = 0x80106124;
constexpr uint32_t kLayerInitBytes = 8;
constexpr uint32_t kInitLayers = 8;
constexpr field<uint8_t> kInitFlags{0};
constexpr field<int16_t> kInitSpeedX{4};
constexpr field<int16_t> kInitSpeedY{6};
constexpr uint32_t kLowLayer = 7;
constexpr int32_t kLowLayerY = 240;

// The layer timer's counter (overlay variable) and its frame.
constexpr uint32_t kLayerTimer = 0x80108C0C;
constexpr uint32_t kLayerTimerOff = 222;

// Step frames of the script records.
constexpr int32_t kStepFirst = 0, kStepSmoke = 130;

// Smoke emitters: class 8 and the subtype, kept across room changes.
constexpr uint8_t kEmitterClass = 8;
constexpr uint8_t kEmitterKeep = 0x20;
constexpr field<uint32_t> kEmitterXY{kapu::kSmallPos};  // x low, y high
constexpr field<int16_t> kEmitterZ = kapu::kSvZ.within(kapu::kSmallPos);
constexpr field<uint16_t> kEmitterKindWord{12};  // 0: an emitter, not a puff
struct emitter {
  int16_t x, y, z;
  uint8_t counter;
};
constexpr emitter kRowEmitters[] = {
    {-256, -672, 280, 6}, {-256, -704, 343, 4}, {-256, -736, 406, 2}, {-256, -768, 469, 0}};
constexpr emitter kRoom2Emitters[] = {{-18, -79, 200, 8}, {28, -79, 200, 4}};

constexpr uint32_t kSpawnRecBytes = 20;

guest_rec layer(module_instance* m, uint32_t i) { return guest_rec{m, kapu::kBgModelRecs + kapu::kBgModelBytes * i}; }

void layers_set(module_instance* m, std::initializer_list<uint32_t> layers, uint8_t flags) {
  for (uint32_t i : layers) layer(m, i).set(kapu::kBgSwitches, flags);
}

int32_t step_frames(module_instance* m) { return port::load_s32(m, kapu::kEventStepCount); }

bool fading(module_instance* m) {
  return port::load_u16(m, kapu::kFadeState + kapu::kFadeWord.offset) != 0;
}

// The current script record's step routine, with the event state.
void run_step(module_instance* m, uint32_t ev) {
  const uint32_t rec = guest_rec{m, ev}.get(kapu::kEvScript);
  call_address(m, load_u32(m, rec + kScriptStepWord), ev);
}

// The end of every frame of the first two routines: START remembered,
// the camera path played, the timers and script advanced.
void frame_end(module_instance* m, uint32_t ev) {
  guest_rec e{m, ev};
  if (port::load_u8(m, kapu::kPad1Pressed) & kapu::kPadStart) e.set(kSeqFlags, e.get(kSeqFlags) | kSeqStartSeen);
  func_8001EC0C(m);
  func_8001F070(m);
}

bool skip_asked(guest_rec& e) { return (e.get(kSeqFlags) & (kSeqStartSeen | kSeqSkipLocked)) == kSeqStartSeen; }

// A smoke emitter of the subtype; none when the pool is full.
void place_emitter(module_instance* m, const emitter& p, uint32_t subtype) {
  const uint32_t work = func_80031618(m);
  if (work == 0) return;
  guest_rec w{m, work};
  w.set(kEmitterZ, p.z);
  w.set(kEmitterXY, uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16);
  w.set(kapu::kObjFlags, 1);
  w.set(kEmitterKindWord, 0);
  w.set(kapu::kObjClassSubtype, kEmitterClass | subtype << 8);
  w.set(kapu::kObjBehaviour, p.counter);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kEmitterKeep);
}

// Releases cast members 0 to count - 1 (960-byte works).
void free_cast(module_instance* m, uint32_t ev, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) func_80031824(m, load_u32(m, ev + kapu::kEvCast + 4 * k));
}

// Releases every slot of the 72-byte pool.
void free_effects(module_instance* m) {
  const kapu::Obj_pool& pool = kapu::kPoolWork72;
  for (uint32_t k = 0; k < pool.count; ++k) func_80031988(m, pool.base + pool.size * k);
}

void spawn(module_instance* m, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) func_8001EAE8(m, first + kSpawnRecBytes * i);
}

// Spawn record n of the sequence's table (20 bytes each, from kFirstSpawn).
constexpr uint32_t spawn_record(uint32_t n) { return kFirstSpawn + kSpawnRecBytes * n; }

}  // namespace

// Routine 0: the first script set up (camera, spawn, layers, CD load),
// played while the load runs, then until frame 30, which starts the second
// script under routine 1.
uint32_t St07_seq_begin(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSeqSubStep)) {
    case 0: {
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kFirstPath);
      e.set(kapu::kEvTimer, 0);
      e.set(kSeqFlagsWord, kSeqSkipLocked);
      e.set(kapu::kEvScript, kFirstScript);
      func_8001EAE8(m, kFirstSpawn);
      for (uint32_t i = 0; i < kInitLayers; ++i) {
        guest_rec init{m, kLayerInitTable + kLayerInitBytes * i};
        guest_rec l = layer(m, i);
        l.set(kapu::kBgSwitches, init.get(kInitFlags));
        l.set(kapu::kBgSpeedX, init.get(kInitSpeedX));
        l.set(kapu::kBgSpeedY, init.get(kInitSpeedY));
      }
      layer(m, kLowLayer).set(kapu::kBgPixelY, kLowLayerY);
      layer(m, kLowLayer).set(kapu::kBgOffsetY, kLowLayerY << 16);
      store_u32(m, kLayerTimer, 0);
      func_8001D58C(m, kSequenceFile);
      e.set(kSeqSubStep, 1);
      break;
    }
    case 1:
      run_step(m, ev);
      if (func_8001D878(m) != 0) e.set(kSeqSubStep, 2);
      break;
    case 2: {
      run_step(m, ev);
      const uint32_t c = e.get(kSeqFrames);
      if (c == kFadeInFrame) func_80017C30(m, kFadeIn);
      if (c == kSecondScriptFrame) {
        func_8001F1DC(m);
        store_u32(m, kapu::kEventCameraList, kSecondPath);
        e.set(kSeqRoutineWord, kRoutinePlay);
        e.set(kapu::kEvScript, kSecondScript);
      }
      e.set(kSeqFrames, c + 1);
      break;
    }
    default:
      break;
  }
  frame_end(m, ev);
  return 0;
}

// Routine 1: the second script; skipping is allowed once the first fade
// has ended. The script's end fades out (20) with skipping locked, START
// fades out (10); both lead to routine 2.
uint32_t St07_seq_play(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSeqSubStep)) {
    case 0:
      run_step(m, ev);
      if (!fading(m)) {
        e.set(kSeqSubStep, 1);
        e.set(kSeqFlags, e.get(kSeqFlags) & ~kSeqSkipLocked);
      }
      break;
    case 1:
      if (e.get(kapu::kEvCut0) == kSeqCutEnded) {
        func_80017C30(m, kFadeEnd);
        e.set(kSeqRoutineWord, kRoutineEnd);
        e.set(kSeqFlags, e.get(kSeqFlags) | kSeqSkipLocked);
      } else {
        run_step(m, ev);
        if (skip_asked(e)) {
          func_80017C30(m, kFadeSkip);
          e.set(kSeqRoutineWord, kRoutineEnd);
        }
      }
      break;
    default:
      break;
  }
  frame_end(m, ev);
  return 0;
}

// Routine 2: after the fade the works are released and the CD stopped;
// the next frame ends the event, clears the sequence bit and resumes the
// game loop on the next game mode. A skipped sequence's camera keeps moving
// under the fade.
uint32_t St07_seq_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSeqSubStep)) {
    case 0:
      if (!fading(m)) {
        Obj_work_flag_change(m, kReleaseMask, kReleaseFlag);
        func_8003697C(m);
        func_8001D494(m, 0, 1, 0);
        e.set(kSeqSubStep, 1);
      }
      if (skip_asked(e)) func_8001EC0C(m);
      break;
    case 1: {
      guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
      func_80039820(m);
      guest_rec status = kapu::game_status(m);
      status.set(kapu::kStatusStartFlags, status.get(kapu::kStatusStartFlags) & ~kStatusSequenceBit);
      e.set(kapu::kEvActive, 0);
      guest_rec mode{m, kapu::kGameMode};
      mode.set(kapu::kModeNumber, mode.get(kapu::kModeNumber) + 1);
      mode.set(kapu::kModeStep, 0);
      func_80012F78(m, kapu::kGameLoopEntry);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Step: switches layers 2, 4, 5 and 6 off on its 223rd call; counts every call.
uint32_t St07_seq_layer_timer(module_instance* m, uint32_t) {
  fn_frame f(m);
  const uint32_t n = load_u32(m, kLayerTimer);
  if (n == kLayerTimerOff) layers_set(m, {2, 4, 5, 6}, kLayerOff);
  store_u32(m, kLayerTimer, n + 1);
  return 0;
}

// Step: on its first frame layer 0 off, layers 1, 3 and 7 shown.
uint32_t St07_seq_layers_on(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (step_frames(m) != kStepFirst) return 0;
  layers_set(m, {0}, kLayerOff);
  layers_set(m, {1, 3, 7}, kLayerShown);
  return 0;
}

// Step: layers 3 and 7 off at first; a row of four smoke emitters at
// frame 130.
uint32_t St07_seq_fx_row(module_instance* m, uint32_t) {
  fn_frame f(m);
  const int32_t t = step_frames(m);
  if (t == kStepFirst) layers_set(m, {3, 7}, kLayerOff);
  if (t == kStepSmoke)
    for (const emitter& p : kRowEmitters) place_emitter(m, p, 0);
  return 0;
}

// Step: to room 1, cast 0 released (QUIRK: only cast 0; the other entries
// stay until later spawns overwrite them), layer 1 off, three members.
uint32_t St07_seq_to_room1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_frames(m) != kStepFirst) return 0;
  free_cast(m, ev, 1);
  layers_set(m, {1}, kLayerOff);
  spawn(m, spawn_record(1), 3);
  Event_room_change(m, 1);
  return 0;
}

// Step: to room 2 with three new members and no effects; two smoke
// emitters at frame 130.
uint32_t St07_seq_to_room2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_frames(m);
  if (t == kStepFirst) {
    free_cast(m, ev, 3);
    free_effects(m);
    spawn(m, spawn_record(4), 3);
    Event_room_change(m, 2);
  }
  if (t == kStepSmoke)
    for (const emitter& p : kRoom2Emitters) place_emitter(m, p, 1);
  return 0;
}

// Step: to room 3 with five new members.
uint32_t St07_seq_to_room3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_frames(m) != kStepFirst) return 0;
  free_cast(m, ev, 3);
  spawn(m, spawn_record(7), 5);
  Event_room_change(m, 3);
  return 0;
}

// Step: to room 4 with no effects, layer 0 shown, three new members.
uint32_t St07_seq_to_room4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_frames(m) != kStepFirst) return 0;
  free_cast(m, ev, 5);
  free_effects(m);
  layers_set(m, {0}, kLayerShown);
  spawn(m, spawn_record(12), 3);
  Event_room_change(m, 4);
  return 0;
}

// Step: room 4's cast of fourteen in place of the first three members.
uint32_t St07_seq_room4_cast(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_frames(m) != kStepFirst) return 0;
  free_cast(m, ev, 3);
  spawn(m, spawn_record(15), 14);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_sequence,
    PORT_FN(0x8010036C, St07_seq_begin),
    PORT_FN(0x80100598, St07_seq_play),
    PORT_FN(0x801006D8, St07_seq_end),
    PORT_FN(0x801007E0, St07_seq_layer_timer),
    PORT_FN(0x80100834, St07_seq_layers_on),
    PORT_FN(0x8010086C, St07_seq_fx_row),
    PORT_FN(0x80100944, St07_seq_to_room1),
    PORT_FN(0x801009B8, St07_seq_to_room2),
    PORT_FN(0x80100B14, St07_seq_to_room3),
    PORT_FN(0x80100B98, St07_seq_to_room4),
    PORT_FN(0x80100C4C, St07_seq_room4_cast))
