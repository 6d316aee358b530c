#include "src/stage_common/ruin_lift.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;

constexpr uint32_t kStage0E = 0x0E;
constexpr uint32_t kStage13 = 0x13;
constexpr uint32_t kStage14 = 0x14;
constexpr uint32_t kStage13Room0 = 0x0013;  // the stage and room bytes as one halfword
constexpr uint32_t kNoModelId = 0;          // stage 0E binds by class alone

// Lift state (+5): the low nibble where it stands, the high nibble its kind.
constexpr uint32_t kPlaced = 0;
constexpr uint32_t kDown = 1;
constexpr uint32_t kUp = 2;
constexpr uint32_t kWhereBits = 0x0F;
constexpr uint32_t kKind1 = 0x10;   // from here on: a kind-1 lift
constexpr uint32_t kKind1Down = 0x11;

// Behaviours.
constexpr uint32_t kIdle = 0;
constexpr uint32_t kTravel = 1;
constexpr uint32_t kRide = 2;
constexpr uint32_t kExitRequest = 3;
constexpr uint32_t kTextWait = 5;
// Sub-states of the idle behaviour.
constexpr uint32_t kStepExamine = 0;
constexpr uint32_t kStepAnswer = 1;

// Heights and speeds.
constexpr int32_t kKind0Rise = 736;     // a kind-0 lift's up height above its base
constexpr int32_t kKind1Drop = 1120;    // a kind-1 lift's ride
constexpr int32_t kKind1Overshoot = 16;  // a kind-1 lift meeting its base stops this far below
constexpr int32_t kExitSpeed = 8;
constexpr int32_t kRideSpeed = 12;
constexpr int32_t kKind1RideSpeed = 4;
constexpr int32_t kTravelUpSpeed = -12;
constexpr int32_t kExitRestY0E = -385;
constexpr int32_t kExitRestY = -1;
constexpr uint32_t kProbeRise = 0;
constexpr uint32_t kProbeAnySlot = 0xFFFF;
// The exit rise: 159 counted down to 48 (111 frames), then the fade.
constexpr uint32_t kRiseStart = 159;
constexpr uint32_t kRiseEnd = 48;
constexpr uint32_t kSetupCounter = 120;

// The examine window: the player's facing strictly between the lift's
// facing + 1568 and + 2528 (both taken modulo 4096, compared plainly).
constexpr uint32_t kExamineFrom = 1568;
constexpr uint32_t kExamineTo = 2528;
constexpr int32_t kKind1RideFacing = 2047;  // a kind-1 lift moves while the player faces so

constexpr int32_t kFlagLiftsWork = 73;
constexpr int32_t kFlagKind1Ridden = 107;
constexpr int32_t kFlagStage13LiftsOff = 1611;

constexpr uint32_t kWindow = 0;
constexpr uint32_t kMsgExitAsk = 19;
constexpr uint32_t kMsgKind1First = 19;
constexpr uint32_t kMsgPlacedAsk = 23;
constexpr uint32_t kMsgNotWorking = 6;
constexpr uint32_t kMsgKind1Ride = 27;
constexpr uint32_t kAnswerFirst = 0;

constexpr uint32_t kSoundRideStart = 374;
constexpr uint32_t kSoundRideEnd = 375;
constexpr uint32_t kSoundTravelStart = 376;
constexpr uint32_t kSoundTravelEnd = 377;
constexpr uint32_t kFadeExit = 10;

// The player in a gimmick's hold: mode 3, step 1.
constexpr uint32_t kPlayerHeld = 3;
constexpr uint32_t kPlayerHoldStep = 1;
constexpr uint32_t kHoldOk = 1;
constexpr uint32_t kLiftHoldsPlayer = kapu::kActRestore;  // 0x10 of +189
constexpr uint32_t kTalking = kapu::kActInputCut;         // 0x40 of +189

