#include "src/q5_st16/prelude.h"
#include "src/q5_st16/st16_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace q5_st16 {
namespace {

// The event state as these events use it.
constexpr field<uint8_t> kStep{4};
constexpr field<uint8_t> kOnce{5};
constexpr field<uint8_t> kVariantMark{10};
constexpr field<int32_t> kWait = kapu::kEvTimer;
constexpr field<int32_t> kScriptFrame = kapu::kEvStepCount;
constexpr uint8_t kCutEnded = 0xFF;
constexpr uint32_t kStepPlay = 10;

// Files: event A's variants by rand bits 8-9 (1 and 3 share a file),
// event B's two by bit 8.
constexpr uint32_t kFilesA[] = {0x20010010, 0x20010011, 0x20010012, 0x20010011};
constexpr uint32_t kVariantMarked = 2;
constexpr uint8_t kMarkThirdFile = 0xFF;
constexpr uint32_t kFileB = 0x2001001C;
constexpr uint32_t kFadeIn = 2, kFadeOut = 10, kFadeScene = 3;
constexpr uint32_t kSkipFlag = 37;

// The exits.
using kapu::kLiftToStage13;
constexpr uint32_t kSelectorSpecial = 7, kFlagSpecial = 33;
constexpr uint32_t kExitXY = 0xFFFFFFC0;  // x -64, y -1
constexpr int16_t kExitZ = 192, kExitFacing = 0x800;
constexpr uint16_t kExitFades = 0xFF02;  // out 2, in none
constexpr uint16_t kNoFades = 0xFFFF;
constexpr uint16_t kRequestWithFades = 2;  // flag 0 in the byte after

constexpr uint32_t kSpawnRecBytes = 20, kSceneSpawns = 3;
constexpr uint8_t kOn = 3, kDrawn = kapu::kObjFlagDrawn;

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

int32_t frame(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kScriptFrame); }

// Cast slot s. MENDED: the console wrote through an empty slot's 0 into
// the bottom of memory; an empty slot is skipped here
// (St16EventTest.AnEmptyCastSlotIsSkipped).
template <typename F>
void with_cast(module_instance* m, uint32_t ev, uint32_t s, F f) {
  const uint32_t work = load_u32(m, ev + kapu::kEvCast + 4 * s);
  if (work == 0) return;
  guest_rec w{m, work};
  f(w);
}

void flags_or(module_instance* m, uint32_t ev, uint32_t s, uint8_t bits) {
  with_cast(m, ev, s, [bits](guest_rec& w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | bits); });
}
void flags_clear(module_instance* m, uint32_t ev, uint32_t s, uint8_t bits) {
  with_cast(m, ev, s, [bits](guest_rec& w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~bits); });
}
void on(module_instance* m, uint32_t ev, uint32_t s) { flags_or(m, ev, s, kOn); }
void off(module_instance* m, uint32_t ev, uint32_t s) { flags_clear(m, ev, s, kOn); }
void shown(module_instance* m, uint32_t ev, uint32_t s) { flags_or(m, ev, s, kDrawn); }
void hidden(module_instance* m, uint32_t ev, uint32_t s) { flags_clear(m, ev, s, kDrawn); }

// Behaviour and sub-state (and the state when `state` is not negative).
void set_bytes(module_instance* m, uint32_t ev, uint32_t s, uint32_t behaviour, uint32_t sub_state,
               int32_t state = -1) {
  with_cast(m, ev, s, [=](guest_rec& w) {
    w.set(kapu::kObjSubState, sub_state);
    if (state >= 0) w.set(kapu::kObjState, uint32_t(state));
    w.set(kapu::kObjBehaviour, behaviour);
  });
}

bool special_exit(module_instance* m) {
  return port::load_u8(m, kapu::kRoomSubIndex) == kSelectorSpecial && Sce_flag_test(m, kFlagSpecial) != 0;
}

