// The calls through which game code changes the camera: event camera and
// return transitions, resets, the look view, camera requests, the setting
// setters, the vertical jolt and the transition query.
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

constexpr int8_t kStepSlow = -4;  // 16 frames
constexpr int8_t kStepFast = -8;  // 8 frames
constexpr uint32_t kEventTalk = 1;
constexpr uint32_t kEventNumberTalk = 255;
constexpr uint32_t kStyleLook = 3;
constexpr int32_t kLookDist = 400;
constexpr uint32_t kKindEvent = 1, kKindReturn = 2;
constexpr uint32_t kReqMask = kCamReqSlots - 1;
constexpr uint32_t kFollowTargets[3] = {kCamCurTarget, kCamStartTarget, kCamDestTarget};
constexpr uint32_t kShiftedTargets[2] = {kCamStartTarget, kCamDestTarget};

guest_rec cam(module_instance* m) { return guest_rec{m, kCameraWork}; }

void copy16(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t k = 0; k < kVectorSize; k += 4) store_u32(m, to + k, load_u32(m, from + k));
}

int32_t facing(module_instance* m) { return load_s16(m, kPl0Facing); }

// The start setting of a transition taken from the current one.
void start_from_current(module_instance* m) {
  guest_rec c = cam(m);
  copy16(m, kCameraWork + kCamCurTarget, kCameraWork + kCamStartTarget);
  c.set(kCamStartDist, c.get(kCamDist));
  c.set(kCamStartYaw, c.get(kCamYaw) & kAngleMask);
  c.set(kCamStartPitch, c.get(kCamPitch));
}

// Lets a transition turn the shorter way round.
void shorter_way(module_instance* m) {
  guest_rec c = cam(m);
  int32_t s = c.get(kCamStartYaw), d = c.get(kCamDestYaw);
  if (d < s) {
    if ((d + 4096) - s < s - d) c.set(kCamDestYaw, d + 4096);
  } else if ((s + 4096) - d < d - s) {
    c.set(kCamStartYaw, s + 4096);
  }
}

// A target vector at the player's x and z with y raised by `height`.
void target_over_player(module_instance* m, uint32_t vec, int32_t height) {
  guest_rec c = cam(m), pl{m, kPl0Pos};
  c.set(kVecX.within(vec), pl.get(kSvX));
  c.set(kVecY.within(vec), pl.get(kSvY) - height);
  c.set(kVecZ.within(vec), pl.get(kSvZ));
}

// The transition back to the follow setting, from the start already set.
void return_to_follow(module_instance* m) {
  guest_rec c = cam(m);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  c.set(kCamHeight, kCamFollowHeight);
  store_u8(m, kPlCamWall, 0);
  c.set(kCamDestDist, kCamDefaultDist);
  c.set(kCamDestPitch, kCamDefaultPitch);
  target_over_player(m, kCamDestTarget, kCamFollowHeight);
  c.set(kCamDestYaw, (uint32_t(facing(m)) & kAngleMask) ^ uint32_t(kHalfTurn));
  shorter_way(m);
}

void begin_transition(module_instance* m, uint32_t kind, int32_t step) {
  guest_rec c = cam(m);
  c.set(kCamKind, kind);
  c.set(kCamCounter, kCamTransitionStart);
  c.set(kCamStep, step);
}

void restore_event_bytes(module_instance* m) {
  store_u8(m, kEventNumber, load_u32(m, kCamSavedEventNumber));
  store_u8(m, kEventActive, load_u32(m, kCamSavedEvent));
}

// One of the five settings: its target vector and its triple.
void setting_set(module_instance* m, uint32_t triple, uint32_t vec, uint32_t point, int32_t dist,
                 int32_t yaw, int32_t pitch) {
  guest_rec c = cam(m);
  copy16(m, point, kCameraWork + vec);
  c.set(kTripleDist.within(triple), dist);
  c.set(kTripleYaw.within(triple), yaw);
  c.set(kTriplePitch.within(triple), pitch);
}

}  // namespace

// Starts the event camera: a 16-frame transition from the current setting
// to the given one.
uint32_t func_80039FFC(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch) {
  fn_frame f(m);
  guest_rec c = cam(m);
  begin_transition(m, kKindEvent, kStepSlow);
  start_from_current(m);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  store_u8(m, kPlCamWall, 0);
  copy16(m, point, kCameraWork + kCamDestTarget);
  c.set(kCamDestDist, dist);
  c.set(kCamDestYaw, uint32_t(yaw) & kAngleMask);
  c.set(kCamDestPitch, pitch);
  shorter_way(m);
  return 0;
}

