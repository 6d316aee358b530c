#include "src/stage_common/sequence_event.h"

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/stage_start.h"

namespace stage_common {
namespace {

constexpr uint32_t kStage15 = 0x15;

// The event state as the sequence uses it: its step, the play-time
// screen's sub-state, the frame timer and the script frame.
constexpr field<uint8_t> kStep{4};
constexpr field<uint8_t> kSubState{5};
constexpr field<int32_t> kTimer = kapu::kEvTimer;
constexpr field<int32_t> kScriptFrame = kapu::kEvStepCount;

// The event's steps.
constexpr uint32_t kStepHold = 0, kStepLoad = 1, kStepFadeIn = 2, kStepScene = 3, kStepPlay = 4,
                   kStepEnd = 5;
constexpr uint32_t kSequenceFile = 0x2001000A;
constexpr uint8_t kPlayerKeepBits = 0xFC;  // the player neither runs nor draws
constexpr uint8_t kPlayerRuns = 0x01;
constexpr uint8_t kCameraFollow = 1;
constexpr uint8_t kStatusSequenceBit = 0x80;
constexpr uint32_t kFadeIn = 2, kFadeOutShort = 10, kFadeOut = 11;

// The cast as the script drives it.
constexpr field<uint8_t> kHold{13};
constexpr field<uint8_t> kCastLook{272};
constexpr uint8_t kLookNine = 9;
constexpr int32_t kCast0X = int32_t(0xFF380000);  // -200.0
constexpr int32_t kCast0Z = int32_t(0xFF9C0000);  // -100.0
constexpr int16_t kCast0Heading = 2600;

// The play-time screen: background records (56 bytes, flags byte +0),
// the pools that mask 0x56 releases, its waits and its message.
constexpr uint8_t kBgShown = kapu::kBgAnimate | kapu::kBgDraw;
constexpr uint32_t kReleaseMask = 0x56, kReleaseFlag = 0x80;
constexpr int32_t kSwapFrame = 300, kTextReadyFrame = 300, kTextEndFrame = 1500;
constexpr uint32_t kPlayTimeMessage = 0x8008CE90;  // word: the message's address
constexpr uint32_t kWholeText = 0xFFFFFFFF;

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

int32_t script_frame(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kScriptFrame); }

// The work of cast slot s. MENDED: the console wrote through an empty
// slot's 0 into the bottom of memory; an empty slot is skipped here
// (St15SeqTest.AnEmptyCastSlotIsSkipped).
uint32_t cast(module_instance* m, uint32_t ev, uint32_t s) {
  return load_u32(m, ev + kapu::kEvCast + 4 * s);
}

template <typename F>
void with_cast(module_instance* m, uint32_t ev, uint32_t s, F f) {
  const uint32_t work = cast(m, ev, s);
  if (work == 0) return;
  guest_rec w{m, work};
  f(w);
}

void show(module_instance* m, uint32_t ev, uint32_t s) {
  with_cast(m, ev, s, [](guest_rec& w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn); });
}

void hide(module_instance* m, uint32_t ev, uint32_t s) {
  with_cast(m, ev, s, [](guest_rec& w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn); });
}

// Behaviour n from its first step (+9 and +10 in one store).
void behave(module_instance* m, uint32_t ev, uint32_t s, uint32_t n) {
  with_cast(m, ev, s, [n](guest_rec& w) {
    w.set(kapu::kObjBehaviour, n);
    w.set(kapu::kObjSubState, 0);
  });
}

// Shown, its behaviour's step counted on by one.
void show_and_advance(module_instance* m, uint32_t ev, uint32_t s) {
  show(m, ev, s);
  with_cast(m, ev, s, [](guest_rec& w) { w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1); });
}

void bg_flags(module_instance* m, uint32_t rec, bool shown) {
  guest_rec r{m, kapu::kBgModelRecs + kapu::kBgModelBytes * rec};
  const uint8_t f = r.get(kapu::kBgSwitches);
  r.set(kapu::kBgSwitches, shown ? f | kBgShown : f & ~kBgShown);
}

