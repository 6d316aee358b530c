// The action routines of the player's ground states: standing, the dash,
// walking in four directions, turning in place, the quarter and half turn
// and the side step; and switching shots back on.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kShotKeepSlot = 0xFC;  // clears the slot bits of +372

constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimWalkCycle = 1;
constexpr uint32_t kAnimDashForward = 12;
constexpr uint32_t kAnimDashBack = 13;
constexpr uint32_t kAnimTurn = 13;
constexpr uint32_t kAnimSideStepNegative = 14;
constexpr uint32_t kAnimSideStepPositive = 15;

// Dash: speed, and the turn acceleration and maximum of each direction.
constexpr int32_t kDashSpeed = 80;
constexpr uint32_t kDashTurnForward = 32;
constexpr uint32_t kDashTurnBack = 64;
constexpr uint32_t kSoundFootstep = 144;

// Turning in place: slow with the dash button held.
constexpr uint32_t kTurnSlowAccel = 2;
constexpr uint32_t kTurnSlowMax = 32;
constexpr uint32_t kTurnAccel = 4;
constexpr uint32_t kTurnMax = 72;

// Quick turn: the heading step per frame by quadrant.
constexpr int32_t kQuickTurnSide3 = 128;
constexpr int32_t kQuickTurnBack = 256;
constexpr int32_t kQuickTurnSide1 = -128;
constexpr uint32_t kStandAfterQuickTurn = 1 << 8;  // state 0 with parameter 1

// Side step.
constexpr int32_t kSideStepSpeed = 32;
constexpr uint32_t kSideStepSoundFrame = 8;
constexpr uint32_t kSoundSideStep = 149;

// Walk: the body turn per quadrant, the start animation by quadrant and the
// quadrant walked before, the stop animations of quadrants 1 to 3.
constexpr uint32_t kQuadrants = 4;
constexpr int32_t kWalkBodyTurn[kQuadrants] = {0, 1024, 2048, -1024};
constexpr uint32_t kWalkStart[kQuadrants][kQuadrants] = {
    {4, 5, 9, 7},
    {7, 0, 5, 9},
    {9, 7, 0, 5},
    {5, 9, 7, 0},
};
constexpr uint32_t kWalkStop[kQuadrants] = {0, 8, 10, 6};
constexpr uint32_t kQuadrantForward = 0;
constexpr uint32_t kQuadrantSide1 = 1;
constexpr uint32_t kWalkSpeed = 512;
constexpr uint32_t kWalkCycleSide1Frame = 9;
constexpr uint32_t kWalkStartEndFrame = 1;   // sub-state 1 waits for this frame
constexpr uint32_t kWalkCycleFrame = 5;      // sub-state 3 waits for this frame
constexpr uint32_t kWalkTurn = 40;
constexpr uint32_t kSoundWalkStep = 145;
constexpr int32_t kWalkStopGlide = 48;

// Walk sub-states.
constexpr uint32_t kWalkStartSub = 0;
constexpr uint32_t kWalkWaitStartSub = 1;
constexpr uint32_t kWalkStartingSub = 2;
constexpr uint32_t kWalkWaitCycleSub = 3;
constexpr uint32_t kWalkingSub = 4;
constexpr uint32_t kWalkStopSub = 5;
constexpr uint32_t kWalkStoppingSub = 6;

bool shot_runs(guest_rec pl) {
  return pl.get(kPl00Shot) >= kShotRunning || pl.get(kPl00FollowUp) != 0;
}

uint32_t arm_anim(uint32_t shot) { return (shot & kShotSlotABit) ? kAnimArmSlotA : kAnimArmSlotB; }

// The upper body goes on with the running shot's animation at its own frame.
void request_arm(module_instance* m, uint32_t w, uint32_t shot) {
  Pl00_anim_req(m, w, arm_anim(shot), guest_rec{m, w}.get(kPl00Anim2Frame), 0);
}

void moving_shot(guest_rec pl) { pl.set(kPl00Shot, pl.get(kPl00Shot) | kShotMovingBit); }

uint32_t quadrant(guest_rec pl) { return pl.get(kPl00Quadrant); }

}  // namespace

// Standing: stops the player; the stand animation plays unless a shot runs,
// which keeps the upper body's animation.
uint32_t Pl00_stand_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) == 0) {
    pl.set(kPl00Speed, 0);
    pl.set(kPl00SideSpeed, 0);
    pl.set(kPl00SubState, 1);
    const uint32_t shot = pl.get(kPl00Shot);
    pl.set(kPl00Shot, shot & kShotKeepSlot);
    if (shot < kShotRunning && pl.get(kPl00FollowUp) == 0) {
      Pl00_allow_shots(pl);
      Pl00_anim_req(m, w, kAnimStand, 0, 0);
    } else {
      request_arm(m, w, shot);
    }
    return 0;
  }
  pl.set(kPl00TurnSpeed, 0);
  pl.set(kPl00Moving, 0);
  if (!shot_runs(pl)) Pl00_anim_req(m, w, kAnimStand, 0, 0);
  return 0;
}

