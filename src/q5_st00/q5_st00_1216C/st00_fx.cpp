// Stage 00's sprite effects: the 72-byte works of classes 2, 3, 4 and 9
// (puffs, sparks and the emitters that spawn them).
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_fx.h"

#include <cstdint>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st00 {
namespace {

// The 72-byte sprite work.
constexpr field<uint8_t> kFlags{0};
constexpr field<uint8_t> kFrames{9};   // keyframe frames left; emitter frame count
constexpr field<uint8_t> kPhase{9};    // the stream emitter's
constexpr field<uint8_t> kIndex{10};   // frame or keyframe index
constexpr field<uint8_t> kLife{11};    // class 2; the emitters' frame count
constexpr field<uint8_t> kClassCopy{12};
constexpr field<uint8_t> kChild{13};   // 1: runs the state table
constexpr field<uint8_t> kKind{14};
constexpr field<int8_t> kZSpeed{14};
constexpr field<uint8_t> kStreamCount{14};  // stream: emitter frames, puff life
constexpr field<uint8_t> kSizeChoice{15};
constexpr field<uint32_t> kTexture{20};
constexpr field<uint32_t> kColour{24};
constexpr field<int16_t> kX{28}, kY{30}, kZ{32};
constexpr field<uint8_t> kU{34}, kV{35};
constexpr field<int16_t> kSize{36};
constexpr field<int32_t> kGrowth{40}, kGrowAcc{44};
constexpr field<int32_t> kX16{40}, kY16{44}, kZ16{48};
constexpr field<int16_t> kXWhole{42}, kYWhole{46}, kZWhole{50};
constexpr field<int32_t> kSpeed{52};
constexpr field<int16_t> kPitch{56}, kYaw{58};
constexpr field<uint32_t> kEmitter{60};

constexpr uint8_t kAliveShown = 3, kAlive = 1, kShown = 0x02;
constexpr uint8_t kClassFlicker = 2, kClassFall = 3, kClassRows = 4, kClassStream = 9;
constexpr uint8_t kKindDark = 7;

// Class 2.
constexpr uint32_t kFlickerEvery = 3, kGrowEvery = 7;
constexpr uint8_t kFlickerLife = 24, kGrowLife = 32, kGrowEnd = 16, kFlickerRising = 9;
constexpr uint32_t kFlickerTexDark = 0x3D48000E, kFlickerTex = 0x3D48002E;
constexpr uint32_t kGrowTexDark = 0x3C880006, kGrowTex = 0x3C880026;
constexpr uint32_t kSemiTransparent = 0x2E000000;
constexpr uint32_t kTintShift = 7;
constexpr int32_t kGrowStart = 256, kGrowSlow = 8;
constexpr uint32_t kGrowUnit = 8;
constexpr uint8_t kFlickerU = 0xA0, kFlickerV = 0x60, kGrowU = 0x80;
constexpr int16_t kFlickerSize = 3, kGrowSize = 1;
constexpr uint32_t kUp = 8, kDown = 16, kFade = 4;
constexpr uint32_t kJitterX = 20, kJitterY = 38, kJitterZ = 20;

// Class 3.
constexpr uint32_t kFallEvery = 3, kFallLast = 3;
constexpr uint32_t kFallTex = 0x3D080026, kFallColour = 0x2C804040;
constexpr int16_t kFallLarge = 48, kFallSmall = 24, kFallStep = 6;
constexpr int16_t kFramesEnd = -1;

// Class 4.
constexpr uint32_t kRowsEvery = 3, kRowsLast = 3;
constexpr uint32_t kRowParticles = 24, kRowSplit = 12, kRowStep = 64;
constexpr int32_t kRowAOffsetX = 768, kRowBaseX = -1119, kRowAZ = -71, kRowBZ = 57;
constexpr uint32_t kRowsTex = 0x3D48002E, kRowsColour = 0x2E403028;
constexpr int16_t kRowsSizeBase = 29;
constexpr field<uint8_t> kKeyU{0};
constexpr field<int8_t> kKeyY{1};
constexpr field<uint8_t> kKeyFrames{2};
constexpr field<int8_t> kKeySize{3};
constexpr uint32_t kKeyBytes = 4;

// Class 9.
constexpr uint8_t kStillFrames = 15, kStreamFrames = 30, kPuffLife = 30;
constexpr int32_t kStreamSpeedStep = 0x10000;
constexpr uint32_t kPuffTex = 0x3D48002E, kPuffColour = 0x2E202020, kPuffDarker = 0x10101;
constexpr int16_t kPuffSize = 6;
constexpr uint8_t kStill = 0, kMoving = 1;
// A moving puff's speed once its emitter is gone: what every emitter's
// speed is when it ends.
constexpr int32_t kFinalSpeed = 0x100000;

// The stream's frame-local vectors and matrix.
constexpr uint32_t kLocalV = 0;
constexpr uint32_t kLocalMat = kapu::kSvectorSize;
constexpr uint32_t kLocalIn = kLocalMat + kapu::kMatrixSize;
constexpr uint32_t kLocalOut = kLocalIn + kapu::kVectorSize;
constexpr uint32_t kStreamFrameBytes = kLocalOut + kapu::kVectorSize;

void next_state(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
}

// A new particle of `cls` (subtype `sub`) in its state table; 0 when the
// pool is full.
uint32_t particle(module_instance* m, uint8_t cls, uint8_t sub) {
  const uint32_t p = func_80031618(m);
  if (p == 0) return 0;
  guest_rec r{m, p};
  r.set(kFlags, kAliveShown);
  r.set(kClassCopy, cls);
  r.set(kChild, 1);
  r.set(kapu::kObjClass, cls);
  r.set(kapu::kObjSubtype, sub);
  return p;
}

void place_at(module_instance* m, uint32_t p, uint32_t emitter) {
  guest_rec r{m, p}, e{m, emitter};
  r.set(kX, e.get(kX));
  r.set(kY, e.get(kY));
  r.set(kZ, e.get(kZ));
}

int32_t jitter(uint32_t r, uint32_t span) { return int32_t(port::rem_u(r, span)) - int32_t(span / 2); }

uint32_t tint(module_instance* m, const st00_fx_tints& c, uint32_t kind) {
  return load_u32(m, c.table + 4 * kind);
}

uint8_t frame_u(module_instance* m, const st00_fx_frames& c, uint32_t n) {
  return port::load_u8(m, c.table + 2 * n);
}

// The emitter finishes: from its next frame it runs its state table.
void leave_kinds(module_instance* m, uint32_t work) {
  next_state(m, work);
  guest_rec w{m, work};
  w.set(kChild, uint8_t(w.get(kChild) + 1));
}

// The moving puffs' speed: the emitter's while it is one.
// MENDED: the console read the speed through the puff's emitter address
// after the emitter was released (its memory reused by any 72-byte work);
// a puff reads it only from a live class-9 emitter, else the speed every
// emitter ends with (St00FxTest.MovingPuffsOutliveTheirEmitter).
int32_t stream_speed(module_instance* m, uint32_t emitter) {
  guest_rec e{m, emitter};
  if (e.get(kFlags) != 0 && e.get(kapu::kObjClass) == kClassStream && e.get(kChild) == 0)
    return e.get(kSpeed);
  return kFinalSpeed;
}

}  // namespace

