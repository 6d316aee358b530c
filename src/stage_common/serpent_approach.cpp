// The serpent's approach: it crawls toward the player, drops from ledges,
// backs off walls and lunges when close, by its subtype and the attack
// choice.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/serpent_steps.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;

constexpr uint32_t kAnimCrawl = 1;
constexpr uint32_t kCrawlSpeed = 256;
constexpr uint32_t kCrawlTurn = 16;
constexpr uint32_t kSoundCrawl = 182;
constexpr uint32_t kCrawlEvent = 2;  // the frame's event byte of a crawl sound
constexpr int32_t kPatience = 300;
constexpr int32_t kChoiceDelay = 16;
constexpr uint32_t kChoiceDelayBits = 31;
constexpr int32_t kShotPause = 60;
constexpr uint32_t kCloseRange = 0x20000;  // of the squared distance
constexpr uint32_t kAttackCone = 256;
constexpr uint32_t kAimCone = 24;
constexpr uint32_t kAimFacing = 768;
constexpr uint32_t kLateKey = 15;  // a key byte from here on leaps to the other side

// The subtypes.
constexpr uint32_t kSubtypeWeighed = 0;
constexpr uint32_t kSubtypeShooter = 1;

// The attack choice's answers.
constexpr uint32_t kPickTurning = 0;
constexpr uint32_t kPickPlain = 1;

// The lunge.
constexpr uint32_t kAnimDash = 20;
constexpr uint32_t kAnimDashOtherSide = 24;
constexpr int32_t kDashSpeed = 512;
constexpr int32_t kDashFrames = 4;
constexpr int32_t kLeapFrames = 10;
constexpr int32_t kLeapSide = 28;
constexpr int32_t kLeapRise = 24;
constexpr int32_t kLeapFall = 4;
constexpr int32_t kSpeedScale = 16;
constexpr int32_t kLandFrames = 4;
constexpr int32_t kTurnWaitFrames = 14;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kSoundLeap = 183;
constexpr uint32_t kSoundLand = 184;

uint32_t self_pos(uint32_t work) { return work + kapu::kObjPos; }

void target_player(guest_rec w) {
  w.set(kSerpentTarget, kPl00Work);
  if ((w.get(kSerpentHitTop) & kSerpentHitTouchedPlayer) != 0) w.set(kSerpentBite, 0);
}

// The lunge at once: its side by the frame's key byte.
void lunge_now(guest_rec w) {
  serpent_jump(w, kSerpentLunge);
  uint32_t flags = w.get(kSerpentFlags) & ~kSerpentSideBit;
  if (w.get(kapu::kObjAnimPose) < kLateKey) flags |= kSerpentSideBit;
  w.set(kSerpentFlags, flags);
}

bool close_to_player(guest_rec w) { return w.get(kWorkPlayerDist) < kCloseRange; }

void lunge_finish(guest_rec w) {
  const uint32_t flags = w.get(kSerpentFlags);
  if ((flags & kSerpentQuarterTurnBit) != 0) {
    const int32_t side = (flags & kSerpentSideBit) != 0 ? kHalfTurn : 0;
    w.set(kapu::kObjHeading,
          uint32_t(w.get(kapu::kObjHeading) - side - kQuarterTurn) & port::kAngleMask);
  }
  w.set(kSerpentFlags, (flags & ~kSerpentQuarterTurnBit) | kSerpentEndRequest);
}

}  // namespace

// Behaviour 1: crawls toward the player, turning at most 16 a frame; at a
// ledge it drops, at a wall it backs off. Close by it lunges; subtype 0
// weighs its attacks while the player stands in its attack cone and gives
// up after 300 frames; subtype 1 fires along its head every 60 frames at
// most while the aim cone holds.
template <serpent_heights H>
uint32_t Serpent_approach_on(module_instance* m, const serpent_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  target_player(w);
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state >= 2) return 0;
  const uint32_t subtype = w.get(kapu::kObjSubtype);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimCrawl);
    w.set(kObjSubState, 1);
    w.set(kSerpentBite, 0);
    w.set(kSerpentPause2, uint32_t(kChoiceDelay + int32_t(w.get(kSerpentRandom) & kChoiceDelayBits)));
    if (subtype == kSubtypeWeighed) w.set(kSerpentShotPause, uint32_t(kPatience));
  }
  if (w.get(kapu::kObjAnimEvent) == kCrawlEvent) Sound_call2(m, kSoundCrawl, self_pos(work));

  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const int32_t d = int32_t(func_80031BEC(m, self_pos(work), w.get(kSerpentTarget) + kapu::kObjPos,
                                          heading, kCrawlTurn));
  w.set(kSerpentScratch, uint32_t(d));
  w.set(kapu::kObjHeading, (heading + uint32_t(d)) & port::kAngleMask);
  if (serpent_move(m, work, kCrawlSpeed, true, H)) return 0;
  if (serpent_at_wall(w)) {
    serpent_jump(w, kSerpentBackOff);
    restore_frame_start(m, work);
    return 0;
  }

  if (subtype != kSubtypeWeighed) {
    if (close_to_player(w)) {
      lunge_now(w);
      return 0;
    }
  } else {
    if (w.get(kSerpentShotPause) == 0) {
      serpent_jump(w, kSerpentFace);
      return 0;
    }
    if (close_to_player(w)) {
      lunge_now(w);
      return 0;
    }
    guest_rec pl{m, kPl00Work};
    if (w.get(kSerpentPause2) == 0 &&
        func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), kAttackCone,
                      kPl00Work + kapu::kObjPos16, uint32_t(pl.get(kapu::kObjHeading)),
                      kAttackCone) != 0) {
      const uint32_t pick = Serpent_pick_attack(m, c, work);
      if (pick == kPickTurning || pick == kPickPlain) {
        uint32_t flags = w.get(kSerpentFlags);
        if (pick == kPickTurning) flags |= kSerpentQuarterTurnBit;
        serpent_jump(w, kSerpentLunge);
        const uint32_t both = kSerpentShootOnLanding | kSerpentSideBit;
        w.set(kSerpentFlags, w.get(kapu::kObjAnimPose) < kLateKey
                                 ? flags | both
                                 : (flags & ~both) | kSerpentShootOnLanding);
      }
    }
  }

  if (subtype == kSubtypeShooter && w.get(kSerpentShotPause) == 0 &&
      serpent_aims_at_player(m, work, kAimCone, kAimFacing)) {
    serpent_fire(m, work);
    w.set(kSerpentShotPause, uint32_t(kShotPause));
  }
  return 0;
}