// The exit's stage-change request.
using kapu::kLiftToStage13;
struct exit_target {
  uint32_t stage, room;
  int32_t x, y, z, facing;
};
constexpr exit_target kExitFrom14{0x0B, 2, -512, -257, -625, 0};
constexpr exit_target kExitFrom0E{0x0C, 0, 3052, -1, 5117, 0};
constexpr exit_target kExitTo13{0x13, 12, 0, -1, -448, 2048};
constexpr exit_target kExitTo0A{0x0A, 0, -6656, -1537, 6112, 0};
constexpr uint32_t kRequestLift = 1;
constexpr uint32_t kRequestReached = 2;  // the game reached its change step
constexpr uint32_t kRequestGo = 3;
constexpr uint32_t kRequestTakesTarget = 0;
constexpr field<uint8_t> kArrivalFade{kapu::kScrFades.offset};
constexpr field<uint8_t> kDepartureFade{kapu::kScrFades.offset + 1};
constexpr uint32_t kArrivalFadeType = 2;
constexpr uint32_t kNoFade = 0xFF;  // the lift has faded already

// Player fields of the hold.
constexpr field<int16_t> kHoldX = kapu::kSvX.within(kapu::kPl00PlacePos);
constexpr field<int16_t> kHoldY = kapu::kSvY.within(kapu::kPl00PlacePos);
constexpr field<int16_t> kHoldZ = kapu::kSvZ.within(kapu::kPl00PlacePos);
constexpr field<int32_t> kHold16X = kapu::kVecX.within(kapu::kPl00PlacePos16);
constexpr field<int32_t> kHold16Y = kapu::kVecY.within(kapu::kPl00PlacePos16);
constexpr field<int32_t> kHold16Z = kapu::kVecZ.within(kapu::kPl00PlacePos16);
constexpr field<int16_t> kHoldRotX = kapu::kSvX.within(kapu::kPl00PlaceRot);
constexpr field<int16_t> kHoldFacing = kapu::kSvY.within(kapu::kPl00PlaceRot);
constexpr field<int16_t> kHoldRotZ = kapu::kSvZ.within(kapu::kPl00PlaceRot);

uint32_t stage(module_instance* m) { return port::load_u8(m, kapu::kStageByte); }
bool flag_set(module_instance* m, int32_t n) { return Sce_flag_test(m, uint32_t(n)) != 0; }
guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }

uint32_t to_16_16(int32_t v) { return port::shl(uint32_t(v), port::kFractionBits); }

void set_player_bits(module_instance* m, uint32_t set, uint32_t clear) {
  guest_rec pl = player(m);
  pl.set(kapu::kPl00ActionFlags, (pl.get(kapu::kPl00ActionFlags) | set) & ~clear);
}
void talk_off(module_instance* m) { set_player_bits(m, 0, kTalking); }

// The hold position and facing of the player.
void hold_at(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t facing) {
  guest_rec pl = player(m);
  pl.set(kHoldX, uint32_t(x));
  pl.set(kHoldY, uint32_t(y));
  pl.set(kHoldZ, uint32_t(z));
  pl.set(kHold16X, to_16_16(x));
  pl.set(kHold16Y, to_16_16(y));
  pl.set(kHold16Z, to_16_16(z));
  pl.set(kHoldFacing, uint32_t(facing));
}
void hold_rest_clear(module_instance* m) {
  guest_rec pl = player(m);
  pl.set(kHoldRotX, 0);
  pl.set(kHoldRotZ, 0);
  pl.set(kapu::kPl00HoldAnim, 0);
}
// The player taken into the hold, held by a gimmick.
void player_held(module_instance* m) {
  guest_rec pl = player(m);
  pl.set(kapu::kPl00Mode, kPlayerHeld);
  pl.set(kapu::kPl00State, kPlayerHoldStep);
  set_player_bits(m, kLiftHoldsPlayer, 0);
}