// The event's end: the CD stopped, the player and camera given back, the
// game mode cleared and the game task resumed at the game loop.
void event_end(module_instance* m, uint32_t ev) {
  func_8001D494(m, 0, 1, 0);
  guest_rec{m, ev}.set(kapu::kEvActive, 0);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerRuns);
  func_80042314(m, kapu::kPl00Work);
  store_u8(m, kapu::kCameraModeByte, kCameraFollow);
  func_80039820(m);
  store_u32(m, kapu::kGameMode, 0);
  guest_rec status = kapu::game_status(m);
  status.set(kapu::kStatusStartFlags, status.get(kapu::kStatusStartFlags) & ~kStatusSequenceBit);
  func_80012F78(m, kapu::kGameLoopEntry);
}

}  // namespace

// Starts the event once per room visit; a start the main module refuses
// still counts the step.
uint32_t Room_event_start_once(module_instance* m, const room_event& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DDE4(m, c.event);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// Changes to another room of stage 15 at once, keeping the running event.
uint32_t Sequence_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  stage_change_request(m, kapu::kScrRequestRoomChange, kStage15, room);
  return 0;
}

// Event 74: the player held, the sequence's file loaded, fade in, the
// scene set up and its script played until the play-time screen asks for
// the end, which waits for any fade to finish.
uint32_t Sequence_event_a(module_instance* m, const st15_event& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kStep)) {
    case kStepHold:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & kPlayerKeepBits);
      func_8001D58C(m, kSequenceFile);
      e.set(kStep, kStepLoad);
      return 0;
    case kStepLoad:
      if (func_8001D878(m) == 0) return 0;
      e.set(kTimer, 1);
      e.set(kStep, kStepFadeIn);
      return 0;
    case kStepFadeIn:
      e.set(kTimer, e.get(kTimer) - 1);
      if (e.get(kTimer) != 0) return 0;
      func_80017C30(m, kFadeIn);
      e.set(kStep, kStepScene);
      return 0;
    case kStepScene:
      call_address(m, c.scene_setup);
      e.set(kStep, kStepPlay);
      [[fallthrough]];
    case kStepPlay:
    case kStepEnd:
      Event_step_call(m, ev);
      func_8001EC0C(m);
      func_8001F070(m);
      if (e.get(kStep) == kStepEnd && !fading(m)) event_end(m, ev);
      return 0;
    default:
      return 0;
  }
}

// To room 1 with casts 4, 2 and 5 shown.
uint32_t Sequence_script_a1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (script_frame(m, ev) != 0) return 0;
  Sequence_room_change(m, 1);
  for (uint32_t s : {4u, 2u, 5u}) show(m, ev, s);
  return 0;
}

// Back to room 0: casts 4, 2 and 5 hidden, cast 0 placed and started,
// casts 0, 1 and 3 shown; cast 0 changes behaviour at frame 150.
uint32_t Sequence_script_a2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) {
    Sequence_room_change(m, 0);
    hide(m, ev, 4);
    hide(m, ev, 2);
    // QUIRK: cast 5's behaviour changes without its step starting over.
    with_cast(m, ev, 5, [](guest_rec& w) { w.set(kapu::kObjBehaviour, 1); });
    hide(m, ev, 5);
    behave(m, ev, 0, 0);
    with_cast(m, ev, 0, [](guest_rec& w) {
      w.set(kapu::kObjPos16X, kCast0X);
      w.set(kapu::kObjPos16Z, kCast0Z);
    });
    for (uint32_t s : {0u, 1u, 3u}) show(m, ev, s);
  }
  if (t == 150) behave(m, ev, 0, 1);
  return 0;
}

// Scene A's third script step.
uint32_t Sequence_script_a3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) behave(m, ev, 1, 0);
  if (t == 210) {
    with_cast(m, ev, 3, [](guest_rec& w) { w.set(kCastLook, kLookNine); });
    behave(m, ev, 3, 0);
  }
  return 0;
}

// Scene A's fourth script step.
uint32_t Sequence_script_a4(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) behave(m, ev, 0, 2);
  if (t == 41) behave(m, ev, 0, 3);
  return 0;
}