// A jittered flickering sprite every fourth frame, endlessly; a full pool
// skips it.
uint32_t St00_fx_flicker_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kLife) & kFlickerEvery) != 0) {
    w.set(kLife, uint8_t(w.get(kLife) + 1));
    return 0;
  }
  const uint32_t p = particle(m, kClassFlicker, 0);
  if (p != 0) {
    guest_rec r{m, p};
    const uint8_t kind = w.get(kKind);
    r.set(kKind, kind);
    place_at(m, p, work);
    r.set(kX, int16_t(r.get(kX) + jitter(rand(m), kJitterX)));
    r.set(kY, int16_t(r.get(kY) + jitter(rand(m) >> 8, kJitterY)));
    r.set(kZ, int16_t(r.get(kZ) + jitter(rand(m) >> 4, kJitterZ)));
    r.set(kU, kFlickerU);
    r.set(kV, kFlickerV);
    r.set(kSize, kFlickerSize);
    r.set(kColour, kSemiTransparent);
    r.set(kLife, kFlickerLife);
    r.set(kTexture, kind == kKindDark ? kFlickerTexDark : kFlickerTex);
  }
  w.set(kLife, uint8_t(w.get(kLife) + 1));
  return 0;
}

// A growing sprite on its frames 0, 8 and 16, then it releases itself.
uint32_t St00_fx_grow_emit(module_instance* m, const st00_fx_tints& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kLife) & kGrowEvery) == 0) {
    const uint32_t p = particle(m, kClassFlicker, 1);
    if (p != 0) {
      guest_rec r{m, p};
      const uint8_t kind = w.get(kKind);
      r.set(kKind, kind);
      place_at(m, p, work);
      r.set(kTexture, kind == kKindDark ? kGrowTexDark : kGrowTex);
      r.set(kLife, kGrowLife);
      r.set(kGrowth, kGrowStart);
      r.set(kGrowAcc, kGrowStart);
      r.set(kU, kGrowU);
      r.set(kV, 0);
      r.set(kSize, kGrowSize);
      r.set(kColour, tint(m, c, kind) << kTintShift | kSemiTransparent);
    }
  }
  w.set(kLife, uint8_t(w.get(kLife) + 1));
  if (w.get(kLife) > kGrowEnd) func_80031988(m, work);
  return 0;
}

