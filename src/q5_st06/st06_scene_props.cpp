// Two scene props of stage 06: the hovering object that bobs, rises and
// flies off on the event's cues and comes down in a later cut, and the
// prop whose texture flows.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/q5_st06/imports.h"
#include "src/q5_st06/st06_scene.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {

namespace {

constexpr uint32_t kCastRoutines = 0x8012587C;  // by +8: set-up, motion script
constexpr field<uint8_t> kCastStep{9};
constexpr uint32_t kCastBlock = 1088;
constexpr field<int16_t> kCastCounter{1088};
constexpr field<int16_t> kCastRest{1090};
constexpr field<uint16_t> kAnimPair{172};  // wanted and previous animation
constexpr uint16_t kAnimFirstAfterNone = 0xFF00;
constexpr uint8_t kAnimNone = 255;
constexpr uint16_t kColourNormal = 0x4210;
constexpr int16_t kScaleNormal = 512;
using kapu::kSinTable;
constexpr uint32_t kWaveMask = 63;
constexpr int32_t kHighUp = -2047;
constexpr uint32_t kShadowSize = 256, kShadowScale = 512;
constexpr int32_t kHighY = -2240;
constexpr int32_t kLowY = -1200;

constexpr uint32_t kFlowRecord = 20;  // the bound model record
constexpr field<uint8_t> kFlowTicks{12};
constexpr field<uint8_t> kFlowTicks4{13};
constexpr field<uint16_t> kFlowTickPair{12};
constexpr field<uint32_t> kFlowColour{64};
constexpr uint32_t kFlowColourStart = 0x02808080;
constexpr uint32_t kFlowFirstEntry = 0x00010000;  // model 0, part 1, group 0, entry 0
constexpr uint32_t kFlowEntries = 32;
constexpr uint8_t kFlowTurnAt = 160;
constexpr uint8_t kFlowStep = 4, kFlowBack = 228;  // +4, or -28 in 8 bits
constexpr int32_t kUnit = 4096;

void set_y(guest_rec& w, int32_t y) {
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}

void next_step(guest_rec& w) {
  w.set(kCastCounter, 0);
  w.set(kCastStep, w.get(kCastStep) + 1);
}

void forward(module_instance* m, uint32_t work, int32_t v) {
  func_8002FEA4(m, work, uint32_t(v), 0, 0);
}

}  // namespace

// The hovering object's frame: its set-up or motion script, its animation
// and, while it is low, its shadow.
uint32_t St06_flight_cast_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_frame_start(m, work);
  port::call_address(m, load_u32(m, kCastRoutines + 4 * w.get(kapu::kObjState)), work,
                     kEventState, work + kCastBlock);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, anim, 0);
  if (w.get(kapu::kObjPosY) >= kHighUp) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// Set-up: the model, animation 0 on the next frame, and its rest height
// on the ground.
uint32_t St06_flight_cast_init(module_instance* m, uint32_t work, uint32_t, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9EC(m, work, 0);
  w.set(kAnimPair, kAnimFirstAfterNone);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScaleNormal);
  w.set(kapu::kObjScaleY, kScaleNormal);
  w.set(kapu::kObjScaleZ, kScaleNormal);
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kCastCounter, 0);
  const int32_t y = int16_t(w.get(kapu::kObjPosY) + int32_t(func_80048E6C(m, work)));
  w.set(kapu::kObjPosY, y);
  w.set(kCastRest, y);
  w.set(kCastStep, 0);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The motion script: it holds still, bobs, rises, waits, flies off