// To room 1: casts 0, 1 and 3 hidden, 4 and 2 shown.
uint32_t Sequence_script_a5(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (script_frame(m, ev) != 0) return 0;
  Sequence_room_change(m, 1);
  for (uint32_t s : {0u, 1u, 3u}) hide(m, ev, s);
  show(m, ev, 4);
  show(m, ev, 2);
  return 0;
}

// Back to room 0 with cast 0 turned; its behaviours 6, 7 and 8 follow at
// frames 70, 115 and 170.
uint32_t Sequence_script_a6(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) {
    Sequence_room_change(m, 0);
    with_cast(m, ev, 0, [](guest_rec& w) { w.set(kapu::kObjHeading, kCast0Heading); });
    behave(m, ev, 0, 5);
    for (uint32_t s : {0u, 1u, 3u}) show(m, ev, s);
    hide(m, ev, 4);
    hide(m, ev, 2);
  }
  struct cue {
    int32_t frame;
    uint32_t behaviour;
  };
  for (const cue& q : {cue{70, 6}, cue{115, 7}, cue{170, 8}})
    if (t == q.frame) {
      behave(m, ev, 0, q.behaviour);
      show(m, ev, 0);
    }
  return 0;
}

// Cast 1 held for ten frames as it takes behaviour 1; cast 3 hidden.
uint32_t Sequence_script_a7(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) {
    with_cast(m, ev, 1, [](guest_rec& w) { w.set(kHold, 1); });
    behave(m, ev, 1, 1);
    hide(m, ev, 3);
  }
  if (t == 10) with_cast(m, ev, 1, [](guest_rec& w) { w.set(kHold, 0); });
  return 0;
}

// Scene A's eighth script step.
uint32_t Sequence_script_a8(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (script_frame(m, ev) == 0) behave(m, ev, 1, 2);
  return 0;
}

// To room 1: casts 0, 1 and 3 hidden, 4 and 2 shown with their step
// counted on (the floaters start to drift); fade 11 at frame 850.
uint32_t Sequence_script_a9(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = script_frame(m, ev);
  if (t == 0) {
    Sequence_room_change(m, 1);
    for (uint32_t s : {0u, 1u, 3u}) hide(m, ev, s);
    show_and_advance(m, ev, 4);
    show_and_advance(m, ev, 2);
  }
  if (t == 850) return func_80017C30(m, kFadeOut);
  return uint32_t(t);
}

// The closing screen: the cast released and the background swapped, a
// second swap with the play time shown, START or a time-out, and the
// event's last step once the fade has ended.
uint32_t Sequence_script_time_show(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kTimer);
  switch (e.get(kSubState)) {
    case 0:
      if (fading(m)) break;
      bg_flags(m, 0, false);
      bg_flags(m, 1, true);
      Obj_work_flag_change(m, kReleaseMask, kReleaseFlag);
      func_80017C30(m, kFadeIn);
      e.set(kTimer, 0);
      e.set(kSubState, 1);
      break;
    case 1:
      if (t != kSwapFrame) break;
      func_80017C30(m, kFadeOutShort);
      e.set(kSubState, 2);
      break;
    case 2:
      if (fading(m)) break;
      bg_flags(m, 1, false);
      bg_flags(m, 2, true);
      func_80017C30(m, kFadeIn);
      e.set(kTimer, 0);
      e.set(kSubState, 3);
      func_80067B7C(m);
      MojiTaskExec(m, 0, load_u32(m, kPlayTimeMessage), kWholeText);
      break;
    case 3:
      if (t == kTextReadyFrame) e.set(kSubState, 4);
      break;
    case 4:
      if (t != kTextEndFrame && (port::load_u8(m, kapu::kPad1Pressed) & kapu::kPadStart) == 0) break;
      func_80017C30(m, kFadeOut);
      e.set(kSubState, 5);
      break;
    case 5:
      if (fading(m)) break;
      e.set(kStep, e.get(kStep) + 1);
      MojiTaskKill(m);
      break;
    default:
      break;
  }
  e.set(kTimer, e.get(kTimer) + 1);
  return 0;
}

}  // namespace stage_common
