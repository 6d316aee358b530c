// The carrier driving forward along its route: the variant by subtype, the
// exit picked at each waypoint, the turn handed over on a new direction, and
// the bump on the player (reverse, stop or ignore).
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kFaceAtOnce = 2048;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kNearPlayer = 0x120000;  // squared player distance word
constexpr uint32_t kDirectionMask = 3;

enum class bump { reverse, ignore, stop };

void drive(module_instance* m, uint32_t work, bump kind) {
  guest_rec w{m, work};
  const uint32_t step = w.get(kCarDriveStep);
  if (step == 0) {
    w.set(kCarDriveStep, 1);
    w.set(kCarVolumeOwner, 0);
    w.set(kCarAccel, uint32_t(half_accel(m, work)));
    uint32_t off = kCarBackward;
    if (kind != bump::ignore) func_80036470(m, work + kCarHitRecord);
    if (kind == bump::reverse) off |= kCarTouched;
    w.set(kCarFlags, w.get(kCarFlags) & ~off);
  } else if (step != 1) {
    return;
  }
  if (waypoint_dist(m, work, w.get(kCarNext)) < kWpReach) {
    const uint32_t d = St05_carrier_pick_exit(m, work);
    carrier_advance(m, work, d);
    if ((d & kDirectionMask) != w.get(kCarDirection)) {
      carrier_behaviour(m, work, kCarTurn);
      gunner_role_set(m, work, kRoleCarrierBusy, true);
    }
    w.set(kCarDirection, d & kDirectionMask);
    // A bump on the frame a waypoint is reached is not seen.
    if (kind != bump::ignore) carrier_flags_set(m, work, kCarTouched, false);
  } else {
    const int32_t t = port::sext16(
        func_80031BEC(m, work + kapu::kObjPos, work + kCarTarget, uint32_t(w.get(kapu::kObjHeading)),
                      kFaceAtOnce));
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + t) & kAngleMask);
  }
  carrier_speed_move(m, work, false);
  if (w.get(kCarBumpPause) != 0 || !(w.get(kCarFlags) & kCarTouched)) return;
  if (kind == bump::reverse) {
    carrier_flags_set(m, work, kCarDone | kCarBumped, true);
    St05_carrier_reverse_route(m, work);
  } else if (kind == bump::stop && w.get(kCarDistance) <= kNearPlayer) {
    carrier_flags_set(m, work, kCarDone | kCarBumped, true);
  }
}

}  // namespace

// Behaviour 1: drives forward with the subtype's variant (by address).
uint32_t St05_carrier_drive(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kCarSubtype);
  w.set(kCarSubState, s);
  call_address(m, load_u32(m, kCarDriveVariants + 4 * s), work);
  return 0;
}

// Driving that reverses the route and ends the behaviour on a bump.
uint32_t St05_carrier_drive_bump(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drive(m, work, bump::reverse);
  return 0;
}

// Driving that ignores bumps: it ends only at a turn, by damage or a pass.
uint32_t St05_carrier_drive_plain(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drive(m, work, bump::ignore);
  return 0;
}

// Driving that ends the behaviour on a bump near the player.
uint32_t St05_carrier_drive_stop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drive(m, work, bump::stop);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_drive,
    PORT_FN(0x801146EC, St05_carrier_drive),
    PORT_FN(0x80114DB8, St05_carrier_drive_bump),
    PORT_FN(0x80114FF4, St05_carrier_drive_plain),
    PORT_FN(0x801151E8, St05_carrier_drive_stop))
