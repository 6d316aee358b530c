// The carrier's short behaviours: the junction turns forward and backward,
// the start, and the brakes; and the moves the driving behaviours share.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

// Headings run 0 to 4095 for a full turn, so bit 0x800 is half a turn, and flipping it gives the
// opposite direction.
constexpr uint32_t kAngleMask = 0xFFF, kRearBit = 0x800;
constexpr uint32_t kStartAnim = 3, kRollAnim = 4, kBrakeAnim = 5, kStopAnim = 6;
// Both counts are lowered first and then tested for below zero, so they last one call more than
// their value: 4 ends on the fifth counting call, 9 on the tenth.
constexpr int32_t kStartFrames = 4, kStopFrames = 9;
constexpr uint32_t kFirstSubtype = 0;

// Inside the current waypoint's box (unsigned compares on both axes).
bool inside_box(module_instance* m, uint32_t work) {
  guest_rec w{m, work}, p{m, w.get(kCarCurrent)};
  const int32_t width = p.get(kWpWidth), depth = p.get(kWpDepth);
  // Adding half the size moves the box to start at 0, and a negative offset wraps to a huge
  // unsigned value, so one compare covers both edges. With width 400, an offset of -200 gives 0
  // and is inside, 199 gives 399 and is inside, while 200 gives 400 and -201 wraps, both outside.
  const uint32_t ux = uint32_t(w.get(kapu::kObjPosX) - p.get(kWpX) + (width >> 1));
  const uint32_t uz = uint32_t(w.get(kapu::kObjPosZ) - p.get(kWpZ) + (depth >> 1));
  return ux < uint32_t(width) && uz < uint32_t(depth);
}

// The stored speed keeps no direction; the sign is added only for the move, so the speed limits
// are compared the same way forward and backward.
int32_t signed_speed(guest_rec& w, bool backward) {
  return backward ? -w.get(kCarSpeed) : w.get(kCarSpeed);
}

// A turn at a junction: straight on into the box, slowing toward half the
// first subtype's cruising speed, then turning toward the target.
void junction_turn(module_instance* m, uint32_t work, bool backward) {
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kCarSubState);
  // The steps fall through within one call: a carrier already inside the box when the turn begins
  // is set up, skips the approach and starts turning at once.
  if (sub_state == 0) {
    w.set(kCarSubState, 1);
    w.set(kCarVolumeOwner, 0);
    carrier_flags_set(m, work, kCarBackward, backward);
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (!inside_box(m, work)) {
      // QUIRK: the slowing reads subtype 0's cruising speed whatever the
      // carrier's subtype, halved by a logical shift.
      const int32_t cruise = port::sext16(port::load_u16(m, kCarCruise + 2 * kFirstSubtype));
      const int32_t half = port::sext16(uint32_t(cruise) >> 1);
      // Speed falls by one whole step per call while above the half, so it can end slightly below
      // it: with a half of 100 and a step of 30, 120 becomes 90 and stays there.
      if (w.get(kCarSpeed) > half)
        w.set(kCarSpeed, uint32_t(w.get(kCarSpeed) - w.get(kCarAccel)));
      carrier_move(m, work, signed_speed(w, backward));
      return;
    }
    w.set(kCarSubState, 2);
    sub_state = 2;
  }
  if (sub_state != 2) return;
  uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  // In reverse it is the rear that must face the target, so the opposite heading is handed to the
  // turn routine: 0x100 becomes 0x900. The step that comes back is still added to the real
  // heading, since front and rear turn by the same amount.
  if (backward) heading = (heading & kAngleMask) ^ kRearBit;
  const int32_t t = port::sext16(
      func_80031BEC(m, work + kapu::kObjPos, work + kCarTarget, heading,
                    uint32_t(w.get(kCarTurnStep))));
  // The mask keeps the sum within one turn in both directions: 0xFF0 plus 0x20 gives 0x010, and
  // 0x010 minus 0x20 gives 0xFF0.
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + t) & kAngleMask);
  carrier_move(m, work, signed_speed(w, backward));
  // A zero step ends the turn, after this call's move has been made. The done flag lets
  // carrier_frame choose the next behaviour, and dropping the busy role stops it from ruling this
  // gunner out in arrange_pass.
  if (t == 0) {
    carrier_flags_set(m, work, kCarDone, true);
    gunner_role_set(m, work, kRoleCarrierBusy, false);
  }
}

// Slows while still rolling, then stops dead and holds for the stop count. Unlike the junction
// turn, it measures against the carrier's own subtype, and the hold starts counting only on the
// call after the stop.
void brake(module_instance* m, uint32_t work, bool backward) {
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kBrakeAnim);
    w.set(kCarSubState, 1);
    w.set(kCarVolumeOwner, 0);
    carrier_flags_set(m, work, kCarBackward, backward);
    sub_state = 1;
  }
  if (sub_state == 1) {
    // With a cruising speed of 200 and a step of 30, a carrier at 200 moves at 170, 140, 110 and
    // 80; the fifth call finds 80 not above 100, makes no move and sets the speed to 0.
    if (w.get(kCarSpeed) > (cruise_speed(m, work) >> 1)) {
      w.set(kCarSpeed, uint32_t(w.get(kCarSpeed) - w.get(kCarAccel)));
      carrier_move(m, work, signed_speed(w, backward));
    } else {
      w.set(kapu::kObjAnimNumber, kStopAnim);
      w.set(kCarSubState, 2);
      w.set(kCarSpeed, 0);
      w.set(kCarTimer, uint32_t(kStopFrames));
    }
  } else if (sub_state == 2) {
    w.set(kCarTimer, uint32_t(w.get(kCarTimer) - 1));
    if (w.get(kCarTimer) < 0) carrier_flags_set(m, work, kCarDone, true);
  }
}

}  // namespace

