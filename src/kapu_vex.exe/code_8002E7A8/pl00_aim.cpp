// The player's aim state (state 14): the player stands and aims, either
// automatically at the current target (turning toward it and pitching the
// view after it) or by hand (the forward and back masks pitch the view, the
// side groups turn the player). The view pitch drives the camera's look.
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Globals the aim reads.
constexpr uint32_t kHudShownWeapon = 0x02;
constexpr uint32_t kAimAutoOff = 0x800C1B66;     // non-zero: never aim automatically
constexpr uint32_t kAimPitchSwap = 0x800C1B65;   // non-zero: the back mask pitches up

// Aim modes (Pl_aim_mode).
constexpr uint32_t kAimModeNormal = 0;
constexpr uint32_t kAimModeAlways = 1;

// Player fields of the aim.
constexpr port::field<int16_t> kAimHeading{266};   // heading toward the target
constexpr port::field<int16_t> kAimPitchSpeed{268};   // pitch speed by hand
// The quick turn's rate field is the automatic aim's pitch speed here.
constexpr port::field<int16_t> kAimAutoPitchSpeed = kPl00QuickTurnRate;

// Automatic aim: turning and pitching.
constexpr int32_t kAimSnap = 128;        // closer than this, the heading snaps
constexpr int32_t kAimTurnSpeed = 128;
constexpr int32_t kPitchLevel = 3072;    // the pitch angle of a level line
constexpr int32_t kAutoPitchAccel = 4;
constexpr int32_t kAutoPitchSpeedMax = 64;
constexpr int32_t kAutoPitchLimit = 448;
constexpr int32_t kManualPitchLimit = 512;

// Aim by hand: pitch and turn rates.
constexpr int32_t kManualPitchAccel = 2;
constexpr int32_t kManualPitchSpeedMax = 64;
constexpr uint32_t kManualTurnAccel = 4;
constexpr uint32_t kManualTurnSpeedMax = 72;

// Animations of the aim.
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimTurn = 13;

// One pitch step of the automatic aim toward v.
int32_t auto_pitch_step(guest_rec pl, int32_t v) {
  int32_t w = pl.get(kPl00AimPitch);
  if (v == w) {
    pl.set(kAimAutoPitchSpeed, 0);
    return v;
  }
  int32_t s = pl.get(kAimAutoPitchSpeed);
  if (w < v) {
    s = s < 0 ? 0 : std::min(s + kAutoPitchAccel, kAutoPitchSpeedMax);
    pl.set(kAimAutoPitchSpeed, uint32_t(s));
    w = s < v - w ? w + s : v;
    pl.set(kPl00AimPitch, uint32_t(std::min(w, kAutoPitchLimit)));
  } else {
    s = s > 0 ? 0 : std::max(s - kAutoPitchAccel, -kAutoPitchSpeedMax);
    pl.set(kAimAutoPitchSpeed, uint32_t(s));
    w = v - w < s ? w + s : v;
    pl.set(kPl00AimPitch, uint32_t(std::max(w, -kAutoPitchLimit)));
  }
  return pl.get(kPl00AimPitch);
}

}  // namespace

// 1 when the player aims by hand: always with the automatic aim switched
// off; in aim mode 0 while the quick-turn mask is held; in aim mode 1
// unless the aim mask is held; never in the other modes.
uint32_t Pl00_aim_manual(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (load_u8(m, kAimAutoOff) != 0) return 1;
  const uint32_t held = pl.get(kPl00Held);
  switch (load_u8(m, kPlAimMode)) {
    case kAimModeAlways:
      return (held & pl.get(kPl00BtnAim)) ? 0 : 1;
    case kAimModeNormal:
      return (held & pl.get(kPl00BtnQuickTurn)) ? 1 : 0;
    default:
      return 0;
  }
}

// Turns the player toward the target heading by a fixed speed, or snaps onto
// it when the difference d is small; with `flag` the body plays the turn or
// the standing animation.
// QUIRK: the heading is not reduced to 12 bits after the turn.
uint32_t Pl00_aim_turn(module_instance* m, uint32_t w, int32_t d, uint32_t flag) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (d > -kAimSnap && d < kAimSnap) {
    pl.set(kPlTurnStep, 0);
    pl.set(kPl00Heading, uint32_t(pl.get(kAimHeading)));
    if (flag != 0) Pl00_anim_req(m, w, kAnimStand, 0, 0);
    return 0;
  }
  pl.set(kPlTurnStep, uint32_t(d <= 0 ? kAimTurnSpeed : -kAimTurnSpeed));
  if (flag != 0) Pl00_anim_req(m, w, kAnimTurn, 0, 0);
  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) + pl.get(kPlTurnStep)));
  return 0;
}

// One pitch step by hand: toward up while the `up` mask is held, else down;
// a reversal first stops, the speed grows by a up to max, the pitch stays
// within +-512.
uint32_t Pl00_aim_pitch_step(module_instance* m, uint32_t w, int32_t a, int32_t max, uint32_t up) {
  fn_frame f(m);
  guest_rec pl{m, w};
  int32_t s = pl.get(kAimPitchSpeed);
  if (pl.get(kPl00Held) & up) {
    s = s < 0 ? 0 : std::min(s + a, max);
    pl.set(kAimPitchSpeed, uint32_t(s));
    pl.set(kPl00AimPitch, uint32_t(std::min(pl.get(kPl00AimPitch) + s, kManualPitchLimit)));
  } else {
    s = s > 0 ? 0 : std::max(s - a, -max);
    pl.set(kAimPitchSpeed, uint32_t(s));
    pl.set(kPl00AimPitch, uint32_t(std::max(pl.get(kPl00AimPitch) + s, -kManualPitchLimit)));
  }
  return 0;
}

