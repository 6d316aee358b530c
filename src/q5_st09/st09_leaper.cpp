/*
 * Moves one enemy through its walk, chase, watch and leap, each run a frame at a time on the work
 * record that holds all state between frames. The sub-state picks the step, and the first step
 * loads the timers and speeds that later ones count down. Every move goes forward, collides and
 * then has its height difference judged, except in the air, where the fall is set by hand. A
 * behaviour ends by raising the finished flag, or hands over at once by writing the behaviour
 * number and clearing the sub-state.
 */
#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_leaper.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/ruin_leaper.h"

namespace q5_st09 {
namespace {

using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<int16_t> kLeapSpeedStep{76};
constexpr field<int16_t> kLeapTurn{102};
constexpr field<uint8_t> kLeapHitTop{863};  // bit 1: the player's body touched it
constexpr uint32_t kTouchedPlayer = 0x02;

constexpr uint32_t kWallBits = 0xF00;
constexpr uint32_t kFloorBit = 0x1000;
constexpr int32_t kLedge = 32;
constexpr uint32_t kHalfTurnBit = 0x800;

// The walk.
constexpr uint32_t kAnimWalk = 1;
constexpr int32_t kWalkStep = 4, kWalkSpeed = 48, kWalkFrames = 50, kWalkBurst = 24, kWalkBurstAgain = 25;
// The chase.
constexpr uint32_t kAnimChase = 2;
constexpr int32_t kChaseStep = 16, kChaseSpeed = 256, kChaseFrames = 11, kChaseAgain = 12;
constexpr uint32_t kChaseTurn = 48;
constexpr uint32_t kLeapRange = 125000;  // of the squared distance
constexpr uint32_t kLeapCone = 64, kLeapFacing = 1024;
// The watch.
constexpr uint32_t kAnimBack = 7, kAnimSway = 12, kAnimStepIn = 2;  // the last two added
// The set-up frame already ticks, so 12 gives 11 down to 3 for the nine moving frames, then 2, 1,
// 0 standing still; the next tick is negative and starts the sway.
constexpr int32_t kBackFrames = 12, kBackMoving = 3, kBackSpeed = -80, kSwayWait = 5,
                  kStepInFrames = 13, kStepInSpeed = 51;
// 2048 is half a turn, so allowing that much either way leaves the player's own heading out of the
// test.
constexpr uint32_t kFrontCone = 1024, kAnyFacing = 2048;
// The leap.
constexpr uint32_t kAnimCrouch = 8, kAnimJump = 9, kAnimLand = 10;
constexpr int32_t kCrouchFrames = 8, kWindFrames = 10, kAirStart = -3, kLandFrames = 10;
constexpr int32_t kJumpForward = 1600, kJumpUp = -1440, kAirSpeed = 880, kSlideSpeed = 160,
                  kFallScale = 4;
constexpr uint32_t kSoundJump = 186;

void anim(guest_rec w, uint32_t n) { w.set(kapu::kObjAnimNumber, n); }
// Puts the previous number back, which cancels an animation asked for earlier in the same frame.
void withdraw_anim(guest_rec w) { w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimPrev)); }

// Bits in off are cleared before those in on are set, so a bit named in both ends up set.
void set_flags(guest_rec w, uint32_t on, uint32_t off = 0) {
  w.set(kLeapFlags, (uint32_t(w.get(kLeapFlags)) & ~off) | on);
}

// Stores and returns the lowered count. Callers that test for a negative result get there on tick
// N + 1: a timer of 5 gives 4, 3, 2, 1, 0, then -1.
int32_t tick(guest_rec w, field<int16_t> timer) {
  const int32_t t = int16_t(w.get(timer) - 1);
  w.set(timer, uint32_t(t));
  return t;
}

