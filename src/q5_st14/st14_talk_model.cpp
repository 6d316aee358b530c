#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_talk_model.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using kapu::kPl00Work;
using kapu::kPl0ExamineTarget;
using kapu::kPl0HoldAnim;
using kapu::kTalkReqActive;

// The states by +8: set-up, wait, talk; the stage's 12-byte record the
// work names at +16.
constexpr state_table kStates{0x80115EC0};
constexpr uint32_t kTalkRecord = 0x80115EB4;

constexpr uint32_t kTalkFlag = 1589;
constexpr uint32_t kMessage = 10;
constexpr uint32_t kTalkKind = 2, kTalkWindow = 0;
constexpr uint8_t kHoldAnim = 48;

constexpr field<uint32_t> kRecordWord{16};
constexpr field<uint32_t> kAnglesWord{kapu::kObjAngles};  // x and y in one store
constexpr uint32_t kHalfTurnY = 0x08000000;
constexpr uint32_t kDrawPos = kapu::kDetPos;
constexpr uint32_t kMatrix = kapu::kDetMatrix;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kStartColour = 0x808080;
constexpr int32_t kSize = 512;  // of 4096, every axis
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn, kStartFlags = 6;

// The shadow: its size and depth.
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;

// The talk's behaviours (+9).
enum : uint8_t { kHold, kHoldPose, kTalking, kCameraBack };

}  // namespace

// Per frame: keeps the previous position and angles, runs the state, and
// casts the shadow while the work is drawn.
uint32_t St14_talk_model_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  Obj_state_dispatch(m, kStates, work);
  if (guest_rec{m, work}.get(kapu::kObjFlags) & kDrawn) {
    func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  }
  return 0;
}

// State 0: faces half a turn, keeps its home, is drawn at 512/4096 of its
// size, binds its subtype's model and names the stage's record.
uint32_t St14_talk_model_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work}, scale{m, f.local(0)};
  w.set(kAnglesWord, kHalfTurnY);
  w.set(kapu::kObjAngleZ, 0);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kStartFlags));
  RotMatrix(m, work + kapu::kObjAngles, work + kMatrix);
  scale.set(kapu::kVecX, kSize);
  scale.set(kapu::kVecY, kSize);
  scale.set(kapu::kVecZ, kSize);
  ScaleMatrix(m, work + kMatrix, scale.addr);
  w.set(kColour, kStartColour);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kRecordWord, kTalkRecord);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// State 1: the first time the player addresses it (flag still clear) it
// sets the flag and starts the talk; it is drawn in every case.
uint32_t St14_talk_model_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (load_u32(m, kPl0ExamineTarget) == work && Sce_flag_test(m, kTalkFlag) == 0) {
    Sce_flag_on(m, kTalkFlag);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  }
  return func_80051B68(m, work, 1, 0xFFFFFFFFu, 0);
}

// State 2: holds the player and asks for the talk, sets the player's hold
// pose, waits for the talk and then for the camera, and lets the player go.
uint32_t St14_talk_model_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, pl{m, kPl00Work};
  switch (w.get(kapu::kObjBehaviour)) {
    case kHold:
      if (func_80042238(m, kPl00Work) == 0) break;
      pl.set(kapu::kPl00Mode, 3);
      pl.set(kapu::kPl00State, 0);
      pl.set(kapu::kObjParam, 0);
      func_80063BC8(m, work + kapu::kObjPos, kTalkKind, kTalkWindow, kMessage);
      store_u32(m, kPl0ExamineTarget, 0);
      w.set(kapu::kObjBehaviour, kHoldPose);
      break;
    case kHoldPose:
      store_u8(m, kPl0HoldAnim, kHoldAnim);
      w.set(kapu::kObjBehaviour, kTalking);
      break;
    case kTalking:
      if (port::load_u8(m, kTalkReqActive) != 0) break;
      func_80039E18(m);
      w.set(kapu::kObjBehaviour, kCameraBack);
      break;
    case kCameraBack:
      if (func_8003A13C(m) != 0) break;
      func_80042314(m, kPl00Work);
      pl.set(kapu::kObjFlags, uint8_t(pl.get(kapu::kObjFlags) | kDrawn));
      w.set(kapu::kObjState, 1);
      w.set(kapu::kObjBehaviour, 0);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_talk_model,
    PORT_FN(0x80111C7C, St14_talk_model_main),
    PORT_FN(0x80111D48, St14_talk_model_init),
    PORT_FN(0x80111E10, St14_talk_model_wait),
    PORT_FN(0x80111E7C, St14_talk_model_talk))