// An arriving player stands on the exit lift, turned away from its facing.
void place_player_on_lift(module_instance* m, uint32_t work) {
  guest_rec w{m, work}, pl = player(m);
  const int32_t x = w.get(kW80PosX), y = w.get(kW80PosY), z = w.get(kW80PosZ);
  const int32_t facing = int32_t((uint32_t(w.get(kW80Facing)) & port::kAngleMask) ^ 0x800);
  pl.set(kapu::kPl00PosX, uint32_t(x));
  pl.set(kapu::kPl00PosY, uint32_t(y));
  pl.set(kapu::kPl00PosZ, uint32_t(z));
  hold_at(m, x, y, z, facing);
  pl.set(kapu::kPl00Heading, uint32_t(facing));
}

uint32_t where(guest_rec w) { return w.get(kLiftState) & kWhereBits; }
bool kind1(guest_rec w) { return w.get(kLiftState) >= kKind1; }
void set_where(guest_rec w, uint32_t n) { w.set(kLiftState, (w.get(kLiftState) & ~kWhereBits) | n); }
uint32_t up_slot(guest_rec w) { return w.get(kLiftIndex) != 0 ? kLiftUpHeight1 : kLiftUpHeight0; }
void set_slot(module_instance* m, uint32_t slot, int32_t v) { port::store_u16(m, slot, uint32_t(v)); }
int32_t slot(module_instance* m, uint32_t s) { return port::load_s16(m, s); }

void back_to_idle(guest_rec w) {
  w.set(kObjBehaviour, kIdle);
  w.set(kObjSubState, kStepExamine);
}

void sound(module_instance* m, uint32_t id, uint32_t work) { Sound_call2(m, id, work + kW80Pos); }

// The examined lift asks its question (or says why it does not work).
void examine_check(module_instance* m, uint32_t work) {
  guest_rec w{m, work}, pl = player(m);
  const uint32_t e = port::load_u16(m, work + kW80Facing.offset);
  const int32_t facing = pl.get(kapu::kPl00Heading);
  // QUIRK: the bounds are compared without wrapping, so a lift facing 1568
  // to 2527 can never be examined.
  if (!(int32_t((e + kExamineFrom) & port::kAngleMask) < facing &&
        facing < int32_t((e + kExamineTo) & port::kAngleMask)))
    return;
  if (pl.get(kapu::kPl00ExamineTarget) != work) return;
  w.set(kObjSubState, kStepAnswer);
  pl.set(kapu::kPl00ExamineTarget, 0);
  set_player_bits(m, kTalking, 0);
  const uint32_t s = stage(m);
  if (s == kStage0E || s == kStage14) MojiTaskExec2(m, kWindow, kMsgExitAsk);
  else if (w.get(kLiftState) == 0) MojiTaskExec2(m, kWindow, kMsgPlacedAsk);
  else if (!flag_set(m, kFlagLiftsWork)) MojiTaskExec2(m, kWindow, kMsgNotWorking);
}

// True once the windows are closed and the first answer was taken; another
// answer cancels.
// QUIRK: when the examine opened no question the answer is the last
// question's, so an earlier other answer cancels the start.
bool answer_is_first(module_instance* m, uint32_t work) {
  const uint32_t mask = load_u32(m, kapu::kMojiMask);
  if (mask & kapu::kMaskAnyOpen) return false;
  if ((mask & kapu::kMaskAnswer) == kAnswerFirst) return true;
  talk_off(m);
  guest_rec{m, work}.set(kObjSubState, kStepExamine);
  return false;
}

