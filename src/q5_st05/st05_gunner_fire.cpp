// The gunner's attacks: the volley the three gunners fire in turns, and the
// free fire within range with the crew's throw at a player behind the
// carrier; both aim heading and a joint's pitch at the player.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kFullTurn = 2048, kAimTurn = 32, kAimPitch = 16;
constexpr int32_t kSteadyTurn = 31, kSteadyPitch = 15;
constexpr int32_t kThrowCooldown = 90;
constexpr uint32_t kJoint3 = 3, kJoint5 = 5;

// The shot: class 46, subtype by joint, from the joint's point.
constexpr uint32_t kShotClass = 46, kShotJoint3 = 0x40, kShotJoint5 = 0x41;
constexpr field<int16_t> kShotHeading{100};
constexpr field<int16_t> kShotPitch{102};
constexpr int32_t kShotPitchOffset = 1024;
constexpr int32_t kShotGap = 5;
constexpr uint32_t kSoundShot = 227;

// The volley.
constexpr uint32_t kVolleyReach = 0xC7FFFF;
constexpr int32_t kVolleyWait = 30;
constexpr uint32_t kGunners = 3;
// The free fire.
constexpr int32_t kFirePause = 45;
// The crew's throw.
constexpr uint32_t kThrowReach = 0x200000;
constexpr uint32_t kThrowCone = 1536, kPlayerCone = 2048;
constexpr uint32_t kThrowRole = kRoleThrowing | kRolePasser;
constexpr uint32_t kCrewThrowsAtPlayer = 17;
constexpr int32_t kThrowFrames = 8;
constexpr uint32_t kSoundThrow = 223;
constexpr field<uint8_t> kCrewDone{13};

enum : uint32_t { kStart = 0, kChoose = 1, kAim = 2, kBurst = 3, kAfter = 4 };

uint32_t joint_point(guest_rec& w, uint32_t work) {
  return work + kapu::kObjPartPos + 8 * uint32_t(w.get(kGunJoint));
}

// The active joint's pitch toward the player's hit point; its change.
int32_t pitch(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t a = w.get(kGunPitchAddr);
  const int32_t u = port::sext16(func_80031CA4(m, joint_point(w, work), kPlayerHitPoint,
                                               port::load_u16(m, a), kAimPitch));
  port::store_u16(m, a, (port::load_u16(m, a) + uint32_t(u)) & kAngleMask);
  return u;
}

void fire_shot(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t shot = func_80031518(m);
  w.set(kGunShot, shot);
  if (shot == 0) return;
  const uint32_t j = joint_point(w, work);
  guest_rec s{m, shot}, p{m, j};
  s.set(kapu::kObjFlags, 1);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjSubtype, uint32_t(w.get(kGunJoint)) == kJoint3 ? kShotJoint3 : kShotJoint5);
  s.set(kShotHeading, uint32_t(w.get(kapu::kObjHeading)));
  s.set(kShotPitch, (port::load_u16(m, w.get(kGunPitchAddr)) + kShotPitchOffset) & kAngleMask);
  copy8(m, j, shot + kapu::kObjPos);
  s.set(kapu::kObjPos16X, uint32_t(p.get(kapu::kSvX)) << 16);
  s.set(kapu::kObjPos16Y, uint32_t(p.get(kapu::kSvY)) << 16);
  s.set(kapu::kObjPos16Z, uint32_t(p.get(kapu::kSvZ)) << 16);
  w.set(kGunShotCooldown, uint32_t(kShotGap));
  Sound_call2(m, kSoundShot, work + kapu::kObjPos);
}

// Steps 0 to 2 of both attacks: set-up, the joint on the player's side,
// the aim until steady (then the burst of `bursts`[subtype]).
void aim_steps(module_instance* m, uint32_t work, uint32_t bursts) {
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == kStart) {
    w.set(kGunSubState, kChoose);
    w.set(kGunVolumeOwner, 0);
    gunner_flags_set(m, work, kGunJointsOn, true);
    func_80036470(m, work + kGunHitRecord);
    w.set(kGunThrowCooldown, uint32_t(kThrowCooldown));
    sub_state = kChoose;
  }
  if (sub_state == kChoose) {
    const int32_t d = port::sext16(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                                 uint32_t(w.get(kapu::kObjHeading)), kFullTurn));
    w.set(kGunSubState, kAim);
    const uint32_t j = d < 0 ? kJoint3 : kJoint5;
    w.set(kGunJoint, j);
    w.set(kGunPitchAddr, work + (j == kJoint3 ? kGunPitch3.offset : kGunPitch5.offset));
    sub_state = kAim;
  }
  if (sub_state != kAim) return;
  const int32_t r = port::sext16(func_80031BEC(m, joint_point(w, work), kPlayerHitPoint,
                                               uint32_t(w.get(kapu::kObjHeading)), kAimTurn));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + r) & kAngleMask);
  const int32_t u = pitch(m, work);
  if (w.get(kGunShotCooldown) == 0 && r <= kSteadyTurn && r >= -kSteadyTurn && u <= kSteadyPitch &&
      u >= -kSteadyPitch) {
    w.set(kGunSubState, kBurst);
    w.set(kGunTimer, port::load_u8(m, bursts + w.get(kGunSubtype)));
  }
}

