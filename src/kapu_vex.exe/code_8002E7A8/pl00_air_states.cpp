// The player's airborne states: the standing jump and the fall from an edge
// (state 7), the jump out of movement with the landing every airborne state
// ends in (state 8), and the hop to one side (state 9).
#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Jump physics: the take-off speed with and without the high-jump ability,
// gravity, and the braking of a rise once the jump button is let go.
constexpr uint32_t kAbilityHighJump = 1;  // bit 0 of +363
constexpr int32_t kTakeOffHigh = -800;
constexpr int32_t kTakeOff = -448;
constexpr int32_t kRiseBrake = 576;

// Speeds.
constexpr int32_t kFallForward = 512;
constexpr int32_t kWalkOnSpeed = 512;  // word +68: forward 512, vertical 0
constexpr int32_t kSkateOnSpeed = 768;
constexpr uint32_t kSkateOnCount = 16;  // skate counter above this skates on
constexpr int32_t kSideJumpSpeed = 512;
constexpr uint32_t kSideJumpFlight = 0xFF800200;  // forward 512, vertical -128
constexpr int32_t kSideJumpTurn = 1024;
constexpr int32_t kSideJumpSlide = 192;

constexpr uint32_t kQuadrantSide1 = 1;
constexpr uint32_t kQuadrantBack = 2;
constexpr uint32_t kQuadrantSide3 = 3;
constexpr uint32_t kSubSkateLanded = 1;  // skate sub-state entered from a landing
constexpr uint32_t kSubWalkOn = 2;       // walk sub-state entered from a landing
constexpr uint32_t kInvulnerable = 255;

// Animations.
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimTakeOff = 16;
constexpr uint32_t kAnimRise = 17;
constexpr uint32_t kAnimMoveRise = 20;
constexpr uint32_t kAnimMoveFall = 21;
constexpr uint32_t kAnimWalkOn = 23;
constexpr uint32_t kAnimSideJumpNeg = 24;  // the side of a non-zero +11
constexpr uint32_t kAnimSideJumpPos = 25;
constexpr uint32_t kAnimSideFlight = 26;
constexpr uint32_t kAnimSideLand = 27;
constexpr uint32_t kAnimSideFall = 28;
constexpr uint32_t kAnimLandForward = 42;
constexpr uint32_t kAnimLandSide1 = 43;
constexpr uint32_t kAnimLandSide3 = 44;
constexpr uint32_t kAnimLandBack = 45;
constexpr uint32_t kAnimSkateOn = 59;
constexpr uint32_t kWalkOnNoLanding = 0;  // no landing animation: walk on

int32_t take_off_speed(guest_rec pl) {
  return (pl.get(kPl00AbilityU) & kAbilityHighJump) ? kTakeOffHigh : kTakeOff;
}

// Adds gravity to the vertical speed; the new speed.
int32_t fall_step(guest_rec pl) {
  pl.set(kPl00VSpeed, uint32_t(pl.get(kPl00VSpeed) + kPl00Gravity));
  return pl.get(kPl00VSpeed);
}

// The rise of both jumps after the air control's steering: with the jump
// button held, under gravity until the speed is no longer upward, then the
// fall animation `fall` and the sub-state `to_fall` steps on; released, the
// next sub-state brakes the rise.
// QUIRK: a landing inside the air control has already set state 8 at
// sub-state 6; these steps still add to the sub-state, so a landing in the
// apex frame leaves sub-state 8 or 9, where state 8 does nothing
// (Pl00AirStatesTest.ALandingInTheApexFrameSkipsPastTheLanding).
void rise(module_instance* m, uint32_t w, uint32_t fall, uint32_t to_fall) {
  guest_rec pl{m, w};
  Pl00_air_control(m, w, pl.get(kPl00Quadrant));
  if (!(pl.get(kPl00Held) & pl.get(kPl00BtnJump))) {
    Pl00_sub_add(pl, 1);
    return;
  }
  if (fall_step(pl) < 0) return;
  Pl00_anim_req(m, w, fall, 0, 1);
  Pl00_sub_add(pl, to_fall);
}

// The rise once the jump button is let go: it brakes by 576 a frame until
// the speed is -576 or more, then stops dead at the apex, where the fall
// animation `fall` starts and the sub-state steps on by 2.
void rise_braked(module_instance* m, uint32_t w, uint32_t fall) {
  guest_rec pl{m, w};
  Pl00_air_control(m, w, pl.get(kPl00Quadrant));
  const int32_t u = pl.get(kPl00VSpeed);
  if (u < -kRiseBrake) {
    pl.set(kPl00VSpeed, uint32_t(u + kRiseBrake));
    return;
  }
  pl.set(kPl00VSpeed, 0);
  Pl00_anim_req(m, w, fall, 0, 1);
  Pl00_sub_add(pl, 2);
}