// Pitches the view by the forward and back masks (exchanged by the pitch
// option); with neither held the pitch speed stops.
uint32_t Pl00_aim_pitch_by_pad(module_instance* m, uint32_t w, int32_t a, int32_t max) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t forward = pl.get(kPl00BtnForward), back = pl.get(kPl00BtnBack);
  if ((pl.get(kPl00Held) & (forward | back)) == 0) {
    pl.set(kAimPitchSpeed, 0);
    return 0;
  }
  Pl00_aim_pitch_step(m, w, a, max, load_u8(m, kAimPitchSwap) != 0 ? back : forward);
  return 0;
}

// Turns the player by hand while exactly one of the two side groups is held
// (the result of the turn step), else stops the turn (result 0); with `flag`
// the body plays the turn or the standing animation.
uint32_t Pl00_aim_turn_by_pad(module_instance* m, uint32_t w, uint32_t a, uint32_t max, uint32_t flag) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t group3 = pl.get(kPl00BtnSide3) | pl.get(kPl00BtnTurn3);
  const bool side1 = (held & (pl.get(kPl00BtnSide1) | pl.get(kPl00BtnTurn1))) != 0;
  const bool side3 = (held & group3) != 0;
  if (side1 != side3) {
    if (flag != 0) Pl00_anim_req(m, w, kAnimTurn, 0, 0);
    return Pl00_turn_step(m, w, a, max, group3);
  }
  if (flag != 0) Pl00_anim_req(m, w, kAnimStand, 0, 0);
  pl.set(kPlTurnStep, 0);
  return 0;
}

// The aim state's control: fire requests, and back to standing once the aim
// mask is let go (never in aim mode 1).
uint32_t Pl00_control_aim(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  Pl00_fire_request(m, w, 0);
  if (load_u8(m, kPlAimMode) == kAimModeAlways || (held & pl.get(kPl00BtnAim))) return 0;
  pl.set(kPl00SubParam, 0);
  pl.set(kPl00State, kStStand);
  Camera_mode_toggle(m);
  pl.set(kPl00AimPitch, 0);
  return 0;
}

// The aim state's action: turns and pitches toward the current target, or
// by the pad when aiming by hand, and hands the pitch to the camera.
uint32_t Pl00_aim_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) == 0) {
    pl.set(kAimAutoPitchSpeed, 0);
    pl.set(kPl00AimWord, 0);
    pl.set(kPl00SideSpeed, 0);
    pl.set(kPl00SpeedWord, 0);
    pl.set(kPl00SubState, 1);
  }
  const uint32_t target = load_u32(m, kInteractTarget);
  if (target != 0 && (load_u8(m, kHudDrawn) & kHudShownWeapon) && Pl00_aim_manual(m, w) == 0) {
    pl.set(kAimHeading, Heading_atan2(m, w + kPl00Pos, target + kObjPos) & kAngleMask);
    int32_t d = pl.get(kPl00Heading) - pl.get(kAimHeading);
    if (d > kHalfTurn) d -= kFullTurn;
    if (d < -kHalfTurn) d += kFullTurn;
    if (pl.get(kPl00Shot) < kShotRunning)
      Pl00_aim_turn(m, w, d, 1);
    else if (Pl00_fire_hold_blocks_walk(m, w) != 1)
      Pl00_aim_turn(m, w, d, 0);
    int32_t v = int32_t(Pitch_atan2(m, w + kPl00Pos, target + kObjPos)) - kPitchLevel;
    Camera_param_set(m, auto_pitch_step(pl, v));
    return 0;
  }
  Pl00_aim_pitch_by_pad(m, w, kManualPitchAccel, kManualPitchSpeedMax);
  Camera_param_set(m, pl.get(kPl00AimPitch));
  pl.set(kAimAutoPitchSpeed, 0);
  if (pl.get(kPl00Shot) < kShotRunning)
    Pl00_aim_turn_by_pad(m, w, kManualTurnAccel, kManualTurnSpeedMax, 1);
  else if (Pl00_shot_blocks_turn(m, w) == 1)
    pl.set(kPlTurnStep, 0);
  else
    Pl00_aim_turn_by_pad(m, w, kManualTurnAccel, kManualTurnSpeedMax, 0);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_aim,
    PORT_FN(0x8003EEC0, Pl00_aim_act),
    PORT_FN(0x8003F188, Pl00_aim_turn),
    PORT_FN(0x8003F224, Pl00_aim_manual),
    PORT_FN(0x80040224, Pl00_control_aim),
    PORT_FN(0x80041EF4, Pl00_aim_pitch_by_pad),
    PORT_FN(0x80041F54, Pl00_aim_pitch_step),
    PORT_FN(0x80042094, Pl00_aim_turn_by_pad))
