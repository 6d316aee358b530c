// The two passers: model objects that, once the fade is over and text
// window 0 has closed, walk straight ahead for 160 frames, then on the
// event's sub-cut 2 jump to a fixed point and walk off; the second one
// speaks, makes footstep noises and hands the event on.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/town/town_objects.h"

namespace q5_st06 {

// A passer's collision record.
struct passer_copy {
  uint32_t collision;
};

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u8;
using kapu::kObjState;

using kapu::kFadeRunning;
using kapu::kEventCut1Byte;  // the sub-cut
constexpr uint8_t kWindow0Open = 0x08;

constexpr field<uint8_t> kStep = kapu::kObjBehaviour;
constexpr field<uint32_t> kStateWord{8};
constexpr field<uint16_t> kStateHalf{8};
constexpr field<uint8_t> kTimer{12};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint32_t> kSpeeds{68};
constexpr field<uint32_t> kSpeeds2{72};
constexpr field<int16_t> kTurnLimit{100};
constexpr field<uint8_t> kFrameEvent = kapu::kObjAnimEvent;

constexpr int16_t kTurnStep = 128;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr uint32_t kAnimWalk = 2;
constexpr uint8_t kFirstWalk = 160, kSecondWalk = 222, kStopTimer = 3;
constexpr int16_t kWalkSpeed = 512, kSecondSpeed = 320;
constexpr uint8_t kJumpCut = 2;
constexpr int16_t kJumpX = 490, kJumpY = -1, kJumpZ = -4877, kJumpZ2 = -4977;
constexpr uint32_t kStateRelease = 2;
constexpr uint32_t kMsgArrive = 18, kMsgJump = 20;
constexpr uint32_t kSoundArrive = 367, kSoundStep = 274, kSoundStep2 = 369;

bool fading(module_instance* m) { return port::load_u16(m, kFadeRunning) != 0; }
bool window0_open(module_instance* m) { return (load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) != 0; }

// Both position forms at the fixed point, facing heading 0.
void jump(guest_rec& w, int16_t z) {
  w.set(kapu::kObjPosX, kJumpX);
  w.set(kapu::kObjPosY, kJumpY);
  w.set(kapu::kObjPosZ, z);
  w.set(kapu::kObjPos16X, int32_t(kJumpX) << 16);
  w.set(kapu::kObjPos16Y, int32_t(kJumpY) << 16);
  w.set(kapu::kObjPos16Z, int32_t(z) << 16);
  w.set(kapu::kObjHeading, 0);
}

void start_first_walk(guest_rec& w) {
  w.set(kTimer, kFirstWalk);
  w.set(kSpeed, kWalkSpeed);
  w.set(kStep, 2);
}

// Counts the timer down; true when it reaches 0.
bool count_down(guest_rec& w) {
  w.set(kTimer, w.get(kTimer) - 1);
  return w.get(kTimer) == 0;
}

}  // namespace

// State 0 of both passers: model, size, on the ground, animation 2.
uint32_t St06_passer_init(module_instance* m, const passer_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnLimit, kTurnStep);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const uint32_t d = func_80048E6C(m, work);
  w.set(kapu::kObjGroundRec, c.collision);
  w.set(kapu::kObjPosY, d);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kSpeeds, 0);
  w.set(kSpeeds2, 0);
  w.set(kStateWord, 1);
  w.set(kapu::kObjPos16Y, d << 16);
  func_800322A8(m, work, kAnimWalk, 0);
  return 0;
}

// The silent passer's steps, then the frame's move.
uint32_t St06_passer_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (!fading(m)) w.set(kStep, 1);
      break;
    case 1:
      if (!window0_open(m)) start_first_walk(w);
      break;
    case 2:
      if (count_down(w)) {
        w.set(kSpeed, 0);
        w.set(kTimer, kStopTimer);
        w.set(kStep, 3);
      }
      break;
    case 3:
      // QUIRK: the sub-cut alone is tested, whatever the cut.
      if (load_u8(m, kEventCut1Byte) != kJumpCut) break;
      w.set(kSpeed, kSecondSpeed);
      jump(w, kJumpZ);
      w.set(kTimer, kSecondWalk);
      w.set(kStep, 4);
      break;
    case 4:
      if (count_down(w)) {
        w.set(kObjState, kStateRelease);
        w.set(kStep, 0);
      }
      break;
    default:
      break;
  }
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  return 0;
}

// The talking passer's steps, then the frame's move.
uint32_t St06_passer2_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t pos = work + kapu::kObjPos;
  const uint8_t step = w.get(kStep);
  if (step == 0) {
    if (!fading(m)) {
      MojiTaskExec2(m, 0, kMsgArrive);
      w.set(kStep, 1);
      Sound_call(m, kSoundArrive, 0, 0);
    }
  } else if (step == 1) {
    if (!window0_open(m)) start_first_walk(w);
  } else if (step == 4) {
    if (count_down(w)) w.set(kStateHalf, kStateRelease);
    if (w.get(kFrameEvent) != 0) {
      Sound_call(m, kSoundStep, 0, 0);
      if ((rand(m) & 3) == 0) Sound_call(m, kSoundStep2, 0, 0);
    }
  }
  if (step == 2) {
    if (count_down(w)) {
      func_8001F158(m);
      w.set(kSpeed, 0);
      w.set(kTimer, kStopTimer);
      w.set(kStep, 3);
    }
    if (w.get(kFrameEvent) != 0) {
      Sound_call2(m, kSoundStep, pos);
      if ((rand(m) & 3) == 0) Sound_call2(m, kSoundStep2, pos);
    }
  }
  // QUIRK: the first walk tests sub-cut 2 every frame too, and the jump
  // adds 1 to the step instead of setting 4.
  if ((step == 2 || step == 3) && load_u8(m, kEventCut1Byte) == kJumpCut) {
    MojiTaskExec2(m, 0, kMsgJump);
    w.set(kSpeed, kSecondSpeed);
    jump(w, kJumpZ2);
    w.set(kTimer, kSecondWalk);
    w.set(kStep, w.get(kStep) + 1);
  }
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  return 0;
}

namespace {

constexpr passer_copy kPasser{0x80125470};
constexpr passer_copy kPasser2{0x80125458};
// The model object's frame on the silent passer's states: shadow 48 and
// the animation latch +10.
constexpr stage_common::obj_main_anim kPasserMain{0x80125464, 8, 48, 10};

}  // namespace

constexpr auto St06_passer2_init = St06_passer_init;
constexpr auto Model_obj_main = stage_common::Obj_state_main_anim;

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_work960_release;

PORT_GAME_FILE(st06_passers,
    PORT_LIB_FN(0x80113DE4, St06_passer2_init, kPasser2),
    PORT_FN(0x80113EA0, St06_passer2_run),
    PORT_FN(0x801140DC, Obj_work960_release),
    PORT_LIB_FN(0x801140FC, Model_obj_main, kPasserMain),
    PORT_LIB_FN(0x801141EC, St06_passer_init, kPasser),
    PORT_FN(0x801142A8, St06_passer_run),
    PORT_FN(0x80114430, Obj_work960_release))
