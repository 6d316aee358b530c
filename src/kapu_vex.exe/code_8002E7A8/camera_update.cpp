// The camera's per-frame step: queued requests, the follow camera's
// sub-modes, transitions, the wall-dependent follow distance, the blend
// view and the alternate view.
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_camera.h"

namespace kapu {
namespace {

// Steps the camera once a frame and hands the result to Camera_view_set. Camera_update serves one
// queued request, then takes the event path, the alternate view, or a sub-mode that edits target,
// yaw and distance before build_view uses them. The helpers share the record at kCameraWork and a
// few globals for speed, hold and ramp that must survive between frames. Requests come first
// because they can change the sub-mode or replace the whole record. Angles run 4096 to a turn and
// may be stored outside 0..4095, so the turning code masks them before comparing.
constexpr uint32_t kPl00TurnStep = kPl00Work + 180;

// Newly pressed buttons of the two pad records.
constexpr uint32_t kPad1AltViewBit = 0x0001;
constexpr uint32_t kPad2PressedHigh = 0x800C0D93;
constexpr uint32_t kPad2FollowBit = 0x04;

enum : uint32_t {
  kSubFollow = 0,
  kSubHold = 1,
  kSubObject = 2,
  kSubObjectFixed = 3,
  kSubTurnBack = 4,
  kSubBehind = 5,
  kSubSaved = 6,
};
enum : uint32_t { kReqFollow = 1, kReqTurnBack = 2, kReqSave = 3, kReqRestore = 4 };

constexpr uint32_t kStyleAlt = 1, kStyleLook = 3;
constexpr uint32_t kKindReturn = 2;
constexpr int32_t kTurnStepLimit = 72;
constexpr int32_t kTurnSpeedRise = 6;
constexpr int32_t kCatchUpSpeed = 128, kCatchUpAngle = 512, kMinSpeed = 24;
constexpr int32_t kYawLag = 512;
constexpr int32_t kFollowStep = 10;
constexpr int32_t kFollowNear = 512, kFollowFar = 768;
constexpr uint32_t kWallHoldFrames = 60;
constexpr uint32_t kAnyKind = 0xFFFF;
constexpr int32_t kTurnBackStep = 96;
constexpr uint32_t kLiftFall = 10;
constexpr int32_t kBlendScale = 256;
constexpr uint32_t kTransitionShift = 6;
constexpr uint32_t kRampFrames = 16;
constexpr int32_t kRampNear = 400, kRampFar = 1200;
constexpr port::field<int32_t> kAxes[3] = {kVecX, kVecY, kVecZ};

guest_rec cam(module_instance* m) { return guest_rec{m, kCameraWork}; }
int32_t facing(module_instance* m) { return load_s16(m, kPl0Facing); }

// Smaller Y is higher, so subtracting the camera height puts the target above the point.
void target_over(module_instance* m, uint32_t vec, uint32_t point) {
  guest_rec c = cam(m), p{m, point};
  c.set(kVecX.within(vec), p.get(kSvX));
  c.set(kVecY.within(vec), p.get(kSvY) - c.get(kCamHeight));
  c.set(kVecZ.within(vec), p.get(kSvZ));
}

void lift_fall(module_instance* m) {
  guest_rec c = cam(m);
  uint32_t lift = c.get(kCamLift);
  // Clamping before the subtraction keeps the unsigned lift from wrapping: 25 goes to 15, 5, then
  // 0.
  c.set(kCamLift, lift < kLiftFall ? 0 : lift - kLiftFall);
}

// A weighted mean only while n + k is 64, the divisor of the shift. Destination 100, start 36, n
// 16 and k 48 give 3328 >> 6 = 52.
int32_t blend6(int32_t dest, int32_t start, int32_t n, int32_t k) {
  return int32_t(uint32_t(dest) * uint32_t(n) + uint32_t(start) * uint32_t(k)) >> kTransitionShift;
}

// The follow distance after this frame's wall test around the eye.
void follow_distance(module_instance* m) {
  guest_rec c = cam(m);
  int32_t dist = load_s32(m, kCamFollowDist);
  uint32_t hold = load_u32(m, kCamWallHold);
  bool shrink = true;
  if (load_u8(m, kPlCamWall) == 1) {
    guest_rec e{m, kCamWallEye};
    e.set(kSvX, c.get(kVecX.within(kCamEye)));
    e.set(kSvY, c.get(kVecY.within(kCamEye)));
    e.set(kSvZ, c.get(kVecZ.within(kCamEye)));
    // A zero result widens the distance by 10 and restarts the 60-frame hold; any other result, or
    // kPlCamWall not being 1, leads to the shrinking branch.
    if (func_80049C54(m, kCamWallEye, kCamWallEye, kCamWallExtent, kAnyKind) == 0) {
      hold = kWallHoldFrames;
      dist += kFollowStep;
      shrink = false;
    }
  }
  // The hold must run out before the distance shrinks, so brief changes in the wall test don't
  // make the camera pump in and out.
  if (shrink) {
    if (hold != 0)
      --hold;
    else
      dist -= kFollowStep;
  }
  store_u32(m, kCamWallHold, hold);
  // Clamped before both stores, so the remembered distance can't drift past 512..768 while the
  // test keeps giving the same answer.
  dist = dist < kFollowNear ? kFollowNear : dist > kFollowFar ? kFollowFar : dist;
  store_u32(m, kCamFollowDist, dist);
  c.set(kCamDist, dist);
}

// Sub-mode 0 while no transition runs: follow the player's back.
void follow_player(module_instance* m, bool first) {
  guest_rec c = cam(m);
  // A nonzero kind freezes target, yaw and distance here; follow_transition clears kind 2 on
  // arrival, which lets following resume.
  if (c.get(kCamKind) != 0) return;
  int32_t back = facing(m) + kHalfTurn;
  if (c.get(kCamStyle) == kStyleLook) {
    c.set(kCamYaw, back);
    return;
  }
  target_over(m, kCamCurTarget, kPl0Pos);
  // The first follow frame snaps behind the player, as the stored yaw may be left from before an
  // event.
  if (first) {
    c.set(kCamYaw, back);
  } else {
    int32_t g = load_s16(m, kPl00TurnStep);
    int32_t mag = sext16(abs32(g));
    store_u32(m, kCamTurnMagnitude, mag);
    int32_t speed;
    if (g != 0) {
      // Small turn steps are followed at seven eighths, so 40 gives 35 and the camera trails
      // slightly. From 72 up, the speed instead builds by 6 a frame from last frame's value,
      // capped at 72.
      if (mag < kTurnStepLimit) {
        speed = (mag * 7) >> 3;
      } else {
        speed = load_s32(m, kCamYawSpeed) + kTurnSpeedRise;
        if (speed > kTurnStepLimit) speed = kTurnStepLimit;
      }
    } else {
      // With no turn step the gap is closed at a quarter of its size, at least 24: a gap of 400
      // gives 100, a gap of 60 gives 24 rather than 15. The minimum keeps the approach from
      // stalling near the end.
      int32_t j = int32_t(Camera_yaw_diff(m, back));
      if (j >= kCatchUpAngle) {
        speed = kCatchUpSpeed;
      } else {
        speed = j / 4;
        if (speed < kMinSpeed) speed = kMinSpeed;
      }
    }
    store_u32(m, kCamYawSpeed, speed);
    c.set(kCamYaw, Camera_yaw_approach(m, back, speed, kYawLag));
  }
  follow_distance(m);
}

// Sub-mode 0 while a transition runs: blend from the start setting to the
// destination, the destination following the player outside events.
void follow_transition(module_instance* m) {
  guest_rec c = cam(m);
  // The first word holds X and Y together, so these two comparisons cover all three 16-bit
  // coordinates.
  bool moved = load_u32(m, kPl0Pos) != load_u32(m, kPl0PrevPos) ||
               load_u16(m, kPl0Pos + 4) != load_u16(m, kPl0PrevPos + 4);
  if (load_u8(m, kEventActive) == 0 && moved) target_over(m, kCamDestTarget, kPl0Pos);
  bool look = c.get(kCamStyle) == kStyleLook;
  uint32_t counter = c.get(kCamCounter);
  // The frame after the counter reaches 0 copies the destination exactly and ends the transition,
  // so later frames go to follow_player.
  if (counter == 0) {
    c.set(kCamCounter, kCamNoTransition);
    c.set(kCamDist, c.get(kCamDestDist));
    c.set(kCamPitch, c.get(kCamDestPitch));
    for (auto axis : kAxes)
      c.set(axis.within(kCamCurTarget), c.get(axis.within(kCamDestTarget)));
    c.set(kCamYaw, look ? facing(m) + kHalfTurn : c.get(kCamDestYaw));
    if (c.get(kCamKind) == kKindReturn) c.set(kCamKind, 0);
    return;
  }
  // The step is negative for a transition that advances. The sum is read as a signed byte and held
  // at 0, so counter 3 with step -4 lands on the destination instead of passing it.
  int32_t now = sext8(counter + uint32_t(c.get(kCamStep)));
  int32_t k = now > 0 ? now : 0;
  c.set(kCamCounter, k);
  int32_t n = int32_t(kCamTransitionStart) - k;
  c.set(kCamDist, blend6(c.get(kCamDestDist), c.get(kCamStartDist), n, k));
  c.set(kCamPitch, blend6(c.get(kCamDestPitch), c.get(kCamStartPitch), n, k));
  for (auto axis : kAxes)
    c.set(axis.within(kCamCurTarget),
          blend6(c.get(axis.within(kCamDestTarget)), c.get(axis.within(kCamStartTarget)), n, k));
  // Yaws are blended as plain numbers: halfway from 4000 to 100 is 2050, not a short turn through
  // 0. Whoever sets the two ends decides the direction.
  c.set(kCamYaw, look ? facing(m) + kHalfTurn
                      : blend6(c.get(kCamDestYaw), c.get(kCamStartYaw), n, k));
}

// Sub-mode 4: turn toward the player's back by 96 a frame, then ask for the
// next sub-mode.
void turn_back(module_instance* m) {
  guest_rec c = cam(m);
  int32_t y = c.get(kCamYaw);
  int32_t cur = y & int32_t(kAngleMask);
  // Flipping the half-turn bit adds half a turn without leaving 0..4095: facing 3000 gives 952.
  int32_t d = (facing(m) & int32_t(kAngleMask)) ^ kHalfTurn;
  bool done = false;
  if (cur < d) {
    // Picks the shorter way round but steps the unmasked yaw. From 100 toward 4000 the ways are
    // 3900 and 196, so yaw goes 4, then -92, which masks to 4004 and is close enough to snap.
    if (d - cur > kTurnBackStep)
      c.set(kCamYaw, d - cur < cur - d + 4096 ? y + kTurnBackStep : y - kTurnBackStep);
    else
      done = true;
  } else {
    if (cur - d > kTurnBackStep)
      c.set(kCamYaw, cur - d < d - cur + 4096 ? y - kTurnBackStep : y + kTurnBackStep);
    else
      done = true;
  }
  if (done) {
    c.set(kCamYaw, d);
    // Requests are served at the start of Camera_update, so this one takes effect next frame at
    // the earliest.
    Camera_req_add(m, kCamReqTurnDone);
  }
  target_over(m, kCamCurTarget, kPl0Pos);
}

// Builds the frame's view: mixed with the blend setting while a blend
// weight is set, else the current setting with its offsets and the lift.
void build_view(module_instance* m, uint32_t local) {
  guest_rec c = cam(m);
  int32_t b = c.get(kCamBlendWeight);
  if (b != 0) {
    // The weights b and k sum to e, the divisor, so e must not be 0 while b is set. With
    // complement 0 and b 64, current 100 and blend 200 give (6400 + 38400) / 256 = 175.
    int32_t e = kBlendScale - int32_t(c.get(kCamBlendComplement));
    int32_t k = e - b;
    int32_t yaw = c.get(kCamYaw), d = c.get(kCamBlendYaw);
    // Shifts yaw by a full turn when that brings it nearer the blend yaw, so 100 against 4000
    // becomes 4196 and the mix takes the short way.
    if (yaw < d) {
      if (yaw - d + 4096 < d - yaw) yaw += 4096;
    } else if (d - yaw + 4096 < yaw - d) {
      yaw -= 4096;
    }
    auto mix = [&](int32_t a, int32_t z) {
      return div_s(int32_t(uint32_t(b) * uint32_t(a) + uint32_t(k) * uint32_t(z)), e);
    };
    // The mixed target goes into the caller's local vector, leaving the camera record intact. This
    // path applies neither offsets nor lift, and the lift does not fall meanwhile.
    guest_rec v{m, local};
    for (auto axis : kAxes)
      v.set(axis, mix(c.get(axis.within(kCamCurTarget)), c.get(axis.within(kCamBlendTarget))));
    Camera_view_set(m, local, mix(c.get(kCamDist), c.get(kCamBlendDist)), mix(yaw, d),
                    mix(c.get(kCamPitch), c.get(kCamBlendPitch)));
    return;
  }
  auto ty = kVecY.within(kCamCurTarget);
  // Written into the stored target; sub-modes that call target_over each frame overwrite it, so
  // the lift does not add up there.
  c.set(ty, c.get(ty) - int32_t(c.get(kCamLift)));
  Camera_view_set(m, kCamTargetAddr, c.get(kCamDist), c.get(kCamYaw) + c.get(kCamYawOffset),
                  c.get(kCamPitch) + c.get(kCamPitchOffset));
  lift_fall(m);
}

}  // namespace

// The camera's frame: the oldest request served; outside follow mode the
// event path steps instead; otherwise the alternative view, or the sub-mode
// (cycled by pad 2's follow button): following the player, over the
// followed object (behind it or fixed), turning back or behind the player;
// then the view is built.
uint32_t Camera_update(module_instance* m) {
  fn_frame f(m, kVectorSize);
  Camera_req_run(m);
  guest_rec c = cam(m);
  if (c.get(kCamMode) != 1) {
    Event_camera_path_step(m);
    // Zeroing the count makes the next follow-mode frame count as the first, which snaps the yaw.
    store_u32(m, kCamFollowFrames, 0);
    return 0;
  }
  uint32_t frames = load_u32(m, kCamFollowFrames);
  bool first = frames == 0;
  store_u32(m, kCamFollowFrames, frames + 1);
  if (c.get(kCamAltView) != 0) {
    Camera_alt_view_step(m);
    store_u32(m, kCamLastAltView, c.get(kCamAltView));
    return 0;
  }
  uint32_t sub = c.get(kCamSubMode);
  if (sub > kSubSaved) sub = kSubBehind;
  bool pressed = (load_u8(m, kPad2PressedHigh) & kPad2FollowBit) != 0;
  // The button cycles 1, 2, 3, 5, 0; sub-modes 0, 4 and 6 ignore it.
  if (pressed) {
    switch (sub) {
      case kSubHold: sub = kSubObject; break;
      case kSubObject: sub = kSubObjectFixed; break;
      case kSubObjectFixed: sub = kSubBehind; break;
      case kSubBehind: sub = kSubFollow; break;
      default: break;
    }
    c.set(kCamSubMode, sub);
  }
  uint32_t followed = c.get(kCamFollowed);
  switch (sub) {
    case kSubFollow:
      if (c.get(kCamCounterSigned) < 0)
        follow_player(m, first);
      else
        follow_transition(m);
      break;
    case kSubObject:
      if (followed != 0) {
        target_over(m, kCamCurTarget, followed + kObjPos);
        c.set(kCamYaw, guest_rec{m, followed}.get(kObjHeading) + kHalfTurn);
      }
      break;
    case kSubObjectFixed:
      if (followed != 0) target_over(m, kCamCurTarget, followed + kObjPos);
      break;
    case kSubTurnBack:
      turn_back(m);
      break;
    case kSubBehind:
      target_over(m, kCamCurTarget, kPl0Pos);
      c.set(kCamYaw, facing(m) + kHalfTurn);
      break;
    default:  // 1 and 6 keep the setting
      break;
  }
  build_view(m, f.local(0));
  return 0;
}

// Serves the oldest queued camera request.
uint32_t Camera_req_run(module_instance* m) {
  fn_frame f(m);
  uint32_t count = load_u32(m, kCamReqCount);
  if (count == 0) return 0;
  uint32_t head = load_u32(m, kCamReqHead);
  uint32_t request = load_u32(m, kCamReqRing + 4 * head);
  // Wrapping by mask needs a power-of-two slot count. The slot is released before the request is
  // acted on, and an unknown type is simply dropped.
  store_u32(m, kCamReqHead, (head + 1) & (kCamReqSlots - 1));
  store_u32(m, kCamReqCount, count - 1);
  guest_rec c = cam(m);
  switch (load_u32(m, request)) {
    case kReqFollow:
      c.set(kCamSubMode, kSubFollow);
      break;
    case kReqTurnBack:
      c.set(kCamSubMode, kSubTurnBack);
      break;
    case kReqSave:
      // Copied before the sub-mode changes, so the saved record keeps the old one.
      memcpy(m, kCamSaved, kCameraWork, kCameraWorkBytes);
      c.set(kCamSubMode, kSubSaved);
      break;
    case kReqRestore:
      memcpy(m, kCameraWork, kCamSaved, kCameraWorkBytes);
      // Must follow the copy, which would otherwise overwrite it; the camera then turns back
      // behind the player.
      c.set(kCamSubMode, kSubTurnBack);
      break;
    default:
      break;
  }
  return 0;
}

// One frame of the alternate view: over the player's head along the
// facing, its distance ramping between the two alternate distances.
uint32_t Camera_alt_view_step(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m), pl{m, kPl0Pos};
  auto tx = kVecX.within(kCamCurTarget), ty = kVecY.within(kCamCurTarget),
       tz = kVecZ.within(kCamCurTarget);
  c.set(tx, pl.get(kSvX));
  c.set(ty, pl.get(kSvY) - kCamLookHeight);
  c.set(tz, pl.get(kSvZ));
  c.set(kCamYaw, facing(m) + kHalfTurn);
  if (load_u32(m, kCamRampOn) != 0) {
    int32_t r = load_s32(m, kCamRampLeft);
    store_u32(m, kCamRampLeft, r - 1);
    if (r == 1) store_u32(m, kCamRampOn, 0);
    // Each step mixes the goal with the already mixed distance. From 1200 toward 400, r = 16 gives
    // (400 + 18000) / 16 = 1150, and r = 1 gives the goal exactly.
    c.set(kCamDist, int32_t(uint32_t(17 - r) * uint32_t(load_s32(m, kCamRampGoal)) +
                            uint32_t(r - 1) * uint32_t(c.get(kCamDist))) >>
                        4);
  } else if (load_u16(m, kPad1Pressed) & kPad1AltViewBit) {
    uint32_t v = c.get(kCamAltView);
    // Presses alternate between 1 and 2, ramping to 400 on leaving 1 and to 1200 on entering it.
    // 255 wraps to 0, which starts no ramp and ends the alternate view. Presses during a ramp are
    // ignored.
    uint32_t next = (v < 2 || v > 254) ? (v + 1) & 0xFF : 1;
    c.set(kCamAltView, next);
    int32_t goal = 0;
    if (v == 1) goal = kRampNear;
    if (next == 1) goal = kRampFar;
    if (goal != 0) {
      store_u32(m, kCamRampGoal, goal);
      store_u32(m, kCamRampLeft, kRampFrames);
      store_u32(m, kCamRampOn, 1);
    }
  }
  c.set(kCamStyle, kStyleAlt);
  c.set(ty, pl.get(kSvY) - kCamLookHeight - int32_t(c.get(kCamLift)));
  Camera_view_set(m, kCamTargetAddr, c.get(kCamDist), c.get(kCamYaw), c.get(kCamPitch));
  lift_fall(m);
  return 0;
}