// The dash forward or back (parameter 1): a fixed speed, steering by the
// turn buttons and footsteps; a running shot holds the dash still.
uint32_t Pl00_dash_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const bool back = pl.get(kPl00Param) != 0;
  if (pl.get(kPl00SubState) == 0) {
    pl.set(kPl00SideSpeed, 0);
    pl.set(kPl00SubState, 1);
    pl.set(kPl00Speed, uint32_t(back ? -kDashSpeed : kDashSpeed));
    const uint32_t shot = pl.get(kPl00Shot);
    pl.set(kPl00Shot, shot | kShotMovingBit);
    if (shot >= kShotRunning || pl.get(kPl00FollowUp) != 0) {
      request_arm(m, w, shot);
      return 0;
    }
  }
  if (pl.get(kPl00Shot) >= kShotRunning) return 0;
  if (pl.get(kPl00FollowUp) == 0) {
    const uint32_t turn = back ? kDashTurnBack : kDashTurnForward;
    Pl00_anim_req(m, w, back ? kAnimDashBack : kAnimDashForward, 0, 0);
    Pl00_turn_by_pad(m, w, turn, turn);
    if (pl.get(kPl00FrameEvent) & kFrameEventFootstep) Sound_call(m, kSoundFootstep, 0, 0);
    Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
  }
  return 0;
}

// Walking in quadrant +274: a start animation chosen by the change of
// direction, the walk cycle with steering and footsteps, and the stop.
uint32_t Pl00_walk_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case kWalkStartSub: {
      const uint32_t r = quadrant(pl), t = pl.get(kPl00ReqQuadrant);
      uint32_t start = 0;
      if (r < kQuadrants) {
        pl.set(kPl00HeadOffset, uint32_t(kWalkBodyTurn[r]));
        if (t < kQuadrants) start = kWalkStart[r][t];
      }
      // A new direction cuts any shot; walking on forward keeps it.
      const bool side_or_back = r != kQuadrantForward && r < kQuadrants;
      const bool turned_forward = r == kQuadrantForward && t != kQuadrantForward && t < kQuadrants;
      if (side_or_back || turned_forward) Pl00_shot_enable_off(m, w);
      pl.set(kPl00ReqQuadrant, 0);
      pl.set(kPl00Speed, kWalkSpeed);
      pl.set(kPl00SubState, pl.get(kPl00SubState) + 2);
      moving_shot(pl);
      Pl00_anim_req(m, w, start, 0, 1);
      Pl00_walk_move(m, w, quadrant(pl));
      break;
    }
    case kWalkWaitStartSub:
      if (pl.get(kPl00AnimFrame) == kWalkStartEndFrame) pl.set(kPl00SubState, kWalkStartingSub);
      break;
    case kWalkStartingSub:
      if (Pl00_anim_ended(pl)) {
        pl.set(kPl00SubState, kWalkingSub);
        pl.set(kPl00Moving, 1);
        Pl00_allow_shots(pl);
        Pl00_anim_req(m, w, kAnimWalkCycle,
                      quadrant(pl) == kQuadrantSide1 ? kWalkCycleSide1Frame : 0, 0);
      }
      Pl00_walk_move(m, w, quadrant(pl));
      break;
    case kWalkWaitCycleSub:
      if (pl.get(kPl00AnimFrame) == kWalkCycleFrame) {
        pl.set(kPl00SubState, kWalkingSub);
        pl.set(kPl00Moving, 1);
      }
      [[fallthrough]];
    case kWalkingSub:
      Pl00_turn_by_pad(m, w, kWalkTurn, kWalkTurn);
      Pl00_walk_move(m, w, quadrant(pl));
      if (pl.get(kPl00FrameEvent) & kFrameEventFootstep) Sound_call(m, kSoundWalkStep, 0, 0);
      break;
    case kWalkStopSub: {
      const uint32_t r = quadrant(pl);
      if (r == kQuadrantForward) {
        pl.set(kPl00SubParam, 0);
        pl.set(kPl00State, kStStand);
      } else if (r < kQuadrants) {
        Pl00_shot_enable_off(m, w);
        Pl00_anim_req(m, w, kWalkStop[r], 0, 0);
      }
      pl.set(kPl00StopGlide, uint32_t(kWalkStopGlide));
      pl.set(kPl00SubState, pl.get(kPl00SubState) + 1);
      Pl00_walk_move(m, w, quadrant(pl));
      break;
    }
    case kWalkStoppingSub:
      if (pl.get(kPl00FrameEvent) == kFrameEventEnd) {
        pl.set(kPl00HeadOffset, 0);
        pl.set(kPl00SubParam, 0);
        pl.set(kPl00State, kStStand);
        pl.set(kPl00Quadrant, 0);
        pl.set(kPl00TurnSpeed, 0);
        pl.set(kPl00Speed, 0);
        Pl00_allow_shots(pl);
        Pl00_anim_req(m, w, kAnimStand, 0, 0);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Turning in place by the turn buttons, slowly while the dash button is held.
uint32_t Pl00_turn_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) == 0) {
    pl.set(kPl00Moving, 0);
    pl.set(kPl00TurnAccel, 0);
    pl.set(kPl00SubState, 1);
  }
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t shot = pl.get(kPl00Shot);
  uint32_t anim;
  if (shot < kShotRunning) {
    const bool both = ((pl.get(kPl00BtnTurn3) | pl.get(kPl00BtnTurn1)) & ~held) == 0;
    anim = both ? kAnimStand : kAnimTurn;
  } else {
    anim = shot >= kShotSlotB ? kAnimArmSlotB : kAnimArmSlotA;
  }
  Pl00_anim_req(m, w, anim, 0, 0);
  if (held & pl.get(kPl00BtnDash))
    Pl00_turn_by_pad(m, w, kTurnSlowAccel, kTurnSlowMax);
  else
    Pl00_turn_by_pad(m, w, kTurnAccel, kTurnMax);
  return 0;
}

