// The serpent's plain states: waiting, turning to face the player, the drop
// and the knock-back hop, with their timers.
#include <cstdlib>

#include "src/stage_common/serpent.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/serpent_fields.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

// Wall bits of the word func_8004B414 returns. serpent_steps.h tests the same bits as 0x0F of the
// byte at +901, the second byte of the result kept at +900.
constexpr uint32_t kWallBits = 0x0F00;
constexpr uint32_t kFloorBit = 0x1000;
// Half a turn, the 16 steps of 128 that Serpent_turn_about makes. Passed as a limit it leaves the
// measured turn uncut, since no turn to a target needs more than that either way.
constexpr uint32_t kWholeTurn = 2048;

constexpr uint32_t kAnimRest = 0;
constexpr uint32_t kAnimTurn = 5;
constexpr uint32_t kAnimDrop = 17;
constexpr uint32_t kAnimLanded = 18;
constexpr int32_t kRestFrames = 29;
constexpr int32_t kFaceFrames = 4;
constexpr int32_t kTurnAboutFrames = 15;
constexpr int32_t kTurnAboutStep = 128;

// The knock-back hop.
constexpr int32_t kKnockPush = 1120;
constexpr int32_t kHopSpeed = 400;
constexpr int32_t kHopRise = -2400;
constexpr int32_t kHopWait = 3;
constexpr int32_t kFlightDrop = 344;
constexpr int32_t kLandSpeed = 160;
constexpr int32_t kBounceFrames = 6;
constexpr int32_t kBounceTop = 48;
constexpr int32_t kBounceStep = 16;
constexpr int32_t kBounceScale = 16;
constexpr int32_t kSettleFrames = 10;

// The drop.
constexpr int32_t kDropFrames = 9;
constexpr int32_t kDropTop = 11;
constexpr int32_t kDropScale = 128;
constexpr int32_t kLandedFrames = 2;
constexpr int32_t kAfterTurnFrames = 2;
constexpr int32_t kTurnThirds = 3;

// Moves only: the callers run func_8004B414 afterwards for the map collision. A negative vertical
// speed rises, like the hop's -2400, and a positive one falls, like the flight's 344.
void move(module_instance* m, uint32_t work, int32_t speed, int32_t vertical) {
  func_8002FEA4(m, work, uint32_t(speed), uint32_t(vertical), 0);
}

// The turn is measured afresh on each call from the current positions, so a moving target is
// followed; `limit` only caps one frame's share. The mask keeps the heading within one turn.
void turn_to(module_instance* m, uint32_t work, uint32_t target_pos, uint32_t limit) {
  guest_rec w{m, work};
  const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kObjPos, target_pos, facing, limit);
  w.set(kapu::kObjHeading, (facing + d) & port::kAngleMask);
}

uint32_t target_pos(guest_rec w) { return w.get(kSerpentTarget) + kObjPos; }

// Counts the timer down; true when it fell below 0.
bool timer_out(guest_rec w) {
  // A timer set to n runs out on call n + 1: 2 counts 1, 0, then -1 and true.
  const int32_t t = w.get(kSerpentTimer) - 1;
  w.set(kSerpentTimer, uint32_t(t));
  return int16_t(t) < 0;
}

void set_step(guest_rec w, uint32_t sub_state) { w.set(kObjSubState, sub_state); }

}  // namespace

// Animation 0 for 30 frames, then the end request (in the 31st).
uint32_t Serpent_rest(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kapu::kObjAnimNumber, kAnimRest);
    w.set(kSerpentBite, 0);
    w.set(kSerpentTimer, uint32_t(kRestFrames));
    set_step(w, 1);
  } else if (timer_out(w)) {
    serpent_end(w);
  }
  return 0;
}

// Animation 0 until another routine changes the behaviour.
uint32_t Serpent_still(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Sub-state 1 has no timer and raises no end request, so the set-up runs once and later frames
  // leave the serpent as it is.
  if (w.get(kObjSubState) != 0) return 0;
  w.set(kapu::kObjAnimNumber, kAnimRest);
  w.set(kSerpentBite, 0);
  set_step(w, 1);
  return 0;
}

