// The carrier standing: idling, waiting for the player to leave, waiting
// while its gunner passes the ball, and its destruction.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kIdleAnim = 0, kStopAnim = 6, kWreckAnim = 13;
constexpr int32_t kIdleFrames = 59, kBumpFrames = 10, kWaitFrames = 119, kPassFrames = 9;
constexpr int32_t kWreckFrames = 60;
constexpr uint32_t kPlayerGone = 0x120000;  // squared player distance word
constexpr uint32_t kWaitRole = kRoleAlert | kRoleCarrierBusy;
constexpr uint32_t kPassWatch = kRolePaired | kRoleCarrierGone;
constexpr uint32_t kWreckClassSubtype = 0x4280;  // common class 0x80, subtype 0x42
constexpr uint32_t kWreckFlags = 5;
constexpr uint32_t kWreckPos = kapu::kSmallPos2;
constexpr uint32_t kRunDrawn = 0x03;

// A stop: animation, step 1, speed 0, the timer.
void stand(guest_rec& w, uint32_t anim, int32_t frames) {
  w.set(kapu::kObjAnimNumber, anim);
  w.set(kCarSubState, 1);
  w.set(kCarSpeed, 0);
  w.set(kCarVolumeOwner, 0);
  w.set(kCarTimer, uint32_t(frames));
}

bool tick(guest_rec& w) {
  w.set(kCarTimer, uint32_t(w.get(kCarTimer) - 1));
  return w.get(kCarTimer) < 0;
}

}  // namespace

// Behaviour 0: standing still for 60 frames.
uint32_t St05_carrier_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    stand(w, kIdleAnim, kIdleFrames);
    carrier_flags_set(m, work, kCarBackward, false);
  } else if (sub_state == 1 && tick(w)) {
    carrier_flags_set(m, work, kCarDone, true);
  }
  return 0;
}

// Behaviour 9: stopped with the gunner alert, then waiting until the
// player is far enough.
uint32_t St05_carrier_wait_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    stand(w, kStopAnim, kBumpFrames);
    gunner_role_set(m, work, kWaitRole, true);
    carrier_flags_set(m, work, kCarBackward, false);
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (tick(w)) {
      w.set(kCarSubState, 2);
      w.set(kCarTimer, uint32_t(kWaitFrames));
    }
    return 0;
  }
  if (sub_state == 2) {
    if (!tick(w)) return 0;
    w.set(kCarSubState, 3);
    sub_state = 3;
  }
  // QUIRK: no time-out; the carrier waits as long as the player stays near.
  if (sub_state == 3 && w.get(kCarDistance) > kPlayerGone) {
    carrier_flags_set(m, work, kCarDone, true);
    gunner_role_set(m, work, kWaitRole, false);
  }
  return 0;
}

// Behaviour 10: stopped while the gunner takes part in a pass (or its
// carrier is gone).
uint32_t St05_carrier_wait_pass(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    stand(w, kStopAnim, kPassFrames);
    carrier_flags_set(m, work, kCarBackward, false);
    return 0;
  }
  if (sub_state == 1) {
    if (!tick(w)) return 0;
    w.set(kCarSubState, 2);
    sub_state = 2;
  }
  if (sub_state == 2) {
    const uint32_t role = guest_rec{m, w.get(kCarGunner)}.get(kGunRole);
    if ((role & kPassWatch) != kRolePaired) carrier_flags_set(m, work, kCarDone, true);
  }
  return 0;
}

// Behaviour 8: the destruction: the gunner dies, and 60 frames later the
// wreck effect, the burst, and the carrier taken out of play.
uint32_t St05_carrier_destroyed(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kCarSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kWreckAnim);
    w.set(kCarSubState, 1);
    w.set(kCarVolumeOwner, 0);
    w.set(kCarTimer, uint32_t(kWreckFrames));
    guest_rec g{m, w.get(kCarGunner)};
    g.set(kGunBehaviour, kGunDie);
    g.set(kGunSubStateStep, 0);
    carrier_flags_set(m, work, kCarBackward, false);
    sub_state = 1;
  }
  if (sub_state != 1 || !tick(w)) return 0;
  const uint32_t fx = func_80031618(m);
  if (fx != 0) {
    guest_rec e{m, fx};
    e.set(kapu::kObjClassSubtype, kWreckClassSubtype);
    e.set(kapu::kObjFlags, kWreckFlags);
    copy8(m, work + kapu::kObjPartPos, fx + kWreckPos);
  }
  if (w.get(kCarFlags) & kCarNoRoute) func_80031824(m, work);
  w.set(kCarSignalsHalf, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kRunDrawn);
  func_80047148(m, work, work + kapu::kObjPos);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_waits,
    PORT_FN(0x8011466C, St05_carrier_idle),
    PORT_FN(0x80115B98, St05_carrier_wait_player),
    PORT_FN(0x80115CA4, St05_carrier_destroyed),
    PORT_FN(0x80115DD8, St05_carrier_wait_pass))
