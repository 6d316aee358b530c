// The main gate ruins' figures (a model, class and shadow per variant;
// variant 4 walks 64 frames), the posed model (shown in its current frame's
// pose, never advanced) and the scene puppet (animation 20, then what its
// owner requests: a forward speed and a new animation).
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

constexpr uint32_t kVariants = 0x80131EFC;  // 3-byte records {class, subtype, shadow size}
constexpr uint32_t kFigureClass = 73;
constexpr uint32_t kWalkingVariant = 4;
constexpr uint32_t kWalkFrames = 64;
constexpr int32_t kWalkSpeed = 32;
constexpr uint32_t kPosedHeading = 0x1F80012C;  // scratchpad halfword

constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kVariant{12};
constexpr field<uint8_t> kWalkLeft{13};
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;

// Puppet fields.
constexpr field<uint8_t> kRequest{12};
constexpr field<uint8_t> kRequestedAnim{13};
constexpr field<uint32_t> kRequestWord{12};
constexpr uint32_t kPuppetFirstAnim = 20;

// Both 16.16 copies (+28 and +52 on) from the halfword position.
void rebuild_pos16(module_instance* m, uint32_t work) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t v = uint32_t(port::load_s16(m, work + kapu::kObjPos + 2 * k)) << 16;
    store_u32(m, work + kapu::kObjPos16 + 4 * k, v);
    store_u32(m, work + kapu::kObjPrevPos16 + 4 * k, v);
  }
}

// The set-up after the model binding: angle +84, scale and colour, the
// cleared fields, the 16.16 copies, animation 0 from its first record.
void setup_after_bind(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  store_u32(m, work + kapu::kObjGroundBlock, 0);
  store_u32(m, work + kapu::kObjGroundBlock + 4, 0);
  w.set(stage_common::kWorkFamilyWord, 0);
  store_u32(m, work + kapu::kObjVel, 0);
  store_u32(m, work + kapu::kObjVel + 4, 0);
  rebuild_pos16(m, work);
  func_800322A8(m, work, 0, 0);
}

void set_drawn(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
}

uint32_t variant_record(module_instance* m, uint32_t work) {
  return kVariants + 3 * guest_rec{m, work}.get(kVariant);
}

}  // namespace

// A figure's frame: its set-up from its variant's record, then its behaviour.
uint32_t St1a_figure_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t state = w.get(kState);
  if (state == 0) {
    set_drawn(m, work);
    const uint32_t record = variant_record(m, work);
    w.set(kapu::kObjClass, port::load_u8(m, record));
    w.set(kapu::kObjSubtype, port::load_u8(m, record + 1));
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
    w.set(kapu::kObjClass, kFigureClass);
    setup_after_bind(m, work);
    if (w.get(kVariant) == kWalkingVariant) {
      w.set(kState, 2);
      w.set(kWalkLeft, kWalkFrames);
    } else {
      w.set(kState, 1);
    }
    return 0;
  }
  if (state == 1) {
    rebuild_pos16(m, work);
  } else if (state == 2) {
    const uint32_t left = uint8_t(w.get(kWalkLeft) - 1);
    w.set(kWalkLeft, left);
    func_8002FEA4(m, work, uint32_t(kWalkSpeed), 0, 0);
    if (left == 0) w.set(kState, 1);
  } else {
    return 0;
  }
  func_80032488(m, work);
  func_8002C8CC(m, work, port::load_u8(m, variant_record(m, work) + 2), kShadowC, 0);
  return 0;
}

// A posed model's frame: its set-up, then its pose.
uint32_t St1a_posed_model_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kState) == 0) {
    set_drawn(m, work);
    func_8002F9C4(m, work, 0);
    setup_after_bind(m, work);
    w.set(kState, 1);
  }
  if (w.get(kState) != 1) return 0;
  func_80033A28(m, work);
  port::store_u16(m, kPosedHeading, uint32_t(w.get(kAngleZ)));
  func_8003346C(m, work);
  return 0;
}

// A request replaces the animation on the next run without advancing it.
uint32_t St1a_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t mode = w.get(kState);
  if (mode == 0) {
    set_drawn(m, work);
    func_8002F9C4(m, work, 0);
    store_u32(m, work + kapu::kObjScale, kScaleWord);
    store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
    store_u32(m, work + kapu::kObjVel, 0);
    store_u32(m, work + kapu::kObjVel + 4, 0);
    w.set(kapu::kObjGroundRec, 0);
    func_800322A8(m, work, kPuppetFirstAnim, 0);
    w.set(kRequestWord, 0);
    w.set(kState, mode + 1);
  } else if (mode == 1) {
    const int32_t speed = w.get(kapu::kObjVelX);
    if (speed != 0) func_8002FEA4(m, work, uint32_t(speed), 0, 0);
    if (w.get(kRequest) == 0) {
      func_80032488(m, work);
    } else {
      func_800322A8(m, work, w.get(kRequestedAnim), 0);
      w.set(kRequest, 0);
    }
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_figures,
    PORT_FN(0x8010FDE0, St1a_figure_main),
    PORT_FN(0x80111E44, St1a_posed_model_main),
    PORT_FN(0x8011F3E0, St1a_puppet_main))
