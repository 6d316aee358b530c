/*
 * Runs a character that faces its home point until the player examines it, then turns to the
 * player and gestures while the talk event lasts. Init prepares the work record and runs main at
 * once. Main saves the previous pose, draws a random number, checks for a talk, calls the current
 * behaviour through a table, and then applies the animation and draws. The behaviours only ask for
 * an animation number and set bits in the talk word; main acts on those bits, which is how
 * attending gives way to home and home permits the next talk.
 */
#include "src/q5_st10/prelude.h"
#include "src/q5_st10/st10_talker.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;

// The behaviours by +9 and the class data named in +16.
constexpr uint32_t kBehaviours = 0x80114668;
constexpr uint32_t kClassData = 0x80114670;

constexpr uint8_t kFlagDrawList = 0x01, kFlagShadow = 0x02;
constexpr uint32_t kStateMain = 1;  // state 1, behaviour 0, sub-state 0
constexpr field<uint32_t> kClassDataWord{16};
constexpr field<int16_t> kSpeedY{72};
constexpr field<int16_t> kTurnStep = stage_common::kWorkFamilyHalfLow;
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;
constexpr uint8_t kAnimEnded = 0x80;
// Hit points 128, the start hit points and the halfword after them 128 each.
constexpr uint32_t kStartHitPointsWord = 0x00800080;
constexpr int16_t kHitPoints = 128;
constexpr int16_t kScale = 512;
constexpr field<uint16_t> kColour = kapu::kObjColour;
constexpr uint16_t kNormalColour = 0x4210;
constexpr field<uint16_t> kTalkFlags{840};
constexpr uint16_t kReturnHome = 0x01, kTalkEnabled = 0x02;
constexpr field<int16_t> kRandom{842};
constexpr field<int16_t> kGestureWait{844};
constexpr uint32_t kHomePoint = 852;

constexpr uint32_t kAhead = 256;
constexpr uint32_t kFullTurn = 2048;  // asks for the whole angle to the target
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kDrawKind = 1;
constexpr uint32_t kAnimStand = 0, kAnimGesture = 8;
// The wait is the low six bits of the random number plus 8, so 8 to 71.
constexpr int16_t kGestureBase = 8, kGestureMask = 63;

constexpr uint32_t kEventTalk = 29, kEventTalkStage4 = 9, kStage4 = 4;
using kapu::kEventVariant;  // the event step byte

enum behaviour : uint8_t { kHome = 0, kAttend = 1 };
enum home_step : uint8_t { kHomeStart = 0, kHomeTurn = 1 };
enum attend_step : uint8_t { kAttendStart = 0, kAttendWait = 1, kAttendGesture = 2 };

// Returns the signed turn toward the target, limited by the step, without changing the heading.
// The heading is sign-extended before it is passed as an unsigned word.
int32_t turn_toward(module_instance* m, uint32_t work, uint32_t target, int32_t step) {
  guest_rec w{m, work};
  return int32_t(func_80031BEC(m, work + kObjPos, target, uint32_t(int32_t(w.get(kObjHeading))),
                               uint32_t(step)));
}

// The step of a behaviour: an eighth of the whole angle to the target.
void set_turn_step(module_instance* m, uint32_t work, uint32_t target) {
  // A full turn is 4096, so a limit of 2048, half of it, never cuts the angle short. An angle of
  // -800 gives a step of 100, and the sign comes back from the later calls.
  const int32_t whole = turn_toward(m, work, target, kFullTurn);
  guest_rec{m, work}.set(kTurnStep, int16_t(std::abs(whole) >> 3));
}

// Turns by the behaviour's step; the turn taken (0: facing the target).
int32_t turn(module_instance* m, uint32_t work, uint32_t target) {
  guest_rec w{m, work};
  const int32_t t = turn_toward(m, work, target, w.get(kTurnStep));
  // The mask keeps the heading within 0 to 4095 in both directions: 4090 + 20 becomes 14, and 10 -
  // 20 becomes 4086.
  w.set(kObjHeading, int16_t((w.get(kObjHeading) + t) & 0xFFF));
  return t;
}

// Uses the number main drew this frame; 100, for example, gives 36 + 8 = 44.
void new_gesture_wait(guest_rec& w) {
  w.set(kGestureWait, int16_t((w.get(kRandom) & kGestureMask) + kGestureBase));
}

void talk_check(module_instance* m, uint32_t work) {
  // The examine target holds the address of a work, so only the object the player is examining
  // answers.
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return;
  guest_rec w{m, work};
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kObjBehaviour, kAttend);
  // Further talks are refused until the home behaviour has turned the talker back and sets the bit
  // again. Clearing the target below uses up this request.
  w.set(kTalkFlags, uint16_t(w.get(kTalkFlags) & ~kTalkEnabled));
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  const bool stage4 = port::load_u8(m, kapu::kStageByte) == kStage4;
  func_8001DDE4(m, stage4 ? kEventTalkStage4 : kEventTalk);
  store_u8(m, kEventVariant, stage4 ? 1 : 0);
}

}  // namespace