// The answered lift starts: the exit rise, a ride down with the player or
// an empty travel up. A refused hold tries again next frame.
void start(module_instance* m, uint32_t work) {
  guest_rec w{m, work}, pl = player(m);
  if (func_80042238(m, kPl00Work) == 0) return;
  if (lift_is_exit(m)) {
    w.set(kLiftCounter, kRiseStart);
    w.set(kObjBehaviour, kTravel);
    w.set(kLiftSpeed, uint32_t(-w.get(kLiftSpeed)));
    sound(m, kSoundTravelStart, work);
    return;
  }
  if (!flag_set(m, kFlagLiftsWork)) {
    talk_off(m);
    w.set(kObjSubState, kStepExamine);
    return;
  }
  if (where(w) != kUp) {
    w.set(kObjBehaviour, kTravel);
    w.set(kLiftSpeed, uint32_t(kTravelUpSpeed));
    sound(m, kSoundTravelStart, work);
    return;
  }
  func_80042238(m, kPl00Work);
  player_held(m);
  hold_at(m, pl.get(kapu::kPl00PosX), pl.get(kapu::kPl00PosY), pl.get(kapu::kPl00PosZ),
          pl.get(kapu::kPl00Heading));
  hold_rest_clear(m);
  if (!kind1(w)) {
    w.set(kObjBehaviour, kRide);
    w.set(kLiftSpeed, kRideSpeed);
    sound(m, kSoundRideStart, work);
  } else if (!flag_set(m, kFlagKind1Ridden)) {
    w.set(kLiftSpeed, kRideSpeed);
    Sce_flag_on(m, kFlagKind1Ridden);
    MojiTaskExec2(m, kWindow, kMsgKind1First);
    w.set(kObjBehaviour, kTextWait);
    pl.set(kHoldFacing, kKind1RideFacing);
  } else {
    w.set(kObjBehaviour, kRide);
    w.set(kLiftSpeed, kKind1RideSpeed);
    pl.set(kHoldFacing, kKind1RideFacing);
    sound(m, kSoundRideStart, work);
  }
}

// A moving ride frame: lift and held player down by the speed.
int32_t ride_step(module_instance* m, guest_rec w) {
  guest_rec pl = player(m);
  const int32_t s = w.get(kLiftSpeed);
  w.set(kW80PosY, uint32_t(w.get(kW80PosY) + s));
  pl.set(kHoldY, uint32_t(pl.get(kHoldY) + s));
  pl.set(kHold16Y, to_16_16(pl.get(kHoldY)));
  return w.get(kW80PosY);
}

// The end of a ride: the player let go and the lift idle.
void ride_end(module_instance* m, uint32_t work) {
  func_80042314(m, kPl00Work);
  talk_off(m);
  back_to_idle(guest_rec{m, work});
}

const exit_target& exit_target_of(module_instance* m) {
  const uint32_t s = stage(m);
  if (s == kStage14) return kExitFrom14;
  if (s == kStage0E) return kExitFrom0E;
  return port::load_u8(m, kLiftToStage13) != 0 ? kExitTo13 : kExitTo0A;
}

}  // namespace

bool lift_is_exit(module_instance* m) {
  const uint32_t s = stage(m);
  return s == kStage0E || s == kStage14 || port::load_u16(m, kapu::kStageByte) == kStage13Room0;
}

