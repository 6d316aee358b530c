// The player's hit states: the flinch (state 11), a push along the heading
// that slides to a stop, and the knock-down (state 12), a throw up and back
// with a hard landing that costs life, then either getting up with a blink
// of invulnerability or dying. Both end in the landing of state 8.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The voice the hit cuts off, and the hit sounds.
constexpr uint32_t kHitVoice = 22;
constexpr uint32_t kSoundFlinch = 151;
constexpr uint32_t kSoundKnockdown = 152;
constexpr uint32_t kSoundThud = 153;

// Face cells during the hit (cell 1 on both face parts).
constexpr uint32_t kFaceHurt = 0x0101;

constexpr int32_t kFlinchPush = 512;
constexpr int32_t kFlinchBrake = 64;
constexpr int32_t kThrowBack = -512;
constexpr int32_t kThrowUp = -352;
constexpr uint32_t kThrowWord = 0x0000FEA0;  // word +70: vertical -352, side 0
constexpr uint32_t kThrowRestartFrame = 6;   // where a knock-down by accumulated damage starts
constexpr uint32_t kUntouchable = 255;

// The hard landing: its cost, the HUD's leave to charge it, and the jolt
// of the view around the player.
constexpr uint32_t kLandingCost = 8;
constexpr int32_t kJoltAmount = 30;
constexpr uint32_t kJoltNear = 1024;
constexpr uint32_t kJoltFar = 10240;

// Getting up: the blink.
constexpr uint32_t kBlinkAfterHit = 0x3001;  // byte +272 = 1, byte +273 = 48 frames
constexpr uint32_t kModeDying = 2;           // halfword +8: mode 2, state 0

// Animations.
constexpr uint32_t kAnimFlinchBack = 32;
constexpr uint32_t kAnimFlinchForward = 33;
constexpr uint32_t kAnimThrown = 34;
constexpr uint32_t kAnimBounce = 35;
constexpr uint32_t kAnimHardLanding = 36;
constexpr uint32_t kAnimGetUpBounced = 37;
constexpr uint32_t kAnimGetUp = 41;

// The hit is felt: the voice it cuts off, its sound, the view snapped back
// to the follow camera (default pitch and distance, no transition, normal
// style, follow height, follow kind), the aim pitch cleared, and the state
// steps on.
void hit_felt(module_instance* m, uint32_t w, uint32_t sound) {
  SsUtKeyOffV(m, kHitVoice);
  Sound_call(m, sound, 0, 0);
  guest_rec c{m, kCameraWork};
  c.set(kCamPitch, kCamDefaultPitch);
  c.set(kCamDist, kCamDefaultDist);
  c.set(kCamCounter, kCamNoTransition);
  c.set(kCamStyle, 0);
  c.set(kCamHeight, kCamFollowHeight);
  c.set(kCamKind, 0);
  guest_rec pl{m, w};
  pl.set(kPl00AimPitch, 0);
  Pl00_sub_add(pl, 1);
}

// The flinch's slide: brakes the push by 64; at a standstill it goes on to
// sub-state `next` without moving.
// QUIRK: a slide that starts at a standstill (the push ran out in
// sub-state 1 before the animation's event frame) brakes past 0 and slides
// the other way until the 16-bit speed wraps back to 0
// (Pl00HitStatesTest.TheEventFrameLetsTheSlideRunOnToItsEnd).
void slide(module_instance* m, uint32_t w, uint32_t next) {
  guest_rec pl{m, w};
  int32_t brake = pl.get(kPl00Param) != 0 ? -kFlinchBrake : kFlinchBrake;
  pl.set(kPl00Speed, uint32_t(pl.get(kPl00Speed) + brake));
  if (pl.get(kPl00Speed) != 0) {
    Pl00_move_at_speeds(m, w);
    return;
  }
  pl.set(kPl00SubState, next);
  pl.set(kPl00Speed, 0);
}

// The end of a knock-down: with negative life the player starts dying;
// otherwise it gets up with animation `anim`, the body's turn folded into
// the heading, the camera asked back, and 48 frames of blinking.
void get_up(module_instance* m, uint32_t w, uint32_t anim) {
  guest_rec pl{m, w};
  if (pl.get(kPl00Life) < 0) {
    pl.set(kPl00ModeState, kModeDying);
    return;
  }
  Pl00_anim_req(m, w, anim, 0, 1);
  pl.set(kPl00Quadrant, 0);
  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) - pl.get(kPl00HeadOffset)));
  pl.set(kPl00HeadOffset, 0);
  Camera_req_add(m, kCamReqHang);
  // A life gauge still lit or lighting up fades out, unless life ran out.
  guest_rec hud{m, kHudLife};
  uint32_t gauge = hud.get(kHwMode);
  if (hud.get(kHwHold) != 1 && (gauge == kLifeLit || gauge == kLifeFadingIn)) {
    hud.set(kHwMode, kLifeFadingOut);
    hud.set(kHwFade, kLifeFadeOutSteps);
  }
  pl.set(kPl00StateSub, kLandingStateSub);
  pl.set(kPl00FaceCells, 0);
  pl.set(kPl00HitDirU, 0);
  pl.set(kPl00InvulnBlink, kBlinkAfterHit);
}

}  // namespace

