// Scene holds of the player: the hold requests and release that event scenes
// and stage code call, the scene-hold and dead-player mode routines, the
// scripted action routines stage code selects (a fall, a pose, four single
// animations), and the set-up of a marker work at a model part of a work.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include "src/kapu_vex.exe/code_80027678/model_edits.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The player's two face sets.
constexpr uint32_t kFaceCellZero = 0;

// The two sound voices that carry the player's looping sounds.
constexpr uint32_t kLoopVoiceA = 22;
constexpr uint32_t kLoopVoiceB = 23;

// Player fields of the holds.
constexpr uint32_t kHoldPlacePos16Z = kPl00PlacePos16 + kVecZ.offset;  // saved copy of +36..+43
constexpr uint32_t kHitFieldsBytes = 16;  // hit flags, mask and source
constexpr uint32_t kNoHoldAnim = 255;
constexpr uint32_t kSoundFootstep = 144;

// Modes (byte +8) and the words the holds store.
constexpr uint32_t kModePlay = 1;
constexpr uint32_t kModeHold = 3;
constexpr uint32_t kPlayStandWord = 1;  // mode 1, state 0, sub-state 0, parameter 0
constexpr uint32_t kAliveVisible = 3;
constexpr uint32_t kAlive = 1;
constexpr uint32_t kAimModeNormal = 0;
constexpr uint32_t kStHang = 13;
constexpr uint32_t kHangClimbing = 2;   // hang sub-state moved on by a hold
constexpr uint32_t kHangHeldOff = 6;
constexpr uint32_t kSceneHoldOn = 255;

// Steps of the hold mode (byte +9).
constexpr uint32_t kHoldSave = 0;
constexpr uint32_t kHoldEnter = 1;
constexpr uint32_t kHoldFrame = 2;
constexpr uint32_t kHoldRelease = 3;

// Steps of the dead mode.
constexpr uint32_t kDeadStart = 0;
constexpr uint32_t kDeadStarted = 1;

// Scripted animations.
constexpr uint32_t kAnimSceneFall = 128;
constexpr uint32_t kAnimPoseA = 48;
constexpr uint32_t kAnimPoseB = 49;

// The marker work: class 128, subtype 2, running and drawn, and the part
// position it copies.
constexpr uint32_t kMarkerClassSubtype = 640;
constexpr uint32_t kMarkerFlags = 7;
constexpr uint32_t kMarkerPoint = 56;

void copy8(module_instance* m, uint32_t dst, uint32_t src) {
  store_u32(m, dst, load_u32(m, src));
  store_u32(m, dst + 4, load_u32(m, src + 4));
}

// Keeps the player at its saved transform; the previous-frame copies take
// the values from before the restore.
void hold_transform(module_instance* m, uint32_t w) {
  guest_rec pl{m, w};
  copy8(m, w + kPl00PrevPos, w + kPl00Pos);
  copy8(m, w + kPl00PrevPos16X, w + kPl00Pos16);
  copy8(m, w + kPl00Pos16, w + kPl00PlacePos16);
  copy8(m, w + kPl00PrevRot, w + kPl00Rot);
  copy8(m, w + kPl00Rot, w + kPl00PlaceRot);
  pl.set(kPl00AnimRun, pl.get(kPl00AnimReq));
  copy8(m, w + kPl00Pos, w + kPl00PlacePos);
  copy8(m, w + kPl00PrevPos16Z, w + kPl00Pos16Z.offset);
  copy8(m, w + kPl00Pos16Z.offset, w + kHoldPlacePos16Z);
}

// One frame of the scene hold: the frozen transform, the action flags, the
// animation stage code asked for (once the same one has run out), footsteps.
void hold_frame(module_instance* m, uint32_t w, uint32_t flags) {
  guest_rec pl{m, w};
  hold_transform(m, w);
  pl.set(kPl00ActionFlags, flags);
  const uint32_t want = pl.get(kPl00HoldAnim);
  if (want != kNoHoldAnim &&
      !(want == pl.get(kPl00AnimReq) && pl.get(kPl00FrameEnd) != kFrameLast)) {
    Pl00_anim_req(m, w, want, 0, 1);
    pl.set(kPl00HoldAnim, kNoHoldAnim);
  }
  if (pl.get(kPl00FrameEvent) & kFrameEventFootstep) Sound_call(m, kSoundFootstep, 0, 0);
  func_80051BAC(m, w);
}

