#include "src/stage_common/field/wake_fx.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/field/ripples.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The effect's 72-byte work.
constexpr field<uint8_t> kKind = kapu::kObjSubtype;  // 0 wake, 1 ripple pair, 2 ripple
constexpr field<uint8_t> kParentId{12};             // slot id of the parent work
constexpr field<uint8_t> kMode{13};                 // a wake's mode: end rule, table entries
constexpr field<uint8_t> kRamp{15};                 // counts up to 64
constexpr field<int16_t> kPointX{28};
constexpr field<int16_t> kPointY{30};
constexpr field<int16_t> kPointZ{32};
constexpr uint32_t kEmitters = 40;  // per emitter: flags byte (bit 0 on), age byte
constexpr uint32_t kEmitterBytes = 2;
constexpr uint32_t kEmitterArea = 32;  // +40..+71
constexpr uint8_t kEmitterOn = 0x01;
constexpr uint32_t kRampTop = 63;
constexpr uint32_t kRunning = 1;  // the state word with state 1, the bytes after it clear

// The parent's fields.
constexpr uint8_t kAlive = 0x01;
constexpr field<uint8_t> kParentPause{12};  // stage 0D: 0 freezes its effects
constexpr field<int16_t> kParentSpeed{68};
constexpr uint32_t kHarbourStage = 0x0D;

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kBehind = 0x800;
constexpr uint32_t kTrigShift = 12;

// The water sprite: one 32 x 32 cell, semi-transparent, depth-cued.
constexpr field<uint32_t> kPrimColour{4};
constexpr field<uint32_t> kPrimXY{8};
constexpr field<uint32_t> kPrimUv0Clut{12};
constexpr field<uint16_t> kPrimZ{16};
constexpr field<uint32_t> kPrimUv1Page{20};
constexpr field<uint32_t> kPrimSize{24};
constexpr field<uint32_t> kPrimUv2{28};
constexpr field<uint32_t> kPrimFlags{32};
constexpr field<uint32_t> kPrimUv3{36};
constexpr uint32_t kWaterColour = 0x2EF0A0A0;
constexpr uint32_t kWaterUv0Clut = 0x3D484080;
constexpr uint32_t kWaterUv1Page = 0x000E409F;
constexpr uint32_t kWaterUv2 = 0x00005F80;
constexpr uint32_t kWaterUv3 = 0x00005F9F;

// A wake sprite's swing, spread, hop and shrink per age step.
constexpr uint32_t kQuarter = 1024;
constexpr int32_t kSwing = 16;
constexpr int32_t kSpread = 15;
constexpr int32_t kHopAges = 16;
constexpr int32_t kHopHeight = 40;
constexpr uint32_t kHopMask = 31;
constexpr uint32_t kHopShift = 7;
constexpr int32_t kShrink = 2;

// How each kind runs its emitters.
struct kind_rule {
  uint32_t emitters;
  uint32_t cycle;  // ages 0 .. cycle - 1
};
constexpr kind_rule kWake{6, 25};
constexpr kind_rule kRipplePairs{6, 13};
constexpr kind_rule kRipples{4, 9};
constexpr int32_t kPairAhead = 500, kPairUp = 96;
constexpr int32_t kRippleAhead = 320, kRippleUp = 16;

int32_t along(module_instance* m, int32_t d, uint32_t angle, bool cosine) {
  return port::sar(d * int32_t(cosine ? rcos(m, angle) : rsin(m, angle)), kTrigShift);
}

// The emitter point: the parent's position moved `d` along `angle` and
// raised by `up`.
void place(module_instance* m, uint32_t work, uint32_t parent, int32_t d, uint32_t angle,
           int32_t up) {
  guest_rec w{m, work}, p{m, parent};
  w.set(kPointX, uint32_t(p.get(kapu::kObjPosX) + along(m, d, angle, false)));
  w.set(kPointY, uint32_t(p.get(kapu::kObjPosY) - up));
  w.set(kPointZ, uint32_t(p.get(kapu::kObjPosZ) + along(m, d, angle, true)));
}

// Counts the ramp up, then runs each emitter: an emitter that is on draws
// at its age and ages round its cycle; one that is off switches on once
// `on(j, ramp)` holds, drawing nothing yet.
template <typename On, typename Draw>
void run_emitters(module_instance* m, uint32_t work, const kind_rule& k, On on, Draw draw) {
  guest_rec w{m, work};
  const uint32_t ramp = w.get(kRamp);
  for (uint32_t j = 0; j < k.emitters; ++j) {
    const uint32_t flags = work + kEmitters + kEmitterBytes * j;
    const uint32_t age = flags + 1;
    if (port::load_u8(m, flags) & kEmitterOn) {
      draw(port::load_u8(m, age));
      const uint32_t next = port::load_u8(m, age) + 1;
      store_u8(m, age, next >= k.cycle ? 0 : next);
    } else if (on(j, ramp)) {
      store_u8(m, flags, port::load_u8(m, flags) | kEmitterOn);
    }
  }
}

// The kind's end test fired: the state moves on and nothing else happens.
bool ended(module_instance* m, uint32_t work, bool end) {
  if (!end) return false;
  guest_rec w{m, work};
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return true;
}

void ramp_up(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kRamp) <= kRampTop) w.set(kRamp, w.get(kRamp) + 1);
}

uint32_t parent_of(module_instance* m, uint32_t work) {
  return func_80036294(m, guest_rec{m, work}.get(kParentId));
}

}  // namespace

