/*
 * Runs a work as a one-eighth-scale flying model through two nested dispatches. Cruiser_main keeps
 * the old position and draws a random word, then dispatches on the state; Cruiser_init prepares
 * the work and moves it to state 1, where Cruiser_step dispatches on the behaviour. Halt and route
 * each track their progress in the sub-state and end by raising the finished bit, which the step
 * consumes. Position, angles and speeds live in the work, while the steering target, the puff
 * position and the last point's index go through the copy's shared area.
 */
#include "src/stage_common/cruiser.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjSubState;

constexpr uint32_t kAngles = kapu::kObjAngles, kMatrix = kapu::kDetMatrix;
// Where the model is drawn: a copy of the position, refreshed every frame.
constexpr uint32_t kDrawPos = kapu::kDetPos;
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
// Overlays kSpeed and the vertical speed after it, so one word store of 0 clears both.
constexpr field<uint32_t> kSpeeds{68};      // forward and vertical speed
constexpr field<int16_t> kSideSpeed = kapu::kObjVelZ;
constexpr field<int16_t> kAngleX = kapu::kObjAngleX;
constexpr field<int16_t> kBank = kapu::kObjAngleZ;
constexpr field<int16_t> kSize{110};
constexpr field<uint32_t> kData{16};
constexpr field<uint32_t> kColour{180};
constexpr field<uint16_t> kRandom{190};
constexpr field<uint32_t> kTimerWord{192};  // timer and bob phase
constexpr field<uint8_t> kStartHeading{12};
constexpr field<uint8_t> kRouteBits{15};
constexpr uint8_t kSecondRoute = 0x40;

constexpr uint8_t kFlagShadow = 0x02, kFlagModel = 0x04;
constexpr uint16_t kFinished = 0x0001;
// 4096 is 1.0 in the matrix, so 512 is one eighth.
constexpr int32_t kScale = 512;
constexpr int16_t kFullSize = 1024;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kSolidWord = 0x01000008;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;
constexpr uint32_t kFlagShowShadow = 4;
constexpr int16_t kHaltFrames = 29;

// The route behaviour's constants.
constexpr uint32_t kSecondRouteOffset = 48;
constexpr uint32_t kPointBytes = 8;
constexpr field<int16_t> kPointX{0};
constexpr field<int16_t> kPointZ{2};
constexpr field<int16_t> kPointWidth{4};
constexpr field<int16_t> kPointDepth{6};
constexpr int16_t kRouteTimer = 30;
constexpr int16_t kFirstSpeed = 576, kSecondSpeed = 0;
// Indices, not counts: points 0 to 5 of the first route fill 6 * 8 = 48 bytes, which is where the
// second route begins.
constexpr uint8_t kLastFirst = 5, kLastSecond = 4;
constexpr int16_t kAccel = 22;
constexpr int32_t kTurnLimit = 32;
constexpr int32_t kNearSquared = 16385;  // 128 units
// Bounds tested before the step of 22, so the speed can pass them by one step: from 576 it climbs
// to 796, then 818, and stays there.
constexpr int16_t kSlowFloor = 353, kFastCeiling = 799;
constexpr uint32_t kHeadingMask = 0xFFF;

// The puffs.
constexpr uint32_t kFrameByte = 0x1F800002;
constexpr uint8_t kPuffFrameBits = 0x03;
constexpr uint32_t kPuffCount = 4, kPuffSetBytes = 32, kPuffOffsetBytes = 8;
constexpr uint16_t kPuffClass = 387;  // effect class bytes 0x83, 0x01
constexpr uint8_t kPuffFlags = 1;
constexpr uint32_t kAreaTarget = 16, kAreaPuff = 24, kAreaLast = 32;

void build_matrix(module_instance* m, uint32_t work, uint32_t scratch) {
  // The rotation is rebuilt from the angles before each scaling; scaling the old matrix again
  // would shrink the model every frame.
  RotMatrixYXZ(m, work + kAngles, work + kMatrix);
  scale_matrix(m, scratch, work + kMatrix, kScale, kScale, kScale);
}

void clear8(module_instance* m, uint32_t at) {
  store_u32(m, at, 0);
  store_u32(m, at + 4, 0);
}

// Sign-extends, since puff offsets may be negative.
int32_t s16_at(module_instance* m, uint32_t a) { return port::load_s16(m, a); }