// ---- shared moves ---------------------------------------------------------------------

int32_t waypoint_dist(module_instance* m, uint32_t work, uint32_t waypoint) {
  // The result is the squared ground distance, with height ignored, so it has to be compared with
  // squared limits. Differences of up to 32767 on both axes together still fit the signed 32-bit
  // sum.
  guest_rec w{m, work}, p{m, waypoint};
  const int32_t dz = w.get(kapu::kObjPosZ) - p.get(kWpZ);
  const int32_t dx = w.get(kapu::kObjPosX) - p.get(kWpX);
  return dz * dz + dx * dx;
}

int32_t cruise_speed(module_instance* m, uint32_t work) {
  // The table holds one signed 16-bit entry per subtype, hence the doubled index and the sign
  // extension.
  return port::sext16(port::load_u16(m, kCarCruise + 2 * guest_rec{m, work}.get(kCarSubtype)));
}

int32_t half_accel(module_instance* m, uint32_t work) {
  // The sign is extended before the shift, so an odd value rounds down: 7 gives 3.
  return port::sext16(port::load_u16(m, kCarAccels + 2 * guest_rec{m, work}.get(kCarSubtype))) >> 1;
}

void carrier_move(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
}

void carrier_speed_move(module_instance* m, uint32_t work, bool backward) {
  guest_rec w{m, work};
  // The last step may pass the cruising speed, and nothing here lowers it again: with a limit of
  // 100 and a step of 30, 50 goes to 80, then 110, and stays.
  if (w.get(kCarSpeed) < cruise_speed(m, work))
    w.set(kCarSpeed, uint32_t(w.get(kCarSpeed) + w.get(kCarAccel)));
  carrier_move(m, work, signed_speed(w, backward));
}

// Changes only the named bits; the same word also holds flags that must outlive a behaviour, such
// as the bumped flag next_behaviour reads.
void carrier_flags_set(module_instance* m, uint32_t work, uint32_t bits, bool on) {
  guest_rec w{m, work};
  const uint32_t f = w.get(kCarFlags);
  w.set(kCarFlags, on ? (f | bits) : (f & ~bits));
}

// Reaches the gunner through the carrier's own link, so the link must be valid before a behaviour
// calls this. arrange_pass tests these role bits on both gunners of a pair.
void gunner_role_set(module_instance* m, uint32_t work, uint32_t bits, bool on) {
  guest_rec g{m, guest_rec{m, work}.get(kCarGunner)};
  const uint32_t r = g.get(kGunRole);
  g.set(kGunRole, on ? (r | bits) : (r & ~bits));
}

void carrier_behaviour(module_instance* m, uint32_t work, uint32_t behaviour) {
  guest_rec w{m, work};
  // The sub-state has to return to 0 along with the change, because the behaviours do their set-up
  // only there; otherwise the new one would begin midway.
  w.set(kCarSubStateStep, 0);
  w.set(kCarBehaviour, behaviour);
}

// ---- the behaviours -----------------------------------------------------------------

// Behaviour 3: the forward turn at a junction.
uint32_t St05_carrier_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  junction_turn(m, work, false);
  return 0;
}

// Behaviour 4: the turn while reversing, the rear toward the target.
uint32_t St05_carrier_back_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  junction_turn(m, work, true);
  return 0;
}

// Behaviour 5: the start, at half the cruising speed, without moving.
uint32_t St05_carrier_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kStartAnim);
    w.set(kCarSubState, 1);
    w.set(kCarVolumeOwner, 0);
    carrier_flags_set(m, work, kCarBackward, false);
    w.set(kCarTimer, uint32_t(kStartFrames));
    // The brakes leave the speed at 0, so the behaviour that follows the start begins from half
    // the cruising speed instead of from rest.
    w.set(kCarSpeed, uint32_t(cruise_speed(m, work) >> 1));
  } else if (sub_state == 1) {
    w.set(kCarTimer, uint32_t(w.get(kCarTimer) - 1));
    if (w.get(kCarTimer) < 0) {
      w.set(kapu::kObjAnimNumber, kRollAnim);
      // On a routed carrier the done flag leads to reversing if the bumped flag is set and to
      // driving if not.
      carrier_flags_set(m, work, kCarDone, true);
    }
  }
  return 0;
}

// Behaviour 6: braking to a stop moving forward.
uint32_t St05_carrier_brake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  brake(m, work, false);
  return 0;
}

// Behaviour 7: braking to a stop moving backward.
uint32_t St05_carrier_back_brake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  brake(m, work, true);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_turns,
    PORT_FN(0x8011476C, St05_carrier_turn),
    PORT_FN(0x8011493C, St05_carrier_back_turn),
    PORT_FN(0x80114AE0, St05_carrier_start),
    PORT_FN(0x80114B8C, St05_carrier_brake),
    PORT_FN(0x80114CA0, St05_carrier_back_brake))