// The crew's throw at a player close behind the carrier, beside the fire.
void crew_throw(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t crew = w.get(kGunCrew);
  // A gunner without a crew skips every crew step (see its start-up).
  if (crew == 0 || (w.get(kGunAlerts) & kAlertHoldsBall) || (w.get(kGunFlags) & kGunFreesItself) ||
      w.get(kGunThrowCooldown) != 0)
    return;
  guest_rec c{m, crew};
  uint32_t step = w.get(kGunThrowStep);
  if (step == 0) {
    if (w.get(kapu::kObjDistPl0) > kThrowReach) return;
    const uint32_t carrier = w.get(kGunCarrier);
    if (func_80031DCC(m, work + kapu::kObjPos16, uint32_t(guest_rec{m, carrier}.get(kapu::kObjHeading)),
                      kThrowCone, kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kPlayerCone) ==
        1)
      return;
    w.set(kGunThrowStep, 1);
    gunner_bits(m, work, kGunRole, kThrowRole, true);
    crew_lift(m, work, crew);
    step = 1;
  }
  if (step == 1) {
    w.set(kapu::kObjAnimNumber, 1);
    w.set(kGunThrowStep, 2);
    w.set(kGunPlacement, kThrowFrames);
    Sound_call2(m, kSoundThrow, work + kapu::kObjPos);
    step = 2;
  }
  switch (step) {
    case 2:
      w.set(kGunPlacement, w.get(kGunPlacement) - 1);
      if (w.get(kGunPlacement) == 0) {
        w.set(kGunThrowStep, 3);
        crew_order(m, crew, kCrewThrowsAtPlayer);
      }
      break;
    case 3:
      if (c.get(kCrewDone) == 1) {
        w.set(kapu::kObjAnimNumber, 2);
        w.set(kGunThrowStep, 4);
        w.set(kGunPlacement, kThrowFrames);
      }
      break;
    case 4:
      w.set(kGunPlacement, w.get(kGunPlacement) - 1);
      if (w.get(kGunPlacement) == 0) {
        w.set(kapu::kObjAnimNumber, 0);
        w.set(kGunThrowStep, 0);
        w.set(kGunThrowCooldown, uint32_t(kThrowCooldown));
        gunner_bits(m, work, kGunRole, kThrowRole, false);
      }
      break;
    default:
      break;
  }
}

void volley_end(module_instance* m, uint32_t work) {
  gunner_flags_set(m, work, kGunDone, true);
  gunner_bits(m, work, kGunAlerts, kAlertOn, false);
}

}  // namespace

// Behaviour 3: all three gunners aim; the one whose turn it is fires its
// burst within reach, waits 31 frames and passes the turn on.
uint32_t St05_gunner_volley(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kGunTarget, kapu::kPl00Work);
  const uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == kStart) {
    for (uint32_t i = 0; i < kGunners; ++i) {
      const uint32_t g = load_u32(m, kGunnerSlots + 4 * i);
      // An empty slot (word 0) is skipped.
      if (g != 0) gunner_bits(m, g, kGunAlerts, kAlertOn, true);
    }
  }
  if (sub_state <= kAim) {
    aim_steps(m, work, kGunVolleyBursts);
    return 0;
  }
  const uint32_t turn = load_u32(m, kVolleyTurn);
  const bool mine = turn == w.get(kGunSubtype);
  if (sub_state == kBurst) {
    pitch(m, work);
    if (mine && w.get(kGunShotCooldown) == 0 && w.get(kapu::kObjDistPl0) <= kVolleyReach)
      fire_shot(m, work);
    if (w.get(kGunTimer) != 0) {
      w.set(kGunTimer, uint32_t(w.get(kGunTimer) - 1));
      return 0;
    }
    if (mine) {
      w.set(kGunTimer, uint32_t(kVolleyWait));
      w.set(kGunSubState, kAfter);
    } else {
      volley_end(m, work);
    }
  } else if (sub_state == kAfter && gunner_tick(m, work)) {
    store_u32(m, kVolleyTurn, (turn + 1) % kGunners);
    volley_end(m, work);
  }
  return 0;
}

// Behaviour 6: aims and fires within the subtype's range, pausing 45
// frames after each burst (a touch hit keeps it firing); beside it, the
// crew throws at a player close behind the carrier.
uint32_t St05_gunner_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kGunTarget, kapu::kPl00Work);
  const uint32_t sub_state = w.get(kGunSubState);
  if (sub_state <= kAim) {
    aim_steps(m, work, kGunFireBursts);
  } else if (sub_state == kBurst) {
    pitch(m, work);
    const uint32_t range = load_u32(m, kGunRanges + 4 * w.get(kGunSubtype));
    if (w.get(kGunShotCooldown) == 0 && w.get(kapu::kObjDistPl0) < range) fire_shot(m, work);
    if (gunner_tick(m, work)) {
      w.set(kGunShotCooldown, uint32_t(kFirePause));
      w.set(kGunSubState, kChoose);
      if (!(w.get(kGunFlags) & kGunTouched)) gunner_flags_set(m, work, kGunDone, true);
    }
  }
  crew_throw(m, work);
  if (w.get(kGunThrowCooldown) != 0)
    w.set(kGunThrowCooldown, uint32_t(w.get(kGunThrowCooldown) - 1));
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunner_fire,
    PORT_FN(0x801126CC, St05_gunner_volley),
    PORT_FN(0x80112B58, St05_gunner_fire))