// gathering speed, climbs away high up, and later comes down to -1200, on
// the event's sub-cut and step frame.
uint32_t St06_flight_cast_script(module_instance* m, uint32_t work, uint32_t e, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec E{m, e};
  const uint32_t sub = E.get(kEvSubCut);
  const int32_t t = E.get(kEvStepFrames);
  const int32_t count = w.get(kCastCounter);
  switch (w.get(kCastStep)) {
    case 0:
      w.set(kapu::kObjAnimPrev, kAnimNone);
      if (sub == 0 && t == 91) w.set(kCastStep, 1);
      break;
    case 1: {
      const int32_t bob = int8_t(port::load_u16(m, kSinTable + 2 * (uint32_t(count) & kWaveMask)) >> 8);
      set_y(w, w.get(kCastRest) + bob);
      w.set(kCastCounter, count + 1);
      if (sub == 1 && t == 60) {
        w.set(kapu::kObjVelY, 4);
        next_step(w);
      }
      break;
    }
    case 2:
      set_y(w, w.get(kapu::kObjPosY) - w.get(kapu::kObjVelY));
      if (count < 6) w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) + 2);
      if (count >= 85) w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) - 2);
      w.set(kCastCounter, count + 1);
      if (t == 120) next_step(w);
      break;
    case 3:
      if (t == 150) {
        w.set(kCastCounter, 0);
        w.set(kapu::kObjVelX, 8);
        w.set(kCastStep, 4);
      }
      break;
    case 4:
      if (sub == 1 && t > 0) {
        forward(m, work, w.get(kapu::kObjVelX) * 16);
        if (count <= 9) w.set(kapu::kObjVelX, w.get(kapu::kObjVelX) + 2);
        w.set(kCastCounter, count + 1);
      }
      if (sub == 2 && t == 1) next_step(w);
      break;
    case 5:
      if (sub == 2) {
        if (t >= 1 && t <= 20) {
          forward(m, work, 640);
          set_y(w, w.get(kapu::kObjPosY) - 32);
        } else {
          forward(m, work, 896);
          set_y(w, kHighY);
        }
      }
      if (sub == 3 && t == 1) {
        w.set(kCastStep, 6);
        w.set(kapu::kObjVelY, 16);
      }
      break;
    case 6:
      set_y(w, w.get(kapu::kObjPosY) + w.get(kapu::kObjVelY));
      if (w.get(kapu::kObjVelY) > 8) w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) - 4);
      if (w.get(kapu::kObjPosY) >= kLowY) {
        w.set(kCastStep, 7);
        // QUIRK: the 16.16 height keeps this frame's value from before the
        // clamp.
        w.set(kapu::kObjPosY, kLowY);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Set-up of the flowing prop: identity scale, drawn, model bound.
uint32_t St06_flow_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, work + kapu::kObjPrevPosZ.offset, 0);
  store_u32(m, work + kapu::kObjPrevPos16X.offset, 0);
  for (uint32_t k = 40; k >= 24; k -= 8) {
    store_u32(m, work + k, kUnit);
    store_u32(m, work + k + 4, 0);
  }
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kFlowTickPair, 0);
  w.set(kFlowColour, kFlowColourStart);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Shifts the texture of 32 polygons across by 4 a frame, back by 28 once
// the first has reached 160.
uint32_t St06_flow_prop_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlowTicks, w.get(kFlowTicks) + 1);
  w.set(kFlowTicks4, w.get(kFlowTicks4) + 4);
  const uint32_t model = load_u32(m, work + kFlowRecord);
  const uint32_t first = func_8002D22C(m, model, kFlowFirstEntry);
  const uint8_t off = load_u8(m, first) < kFlowTurnAt ? kFlowStep : kFlowBack;
  for (uint32_t i = 0; i < kFlowEntries; ++i) {
    const uint32_t e = i == 0 ? first : func_8002D22C(m, model, kFlowFirstEntry + i);
    for (uint32_t b = 0; b < 8; b += 2) store_u8(m, e + b, uint8_t(load_u8(m, e + b) + off));
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

namespace {
// The flowing prop's routines: set-up, flow step.
constexpr stage_common::state_table kFlowPropStates{0x801258DC};
}  // namespace

PORT_GAME_FILE(st06_scene_props,
    PORT_FN(0x80116C20, St06_flight_cast_main),
    PORT_FN(0x80116D28, St06_flight_cast_init),
    PORT_FN(0x80116DD4, St06_flight_cast_script),
    PORT_LIB_FN(0x80118CE4, stage_common::Obj_state_dispatch2, kFlowPropStates),
    PORT_FN(0x80118D20, St06_flow_prop_init),
    PORT_FN(0x80118D9C, St06_flow_prop_step),
    PORT_FN(0x80118E90, stage_common::Obj_work80_release))
