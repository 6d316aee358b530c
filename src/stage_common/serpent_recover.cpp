// The serpent's recoveries after an attack: the rush, the burst and the
// back-off, each a run of timed steps.
#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/serpent_steps.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;

// The rush.
constexpr uint32_t kAnimRush = 2;
constexpr int32_t kRushSpeed = 512;
constexpr uint32_t kSoundCrawl = 182;
constexpr uint32_t kCrawlEvent = 2;
constexpr uint32_t kFarAway = 0x480000;  // of the squared distance
constexpr uint32_t kBehindCone = 2048;
constexpr uint32_t kAwayCone = 1024;
constexpr uint32_t kBurstSideEvent = 1;  // the frame's event byte of a burst to the other side

// The burst.
constexpr uint32_t kAnimBurst = 23;
constexpr uint32_t kAnimBurstOtherSide = 27;
constexpr int32_t kBurstSpeed = 384;
constexpr int32_t kBurstRunFrames = 5;
constexpr int32_t kBurstStillFrames = 3;
constexpr int32_t kBurstTurnFrames = 2;
constexpr uint32_t kWholeAngle = 2048;
constexpr int32_t kBurstTurnParts = 3;

// The back-off.
constexpr uint32_t kAnimBackOff = 19;
constexpr uint32_t kAnimStill = 0;
constexpr int32_t kBackOffSpeed = -240;
constexpr int32_t kBackOffFrames = 12;
constexpr int32_t kBackOffWaitFrames = 5;

// The recoveries.
constexpr uint32_t kAnimRecoverA = 28;
constexpr uint32_t kAnimRecoverB = 29;
constexpr int32_t kRecoverSpeed = 240;
constexpr int32_t kSlowBackSpeed = -80;
constexpr int32_t kFastBackSpeed = -128;
constexpr uint32_t kRecovered = kSerpentEndRequest | kSerpentKnockArmed;
// Their steps' timers: a counts 6 and 5 still, 9 moving, 6 still; b counts
// 12 moving, 2, 7 and 4 still, then moves faster until the end.
constexpr int32_t kRecoverAStill = 6, kRecoverAPause = 5, kRecoverAMove = 9, kRecoverAStand = 6;
constexpr int32_t kRecoverBMove = 12, kRecoverBPause = 2, kRecoverBStill = 7, kRecoverBLast = 4;

uint32_t self_pos(uint32_t work) { return work + kapu::kObjPos; }

bool touched_player(guest_rec w) { return (w.get(kSerpentHitTop) & kSerpentHitTouchedPlayer) != 0; }

void finish(guest_rec w, uint32_t bits = kSerpentEndRequest) {
  w.set(kSerpentFlags, w.get(kSerpentFlags) | bits);
}

// A behaviour's first frame: its animation, sub-state 1, no bite, its timer.
void begin(guest_rec w, uint32_t anim, int32_t timer) {
  w.set(kapu::kObjAnimNumber, anim);
  w.set(kObjSubState, 1);
  w.set(kSerpentBite, 0);
  w.set(kSerpentTimer, uint32_t(timer));
}

void next_step(guest_rec w, uint32_t sub_state, int32_t timer) {
  w.set(kObjSubState, sub_state);
  w.set(kSerpentTimer, uint32_t(timer));
}

// Turns toward the target by at most the burst's fixed limit.
void burst_turn(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t limit = uint32_t(std::abs(w.get(kSerpentTurnLimit)));
  const uint32_t d =
      func_80031BEC(m, self_pos(work), w.get(kSerpentTarget) + kapu::kObjPos, heading, limit);
  w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
}

// A burst frame forward; a wall backs off where the serpent stands.
template <serpent_heights H>
void burst_run(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (serpent_move(m, work, kBurstSpeed, true, H)) return;
  if (serpent_at_wall(w)) serpent_jump(w, kSerpentBackOff);
}

}  // namespace

// Behaviour 2: runs at 512 with the class's attack value while the act
// routine's target check holds (the end request on the first frame it
// fails). Touching the player or a wall backs off from the frame's start;
// far from the player and heading away it bursts (behaviour 13).
template <serpent_heights H>
uint32_t Serpent_rush_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentTarget, kPl00Work);
  if (touched_player(w)) w.set(kSerpentBite, 0);
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state >= 2) return 0;
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimRush);
    w.set(kObjSubState, 1);
    w.set(kSerpentBite, guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowContactPower));
  }
  if (w.get(kapu::kObjAnimEvent) == kCrawlEvent) Sound_call2(m, kSoundCrawl, self_pos(work));
  if ((w.get(kSerpentFlags) & kSerpentHeadContact) == 0) {
    finish(w);
    return 0;
  }
  if (serpent_move(m, work, kRushSpeed, true, H)) return 0;
  if (!serpent_at_wall(w) && !touched_player(w)) {
    guest_rec pl{m, kPl00Work};
    if (w.get(kWorkPlayerDist) > kFarAway &&
        func_80031E60(m, kPl00Work + kapu::kObjPos16, uint32_t(pl.get(kapu::kObjHeading)),
                      kBehindCone, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)),
                      kAwayCone) != 0) {
      serpent_jump(w, kSerpentBursting);
      uint32_t flags = w.get(kSerpentFlags) & ~kSerpentSideBit;
      if (w.get(kapu::kObjAnimEvent) == kBurstSideEvent) flags |= kSerpentSideBit;
      w.set(kSerpentFlags, flags);
    }
    return 0;
  }
  serpent_jump(w, kSerpentBackOff);
  restore_frame_start(m, work);
  return 0;
}