// The height is held twice, as a whole number and in 16.16 form, and both must change together or
// the two positions drift apart.
void set_y(guest_rec w, int32_t y) {
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

struct moved {
  uint32_t hit;
  int32_t drop;  // the ground minus the previous height
};

// The ground is looked up only after the collision has settled the position. The drop is taken
// from the previous height because set_y has already overwritten the current one. Heights grow
// downward, so going from -100 to -50 is a drop of 50.
moved move_step(module_instance* m, guest_rec w, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  const uint32_t hit = func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  set_y(w, g);
  return {hit, g - w.get(kapu::kObjPrevPosY)};
}

void reverse(guest_rec w) {
  // Flipping this bit adds half a turn without leaving the angle range: 0x100 becomes 0x900, and a
  // second call gives 0x100 again.
  w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ kHalfTurnBit);
}

// A wall or a step up turns it about; a drop sends it off the edge in the
// knock-back's arc from where it stood (true: the frame ends).
bool ledge_rule(module_instance* m, guest_rec w, uint32_t work, moved mv, bool withdraw) {
  // A wall is tested first, so the height found beyond it cannot also send the enemy over an edge.
  // After a turn the result is false and the caller carries on with its timers and tests.
  if ((mv.hit & kWallBits) != 0) {
    restore_frame_start(m, work);
    reverse(w);
  } else if (mv.drop > kLedge) {
    restore_frame_start(m, work);
    w.set(kObjBehaviour, kLeapAirborne);
    w.set(kObjSubStateStep, 0);
    if (withdraw) withdraw_anim(w);
    return true;
  } else if (mv.drop < -kLedge) {
    restore_frame_start(m, work);
    reverse(w);
  }
  return false;
}

// A step of more than 32 either way puts it back where it stood.
void edge_rule(module_instance* m, uint32_t work, moved mv) {
  // A difference of exactly 32 is still accepted. The heading is kept and wall bits are not looked
  // at, unlike in ledge_rule.
  if (std::abs(mv.drop) > kLedge) restore_frame_start(m, work);
}

bool player_ahead(module_instance* m, guest_rec w, uint32_t work, uint32_t cone, uint32_t facing) {
  guest_rec pl{m, kPl00Work};
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), cone,
                       kapu::kPl0Pos16, uint32_t(pl.get(kapu::kObjHeading)), facing) == 1;
}

}  // namespace

// Behaviour 1: 51 frames of walking turning by +102 a frame, the speed
// growing by 4 from 48 and dropping back every 26 frames.
uint32_t St09_leaper_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimWalk);
      w.set(kObjSubState, 1);
      w.set(kLeapSpeedStep, uint32_t(kWalkStep));
      w.set(kLeapForward, uint32_t(kWalkSpeed));
      w.set(kLeapPower, 0);
      w.set(kLeapTimer, uint32_t(kWalkFrames));
      w.set(kLeapLandings, uint32_t(kWalkBurst));
      set_flags(w, 0, kLeapChecking);
      break;
    case 1:
      // kLeapLandings counts the frames of a burst here. The set-up frame does not tick it, so the
      // first burst covers 25 frames, with speeds from 48 to 144; the reload of 25 makes later
      // ones 26.
      if (tick(w, kLeapLandings) < 0) {
        w.set(kLeapForward, uint32_t(kWalkSpeed));
        w.set(kLeapLandings, uint32_t(kWalkBurstAgain));
      }
      break;
    default:
      return 0;
  }
  // The turn rate is read from the work and must be filled before the walk starts, as the set-up
  // leaves it alone. At 102 a frame, 51 frames turn it 5202 units, a little over a full circle.
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + w.get(kLeapTurn)) & port::kAngleMask);
  const moved mv = move_step(m, w, work, w.get(kLeapForward));
  // Raised after the move, so the first frame goes at 48 and the second at 52.
  w.set(kLeapForward, uint32_t(w.get(kLeapForward) + w.get(kLeapSpeedStep)));
  if (ledge_rule(m, w, work, mv, false)) return 0;
  if (tick(w, kLeapTimer) < 0) set_flags(w, kRuinFinished);
  return 0;
}

