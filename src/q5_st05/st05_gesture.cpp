/*
 * Runs a standing figure that plays one-shot gestures or turns to face the player. Set-up fills
 * the work record and runs the first frame itself; after that, each frame dispatches one behaviour
 * from a table and then animates, poses and draws. Behaviours don't touch the animation directly:
 * they write an animation number, a heading or a look angle into the work, and the frame acts on
 * it afterwards. The sub-state byte carries a behaviour's progress between frames and must be 0
 * when a behaviour starts.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_gesture.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;

constexpr uint32_t kBehaviours = 0x8013132C;
constexpr uint32_t kLookSlot = 0x1F800132;  // part-angle slot 1's y angle

constexpr uint32_t kSpeeds = 68;
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<uint32_t> kProbe{120};
constexpr field<uint16_t> kRequests{872};
constexpr field<uint16_t> kRandom{874};
constexpr field<int16_t> kCountdown{876};
// Same offset as the halfword countdown; the word-wide write in set-up also clears the two bytes
// after it.
constexpr field<uint32_t> kCountdownWord{876};
constexpr field<int16_t> kLook{882};
constexpr uint32_t kLookBlock = 882;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint16_t> kSubStateStep = kapu::kObjSubStateStep;
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;  // +167

constexpr uint32_t kVisible = 0x02, kRelease = 0x01, kEndMark = 0x80;
constexpr uint32_t kColourPlain = 0x4210, kScale = 512;
constexpr uint32_t kLookWords[2] = {0xF2040000, 0x01900000};  // bytes 00 00 04 F2 00 00 90 01
constexpr uint32_t kStartState = 1;
constexpr uint32_t kStartAnim = 2;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kFacePlayer = 4;
constexpr uint32_t kSignal1567 = 1567;
constexpr int32_t kFaceTurn = 32, kBodyFrames = 40, kHeadFrames = 20;
constexpr uint32_t kAngleMask = 0xFFF;

bool ended(guest_rec& w) { return (w.get(kFrameControl) & kEndMark) != 0; }

// The countdown lowered by one; true in the call that brings it from 1 to 0.
bool count(guest_rec& w) {
  // A countdown of 40 gives true on the 40th call. Starting from 0 it goes to -1 and does not
  // report, so set it before the first call.
  w.set(kCountdown, uint32_t(w.get(kCountdown) - 1));
  return w.get(kCountdown) == 0;
}

void turn_body(module_instance* m, guest_rec& w) {
  const uint32_t h = uint32_t(w.get(kObjHeading));
  const uint32_t d = func_80031BEC(m, w.at(kapu::kObjPosX), kapu::kPl0Pos, h, uint32_t(w.get(kTurnSpeed)));
  // The mask keeps headings in 0 to 4095 and also absorbs a negative 16-bit step: 10 + 0xFFE0 is
  // 0xFFEA, which masks to 4074.
  w.set(kObjHeading, (h + d) & kAngleMask);
}

// A one-shot gesture: the animation, then standing in animation 0.
uint32_t one_shot(module_instance* m, uint32_t work, uint32_t anim, uint32_t flag) {
  guest_rec w{m, work};
  // The end mark is not read in the call that requests the animation, because the frame starts it
  // only after the behaviour returns. Sub-state 2 does nothing, so the flag is raised once per
  // run.
  if (w.get(kSubState) == 0) {
    w.set(kObjAnimNumber, anim);
    w.set(kSubState, 1);
  } else if (w.get(kSubState) == 1 && ended(w)) {
    w.set(kObjAnimNumber, 0);
    w.set(kSubState, 2);
    if (flag != 0) Sce_flag_on(m, flag);
  }
  return 0;
}

}  // namespace

// Set-up: drawn, its model (the variant's when +3 is set), scale, colour
// and look angle; state 1, animation 2, and its first frame at once.
uint32_t St05_gesture_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kVisible);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? w.at(kapu::kObjSubtype) : 0);
  w.set(kCountdownWord, 0);
  w.set(kRequests, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  port::clear_bytes(m, work + kSpeeds, 8);
  w.set(kProbe, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kObjColour, kColourPlain);
  // The low half of the first word is 0, so the look angle starts straight ahead.
  store_u32(m, work + kLookBlock, kLookWords[0]);
  store_u32(m, work + kLookBlock + 4, kLookWords[1]);
  w.set(kapu::kObjStateWord, kStartState);
  func_800322A8(m, work, kStartAnim, 0);
  return St05_gesture_actor_main(m, work);
}

// The frame: previous position, a random word, the behaviour, a release
// when asked, the animation posed with the head's look angle, the shadow
// and the draw list.
uint32_t St05_gesture_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjColour, kColourPlain);
  // Taken before the behaviour runs, so the comparison further down sees a change made in this
  // frame. Writing the number that is already playing does not restart it.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kRandom, rand(m));
  run_state(m, kBehaviours, work, kBehaviour.offset);
  if (w.get(kRequests) & kRelease) {
    func_80031824(m, work);
    // The frame does not return here; posing and drawing still run once more after the release.
    w.set(kSubStateStep, 0);
    w.set(kRequests, w.get(kRequests) & ~kRelease);
  }
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032538(m, work);
  } else {
    func_80032304(m, work, w.get(kObjAnimNumber), 0);
  }
  // Written after the animation step, which fills the angle slots, and before the call that builds
  // the pose from them; earlier, the look angle would be overwritten.
  port::store_u16(m, kLookSlot, uint32_t(w.get(kLook)));
  func_8003346C(m, work);
  if (w.get(kObjFlags) & kVisible) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// Gesture 19, then turning to the player.
uint32_t St05_gesture_anim19(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    w.set(kObjAnimNumber, 19);
    w.set(kSubState, 1);
  } else if (w.get(kSubState) == 1 && ended(w)) {
    // Clears sub-state and step together, so the facing behaviour begins at its case 0 on the next
    // frame.
    w.set(kSubStateStep, 0);
    w.set(kBehaviour, kFacePlayer);
  }
  return 0;
}

// Gesture 17, then signal 1567.
uint32_t St05_gesture_anim17_flag(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return one_shot(m, work, 17, kSignal1567);
}

// Plays gesture animation 18 once, then rests.
uint32_t St05_gesture_anim18(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return one_shot(m, work, 18, 0);
}

// Turns the body toward the player for 40 frames, then the head for 20.
uint32_t St05_gesture_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      w.set(kTurnSpeed, kFaceTurn);
      w.set(kObjAnimNumber, 1);
      w.set(kSubState, 1);
      w.set(kCountdown, kBodyFrames);
      // The set-up call also turns and counts, making it the first of the 40 body frames.
      [[fallthrough]];
    case 1:
      turn_body(m, w);
      if (count(w)) w.set(kSubState, 2);
      break;
    case 2:
      // This frame only prepares the head turn, so the whole sequence takes 40 + 1 + 20 = 61
      // frames.
      w.set(kSubState, 3);
      w.set(kObjAnimNumber, 0);
      w.set(kCountdown, kHeadFrames);
      break;
    case 3: {
      const uint32_t look = uint32_t(w.get(kLook));
      // The head's direction is the body heading plus the look angle: 4000 + 200 wraps to 104. The
      // step found from it goes into the look angle alone, leaving the body still.
      const uint32_t facing = (uint32_t(w.get(kObjHeading)) + look) & kAngleMask;
      const uint32_t d = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, facing,
                                       uint32_t(w.get(kTurnSpeed)));
      w.set(kLook, (look + d) & kAngleMask);
      if (count(w)) w.set(kSubState, 4);
      break;
    }
    // Sub-state 4 holds the pose: the look angle keeps its last value and the frame goes on
    // applying it.
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gesture,
    PORT_FN(0x8010FE4C, St05_gesture_actor_init),
    PORT_FN(0x8010FF58, St05_gesture_actor_main),
    PORT_FN(0x801100FC, St05_gesture_anim19),
    PORT_FN(0x80110154, St05_gesture_anim17_flag),
    PORT_FN(0x801101C0, St05_gesture_anim18),
    PORT_FN(0x80110214, St05_gesture_face_player))
