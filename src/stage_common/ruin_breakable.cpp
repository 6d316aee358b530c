#include "src/stage_common/ruin_breakable.h"

#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr int32_t kHitPointsSmall = 160;  // subtypes below 16
constexpr int32_t kHitPointsLarge = 34;
constexpr uint32_t kLargeSubtypes = 16;
constexpr uint16_t kBitsAtSetUp = 14;
constexpr uint32_t kDamagingKinds = 0x1C000000;
constexpr uint32_t kColourFlash = 0x00FFFFFF;
constexpr uint32_t kColourBreaking = 0x2E808080;
constexpr uint32_t kColourStep = 0x00202020;

constexpr uint32_t kBehaviourBreaking = 1;
constexpr uint32_t kStepStart = 0, kStepSwell = 1, kStepGrow = 2;
constexpr uint32_t kSwellStart = 2;
constexpr uint32_t kLastGrowth = 4;   // the counter at which the block goes
constexpr int32_t kFirstGrowth = 40;
constexpr int32_t kGrowthUnit = 20;   // (counter + 1) x 20 after the first

// The burst by the low nibble of the subtype: 1 row 2 then the flag, 2 the
// flag then a row by the random word, others a row by the random word.
constexpr uint32_t kNibble = 0x0F;
constexpr uint32_t kFlagThenBurst = 2;
constexpr uint32_t kBurstThenFlag = 1;
constexpr uint32_t kBurstRowFixed = 2;

// The effect work left at the break: the common effect (class 0x80, kind
// 0x42) at the block's position, 128 higher.
constexpr field<uint16_t> kEffectClassKind{2};
constexpr uint32_t kEffectDust = 0x4280;
constexpr uint32_t kEffectFlags = 5;
constexpr uint32_t kEffectPos = 56;
constexpr field<int16_t> kEffectPosY = kapu::kSvY.within(kEffectPos);
constexpr int32_t kEffectRise = 128;

void set_bits(module_instance* m, uint32_t work, uint16_t clear) {
  guest_rec w{m, work};
  w.set(kBlockBits, w.get(kBlockBits) & ~clear);
}

// One growth frame: darker by 0x20 a channel, the shared growth vector's x
// grown by g and copied to y and z, the matrix scaled by it.
void grow(module_instance* m, const breakable_tables& c, uint32_t work, int32_t g) {
  guest_rec w{m, work}, v{m, c.growth};
  w.set(kW80Colour, w.get(kW80Colour) - kColourStep);
  const int32_t x = v.get(kapu::kVecX) + g;
  v.set(kapu::kVecX, x);
  v.set(kapu::kVecY, x);
  v.set(kapu::kVecZ, x);
  ScaleMatrix(m, work + kW80Matrix, c.growth);
}

void leave_effect(module_instance* m, uint32_t work) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return;
  guest_rec fx{m, e};
  fx.set(kEffectClassKind, kEffectDust);
  fx.set(kapu::kObjFlags, kEffectFlags);
  copy8(m, work + kW80Pos, e + kEffectPos);
  fx.set(kEffectPosY, int16_t(guest_rec{m, work}.get(kW80PosY) - kEffectRise));
}

void burst(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t random_row = uint32_t(w.get(kBlockRandom)) & 1;
  const uint32_t flag = uint16_t(w.get(kBlockFlag));
  switch (w.get(kapu::kObjSubtype) & kNibble) {
    case kFlagThenBurst:
      Sce_flag_on(m, flag);
      func_80047228(m, work, work + kW80Pos, random_row);
      break;
    case kBurstThenFlag:
      func_80047228(m, work, work + kW80Pos, kBurstRowFixed);
      Sce_flag_on(m, flag);
      break;
    default:
      func_80047228(m, work, work + kW80Pos, random_row);
      break;
  }
}

}  // namespace

// The block's frame: its mode routine, then this frame's hit word cleared.
uint32_t Ruin_breakable_top(module_instance* m, const breakable_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.modes, work, kObjState.offset);
  guest_rec{m, work}.set(kBlockHitWord, 0);
  return 0;
}

// Set-up: identity matrix, drawn, its model, the behaviour bits, its flag
// and hit points by subtype; then the stage's frame routine once.
uint32_t Ruin_breakable_init(module_instance* m, const breakable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBlockHitWord, 0);
  w.set(kBlockSetupCleared, 0);
  work80_matrix_reset(m, work);
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, 0);
  w.set(kBlockBits, kBitsAtSetUp);
  w.set(kW80Colour, kColour268Normal);
  w.set(kObjStateBehaviour, 1);
  w.set(kObjSubStateStep, 0);
  w.set(kBlockHitWord, 0);
  w.set(kBlockSetupCleared, 0);
  w.set(kBlockFlag, w.get(kBlockPlaceFlag));
  w.set(kBlockHitPoints,
        w.get(kapu::kObjSubtype) < kLargeSubtypes ? kHitPointsSmall : kHitPointsLarge);
  call_address(m, c.main, work);
  return 0;
}

// This frame's hit: a damaging kind costs hit points (flash; at 0 the
// break starts and damage stops), any other kind plays sound 163.
uint32_t Ruin_breakable_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kBlockHitWord);
  if ((hit & kHitDamageBits) == 0) return 0;
  if ((hit & kDamagingKinds) == 0) {
    Sound_call2(m, kSoundBlowIgnored, work + kW80Pos);
    return 0;
  }
  const int16_t left = int16_t(w.get(kBlockHitPoints) - int32_t(hit));
  w.set(kBlockHitPoints, left);
  uint32_t sound = kSoundBlowCounts;
  if (left <= 0) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kBehaviourBreaking);
    set_bits(m, work, kBlockTakesDamage);
    sound = kSoundKnockBack;
  }
  Sound_call2(m, sound, work + kW80Pos);
  w.set(kW80Colour, kColourFlash);
  return 0;
}

// A blow on the breakable: its damage, then 1.
uint32_t Ruin_breakable_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Ruin_breakable_damage(m, work);
  return 1;
}

// The break: an effect work and the first swell on the first call, two
// more swells, then freed with its burst on the fourth call.
uint32_t Ruin_breakable_break(module_instance* m, const breakable_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == kStepStart) {
    w.set(kW80Colour, kColour268Normal);
    w.set(kBlockCounter, 1);
    w.set(kObjSubState, kStepSwell);
    set_bits(m, work, kBlockColourReset);
    func_80052528(m, work);
    leave_effect(m, work);
    sub_state = kStepSwell;
  }
  if (sub_state == kStepSwell) {
    const uint32_t count = w.get(kBlockCounter);
    w.set(kBlockCounter, count - 1);
    if (count != 1) return 0;
    w.set(kW80Colour, kColourBreaking);
    w.set(kObjSubState, kStepGrow);
    w.set(kBlockCounter, kSwellStart);
    grow(m, c, work, kFirstGrowth);
    return 0;
  }
  if (sub_state != kStepGrow) return 0;
  const uint32_t count = w.get(kBlockCounter);
  w.set(kBlockCounter, count + 1);
  if (count == kLastGrowth) {
    func_80031A4C(m, work);
    burst(m, work);
    return 0;
  }
  grow(m, c, work, int32_t(count + 1) * kGrowthUnit);
  return 0;
}

}  // namespace stage_common