// Behaviour 2: runs after the player (turning at most 48 a frame) at its
// animation's speed; close, straight ahead and watched by the player it
// leaps; it ends when the player is no longer detected. QUIRK: a detected
// player beyond 125000 keeps it chasing for ever.
uint32_t St09_leaper_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimChase);
      w.set(kObjSubState, 1);
      w.set(kLeapSpeedStep, uint32_t(kChaseStep));
      w.set(kLeapForward, uint32_t(kChaseSpeed));
      w.set(kLeapPower, 0);
      w.set(kLeapTimer, uint32_t(kChaseFrames));
      break;
    case 1:
      if (tick(w, kLeapTimer) < 0) {
        w.set(kLeapTimer, uint32_t(kChaseAgain));
        w.set(kLeapForward, uint32_t(kChaseSpeed));
      }
      break;
    default:
      return 0;
  }
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kObjPos, kPl00Work + kObjPos, heading, kChaseTurn);
  // A negative turn wraps in the unsigned sum and the mask brings it back into range: heading 16
  // turned by -48 becomes 4064.
  w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
  const moved mv = move_step(m, w, work, int32_t(w.get(kapu::kObjAnimEvent)));
  w.set(kLeapForward, uint32_t(w.get(kLeapForward) + w.get(kLeapSpeedStep)));
  if (ledge_rule(m, w, work, mv, true)) return 0;
  // The distance is squared, so the limit is about 353 units. The cheap comparison comes first and
  // spares the angle test when the player is far off.
  if (w.get(kWorkPlayerDist) < kLeapRange && player_ahead(m, w, work, kLeapCone, kLeapFacing)) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kLeapAttack);
    withdraw_anim(w);
    return 0;
  }
  // Finishing also drops the checking flag, in the same store.
  if ((w.get(kLeapFlags) & kRuinInRange) == 0) set_flags(w, kRuinFinished, kLeapChecking);
  return 0;
}

// Behaviour 3: backs off 9 frames at 80, looks for the player, sways
// between two poses (fewer when the player stands in front, cut short when
// it is seen), then steps in at 51 for 14 frames.
uint32_t St09_leaper_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // One random value serves the whole frame, so choices made together share bits: with 5, the
  // sway's first timer is 13 and its swap count 2 or 8.
  const uint32_t random = w.get(kLeapRandom);
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimBack);
      w.set(kObjSubState, 1);
      w.set(kLeapPower, 0);
      w.set(kLeapTimer, uint32_t(kBackFrames));
      func_80036470(m, work + kLeapTargetRecord);
      [[fallthrough]];
    case 1: {
      const int32_t t = tick(w, kLeapTimer);
      if (t < 0) {
        w.set(kObjSubState, 2);
        w.set(kLeapTimer, uint32_t(kSwayWait));
        set_flags(w, kLeapChecking);
        // The low bit picks one of two animation sets and must survive the later steps: 12 leads
        // to 14 and 13 to 15, the sway swaps 14 with 15, and the step in adds 2 more for 16 or 17.
        anim(w, kAnimSway + (random & 1));
      } else if (t >= kBackMoving) {
        edge_rule(m, work, move_step(m, w, work, kBackSpeed));
      }
      return 0;
    }
    case 2: {
      if (tick(w, kLeapTimer) >= 0) return 0;
      w.set(kObjSubState, 3);
      anim(w, w.get(kapu::kObjAnimNumber) + kAnimStepIn);
      w.set(kLeapTimer, (random & 7) | 8);
      const bool in_front = player_ahead(m, w, work, kFrontCone, kAnyFacing);
      w.set(kLeapLandings, in_front ? 1 + (random & 3) : 3 + (random & 7));
      [[fallthrough]];
    }
    case 3:
      if (tick(w, kLeapTimer) >= 0) {
        // Only the swaps still to come are dropped; the current pose runs out its timer before the
        // step in starts.
        if ((w.get(kLeapFlags) & kRuinInRange) != 0) w.set(kLeapLandings, 0);
        return 0;
      }
      // A count of n allows n swaps: 2 gives 1 and 0, each a swap, and then -1, which moves on.
      if (tick(w, kLeapLandings) >= 0) {
        w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) ^ 1);
        // This reload is first ticked in the next frame, while the first pose's timer is ticked in
        // the frame that sets it. Starting from 7 here and from 8 there makes every full pose last
        // 8 to 15 frames.
        w.set(kLeapTimer, 7 + (random & 7));
        return 0;
      }
      w.set(kObjSubState, 4);
      w.set(kLeapTimer, uint32_t(kStepInFrames));
      anim(w, w.get(kapu::kObjAnimNumber) + kAnimStepIn);
      [[fallthrough]];
    case 4:
      edge_rule(m, work, move_step(m, w, work, kStepInSpeed));
      if (tick(w, kLeapTimer) < 0) set_flags(w, kRuinFinished);
      return 0;
    default:
      return 0;
  }
}

