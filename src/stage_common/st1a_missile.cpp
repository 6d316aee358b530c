/*
 * Sets up a missile work, holds it at its owner's launch point while it spins and grows, then
 * fires it at the player. Init splits on the signed subtype: four negative values go straight to
 * effect states, and other values are prepared for charging. Charge re-reads the owner's point
 * until the launch byte is set, then turns the direction to the player into velocity and
 * acceleration and enters state 5. Both rebuild the matrix from spin, velocity and scale, so those
 * fields must be current before that call.
 */
#include "src/stage_common/st1a_missile.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;

constexpr field<uint8_t> kCharge{10};
// Overlaps kCharge and kSpin, so one 16-bit store sets both bytes, with the low byte going to +10.
constexpr field<uint16_t> kChargeSpin{10};
constexpr field<uint8_t> kSpin{11};
constexpr field<uint8_t> kLaunch{12};
constexpr field<int16_t> kVelX{68}, kVelZ{72};
constexpr uint32_t kVel = 68, kAccel = 76, kAim = 204;
constexpr field<int16_t> kSpeed{110};
constexpr field<uint32_t> kCollision{120};
constexpr uint32_t kMatrix = 140, kPosCopy = 172;
constexpr field<int16_t> kScale{178};
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kOwner{212};
constexpr uint32_t kLaunchPoint = 504;
constexpr uint32_t kStart = 44, kGroup188 = 188, kHitRecord = 196;

// The player point the missile homes on: the player's first part point.
uint32_t target_point() { return kapu::kPl00Work + kapu::kPl00PartPos; }

enum : int32_t { kFogFromCurrent = -4, kFogFromStart = -3, kPuff = -2, kFlash = -1 };
constexpr uint32_t kStateFogCurrent = 10, kStateFogStart = 9, kStatePuff = 8, kStateFlash = 7,
                   kStateFly = 5;
constexpr uint32_t kPuffStart = 4096;  // +10 = 0, +11 = 16
constexpr uint32_t kFlashSpin = 128, kFlashFlags = 0x26, kShowFlags = 0x06;
constexpr uint32_t kFullColour = 0x02808080;
constexpr uint32_t kChargeFrames = 30;
constexpr int16_t kGrowth = 16;
constexpr uint32_t kLaunchSound = 501, kChargeSound = 500;
constexpr uint32_t kSpinUnit = 128, kHalfTurn = 2048;

// Keeps the 24 bytes from +20 in the block from +44, which begins at kStart; it has to run before
// the position is changed.
void copy_block(module_instance* m, uint32_t work) {
  copy8(m, work + 28, work + 52);
  copy8(m, work + 20, work + 44);
  copy8(m, work + 36, work + 60);
}

// The position from the owner's launch point.
void to_launch_point(module_instance* m, guest_rec& w) {
  const uint32_t p = w.get(kOwner) + kLaunchPoint;
  copy8(m, p, w.addr + kapu::kObjPos);
  for (uint32_t a = 0; a < 3; ++a) {
    const uint32_t v = port::load_u16(m, p + 2 * a);
    port::store_u16(m, w.addr + kPosCopy + 2 * a, v);
    // Whole units go in the upper half of a 16.16 word; the shift keeps the sign, so -2 (0xFFFE)
    // becomes 0xFFFE0000.
    store_u32(m, w.addr + kapu::kObjPos16 + 4 * a, v << 16);
  }
}

}  // namespace