// Marks a talk in the event-state bytes (saving them), then starts the
// event camera.
uint32_t func_80039FAC(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch) {
  fn_frame f(m);
  store_u32(m, kCamSavedEvent, load_u8(m, kEventActive));
  store_u32(m, kCamSavedEventNumber, load_u8(m, kEventNumber));
  store_u8(m, kEventActive, kEventTalk);
  store_u8(m, kEventNumber, kEventNumberTalk);
  return func_80039FFC(m, point, dist, yaw, pitch);
}

// Starts the 16-frame transition from the current setting back to the
// follow camera behind the player.
uint32_t func_80039E50(module_instance* m) {
  fn_frame f(m);
  begin_transition(m, kKindReturn, kStepSlow);
  start_from_current(m);
  return_to_follow(m);
  return 0;
}

// The same return, starting from the setting of the last view built.
uint32_t func_8003A264(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  begin_transition(m, kKindReturn, kStepSlow);
  copy16(m, kCamLastTarget, kCameraWork + kCamStartTarget);
  c.set(kCamStartDist, load_s32(m, kCamLastDist));
  c.set(kCamStartYaw, load_u32(m, kCamLastYaw) & kAngleMask);
  c.set(kCamStartPitch, load_s32(m, kCamLastPitch));
  return_to_follow(m);
  return 0;
}

// Ends a talk: restores the event-state bytes and returns to following.
uint32_t func_80039E18(module_instance* m) {
  fn_frame f(m);
  restore_event_bytes(m);
  return func_80039E50(m);
}

// Default follow distance, no wall-dependent distance, and the saved
// event-state bytes back.
uint32_t Camera_event_bytes_restore(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  store_u8(m, kPlCamWall, 0);
  restore_event_bytes(m);
  return 0;
}

// Puts the follow camera straight behind the player, without a transition.
uint32_t func_80039820(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  c.set(kCamPitch, kCamDefaultPitch);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  c.set(kCamDist, kCamDefaultDist);
  c.set(kCamCounter, kCamNoTransition);
  c.set(kCamKind, 0);
  store_u8(m, kPlCamWall, 0);
  c.set(kCamHeight, kCamFollowHeight);
  for (uint32_t v : kFollowTargets) target_over_player(m, v, 0);
  c.set(kCamYaw, facing(m) + kHalfTurn);
  return 0;
}

// Back to the plain follow setting: default pitch and distance, normal
// style, no transition.
uint32_t Camera_follow_reset(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  c.set(kCamPitch, kCamDefaultPitch);
  c.set(kCamDist, kCamDefaultDist);
  c.set(kCamCounter, kCamNoTransition);
  c.set(kCamStyle, 0);
  c.set(kCamHeight, kCamFollowHeight);
  c.set(kCamKind, 0);
  return 0;
}

// Default pitch and distances, no transition, no wall-dependent distance.
uint32_t Camera_zoom_reset(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  c.set(kCamPitch, kCamDefaultPitch);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  c.set(kCamDist, kCamDefaultDist);
  c.set(kCamCounter, kCamNoTransition);
  store_u8(m, kPlCamWall, 0);
  return 0;
}

// Leaves the look or alternate view with a transition back to the normal
// view (running an unfinished one backward); in the normal view it snaps
// the pitch and distance to their defaults.
uint32_t Camera_mode_toggle(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  if (c.get(kCamStyle) == 0) {
    c.set(kCamPitch, kCamDefaultPitch);
    c.set(kCamDist, kCamDefaultDist);
    c.set(kCamCounter, 0);
    return 0;
  }
  c.set(kCamCounter, (kCamTransitionStart - c.get(kCamCounter)) & 0xFF);
  c.set(kCamStartDist, c.get(kCamDist));
  c.set(kCamStartPitch, c.get(kCamPitch));
  copy16(m, kCameraWork + kCamCurTarget, kCameraWork + kCamStartTarget);
  c.set(kCamDestDist, kCamDefaultDist);
  c.set(kCamDestPitch, kCamDefaultPitch);
  copy16(m, kCameraWork + kCamCurTarget, kCameraWork + kCamDestTarget);
  c.set(kVecY.within(kCamDestTarget), load_s16(m, kPl0Pos + 2) - kCamFollowHeight);
  c.set(kCamHeight, kCamFollowHeight);
  c.set(kCamStyle, 0);
  c.set(kCamStep, kStepFast);
  c.set(kCamStartYaw, c.get(kCamYaw));
  c.set(kCamDestYaw, c.get(kCamYaw));
  return 0;
}

