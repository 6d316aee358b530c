// The event speaker: an actor whose states play the animations of its
// records, moving on when the event's sub-cut reaches 1 or a number of
// frames after a hold frame, while its mouth flaps between timed cues of
// the event's timeline.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {

uint32_t St06_speaker_mouth(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using kapu::kObjState;

constexpr uint32_t kStates = 0x80125480;
constexpr uint32_t kAnimRecs = 0x801254A4;  // animation, argument, hold frames, -
constexpr uint32_t kCues = 0x801254C8;      // sub-cut (255 ends), -, step frame
using kapu::kEventCut1Byte;  // the sub-cut
using kapu::kEventStepCount;

constexpr field<uint8_t> kStarted = kapu::kObjBehaviour;
constexpr field<uint8_t> kHoldCount{12};
constexpr field<uint8_t> kCueIndex{13};
constexpr field<uint8_t> kTalking{14};
constexpr field<uint8_t> kMouthFrame{15};
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;
constexpr field<uint8_t> kMouthCell{252};
constexpr field<uint8_t> kPart5Cell{268};
constexpr field<uint8_t> kRecAnim{0};
constexpr field<uint8_t> kRecArg{1};
constexpr field<uint8_t> kRecHold{2};
constexpr field<uint8_t> kCueSubCut{0};
constexpr field<int16_t> kCueFrame{2};

constexpr uint8_t kCueEnd = 255, kHoldFrame = 255;
constexpr uint8_t kMouthRest = 11, kMouthOpen = 1;
constexpr uint32_t kMouthBeat = 3;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr uint8_t kCutGo = 1;
constexpr uint8_t kCellState = 2, kCellFrame = 23, kCellValue = 12;

void start_anim(module_instance* m, guest_rec& w) {
  const guest_rec r{m, kAnimRecs + 4 * uint32_t(w.get(kObjState))};
  func_800322A8(m, w.addr, r.get(kRecAnim), r.get(kRecArg));
}

void shadow(module_instance* m, uint32_t work) { func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0); }

void next_state(guest_rec& w) {
  w.set(kStarted, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}

}  // namespace

// Every frame: the state's routine, then the mouth.
uint32_t St06_speaker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  stage_common::run_state(m, kStates, work, kObjState.offset);
  St06_speaker_mouth(m, work);
  return 0;
}

// The mouth: each cue met on its sub-cut and step frame toggles talking;
// while talking the mouth changes every 4 frames, else it rests.
uint32_t St06_speaker_mouth(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t d = w.get(kCueIndex);
  const guest_rec cue{m, kCues + 4 * uint32_t(d)};
  // QUIRK: the index only grows, so a cue whose moment passes unmatched
  // blocks all later cues.
  const uint8_t sub_cut = cue.get(kCueSubCut);
  if (sub_cut != kCueEnd && sub_cut == load_u8(m, kEventCut1Byte) &&
      cue.get(kCueFrame) == int32_t(load_u32(m, kEventStepCount))) {
    w.set(kMouthFrame, 0);
    w.set(kCueIndex, d + 1);
    w.set(kTalking, w.get(kTalking) == 0 ? 1 : 0);
  }
  if (w.get(kTalking) != 0) {
    if (w.get(kMouthFrame) == 0) w.set(kMouthCell, w.get(kMouthCell) == kMouthRest ? kMouthOpen : kMouthRest);
    w.set(kMouthFrame, (w.get(kMouthFrame) + 1) & kMouthBeat);
  } else {
    w.set(kMouthFrame, 0);
    w.set(kMouthCell, kMouthRest);
  }
  return 0;
}

// Set up on the ground and talking; animates until the sub-cut is 1
// (tested from the second call on).
uint32_t St06_speaker_wait_cut(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStarted) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9C4(m, work, 0);
    w.set(kapu::kObjGroundRec, 0);
    w.set(kapu::kObjScaleX, kScale);
    w.set(kapu::kObjScaleY, kScale);
    w.set(kapu::kObjScaleZ, kScale);
    w.set(kapu::kObjColour, kColour);
    const int32_t d = int32_t(func_80048E6C(m, work));
    w.set(kapu::kObjPosY, w.get(kapu::kObjPosY) + d);
    w.set(kapu::kObjPos16Y, int32_t(w.get(kapu::kObjPosY)) << 16);
    start_anim(m, w);
    w.set(kMouthFrame, 0);
    w.set(kCueIndex, 0);
    w.set(kTalking, 1);
    w.set(kStarted, 1);
  } else {
    stage_common::save_previous_position(m, work);
    func_80032488(m, work);
    if (load_u8(m, kEventCut1Byte) == kCutGo) next_state(w);
  }
  shadow(m, work);
  return 0;
}

// Plays the record's animation once; after its hold frames on the hold
// frame, the next state.
uint32_t St06_speaker_play(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStarted) == 0) {
    start_anim(m, w);
    w.set(kHoldCount, guest_rec{m, kAnimRecs + 4 * uint32_t(w.get(kObjState))}.get(kRecHold));
    w.set(kStarted, 1);
    shadow(m, work);
    return 0;
  }
  stage_common::save_previous_position(m, work);
  if (w.get(kObjState) == kCellState && w.get(kapu::kObjAnimPose) == kCellFrame) w.set(kPart5Cell, kCellValue);
  if (w.get(kFrameControl) == kHoldFrame) {
    if (w.get(kHoldCount) != 0) {
      w.set(kHoldCount, w.get(kHoldCount) - 1);
    } else {
      next_state(w);
    }
  }
  func_80032488(m, work);
  shadow(m, work);
  return 0;
}

// Plays the record's animation and keeps animating.
uint32_t St06_speaker_loop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStarted) == 0) {
    start_anim(m, w);
    w.set(kStarted, 1);
  } else {
    stage_common::save_previous_position(m, work);
    func_80032488(m, work);
  }
  shadow(m, work);
  return 0;
}

namespace {
constexpr stage_common::state_table kTypes{0x8012547C};
}  // namespace

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_state3_dispatch2;

PORT_GAME_FILE(st06_speaker,
    PORT_LIB_FN(0x80114450, Obj_state3_dispatch2, kTypes),
    PORT_FN(0x8011448C, St06_speaker_main),
    PORT_FN(0x801144DC, St06_speaker_wait_cut),
    PORT_FN(0x80114648, St06_speaker_play),
    PORT_FN(0x80114798, St06_speaker_loop),
    PORT_FN(0x80114880, St06_speaker_mouth))
