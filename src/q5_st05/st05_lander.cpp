#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_lander.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kStates = 0x80131344;
constexpr uint32_t kMotion = 840;
constexpr uint32_t kHingeSlot = 0x1F800130;  // part-angle slot 1's x angle

// The motion block.
constexpr field<int16_t> kSpeedFrames{0};
constexpr field<int32_t> kSpeed{4};
constexpr field<int16_t> kSpeedWhole{6};
constexpr field<int16_t> kAngle{8};
constexpr field<uint32_t> kAngleWord{8};  // the angle and its step
constexpr field<int16_t> kStep{10};
constexpr field<int16_t> kStepFrames{12};

// The event state's signal byte, second cut byte and timer.
using kapu::kEvSignal;
constexpr field<uint8_t> kEvCut = kapu::kEvCut1;
constexpr field<int32_t> kEvTime = kapu::kEvStepCount;

constexpr uint32_t kVisible = 0x02, kScale = 512, kColourPlain = 0x4210;
constexpr int32_t kHeight = 1216;
constexpr int32_t kDescentSpeed = 0x88000, kSpeedStep = 0x8000, kRiseSpeed = 0x10000;
constexpr int16_t kDescentFrames = 15, kRiseFrames = 4;
constexpr uint32_t kOpenStart = 0xE0000, kOpenEnd = 0xE0600;
constexpr int16_t kOpen = 1536, kStepGrowth = 20;
constexpr uint32_t kLandCut = 4, kDoorCut = 6;
constexpr int32_t kLandTime = 121, kShutTime = 11, kRiseTime = 51;
constexpr uint32_t kShadowSize = 256, kShadowScale = 512;

void next_state(guest_rec& w) { w.set(kapu::kObjState, w.get(kapu::kObjState) + 1); }

// The hinge's step grows by 20 every fourth frame.
void hinge_frame(guest_rec& mo) {
  const int16_t c = int16_t(mo.get(kStepFrames) + 1);
  mo.set(kStepFrames, uint32_t(c));
  if (c % 4 == 0) mo.set(kStep, uint32_t(mo.get(kStep) + kStepGrowth));
}

void pose(module_instance* m, uint32_t work, guest_rec& mo) {
  func_80032538(m, work);
  port::store_u16(m, kHingeSlot, uint32_t(mo.get(kAngle)));
  func_8003346C(m, work);
}

bool cue(guest_rec& e, uint32_t cut, int32_t time) {
  return e.get(kEvCut) == cut && e.get(kEvTime) >= time;
}

}  // namespace

// The frame: the previous position, the state's routine with the event and
// the motion block, and the shadow.
uint32_t St05_lander_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  const uint32_t routine = load_u32(m, kStates + 4 * guest_rec{m, work}.get(kapu::kObjState));
  port::call_address(m, routine, work, kapu::kEventState, work + kMotion);
  func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// State 0: drawn 1216 above the ground under its spawn height, sinking at
// 8.5 a frame.
uint32_t St05_lander_init(module_instance* m, uint32_t work, uint32_t, uint32_t motion) {
  fn_frame f(m);
  guest_rec w{m, work}, mo{m, motion};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kVisible);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourPlain);
  const uint32_t y = uint32_t(w.get(kapu::kObjPosY)) + func_80048E6C(m, work) - kHeight;
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, port::shl(y, 16));
  mo.set(kSpeedFrames, 0);
  mo.set(kSpeed, kDescentSpeed);
  func_800322A8(m, work, 0, 0);
  next_state(w);
  return 0;
}

// State 1: sinks, slowing by 0.5 every 16 frames; landed, it waits for cut
// 4 and timer 121.
uint32_t St05_lander_descend(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ev}, mo{m, motion};
  const int32_t speed = mo.get(kSpeed);
  if (speed > kSpeedStep) {
    // QUIRK: the halfword y moves by the whole part only, 64 less in all.
    w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + (speed >> 16)));
    w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + speed));
    const int16_t c = mo.get(kSpeedFrames);
    mo.set(kSpeedFrames, uint32_t(c + 1));
    if (c == kDescentFrames) {
      mo.set(kSpeedFrames, 0);
      mo.set(kSpeed, uint32_t(speed - kSpeedStep));
    }
  } else if (cue(e, kLandCut, kLandTime)) {
    mo.set(kStepFrames, 0);
    mo.set(kAngleWord, kOpenStart);
    next_state(w);
  }
  func_80032488(m, work);
  return 0;
}

// State 2: while the event's signal byte is 0 the part swings open to 1536,
// then the byte is raised; cut 6 and timer 11 end the state.
uint32_t St05_lander_open(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ev}, mo{m, motion};
  if (e.get(kEvSignal) == 0) {
    if (mo.get(kAngle) < kOpen) {
      mo.set(kAngle, uint32_t(mo.get(kAngle) + mo.get(kStep)));
      hinge_frame(mo);
    } else {
      mo.set(kStepFrames, 0);
      mo.set(kAngleWord, kOpenEnd);
      e.set(kEvSignal, 1);
    }
  }
  if (cue(e, kDoorCut, kShutTime)) next_state(w);
  pose(m, work, mo);
  return 0;
}

// State 3: the part swings shut; cut 6 and timer 51 start the rise.
uint32_t St05_lander_close(module_instance* m, uint32_t work, uint32_t ev, uint32_t motion) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ev}, mo{m, motion};
  if (mo.get(kAngle) <= 0) {
    mo.set(kAngle, 0);
  } else {
    mo.set(kAngle, uint32_t(mo.get(kAngle) - mo.get(kStep)));
    hinge_frame(mo);
  }
  if (cue(e, kDoorCut, kRiseTime)) {
    mo.set(kSpeed, kRiseSpeed);
    mo.set(kSpeedFrames, 0);
    next_state(w);
  }
  pose(m, work, mo);
  return 0;
}

// State 4: rises, 0.5 a frame faster every fifth frame, for good.
uint32_t St05_lander_rise(module_instance* m, uint32_t work, uint32_t, uint32_t motion) {
  fn_frame f(m);
  guest_rec w{m, work}, mo{m, motion};
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) - mo.get(kSpeedWhole)));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) - mo.get(kSpeed)));
  const int16_t c = mo.get(kSpeedFrames);
  mo.set(kSpeedFrames, uint32_t(c + 1));
  if (c == kRiseFrames) {
    mo.set(kSpeedFrames, 0);
    mo.set(kSpeed, uint32_t(mo.get(kSpeed) + kSpeedStep));
  }
  func_80032488(m, work);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_lander,
    PORT_FN(0x801103D8, St05_lander_main),
    PORT_FN(0x8011049C, St05_lander_init),
    PORT_FN(0x80110550, St05_lander_descend),
    PORT_FN(0x8011061C, St05_lander_open),
    PORT_FN(0x8011070C, St05_lander_close),
    PORT_FN(0x801107D8, St05_lander_rise))
