// The carrier reversing along its route: rear first toward the target,
// handing over to the reversing turn at a new direction, backing past a
// junction with a side road, then stopping, turning the route around and
// starting forward again.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kFaceAtOnce = 2048;
constexpr uint32_t kAngleMask = 0xFFF, kRearBit = 0x800;
constexpr uint32_t kDirectionMask = 3, kOpposite = 2;
constexpr uint32_t kBlockedExit0 = 0x8000;
constexpr uint32_t kStopAnim = 6;
constexpr int32_t kStopFrames = 9;
constexpr int32_t kBumpPause = 120;
enum : uint32_t { kBackSetup = 0, kBackToNext = 2, kBackPast = 3, kBackStopped = 4 };

uint32_t opposite(uint32_t direction) { return (direction & kDirectionMask) ^ kOpposite; }

void block_exit(module_instance* m, uint32_t work, uint32_t k) {
  guest_rec w{m, work};
  w.set(kCarBlocked, w.get(kCarBlocked) | (kBlockedExit0 >> k));
}

// Backing toward the next waypoint; at it, a side road keeps the carrier
// backing past, a new direction hands over to the reversing turn.
void back_to_next(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (waypoint_dist(m, work, w.get(kCarNext)) < kWpReach) {
    uint32_t d = w.get(kCarDirection);
    if (St05_carrier_side_exit(m, work) != kNoPick) {
      w.set(kCarDriveStep, kBackPast);
    } else {
      d = St05_carrier_pick_exit(m, work);
      if (d != w.get(kCarDirection)) {
        carrier_behaviour(m, work, kCarBackTurnB);
        carrier_flags_set(m, work, kCarBackTurn, true);
        gunner_role_set(m, work, kRoleCarrierBusy, true);
      }
    }
    const uint32_t before = w.get(kCarDirection);
    carrier_advance(m, work, d);
    w.set(kCarDirection, d & kDirectionMask);
    w.set(kCarDirectionBefore, before);
  } else {
    const uint32_t rear = (uint32_t(w.get(kapu::kObjHeading)) & kAngleMask) ^ kRearBit;
    const int32_t t = port::sext16(
        func_80031BEC(m, work + kapu::kObjPos, work + kCarTarget, rear, kFaceAtOnce));
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + t) & kAngleMask);
  }
  carrier_speed_move(m, work, true);
}

}  // namespace

// Behaviour 2: reverses with the subtype's routine (by address).
uint32_t St05_carrier_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kCarSubtype);
  w.set(kCarSubState, s);
  call_address(m, load_u32(m, kCarBackRoutines + 4 * s), work);
  return 0;
}

// The reversing routine (two entries): set-up, backing to the next
// waypoint, backing past the current one, the stop and the new start.
uint32_t St05_carrier_back_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t step = w.get(kCarDriveStep);
  if (step == kBackSetup) {
    w.set(kCarDriveStep, kBackToNext);
    carrier_flags_set(m, work, kCarBackward, true);
    w.set(kCarAccel, uint32_t(half_accel(m, work)));
    step = kBackToNext;
    if (w.get(kCarFlags) & kCarBackTurn) {
      const uint32_t p = w.get(kCarCurrent);
      const uint32_t behind = opposite(w.get(kCarDirection));
      if (port::load_u8(m, p + kWpExit.offset + behind) != kNoExit) {
        w.set(kCarDriveStep, kBackPast);
        block_exit(m, work, opposite(w.get(kCarDirectionBefore)));
        step = kBackPast;
      } else {
        carrier_flags_set(m, work, kCarBackTurn, false);
      }
    }
  }
  switch (step) {
    case kBackToNext:
      back_to_next(m, work);
      break;
    case kBackPast:
      if (waypoint_dist(m, work, w.get(kCarCurrent)) > kWpReach) {
        w.set(kapu::kObjAnimNumber, kStopAnim);
        w.set(kCarDriveStep, kBackStopped);
        w.set(kCarSpeed, 0);
        w.set(kCarTimer, uint32_t(kStopFrames));
      } else {
        carrier_speed_move(m, work, true);
      }
      break;
    case kBackStopped:
      w.set(kCarTimer, uint32_t(w.get(kCarTimer) - 1));
      if (w.get(kCarTimer) >= 0) break;
      carrier_behaviour(m, work, kCarStart);
      carrier_flags_set(m, work, kCarBumped, false);
      if (!(w.get(kCarFlags) & kCarBackTurn)) block_exit(m, work, opposite(w.get(kCarDirection)));
      St05_carrier_reverse_route(m, work);
      w.set(kCarBumpPause, uint32_t(kBumpPause));
      carrier_flags_set(m, work, kCarBackTurn, false);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_back,
    PORT_FN(0x8011472C, St05_carrier_back),
    PORT_FN(0x80115430, St05_carrier_back_run),
    PORT_FN(0x801157E4, St05_carrier_back_run))
