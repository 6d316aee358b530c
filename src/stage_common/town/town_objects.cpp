#include "src/stage_common/town/town_objects.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjFlagDrawn;
using kapu::kObjFlags;

// The shadow's other words.
constexpr uint32_t kShadowDepth = 512;
constexpr uint32_t kShadowMode = 0;

// The town flyer's fields.
constexpr field<int16_t> kFlyerTurnStep{100};
constexpr field<int16_t> kFlyerDrift{102};
constexpr field<uint32_t> kFlyerAngleXY{84};  // +84 and the heading as one word
constexpr field<uint32_t> kFlyerAngleZW{88};
constexpr field<uint32_t> kFlyerSpeeds{68};  // forward and vertical speed as one word
constexpr field<int16_t> kFlyerSide = kapu::kObjVelZ;
constexpr field<uint32_t> kFlyerMotion{176};
constexpr field<uint32_t> kFlyerAnimTable{120};
constexpr field<uint8_t> kFlyerMode = kapu::kObjBehaviour;  // 0 free, 1 returning
constexpr field<uint8_t> kFlyerGate{11};                    // the main's animation gate
constexpr field<uint8_t> kFlyerLeash{13};                   // in units of 128
constexpr field<int16_t> kFlyerTimer{844};
constexpr field<uint32_t> kFlyerHomeDistance{848};  // in units of 128
constexpr uint32_t kFlyerHome = 868;

constexpr uint32_t kTurnStep = 128;
constexpr uint32_t kDriftMask = 15;
constexpr int32_t kDriftBias = 8;
constexpr uint32_t kScale = 384;
constexpr uint32_t kColour = 0x4210;
constexpr int32_t kHover = 100;
constexpr uint32_t kForwardSpeed = 16;  // vertical speed 0 in the high half
constexpr uint32_t kTimerMask = 0x7E;
constexpr uint32_t kHomeShift = 7;
constexpr uint32_t kHomeReached = 1;  // +848 at or below: within 256 units
constexpr uint32_t kModeFree = 0;
constexpr uint32_t kModeReturning = 1;
constexpr uint32_t kStateLeash = 1;
constexpr uint32_t kHeadingMask = 0xFFF;

}  // namespace

// Keeps the previous frame, runs the routine of the work's byte, shadows a
// drawn work and ticks the animation unless the gate byte was just cleared.
uint32_t Obj_state3_main_anim(module_instance* m, const obj_main_anim& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  // QUIRK: the byte indexes the table unchecked.
  run_state(m, c.table, work, c.dispatch);
  if (w.get(kObjFlags) & kObjFlagDrawn) func_8002C8CC(m, work, c.shadow, kShadowDepth, kShadowMode);
  const field<uint8_t> gate{c.gate};
  if (w.get(gate) != 0) {
    func_80032488(m, work);
  } else {
    w.set(gate, 1);
  }
  return 0;
}

// The town flyer's set-up: shown, a random drift and first timer, its
// scale and colour, hovering above the floor under it, its home the place
// it starts from; then the leash state.
uint32_t Town_flyer_init(module_instance* m, const town_flyer& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlyerTurnStep, kTurnStep);
  w.set(kFlyerAngleXY, 0);
  w.set(kFlyerAngleZW, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  w.set(kFlyerDrift, uint32_t(int32_t(rand(m) & kDriftMask) - kDriftBias));
  func_8002F9C4(m, work, 0);
  w.set(kFlyerAnimTable, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const int32_t hover = int32_t(func_80048E6C(m, work)) - kHover;
  w.set(kapu::kObjPosY, uint32_t(hover));
  w.set(kFlyerMotion, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kFlyerSide, 0);
  w.set(kFlyerSpeeds, kForwardSpeed);
  w.set(kapu::kObjPos16Y, uint32_t(hover) << 16);
  copy8(m, work + kapu::kObjPos, work + kFlyerHome);
  w.set(kFlyerTimer, (rand(m) & kTimerMask) | 1);
  func_800322A8(m, work, 0, 0);
  w.set(kFlyerGate, 0);
  w.set(kapu::kObjState, kStateLeash);
  return 0;
}

// The flyer's leash: a returning flyer turns toward home until it is near,
// then flies free with new random speeds; a free one past its leash turns
// back. Every frame ends with its move step.
uint32_t Town_flyer_leash(module_instance* m, const town_flyer& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = func_800302E4(m, work + kapu::kObjPos, work + kFlyerHome);
  w.set(kFlyerHomeDistance, d >> kHomeShift);
  switch (w.get(kFlyerMode)) {
    case kModeReturning: {
      const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, work + kFlyerHome,
                                       uint32_t(w.get(kapu::kObjHeading)),
                                       uint32_t(w.get(kFlyerTurnStep)));
      w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + t) & kHeadingMask);
      if (w.get(kFlyerHomeDistance) > kHomeReached) {
        call_address(m, c.move_step, work);
        return 0;
      }
      break;
    }
    case kModeFree: {
      // QUIRK: a free flyer draws new random speeds every frame; a leash
      // of 0 keeps it free for good, and so does one of 128 or more, which
      // the game reads as a negative byte and compares unsigned.
      const uint32_t leash = uint32_t(int32_t(int8_t(w.get(kFlyerLeash))));
      if (leash != 0 && (d >> kHomeShift) >= leash) {
        w.set(kFlyerMode, kModeReturning);
        call_address(m, c.move_step, work);
        return 0;
      }
      break;
    }
    default:
      call_address(m, c.move_step, work);
      return 0;
  }
  call_address(m, c.random_set, work);
  w.set(kapu::kObjState, kStateLeash);
  w.set(kFlyerMode, kModeFree);
  call_address(m, c.move_step, work);
  return 0;
}

}  // namespace stage_common