// The lift's set-up: matrix turned to its facing, its model and examine
// record; an ordinary lift takes its heights back from the status slots; an
// exit lift takes an arriving player standing on it down (or waits for the
// hold), else rests at its fixed height. Then its first frame at once.
uint32_t Ruin_lift_init(module_instance* m, const ruin_lift_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, pl = player(m);
  work80_matrix_reset(m, work);
  work80_setup_flags(m, work);
  w.set(kW80Facing, uint32_t(w.get(kLiftFacing16) * 16));
  RotMatrixYXZ(m, work + kW80Rot, work + kW80Matrix);
  func_8002F9C4(m, work, stage(m) == kStage0E ? kNoModelId : work + kLiftModelId.offset);
  w.set(kLiftIndex, w.get(kLiftCounter));
  if (!lift_is_exit(m)) {
    back_to_idle(w);
    w.set(kW80Examine, w.get(kLiftFacing16) == 0 ? c.examine_a : c.examine_b);
    w.set(kLiftBase, uint32_t(w.get(kW80PosY)));
    if (where(w) == kUp) {
      // A kind-1 lift left down: whatever kind it was placed as.
      if (const int32_t down = slot(m, kLiftDownHeight)) {
        w.set(kLiftState, kKind1Down);
        w.set(kW80PosY, uint32_t(down));
      }
    } else if (const int32_t up = slot(m, up_slot(w))) {
      w.set(kW80PosY, uint32_t(up));
      set_where(w, kUp);
    }
  } else {
    w.set(kW80Examine, c.examine_a);
    const bool arrival = where(w) == kPlaced && slot(m, kLiftArrivalHandled) == 0;
    if (arrival && pl.get(kapu::kPl00PosX) == w.get(kW80PosX) &&
        pl.get(kapu::kPl00PosZ) == w.get(kW80PosZ)) {
      place_player_on_lift(m, work);
      // The arrival waits in mode 0 until the player can be held.
      if (func_80042238(m, kPl00Work) != kHoldOk) return 0;
      if (pl.get(kapu::kPl00Mode) == kPlayerHeld) return 0;
      player_held(m);
      place_player_on_lift(m, work);
      hold_rest_clear(m);
      w.set(kObjBehaviour, kRide);
      w.set(kLiftSpeed, kExitSpeed);
      w.set(kLiftBase, func_80048EA4(m, work + kW80Pos, c.probe, kProbeRise, kProbeAnySlot));
      sound(m, kSoundRideStart, work);
      set_slot(m, kLiftArrivalHandled, 1);
    } else {
      back_to_idle(w);
      w.set(kW80PosY, uint32_t(stage(m) == kStage0E ? kExitRestY0E : kExitRestY));
      w.set(kLiftSpeed, kExitSpeed);
      if (arrival) set_slot(m, kLiftArrivalHandled, 1);
    }
  }
  w.set(kW80Colour, kW80ColourPlain);
  w.set(kObjState, 1);
  w.set(kLiftCounter, kSetupCounter);
  Ruin_lift_main(m, c, work);
  return 0;
}

// The lift's frame: its behaviour, then its draw-list entry.
uint32_t Ruin_lift_main(module_instance* m, const ruin_lift_copy& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  work80_draw(m, work);
  return 0;
}

// Idle: waits to be examined, then for the answer, then starts (exit rise,
// ride down or travel up). In stage 13 nothing happens while flag 1611 is
// set.
uint32_t Ruin_lift_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (stage(m) == kStage13 && flag_set(m, kFlagStage13LiftsOff)) return 0;
  const uint32_t sub_state = guest_rec{m, work}.get(kObjSubState);
  if (sub_state == kStepExamine) {
    examine_check(m, work);
    return 0;
  }
  if ((sub_state == kStepAnswer || !flag_set(m, kFlagLiftsWork)) && !answer_is_first(m, work)) return 0;
  start(m, work);
  return 0;
}

// Travelling without the player: the exit lift rises 111 frames and starts
// the fade; an ordinary lift goes up to its up height (kind 0: 736 above its
// base; kind 1: to its base) and keeps that height in its slot.
uint32_t Ruin_lift_travel(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (lift_is_exit(m)) {
    const uint32_t n = w.get(kLiftCounter);
    if (n == kRiseEnd) {
      func_80017C30(m, kFadeExit);
      w.set(kObjBehaviour, kExitRequest);
    } else {
      w.set(kLiftCounter, n - 1);
      w.set(kW80PosY, uint32_t(w.get(kW80PosY) + w.get(kLiftSpeed)));
    }
    return 0;
  }
  w.set(kW80PosY, uint32_t(w.get(kW80PosY) + w.get(kLiftSpeed)));
  const int32_t y = w.get(kW80PosY), b = w.get(kLiftBase);
  if (!kind1(w)) {
    if (int32_t(port::abs32(b - y)) < kKind0Rise) return 0;
    w.set(kObjBehaviour, kIdle);
    w.set(kW80PosY, uint32_t(b - kKind0Rise));
    talk_off(m);
    w.set(kObjSubState, kStepExamine);
    sound(m, kSoundTravelEnd, work);
    set_where(w, kUp);
    set_slot(m, up_slot(w), w.get(kW80PosY));
    return 0;
  }
  if (y > b) return 0;
  w.set(kObjBehaviour, kIdle);
  // QUIRK: 16-bit arithmetic; a lift meeting its base exactly stops 16
  // below it.
  w.set(kW80PosY, uint32_t(2 * y - b + kKind1Overshoot));
  talk_off(m);
  w.set(kObjSubState, kStepExamine);
  sound(m, kSoundTravelEnd, work);
  set_where(w, kUp);
  set_slot(m, kLiftDownHeight, 0);
  return 0;
}