// Starts scripted animation n once (sub-state 0 -> 1).
void scene_anim_once(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) != 0) return;
  Pl00_anim_req(m, w, n, 0, 1);
  pl.set(kPl00SubState, 1);
}

}  // namespace

// Puts player 0 on hold for a scene: 1, or 0 when the player is dead
// (negative life).
uint32_t func_80042208(module_instance* m) {
  fn_frame f(m);
  guest_rec pl{m, kPl00Work};
  if (pl.get(kPl00Life) < 0) return 0;
  pl.set(kPl00SceneHold, 1);
  return 1;
}

// Asks for a scene hold of a player work: marks it held and cuts its input at
// once; 1 when the player is quiet (not in play, in the hold mode, or
// standing or aiming without a shot), 0 while the caller must try again.
uint32_t func_80042238(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  pl.set(kPl00SceneHold, kSceneHoldOn);
  pl.set(kPl00ActionFlags, pl.get(kPl00ActionFlags) | kActInputCut);
  bool quiet = true;
  if (pl.get(kPl00Flags) & kAlive) {
    const uint32_t mode = pl.get(kPl00Mode);
    if (mode != kModeHold) {
      // QUIRK: a player in any other mode (dead, or not yet set up) is never
      // quiet, so a caller that waits for the hold waits for ever.
      if (mode != kModePlay) return 0;
      const uint32_t st = pl.get(kPl00State);
      const bool calm = st == kStStand || (st == kStAim && load_u8(m, kPlAimMode) != kAimModeNormal);
      quiet = calm && pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0;
      if (!quiet) {
        if (st == kStHang && pl.get(kPl00SubState) == kHangClimbing) pl.set(kPl00SubState, kHangHeldOff);
        return 0;
      }
    }
  }
  pl.set(kPlTurnStep, 0);
  SsUtKeyOffV(m, kLoopVoiceA);
  SsUtKeyOffV(m, kLoopVoiceB);
  return 1;
}

// Ends a scene hold: the face back to cell 0, hits and hold cleared, and the
// work back in running order (in the hold mode, the mode's release step).
uint32_t func_80042314(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  Model_poly_set(m, kFaceSet1, kFaceCellZero);
  Model_poly_set(m, kFaceSet2, kFaceCellZero);
  pl.set(kPl00Blink, 0);
  pl.set(kPl00SceneHold, 0);
  clear_bytes(m, w + kPl00HitFlags.offset, kHitFieldsBytes);
  pl.set(kPl00Damage, 0);
  pl.set(kPl00HitDirU, 0);
  pl.set(kPl00FaceCells, 0);
  if (pl.get(kPl00Flags) & kAlive) {
    pl.set(kPl00RunFlags, kAliveVisible);
    pl.set(kPl00Flags, kAliveVisible);
    if (pl.get(kPl00Mode) == kModeHold) {
      pl.set(kPl00State, kHoldRelease);
      return 0;
    }
  }
  pl.set(kPl00ActionFlags, kActFrameBit);
  return 0;
}

// The scene-hold mode: saves the transform on its first frame, then keeps
// the player frozen there playing the animations stage code asks for, until
// the release step returns it to normal play with shots allowed.
uint32_t Pl00_hold_mode(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00State)) {
    case kHoldSave:
      pl.set(kPl00HoldAnim, kNoHoldAnim);
      copy8(m, w + kPl00PlacePos, w + kPl00Pos);
      copy8(m, w + kPl00PlacePos16, w + kPl00Pos16);
      copy8(m, w + kPl00PlaceRot, w + kPl00Rot);
      copy8(m, w + kHoldPlacePos16Z, w + kPl00Pos16Z.offset);
      [[fallthrough]];
    case kHoldEnter:
      Pl00_shot_enable_off(m, w);
      pl.set(kPl00State, kHoldFrame);
      hold_frame(m, w, kActInputCut);
      return 0;
    case kHoldFrame:
      hold_frame(m, w, pl.get(kPl00ActionFlags) & ~kActFrameBit);
      return 0;
    case kHoldRelease:
      pl.set(kPl00ShotEnable, pl.get(kPl00ShotEnable) | kShotAllowed);
      pl.set(kPl00ActionFlags, kActFrameBit);
      pl.set(kPl00ModeWord, kPlayStandWord);
      func_80051BAC(m, w);
      return 0;
    default:
      func_80051BAC(m, w);
      return 0;
  }
}