// The steps both events share; `variant` picks the file of step 1.
template <typename Exit>
uint32_t event_run(module_instance* m, const st16_event& c, uint32_t ev, bool event_a, Exit exit) {
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      func_8001E6C0(m, 0, 0, 0);
      e.set(kStep, 1);
      return 0;
    case 1: {
      func_8001B33C(m);
      uint32_t file;
      if (event_a) {
        const uint32_t v = (rand(m) >> 8) & 3;
        port::store_u16(m, c.variant, uint16_t(v));
        e.set(kVariantMark, 0);
        file = kFilesA[v];
        if (v == kVariantMarked) e.set(kVariantMark, kMarkThirdFile);
      } else {
        file = kFileB + ((rand(m) >> 8) & 1);
      }
      func_8001D58C(m, file);
      e.set(kStep, 2);
      return 0;
    }
    case 2:
      if (func_8001D878(m) == 0) return 0;
      e.set(kWait, 2);
      e.set(kStep, 3);
      return 0;
    case 3: {
      const int32_t t = e.get(kWait);
      e.set(kWait, t - 1);
      if (t == 1) e.set(kStep, 4);
      return 0;
    }
    case 4:
      func_80017C30(m, kFadeIn);
      e.set(kStep, 5);
      [[fallthrough]];
    case 5:
      call_address(m, c.scene_setup, ev);
      e.set(kStep, 6);
      [[fallthrough]];
    case 6:
      if (!fading(m) && (port::load_u8(m, e.get(kapu::kEvScript)) == kCutEnded || func_8001DE84(m) != 0)) {
        func_80017C30(m, kFadeOut);
        e.set(kStep, kStepPlay);
        if (event_a) Sce_flag_on(m, kSkipFlag);
      }
      [[fallthrough]];
    case kStepPlay:
      call_address(m, c.step_call, ev);
      func_8001EC0C(m);
      func_8001F070(m);
      if (e.get(kStep) == kStepPlay && !fading(m)) exit(e);
      return 0;
    default:
      return 0;
  }
}

void room_request(module_instance* m, uint32_t room) {
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrRoom, room);
  r.set(kapu::kScrTargetZ, 0);
  r.set(field<uint32_t>{kapu::kScrTarget}, 0);
  r.set(kapu::kScrFacingAfter, 0);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, kNoFades);
}

}  // namespace

// The scene: camera path, script and three cast spawns.
uint32_t St16_scene_setup(module_instance* m, const st16_scene& c, uint32_t ev) {
  fn_frame f(m);
  if (c.camera_reset) func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, c.camera_path);
  guest_rec{m, ev}.set(kapu::kEvScript, c.script);
  uint32_t spawned = 0;
  for (uint32_t i = 0; i < kSceneSpawns; ++i) spawned = func_8001EAE8(m, c.spawns + kSpawnRecBytes * i);
  return spawned;
}

// Event A: out to stage 0x13, room 0x0B at (-64, -1, 192).
uint32_t St16_event_a(module_instance* m, const st16_event& c, uint32_t ev) {
  fn_frame f(m);
  return event_run(m, c, ev, true, [m](guest_rec& e) {
    guest_rec r{m, kapu::kStageChangeReq};
    r.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
    r.set(kapu::kScrStage, 0x13);
    r.set(kapu::kScrRoom, 0x0B);
    r.set(field<uint32_t>{kapu::kScrTarget}, kExitXY);
    r.set(kapu::kScrTargetZ, kExitZ);
    r.set(kapu::kScrFacingAfter, kExitFacing);
    r.set(kapu::kScrKeepPlace, 0);
    r.set(kapu::kScrFades, kExitFades);
    e.set(kapu::kEvActive, 0);
    store_u8(m, kLiftToStage13, 1);
    func_8001D494(m, 0, 1, 0);
    func_80042314(m, kapu::kPl00Work);
  });
}

// Event B: out to stage 0x1B, room 6 at (-64, -1, 192), or, with selector
// 7 and flag 33, to stage 0x17, room 3 at the origin.
uint32_t St16_event_b(module_instance* m, const st16_event& c, uint32_t ev) {
  fn_frame f(m);
  return event_run(m, c, ev, false, [m](guest_rec& e) {
    const bool special = special_exit(m);
    guest_rec r{m, kapu::kStageChangeReq};
    r.set(kapu::kScrStage, special ? 0x17 : 0x1B);
    r.set(kapu::kScrRoom, special ? 3 : 6);
    r.set(field<uint32_t>{kapu::kScrTarget}, special ? 0 : kExitXY);
    r.set(kapu::kScrTargetZ, special ? 0 : kExitZ);
    r.set(kapu::kScrFacingAfter, special ? 0 : kExitFacing);
    r.set(field<uint16_t>{kapu::kScrRequest.offset}, kRequestWithFades);
    r.set(kapu::kScrFades, kExitFades);
    e.set(kapu::kEvActive, 0);
    store_u8(m, kLiftToStage13, 0);
    store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | 1);
    func_8001D494(m, 0, 1, 0);
    func_80042314(m, kapu::kPl00Work);
  });
}

// Changes the room at once within the stage, keeping the event.
uint32_t St16_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  room_request(m, room);
  return 0;
}

