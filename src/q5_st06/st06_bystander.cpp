// The talking bystander: a talk form that turns to the player and says
// one line, and an event form that plays its part in a scripted event
// (its lines, the cuts it waits for, the event script stepped at fixed
// points) and hands the work to another class when the event is over.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/walkers.h"

namespace q5_st06 {

// Drives one figure by a step counter kept in its work: a call runs the current step once and
// returns, so a wait is a step that leaves the counter alone. Both forms begin at step 0 with the
// same set-up, which does not touch the counter, so the form itself moves on to step 1. A line is
// spoken by a pair of steps: say() opens it and advances the counter, and the next step polls the
// text flags until the window has closed. The text flags, player flags and event bytes are shared
// memory, read afresh at each poll.
uint32_t St06_bystander_init(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u32;
using port::store_u8;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;

constexpr stage_common::talk_point kTalkPoint{0x8012BA20};
constexpr uint32_t kRecord = 0x8012518C;
using kapu::kEventActive;
using kapu::kEventCut1Byte;
using kapu::kEventTimelineFrame;  // the frames of the current sub-cut
constexpr uint32_t kWindow0Open = 0x08;  // in the text flags byte

constexpr field<int16_t> kTurnLimit{100};
constexpr field<uint32_t> kAngleWord{84};
constexpr uint32_t kStartAngles = 0xFF380000;  // tilt 0, heading -200
constexpr field<uint32_t> kSpeeds{68};
constexpr field<uint8_t> kAnimGate = kapu::kObjBehaviour;
constexpr field<uint16_t> kClassSubtype = kapu::kObjClassSubtype;
constexpr field<uint8_t> kRoutine = kapu::kObjRoutine;
// Stored as one little-endian halfword: the low byte 0x14 is the class, 20, and the high byte 0x80
// the subtype.
constexpr uint16_t kHandOverClass = 0x8014;  // class 20, subtype 0x80
constexpr uint8_t kHandOverRoutine = 2;
constexpr int16_t kTurnStep = 128;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr uint32_t kAnimTalk = 8;
constexpr uint8_t kPlayerInConversation = 0x40;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kTimerDone = 259, kTimerFloor = 256;
constexpr uint8_t kHandOverStep = 27;

bool message_done(module_instance* m) { return (load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) == 0; }

// One step of the turn to the player; true once facing with the camera
// settled.
bool turned_to_player(module_instance* m, guest_rec& w) {
  const uint32_t v = func_80031BEC(m, w.addr + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)),
                                   uint32_t(w.get(kTurnLimit)));
  // The mask keeps the heading in 0 to 4095 across the wrap. The set-up's -200 becomes 3896 on the
  // first step even when v is 0, and a step of -20 from 10 gives 4086.
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + v) & kHeadingMask);
  // The camera is asked only once no turn is left, because && stops at a nonzero v.
  return v == 0 && func_8003A13C(m) == 0;
}

void say(module_instance* m, guest_rec& w, uint32_t n) {
  MojiTaskExec2(m, 0, n);
  func_800322A8(m, w.addr, kAnimTalk, 0);
  w.set(kAnimGate, 0);
  // The counter moves here, so a step that calls say() must not set the state as well.
  w.set(kObjState, w.get(kObjState) + 1);
}

void player_shown(module_instance* m, bool shown) {
  const uint32_t f = load_u8(m, kapu::kPl0Flags);
  store_u8(m, kapu::kPl0Flags, shown ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}

void advance_script(module_instance* m, guest_rec& w) {
  func_8001F158(m);
  // Draws the player again after each script step, which is why steps 12 and 15 have to hide the
  // player anew.
  player_shown(m, true);
  w.set(kObjState, w.get(kObjState) + 1);
}

void hand_over(guest_rec& w) {
  w.set(kRoutine, kHandOverRoutine);
  w.set(kClassSubtype, kHandOverClass);
  // Clears the whole state word, so step 27 does not carry over into the new class.
  w.set(kapu::kObjStateWord, 0);
  w.set(kapu::kObjParam, 0);
}

}  // namespace

