// The carrier's state routines: the route-following one with the ball pass
// arranging of all carriers, the two parked ones, and the removal.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kPairs = 3;
constexpr uint32_t kPassReach = 0x800000;  // squared distance between the two gunners
constexpr uint32_t kRoleBlocksPass = kRoleCarrierBusy | kRoleThrowing | kRoleCarrierGone;
constexpr uint32_t kConeHalf = 1024, kPlayerConeHalf = 2048;

// The next behaviour after a finished one of the route-following state.
uint32_t next_behaviour(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  switch (w.get(kCarBehaviour)) {
    case kCarDrive: return port::load_u8(m, kCarAfterDrive + w.get(kCarSubtype));
    case kCarTurn: return kCarDrive;
    case kCarBackTurnB: return kCarBack;
    case kCarStart: return (w.get(kCarFlags) & kCarBumped) ? kCarBack : kCarDrive;
    case kCarBrake:
    case kCarBackBrake:
    case kCarWaitPass: return kCarStart;
    case kCarWaitPlayer:
      // The player ahead of the carrier: back away along the route.
      if (func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), kConeHalf,
                        kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kPlayerConeHalf))
        St05_carrier_reverse_route(m, work);
      else
        w.set(kCarFlags, w.get(kCarFlags) & ~kCarBumped);
      return kCarStart;
    default: return kCarIdle;
  }
}

// What every state routine runs: the touch test, the damage handler, the
// behaviour, the choice after a finished behaviour, the countdowns.
void carrier_frame(module_instance* m, uint32_t work, uint32_t (*damage)(module_instance*, uint32_t),
                   bool routed) {
  guest_rec w{m, work};
  const uint32_t touched = func_8003648C(m, work + kCarHitRecord, work);
  const uint32_t f = w.get(kCarFlags);
  w.set(kCarFlags, (f & ~kCarTouched) | (touched != 0 ? kCarTouched : 0));
  if (f & kCarDamageOn) damage(m, work);
  run_state(m, kCarBehaviours, work, kCarBehaviour.offset);
  if (w.get(kCarFlags) & kCarDone) {
    const uint32_t next = routed ? next_behaviour(m, work) : kCarIdle;
    w.set(kCarSubStateStep, 0);
    w.set(kCarBehaviour, next);
    w.set(kCarFlags, w.get(kCarFlags) & ~kCarDone);
  }
  if (w.get(kCarCountdown) != 0) w.set(kCarCountdown, uint32_t(w.get(kCarCountdown) - 1));
  if (w.get(kCarBumpPause) != 0) w.set(kCarBumpPause, uint32_t(w.get(kCarBumpPause) - 1));
}

// One gunner of the chosen pair: its partner, its role and its carrier's
// wait.
void pair_up(module_instance* m, uint32_t gunner, uint32_t partner, uint32_t carrier) {
  guest_rec g{m, gunner}, c{m, carrier};
  g.set(kGunPartner, partner);
  g.set(kGunRole, g.get(kGunRole) | kRolePaired);
  if (g.get(kGunAlerts) & kAlertHoldsBall) {
    g.set(kGunRole, g.get(kGunRole) | kRolePasser);
    g.set(kGunBehaviour, kGunPass);
  } else {
    g.set(kGunBehaviour, kGunCatch);
  }
  c.set(kCarBehaviour, kCarWaitPass);
  g.set(kGunSubStateStep, 0);
  c.set(kCarSubStateStep, 0);
}

