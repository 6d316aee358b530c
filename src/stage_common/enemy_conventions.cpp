/*
 * Shared steps for the stages' object families, which work on a work's bytes in module memory and
 * keep nothing between calls. A gimmick's set-up resets its matrix block; each frame the matrix
 * can be rebuilt and flattened by the word +44, which the reset clears and the scaling reads. The
 * frame-start save has to run before the work moves, since the restore copies back what it kept.
 * The last helpers turn a random number into a row index and a blow's source into a heading.
 */
#include "src/stage_common/enemy_conventions.h"

#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAngles;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPrevAngles;
using kapu::kObjPrevPos;
using kapu::kObjPrevPos16;

// The 4096 of a matrix's first diagonal entry as the low word of an 8-byte
// store; the entries after it in the same 8 bytes are 0.
constexpr uint32_t kOne = uint32_t(port::kFullTurn);
constexpr uint32_t kDiag0 = kW80Matrix;       // m[0][0] .. m[1][0]
constexpr uint32_t kDiag1 = kW80Matrix + 8;   // m[1][1] .. m[2][1]
constexpr uint32_t kDiag2 = kW80Matrix + 16;  // m[2][2], its pad and the word +44

// The gimmicks' draw-list entry: kind 5, no sort key, no extra word.
constexpr uint32_t kDrawKindModel = 5;
constexpr uint32_t kDrawNoKey = 0xFFFFFFFF;
constexpr uint32_t kDrawExtra = 0;

// work80_scaled_top's frame.
constexpr uint32_t kScaleVec = 0;
constexpr uint32_t kRotVec = kapu::kVectorSize;

constexpr uint32_t kRandomWeightBits = 15;
constexpr uint32_t kBlowAngleLimit = 0x10000;  // below: func_80031F84 gave the angle itself
constexpr uint32_t kReverse = 0x800;

void store8(module_instance* m, uint32_t at, uint32_t low) {
  store_u32(m, at, low);
  store_u32(m, at + 4, 0);
}

}  // namespace

void work80_matrix_reset(module_instance* m, uint32_t work) {
  store8(m, work + kW80Rot, 0);
  // The high half of this store also zeroes +44, so a family that uses work80_scaled_top must
  // write its height scale after the reset, or the model is flattened to nothing.
  store8(m, work + kDiag2, kOne);
  store8(m, work + kDiag1, kOne);
  store8(m, work + kDiag0, kOne);
}

void work80_setup_flags(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kW80SetupFlags);
}

void work80_setup_model(module_instance* m, uint32_t work, uint32_t model_id) {
  work80_matrix_reset(m, work);
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + model_id);
}

void work80_pos_copy(module_instance* m, uint32_t work, uint32_t to) {
  copy8(m, work + kW80Pos, to);
}

void work80_draw(module_instance* m, uint32_t work) {
  func_80051B68(m, work, kDrawKindModel, kDrawNoKey, kDrawExtra);
}

void work80_scaled_top(module_instance* m, uint32_t scratch, uint32_t modes, uint32_t work,
                       int32_t turn) {
  port::clear_bytes(m, scratch, kW80ScaledTopFrameBytes);
  // The mode routine runs first, so a height it writes to +44 already shows in this frame's
  // matrix.
  run_state(m, modes, work, kObjState.offset);
  guest_rec rot{m, scratch + kRotVec}, scale{m, scratch + kScaleVec};
  rot.set(kapu::kSvX, 0);
  rot.set(kapu::kSvY, uint32_t(turn));
  rot.set(kapu::kSvZ, 0);
  // Rebuilds the rotation from scratch, so the scale below does not build up from frame to frame.
  RotMatrixYXZ(m, rot.addr, work + kW80Matrix);
  scale.set(kapu::kVecX, kOne);
  // 4096 keeps full height; 2048 turns the upright entry 4096 into 2048, half height.
  scale.set(kapu::kVecY, guest_rec{m, work}.get(kW80MatrixTx));
  scale.set(kapu::kVecZ, kOne);
  ScaleMatrix(m, work + kW80Matrix, scale.addr);
}

// Runs the pair's entry routine on the behaviour's first frame (sub-state 0),
// its running routine on every later one.
uint32_t Step_pair_select(module_instance* m, const step_pair& c, uint32_t work) {
  fn_frame f(m);
  // The entry routine has to make +10 non-zero itself, or it runs again on the next call.
  const bool first = guest_rec{m, work}.get(kObjSubState) == 0;
  return call_address(m, first ? c.entry : c.running, work);
}

// An idle row: does nothing.
uint32_t Obj_nop(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

void save_frame_start(module_instance* m, uint32_t work, frame_start_keep keep) {
  copy8(m, work + kObjPos, work + kObjPrevPos);
  copy8(m, work + kObjPos16, work + kObjPrevPos16);
  copy8(m, work + kObjPos16 + kPosBytes, work + kObjPrevPos16 + kPosBytes);
  copy8(m, work + kObjAngles, work + kObjPrevAngles);
  guest_rec w{m, work};
  if (keep.anim) w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  if (keep.airborne) w.set(kWorkPrevAirborne, w.get(kWorkAirborne));
}

// Angles, animation and airborne byte keep their new values.
void restore_frame_start(module_instance* m, uint32_t work) {
  copy8(m, work + kObjPrevPos, work + kObjPos);
  copy8(m, work + kObjPrevPos16, work + kObjPos16);
  copy8(m, work + kObjPrevPos16 + kPosBytes, work + kObjPos16 + kPosBytes);
}

uint32_t weighted_choice(module_instance* m, uint32_t random, uint32_t row, uint32_t count,
                         uint32_t fallback) {
  const uint32_t r = random & kRandomWeightBits;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // With weights 4, 4, 8 and random 0x25, r is 5: the sum 4 fails, 8 passes, giving index 1. A
    // zero weight is never picked, and a row totalling under 16 leaves the remaining values to the
    // fallback.
    sum += port::load_u8(m, row + i);
    if (sum > r) return i;
  }
  return fallback;
}

uint32_t blow_heading(uint32_t direction) {
  // Flipping 0x800 is a half turn of 4096: 0x10100 gives 0x100, then 0x900.
  return direction < kBlowAngleLimit ? direction : (direction & port::kAngleMask) ^ kReverse;
}

// The receiver's volume must be registered with kVolumeSource, or its source is not written.
uint32_t blow_direction(module_instance* m, uint32_t work, uint32_t receiver, uint32_t heading) {
  return blow_heading(func_80031F84(m, work + kObjPos, receiver + kRecvSource, heading, 0));
}

}  // namespace stage_common
