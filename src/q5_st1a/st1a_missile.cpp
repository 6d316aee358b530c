/*
 * Runs a homing missile from charge to burst, together with the small flash, puff and fog effects
 * that share its work layout and set-up. St1a_missile_init sends the effects straight to their own
 * states, while a missile charges at its owner's launch point, flies, then bursts into blasts
 * fanned around the player's direction. Each routine does one frame's work and picks its successor
 * by writing the state field. Bytes +9 to +12 are shared scratch whose meaning changes with the
 * state, so each change of state must leave them as the next routine expects. Tuning values come
 * from guest tables passed in as st1a_missile_tables.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_missile.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;

// Several fields overlap: +10 is the charge counter here and the frame counter later, and +11 is
// the missile's roll, the flash's brightness, the puff's growth or the fog's length. The 16-bit
// field at +10 covers both bytes.
constexpr field<uint8_t> kCharge{10};
constexpr field<uint16_t> kChargeSpin{10};
constexpr field<uint8_t> kSpin{11};
constexpr field<uint8_t> kLaunch{12};
constexpr uint32_t kVel = 68, kAccel = 76, kAim = 204;
constexpr field<int16_t> kSpeed{110};
constexpr field<uint32_t> kCollision = kapu::kObjGroundRec;
constexpr uint32_t kMatrix = 140, kPosCopy = 172;
constexpr field<int16_t> kScale{178};
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kOwner{212};
constexpr uint32_t kLaunchPoint = 504;
constexpr uint32_t kStart = 44, kGroup188 = 188, kHitRecord = 196;

// The player point the missile homes on: the player's first part point.
uint32_t target_point() { return kapu::kPl00Work + kapu::kPl00PartPos; }

// These subtypes are negative, so the byte has to be read as signed; any other value makes a
// missile.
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

// Saves the current position as the previous one, in both whole and 16.16 form. It has to run
// before the position changes in a frame, or the previous position would equal the new one.
void copy_block(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

// The position from the owner's launch point.
void to_launch_point(module_instance* m, guest_rec& w) {
  const uint32_t p = w.get(kOwner) + kLaunchPoint;
  copy8(m, p, w.addr + kapu::kObjPos);
  // The launch point has whole units only, so the shift gives a 16.16 word with a zero fraction
  // and keeps the sign: -2 is 0xFFFE and becomes 0xFFFE0000.
  for (uint32_t a = 0; a < 3; ++a) {
    const uint32_t v = port::load_u16(m, p + 2 * a);
    port::store_u16(m, w.addr + kPosCopy + 2 * a, v);
    store_u32(m, w.addr + kapu::kObjPos16 + 4 * a, v << 16);
  }
}

}  // namespace

// The missile's set-up (state 0) by its subtype: the two fogs, the puff and
// the flash go to their own states; a missile takes its collision record,
// is bound and placed at its launch point unscaled and at rest, gets its
// matrix and the charge sound, then the next state.
uint32_t St1a_missile_init(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (int8_t(w.get(kapu::kObjSubtype))) {
    case kFogFromCurrent:
      // The call is handed the block at +44, from which St1a_fog_fade reads its start values. The
      // other fog subtype skips the call and fades from what that block already holds.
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
  // Stores the table's address itself; the speed, acceleration and fan entries are instead read
  // through their addresses at the moment of use.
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
  // The scale must be zero before St1a_missile_matrix runs below, so the missile starts with no
  // size and grows while it charges.
  w.set(kScale, 0);
  // The pre-launch heading reads the velocity, which nothing else sets
  // before the launch: it starts at 0.
  w.set(kapu::kObjVelX, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kSpin, w.get(kSpin) + 1);
  St1a_missile_matrix(m, work);
  Sound_call2(m, kChargeSound, work + kapu::kObjPos);
  return 0;
}

// The missile charges (state 1).
uint32_t St1a_missile_charge(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  copy_block(m, work);
  const uint32_t charge = uint8_t(w.get(kCharge) + 1);
  w.set(kCharge, charge);
  // With a counter that starts at 0, the first 29 calls each add 16, so the scale reaches 464; the
  // 30th call no longer adds.
  if (charge < kChargeFrames) w.set(kScale, uint32_t(w.get(kScale) + kGrowth));
  w.set(kSpin, w.get(kSpin) + 1);
  // QUIRK: the owner word is trusted; a missile whose owner never launches
  // it stays charging.
  to_launch_point(m, w);
  // Until the launch byte is set, the missile only follows its owner's launch point, spins and
  // grows. The byte is cleared on launch.
  if (w.get(kLaunch) == 0) return St1a_missile_matrix(m, work);
  Sound_call2(m, kLaunchSound, work + kapu::kObjPos);
  // The same byte counts flight frames in St1a_missile_fly, so it must restart at 0 for the homing
  // time to be right.
  w.set(kCharge, 0);
  w.set(kLaunch, 0);
  w.set(kObjState, kStateFly);
  guest_rec d{m, f.local(0)}, t{m, target_point()};
  d.set(kapu::kVecX, uint32_t(t.get(kapu::kSvX) - w.get(kapu::kObjPosX)));
  d.set(kapu::kVecY, uint32_t(t.get(kapu::kSvY) - w.get(kapu::kObjPosY)));
  d.set(kapu::kVecZ, uint32_t(t.get(kapu::kSvZ) - w.get(kapu::kObjPosZ)));
  VectorNormalS(m, d.addr, work + kVel);
  // The unit direction is kept here before the velocity is scaled in place below. Homing turns
  // this copy and derives each new velocity from it, so the two lines cannot be swapped.
  copy8(m, work + kVel, work + kAim);
  const int32_t s = port::load_s16(m, c.speed), a = port::load_s16(m, c.accel);
  w.set(kSpeed, uint32_t(s));
  for (uint32_t k = 0; k < 3; ++k) {
    const int32_t dir = port::load_s16(m, work + kVel + 2 * k);
    // A unit direction has 4096 as one, and velocity carries 8 fraction bits. At speed 20 along
    // one axis, 4096 * 20 >> 4 is 5120, which advance_by_velocity shifts by 8 to 20 << 16, or 20
    // units a frame. The result is stored in 16 bits, so a speed of 128 along an axis would
    // overflow.
    port::store_u16(m, work + kVel + 2 * k, uint32_t((dir * s) >> 4));
    port::store_u16(m, work + kAccel + 2 * k, uint32_t((dir * a) >> 4));
  }
  return St1a_missile_matrix(m, work);
}

// The missile's matrix from its spin, heading and scale.
uint32_t St1a_missile_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  guest_rec r{m, f.local(0)};
  r.set(kapu::kSvX, w.get(kSpin) * kSpinUnit);
  r.set(kapu::kSvY, ratan2(m, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelZ))) + kHalfTurn);
  r.set(kapu::kSvZ, 0);
  r.set(kapu::kSvPad, 0);
  RotMatrixYXZ(m, r.addr, work + kMatrix);
  guest_rec s{m, f.local(16)};
  const int32_t scale = w.get(kScale);
  s.set(kapu::kVecX, uint32_t(scale));
  s.set(kapu::kVecY, uint32_t(scale));
  s.set(kapu::kVecZ, uint32_t(scale));
  ScaleMatrix(m, work + kMatrix, s.addr);
  return 0;
}

namespace {

constexpr field<uint8_t> kBurstStarted{9};
constexpr field<uint8_t> kFrames{10};
constexpr field<uint32_t> kSteps{9};  // +9, +10, +11 cleared with the state
constexpr field<int16_t> kVelY = kapu::kObjVelY;
constexpr field<uint32_t> kTarget{184};
constexpr field<uint32_t> kContact{196};
// A map result of 0x7FFF alone does not end the flight; it also needs a contact word of at least
// 0x01000000. Any other nonzero result ends it.
constexpr uint32_t kNoMapContact = 0x7FFF, kTouched = 0x01000000;
constexpr uint32_t kPuffEvery = 7;
constexpr uint32_t kPuffClassSubtype = 0xFE33;
constexpr uint32_t kHomingFrames = 9, kStraightUntil = 59;
// Differences beyond this on any axis are quartered before normalising. Three squares of 26750 add
// up to 2,146,687,500, which still fits a signed 32-bit sum, and dividing all three axes alike
// keeps the direction.
constexpr int32_t kNearRange = 26750;
constexpr uint32_t kTurnSine = 357, kTurnCosine = 267413978;
constexpr uint32_t kFlyFrame = 32, kFlyVec = 0, kFlyTargetDir = 16, kFlyNewDir = 24;

// The volume.
constexpr uint32_t kHitKind = 0xA000, kRecordFlags = 128;
constexpr uint32_t kAttack = 0x040A0040, kAttackStrong = 0x040A0060;
constexpr int32_t kStrongLevel = 2;

// The burst.
constexpr uint32_t kBurstFrames = 16;
constexpr int32_t kBurstLow = -30;
constexpr uint32_t kBurstSound = 502;
constexpr uint32_t kBlasts = 3, kBlastsStrong = 5;
constexpr uint32_t kBlastClassSubtype = 0x0332;
constexpr uint32_t kBurstGrey = 0x080808, kColourCode = 0x02000000;

// The effects.
constexpr uint32_t kFlashStep = 32, kGreyUnit = 0x010101;
constexpr uint32_t kPuffStep = 8, kPuffEnd = 240;
constexpr field<uint8_t> kFogLength{11};
constexpr uint32_t kFogTarget = 20, kFogStart = 44, kFogValues = 4;

int32_t level(module_instance* m) { return int8_t(guest_rec{m, kapu::kGameStatus}.get(kapu::kStatusDifficulty)); }

// Moves on to the next state, from flight (5) to the burst (6), and clears the bytes the burst
// reuses. The started flag must be 0, or the burst would skip its sound and blasts.
void end_flight(guest_rec& w) {
  w.set(kSpin, 0);
  w.set(kBurstStarted, 0);
  w.set(kFrames, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}

// x, y, z and their copies from the 16.16 words.
void settle(module_instance* m, guest_rec& w) {
  // The shift rounds down, so a position of -0.5 becomes -1 in the whole-unit fields.
  const field<int32_t> p16[3] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (uint32_t a = 0; a < 3; ++a) {
    const uint32_t v = uint32_t(w.get(p16[a]) >> 16);
    port::store_u16(m, w.addr + 20 + 2 * a, v);
    port::store_u16(m, w.addr + kPosCopy + 2 * a, v);
  }
}

void advance_by_velocity(guest_rec& w) {
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)) + (uint32_t(w.get(kapu::kObjVelX)) << 8));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + (uint32_t(w.get(kVelY)) << 8));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) + (uint32_t(w.get(kapu::kObjVelZ)) << 8));
}

void release(module_instance* m, uint32_t work) { func_800318D8(m, work); }

}  // namespace

// The missile flies.
uint32_t St1a_missile_fly(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m, kFlyFrame);
  // copy8 moves four halfwords while a direction has three, so clearing the frame gives the fourth
  // a defined value.
  for (uint32_t k = 0; k < kFlyFrame; k += 4) store_u32(m, f.local(k), 0);
  guest_rec w{m, work};
  const uint32_t r = func_80037694(m, work, 0);
  // The rest of the frame still runs after a contact. Because end_flight has reset the counter,
  // this call goes on with frame 1 and takes the homing branch, so it cannot reach the second
  // end_flight and advance the state twice.
  if (r != 0 && !(r == kNoMapContact && w.get(kContact) < kTouched)) end_flight(w);
  copy_block(m, work);
  // Tests the counter before it is raised, so puffs appear at 0, 8, 16 and so on. When no work is
  // free the puff is skipped and the flight goes on.
  if ((w.get(kFrames) & kPuffEvery) == 0) {
    if (const uint32_t puff = func_80031518(m)) {
      guest_rec p{m, puff};
      p.set(kapu::kObjClassSubtype, kPuffClassSubtype);
      p.set(kObjFlags, 1);
      copy8(m, work + kapu::kObjPos, puff + kPosCopy);
    }
  }
  const uint32_t t = uint8_t(w.get(kFrames) + 1);
  w.set(kFrames, t);
  // Frames 1 to 9 home and speed up, frames 10 to 59 keep the last velocity, and frame 60 ends the
  // flight without moving.
  if (t <= kHomingFrames) {
    guest_rec target{m, w.get(kTarget)}, v{m, f.local(kFlyVec)};
    int32_t d[3] = {target.get(kapu::kSvX) - w.get(kapu::kObjPosX),
                    target.get(kapu::kSvY) - w.get(kapu::kObjPosY),
                    target.get(kapu::kSvZ) - w.get(kapu::kObjPosZ)};
    bool far = false;
    for (int32_t x : d) far = far || x < -kNearRange || x > kNearRange;
    if (far)
      for (int32_t& x : d) x >>= 2;
    v.set(kapu::kVecX, uint32_t(d[0]));
    v.set(kapu::kVecY, uint32_t(d[1]));
    v.set(kapu::kVecZ, uint32_t(d[2]));
    VectorNormalS(m, v.addr, f.local(kFlyTargetDir));
    func_80033F04(m, f.local(kFlyNewDir), f.local(kFlyTargetDir), work + kAim, kTurnSine, kTurnCosine);
    copy8(m, f.local(kFlyNewDir), work + kAim);
    // This frame moves at the old speed; the raised speed, capped at the table's limit, takes
    // effect from the next homing frame.
    const int32_t s = w.get(kSpeed);
    for (uint32_t k = 0; k < 3; ++k)
      port::store_u16(m, work + kVel + 2 * k, uint32_t((port::load_s16(m, work + kAim + 2 * k) * s) >> 4));
    advance_by_velocity(w);
    settle(m, w);
    const int32_t faster = s + port::load_s16(m, c.accel), limit = port::load_s16(m, c.speed_limit);
    w.set(kSpeed, uint32_t(faster < limit ? faster : limit));
  } else if (t <= kStraightUntil) {
    advance_by_velocity(w);
    settle(m, w);
  } else {
    end_flight(w);
  }
  w.set(kSpin, w.get(kSpin) + 1);
  St1a_missile_matrix(m, work);
  St1a_missile_hit_volume(m, work);
  return 0;
}

// Registers the missile's hit volume.
uint32_t St1a_missile_hit_volume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_800341BC(m, work + kapu::kObjPos, uint32_t(w.get(kScale) / 2), 0, kHitKind,
                w.get(kapu::kObjSlotId), work + kHitRecord,
                level(m) < kStrongLevel ? kAttack : kAttackStrong, 0, kRecordFlags);
  // Cleared once the volume is registered, so the contact word that St1a_missile_fly tests at the
  // start of its next call was written after this point.
  w.set(kContact, 0);
  return 0;
}

// The missile's burst, then the work is released.
uint32_t St1a_missile_burst(module_instance* m, const st1a_missile_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The first call sets 16 frames and spawns the blasts; the next 16 count down, and the one that
  // finds 1 left releases the work.
  if (w.get(kBurstStarted) != 0) {
    const uint32_t left = w.get(kFrames);
    w.set(kFrames, left - 1);
    if (left == 1) release(m, work);
  } else {
    w.set(kBurstStarted, 1);
    w.set(kFrames, kBurstFrames);
    // A missile whose y is less than -30 bursts with no sound and no blasts, but still fades.
    if (w.get(kapu::kObjPosY) >= kBurstLow) {
      Sound_call2(m, kBurstSound, work + kapu::kObjPos);
      guest_rec pl{m, kapu::kPl00Work};
      const uint32_t a = ratan2(m, uint32_t(pl.get(kapu::kObjPosX) - w.get(kapu::kObjPosX)),
                                uint32_t(pl.get(kapu::kObjPosZ) - w.get(kapu::kObjPosZ)));
      // The fan table is indexed up to this count, so it must hold at least five angle offsets,
      // each added to the heading toward the player.
      const uint32_t n = level(m) < kStrongLevel ? kBlasts : kBlastsStrong;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t blast = func_80031518(m);
        // A failed allocation drops only this blast; the other angles are still tried.
        if (blast == 0) continue;
        guest_rec b{m, blast};
        b.set(kapu::kObjClassSubtype, kBlastClassSubtype);
        b.set(kObjFlags, 1);
        const uint32_t angle = a + uint32_t(port::load_s16(m, c.fan + 2 * i));
        b.set(kapu::kObjVelX, rsin(m, angle));
        b.set(kVelY, 0);
        b.set(kapu::kObjVelZ, rcos(m, angle));
        copy8(m, work + kapu::kObjPos, blast + kapu::kObjPos);
      }
    }
  }
  // The grey follows the frames left: 16 * 0x080808 is 0x808080, so the fade starts at the full
  // colour and darkens by 8 a frame.
  w.set(kColour, w.get(kFrames) * kBurstGrey | kColourCode);
  return 0;
}

// The flash fades out, then is released.
uint32_t St1a_flash_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // From 128 the brightness goes 96, 64, 32, 0, so the flash is released on its fourth call. The
  // test is for exactly 0, so the starting value must be a multiple of 32.
  const uint32_t v = uint8_t(w.get(kSpin) - kFlashStep);
  w.set(kSpin, v);
  if (v == 0)
    release(m, work);
  else
    w.set(kColour, v * kGreyUnit | kColourCode);
  return 0;
}

// The puff grows until it is released.
uint32_t St1a_puff_grow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSpin, w.get(kSpin) + kPuffStep);
  w.set(kFrames, w.get(kFrames) + kPuffStep);
  // The growth byte starts at 16 and gains 8 a call, so it reaches 240 and releases the puff on
  // the 28th call.
  if (w.get(kSpin) >= kPuffEnd) release(m, work);
  return 0;
}

// The fog fades its colour and distance over its frames.
uint32_t St1a_fog_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t n = int32_t(w.get(kFogLength)), k = int32_t(w.get(kFrames));
  // A length of zero is released before the division below could divide by it.
  if (n == 0) {
    release(m, work);
    return 0;
  }
  int32_t v[kFogValues];
  for (uint32_t i = 0; i < kFogValues; ++i) {
    const int32_t target = port::load_s16(m, work + kFogTarget + 2 * i);
    const int32_t start = port::load_s16(m, work + kFogStart + 2 * i);
    // Blends linearly from start to target. With n = 4, a start of 100 and a target of 200, frame
    // 1 gives (200 + 300) / 4 = 125.
    v[i] = int32_t(uint32_t(target * k) + uint32_t(start * (n - k))) / n;
  }
  func_80036A88(m, uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3]));
  w.set(kFrames, uint32_t(k + 1));
  // The fade runs for k from 0 to n inclusive, so the exact target values are applied once before
  // the release, and a length of n takes n + 1 calls.
  if (n < k + 1) release(m, work);
  return 0;
}

namespace {

constexpr st1a_missile_tables kMissile{0x8013311C, 0x80133128, 0x8013312C, 0x80133130,
                                       0x80133160};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// St1a_fog_fade is bound at two addresses, so a change to it affects both.
PORT_GAME_FILE(st1a_missile,
    PORT_LIB_FN(0x80122268, St1a_missile_init, kMissile),
    PORT_LIB_FN(0x80122448, St1a_missile_charge, kMissile),
    PORT_LIB_FN(0x801226E4, St1a_missile_fly, kMissile),
    PORT_LIB_FN(0x80122A24, St1a_missile_burst, kMissile),
    PORT_FN(0x80122BC8, St1a_missile_hit_volume),
    PORT_FN(0x80122CC8, St1a_missile_matrix),
    PORT_FN(0x80122D44, St1a_flash_fade),
    PORT_FN(0x80122DA4, St1a_puff_grow),
    PORT_FN(0x80122DEC, St1a_fog_fade),
    PORT_FN(0x80122FA0, St1a_fog_fade))
