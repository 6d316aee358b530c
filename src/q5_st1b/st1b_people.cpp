#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_people.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1b {
namespace {

using kapu::kObjBehaviour;
using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;
using kapu::kObjSubState;

// The greeter's state routines, the question NPC's record at +16.
constexpr uint32_t kGreeterStates = 0x8010E788;
constexpr uint32_t kQuestionRecord = 0x8010E7B4;

constexpr field<uint8_t> kAnimGate = kapu::kObjBehaviour;      // the greeter's
constexpr field<uint8_t> kQuestionAnimGate = kObjSubState;      // the question NPC's
constexpr field<uint32_t> kSubStepParamLow{kapu::kObjSubStep.offset};  // +11 and the parameter's bytes 0-2
constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};  // the parameter word's top byte
constexpr field<uint8_t> kRoutineIndex = kapu::kObjRoutine;
constexpr field<int8_t> kQuestionMessage{12};
constexpr field<uint32_t> kRecord{16};
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<uint32_t> kGroundRec = kapu::kObjGroundRec;
constexpr field<uint32_t> kMotionWord{176};
constexpr field<int16_t> kTalkX{384}, kTalkY{386}, kTalkZ{388};
constexpr int32_t kTalkLift = 32;

constexpr uint32_t kShadowSize = 48, kShadowShade = 512;
constexpr uint32_t kFullTurn = 2048;
constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kCameraDistance = 256;
constexpr uint32_t kPlayerHeld = 3;            // the player's mode while held
constexpr uint32_t kPlayerGreetPose = 48;      // the player's animation request
constexpr uint32_t kGreetMessage = 53;
constexpr uint32_t kGreetAnim = 8;
constexpr uint32_t kQuestionAnim = 3;
constexpr uint32_t kQuestionTurnSpeed = 128;
constexpr uint32_t kTalkModeCamera = 5;
constexpr uint32_t kTalkWindow = 0;
constexpr uint8_t kInConversation = 0x40;
constexpr uint32_t kHandOverRoutine = 1;
constexpr uint32_t kFlagRoomEntered = 511;

bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}

// Scale 512 each way and colour 0x4210.
void scale_and_colour(guest_rec& w) {
  w.set(kapu::kObjScaleX, 512);
  w.set(kapu::kObjScaleY, 512);
  w.set(kapu::kObjScaleZ, 512);
  w.set(kapu::kObjColour, 0x4210);
}

// Stands the work on the ground under it.
void to_ground(module_instance* m, guest_rec& w) {
  const uint32_t h = func_80048E6C(m, w.addr);
  w.set(kMotionWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, h);
  w.set(kapu::kObjPos16Y, h << 16);
}

void set_player_drawn(module_instance* m) {
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kObjFlagDrawn);
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

}  // namespace

// The greeter's frame.
uint32_t St1b_greeter_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  call_address(m, load_u32(m, kGreeterStates + 4 * w.get(kObjState)), work);
  if (w.get(kObjFlags) & kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowShade, 0);
  if (w.get(kAnimGate) != 0) return func_80032488(m, work);
  w.set(kAnimGate, 1);
  return 0;
}

// The greeter's set-up.
uint32_t St1b_greeter_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  const int32_t t = int32_t(
      func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)), kFullTurn));
  w.set(kTurnSpeed, uint32_t((t < 0 ? -t : t) >> 3));
  func_8002F9C4(m, work, 0);
  w.set(kGroundRec, 0);
  scale_and_colour(w);
  to_ground(m, w);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjStateBehaviour, 1);
  return 0;
}