// Turns to face the player in 5 frames, a quarter of the whole turn a
// frame; tells the base to reset its glows and puts out its eyes.
uint32_t Serpent_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    // Stored first because turn_to at the end of the routine reads the target in this same frame.
    w.set(kSerpentTarget, kapu::kPl00Work);
    w.set(kapu::kObjAnimNumber, kAnimTurn);
    const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                            uint32_t(w.get(kapu::kObjHeading)), kWholeTurn));
    w.set(kSerpentBite, 0);
    w.set(kSerpentTimer, uint32_t(kFaceFrames));
    // The shift rounds down, so a turn of -2 gives -1 where a division would give 0. Only the size
    // is used as the limit; turn_to finds the direction again by itself.
    w.set(kSerpentTurnLimit, uint32_t(t >> 2));
    // The owner and both glow fields must hold their works before this behaviour starts. The bit
    // is or-ed in so that the base's other link flags survive.
    guest_rec owner{m, w.get(kSerpentOwner)};
    owner.set(kBaseLink, owner.get(kBaseLink) | kBaseGlowReset);
    store_u8(m, w.get(kSerpentGlowA) + kGlowBehaviour.offset, 0);
    store_u8(m, w.get(kSerpentGlowB) + kGlowBehaviour.offset, 0);
    set_step(w, 1);
  }
  // The set-up frame counts too: 4 goes 3, 2, 1, 0, -1, five frames. Four of them cover the
  // quarters, the fifth what rounding or a moving player left over.
  if (timer_out(w)) serpent_end(w);
  turn_to(m, work, target_pos(w), uint32_t(std::abs(int32_t(w.get(kSerpentTurnLimit)))));
  return 0;
}

// Half a turn, 128 a frame for 16 frames.
uint32_t Serpent_turn_about(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t turned = uint32_t(w.get(kapu::kObjHeading) + kTurnAboutStep);
  if (w.get(kObjSubState) == 0) {
    w.set(kapu::kObjAnimNumber, kAnimTurn);
    w.set(kSerpentBite, 0);
    w.set(kSerpentTimer, uint32_t(kTurnAboutFrames));
    w.set(kapu::kObjHeading, turned);
    set_step(w, 1);
    return 0;
  }
  w.set(kapu::kObjHeading, turned);
  const int32_t t = w.get(kSerpentTimer) - 1;
  w.set(kSerpentTimer, uint32_t(t));
  // Ends at 0, not below it: the set-up frame turns once and 15 more follow, 16 * 128 = 2048.
  // Counting with timer_out would add a 17th step and overshoot the half turn.
  if (t == 0) serpent_end(w);
  return 0;
}

