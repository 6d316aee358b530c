#include "src/stage_common/field/flyer.h"

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;

constexpr field<uint8_t> kAnimTicking = kapu::kObjSubStep;  // 0 on the first frame
constexpr field<int8_t> kLeash{13};                         // in 128s, 0: none
constexpr field<uint32_t> kAngleXY{84};                     // x and the heading in one store
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<int16_t> kDrift{102};
constexpr field<int16_t> kTimer{844};
constexpr field<uint32_t> kHomeDistance{848};  // distance from home >> 7
constexpr uint32_t kHome = 868;                // x, y, z halfwords and one more

constexpr uint32_t kShadowSize = 12, kShadowB = 512, kShadowC = 0;
constexpr int32_t kTurn = 128;
constexpr int32_t kSpeed = 16;
constexpr int32_t kAboveGround = 100;
constexpr int32_t kScale = 384;
constexpr uint32_t kColourGrey = 0x4210;
constexpr uint32_t kDistanceShift = 7;
constexpr uint32_t kHomeNear = 1;  // (distance >> 7) up to this: home
constexpr uint32_t kModeDrift = 1;
constexpr uint32_t kDecide = 0, kReturn = 1;

// The next drift: new random timer, climb and drift, mode 1, then a step.
void drift_again(module_instance* m, const flyer_family& c, uint32_t work) {
  guest_rec w{m, work};
  Flyer_random_set(m, work);
  w.set(kapu::kObjState, kModeDrift);
  w.set(kapu::kObjBehaviour, kDecide);
  Flyer_move_step(m, c.flight, work);
}

}  // namespace

// A flyer's frame: the previous position kept, its mode run, its shadow
// drawn, and its animation advanced from the second frame on.
uint32_t Flyer_main(module_instance* m, const flyer_family& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  run_state(m, c.modes.table, work, kapu::kObjState.offset);
  guest_rec w{m, work};
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if (w.get(kAnimTicking) != 0) {
    func_80032488(m, work);
  } else {
    w.set(kAnimTicking, 1);
  }
  return 0;
}

// Mode 0: drawn, 100 above the ground with forward speed 16, home where it
// starts, a first random drift and timer, then mode 1.
uint32_t Flyer_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnSpeed, kTurn);
  w.set(kAngleXY, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kDrift, (rand(m) & 0xF) - 8);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourGrey);
  const int32_t y = int32_t(func_80048E6C(m, work)) - kAboveGround;
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjVelX, kSpeed);
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), 16));
  copy8(m, work + kapu::kObjPos, work + kHome);
  w.set(kTimer, (rand(m) & 0x7E) | 1);
  func_800322A8(m, work, 0, 0);
  w.set(kAnimTicking, 0);
  w.set(kapu::kObjState, kModeDrift);
  return 0;
}

// Mode 3: at the end of a drift, a flyer beyond its leash turns and flies
// home until it is within 256 units; otherwise it drifts again at once.
uint32_t Flyer_home_check(module_instance* m, const flyer_family& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t far = port::shr(func_800302E4(m, work + kapu::kObjPos, work + kHome),
                                 kDistanceShift);
  w.set(kHomeDistance, far);
  switch (w.get(kapu::kObjBehaviour)) {
    case kReturn: {
      const uint32_t turn = func_80031BEC(m, work + kapu::kObjPos, work + kHome,
                                          uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kTurnSpeed)));
      w.set(kObjHeading, uint32_t(w.get(kObjHeading)) + turn);
      if (w.get(kHomeDistance) > kHomeNear) return Flyer_move_step(m, c.flight, work);
      drift_again(m, c, work);
      return 0;
    }
    case kDecide:
      // QUIRK: the leash byte is read signed and compared unsigned, so
      // leashes of 128 to 255 never send the flyer home.
      if (w.get(kLeash) != 0 && far >= uint32_t(int32_t(w.get(kLeash)))) {
        w.set(kapu::kObjBehaviour, kReturn);
        return Flyer_move_step(m, c.flight, work);
      }
      drift_again(m, c, work);
      return 0;
    default:
      return Flyer_move_step(m, c.flight, work);
  }
}

}  // namespace stage_common
