// The gunners passing the ball: the holder turns to its partner and has its
// crew throw the ball; the partner turns to the holder and takes the ball
// when its flight ends.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kFaceStep = 32;
constexpr int32_t kPassFrames = 8;
constexpr uint32_t kPartnerReady = kRoleFacing | kRoleCarrierGone;
constexpr uint32_t kCrewThrowsBall = 18;
constexpr field<uint8_t> kCrewPartner{14};
constexpr field<uint8_t> kCrewDone{13};
constexpr uint32_t kPasserEnd = 0x6D;  // paired, facing and passer bits cleared
constexpr uint32_t kCatcherEnd = 0xED;  // paired and facing bits cleared
constexpr uint32_t kBallHeld = 1;

// Turns toward the partner by up to 32; the turn made.
int32_t face_partner(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t q = load_u32(m, kGunnerSlots + 4 * w.get(kGunPartner));
  const int32_t v = port::sext16(func_80031BEC(m, work + kapu::kObjPos, q + kapu::kObjPos,
                                               uint32_t(w.get(kapu::kObjHeading)), kFaceStep));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + v) & kAngleMask);
  return v;
}

uint32_t partner_role(module_instance* m, uint32_t work) {
  const uint32_t q = load_u32(m, kGunnerSlots + 4 * guest_rec{m, work}.get(kGunPartner));
  return guest_rec{m, q}.get(kGunRole);
}

// The end of either side of a pass: 9 frames after its last gesture,
// animation 0, its pass bits cleared, finished.
void pass_end(module_instance* m, uint32_t work, uint32_t keep) {
  if (!gunner_tick(m, work)) return;
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, 0);
  w.set(kGunRole, w.get(kGunRole) & keep);
  gunner_flags_set(m, work, kGunDone, true);
}

}  // namespace

// Behaviour 8: the holder faces its partner for at least 8 frames, waits for
// it to face back, has the crew throw the ball and finishes 9 frames after
// the throw.
uint32_t St05_gunner_pass(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, 1);
    w.set(kGunSubState, 1);
    w.set(kGunVolumeOwner, 0);
    w.set(kGunTimer, uint32_t(kPassFrames));
    gunner_bits(m, work, kGunRole, kRolePasser, true);
    sub_state = 1;
  }
  const uint32_t crew = w.get(kGunCrew);
  switch (sub_state) {
    case 1: {
      const int32_t v = face_partner(m, work);
      if (w.get(kGunTimer) != 0) {
        w.set(kGunTimer, uint32_t(w.get(kGunTimer) - 1));
      } else if (v == 0 && (partner_role(m, work) & kPartnerReady) && crew != 0) {
        // A gunner without a crew never throws (see its start-up).
        w.set(kGunSubState, 2);
        guest_rec{m, crew}.set(kCrewPartner, w.get(kGunPartner));
        crew_lift(m, work, crew);
        crew_order(m, crew, kCrewThrowsBall);
      }
      break;
    }
    case 2:
      if (guest_rec{m, crew}.get(kCrewDone) == 1) {
        w.set(kapu::kObjAnimNumber, 2);
        w.set(kGunSubState, 3);
        w.set(kGunTimer, uint32_t(kPassFrames));
        gunner_bits(m, work, kGunRole, kRoleFacing, true);
      }
      break;
    case 3:
      pass_end(m, work, kPasserEnd);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 7: the partner faces the holder, counts the ball's flight once
// the holder's crew has thrown, takes the ball and finishes 9 frames later.
uint32_t St05_gunner_catch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, 1);
    w.set(kGunSubState, 1);
    w.set(kGunVolumeOwner, 0);
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (face_partner(m, work) != 0) return 0;
    w.set(kGunSubState, 2);
    gunner_bits(m, work, kGunRole, kRoleFacing, true);
    sub_state = 2;
  }
  switch (sub_state) {
    case 2:
      if (partner_role(m, work) & kRoleFacing) w.set(kGunSubState, 3);
      if (w.get(kGunFlight) != 0) w.set(kGunFlight, uint32_t(w.get(kGunFlight) - 1));
      break;
    case 3:
      if (w.get(kGunFlight) != 0) {
        w.set(kGunFlight, uint32_t(w.get(kGunFlight) - 1));
        break;
      }
      w.set(kapu::kObjAnimNumber, 2);
      w.set(kGunSubState, 4);
      w.set(kGunTimer, uint32_t(kPassFrames));
      gunner_bits(m, work, kGunAlerts, kAlertHoldsBall, true);
      crew_order(m, load_u32(m, kBall), kBallHeld);
      break;
    case 4:
      pass_end(m, work, kCatcherEnd);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunner_pass,
    PORT_FN(0x80113100, St05_gunner_catch),
    PORT_FN(0x801132AC, St05_gunner_pass))