// The quarter or half turn: the body and the heading turn together by a
// fixed step until the body is straight again; still holding the direction
// the turn began with leaves the player standing with parameter 1.
uint32_t Pl00_quick_turn_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t sub = pl.get(kPl00SubState);
  if (sub == 0) {
    switch (quadrant(pl)) {
      case 3:
        pl.set(kPl00QuickTurnRate, uint32_t(kQuickTurnSide3));
        pl.set(kPl00QuickTurnDir, pl.get(kPl00BtnSide3));
        break;
      case 2:
        pl.set(kPl00QuickTurnRate, uint32_t(kQuickTurnBack));
        pl.set(kPl00QuickTurnDir, pl.get(kPl00BtnBack));
        break;
      case 1:
        pl.set(kPl00QuickTurnRate, uint32_t(kQuickTurnSide1));
        pl.set(kPl00QuickTurnDir, pl.get(kPl00BtnSide1));
        break;
      default:
        break;
    }
    pl.set(kPl00SubState, 1);
    sub = 1;
  }
  if (sub == 1) {
    uint32_t e = pl.get(kPl00QuickTurnDir);
    const uint32_t held = pl.get(kPl00Held);
    const uint32_t dirs = pl.get(kPl00BtnForward) | pl.get(kPl00BtnBack) | pl.get(kPl00BtnSide1) |
                          pl.get(kPl00BtnSide3);
    if (!(held & e) || (held & dirs & ~e)) {
      pl.set(kPl00QuickTurnDir, 0);
      e = 0;
    }
    const int32_t rate = pl.get(kPl00QuickTurnRate);
    const uint32_t body = uint32_t(pl.get(kPl00HeadOffset) + rate) & kAngleMask;
    pl.set(kPl00HeadOffset, body);
    pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) + rate) & kAngleMask);
    if (body == 0) {
      pl.set(kPl00State, kStStand);
      pl.set(kPl00Quadrant, 0);
      pl.set(kPl00SubParam, e != 0 ? kStandAfterQuickTurn : 0);
      Pl00_allow_shots(pl);
    }
  }
  if (!shot_runs(pl)) {
    pl.set(kPl00TurnSpeed, 0);
    Pl00_anim_req(m, w, kAnimStand, 0, 0);
  }
  return 0;
}

// The side step: toward the side-step button held alone, standing still
// while both are held; the step sound on its eighth frame.
uint32_t Pl00_side_step_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) == 0) {
    pl.set(kPl00TurnSpeed, 0);
    pl.set(kPl00SubState, 1);
    moving_shot(pl);
  }
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t s = pl.get(kPl00BtnStepA);
  if ((pl.get(kPl00BtnStepB) | s) & ~held) {
    const bool positive = (held & s) != 0;
    pl.set(kPl00SideSpeed, uint32_t(positive ? kSideStepSpeed : -kSideStepSpeed));
    Pl00_anim_req(m, w, positive ? kAnimSideStepPositive : kAnimSideStepNegative, 0, 0);
  } else {
    pl.set(kPl00SideSpeed, 0);
  }
  Pl00_move(m, w, 0, 0, uint32_t(pl.get(kPl00SideSpeed)));
  if (pl.get(kPl00AnimFrame) == kSideStepSoundFrame) Sound_call(m, kSoundSideStep, 0, 0);
  return 0;
}

// Allows shots again (stage code calls this after a scene).
uint32_t Pl00_shot_enable_on(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Pl00_allow_shots(guest_rec{m, w});
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_ground_states,
    PORT_FN(0x8003CB20, Pl00_stand_act),
    PORT_FN(0x8003CBF8, Pl00_dash_act),
    PORT_FN(0x8003CD4C, Pl00_walk_act),
    PORT_FN(0x8003D6DC, Pl00_turn_act),
    PORT_FN(0x8003D7D4, Pl00_quick_turn_act),
    PORT_FN(0x8003D960, Pl00_side_step_act),
    PORT_FN(0x800423C8, Pl00_shot_enable_on))