// Sets the look pitch; from the normal follow view it starts the look view.
uint32_t Camera_param_set(module_instance* m, int32_t value) {
  fn_frame f(m);
  guest_rec c = cam(m);
  if (c.get(kCamAltView) != 0) {
    c.set(kCamPitch, value);
    return 0;
  }
  if (c.get(kCamKind) != 0) return 0;
  uint32_t style = c.get(kCamStyle);
  if (style == kStyleLook) {
    c.set(kCamPitch, value);
    c.set(kCamDestPitch, value);
    if (c.get(kCamCounterSigned) <= 0) target_over_player(m, kCamCurTarget, c.get(kCamHeight));
  } else if (style == 0) {
    c.set(kCamCounter, kCamTransitionStart);
    store_u32(m, kCamFollowDist, kCamDefaultDist);
    c.set(kCamStartDist, c.get(kCamDist));
    c.set(kCamStartPitch, c.get(kCamPitch));
    copy16(m, kCameraWork + kCamCurTarget, kCameraWork + kCamStartTarget);
    c.set(kCamDestDist, kLookDist);
    c.set(kCamDestPitch, value);
    copy16(m, kCameraWork + kCamCurTarget, kCameraWork + kCamDestTarget);
    c.set(kVecY.within(kCamDestTarget), load_s16(m, kPl0Pos + 2) - kCamLookHeight);
    c.set(kCamHeight, kCamLookHeight);
    c.set(kCamStyle, kStyleLook);
    c.set(kCamStep, kStepFast);
    c.set(kCamStartYaw, c.get(kCamYaw));
    c.set(kCamDestYaw, c.get(kCamYaw));
  }
  return 0;
}

// Drops every queued request and queues this one.
uint32_t Camera_req_add(module_instance* m, uint32_t request) {
  fn_frame f(m);
  store_u32(m, kCamReqHead, 0);
  store_u32(m, kCamReqCount, 0);
  return Camera_req_push(m, request);
}

// Queues a camera request for the per-frame step; 0 when eight are queued.
uint32_t Camera_req_push(module_instance* m, uint32_t request) {
  fn_frame f(m);
  uint32_t count = load_u32(m, kCamReqCount);
  if (count > kCamReqSlots - 1) return 0;
  store_u32(m, kCamReqRing + 4 * ((load_u32(m, kCamReqHead) + count) & kReqMask), request);
  store_u32(m, kCamReqCount, count + 1);
  return 1;
}

// The setting setters: a target and a (distance, yaw, pitch) triple each.
uint32_t Camera_cur_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                        int32_t pitch) {
  fn_frame f(m);
  setting_set(m, kCamCurTriple, kCamCurTarget, point, dist, yaw, pitch);
  return 0;
}

uint32_t Camera_blend_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                          int32_t pitch) {
  fn_frame f(m);
  setting_set(m, kCamBlendTriple, kCamBlendTarget, point, dist, yaw, pitch);
  return 0;
}

// Sets the transition start setting.
uint32_t func_80039C54(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch) {
  fn_frame f(m);
  setting_set(m, kCamStartTriple, kCamStartTarget, point, dist, yaw, pitch);
  return 0;
}

// Sets the offset setting; its vector's y word is the follow height.
uint32_t Camera_offset_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                           int32_t pitch) {
  fn_frame f(m);
  setting_set(m, kCamOffsetTriple, kCamOffsetVec, point, dist, yaw, pitch);
  return 0;
}

uint32_t Camera_dest_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                         int32_t pitch) {
  fn_frame f(m);
  setting_set(m, kCamDestTriple, kCamDestTarget, point, dist, yaw, pitch);
  return 0;
}

// Sets the blend weight and the complement of its divisor.
uint32_t Camera_blend_weight_set(module_instance* m, uint32_t weight, uint32_t complement) {
  fn_frame f(m);
  cam(m).set(kCamBlendWeight, weight);
  cam(m).set(kCamBlendComplement, complement);
  return 0;
}