// The yaw one frame closer to a target angle: at most `lag` behind it,
// otherwise closing in by `speed`. Not reduced to 0..4095.
uint32_t Camera_yaw_approach(module_instance* m, int32_t target, int32_t speed, int32_t lag) {
  fn_frame f(m);
  int32_t t = target & int32_t(kAngleMask);
  int32_t g = cam(m).get(kCamYaw) & int32_t(kAngleMask);
  int32_t up = t >= g ? t - g : t - g + 4096;
  int32_t down = t < g ? g - t : g - t + 4096;
  // On an exact half turn the choice is the direction that does not cross 0.
  bool way_up = t < g ? up < down : !(down < up);
  if (way_up) {
    // A gap beyond the lag is cut to it at once: target 1000 from yaw 0 with lag 512 returns 488.
    if (up > lag) return t - lag;
    // Stops on the target instead of overshooting. Target 100 from 4000 at speed 128 returns 4128,
    // and the next call masks that to 32 and returns 100.
    bool passes = t < g ? t + 4096 < g + speed : t < g + speed;
    return passes ? t : g + speed;
  }
  if (down > lag) return t + lag;
  bool passes = t < g ? g - speed <= t : g - speed < t - 4096;
  return passes ? t : g - speed;
}

// The angle (0..2048) between an angle and the current yaw.
uint32_t Camera_yaw_diff(module_instance* m, int32_t angle) {
  fn_frame f(m);
  int32_t d = int32_t(abs32((angle & int32_t(kAngleMask)) -
                            (cam(m).get(kCamYaw) & int32_t(kAngleMask))));
  // Takes the shorter way round: 4000 against 100 differ by 3900, so the result is 196.
  return d < 4096 - d ? d : 4096 - d;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(camera_update,
    PORT_FN(0x80038894, Camera_update),
    PORT_FN(0x800392CC, Camera_alt_view_step),
    PORT_FN(0x80039A60, Camera_req_run),
    PORT_FN(0x8003A154, Camera_yaw_approach),
    PORT_FN(0x8003A218, Camera_yaw_diff))
