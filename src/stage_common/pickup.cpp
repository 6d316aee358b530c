#include "src/stage_common/pickup.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

constexpr uint32_t kPlayerX = kapu::kPl00Work + kapu::kObjPosX.offset;
constexpr uint32_t kPlayerY = kapu::kPl00Work + kapu::kObjPosY.offset;

// Fields past the header.
constexpr field<int16_t> kBob{70};   // the float's bob amplitude (the hop's speed)
constexpr field<int16_t> kBase{78};  // the float's bob base height (the hop's gravity)
constexpr field<int16_t> kAnglePad = kapu::kSvPad.within(kapu::kObjAngles);  // the angles' fourth halfword
constexpr field<int16_t> kSpin{102};
constexpr uint32_t kClearedBlock = 112;  // 8 bytes cleared at the start
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr field<uint16_t> kRequests{188};   // bit 0 restart, bit 1 attack volume
constexpr field<uint16_t> kRandom{190};
constexpr field<int16_t> kTimer{192};       // then the bob phase
constexpr field<int16_t> kSetupClearedHalf{194};  // cleared by the set-up
constexpr uint32_t kHitRecord = 196;
constexpr uint32_t kRestart = 0x0001;
constexpr uint32_t kCarriesVolume = 0x0002;

constexpr int32_t kStartTilt = 1024;
constexpr uint32_t kStartHitPoints = 1024;
constexpr uint32_t kHeadingEighth = 512;
constexpr uint32_t kHeadingBits = 7;
constexpr uint32_t kDrawnBits = 6;
constexpr uint32_t kNeutral = 0x808080;
constexpr int32_t kModelScale = 512;  // one eighth

// The float: rising frames, its bob, and the touch.
constexpr int32_t kRiseFrames = 59;
constexpr int32_t kRiseStep = 2;
constexpr int32_t kBobAmplitude = 16;
constexpr uint32_t kPhases = 64;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr int32_t kTiltStep = 16, kTurnStep = 32;
constexpr int32_t kTouchHeight = 127;
constexpr int32_t kTouchReach2 = 1024;  // 32 units, squared
constexpr uint32_t kSoundTaken = 5;
constexpr uint32_t kRoutineTake = 4;

// The bounce's spin and the hop.
constexpr int32_t kSpinStart = 1024;
constexpr int32_t kSpinSlowing = 32;
constexpr int32_t kHopGravity = 4;
constexpr int32_t kHopRise = -50;
constexpr uint32_t kFloor = 0x1000;

constexpr uint32_t kTakenFlag = 1553;

// The shadow shrinks as the model tilts.
constexpr int32_t kShadowSize = 50, kShadowB = 704;

// The attack volume, lifted 32 units while it is registered.
constexpr int32_t kVolumeLift = 32;
constexpr uint32_t kVolumeSize = 32;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeHit = 0x04880000;
constexpr uint32_t kVolumeTargetFlags = 128;

// The model matrix: turned by the angles (Y, X, Z) and scaled to an eighth.
void build_matrix(module_instance* m, uint32_t work, uint32_t factors) {
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, factors + 4 * i, kModelScale);
  ScaleMatrix(m, work + kMatrix, factors);
}

void set_y(guest_rec w, int32_t y) {
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
}

void show(guest_rec w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn); }

// Rising: up 2 a frame.
void rise(guest_rec w) {
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kBob)) << 12);
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) - kRiseStep));
}

// Floating: tilts upright, turns, and bobs at phase `phase` of 64.
void turn_and_bob(module_instance* m, guest_rec w, uint32_t phase) {
  const int32_t rx = w.get(kapu::kObjAngleX);
  if (rx != 0) w.set(kapu::kObjAngleX, uint32_t(rx - kTiltStep) & kAngleMask);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kTurnStep) & kAngleMask);
  const int32_t rz = w.get(kapu::kObjAngleZ);
  if (rz != kStartTilt) w.set(kapu::kObjAngleZ, uint32_t(rz + kTiltStep) & kAngleMask);
  w.set(kTimer, (phase + 1) & (kPhases - 1));
  const int32_t amplitude = w.get(kBob);
  w.set(kapu::kObjPos16Y, uint32_t(amplitude) << 12);
  // QUIRK: the phase indexes the sine table without a bound.
  const int32_t sine = port::load_s16(m, kapu::kSinTable + 2 * phase);
  w.set(kapu::kObjPosY, uint32_t(w.get(kBase) + (int32_t(port::mul(uint32_t(sine), uint32_t(amplitude))) >> 12)));
}

// Player 0 walked into the pickup: routine 4 (taken).
void touch_test(module_instance* m, guest_rec w) {
  int32_t dy = port::load_s16(m, kPlayerY) - w.get(kapu::kObjPosY);
  if (dy < 0) dy = -dy;
  if (dy > kTouchHeight) return;
  const int32_t dx = w.get(kapu::kObjPosX) - port::load_s16(m, kPlayerX);
  const int32_t dz = w.get(kapu::kObjPosZ) - port::load_s16(m, kapu::kPl0PosZ);
  // QUIRK: the squares are summed in 32 bits and may wrap.
  const int32_t d2 = int32_t(port::mul(uint32_t(dx), uint32_t(dx)) + port::mul(uint32_t(dz), uint32_t(dz)));
  if (d2 >= kTouchReach2) return;
  Sound_call(m, kSoundTaken, 0, 0);
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjBehaviour, kRoutineTake);
}

}  // namespace

