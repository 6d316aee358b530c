/*
 * Runs one standing character who turns to the player when talked to, starts an event and turns
 * back afterwards. Set-up goes straight on into the frame routine, which does the talk check, one
 * of two behaviours through a table, the event-over handling and then the animation. These parts
 * work together through the flag word at +840 and the wanted animation number. A talk clears the
 * talkable flag, the end of the event raises the other flag, and only a finished turn home makes
 * him talkable again.
 */
#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_event_npc.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {

using port::load_u8;

namespace {

using kapu::kObjBehaviour;
using kapu::kObjHeading;
using kapu::kObjSubState;

constexpr uint32_t kBehaviours = 0x8010C9B8;
constexpr uint32_t kActorData = 0x8010C9C0;

constexpr field<int16_t> kTurnStep{100};
constexpr field<uint32_t> kHpPair{176};  // +176 and +178
// Both halfwords, +176 and +178, receive 0x80, the same 128 as kHpAtInit.
constexpr uint32_t kHpPairAtInit = 0x00800080;
constexpr int32_t kHpAtInit = 128;
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimRunning = kapu::kObjAnimPrev;
constexpr field<uint8_t> kAnimControl = kapu::kObjAnimControl;
constexpr uint8_t kAnimAtEnd = 0x80;
constexpr field<uint16_t> kFlags{840};
constexpr uint16_t kEventOver = 0x01, kTalkable = 0x02;
constexpr field<int16_t> kRandom{842};
constexpr field<int16_t> kWait{844};
// Clears 844 to 851, the wait included, and stops just short of the home point at 852.
constexpr uint32_t kClearedFrom = 844, kClearedBytes = 8;
constexpr uint32_t kHome = 852;
constexpr field<uint32_t> kStateWord = kapu::kObjStateWord;

constexpr uint32_t kScale = 0x200;
constexpr uint16_t kColourNormal = 0x4210;
constexpr int32_t kHomeAhead = 256;
constexpr int32_t kFullTurn = 2048;
constexpr int16_t kHomeWait = 30;
constexpr uint32_t kAnimStand = 0, kAnimGesture = 8;
enum behaviour : uint32_t { kTurnHome = 0, kFacePlayer = 1 };

using kapu::kPl0ExamineTarget;  // what the player talks to
constexpr uint32_t kOwnStage = 4;
constexpr uint32_t kEventHere = 9, kEventElsewhere = 29;
using kapu::kEventVariant;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr uint8_t kSolid = 0x01;
constexpr uint32_t kSolidBody = 1;

// Turns toward a point by at most +100; the step taken.
int32_t turn_toward(module_instance* m, guest_rec& w, uint32_t point) {
  const int32_t t = int32_t(func_80031BEC(m, w.addr + kapu::kObjPos, point, uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kTurnStep))));
  w.set(kObjHeading, (w.get(kObjHeading) + t) & 0xFFF);
  return t;
}

// The turn step of a new turn: 1/8 of the whole angle to the point.
void take_turn_step(module_instance* m, guest_rec& w, uint32_t point) {
  const int32_t d = int32_t(func_80031BEC(m, w.addr + kapu::kObjPos, point, uint32_t(w.get(kObjHeading)),
                                          kFullTurn));
  // Sets a pace of about eight frames for any angle: 1000 units give a step of 125. The remainder
  // costs one more frame, and an angle under 8 gives a step of 0, so turn_toward reports no
  // movement and the turn counts as done.
  w.set(kTurnStep, std::abs(d) >> 3);
}

// Gives 8 to 71. The wait is lowered before it is tested for being below zero, so 8 brings the
// gesture on the ninth frame.
void next_gesture_wait(guest_rec& w) { w.set(kWait, (w.get(kRandom) & 0x3F) + 8); }

}  // namespace

// State 0: the model, the home point 256 ahead, talkable; then the first
// frame.
uint32_t St04_event_npc_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? work + kapu::kObjSubtype.offset : 0);
  port::clear_bytes(m, work + kClearedFrom, kClearedBytes);
  w.set(kFlags, kTalkable);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourNormal);
  // The point lies straight ahead on the starting heading, so turning toward it later restores
  // that heading without storing it.
  func_8002FFC4(m, work + kHome, work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)), kHomeAhead, 0, 0);
  w.set(kHpPair, kHpPairAtInit);
  w.set(stage_common::kWorkHitPoints, kHpAtInit);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjExamineBox, kActorData);
  w.set(kapu::kObjVelZ, 0);
  w.set(kWorkVelXY, 0);
  // The 32-bit store sets the first byte to 1 and the three after it to 0, and comes before the
  // direct call of the frame routine.
  w.set(kStateWord, 1);
  func_800322A8(m, work, kAnimStand, 0);
  St04_event_npc_main(m, work);
  return 0;
}