// Scene A's first step: cast 1 hidden, cast 0 in its first behaviour.
uint32_t St16_script_a1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  hidden(m, ev, 1);
  set_bytes(m, ev, 0, 1, 0);
  return 0;
}

// Scene A: room 1, cast 0 off and cast 1 shown in its first behaviour.
uint32_t St16_script_a2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  St16_room_change(m, 1);
  off(m, ev, 0);
  set_bytes(m, ev, 1, 1, 1);
  shown(m, ev, 1);
  return 0;
}

// Scene A: cast 1 takes its second behaviour at frame 8.
uint32_t St16_script_a3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 8) return 0;
  set_bytes(m, ev, 1, 2, 1);
  shown(m, ev, 1);
  return 0;
}

// Scene A: back to room 0, cast 1 off, cast 2 hidden and cast 0 on.
uint32_t St16_script_a4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  St16_room_change(m, 0);
  off(m, ev, 1);
  hidden(m, ev, 2);
  set_bytes(m, ev, 0, 1, 2, 2);
  on(m, ev, 0);
  return 0;
}

// QUIRK: fade-gated and once per event: it waits for any fade to end.
uint32_t St16_script_a5(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kOnce) != 0 || fading(m)) return 0;
  func_80017C30(m, kFadeScene);
  St16_room_change(m, 2);
  set_bytes(m, ev, 0, 1, 5, 2);
  e.set(kOnce, e.get(kOnce) + 1);
  return 0;
}

// Scene B's first step: cast 0 on in its first behaviour.
uint32_t St16_script_b1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  set_bytes(m, ev, 0, 1, 0);
  on(m, ev, 0);
  return 0;
}

// Scene B: room 1, cast 0 off and cast 1 shown.
uint32_t St16_script_b2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  St16_room_change(m, 1);
  off(m, ev, 0);
  shown(m, ev, 1);
  return 0;
}

// Scene B: room 2, cast 0 on in its second behaviour, casts 1 and 2 hidden, the player at rest.
uint32_t St16_script_b3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame(m, ev) != 0) return 0;
  St16_room_change(m, 2);
  set_bytes(m, ev, 0, 2, 0);
  on(m, ev, 0);
  hidden(m, ev, 1);
  hidden(m, ev, 2);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~1u);
  return 0;
}

// Scene B's end, once per event: a fade to room 0, or for selector 7 with flag 33 the script ends
// at once.
uint32_t St16_script_b4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kOnce) != 0) return 0;
  if (special_exit(m)) {
    // QUIRK: ends the script by rewriting its own record in the overlay's
    // data, which stays an end record while the overlay stays loaded.
    store_u8(m, e.get(kapu::kEvScript), kCutEnded);
    return 0;
  }
  if (fading(m)) return 0;
  func_80017C30(m, kFadeScene);
  St16_room_change(m, 0);
  set_bytes(m, ev, 0, 3, 0);
  on(m, ev, 0);
  e.set(kOnce, e.get(kOnce) + 1);
  return 0;
}

namespace {

// Camera paths, scripts and the first of three spawn records.
constexpr st16_scene kSceneA{0x80103738, 0x801038C8, 0x801036FC, true};
constexpr st16_scene kSceneB{0x80103934, 0x80103AD4, 0x801038F8, false};

// Scene set-up, script step routine, the file variant word.
constexpr st16_event kEventA{0x801005E4, 0x80100668, 0x8010E050};
constexpr st16_event kEventB{0x80100BDC, 0x80100C44, 0};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(st16_events,
    PORT_FN(0x80100374, St16_room_change_a),
    PORT_FN(0x801003D8, St16_script_a1),
    PORT_FN(0x80100424, St16_script_a2),
    PORT_FN(0x80100498, St16_script_a3),
    PORT_FN(0x801004D0, St16_script_a4),
    PORT_FN(0x80100560, St16_script_a5),
    PORT_LIB_FN(0x801005E4, St16_scene_a_setup, kSceneA),
    PORT_LIB_FN(0x801006A8, St16_event_a, kEventA),
    PORT_FN(0x80100970, St16_room_change_b),
    PORT_FN(0x801009D4, St16_script_b1),
    PORT_FN(0x80100A08, St16_script_b2),
    PORT_FN(0x80100A7C, St16_script_b3),
    PORT_FN(0x80100B24, St16_script_b4),
    PORT_LIB_FN(0x80100BDC, St16_scene_b_setup, kSceneB),
    PORT_LIB_FN(0x80100C84, St16_event_b, kEventB))