// The growing sprite fades from 128 tints to 0 over its 32 frames; the
// flickering one rises 16 frames and falls back to exactly 0 in 8.
uint32_t St00_fx_flicker_grow_step(module_instance* m, const st00_fx_tints& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t e = tint(m, c, w.get(kKind));
  if (w.get(kapu::kObjSubtype) == 1) {
    const int32_t r = w.get(kGrowth);
    w.set(kGrowth, r - kGrowSlow);
    w.set(kGrowAcc, int32_t(uint32_t(w.get(kGrowAcc)) + uint32_t(r)));
    w.set(kSize, int16_t(w.get(kGrowAcc) >> kGrowUnit));
    w.set(kColour, w.get(kColour) - kFade * e);
  } else if (w.get(kapu::kObjSubtype) == 0) {
    w.set(kColour, w.get(kLife) >= kFlickerRising ? w.get(kColour) + kUp * e
                                                   : w.get(kColour) - kDown * e);
  }
  const uint8_t life = w.get(kLife);
  w.set(kLife, uint8_t(life - 1));
  if (life == 1) next_state(m, work);
  return 0;
}

// A falling sprite on its frames 0 and 4; a full pool retries next frame.
uint32_t St00_fx_fall_emit(module_instance* m, const st00_fx_frames& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t fr = w.get(kFrames);
  if ((fr & kFallEvery) == 0) {
    const uint32_t p = particle(m, kClassFall, 0);
    if (p == 0) return 0;
    guest_rec r{m, p};
    const bool large = w.get(kSizeChoice) == 0;
    r.set(kKind, 0);
    r.set(kX, int16_t(w.get(kX) + int32_t(rand(m) & 7) - 3));
    r.set(kY, int16_t(w.get(kY) + (large ? kFallLarge : kFallSmall)));
    r.set(kZ, int16_t(w.get(kZ) + int32_t(rand(m) & 7) - 3));
    r.set(kTexture, kFallTex);
    r.set(kColour, kFallColour);
    r.set(kV, 0);
    r.set(kU, frame_u(m, c, 0));
    r.set(kIndex, 1);
    r.set(kapu::kObjState, 0);
    r.set(kSize, large ? kFallLarge : kFallSmall);
  }
  if (fr > kFallLast) leave_kinds(m, work);
  w.set(kFrames, uint8_t(fr + 1));
  return 0;
}

// Falls 6 a frame through the frame list; its last entry ends it.
uint32_t St00_fx_fall_step(module_instance* m, const st00_fx_frames& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kY, int16_t(w.get(kY) + kFallStep));
  const uint8_t n = w.get(kIndex);
  w.set(kU, frame_u(m, c, n));
  w.set(kIndex, uint8_t(n + 1));
  if (port::load_s16(m, c.table + 2 * (n + 1)) == kFramesEnd) next_state(m, work);
  return 0;
}

// Bursts on its frames 0 and 4.
uint32_t St00_fx_rows_emit(module_instance* m, const st00_fx_keys& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t fr = w.get(kFrames);
  if ((fr & kRowsEvery) == 0) St00_fx_rows_burst(m, c, work);
  if (fr > kRowsLast) leave_kinds(m, work);
  w.set(kFrames, uint8_t(fr + 1));
  return 0;
}