// A knock-back: a push, a hop, a fall until the floor (a wall stops the
// horizontal motion), a bounce, and a pause; the copy's sign pushes it
// backward or forward. A serpent with no hit points left stops biting.
uint32_t Serpent_knock(module_instance* m, const serpent_knock& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, c.anim_fly);
      set_step(w, 1);
      w.set(kSerpentBite, 0);
      // Stays clear through the knock-back; Serpent_recover_a_on and Serpent_recover_b_on set it
      // again together with their end request.
      w.set(kSerpentFlags, w.get(kSerpentFlags) & ~kSerpentKnockArmed);
      w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask);
      if (w.get(kWorkHitPoints) < 1)
        w.set(kSerpentFlags, w.get(kSerpentFlags) & ~kSerpentBiteArmed);
      move(m, work, c.sign * kKnockPush, 0);
      func_8004B414(m, work);
      return 0;
    case 1:
      // Kept in the work instead of being passed straight on, so that a wall met in flight can
      // zero it for the frames that follow.
      w.set(kSerpentMoveH, uint32_t(c.sign * kHopSpeed));
      w.set(kSerpentMoveV, 0);
      set_step(w, 2);
      w.set(kSerpentTimer, uint32_t(kHopWait));
      move(m, work, c.sign * kHopSpeed, kHopRise);
      func_8004B414(m, work);
      return 0;
    case 2:
      // A timer of 3 holds the serpent where the hop left it for three frames; on the fourth it
      // runs on into step 3 and starts falling in that same frame.
      if (!timer_out(w)) return 0;
      set_step(w, 3);
      w.set(kSerpentMoveV, uint32_t(kFlightDrop));
      [[fallthrough]];
    case 3: {
      move(m, work, w.get(kSerpentMoveH), w.get(kSerpentMoveV));
      const uint32_t r = func_8004B414(m, work);
      w.set(kSerpentCollision, r);
      if (r & kWallBits) w.set(kSerpentMoveH, 0);
      // Tested after the walls, so a landing that also touches a wall still starts the bounce at
      // 160; step 4 then checks the walls anew.
      if (r & kFloorBit) {
        w.set(kSerpentMoveH, uint32_t(c.sign * kLandSpeed));
        w.set(kSerpentMoveV, 0);
        set_step(w, 4);
        w.set(kapu::kObjAnimNumber, c.anim_land);
        w.set(kSerpentTimer, uint32_t(kBounceFrames));
      }
      return 0;
    }
    case 4: {
      // From a timer of 6 the vertical speed runs 48 - 16 * 5 = -32, then -16, 0, 16, 32 and 48,
      // and stays at 48 once the timer is 0. Times 16, it rises at 512 first and falls at up to
      // 768. Touching the floor on any of these frames ends the bounce.
      const int32_t t = w.get(kSerpentTimer);
      if (t != 0) {
        w.set(kSerpentTimer, uint32_t(t - 1));
        w.set(kSerpentMoveV, uint32_t(kBounceTop - kBounceStep * (t - 1)));
      } else {
        w.set(kSerpentMoveV, uint32_t(kBounceTop));
      }
      move(m, work, w.get(kSerpentMoveH), w.get(kSerpentMoveV) * kBounceScale);
      const uint32_t r = func_8004B414(m, work);
      w.set(kSerpentCollision, r);
      if (r & kWallBits) w.set(kSerpentMoveH, 0);
      if (r & kFloorBit) {
        w.set(kSerpentTimer, uint32_t(kSettleFrames));
        set_step(w, 5);
      }
      return 0;
    }
    case 5:
      if (timer_out(w)) serpent_end(w);
      return 0;
    default:
      return 0;
  }
}

// The drop from above: falls faster each frame until the floor, lands,
// then turns toward the player by thirds.
uint32_t Serpent_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSerpentTarget, kapu::kPl00Work);
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state <= 2) {
    if (sub_state == 0) {
      w.set(kapu::kObjAnimNumber, kAnimDrop);
      set_step(w, 1);
      w.set(kSerpentBite, 0);
      w.set(kSerpentTimer, uint32_t(kDropFrames));
      w.set(kSerpentMoveV, 1);
    } else if (sub_state == 1) {
      // With the first frame's 1, e from 9 down to 1 gives 2 to 10, so the fall grows from 128 to
      // 1280 in steps of 128. At e = 0 step 2 takes over and the speed stays at 1280.
      const int32_t e = w.get(kSerpentTimer);
      w.set(kSerpentTimer, uint32_t(e - 1));
      if (e - 1 < 0) set_step(w, 2);
      else w.set(kSerpentMoveV, uint32_t(kDropTop - e));
    }
    move(m, work, 0, w.get(kSerpentMoveV) * kDropScale);
    // Checked in steps 0, 1 and 2 alike, so a short drop can land before full speed; step 3 then
    // replaces the step set above.
    if (func_8004B414(m, work) & kFloorBit) {
      w.set(kapu::kObjAnimNumber, kAnimLanded);
      set_step(w, 3);
      w.set(kSerpentTimer, uint32_t(kLandedFrames));
    }
    return 0;
  }
  if (sub_state == 3) {
    if (!timer_out(w)) return 0;
    set_step(w, 4);
    const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, target_pos(w),
                                            uint32_t(w.get(kapu::kObjHeading)), kWholeTurn));
    w.set(kSerpentTimer, uint32_t(kAfterTurnFrames));
    // Cut toward 0: a turn of 1000 gives 333. This frame and three more turn, since the timer of 2
    // runs out on its third count, so the last one covers the remaining 1.
    w.set(kSerpentTurnLimit, uint32_t(t / kTurnThirds));
    turn_to(m, work, target_pos(w), uint32_t(std::abs(int32_t(w.get(kSerpentTurnLimit)))));
    return 0;
  }
  if (timer_out(w)) serpent_end(w);
  turn_to(m, work, target_pos(w), uint32_t(std::abs(int32_t(w.get(kSerpentTurnLimit)))));
  return 0;
}

}  // namespace stage_common