// Four puffs around the cruiser by one of four offset sets, in frames whose
// scratchpad byte has both low bits clear; none once the pool is empty.
void puffs(module_instance* m, const cruiser_tables& c, uint32_t work) {
  if (port::load_u8(m, kFrameByte) & kPuffFrameBits) return;
  guest_rec w{m, work};
  // The random word is drawn once a frame, so all four puffs share a set; a word of 6 gives set 2,
  // at byte 64.
  const uint32_t set = c.puffs + kPuffSetBytes * (w.get(kRandom) & 3);
  const uint32_t at = c.area + kAreaPuff;
  for (uint32_t k = 0; k < kPuffCount; ++k) {
    const uint32_t puff = func_80031618(m);
    // Puffs already made in this call stay.
    if (puff == 0) return;
    port::store_u16(m, puff + 2, kPuffClass);
    store_u8(m, puff, kPuffFlags);
    // Both position forms are copied afresh for each puff, because the call below moves the copies
    // in place; without this the offsets would add up, and using the work's own fields would move
    // the cruiser.
    copy8(m, work + kObjPos, at);
    copy8(m, work + kObjPos16, c.area);
    copy8(m, work + kObjPos16 + 8, c.area + 8);
    const uint32_t o = set + kPuffOffsetBytes * k;
    func_8002FFC4(m, at, c.area, uint32_t(int32_t(w.get(kObjHeading))), uint32_t(s16_at(m, o)),
                  uint32_t(s16_at(m, o + 2)), uint32_t(s16_at(m, o + 4)));
    for (uint32_t i = 0; i < 3; ++i)
      port::store_u16(m, puff + kObjPos16 + 2 * i, port::load_u16(m, at + 2 * i));
  }
}

}  // namespace

// The frame: old position kept, a random word, the state's routine, the
// matrix, and the solid-body entry.
uint32_t Cruiser_main(module_instance* m, const cruiser_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  save_previous_position(m, work);
  // Must come before the state runs, as the puffs pick their set from it.
  guest_rec{m, work}.set(kRandom, uint16_t(rand(m)));
  run_state(m, c.states, work, kapu::kObjState.offset);
  // Built after the state so that it shows the angles set in this frame.
  build_matrix(m, work, f.local(0));
  return func_80051B68(m, work, 1, kNoContactPoint, kSolidWord);
}

// Still, level, heading one of eight directions by +12, state 1 with
// behaviour 0.
uint32_t Cruiser_init(module_instance* m, const cruiser_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  clear8(m, work + kAngles);
  clear8(m, work + 112);
  w.set(kWorkFamilyWord, 0);
  clear8(m, work + kapu::kObjVel);
  copy8(m, work + kObjPos, work + kDrawPos);
  w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagModel));
  // Eight steps of 512 make the full turn of 4096; a start byte of 3 gives 1536, or 135 degrees.
  w.set(kObjHeading, int16_t((w.get(kStartHeading) & 7) << 9));
  func_8002F9C4(m, work, 0);
  w.set(kTimerWord, 0);
  w.set(kCruiserFlags, 0);
  build_matrix(m, work, f.local(0));
  w.set(kapu::kObjCollExtent, c.collision);
  w.set(kSize, kFullSize);
  w.set(kData, 0);
  w.set(kColour, kGrey);
  // One word store sets the state to 1 and the behaviour to 0 together.
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// The behaviour runs (with the shadow on once flag 4 is set); a finished
// behaviour goes back to behaviour 0.
uint32_t Cruiser_step(module_instance* m, const cruiser_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagShowShadow) != 0) w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagShadow));
  run_state(m, c.behaviours, work, kapu::kObjBehaviour.offset);
  // Comes after the behaviour, so the model is drawn where this frame's move left it.
  copy8(m, work + kObjPos, work + kDrawPos);
  if (w.get(kCruiserFlags) & kFinished) {
    // The sub-state is reset along with the behaviour, so that behaviour 0 begins with its own
    // set-up instead of at the sub-state the finished one had reached.
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kCruiserFlags, uint16_t(w.get(kCruiserFlags) & ~kFinished));
  }
  return 0;
}

// Stops for 30 frames, then reports finished (every frame from then on).
uint32_t Cruiser_halt(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kSpeeds, 0);
      w.set(kObjSubState, 1);
      w.set(kCruiserTimer, kHaltFrames);
      w.set(kSideSpeed, 0);
      break;
    case 1: {
      // The count goes from 29 to -1, so the bit is first raised on the 30th call after the set-up
      // call.
      const int16_t t = int16_t(w.get(kCruiserTimer) - 1);
      w.set(kCruiserTimer, t);
      if (t < 0) w.set(kCruiserFlags, uint16_t(w.get(kCruiserFlags) | kFinished));
      break;
    }
    default:
      break;
  }
  return 0;
}

