// The carrier and the carried figure of one scene: the carrier swoops
// down to a stop and climbs away holding the work of cast slot 1 beneath
// it; the carried figure walks, rises, hangs beneath cast slot 0's work,
// shakes there and, once let go, falls and bounces three times.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;
using kapu::kObjState;

constexpr uint32_t kCarriedStates = 0x80125538;
constexpr uint32_t kCarrierStates = 0x80125554;
using kapu::kEventCastSlots;
constexpr uint32_t kCastSlot1 = kEventCastSlots + 4;

constexpr field<uint8_t> kPhase{9};
constexpr field<uint8_t> kFlagTimer{10};
constexpr field<uint8_t> kBouncesLeft{11};
constexpr field<uint16_t> kPhaseTimer{9};  // phase and flag timer as one halfword
constexpr field<uint8_t> kSpawnMode{12};
constexpr field<uint32_t> kSpawnBytes{12};
constexpr field<uint8_t> kCellDivider{14};
constexpr field<uint8_t> kCounter{15};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kVSpeed = kapu::kObjVelY;
constexpr field<uint32_t> kSpeeds{68};
constexpr field<int16_t> kSpeedChange = kapu::kObjAccelX;
constexpr field<int16_t> kVSpeedChange = kapu::kObjAccelY;
constexpr field<uint8_t> kPartCell{252};

constexpr uint8_t kBounceNow = 255;
constexpr uint32_t kBounceState = 6;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 256;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr uint8_t kFlagsCarried = 6;
constexpr uint32_t kAnimCarried = 16;
constexpr uint32_t kWalkSpeed = 97;
constexpr uint8_t kWalkLast = 45;
constexpr int32_t kRise = 64 << 16;
constexpr int32_t kHangBelow = 38 << 16;
constexpr int32_t kShakeSpan = 16 << 16, kShakeHalf = 8 << 16;
constexpr uint8_t kCellDividerTop = 3, kCellLast = 4, kCellFirst = 1;
constexpr int16_t kBounceUp = -64;
constexpr int16_t kGravity = 2;
constexpr uint8_t kBounces = 3, kFlagDelay = 30;
constexpr uint16_t kBounceStart = (kFlagDelay << 8) | 1;
constexpr int32_t kFirstLift = -1024;
constexpr uint32_t kFloorContact = 0x1000;
constexpr uint32_t kLandingSound = 341;
constexpr uint32_t kFlagLanded = 1600, kFlagLanded2 = 81;
constexpr int16_t kCarrierHeading = 3072;
constexpr int16_t kCarrierBrake = -64;
constexpr uint32_t kCarrierSpeeds = 0xEF501640;  // forward 5696, vertical -4272
constexpr int16_t kCarrierClimb = 48;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// Hangs `work` 38 units below `holder`, by its 16.16 position.
void hang_below(module_instance* m, uint32_t holder, uint32_t work) {
  guest_rec h{m, holder}, w{m, work};
  w.set(kapu::kObjPos16X, h.get(kapu::kObjPos16X));
  w.set(kapu::kObjPos16Y, h.get(kapu::kObjPos16Y) + kHangBelow);
  w.set(kapu::kObjPos16Z, h.get(kapu::kObjPos16Z));
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

}  // namespace

// A state that only steps the animation.
uint32_t Obj_anim_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80032488(m, work);
  return 0;
}

// The carried figure's frame: shadow, state, and its part cell cycling
// 1 to 4, a step every third frame.
uint32_t St06_carried_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  stage_common::run_state(m, kCarriedStates, work, kObjState.offset);
  w.set(kCellDivider, w.get(kCellDivider) + 1);
  if (w.get(kCellDivider) == kCellDividerTop) {
    w.set(kCellDivider, 0);
    const uint32_t next = (w.get(kPartCell) + 1) & 0xFF;
    w.set(kPartCell, next <= kCellLast ? next : kCellFirst);
  }
  return 0;
}

// State 0: the model and animation 16; a spawn byte of 255 goes straight
// to the bounce.
uint32_t St06_carried_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsCarried);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  w.set(kapu::kObjAccelZ, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjExamineBox, 0);
  func_800322A8(m, work, kAnimCarried, 0);
  if (w.get(kSpawnMode) == kBounceNow) {
    w.set(kapu::kObjStateWord, kBounceState);
  } else {
    w.set(kObjState, w.get(kObjState) + 1);
  }
  w.set(kSpawnBytes, 0);
  return 0;
}

// State 1: walks 46 frames along its heading.
uint32_t St06_carried_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_80032488(m, work);
  func_8002FEA4(m, work, kWalkSpeed, 0, 0);
  const uint8_t n = w.get(kCounter);
  w.set(kCounter, n + 1);
  if (n == kWalkLast) w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// State 3: rises 64 units a frame.
uint32_t St06_carried_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - kRise);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_80032488(m, work);
  return 0;
}

// MENDED: the console read cast slot 0 unchecked and placed the figure by
// the work at address 0 when the slot was empty; an empty slot leaves it
// where it is (St06CarrierTest.AnEmptyCastSlotIsNeverUsed).

// State 4: hangs 38 units below cast slot 0's work.
uint32_t St06_carried_hang(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t c = load_u32(m, kEventCastSlots);
  if (c != 0) {
    copy8(m, c + kapu::kObjPos, work + kapu::kObjPos);
    hang_below(m, c, work);
  }
  func_80032488(m, work);
  return 0;
}