// The greeter: it holds the player, takes the talk camera over the player
// (hidden), turns with the player to face each other, greets with its
// message and animation, and when the window closes and the camera is back
// lets the player go and hands over to its next routine.
uint32_t St1b_greeter_talk(module_instance* m, uint32_t work) {
  fn_frame f(m, 12);
  guest_rec w{m, work};
  guest_rec point{m, f.local(0)};
  for (uint32_t i = 0; i < 3; ++i) point.set(field<uint32_t>{4 * i}, 0);
  switch (w.get(kObjSubState)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      store_u8(m, kapu::kPl0Mode, kPlayerHeld);
      store_u8(m, kapu::kPl0State, 0);
      store_u32(m, kapu::kPl0ParamWord, 0);
      w.set(kObjSubState, 1);
      return 0;
    case 1: {
      if (port::load_u16(m, kapu::kFadeRunning) != 0) return 0;
      store_u8(m, kapu::kPl0HoldAnim, kPlayerGreetPose);
      point.set(kapu::kVecX, uint32_t(w.get(kTalkX)));
      point.set(kapu::kVecY, uint32_t(w.get(kTalkY) - kTalkLift));
      point.set(kapu::kVecZ, uint32_t(w.get(kTalkZ)));
      const uint32_t h = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
      func_80039FAC(m, point.addr, kCameraDistance, h + kFullTurn,
                    load_u32(m, kapu::kCameraPitchParam));
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~uint32_t(kObjFlagDrawn));
      w.set(kObjSubState, 2);
      return 0;
    }
    case 2: {
      const uint32_t speed = uint32_t(w.get(kTurnSpeed));
      const uint32_t own =
          func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)), speed);
      const uint32_t player = func_80031BEC(m, kapu::kPl0Pos, work + kObjPos,
                                            port::load_u16(m, kapu::kPl0Facing), speed);
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + own) & kTurnMask);
      port::store_u16(m, kapu::kPl0PlaceFacing,
                      (port::load_u16(m, kapu::kPl0PlaceFacing) + player) & kTurnMask);
      if (int16_t(own + player) == 0 && func_8003A13C(m) == 0) {
        MojiTaskExec2(m, kTalkWindow, kGreetMessage);
        func_800322A8(m, work, kGreetAnim, 0);
        w.set(kAnimGate, 0);
        w.set(kObjSubState, 3);
      }
      return 0;
    }
    case 3:
      if (window0_open(m)) return 0;
      func_80039E18(m);
      w.set(kObjSubState, 4);
      return 0;
    case 4:
      if (func_8003A13C(m) == 1) return 0;
      func_80042314(m, kapu::kPl00Work);
      set_player_drawn(m);
      w.set(kObjSubState, 0);
      w.set(kSubStepParamLow, 0);
      w.set(kParamTopByte, 0);
      w.set(kapu::kObjStateBehaviour, 0);
      w.set(kRoutineIndex, kHandOverRoutine);
      return 0;
    default:
      return 0;
  }
}

// The questioner's set-up.
uint32_t St1b_question_npc_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnSpeed, kQuestionTurnSpeed);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kGroundRec, 0);
  scale_and_colour(w);
  to_ground(m, w);
  w.set(kRecord, kQuestionRecord);
  func_800322A8(m, work, kQuestionAnim, 0);
  w.set(kQuestionAnimGate, 0);
  return 0;
}

// The questioner: set up, it waits to be addressed and faced, asks its
// question under the talk camera and, once the window closes and the
// camera is back, a no ends the conversation while a yes runs the room's
// entry again from its first step.
uint32_t St1b_question_npc_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case 0:
      St1b_question_npc_init(m, work);
      w.set(kObjBehaviour, 1);
      break;
    case 1:
      if (Npc_talk_face_start2(m, kSt1bQuestionTalkPoint, work) == 1) w.set(kObjBehaviour, 2);
      break;
    case 2:
      if (func_8003A13C(m) == 1) break;
      // QUIRK: the message number is read as a signed byte.
      func_80063BC8(m, work + kObjPos, kTalkModeCamera, kTalkWindow,
                    uint32_t(int32_t(w.get(kQuestionMessage))));
      w.set(kObjBehaviour, 3);
      break;
    case 3:
      if (window0_open(m)) break;
      func_80039E18(m);
      w.set(kObjBehaviour, 4);
      break;
    case 4:
      if (func_8003A13C(m) == 1) break;
      if (port::load_u8(m, kapu::kMojiAnswerByte) != 0) {
        store_u8(m, kapu::kPl0ActionFlags,
                 port::load_u8(m, kapu::kPl0ActionFlags) & ~uint32_t(kInConversation));
        w.set(kObjBehaviour, 0);
      } else {
        // The room's entry runs again from its first step.
        w.set(kObjBehaviour, 5);
        store_u8(m, kapu::kRoomHookWork + kapu::kRoomHookStep.offset, 0);
        Sce_flag_off(m, kFlagRoomEntered);
      }
      set_player_drawn(m);
      break;
    default:
      break;
  }
  return func_80051B68(m, work, 1, uint32_t(-1), 0);
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_people,
    PORT_FN(0x80106604, St1b_greeter_main),
    PORT_FN(0x801066F4, St1b_greeter_init),
    PORT_FN(0x80106810, St1b_greeter_talk),
    PORT_FN(0x80106F04, St1b_question_npc_main),
    PORT_FN(0x8010706C, St1b_question_npc_init))