// Flies route points 1 to the last, steering and banking toward each,
// speeding up far from it and slowing near it; stops at the last one.
uint32_t Cruiser_route(module_instance* m, const cruiser_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool second = (w.get(kRouteBits) & kSecondRoute) != 0;
  const uint32_t route = c.route + (second ? kSecondRouteOffset : 0);
  const uint32_t target = c.area + kAreaTarget;
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      w.set(kCruiserTimer, kRouteTimer);
      w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagShadow));
      w.set(kSpeed, second ? kSecondSpeed : kFirstSpeed);
      // Unlike the target and puff scratch, which are rewritten before each use, this byte has to
      // last from frame to frame until the route ends.
      store_u8(m, c.area + kAreaLast, second ? kLastSecond : kLastFirst);
      w.set(kCruiserPoint, 1);
      w.set(kSideSpeed, 0);
      w.set(kCruiserAccel, kAccel);
      // The set-up frame also flies, so no frame is lost before the first move.
      [[fallthrough]];
    case 1: {
      // Fetched before the index can advance, so the distance test below still measures to this
      // point in the frame of arrival.
      const guest_rec p{m, route + kPointBytes * uint32_t(int32_t(w.get(kCruiserPoint)))};
      port::store_u16(m, target, uint16_t(p.get(kPointX)));
      port::store_u16(m, target + 2, 0);
      port::store_u16(m, target + 4, uint16_t(p.get(kPointZ)));
      const int16_t heading = w.get(kObjHeading);
      const int32_t turn = int32_t(
          func_80031BEC(m, work + kObjPos, target, uint32_t(int32_t(heading)), uint32_t(kTurnLimit)));
      // Side speed and bank both follow the turn, so they fade as the heading lines up. A turn of
      // -32 gives side speed -128 and bank -16, stored as 4080; heading 10 wraps to 4074.
      const int16_t side = int16_t(turn * 4);
      w.set(kSideSpeed, side);
      w.set(kBank, int16_t((turn >> 1) & int32_t(kHeadingMask)));
      w.set(kObjHeading, int16_t((uint32_t(heading) + uint32_t(turn)) & kHeadingMask));
      func_8002FEA4(m, work, uint32_t(int32_t(w.get(kSpeed))), 0, uint32_t(int32_t(side)));

      const int32_t x = w.get(kapu::kObjPosX), z = w.get(kapu::kObjPosZ);
      // The unsigned compares below test both edges at once: with point x 1000 and width 256, x
      // from 872 to 1127 is inside, while 871 gives -1, which wraps to a huge value and fails.
      const int32_t width = p.get(kPointWidth), depth = p.get(kPointDepth);
      // QUIRK: the box is half-open: p.x - w/2 <= x < p.x + w/2.
      const bool inside = uint32_t(x - p.get(kPointX) + (width >> 1)) < uint32_t(width) &&
                          uint32_t(z - p.get(kPointZ) + (depth >> 1)) < uint32_t(depth);
      if (inside) {
        if (w.get(kCruiserPoint) == int16_t(port::load_u8(m, c.area + kAreaLast))) {
          w.set(kBank, 0);
          w.set(kAngleX, 0);
          w.set(kSideSpeed, 0);
          w.set(kSpeeds, 0);
          w.set(kCruiserFlags, uint16_t(w.get(kCruiserFlags) | kFinished));
        }
        // Also runs at the last point, leaving the index one past it; sub-state 0 sets it back to
        // 1 when a route starts again.
        w.set(kCruiserPoint, int16_t(w.get(kCruiserPoint) + 1));
      }
      const int16_t dx = int16_t(p.get(kPointX) - x), dz = int16_t(p.get(kPointZ) - z);
      port::store_u16(m, target, uint16_t(dx));
      port::store_u16(m, target + 4, uint16_t(dz));
      // Squared distance in the ground plane, compared with 128 * 128 + 1, so exactly 128 units
      // still counts as near.
      const int32_t d = int32_t(dx) * dx + int32_t(dz) * dz;
      // The move is already done, so a speed changed here first acts in the next frame.
      const int16_t speed = w.get(kSpeed);
      if (d < kNearSquared) {
        if (speed >= kSlowFloor) w.set(kSpeed, int16_t(speed - w.get(kCruiserAccel)));
      } else if (speed <= kFastCeiling) {
        w.set(kSpeed, int16_t(speed + w.get(kCruiserAccel)));
      }
      break;
    }
    default:
      break;
  }
  // Called after the move, so the puffs start from the new position and heading.
  puffs(m, c, work);
  return 0;
}

}  // namespace stage_common