// State 11: pushed forward (+11 set) or back along the heading, sliding to a
// stop; from the animation's event frame the slide runs on to its end.
uint32_t Pl00_flinch_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const bool forward = pl.get(kPl00Param) != 0;
  switch (pl.get(kPl00SubState)) {
    case 0:
      Pl00_anim_req(m, w, forward ? kAnimFlinchForward : kAnimFlinchBack, 0, 1);
      pl.set(kPl00SkateCount, 0);
      pl.set(kPl00FaceCells, kFaceHurt);
      pl.set(kPl00VSideWord, 0);
      pl.set(kPl00Speed, uint32_t(forward ? kFlinchPush : -kFlinchPush));
      Pl00_shot_enable_off(m, w);
      Pl00_move_at_speeds(m, w);
      hit_felt(m, w, kSoundFlinch);
      break;
    case 1:
      if (pl.get(kPl00FrameEvent) != kFrameEventEnd) {
        slide(m, w, 2);
        break;
      }
      pl.set(kPl00SubState, 2);
      [[fallthrough]];
    case 2:
      slide(m, w, 3);
      break;
    case 3:
      if (!Pl00_anim_ended(pl)) break;
      pl.set(kPl00FaceCells, 0);
      pl.set(kPl00HitDirU, 0);
      pl.set(kPl00StateSub, kLandingStateSub);
      break;
    default:
      break;
  }
  return 0;
}

// State 12: thrown up and back, a bounce or a hard landing that costs 8
// life (spared by stagger resistance or the HUD's countdown), then getting
// up or, with negative life, dying. Sub-state 1 starts the throw at frame 6.
uint32_t Pl00_knockdown_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t sub = pl.get(kPl00SubState);
  switch (sub) {
    case 0:
    case 1:
      Pl00_anim_req(m, w, kAnimThrown, sub == 1 ? kThrowRestartFrame : 0, 1);
      pl.set(kPl00Speed, uint32_t(kThrowBack));
      Pl00_shot_enable_off(m, w);
      pl.set(kPl00SkateCount, 0);
      pl.set(kPl00FaceCells, kFaceHurt);
      pl.set(kPl00InvulnU, kUntouchable);
      pl.set(kPl00Airborne, 1);
      pl.set(kPl00VSideWord, kThrowWord);
      Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), uint32_t(kThrowUp), 0);
      hit_felt(m, w, kSoundKnockdown);
      break;
    case 2:
      if (pl.get(kPl00Airborne) != 0) {
        if (pl.get(kPl00FrameEvent) == kFrameEventEnd) pl.set(kPl00SubState, 4);
        pl.set(kPl00VSpeed, uint32_t(pl.get(kPl00VSpeed) + kPl00Gravity));
        Pl00_move_at_speeds(m, w);
      } else {
        Pl00_anim_req(m, w, kAnimBounce, 0, 1);
        Sound_call(m, kSoundThud, 0, 0);
        Pl00_sub_add(pl, 1);
      }
      break;
    case 3:
      if (Pl00_anim_ended(pl)) get_up(m, w, kAnimGetUpBounced);
      break;
    case 4:
      if (pl.get(kPl00Airborne) != 0) {
        pl.set(kPl00VSpeed, uint32_t(pl.get(kPl00VSpeed) + kPl00Gravity));
        Pl00_move_at_speeds(m, w);
        break;
      }
      Pl00_anim_req(m, w, kAnimHardLanding, 0, 1);
      if (Hud_life_state(m, kLandingCost) != 0 && pl.get(kPl00StaggerU) == 0)
        pl.set(kPl00Life, uint32_t(pl.get(kPl00Life) - int32_t(kLandingCost)));
      Swing_Camera2(m, kJoltAmount, kJoltNear, kJoltFar, w + kPl00Pos);
      Sound_call(m, kSoundThud, 0, 0);
      Pl00_sub_add(pl, 1);
      break;
    case 5:
      if (Pl00_anim_ended(pl)) get_up(m, w, kAnimGetUp);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_hit_states,
    PORT_FN(0x8003E6B0, Pl00_flinch_act),
    PORT_FN(0x8003E860, Pl00_knockdown_act))