// The dead player's mode: the body keeps moving under the object step, and
// on its first frame the game switches to the game-over sub-mode.
uint32_t Pl00_dead_mode(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  copy8(m, w + kPl00PrevRot, w + kPl00Rot);
  pl.set(kPl00AnimRun, pl.get(kPl00AnimReq));
  pl.set(kPl00PrevLife, uint32_t(pl.get(kPl00Life)));
  pl.set(kPl00PrevAirborne, pl.get(kPl00Airborne));
  pl.set(kPl00PrevRiding, pl.get(kPl00Riding));
  func_8004B414(m, w);
  copy8(m, w + kPl00PrevPos, w + kPl00Pos);
  copy8(m, w + kPl00PrevPos16X, w + kPl00Pos16);
  copy8(m, w + kPl00PrevPos16Z, w + kPl00Pos16Z.offset);
  if (pl.get(kPl00State) == kDeadStart) {
    guest_rec status = game_status(m);
    status.set(kStatusSubMode, kSubGameOver);
    status.set(kStatusStep, 0);
    pl.set(kPl00State, kDeadStarted);
  }
  return 0;
}

// A scripted fall: pose 128, held at the saved transform until stage code
// moves on, then a knock-down.
uint32_t Pl00_scene_fall_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0:
      Pl00_anim_req(m, w, kAnimSceneFall, 0, 1);
      pl.set(kPl00SubState, 1);
      break;
    case 1:
      hold_transform(m, w);
      break;
    case 2:
      pl.set(kPl00StateSub, kStKnockdown);
      break;
    default:
      break;
  }
  return 0;
}

// A scripted pose: pose 48 until stage code moves on, then pose 49 to its
// last frame, then standing.
uint32_t Pl00_scene_pose_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0:
      Pl00_anim_req(m, w, kAnimPoseA, 0, 1);
      pl.set(kPl00SubState, 1);
      break;
    case 2:
      Pl00_anim_req(m, w, kAnimPoseB, 0, 1);
      pl.set(kPl00SubState, 3);
      break;
    case 3:
      if (pl.get(kPl00FrameEnd) == kFrameLast) {
        pl.set(kPl00State, kStStand);
        pl.set(kPl00SubState, 0);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Scripted animation N, started once; the game has one such routine for
// each of the animations 51 to 54.
template <uint32_t N>
uint32_t Pl00_scene_anim_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  scene_anim_once(m, w, N);
  return 0;
}

// Sets up marker work b (class 128, subtype 2, running and drawn) at the
// model part of work a that half of a's sub-state names.
uint32_t Pl00_part_marker_init(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m);
  guest_rec marker{m, b};
  marker.set(kObjClassSubtype, kMarkerClassSubtype);
  marker.set(kObjFlags, kMarkerFlags);
  const uint32_t part = guest_rec{m, a}.get(kPl00SubState) / 2;
  copy8(m, b + kMarkerPoint, a + kPl00PartPos + 8 * part);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_holds,
    PORT_FN(0x8003F288, Pl00_scene_fall_act),
    PORT_FN(0x8003F3E8, Pl00_scene_pose_act),
    PORT_FN(0x8003F498, Pl00_scene_anim_act<51>),
    PORT_FN(0x8003F4E8, Pl00_scene_anim_act<52>),
    PORT_FN(0x8003F538, Pl00_scene_anim_act<53>),
    PORT_FN(0x8003F588, Pl00_scene_anim_act<54>),
    PORT_FN(0x80041AB0, Pl00_dead_mode),
    PORT_FN(0x80041B8C, Pl00_hold_mode),
    PORT_FN(0x80042208, func_80042208),
    PORT_FN(0x80042238, func_80042238),
    PORT_FN(0x80042314, func_80042314),
    PORT_FN(0x800424D4, Pl00_part_marker_init))