// Falling: steered by the air control, then gravity.
void fall(module_instance* m, uint32_t w) {
  Pl00_air_control(m, w, guest_rec{m, w}.get(kPl00Quadrant));
  fall_step(guest_rec{m, w});
}

// The landing that follows a jump from movement: walks on in the
// direction still held, skates on, or plays the landing of the direction.
void land(module_instance* m, uint32_t w) {
  guest_rec pl{m, w};
  const uint32_t h = pl.get(kPl00Held);
  const bool skate = (h & pl.get(kPl00BtnDash)) != 0;
  uint32_t anim = kWalkOnNoLanding;
  switch (pl.get(kPl00Quadrant)) {
    case 0:
      if (skate) {
        if (pl.get(kPl00SkateCount) > kSkateOnCount) {
          pl.set(kPl00SideSpeed, 0);
          pl.set(kPl00Speed, kSkateOnSpeed);
          pl.set(kPl00SubParam, kSubSkateLanded);
          pl.set(kPl00State, kStSkate);
          Pl00_anim_req(m, w, kAnimSkateOn, 0, 0);
          return;
        }
        anim = kAnimLandForward;
      } else if (!(h & pl.get(kPl00BtnForward))) {
        anim = kAnimLandForward;
      }
      break;
    case kQuadrantSide1:
      if (skate || !(h & pl.get(kPl00BtnSide1))) anim = kAnimLandSide1;
      break;
    case kQuadrantBack:
      if (skate || !(h & pl.get(kPl00BtnBack))) anim = kAnimLandBack;
      break;
    case kQuadrantSide3:
      if (skate || !(h & pl.get(kPl00BtnSide3))) anim = kAnimLandSide3;
      break;
    default:
      break;
  }
  if (anim != kWalkOnNoLanding) {
    Pl00_anim_req(m, w, anim, 0, 0);
    Pl00_sub_add(pl, 1);
    return;
  }
  pl.set(kPl00State, kStWalk);
  pl.set(kPl00SpeedWord, kWalkOnSpeed);
  pl.set(kPl00SubParam, kSubWalkOn);
  Pl00_anim_req(m, w, kAnimWalkOn, 0, 0);
}

}  // namespace

// State 7: the standing jump (take-off animation, rise held by the jump
// button, apex, fall) and, from sub-state 4, the fall off an edge.
uint32_t Pl00_jump_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0:
      pl.set(kPl00HeadOffset, 0);
      pl.set(kPl00Quadrant, 0);
      pl.set(kPl00SubState, 1);
      pl.set(kPl00TurnSpeed, 0);
      if (!(pl.get(kPl00Held) & guest_rec{m, w + kPl00DirRecords}.get(kDirCrossPair)))
        pl.set(kPl00SideSpeed, 0);
      Pl00_shot_enable_off(m, w);
      Pl00_anim_req(m, w, kAnimTakeOff, 0, 1);
      break;
    case 1:
      if (!Pl00_anim_ended(pl)) break;
      pl.set(kPl00SubState, 2);
      pl.set(kPl00Airborne, 1);
      pl.set(kPl00AnimRun, pl.get(kPl00AnimReq));
      pl.set(kPl00VSpeed, uint32_t(take_off_speed(pl)));
      Pl00_allow_shots(pl);
      Pl00_anim_req(m, w, kAnimRise, 0, 1);
      Pl00_air_control(m, w, 0);
      Sound_call(m, kSoundTakeOff, 0, 0);
      break;
    case 2:
      rise(m, w, kPl00AnimFall, 2);
      break;
    case 3:
      rise_braked(m, w, kPl00AnimFall);
      break;
    case 4:
      Pl00_anim_req(m, w, kPl00AnimFall, 0, 1);
      Pl00_sub_add(pl, 1);
      [[fallthrough]];
    case 5:
      fall(m, w);
      break;
    default:
      break;
  }
  return 0;
}