// Drifts by its z speed through the keyframes; the list's end ends it.
uint32_t St00_fx_rows_step(module_instance* m, const st00_fx_keys& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec k{m, c.table + kKeyBytes * w.get(kIndex)};
  w.set(kZ, int16_t(w.get(kZ) + w.get(kZSpeed)));
  w.set(kY, int16_t(w.get(kY) + k.get(kKeyY)));
  w.set(kU, k.get(kKeyU));
  w.set(kFrames, uint8_t(w.get(kFrames) - 1));
  w.set(kSize, int16_t(w.get(kSize) + k.get(kKeySize)));
  if (w.get(kFrames) != 0) return 0;
  w.set(kIndex, uint8_t(w.get(kIndex) + 1));
  const uint8_t next = guest_rec{m, k.addr + kKeyBytes}.get(kKeyFrames);
  w.set(kFrames, next);
  if (next == 0) next_state(m, work);
  return 0;
}

// Two rows of twelve sprites across 768 units, the first drifting either
// way in z, the second toward +z; a full pool skips single sprites.
uint32_t St00_fx_rows_burst(module_instance* m, const st00_fx_keys& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, k0{m, c.table};
  for (uint32_t i = 0; i < kRowParticles; ++i) {
    const uint32_t p = particle(m, kClassRows, 0);
    if (p == 0) continue;
    guest_rec r{m, p};
    const bool first = i < kRowSplit;
    r.set(kZ, int16_t(w.get(kZ) + int32_t(rand(m) & 15) + (first ? kRowAZ : kRowBZ)));
    r.set(kZSpeed, first ? int8_t(7 - int32_t(rand(m) & 15)) : int8_t((rand(m) & 7) | 8));
    r.set(kX, int16_t(w.get(kX) + int32_t(kRowStep * i) + (first ? kRowAOffsetX : 0) +
                      int32_t(rand(m) & 63) + kRowBaseX));
    r.set(kTexture, kRowsTex);
    r.set(kColour, kRowsColour);
    r.set(kY, w.get(kY));
    r.set(kV, 0);
    r.set(kU, k0.get(kKeyU));
    r.set(kapu::kObjState, 0);
    r.set(kSize, int16_t(int32_t(rand(m) & 7) + kRowsSizeBase));
    r.set(kIndex, 0);
    r.set(kFrames, uint8_t(k0.get(kKeyFrames) + (rand(m) & 3)));
  }
  return 0;
}

// The effect stream's frame: emits while off, steps its pieces while on.
uint32_t St00_fx_stream_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kChild) != 0) return St00_fx_stream_step(m, work);
  return St00_fx_stream_emit(m, work);
}

// Fifteen still puffs, then thirty moving ones two a frame, each frame
// faster; then the emitter ends.
uint32_t St00_fx_stream_emit(module_instance* m, uint32_t work) {
  fn_frame f(m, kStreamFrameBytes);
  const uint32_t v = f.local(kLocalV);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjState, 1);
    w.set(kSpeed, kStreamSpeedStep);
  }
  guest_rec vec{m, v};
  vec.set(kapu::kSvX, w.get(kXWhole));
  vec.set(kapu::kSvY, w.get(kYWhole));
  vec.set(kapu::kSvZ, w.get(kZWhole));
  const uint32_t pitch = uint32_t(int32_t(w.get(kPitch))), yaw = uint32_t(int32_t(w.get(kYaw)));
  if (w.get(kPhase) == kMoving) {
    St00_fx_stream_spawn(m, v, pitch, yaw, work, kMoving);
    St00_fx_stream_spawn(m, v, pitch, yaw, work, kMoving);
    w.set(kStreamCount, uint8_t(w.get(kStreamCount) + 1));
    w.set(kSpeed, w.get(kSpeed) + kStreamSpeedStep);
    if (w.get(kStreamCount) == kStreamFrames) func_80031988(m, work);
    return 0;
  }
  w.set(kStreamCount, uint8_t(w.get(kStreamCount) + 1));
  if (w.get(kStreamCount) == kStillFrames) w.set(kPhase, kMoving);
  St00_fx_stream_spawn(m, v, pitch, yaw, work, kStill);
  return 0;
}