uint32_t St1a_missile_init(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The cast makes subtype bytes 0xFC to 0xFF match -4 to -1; those cases return before the owner
  // word is read.
  switch (int8_t(w.get(kapu::kObjSubtype))) {
    case kFogFromCurrent:
      func_80036B00(m, work + kStart);
      w.set(kObjState, kStateFogCurrent);
      return 0;
    case kFogFromStart:
      w.set(kObjState, kStateFogStart);
      return 0;
    case kPuff:
      w.set(kChargeSpin, kPuffStart);
      w.set(kObjState, kStatePuff);
      return 0;
    case kFlash:
      w.set(kColour, kFullColour);
      w.set(kSpin, kFlashSpin);
      w.set(kObjState, kStateFlash);
      w.set(kObjFlags, w.get(kObjFlags) | kFlashFlags);
      return 0;
    default:
      break;
  }
  w.set(kCollision, c.collision);
  for (uint32_t k = 0; k < 8; k += 4) {
    store_u32(m, work + kHitRecord + k, 0);
    store_u32(m, work + kGroup188 + k, 0);
  }
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  to_launch_point(m, w);
  copy8(m, work + kapu::kObjPos, work + kStart);
  w.set(kColour, kFullColour);
  w.set(kScale, 0);
  // The pre-launch heading reads the velocity, which nothing else sets
  // before the launch: it starts at 0.
  w.set(kVelX, 0);
  w.set(kVelZ, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  copy8(m, work + 28, work + 52);
  copy8(m, work + 36, work + 60);
  w.set(kSpin, w.get(kSpin) + 1);
  St1a_missile_matrix(m, work);
  Sound_call2(m, kChargeSound, work + kapu::kObjPos);
  return 0;
}

uint32_t St1a_missile_charge(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  copy_block(m, work);
  const uint32_t charge = uint8_t(w.get(kCharge) + 1);
  w.set(kCharge, charge);
  // From a count of 0, counts 1 to 29 add 16 each, so the scale reaches 464, where 4096 is full
  // size.
  if (charge < kChargeFrames) w.set(kScale, uint32_t(w.get(kScale) + kGrowth));
  w.set(kSpin, w.get(kSpin) + 1);
  // QUIRK: the owner word is trusted; a missile whose owner never launches
  // it stays charging.
  to_launch_point(m, w);
  if (w.get(kLaunch) == 0) return St1a_missile_matrix(m, work);
  Sound_call2(m, kLaunchSound, work + kapu::kObjPos);
  w.set(kCharge, 0);
  w.set(kLaunch, 0);
  w.set(kObjState, kStateFly);
  guest_rec d{m, f.local(0)}, t{m, target_point()};
  d.set(kapu::kVecX, uint32_t(t.get(kapu::kSvX) - w.get(kapu::kObjPosX)));
  d.set(kapu::kVecY, uint32_t(t.get(kapu::kSvY) - w.get(kapu::kObjPosY)));
  d.set(kapu::kVecZ, uint32_t(t.get(kapu::kSvZ) - w.get(kapu::kObjPosZ)));
  VectorNormalS(m, d.addr, work + kVel);
  // The unit direction (4096 is 1.0) is saved here because the loop below overwrites it with the
  // velocity.
  copy8(m, work + kVel, work + kAim);
  const int32_t s = port::load_s16(m, c.speed), a = port::load_s16(m, c.accel);
  w.set(kSpeed, uint32_t(s));
  for (uint32_t k = 0; k < 3; ++k) {
    const int32_t dir = port::load_s16(m, work + kVel + 2 * k);
    // A full-length component gives 256 times the speed: 4096 * 40 >> 4 is 10240. The result is
    // stored in 16 bits, so a speed of 128 along one axis would no longer fit as a signed value.
    port::store_u16(m, work + kVel + 2 * k, uint32_t((dir * s) >> 4));
    port::store_u16(m, work + kAccel + 2 * k, uint32_t((dir * a) >> 4));
  }
  return St1a_missile_matrix(m, work);
}

uint32_t St1a_missile_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  guest_rec r{m, f.local(0)};
  // A turn is 4096, so each spin step is 1/32 turn. The byte's wrap at 256 equals eight whole
  // turns and causes no jump.
  r.set(kapu::kSvX, w.get(kSpin) * kSpinUnit);
  r.set(kapu::kSvY, ratan2(m, uint32_t(w.get(kVelX)), uint32_t(w.get(kVelZ))) + kHalfTurn);
  r.set(kapu::kSvZ, 0);
  r.set(kapu::kSvPad, 0);
  RotMatrixYXZ(m, r.addr, work + kMatrix);
  guest_rec s{m, f.local(16)};
  const int32_t scale = w.get(kScale);
  s.set(kapu::kVecX, uint32_t(scale));
  s.set(kapu::kVecY, uint32_t(scale));
  s.set(kapu::kVecZ, uint32_t(scale));
  // Scales the rotation in place, so it must follow RotMatrixYXZ, which rewrites those entries; a
  // scale of 0 leaves them all zero.
  ScaleMatrix(m, work + kMatrix, s.addr);
  return 0;
}

}  // namespace stage_common
