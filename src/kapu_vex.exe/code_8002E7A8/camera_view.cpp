// Building the camera's view: from a target, a distance and two angles, from
// an eye and two angles, or looking at a target from the side of an eye
// point; and the camera reset.
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

constexpr uint32_t kViewShiftMask = 31;
constexpr uint32_t kViewRotTTrans = kViewRotT + kMatTx.offset;

// Camera_init's twelve globals: yaw speed, follow distance, six words the
// camera does not read, wall hold, and a one-frame ramp toward 1200.
constexpr uint32_t kInitWords[12] = {0, 512, 48, 512, 768, 10, 20, 3, 60, 1, 1, 1200};
// Areas the reset clears besides Camera_work.
constexpr uint32_t kInitClearA = kCamFollowFrames, kInitClearAEnd = 0x80098684;
constexpr uint32_t kInitTriples[3] = {kCamCurTriple, kCamStartTriple, kCamDestTriple};
constexpr uint32_t kInitVectors[4] = {kCamCurTarget, kCamStartTarget, kCamDestTarget, kCamEye};
constexpr uint32_t kInitClearB = kCamLastDist, kInitClearBEnd = kCamSpare;

int32_t fx_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)) >> 12; }

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t k = 0; k < n; k += 4) store_u32(m, to + k, load_u32(m, from + k));
}

void set_view_angles(module_instance* m, int32_t yaw, int32_t pitch) {
  guest_rec a{m, kCameraWork + kCamViewAngles};
  a.set(kSvX, uint32_t(-pitch) & kAngleMask);
  a.set(kSvY, uint32_t(yaw) & kAngleMask);
  a.set(kSvZ, 0);
  RotMatrixYXZ(m, a.addr, kViewRot);
  TransposeMatrix(m, kViewRot, kViewRotT);
}

// The offset from the eye to the target at distance d, both scaled by 2^s,
// minus the scaled target: the negated eye.
void eye_offset(module_instance* m, uint32_t out, uint32_t t, int32_t d, int32_t yaw,
                int32_t pitch, uint32_t s) {
  guest_rec tv{m, t}, v{m, out};
  int32_t dd = int32_t(shl(uint32_t(d), s));
  int32_t cp = int32_t(rcos(m, pitch));
  v.set(kVecX, fx_mul(fx_mul(dd, int32_t(rsin(m, yaw))), cp) - int32_t(shl(tv.get(kVecX), s)));
  v.set(kVecY, fx_mul(dd, int32_t(rsin(m, pitch))) - int32_t(shl(tv.get(kVecY), s)));
  v.set(kVecZ, fx_mul(fx_mul(dd, int32_t(rcos(m, yaw))), cp) - int32_t(shl(tv.get(kVecZ), s)));
}

// Stores the eye (16-bit) in the scratchpad and, sign-extended, in
// Camera_work.
void store_eye(module_instance* m, int32_t x, int32_t y, int32_t z) {
  store_u16(m, kEyeX, x);
  store_u16(m, kViewEyeY, y);
  store_u16(m, kEyeZ, z);
  guest_rec eye{m, kCameraWork + kCamEye};
  eye.set(kVecX, sext16(x));
  eye.set(kVecY, sext16(y));
  eye.set(kVecZ, sext16(z));
}

}  // namespace

// Builds the view looking at a target from a distance along yaw and pitch:
// the view matrix (scaled by the view level), the eye, and the unscaled
// view translation.
uint32_t Camera_view_set(module_instance* m, uint32_t target, int32_t dist, int32_t yaw,
                         int32_t pitch) {
  fn_frame f(m, 2 * kVectorSize);
  uint32_t v = f.local(0), w = f.local(kVectorSize);
  copy_bytes(m, target, kCamLastTarget, kVectorSize);
  store_u32(m, kCamLastDist, dist);
  store_u32(m, kCamLastYaw, yaw);
  store_u32(m, kCamLastPitch, pitch);
  set_view_angles(m, yaw, pitch);
  uint32_t s = load_u8(m, kViewLevel) & kViewShiftMask;
  eye_offset(m, v, target, dist, yaw, pitch, s);
  ApplyMatrixLV(m, kViewRotT, v, kViewRotTTrans);
  copy_bytes(m, kViewRotT, kViewMatrix, kMatrixSize);
  eye_offset(m, w, target, dist, yaw, pitch, 0);
  copy_bytes(m, kCameraWork + kCamEye, kCameraWork + kCamPrevEye, kVectorSize);
  guest_rec wv{m, w};
  store_eye(m, -wv.get(kVecX), -wv.get(kVecY), -wv.get(kVecZ));
  ApplyMatrixLV(m, kViewRotT, w, w);
  copy_bytes(m, w, kUnscaledTranslation, 12);
  return 0;
}

