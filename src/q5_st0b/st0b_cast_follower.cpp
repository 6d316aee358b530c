// Stage 0B's cast follower: a model kept on the scene's first cast actor,
// still or shaking 8 units sideways from frame to frame.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

// The model's scale vector, in the overlay's data.
constexpr uint32_t kScaleVector = 0x8011B778;

constexpr field<uint8_t> kShakePhase{12};
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;
constexpr uint32_t kMatrix = 140;  // 3 x 3 i16, a pad, 3 x i32
constexpr uint32_t kMatrixBytes = 32;
constexpr uint32_t kModelPos = 172;
constexpr field<int16_t> kModelX{172};
constexpr field<uint32_t> kModelColour{180};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kDrawnBits = 6;
constexpr int32_t kOne = 4096;
constexpr int32_t kShake = 8;

void copy_words(module_instance* m, uint32_t from, uint32_t to, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

// The actor's position, 16.16 position and the words after them.
// QUIRK: slot 0 is read without a test; the follower expects a live actor.
uint32_t take_position(module_instance* m, uint32_t work) {
  const uint32_t actor = load_u32(m, kapu::kEventCastSlots);
  copy_words(m, actor + kapu::kObjPos, work + kapu::kObjPos, 8);
  copy_words(m, actor + kapu::kObjPos16, work + kapu::kObjPos16, 8);
  copy_words(m, actor + kapu::kObjPos16 + 8, work + kapu::kObjPos16 + 8, 8);
  return actor;
}

}  // namespace

// Places the follower on the actor, drawn, its model bound on an identity
// matrix scaled by the overlay's vector, grey, at the actor's place.
uint32_t Cast_follower_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  take_position(m, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnBits);
  func_8002F9C4(m, work, 0);
  for (uint32_t i = 0; i < kMatrixBytes; i += 4) store_u32(m, work + kMatrix + i, 0);
  for (uint32_t k = 0; k < 3; ++k) port::store_u16(m, work + kMatrix + 8 * k, kOne);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kModelColour, kGrey);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  ScaleMatrix(m, work + kMatrix, kScaleVector);
  copy_words(m, work + kapu::kObjPos, work + kModelPos, 8);
  return 0;
}

// On the actor, model included, level.
uint32_t Cast_follower_track(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t actor = take_position(m, work);
  copy_words(m, actor + kapu::kObjPos, work + kModelPos, 8);
  guest_rec{m, work}.set(kAngleZ, 0);
  return 0;
}

// On the actor, the model 8 units right and left on alternate frames.
uint32_t Cast_follower_shake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t actor = take_position(m, work);
  copy_words(m, actor + kapu::kObjPos, work + kModelPos, 8);
  guest_rec w{m, work};
  const uint32_t b = w.get(kShakePhase);
  w.set(kShakePhase, b ^ 1);
  const int32_t x = guest_rec{m, actor}.get(kapu::kObjPosX);
  w.set(kModelX, uint32_t(x + kShake - 2 * kShake * int32_t(b & 1)));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_cast_follower,
    PORT_FN(0x8011171C, Cast_follower_init),
    PORT_FN(0x8011180C, Cast_follower_track),
    PORT_FN(0x80111884, Cast_follower_shake))