// The pickup's frame: keeps its start, draws a random word, runs its
// state's routine, builds its model matrix, drops a shadow while drawn and
// registers its attack volume once it carries one.
uint32_t Pickup_main(module_instance* m, const pickup_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kRandom, rand(m));
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjState)), work);
  build_matrix(m, work, f.local(0));
  const uint32_t flags = w.get(kapu::kObjFlags);
  if (flags & kapu::kObjFlagDrawn) {
    const int32_t rz = w.get(kapu::kObjAngleZ);
    func_8002C8CC(m, work, uint32_t(kShadowSize - (rz >> 6)), uint32_t(kShadowB - 3 * (rz >> 4)), 0);
  }
  if ((flags & kapu::kFxAlive) && (w.get(kRequests) & kCarriesVolume)) {
    set_y(w, w.get(kapu::kObjPosY) - kVolumeLift);
    func_800341BC(m, work + kapu::kObjPos, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kHitRecord, kVolumeHit, 0, kVolumeTargetFlags);
    set_y(w, w.get(kapu::kObjPosY) + kVolumeLift);
  }
  return 0;
}

// State 0: tilted on its side, facing its placed eighth of a turn, model
// bound, then floating (routine 1) from state 1 on.
uint32_t Pickup_init(module_instance* m, const pickup_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, kStartTilt);
  w.set(kapu::kObjHeading, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kAnglePad, 0);
  port::clear_bytes(m, work + kClearedBlock, 8);
  w.set(kWorkFamilyWord, 0);
  fx_copy8(m, work + kapu::kObjPos, work + kDrawPos);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnBits);
  w.set(kapu::kObjHeading, (w.get(kapu::kFxParam0) & kHeadingBits) * kHeadingEighth);
  func_8002F9C4(m, work, 0);
  w.set(kTimer, 0);
  w.set(kSetupClearedHalf, 0);
  w.set(kRequests, 0);
  build_matrix(m, work, f.local(0));
  w.set(stage_common::kWorkHitPoints, kStartHitPoints);
  w.set(kapu::kObjGroundRec, c.body);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kColour, kNeutral);
  w.set(kapu::kObjStateWord, 1 | 1 << 8);
  return 0;
}

// Rises 120 units over 60 frames, then floats there: tilting upright,
// turning once in 128 frames and bobbing 16 units every 64; taken at a
// touch in any step.
uint32_t Pickup_float(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjSubState, 1);
      w.set(kTimer, kRiseFrames);
      show(w);
      rise(w);
      break;
    case 1: {
      const int32_t t = w.get(kTimer) - 1;
      w.set(kTimer, uint32_t(t));
      if (port::sext16(uint32_t(t)) >= 0) {
        rise(w);
      } else {
        w.set(kapu::kObjSubState, 2);
        w.set(kBob, kBobAmplitude);
        w.set(kTimer, 0);
        w.set(kBase, uint32_t(w.get(kapu::kObjPosY)));
        turn_and_bob(m, w, 0);
      }
      break;
    }
    case 2: {
      uint32_t phase = uint32_t(w.get(kTimer));
      if (phase == kPhases) phase = 0;
      turn_and_bob(m, w, phase);
      break;
    }
    default:
      break;
  }
  touch_test(m, w);
  return 0;
}

// Becomes drawn.
uint32_t Pickup_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  show(guest_rec{m, work});
  return 0;
}

// Flies on its velocity and acceleration; on the floor it slows down and
// spins ever slower (1024, 992, ... 0), carrying its attack volume from the
// first contact, and restarts its routine after the spin.
uint32_t Pickup_bounce(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjSubState, 1);
    w.set(kSpin, kSpinStart);
    show(w);
  } else if (sub_state != 1) {
    return 0;
  }
  const field<int16_t> vel[] = {kapu::kObjVelX, kapu::kObjVelY, kapu::kObjVelZ};
  const field<int16_t> acc[] = {kapu::kObjAccelX, kapu::kObjAccelY, kapu::kObjAccelZ};
  const field<int32_t> pos[] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (uint32_t i = 0; i < 3; ++i) {
    w.set(vel[i], uint32_t(w.get(vel[i]) + w.get(acc[i])));
    w.set(pos[i], uint32_t(w.get(pos[i])) + (uint32_t(w.get(vel[i])) << 8));
  }
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  if ((func_8004B414(m, work) & kFloor) == 0) return 0;
  w.set(kapu::kObjAccelX, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjVelX, uint32_t(w.get(kapu::kObjVelX) >> 1));
  w.set(kapu::kObjVelZ, uint32_t(w.get(kapu::kObjVelZ) >> 1));
  const int32_t spin = w.get(kSpin);
  w.set(kSpin, uint32_t(spin - kSpinSlowing));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + spin) & kAngleMask);
  uint32_t requests = w.get(kRequests) | kCarriesVolume;
  if (spin == 0) requests |= kRestart;
  w.set(kRequests, requests);
  return 0;
}

// Hops up at 50 units a frame, slowing by 4, until it lands; then restarts
// its routine.
uint32_t Pickup_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t v;
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjSubState, 1);
      w.set(kapu::kObjAccelY, kHopGravity);
      show(w);
      v = kHopRise;
      break;
    case 1:
      v = w.get(kapu::kObjVelY);
      break;
    default:
      return 0;
  }
  w.set(kapu::kObjVelY, uint32_t(v + w.get(kapu::kObjAccelY)));
  set_y(w, w.get(kapu::kObjPosY) + v);
  if (func_8004B414(m, work) & kFloor) {
    w.set(kapu::kObjSubState, 2);
    w.set(kRequests, w.get(kRequests) | kRestart);
  }
  return 0;
}

// Taken: releases the pickup and sets flag 1553, once.
uint32_t Pickup_take(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) != 0) return 0;
  func_800318D8(m, work);
  Sce_flag_on(m, kTakenFlag);
  w.set(kapu::kObjSubState, 1);
  return 0;
}

}  // namespace stage_common