// A puff at the caller's vector, which each puff moves on by 0..3 an
// axis.
uint32_t St00_fx_stream_spawn(module_instance* m, uint32_t v, uint32_t pitch, uint32_t yaw,
                              uint32_t emitter, uint32_t subtype) {
  fn_frame f(m);
  const uint32_t p = func_80031618(m);
  if (p == 0) return 0;
  guest_rec r{m, p}, vec{m, v};
  r.set(kTexture, kPuffTex);
  r.set(kStreamCount, kPuffLife);
  r.set(kClassCopy, kClassStream);
  r.set(kChild, 1);
  r.set(kapu::kObjSubtype, uint8_t(subtype));
  r.set(kapu::kObjClass, kClassStream);
  r.set(kFlags, kAlive);
  r.set(kV, 0);
  r.set(kSize, kPuffSize);
  r.set(kColour, kPuffColour);
  r.set(kU, uint8_t(((rand(m) << 5) & 0x60) + 32));
  vec.set(kapu::kSvX, int16_t(vec.get(kapu::kSvX) + int32_t(rand(m) & 3)));
  vec.set(kapu::kSvY, int16_t(vec.get(kapu::kSvY) + int32_t(rand(m) & 3)));
  vec.set(kapu::kSvZ, int16_t(vec.get(kapu::kSvZ) + int32_t(rand(m) & 3)));
  r.set(kX16, int32_t(uint32_t(int32_t(vec.get(kapu::kSvX))) << 16));
  r.set(kY16, int32_t(uint32_t(int32_t(vec.get(kapu::kSvY))) << 16));
  r.set(kZ16, int32_t(uint32_t(int32_t(vec.get(kapu::kSvZ))) << 16));
  r.set(kEmitter, emitter);
  r.set(kYaw, int16_t(yaw));
  r.set(kPitch, int16_t(pitch));
  return 0;
}

// Shown, darker and larger each frame for 30 frames; a moving puff goes
// along its direction at its emitter's speed.
uint32_t St00_fx_stream_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kStreamFrameBytes);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) w.set(kFlags, uint8_t(w.get(kFlags) | kShown));
  const uint8_t life = w.get(kStreamCount);
  w.set(kStreamCount, uint8_t(life - 1));
  if (life == 1) {
    func_80031988(m, work);
    return 0;
  }
  w.set(kColour, w.get(kColour) - kPuffDarker);
  w.set(kSize, int16_t(w.get(kSize) + 1));
  if (w.get(kapu::kObjSubtype) == kMoving) {
    const uint32_t mat = f.local(kLocalMat);
    kapu::matrix_set_identity(m, mat);
    RotMatrixX(m, uint32_t(int32_t(w.get(kPitch))), mat);
    RotMatrixY(m, uint32_t(int32_t(w.get(kYaw))), mat);
    guest_rec in{m, f.local(kLocalIn)}, out{m, f.local(kLocalOut)};
    in.set(kapu::kVecX, 0);
    in.set(kapu::kVecY, 0);
    in.set(kapu::kVecZ, stream_speed(m, w.get(kEmitter)));
    ApplyMatrixLV(m, mat, in.addr, out.addr);
    w.set(kX16, int32_t(uint32_t(w.get(kX16)) + uint32_t(out.get(kapu::kVecX))));
    w.set(kY16, int32_t(uint32_t(w.get(kY16)) + uint32_t(out.get(kapu::kVecY))));
    w.set(kZ16, int32_t(uint32_t(w.get(kZ16)) + uint32_t(out.get(kapu::kVecZ))));
  }
  w.set(kX, int16_t(w.get(kX16) >> 16));
  w.set(kY, int16_t(w.get(kY16) >> 16));
  w.set(kZ, int16_t(w.get(kZ16) >> 16));
  return 0;
}

namespace {

constexpr st00_fx_tints kTints{0x8011CD74};
constexpr st00_fx_frames kFallFrames{0x8011CDA8};
constexpr st00_fx_keys kRowKeys{0x8011CDCC};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_fx,
    PORT_FN(0x80116ED4, St00_fx_flicker_emit),
    PORT_LIB_FN(0x80117094, St00_fx_grow_emit, kTints),
    PORT_LIB_FN(0x801171CC, St00_fx_flicker_grow_step, kTints),
    PORT_LIB_FN(0x80117368, St00_fx_fall_emit, kFallFrames),
    PORT_LIB_FN(0x801174CC, St00_fx_fall_step, kFallFrames),
    PORT_LIB_FN(0x801175C4, St00_fx_rows_emit, kRowKeys),
    PORT_LIB_FN(0x80117640, St00_fx_rows_step, kRowKeys),
    PORT_LIB_FN(0x80117740, St00_fx_rows_burst, kRowKeys),
    PORT_FN(0x80118648, St00_fx_stream_spawn),
    PORT_FN(0x80118814, St00_fx_stream_step),
    PORT_FN(0x80118960, St00_fx_stream_emit),
    PORT_FN(0x80118AA0, St00_fx_stream_run))