// Builds the view from an eye position and two angles, without the view
// level's scale.
uint32_t Camera_view_set_eye(module_instance* m, uint32_t eye, int32_t yaw, int32_t pitch) {
  fn_frame f(m, kVectorSize);
  uint32_t v = f.local(0);
  set_view_angles(m, yaw, pitch);
  guest_rec e{m, eye}, nv{m, v};
  nv.set(kVecX, -e.get(kVecX));
  nv.set(kVecY, -e.get(kVecY));
  nv.set(kVecZ, -e.get(kVecZ));
  ApplyMatrixLV(m, kViewRotT, v, kViewRotTTrans);
  int32_t x = e.get(kVecX), y = e.get(kVecY), z = e.get(kVecZ);
  store_u16(m, kEyeX, x);
  store_u16(m, kViewEyeY, y);
  store_u16(m, kEyeZ, z);
  copy_bytes(m, kViewRotT, kViewMatrix, kMatrixSize);
  guest_rec ce{m, kCameraWork + kCamEye};
  ce.set(kVecX, sext16(x));
  ce.set(kVecY, sext16(y));
  ce.set(kVecZ, sext16(z));
  return 0;
}

// Looks at a target from the side of an eye point, at the eye's horizontal
// distance.
uint32_t Camera_look_at(module_instance* m, uint32_t target, uint32_t eye) {
  fn_frame f(m);
  copy_bytes(m, target, kCamTargetAddr, kVectorSize);
  guest_rec t{m, target}, e{m, eye};
  int32_t dx = t.get(kVecX) - e.get(kVecX), dz = t.get(kVecZ) - e.get(kVecZ);
  int32_t q = int32_t(sq(dz) + sq(dx));
  int32_t r = int32_t(SquareRoot0(m, q));
  int32_t h = r != 0 ? (r + div_s(q, r)) >> 1 : 0;
  int32_t yaw = int32_t(ratan2(m, e.get(kVecX) - t.get(kVecX), e.get(kVecZ) - t.get(kVecZ))) +
                kHalfTurn;
  int32_t pitch = -int32_t(ratan2(m, e.get(kVecY) - t.get(kVecY), h));
  Camera_view_set(m, target, h, yaw, pitch);
  return 0;
}

// Takes the target as the current target, then looks at it from the eye.
uint32_t Camera_look_at_rec(module_instance* m, uint32_t target, uint32_t eye) {
  fn_frame f(m);
  copy_bytes(m, target, kCamTargetAddr, kVectorSize);
  return Camera_look_at(m, target, eye);
}

// Takes the target as the current target, then builds the view.
uint32_t Camera_set_eye_target(module_instance* m, uint32_t target, int32_t dist, int32_t yaw,
                               int32_t pitch) {
  fn_frame f(m);
  copy_bytes(m, target, kCamTargetAddr, kVectorSize);
  return Camera_view_set(m, target, dist, yaw, pitch);
}

// Resets the camera over player 0: follow mode, default distance and
// pitch, no transition, and the first request queued.
uint32_t Camera_init(module_instance* m) {
  fn_frame f(m);
  func_800177CC(m, kCameraWork, kCameraWorkLastWord);
  guest_rec c{m, kCameraWork};
  c.set(kCamInit, 1);
  c.set(kCamMode, 1);
  c.set(kCamCounter, kCamNoTransition);
  for (uint32_t triple : kInitTriples) {
    c.set(kTripleDist.within(triple), kCamDefaultDist);
    c.set(kTriplePitch.within(triple), kCamDefaultPitch);
  }
  c.set(kCamHeight, kCamFollowHeight);
  guest_rec pl{m, kPl0Pos};
  for (uint32_t v : kInitVectors) {
    c.set(kVecX.within(v), pl.get(kSvX));
    c.set(kVecY.within(v), pl.get(kSvY));
    c.set(kVecZ.within(v), pl.get(kSvZ));
  }
  for (uint32_t a = kInitClearA; a < kInitClearAEnd; a += 4) store_u32(m, a, 0);
  for (uint32_t a = kInitClearB; a < kInitClearBEnd; a += 4) store_u32(m, a, 0);
  store_u32(m, kCamSpare, 0);
  for (uint32_t a = 0; a < kCamSpareBlockBytes; a += 4) store_u32(m, kCamSpareBlock + a, 0);
  for (uint32_t k = 0; k < 12; ++k) store_u32(m, kCamInitWords + 4 * k, kInitWords[k]);
  Camera_view_set(m, kCamTargetAddr, kCamDefaultDist, 0, kCamDefaultPitch);
  Camera_req_add(m, kCamReqInit);
  Camera_zoom_reset(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(camera_view,
    PORT_FN(0x80037FB4, Camera_view_set),
    PORT_FN(0x80038324, Camera_set_eye_target),
    PORT_FN(0x80038370, Camera_look_at),
    PORT_FN(0x800384A4, Camera_look_at_rec),
    PORT_FN(0x800384F0, Camera_view_set_eye),
    PORT_FN(0x80038648, Camera_init))