// State 5: beneath cast slot 0's work, 8 units to one side, then the
// other, at the height it had.
uint32_t St06_carried_shake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = load_u32(m, kEventCastSlots);
  if (c != 0) {
    guest_rec h{m, c};
    w.set(kapu::kObjPos16Z, h.get(kapu::kObjPos16Z));
    const uint8_t l = w.get(kCounter);
    w.set(kCounter, l ^ 1);
    w.set(kapu::kObjPos16X, h.get(kapu::kObjPos16X) + int32_t(l & 1) * kShakeSpan - kShakeHalf);
    func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  }
  func_80032488(m, work);
  return 0;
}

// State 6: falls and bounces three times, each lower; while it bounces,
// flags 1600 and 81 follow after 30 frames.
uint32_t St06_carried_bounce(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t phase = w.get(kPhase);
  if (phase < 2) {
    if (phase == 0) {
      w.set(kBouncesLeft, kBounces);
      w.set(kPhaseTimer, kBounceStart);
      w.set(kSpeed, 0);
      w.set(kVSpeed, kBounceUp);
      w.set(kVSpeedChange, kGravity);
      func_8002FEA4(m, work, 0, uint32_t(kFirstLift), 0);
    } else {
      func_8002FEA4(m, work, uint32_t(w.get(kSpeed) * 16), uint32_t(w.get(kVSpeed) * 16), 0);
    }
    w.set(kVSpeed, w.get(kVSpeed) + w.get(kVSpeedChange));
    if (func_8004B414(m, work) & kFloorContact) {
      Sound_call2(m, kLandingSound, work + kapu::kObjPos);
      w.set(kVSpeed, kBounceUp);
      w.set(kVSpeedChange, w.get(kVSpeedChange) * 2);
      w.set(kBouncesLeft, w.get(kBouncesLeft) - 1);
      if (w.get(kBouncesLeft) == 0) w.set(kPhase, 2);
    }
    // QUIRK: the flag timer runs only while the bounce lasts.
    if (w.get(kFlagTimer) != 0) {
      w.set(kFlagTimer, w.get(kFlagTimer) - 1);
    } else {
      Sce_flag_on(m, kFlagLanded);
      Sce_flag_on(m, kFlagLanded2);
      w.set(kFlagTimer, 1);
    }
  }
  func_80032488(m, work);
  return 0;
}

// The carrier's frame: its colour, then its state.
uint32_t St06_carrier_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kapu::kObjColour, kColour);
  stage_common::run_state(m, kCarrierStates, work, kObjState.offset);
  return 0;
}

// State 0: heading 3072, the dive's speeds, animation 0.
uint32_t St06_carrier_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjHeading, kCarrierHeading);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kSpeedChange, kCarrierBrake);
  w.set(kSpeeds, kCarrierSpeeds);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kVSpeedChange, kCarrierClimb);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjVelZ, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// State 2: the swoop, slowing to a stop at its lowest point.
uint32_t St06_carrier_dive(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  w.set(kSpeed, w.get(kSpeed) + w.get(kSpeedChange));
  const int32_t v = w.get(kVSpeed);
  w.set(kVSpeed, v + w.get(kVSpeedChange));
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - int32_t(uint32_t(v) << 12));
  w.set(kapu::kObjPosY, w.get(kapu::kObjPos16Y) >> 16);
  func_80032488(m, work);
  return 0;
}

// State 3: on to the lift next frame.
uint32_t St06_carrier_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjState, 4);
  w.set(kSpeedChange, kCarrierBrake);
  func_80032488(m, work);
  return 0;
}

// State 4: flies on and up ever faster, holding cast slot 1's work 38
// units below (placed after its own move, so without lag).
uint32_t St06_carrier_lift(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kSpeed) + w.get(kSpeedChange);
  w.set(kSpeed, d);
  w.set(kVSpeed, w.get(kVSpeed) + w.get(kVSpeedChange));
  func_8002FEA4(m, work, uint32_t(-d), 0, 0);
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - int32_t(uint32_t(int32_t(w.get(kVSpeed))) << 12));
  w.set(kapu::kObjPosY, w.get(kapu::kObjPos16Y) >> 16);
  func_80032488(m, work);
  // MENDED: the console wrote through cast slot 1 unchecked; an empty slot
  // is skipped (St06CarrierTest.AnEmptyCastSlotIsNeverUsed).
  const uint32_t h = load_u32(m, kCastSlot1);
  if (h != 0) hang_below(m, work, h);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_carrier,
    PORT_FN(0x80115078, St06_carried_main),
    PORT_FN(0x80115128, St06_carried_init),
    PORT_FN(0x801151D8, St06_carried_walk),
    PORT_FN(0x80115248, Obj_anim_step),
    PORT_FN(0x80115268, St06_carried_rise),
    PORT_FN(0x801152B0, St06_carried_hang),
    PORT_FN(0x80115330, St06_carried_shake),
    PORT_FN(0x801153B0, St06_carried_bounce),
    PORT_FN(0x801154E4, St06_carrier_main),
    PORT_FN(0x80115524, St06_carrier_init),
    PORT_FN(0x801155C8, Obj_anim_step),
    PORT_FN(0x801155E8, St06_carrier_dive),
    PORT_FN(0x80115670, St06_carrier_turn),
    PORT_FN(0x8011569C, St06_carrier_lift))
