// The cast follower: a model that sticks to the event's first cast member
// every frame, drawn scaled and unrotated; its second mode shakes it
// sideways by 8 units each way, frame by frame.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;

using kapu::kEventCastSlots;
constexpr uint32_t kScaleVector = 0x8012B838;
constexpr uint32_t kDrawPos = 172;
constexpr uint32_t kMatrix = kapu::kDetMatrix;
constexpr field<uint32_t> kColour = kapu::kDetColour;
constexpr field<uint8_t> kShakePhase{12};
constexpr field<int16_t> kDrawX{172};
constexpr uint8_t kFlagsShown = 6;
constexpr uint32_t kUnit = 4096;
constexpr int32_t kShake = 8;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// Takes the cast member's position, 16.16 position and the words after
// them.
void take_position(module_instance* m, uint32_t member, uint32_t work) {
  copy8(m, member + kapu::kObjPos, work + kapu::kObjPos);
  copy8(m, member + kapu::kObjPos16, work + kapu::kObjPos16);
  copy8(m, member + kapu::kObjPos16 + 8, work + kapu::kObjPos16 + 8);
}

}  // namespace

// State 0: at the cast member's place, the model bound, its matrix the
// scale vector's (built once).
uint32_t St06_cast_follower_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // MENDED: the console read the empty slot's work at address 0; an empty
  // slot leaves the position as placed
  // (St06CastFollowerTest.AnEmptyCastSlotIsNotFollowed).
  const uint32_t member = load_u32(m, kEventCastSlots);
  if (member != 0) take_position(m, member, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsShown);
  func_8002F9C4(m, work, 0);
  for (uint32_t i = 0; i < 32; i += 4) store_u32(m, work + kMatrix + i, 0);
  port::store_u16(m, work + kMatrix + 0, kUnit);
  port::store_u16(m, work + kMatrix + 8, kUnit);
  port::store_u16(m, work + kMatrix + 16, kUnit);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kColour, kapu::kDetNeutralColour);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  ScaleMatrix(m, work + kMatrix, kScaleVector);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  return 0;
}

// Follows the cast member, drawn where it stands, unrotated.
uint32_t St06_cast_follower_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t member = load_u32(m, kEventCastSlots);
  if (member == 0) return 0;
  take_position(m, member, work);
  copy8(m, member + kapu::kObjPos, work + kDrawPos);
  guest_rec{m, work}.set(kapu::kObjAngleZ, 0);
  return 0;
}

// Follows the cast member, drawn 8 units to one side, then the other.
uint32_t St06_cast_follower_shake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t member = load_u32(m, kEventCastSlots);
  if (member == 0) return 0;
  take_position(m, member, work);
  const uint8_t t = w.get(kShakePhase);
  w.set(kShakePhase, t ^ 1);
  copy8(m, member + kapu::kObjPos, work + kDrawPos);
  w.set(kDrawX, w.get(kDrawX) + ((t & 1) ? -kShake : kShake));
  return 0;
}

namespace {
constexpr stage_common::state_table kStates{0x8012B82C};
}  // namespace

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_state_dispatch2;

PORT_GAME_FILE(st06_cast_follower,
    PORT_LIB_FN(0x8011F2B0, Obj_state_dispatch2, kStates),
    PORT_FN(0x8011F2EC, St06_cast_follower_init),
    PORT_FN(0x8011F3DC, St06_cast_follower_follow),
    PORT_FN(0x8011F454, St06_cast_follower_shake))