// State 1: the talk check, the behaviour, the return home once the event
// is over, the animation, shadow and solid body.
uint32_t St04_event_npc_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  // Taken before the behaviour runs, so that a new wanted number differs from it below and starts
  // the new animation in the same frame instead of advancing the old one.
  w.set(kAnimRunning, w.get(kAnimWanted));
  save_previous_position(m, work);
  // Drawn each frame before the behaviours, because next_gesture_wait reads this stored value.
  w.set(kRandom, int32_t(rand(m)));
  if (w.get(kFlags) & kTalkable) St04_event_npc_talk_check(m, work);
  run_state(m, kBehaviours, work, kObjBehaviour.offset);
  // Handled after the behaviour that raises it, so the turn home begins on the next frame, from
  // its first sub-state. The flag is cleared here to make the change happen once.
  if (w.get(kFlags) & kEventOver) {
    if (w.get(kObjBehaviour) <= kFacePlayer) w.set(kObjBehaviour, kTurnHome);
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kFlags, w.get(kFlags) & ~kEventOver);
  }
  if (w.get(kAnimWanted) == w.get(kAnimRunning))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kAnimWanted), 0);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  if (w.get(kapu::kObjFlags) & kSolid) func_80051B68(m, work, kSolidBody, uint32_t(-1), 0);
  return 0;
}

// Behaviour 0: turns back to the home point with a fixed step, then is
// talkable again.
uint32_t St04_event_npc_turn_home(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t s = w.get(kObjSubState);
  if (s == 0) {
    w.set(kAnimWanted, kAnimStand);
    w.set(kObjSubState, 1);
    take_turn_step(m, w, work + kHome);
    w.set(kWait, kHomeWait);
    // Goes on into the turn within the same call, so no frame is lost between choosing the step
    // and using it.
    s = 1;
  }
  if (s == 1 && turn_toward(m, w, work + kHome) == 0) {
    w.set(kFlags, w.get(kFlags) | kTalkable);
    w.set(kObjSubState, 2);
  }
  return 0;
}

// Behaviour 1: faces the player while the event runs, with a gesture after
// a random wait; the event's end sends him home.
uint32_t St04_event_npc_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kAnimWanted, kAnimStand);
      w.set(kObjSubState, 1);
      take_turn_step(m, w, kapu::kPl0Pos);
      next_gesture_wait(w);
      // Leaves before the event test below. The talk check runs earlier in the same frame, so this
      // is the very frame in which the event was started.
      return 0;
    case 1:
      turn_toward(m, w, kapu::kPl0Pos);
      w.set(kWait, w.get(kWait) - 1);
      if (w.get(kWait) < 0) {
        w.set(kAnimWanted, kAnimGesture);
        w.set(kObjSubState, 2);
      }
      break;
    case 2:
      turn_toward(m, w, kapu::kPl0Pos);
      // When the gesture has played out he stands again with a fresh random wait, so gestures
      // repeat for as long as the event lasts.
      if (w.get(kAnimControl) & kAnimAtEnd) {
        w.set(kAnimWanted, kAnimStand);
        w.set(kObjSubState, 1);
        next_gesture_wait(w);
      }
      break;
    default:
      return 0;
  }
  if (load_u8(m, kapu::kEventActive) == 0) w.set(kFlags, w.get(kFlags) | kEventOver);
  return 0;
}

// Talked to: faces the player and starts the event (9 in stage 04 with
// variant 1, else 29 with variant 0); 1.
uint32_t St04_event_npc_talk_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kPl0ExamineTarget) != work) return 1;
  guest_rec w{m, work};
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kObjBehaviour, kFacePlayer);
  // While this flag is off the frame routine skips the talk check, so a second talk cannot start
  // another event before he has turned home.
  w.set(kFlags, w.get(kFlags) & ~kTalkable);
  store_u32(m, kPl0ExamineTarget, 0);
  const bool here = load_u8(m, kapu::kStageByte) == kOwnStage;
  func_8001DDE4(m, here ? kEventHere : kEventElsewhere);
  store_u8(m, kEventVariant, here ? 1 : 0);
  return 1;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_event_npc,
    PORT_FN(0x801054B0, St04_event_npc_init),
    PORT_FN(0x801055F0, St04_event_npc_main),
    PORT_FN(0x801057B4, St04_event_npc_turn_home),
    PORT_FN(0x801058CC, St04_event_npc_face_player),
    PORT_FN(0x80105A8C, St04_event_npc_talk_check))