// Behaviour 12: five frames of dash at 512, then a sideways leap (its side
// by +808 bit 3) until the floor is met, where a pending shot (bit 9) fires
// if the aim cone holds; three frames to land, or with bit 6 fifteen more
// and a quarter turn; then the end request.
template <serpent_heights H>
uint32_t Serpent_lunge_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentTarget, kPl00Work);
  switch (w.get(kObjSubState)) {
    case 0: {
      const bool other_side = (w.get(kSerpentFlags) & kSerpentSideBit) != 0;
      w.set(kObjSubState, 1);
      w.set(kSerpentBite, 0);
      w.set(kSerpentTimer, uint32_t(kDashFrames));
      w.set(kapu::kObjAnimNumber, other_side ? kAnimDashOtherSide : kAnimDash);
      w.set(kSerpentSideSpeed, uint32_t(other_side ? -kLeapSide : kLeapSide));
      serpent_move(m, work, kDashSpeed, false, H);
      break;
    }
    case 1:
      if (serpent_timer_out(w)) {
        w.set(kObjSubState, 2);
        w.set(kSerpentTimer, uint32_t(kLeapFrames));
        w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) + 1);
        Sound_call2(m, kSoundLeap, self_pos(work));
      } else {
        serpent_move(m, work, kDashSpeed, false, H);
      }
      break;
    case 2: {
      const int32_t t = w.get(kSerpentTimer);
      w.set(kSerpentTimer, uint32_t(t - 1));
      const int32_t rise = kLeapRise - kLeapFall * t;
      w.set(kSerpentMoveV, uint32_t(rise));
      func_8002FEA4(m, work, 0, uint32_t(rise * kSpeedScale),
                    uint32_t(w.get(kSerpentSideSpeed) * kSpeedScale));
      if ((func_8004B414(m, work) & kSerpentFloorContact) != 0) {
        Sound_call2(m, kSoundLand, self_pos(work));
        if ((w.get(kSerpentFlags) & kSerpentShootOnLanding) != 0 &&
            serpent_aims_at_player(m, work, kAimCone, kAimFacing)) {
          w.set(kSerpentFlags, w.get(kSerpentFlags) & ~kSerpentShootOnLanding);
          serpent_fire(m, work);
        }
        w.set(kObjSubState, 3);
        w.set(kSerpentTimer, uint32_t(kLandFrames));
        w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) + 1);
      }
      break;
    }
    case 3: {
      const int32_t t = w.get(kSerpentTimer) - 1;
      if (int16_t(t) < 0 && (w.get(kSerpentFlags) & kSerpentQuarterTurnBit) != 0) {
        w.set(kObjSubState, 4);
        w.set(kSerpentTimer, uint32_t(kTurnWaitFrames));
        break;
      }
      // The timer falls by two a frame here.
      w.set(kSerpentTimer, uint32_t(t - 1));
      if (w.get(kSerpentTimer) < 0) lunge_finish(w);
      break;
    }
    case 4:
      if (serpent_timer_out(w)) lunge_finish(w);
      break;
    default:
      break;
  }
  return 0;
}

template uint32_t Serpent_approach_on<serpent_heights::whole>(module_instance*,
                                                                  const serpent_tables&, uint32_t);
template uint32_t Serpent_approach_on<serpent_heights::cut16>(module_instance*,
                                                                  const serpent_tables&, uint32_t);
template uint32_t Serpent_lunge_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_lunge_on<serpent_heights::cut16>(module_instance*, uint32_t);

}  // namespace stage_common