// Moves the transition's start and destination targets with the world when
// a room change re-bases it.
uint32_t Camera_shift(module_instance* m, uint32_t vector) {
  fn_frame f(m);
  guest_rec c = cam(m), d{m, vector};
  for (uint32_t v : kShiftedTargets) {
    c.set(kVecX.within(v), c.get(kVecX.within(v)) + d.get(kSvX));
    c.set(kVecY.within(v), c.get(kVecY.within(v)) + d.get(kSvY));
    c.set(kVecZ.within(v), c.get(kVecZ.within(v)) + d.get(kSvZ));
  }
  return 0;
}

// Lifts the view by `amount` units (falling back by 10 a frame).
uint32_t func_800398E0(module_instance* m, int32_t amount) {
  fn_frame f(m);
  if (amount > 0) cam(m).set(kCamLift, amount);
  return 0;
}

// A vertical jolt of the view that weakens with the distance from the eye
// to a point: `amount` at distance `near`, none at `far` or beyond.
uint32_t Swing_Camera2(module_instance* m, int32_t amount, uint32_t near, uint32_t far,
                       uint32_t point) {
  fn_frame f(m);
  if (amount <= 0) return 0;
  guest_rec p{m, point};
  int32_t dy = load_s16(m, kViewEyeY) - p.get(kSvY);
  int32_t dx = load_s16(m, kEyeX) - p.get(kSvX);
  int32_t dz = load_s16(m, kEyeZ) - p.get(kSvZ);
  uint32_t l = SquareRoot0(m, sq(dy) + sq(dx) + sq(dz));
  if (far < l) return 0;
  // MENDED: with near equal to far the console divided by zero; the lift
  // is left as it was (CameraTest.SwingWithNearEqualToFarLeavesTheLift).
  if (far == near) return 0;
  cam(m).set(kCamLift, div_u(uint32_t(amount) * (far - l), far - near));
  return 0;
}

// The pitch while the look or alternate view is on, else 0.
uint32_t func_80039B80(module_instance* m) {
  fn_frame f(m);
  guest_rec c = cam(m);
  return c.get(kCamStyle) != 0 ? uint32_t(c.get(kCamPitch)) : 0;
}

// 1 while a transition runs or settles this frame.
uint32_t func_8003A13C(module_instance* m) {
  fn_frame f(m);
  return cam(m).get(kCamCounter) < 128 ? 1 : 0;
}

// Empty camera entries reachable by console address.
uint32_t Camera_nop_a(module_instance* m) {
  fn_frame f(m);
  return 0;
}

uint32_t Camera_nop_b(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(camera_calls,
    PORT_FN(0x8003949C, Camera_nop_a),
    PORT_FN(0x800394A4, Camera_nop_b),
    PORT_FN(0x800394AC, Camera_mode_toggle),
    PORT_FN(0x800395E8, Camera_follow_reset),
    PORT_FN(0x80039630, Camera_param_set),
    PORT_FN(0x800397E8, Camera_zoom_reset),
    PORT_FN(0x80039820, func_80039820),
    PORT_FN(0x800398E0, func_800398E0),
    PORT_FN(0x800398F8, Swing_Camera2),
    PORT_FN(0x800399EC, Camera_req_push),
    PORT_FN(0x80039A38, Camera_req_add),
    PORT_FN(0x80039B80, func_80039B80),
    PORT_FN(0x80039BA4, Camera_blend_weight_set),
    PORT_FN(0x80039BBC, Camera_cur_set),
    PORT_FN(0x80039C08, Camera_blend_set),
    PORT_FN(0x80039C54, func_80039C54),
    PORT_FN(0x80039CA0, Camera_offset_set),
    PORT_FN(0x80039CEC, Camera_dest_set),
    PORT_FN(0x80039D38, Camera_shift),
    PORT_FN(0x80039DE8, Camera_event_bytes_restore),
    PORT_FN(0x80039E18, func_80039E18),
    PORT_FN(0x80039E50, func_80039E50),
    PORT_FN(0x80039FAC, func_80039FAC),
    PORT_FN(0x80039FFC, func_80039FFC),
    PORT_FN(0x8003A13C, func_8003A13C),
    PORT_FN(0x8003A264, func_8003A264))