// Class 21's frame: finds the parent; in stage 0D a parent whose pause byte
// is 0 freezes the effect; otherwise runs the kind's routine.
uint32_t Wake_fx_main(module_instance* m, const wake_tables& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t parent = parent_of(m, work);
  if (port::load_u8(m, kapu::kStageByte) == kHarbourStage &&
      guest_rec{m, parent}.get(kParentPause) == 0)
    return 0;
  call_address(m, load_u32(m, c.kinds + 4 * guest_rec{m, work}.get(kKind)), work);
  return 0;
}

// Every kind's first state: ramp and emitters cleared, running.
uint32_t Wake_fx_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRamp, 0);
  w.set(kapu::kObjStateWord, kRunning);
  port::clear_bytes(m, work + kEmitters, kEmitterArea);
  return 0;
}

// A wake behind the parent: mode 0 ends with the parent, mode 1 when it
// stands; emitters switch on every fourth ramp step.
uint32_t Wake_fx_step(module_instance* m, const wake_tables& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t parent = parent_of(m, work);
  guest_rec w{m, work}, p{m, parent};
  const uint32_t mode = w.get(kMode);
  const bool end = mode == 0   ? !(p.get(kapu::kObjFlags) & kAlive)
                   : mode == 1 ? p.get(kParentSpeed) == 0
                               : false;
  if (ended(m, work, end)) return 0;
  ramp_up(m, work);
  const uint32_t a = (uint32_t(p.get(kapu::kObjHeading)) & kAngleMask) ^ kBehind;
  const int32_t height = port::load_s16(m, c.height + 4 * mode);
  place(m, work, parent, load_u32(m, c.distance + 4 * mode), a, height);
  run_emitters(
      m, work, kWake, [](uint32_t j, uint32_t ramp) { return j < (ramp >> 2); },
      [&](uint32_t age) { Wake_pair_add(m, c, work, a, uint32_t(sext8(age))); });
  return 0;
}

// One wake emitter's two sprites: at right angles to `angle` on either side,
// swinging back, spreading out and shrinking with the age, with a hop of up
// to 40 units over ages 0..16.
uint32_t Wake_pair_add(module_instance* m, const wake_tables& c, uint32_t work, uint32_t angle,
                       uint32_t age) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t age_s = int32_t(age);
  const uint32_t sides[2] = {(angle + kQuarter + uint32_t(kSwing * age_s)) & kAngleMask,
                             (angle - kQuarter - uint32_t(kSwing * age_s)) & kAngleMask};
  int32_t y = w.get(kPointY);
  if (age_s <= kHopAges)
    y -= port::sar(int32_t(rsin(m, port::shl(age & kHopMask, kHopShift))) * kHopHeight, kTrigShift);
  const uint32_t size = load_u32(m, c.size + 4 * w.get(kMode)) - uint32_t(kShrink * age_s);
  for (const uint32_t a : sides) {
    // A sprite the frame has no room for is not drawn; the rest are.
    const uint32_t prim = func_8002D464(m);
    if (prim == 0) continue;
    guest_rec p{m, prim};
    const int32_t x = w.get(kPointX) + along(m, age_s * kSpread, a, false);
    const int32_t z = w.get(kPointZ) + along(m, age_s * kSpread, a, true);
    p.set(kPrimColour, kWaterColour);
    p.set(kPrimXY, port::shl(uint32_t(y), 16) | (uint32_t(x) & 0xFFFF));
    p.set(kPrimUv0Clut, kWaterUv0Clut);
    p.set(kPrimZ, uint32_t(z));
    p.set(kPrimUv1Page, kWaterUv1Page);
    p.set(kPrimSize, size);
    p.set(kPrimUv2, kWaterUv2);
    p.set(kPrimFlags, 0);
    p.set(kPrimUv3, kWaterUv3);
  }
  return 0;
}

// Ripple pairs 500 ahead of the parent until it is gone; emitters switch on
// every second ramp step.
uint32_t Ripple_pair_fx_step(module_instance* m, const wake_tables& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t parent = parent_of(m, work);
  guest_rec p{m, parent};
  if (ended(m, work, !(p.get(kapu::kObjFlags) & kAlive))) return 0;
  ramp_up(m, work);
  const uint32_t h = uint32_t(p.get(kapu::kObjHeading)) & kAngleMask;
  place(m, work, parent, kPairAhead, h, kPairUp);
  run_emitters(
      m, work, kRipplePairs, [](uint32_t j, uint32_t ramp) { return j < (ramp >> 1); },
      [&](uint32_t age) { Ripple_pair_add(m, work, h, uint32_t(sext8(age))); });
  return 0;
}

// Single ripples 320 ahead of the parent until it stands.
uint32_t Ripple_fx_step(module_instance* m, const wake_tables& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t parent = parent_of(m, work);
  guest_rec p{m, parent};
  if (ended(m, work, p.get(kParentSpeed) == 0)) return 0;
  ramp_up(m, work);
  const uint32_t h = uint32_t(p.get(kapu::kObjHeading)) & kAngleMask;
  place(m, work, parent, kRippleAhead, h, kRippleUp);
  run_emitters(
      m, work, kRipples, [](uint32_t j, uint32_t ramp) { return ramp > 2 * j + 1; },
      [&](uint32_t age) { Ripple_add(m, work, h, uint32_t(sext8(age))); });
  return 0;
}

}  // namespace stage_common