// Once a frame, unless locked: after the cooldown, the first pair of
// gunners near enough to each other, one holding the ball and neither busy,
// is set to pass it while their carriers wait.
void arrange_pass(module_instance* m) {
  const uint32_t frame = port::load_u8(m, kFrameByte);
  if (load_u32(m, kPassLock) != 0 || load_u32(m, kPassFrame) == frame) return;
  const uint32_t cooldown = load_u32(m, kPassCooldown);
  if (cooldown != 0) {
    store_u32(m, kPassCooldown, cooldown - 1);
    store_u32(m, kPassFrame, frame);
    return;
  }
  uint32_t g[kPairs][2];
  for (uint32_t p = 0; p < kPairs; ++p) {
    for (uint32_t i = 0; i < 2; ++i)
      g[p][i] = load_u32(m, kGunnerSlots + 4 * port::load_u8(m, kPassPairs + 2 * p + i));
    guest_rec a{m, g[p][0]}, b{m, g[p][1]};
    const int32_t dz = a.get(kapu::kObjPosZ) - b.get(kapu::kObjPosZ);
    const int32_t dx = a.get(kapu::kObjPosX) - b.get(kapu::kObjPosX);
    store_u32(m, kPassDistances + 4 * p, uint32_t(dz * dz + dx * dx));
  }
  for (uint32_t p = 0; p < kPairs; ++p) {
    const uint32_t s1 = port::load_u8(m, kPassPairs + 2 * p);
    const uint32_t s2 = port::load_u8(m, kPassPairs + 2 * p + 1);
    const uint32_t c1 = load_u32(m, kCarrierSlots + 4 * s1);
    const uint32_t c2 = load_u32(m, kCarrierSlots + 4 * s2);
    for (uint32_t i = 0; i < 4; ++i)
      store_u32(m, kPairUnderTest + 4 * i, i < 2 ? g[p][i] : (i == 2 ? c1 : c2));
    // QUIRK: a gunner slot not filled yet (word 0) is read as a work at 0;
    // it holds no ball, so only a pair with a real holder can qualify.
    guest_rec a{m, g[p][0]}, b{m, g[p][1]};
    const bool near = load_u32(m, kPassDistances + 4 * p) < kPassReach;
    const bool ball = ((a.get(kGunAlerts) | b.get(kGunAlerts)) & kAlertHoldsBall) != 0;
    const bool busy = ((a.get(kGunRole) | b.get(kGunRole)) & kRoleBlocksPass) != 0;
    if (!near || !ball || busy) continue;
    pair_up(m, g[p][0], s2, c1);
    pair_up(m, g[p][1], s1, c2);
    store_u32(m, kPassLock, 1);
    break;
  }
  store_u32(m, kPassFrame, frame);
}

}  // namespace

// The route-following carrier's state: the ball pass arranging, then the
// frame's touch test, damage, behaviour and the choice of the next one.
uint32_t St05_carrier_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  arrange_pass(m);
  carrier_frame(m, work, St05_carrier_damage, true);
  return 0;
}

// A parked carrier's state: touch test, damage, behaviour; every finished
// behaviour goes back to idling.
uint32_t St05_carrier_act_parked(module_instance* m, uint32_t work) {
  fn_frame f(m);
  carrier_frame(m, work, St05_carrier_damage, false);
  return 0;
}

// A parked carrier that answers the stage's alarm: as the parked state with
// the alarm damage handler.
uint32_t St05_carrier_act_alarm(module_instance* m, uint32_t work) {
  fn_frame f(m);
  carrier_frame(m, work, St05_carrier_damage_alarm, false);
  return 0;
}

// The carrier's removal: the carrier released, its gunner removed through
// its class routine at once, and the ball released when that gunner held it.
uint32_t St05_carrier_remove(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  const uint32_t gunner = guest_rec{m, work}.get(kCarGunner);
  guest_rec g{m, gunner};
  g.set(kGunState, 2);
  const uint32_t list =
      load_u32(m, load_u32(m, kapu::kStageClassTable960) + 4 * g.get(kapu::kObjClass));
  call_address(m, load_u32(m, list + 4 * g.get(kapu::kObjRoutine)), gunner);
  if (g.get(kGunAlerts) & kAlertHoldsBall) func_800318D8(m, load_u32(m, kBall));
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_states,
    PORT_FN(0x80113E6C, St05_carrier_act),
    PORT_FN(0x801143D8, St05_carrier_act_parked),
    PORT_FN(0x801144D4, St05_carrier_act_alarm),
    PORT_FN(0x801145D0, St05_carrier_remove))
