#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_cast.h"

#include <cstdint>

#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint16_t kColour = 0x4210;
constexpr field<int16_t> kScaleX = kapu::kObjScaleX;
constexpr field<int16_t> kScaleY = kapu::kObjScaleY;
constexpr field<int16_t> kScaleZ = kapu::kObjScaleZ;
constexpr field<uint16_t> kColourField = kapu::kObjColour;
constexpr field<int16_t> kHeaderA{176};
constexpr field<int16_t> kHeaderB{178};
constexpr int16_t kHeaderValue = 128;
constexpr int16_t kFullLife = 128;
constexpr field<uint32_t> kSpeedsLow{68};   // +68..+71
constexpr field<uint32_t> kSpeedsHigh{72};  // +72..+75
constexpr uint32_t kAhead = 256;            // the first target point's distance
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;  // -1

// Type 1's first behaviours by variant; variant 2 starts its pose part-way.
constexpr uint8_t kVariantBehaviours[] = {0, 2, 3, 4, 5};
constexpr uint8_t kPoseVariant = 2;
constexpr uint32_t kPoseAnim = 16, kPoseFrame = 29;

// The state word: state 1 with the behaviour, sub-state and the byte after
// it cleared.
uint32_t main_state_with(uint8_t behaviour) { return 1u | uint32_t(behaviour) << 8; }

}  // namespace

// The figure is shown, its model bound and sized, its target point set 256
// units ahead along its heading, its life, records and speeds set; its kind
// picks the first behaviour and animation, then its first frame runs.
uint32_t St03_cast_init(module_instance* m, const cast_kind& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  const bool keyed = c.model_by_variant && w.get(kapu::kObjSubtype) != 0;
  func_8002F9C4(m, work, keyed ? w.at(kapu::kObjSubtype) : 0);
  w.set(kCastControl, 0);
  w.set(kScaleX, c.scale);
  w.set(kScaleY, c.scale);
  w.set(kScaleZ, c.scale);
  w.set(kColourField, kColour);
  copy8(m, work + kObjPos16, c.scratch);
  copy8(m, work + kObjPos16 + kPosBytes, c.scratch + kPosBytes);
  copy8(m, work + kObjPos, work + kCastTarget);
  func_8002FFC4(m, work + kCastTarget, c.scratch, uint32_t(int32_t(w.get(kObjHeading))), kAhead, 0,
                0);
  w.set(kHeaderA, kHeaderValue);
  w.set(kHeaderB, kHeaderValue);
  w.set(kCastLife, kFullLife);
  w.set(kapu::kObjCollExtent, c.collision);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kSpeedsLow, 0);
  w.set(kSpeedsHigh, 0);
  w.set(kCastData, c.data);

  bool animate = true;
  uint32_t anim = 0, frame = 0;
  switch (c.first) {
    case cast_first::by_variant: {
      const uint8_t variant = w.get(kapu::kObjSubtype);
      if (variant < sizeof kVariantBehaviours) {
        w.set(kapu::kObjStateWord, main_state_with(kVariantBehaviours[variant]));
        if (variant == kPoseVariant) anim = kPoseAnim, frame = kPoseFrame;
      } else {
        animate = false;  // QUIRK: stays in state 0 and runs its start-up again next frame
      }
      break;
    }
    case cast_first::zero:
      w.set(kapu::kObjStateWord, main_state_with(0));
      break;
    case cast_first::five_if_variant:
      w.set(kapu::kObjSubStateStep, 0);
      w.set(kapu::kObjState, 1);
      w.set(kapu::kObjBehaviour, w.get(kapu::kObjSubtype) != 0 ? 5 : 0);
      break;
    case cast_first::three:
      w.set(kapu::kObjStateWord, main_state_with(3));
      break;
  }
  if (animate) func_800322A8(m, work, anim, frame);
  return St03_cast_main(m, c, work);
}

// The behaviour runs, then a reset request sends it back to its first
// sub-state; the animation it asked for starts (a new number) or goes on a
// tick (the same one); a shown figure drops a shadow; the figure enters the
// solid-body list.
uint32_t St03_cast_main(module_instance* m, const cast_kind& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kColourField, kColour);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kCastRandom, int16_t(rand(m)));
  run_state(m, c.behaviours, work, kapu::kObjBehaviour.offset);
  if (w.get(kCastControl) & kCastResetBit) {
    w.set(kapu::kObjSubStateStep, 0);
    if (c.reset_clears_behaviour) w.set(kapu::kObjBehaviour, 0);
    w.set(kCastControl, uint16_t(w.get(kCastControl) & ~kCastResetBit));
  }
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  if (w.get(kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return func_80051B68(m, work, c.solid_kind, kNoContactPoint, 0);
}

namespace {

// Behaviours, size, model key, collision record, data record, scratch
// vector, first behaviour, solid kind, reset rule.
constexpr cast_kind kCast1{0x8011706C, 471, false, 0x80117084, 0x80117090, 0x8011CA98,
                           cast_first::by_variant, 1, true};
constexpr cast_kind kCast2{0x801170EC, 538, true, 0x801170F8, 0, 0x8011CAB8,
                           cast_first::zero, 3, true};
constexpr cast_kind kCast3{0x80117110, 512, false, 0x80117128, 0x80117134, 0x8011CAC8,
                           cast_first::five_if_variant, 3, false};
constexpr cast_kind kCast4{0x8011714C, 471, true, 0x8011715C, 0, 0x8011CAD8,
                           cast_first::three, 3, true};

}  // namespace

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_cast,
    PORT_LIB_FN(0x8010A5D0, St03_cast_init, kCast1),
    PORT_LIB_FN(0x8010A788, St03_cast_main, kCast1),
    PORT_LIB_FN(0x8010C6A8, St03_cast_init, kCast2),
    PORT_LIB_FN(0x8010C7E8, St03_cast_main, kCast2),
    PORT_LIB_FN(0x8010D130, St03_cast_init, kCast3),
    PORT_LIB_FN(0x8010D268, St03_cast_main, kCast3),
    PORT_LIB_FN(0x8010D9A4, St03_cast_init, kCast4),
    PORT_LIB_FN(0x8010DAE8, St03_cast_main, kCast4))