// Behaviour 5: backs off 9 frames, crouches 11, jumps 100 ahead and 90 up
// carrying its class's attack strength, falls until the floor and slides
// ten frames; touching the player in the air knocks it back turned about.
uint32_t St09_leaper_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Contact takes the attack strength away in whatever step the leap has reached.
  if ((w.get(kLeapHitTop) & kTouchedPlayer) != 0) w.set(kLeapPower, 0);
  switch (w.get(kObjSubState)) {
    case 0:
      anim(w, kAnimBack);
      w.set(kObjSubState, 1);
      w.set(kLeapPower, guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowContactPower));
      set_flags(w, 0, kLeapChecking);
      // The set-up frame moves without ticking, and 8 then allows eight more moves, nine in all.
      w.set(kLeapTimer, uint32_t(kCrouchFrames));
      edge_rule(m, work, move_step(m, w, work, kBackSpeed));
      break;
    case 1:
      if (tick(w, kLeapTimer) < 0) {
        anim(w, kAnimCrouch);
        w.set(kObjSubState, 2);
        w.set(kLeapTimer, uint32_t(kWindFrames));
      } else {
        edge_rule(m, work, move_step(m, w, work, kBackSpeed));
      }
      break;
    case 2:
      if (tick(w, kLeapTimer) < 0) {
        w.set(kLeapTimer, uint32_t(kAirStart));
        anim(w, kAnimJump);
        w.set(kObjSubState, 3);
        func_8002FEA4(m, work, uint32_t(kJumpForward), uint32_t(kJumpUp), 0);
        // The contact result is ignored on take-off, so floor contact in this frame does not count
        // as a landing.
        func_8004B414(m, work);
        Sound_call2(m, kSoundJump, work + kObjPos);
      }
      break;
    case 3: {
      // The timer counts upward in the air. From -3 the first frames have t = -2, -1, 0, 1, 2 and
      // change the height by -16, -4, 0, 4 and 16: a slowing rise, then an ever faster fall.
      const int32_t t = w.get(kLeapTimer) + 1;
      w.set(kLeapTimer, uint32_t(t));
      const int32_t fall = kFallScale * t * t;
      // The height is changed before the forward move and the collision, so the contact bits below
      // already take this frame's fall into account.
      set_y(w, w.get(kapu::kObjPosY) + (t < 0 ? -fall : fall));
      func_8002FEA4(m, work, uint32_t(kAirSpeed), 0, 0);
      const uint32_t hit = func_8004B414(m, work);
      if ((hit & kWallBits) != 0) w.set(kLeapForward, 0);
      if ((hit & kFloorBit) != 0) {
        w.set(kLeapTimer, uint32_t(kLandFrames));
        anim(w, kAnimLand);
        w.set(kObjSubState, 4);
        w.set(kLeapPower, 0);
      }
      // Tested after the floor, so a touch in the landing frame wins: the sub-state just set to 4
      // is cleared and the knock-back starts from its beginning.
      if ((w.get(kLeapHitTop) & kTouchedPlayer) != 0) {
        w.set(kObjSubStateStep, 0);
        w.set(kObjBehaviour, kLeapAirborne);
        w.set(kLeapPower, 0);
        reverse(w);
      }
      break;
    }
    case 4:
      edge_rule(m, work, move_step(m, w, work, kSlideSpeed));
      // Ends at zero rather than below it, which makes a timer of 10 exactly ten sliding frames.
      if (tick(w, kLeapTimer) <= 0) set_flags(w, kRuinFinished);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_leaper,
    PORT_FN(0x80108D0C, St09_leaper_walk),
    PORT_FN(0x80108F90, St09_leaper_chase),
    PORT_FN(0x80109260, St09_leaper_watch),
    PORT_FN(0x8010981C, St09_leaper_leap))