// Riding down with the player held: the exit lift to the ground under it, a
// kind-0 lift to its base, a kind-1 lift 1120 down (moving only while the
// player faces 2047); then the player is let go.
uint32_t Ruin_lift_ride(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t base = w.get(kLiftBase);
  if (lift_is_exit(m) || !kind1(w)) {
    const int32_t y = ride_step(m, w);
    if (base > y) return 0;
    ride_end(m, work);
    if (lift_is_exit(m)) {
      w.set(kW80PosY, uint32_t(base));
    } else {
      set_where(w, kDown);
      set_slot(m, up_slot(w), 0);
    }
    sound(m, kSoundRideEnd, work);
    return 0;
  }
  if (player(m).get(kapu::kPl00Heading) == kKind1RideFacing) ride_step(m, w);
  if (int32_t(port::abs32(w.get(kW80PosY) - base)) < kKind1Drop) return 0;
  ride_end(m, work);
  set_slot(m, kLiftDownHeight, w.get(kW80PosY));
  set_where(w, kDown);
  sound(m, kSoundRideEnd, work);
  return 0;
}

// Asks the game for the exit's stage change (the lift has faded already).
uint32_t Ruin_lift_exit_request(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec req{m, kapu::kStageChangeReq}, w{m, work};
  req.set(kapu::kScrRequest, kRequestLift);
  sound(m, kSoundTravelEnd, work);
  const exit_target& t = exit_target_of(m);
  req.set(kapu::kScrStage, t.stage);
  req.set(kapu::kScrRoom, t.room);
  req.set(kapu::kScrTargetX, uint32_t(t.x));
  req.set(kapu::kScrTargetY, uint32_t(t.y));
  req.set(kapu::kScrTargetZ, uint32_t(t.z));
  req.set(kapu::kScrFacingAfter, uint32_t(t.facing));
  req.set(kapu::kScrKeepPlace, kRequestTakesTarget);
  req.set(kArrivalFade, kArrivalFadeType);
  req.set(kDepartureFade, kNoFade);
  w.set(kObjBehaviour, w.get(kObjBehaviour) + 1);
  return 0;
}

// Waits until the game has reached its change step and no fade runs, then
// lets the change go ahead and the player go.
uint32_t Ruin_lift_exit_wait(module_instance* m, uint32_t) {
  fn_frame f(m);
  guest_rec req{m, kapu::kStageChangeReq};
  if (req.get(kapu::kScrRequest) == kRequestReached && port::load_u16(m, kapu::kFadeRunning) == 0) {
    req.set(kapu::kScrRequest, kRequestGo);
    func_80042314(m, kPl00Work);
  }
  return 0;
}

// A kind-1 lift's first ride: once message 19 is closed the ride starts,
// with message 27.
uint32_t Ruin_lift_text_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> kWindow)) return 0;
  guest_rec w{m, work};
  w.set(kObjBehaviour, kRide);
  w.set(kLiftSpeed, kKind1RideSpeed);
  sound(m, kSoundRideStart, work);
  MojiTaskExec2(m, kWindow, kMsgKind1Ride);
  return 0;
}

}  // namespace stage_common