// Behaviour 13: six frames forward at 384 (a wall backs off without
// putting the position back), four frames still, then four frames turning
// toward the player by a third of the angle measured when the turn starts;
// the end request on the last.
template <serpent_heights H>
uint32_t Serpent_burst_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentTarget, kPl00Work);
  switch (w.get(kObjSubState)) {
    case 0:
      begin(w, (w.get(kSerpentFlags) & kSerpentSideBit) != 0 ? kAnimBurstOtherSide : kAnimBurst,
            kBurstRunFrames);
      burst_run<H>(m, work);
      break;
    case 1:
      if (serpent_timer_out(w))
        next_step(w, 2, kBurstStillFrames);
      else
        burst_run<H>(m, work);
      break;
    case 2:
      if (serpent_timer_out(w)) {
        next_step(w, 3, kBurstTurnFrames);
        const int32_t whole = int32_t(func_80031BEC(m, self_pos(work), kPl00Work + kapu::kObjPos,
                                                    uint32_t(w.get(kapu::kObjHeading)), kWholeAngle));
        // QUIRK: the third is cut toward 0; a turn of -2 leaves a limit of 0.
        w.set(kSerpentTurnLimit, uint32_t(whole / kBurstTurnParts));
        burst_turn(m, work);
      }
      break;
    case 3:
      if (serpent_timer_out(w)) finish(w);
      burst_turn(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 11: 13 frames backward at 240, then 7 frames of animation 0
// standing; the end request on the last.
template <serpent_heights H>
uint32_t Serpent_back_off_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      begin(w, kAnimBackOff, kBackOffFrames);
      serpent_move(m, work, kBackOffSpeed, false, H);
      break;
    case 1:
      if (serpent_timer_out(w)) {
        w.set(kapu::kObjAnimNumber, kAnimStill);
        next_step(w, 2, kBackOffWaitFrames);
      } else {
        serpent_move(m, work, kBackOffSpeed, false, H);
      }
      break;
    case 2:
      if (serpent_timer_out(w)) finish(w);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 8, after knock-back 6: 13 frames still, 10 forward at 240, 8
// still; the end request with the stagger armed again.
template <serpent_heights H>
uint32_t Serpent_recover_a_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      begin(w, kAnimRecoverA, kRecoverAStill);
      break;
    case 1:
      if (serpent_timer_out(w)) next_step(w, 2, kRecoverAPause);
      break;
    case 2:
      if (serpent_timer_out(w)) {
        next_step(w, 3, kRecoverAMove);
        serpent_move(m, work, kRecoverSpeed, false, H);
      }
      break;
    case 3:
      if (serpent_timer_out(w))
        next_step(w, 4, kRecoverAStand);
      else
        serpent_move(m, work, kRecoverSpeed, false, H);
      break;
    case 4:
      if (serpent_timer_out(w)) finish(w, kRecovered);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 9, after knock-back 7: 13 frames backward at 80, 12 still, 5
// backward at 128; the end request with the stagger armed again.
template <serpent_heights H>
uint32_t Serpent_recover_b_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      begin(w, kAnimRecoverB, kRecoverBMove);
      serpent_move(m, work, kSlowBackSpeed, false, H);
      break;
    case 1:
      if (serpent_timer_out(w))
        next_step(w, 2, kRecoverBPause);
      else
        serpent_move(m, work, kSlowBackSpeed, false, H);
      break;
    case 2:
      if (serpent_timer_out(w)) next_step(w, 3, kRecoverBStill);
      break;
    case 3:
      if (serpent_timer_out(w)) next_step(w, 4, kRecoverBLast);
      break;
    case 4:
      if (serpent_timer_out(w)) finish(w, kRecovered);
      serpent_move(m, work, kFastBackSpeed, false, H);
      break;
    default:
      break;
  }
  return 0;
}

template uint32_t Serpent_rush_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_rush_on<serpent_heights::cut16>(module_instance*, uint32_t);
template uint32_t Serpent_burst_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_burst_on<serpent_heights::cut16>(module_instance*, uint32_t);
template uint32_t Serpent_back_off_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_back_off_on<serpent_heights::cut16>(module_instance*, uint32_t);
template uint32_t Serpent_recover_a_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_recover_a_on<serpent_heights::cut16>(module_instance*, uint32_t);
template uint32_t Serpent_recover_b_on<serpent_heights::whole>(module_instance*, uint32_t);
template uint32_t Serpent_recover_b_on<serpent_heights::cut16>(module_instance*, uint32_t);

}  // namespace stage_common