// The set-up: heading -200, turn limit 128, on the ground, animation 0.
uint32_t St06_bystander_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnLimit, kTurnStep);
  w.set(kAngleWord, kStartAngles);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const uint32_t g = func_80048E6C(m, work);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjExamineBox, kRecord);
  // The same height in 16.16 form, so both copies of the position agree: 100 is stored as
  // 0x640000.
  w.set(kapu::kObjPos16Y, g << 16);
  func_800322A8(m, work, 0, 0);
  w.set(kAnimGate, 0);
  return 0;
}

// The talk form: says line 72 when the player addresses it.
uint32_t St06_bystander_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case 0:
      St06_bystander_init(m, work);
      w.set(kObjState, 1);
      break;
    case 1:
      if (stage_common::Npc_talk_face_start2(m, kTalkPoint, work) == 1) w.set(kObjState, 2);
      break;
    case 2:
      if (turned_to_player(m, w)) say(m, w, 72);
      break;
    case 3:
      if (!message_done(m)) break;
      func_80039E18(m);
      // Closing takes a step of its own, so the conversation bit stays set until func_8003A13C
      // returns 0, the test the turn also waits on.
      w.set(kObjState, 4);
      break;
    case 4:
      if (func_8003A13C(m) != 0) break;
      store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~uint32_t(kPlayerInConversation));
      player_shown(m, true);
      // Back to 1, not 0: repeating the set-up would throw the heading back to -200.
      w.set(kObjState, 1);
      break;
    default:
      break;
  }
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// The event form: its part in the event; handed over to class 20 when no
// event runs or its part is over.
uint32_t St06_bystander_event(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t step = w.get(kObjState);
  // Tested before the switch, so with no event running the work is handed over even at step 0,
  // without the set-up. Step 26 leads to 27, and the hand-over then comes on the following call.
  if (load_u8(m, kEventActive) == 0 || step == kHandOverStep) {
    hand_over(w);
    return 0;
  }
  switch (step) {
    case 0:
      St06_bystander_init(m, work);
      w.set(kObjState, 1);
      break;
    case 1:
      // Waits for exactly 2; until then only the end of the event leaves this step.
      if (load_u8(m, kEventCut1Byte) != 2) break;
      player_shown(m, false);
      w.set(kObjState, 2);
      break;
    case 2:
      if (turned_to_player(m, w)) say(m, w, 42);
      break;
    case 3: case 5: case 9: case 16: case 18: case 20: case 22: case 24:
      if (message_done(m)) w.set(kObjState, step + 1);
      break;
    case 4: say(m, w, 43); break;
    case 6: say(m, w, 44); break;
    case 7: case 13: case 26:
      if (message_done(m)) advance_script(m, w);
      break;
    case 8:
      if (turned_to_player(m, w)) say(m, w, 45);
      break;
    case 10: say(m, w, 46); break;
    case 11: {
      if (!message_done(m)) break;
      const int32_t t = int32_t(load_u32(m, kEventTimelineFrame));
      // Both the message and the frame count must be finished. A message closing at frame 100
      // lifts the count to 256, and the step then waits while it reads 256 to 258; one closing at
      // 300 advances at once. The count is never lowered or stepped here.
      if (t >= kTimerDone) {
        advance_script(m, w);
      } else if (t < kTimerFloor) {
        store_u32(m, kEventTimelineFrame, kTimerFloor);
      }
      break;
    }
    case 12:
      if (!turned_to_player(m, w)) break;
      // Hidden only when the turn is complete, so the player stays drawn while the figure is still
      // turning.
      player_shown(m, false);
      say(m, w, 47);
      break;
    case 14:
      if (load_u8(m, kEventCut1Byte) == 6) w.set(kObjState, 15);
      break;
    case 15:
      if (!turned_to_player(m, w)) break;
      player_shown(m, false);
      say(m, w, 50);
      break;
    case 17:
      MojiTaskExec2(m, 0, 89);
      w.set(kObjState, 18);
      break;
    case 19: say(m, w, 51); break;
    case 21: say(m, w, 52); break;
    case 23: say(m, w, 53); break;
    case 25: say(m, w, 54); break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_bystander,
    PORT_FN(0x8010D2E8, St06_bystander_event),
    PORT_FN(0x8010D680, St06_bystander_talk),
    PORT_FN(0x8010D7E8, St06_bystander_init))