// The talker's set-up, then its first frame.
uint32_t St10_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kFlagShadow);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? work + kapu::kObjSubtype.offset : 0);
  // Clears +844 to +851: the gesture wait and the bytes up to the home point.
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, work + kGestureWait.offset + i, 0);
  w.set(kTalkFlags, kTalkEnabled);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kColour, kNormalColour);
  copy8(m, work + kObjPos, work + kHomePoint);
  // The 16.16 position, copied for the call (16 bytes).
  const uint32_t pos16 = f.local(0);
  for (uint32_t i = 0; i < 16; i += 4) store_u32(m, pos16 + i, load_u32(m, work + kObjPos16 + i));
  // The home point starts as the talker's own position and is handed over with the heading and a
  // distance of 256. Turning toward it later is what restores the starting direction.
  func_8002FFC4(m, work + kHomePoint, pos16, uint32_t(int32_t(w.get(kObjHeading))), kAhead, 0, 0);
  w.set(stage_common::kWorkStartHitPointsWord, kStartHitPointsWord);
  w.set(stage_common::kWorkHitPoints, kHitPoints);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kClassDataWord, kClassData);
  w.set(kSpeedY, 0);
  w.set(stage_common::kWorkVelXY, 0);
  // Covers the behaviour byte too, so it must be written before main below picks a behaviour from
  // the table.
  w.set(kapu::kObjStateWord, kStateMain);
  func_800322A8(m, work, kAnimStand, 0);
  St10_talker_main(m, work);
  return 0;
}

// The talker's frame.
uint32_t St10_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kColour, kNormalColour);
  // Saved before the behaviour runs, so that the comparison further down can tell whether a new
  // animation was asked for.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  w.set(kRandom, int16_t(rand(m)));
  // Checked before the table call, so an accepted talk makes the attend behaviour run in this same
  // frame.
  if (w.get(kTalkFlags) & kTalkEnabled) talk_check(m, work);
  call_address(m, load_u32(m, kBehaviours + 4 * uint32_t(w.get(kObjBehaviour))), work);
  if (w.get(kTalkFlags) & kReturnHome) {
    // Only home and attend are sent back to home; a higher behaviour keeps its number but restarts
    // its sub-state.
    if (w.get(kObjBehaviour) <= kAttend) w.set(kObjBehaviour, kHome);
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kTalkFlags, uint16_t(w.get(kTalkFlags) & ~kReturnHome));
  }
  // An unchanged number lets the animation run on; a different one is started with the call that
  // init uses. Asking for the number already playing therefore does not restart it.
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  if (w.get(kObjFlags) & kFlagShadow) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  if (w.get(kObjFlags) & kFlagDrawList) func_80051B68(m, work, kDrawKind, 0xFFFFFFFF, 0);
  return 0;
}

// The talker stays home (behaviour 0).
uint32_t St10_talker_home(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t home = work + kHomePoint;
  if (w.get(kapu::kObjSubState) == kHomeStart) {
    w.set(kObjAnimNumber, kAnimStand);
    w.set(kapu::kObjSubState, kHomeTurn);
    set_turn_step(m, work, home);
  }
  // The start step falls through to here, so turning begins in the same frame. Once no turn is
  // left, talking is allowed again and sub-state 2, which matches neither test, leaves the talker
  // idle.
  if (w.get(kapu::kObjSubState) == kHomeTurn && turn(m, work, home) == 0) {
    w.set(kTalkFlags, uint16_t(w.get(kTalkFlags) | kTalkEnabled));
    w.set(kapu::kObjSubState, 2);
  }
  return 0;
}

// The talker attending the player (behaviour 1): it stands turning toward
// the player and, after a random wait, gestures, then stands again; once
// no event runs it is marked to return home.
uint32_t St10_talker_attend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case kAttendStart:
      w.set(kObjAnimNumber, kAnimStand);
      w.set(kapu::kObjSubState, kAttendWait);
      set_turn_step(m, work, kapu::kPl0Pos);
      new_gesture_wait(w);
      // Leaves before the event test at the bottom, so the frame that starts attending cannot also
      // send the talker home.
      return 0;
    case kAttendWait:
      turn(m, work, kapu::kPl0Pos);
      // Lowered before the test, so a wait of 8 starts the gesture on the ninth frame.
      w.set(kGestureWait, int16_t(w.get(kGestureWait) - 1));
      if (w.get(kGestureWait) < 0) {
        w.set(kObjAnimNumber, kAnimGesture);
        w.set(kapu::kObjSubState, kAttendGesture);
      }
      break;
    case kAttendGesture:
      turn(m, work, kapu::kPl0Pos);
      if (w.get(kFrameControl) & kAnimEnded) {
        w.set(kObjAnimNumber, kAnimStand);
        w.set(kapu::kObjSubState, kAttendWait);
        new_gesture_wait(w);
      }
      break;
    default:
      return 0;
  }
  // Reached from both waiting and gesturing, so the end of the event cuts a gesture short. Main
  // acts on the bit later in this frame, and the home behaviour runs from the next.
  if (port::load_u8(m, kapu::kEventActive) == 0)
    w.set(kTalkFlags, uint16_t(w.get(kTalkFlags) | kReturnHome));
  return 0;
}

// Makes the same check without looking at the enabled bit, and returns 1 whether or not a talk was
// started.
uint32_t St10_talker_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  talk_check(m, work);
  return 1;
}

namespace {

// The stage's name for the talker's talk check.
constexpr auto St10_talker_check = St10_talker_talk;

}  // namespace

}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_talker,
    PORT_FN(0x80104D84, St10_talker_init),
    PORT_FN(0x80104EC4, St10_talker_main),
    PORT_FN(0x80105088, St10_talker_home),
    PORT_FN(0x801051A0, St10_talker_attend),
    PORT_FN(0x80105360, St10_talker_check))