// State 8: a jump out of movement that leaves the ground at once, then the
// landing of every airborne state (sub-states 6 and 7), which walks on,
// skates on or plays a landing and stands.
uint32_t Pl00_move_jump_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0: {
      pl.set(kPl00Moving, 1);
      pl.set(kPl00Airborne, 1);
      pl.set(kPl00SubState, 2);
      pl.set(kPl00AnimRun, pl.get(kPl00AnimReq));
      pl.set(kPl00VSpeed, uint32_t(take_off_speed(pl)));
      guest_rec dir{m, w + kPl00DirRecords + kPl00DirRecordBytes * pl.get(kPl00Quadrant)};
      if (!(pl.get(kPl00Held) & dir.get(kDirCrossPair))) pl.set(kPl00SideSpeed, 0);
      Pl00_allow_shots(pl);
      Pl00_anim_req(m, w, kAnimMoveRise, 0, 1);
      Pl00_air_control(m, w, pl.get(kPl00Quadrant));
      Sound_call(m, kSoundTakeOff, 0, 0);
      break;
    }
    case 1:
    case 2:
      rise(m, w, kAnimMoveFall, 3);
      break;
    case 3:
      rise_braked(m, w, kAnimMoveFall);
      break;
    case 4:
      Pl00_anim_req(m, w, kPl00AnimFall, 0, 1);
      pl.set(kPl00Speed, kFallForward);
      Pl00_sub_add(pl, 1);
      [[fallthrough]];
    case 5:
      fall(m, w);
      break;
    case 6:
      if (!Pl00_anim_ended(pl)) break;
      Pl00_shot_enable_off(m, w);
      land(m, w);
      break;
    case 7:
      if (!Pl00_anim_ended(pl)) break;
      pl.set(kPl00SkateCount, 0);
      pl.set(kPl00SideSpeed, 0);
      pl.set(kPl00Speed, 0);
      pl.set(kPl00SubParam, 0);
      pl.set(kPl00State, kStStand);
      Pl00_allow_shots(pl);
      Pl00_anim_req(m, w, kAnimStand, 0, 0);
      pl.set(kPl00Quadrant, 0);
      pl.set(kPl00HeadOffset, 0);
      pl.set(kPl00TurnSpeed, 0);
      break;
    default:
      break;
  }
  return 0;
}

// State 9: a hop to the side of +11 (non-zero one way, 0 the other), with
// no damage and no hit volume until its flight animation ends; it lands in
// the landing of state 8 or, still in the air, falls as state 7.
uint32_t Pl00_side_jump_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const bool neg = pl.get(kPl00Param) != 0;
  switch (pl.get(kPl00SubState)) {
    case 0:
      pl.set(kPl00InvulnU, kInvulnerable);
      if (!Pl00_anim_ended(pl)) break;
      pl.set(kPl00SpeedWord, 0);
      pl.set(kPl00Airborne, 1);
      pl.set(kPl00SubState, 1);
      pl.set(kPl00SideSpeed, uint32_t(neg ? -kSideJumpSpeed : kSideJumpSpeed));
      Pl00_anim_req(m, w, neg ? kAnimSideJumpNeg : kAnimSideJumpPos, 0, 1);
      Sound_call(m, kSoundTakeOff, 0, 0);
      break;
    case 1:
      if (Pl00_anim_ended(pl)) {
        pl.set(kPl00SideSpeed, 0);
        pl.set(kPl00SpeedWord, kSideJumpFlight);
        pl.set(kPl00SubState, 2);
        pl.set(kPl00HeadOffset, uint32_t(neg ? -kSideJumpTurn : kSideJumpTurn));
        pl.set(kPl00Quadrant, neg ? kQuadrantSide3 : kQuadrantSide1);
        Pl00_anim_req(m, w, kAnimSideFlight, 0, 1);
      }
      pl.set(kPl00Airborne, 1);
      Pl00_move_at_speeds(m, w);
      break;
    case 2:
      fall_step(pl);
      if (Pl00_anim_ended(pl)) {
        pl.set(kPl00InvulnU, 0);
        uint32_t anim = kAnimSideFall;
        if (pl.get(kPl00Airborne) != 0) {
          pl.set(kPl00SubState, 3);
        } else {
          pl.set(kPl00SubState, 4);
          pl.set(kPl00VSpeed, 0);
          anim = kAnimSideLand;
        }
        Pl00_anim_req(m, w, anim, 0, 1);
      } else {
        pl.set(kPl00Airborne, 1);
      }
      Pl00_move_at_speeds(m, w);
      break;
    case 3:
      fall_step(pl);
      if (pl.get(kPl00Airborne) != 0) {
        if (Pl00_anim_ended(pl)) {
          Pl00_anim_req(m, w, kPl00AnimFall, 0, 1);
          pl.set(kPl00StateSub, kFallingStateSub);
        }
      } else {
        pl.set(kPl00SubState, 4);
        pl.set(kPl00VSpeed, 0);
        Pl00_anim_req(m, w, kAnimSideLand, pl.get(kPl00AnimFrame), 1);
      }
      Pl00_move_at_speeds(m, w);
      break;
    case 4:
      if (pl.get(kPl00FrameEvent) == kFrameEventEnd) {
        pl.set(kPl00SideSpeed, uint32_t(neg ? kSideJumpSlide : -kSideJumpSlide));
        Sound_call(m, kSoundLanding, 0, 0);
        pl.set(kPl00StateSub, kLandingStateSub);
        break;
      }
      Pl00_move_at_speeds(m, w);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_air_states,
    PORT_FN(0x8003DA34, Pl00_jump_act),
    PORT_FN(0x8003DC5C, Pl00_move_jump_act),
    PORT_FN(0x8003E224, Pl00_side_jump_act))
