#include "src/stage_common/field/smoke_fx.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjClass;
using kapu::kObjFlags;
using kapu::kObjSubtype;

// The 72-byte work as emitter and particle.
constexpr field<uint8_t> kKind = kObjSubtype;             // 0..3
constexpr field<uint8_t> kCounter = kapu::kObjBehaviour;  // the emitter's emission counter
constexpr field<uint8_t> kPassOn{12};
constexpr field<uint8_t> kIsParticle{13};
constexpr field<int8_t> kLife{14};     // particle: frames left; kind-3 emitter: the base life
constexpr field<uint8_t> kSwitch{15};  // kind 2: emits while 1; kind 3: the rise speed
constexpr field<uint32_t> kTexture{20};
constexpr field<uint32_t> kColour{24};  // GPU code and grey
constexpr field<int16_t> kX{28};
constexpr field<int16_t> kY{30};
constexpr field<int16_t> kZ{32};
constexpr field<uint8_t> kFade{34};
constexpr field<int16_t> kSize{36};

constexpr uint32_t kParticleFlags = 3;  // alive, drawn
constexpr uint32_t kParticleTexture = 0x3D48004E;
constexpr uint32_t kParticleColour = 0x2E404040;
constexpr uint32_t kFadeStart = 32;
constexpr uint32_t kFadeStep = 32;
constexpr uint32_t kFadeLimit = 128;
constexpr uint32_t kFadeFast = 0x020202;  // kinds 0 and 1, a frame
constexpr uint32_t kFadeSlow = 0x010101;  // kinds 2 and 3
constexpr uint32_t kRunning = 1;

int32_t rnd(module_instance* m, uint32_t mask) { return int32_t(rand(m) & mask); }

// A fresh particle of the emitter's class, kind and pass-on byte at its
// position, or 0 with the pool full.
uint32_t spawn(module_instance* m, uint32_t emitter) {
  const uint32_t p = func_80031618(m);
  if (p == 0) return 0;
  guest_rec e{m, emitter}, w{m, p};
  w.set(kObjFlags, kParticleFlags);
  w.set(kObjClass, e.get(kObjClass));
  w.set(kKind, e.get(kKind));
  w.set(kPassOn, e.get(kPassOn));
  w.set(kIsParticle, 1);
  w.set(kTexture, kParticleTexture);
  w.set(kColour, kParticleColour);
  w.set(kFade, kFadeStart);
  return p;
}

void place(guest_rec& e, guest_rec& w, int32_t dx, int32_t dy, int32_t dz) {
  w.set(kX, uint32_t(e.get(kX) + dx));
  w.set(kY, uint32_t(e.get(kY) + dy));
  w.set(kZ, uint32_t(e.get(kZ) + dz));
}

void count(module_instance* m, uint32_t emitter, uint32_t mask) {
  guest_rec e{m, emitter};
  e.set(kCounter, e.get(kCounter) + uint32_t(rnd(m, mask)));
}

// Kinds 2 and 3: a wide spread below the emitter, the life and rise passed
// on.
void spawn_wide(module_instance* m, uint32_t emitter, int32_t life, uint32_t spread,
                int32_t size, uint32_t size_mask) {
  const uint32_t p = spawn(m, emitter);
  if (p == 0) return;
  guest_rec e{m, emitter}, w{m, p};
  w.set(kLife, uint32_t(life - rnd(m, 15)));
  const int32_t dx = -rnd(m, spread);
  const int32_t dz = -rnd(m, spread);
  place(e, w, dx, 0, dz);
  w.set(kSize, uint32_t(size + rnd(m, size_mask)));
  w.set(kSwitch, e.get(kSwitch));
}

// Kinds 0 and 1: the puff's frame (the tests on the life read it before the
// count).
void puff_step(module_instance* m, uint32_t work, int32_t fade_every) {
  guest_rec w{m, work};
  const int32_t life = w.get(kLife);
  if (life <= 0) {
    func_80031988(m, work);
    return;
  }
  if (life % fade_every == 0 && w.get(kFade) < kFadeLimit) w.set(kFade, w.get(kFade) + kFadeStep);
  w.set(kX, uint32_t(w.get(kX) + rnd(m, 1)));
  w.set(kZ, uint32_t(w.get(kZ) + rnd(m, 1)));
  w.set(kY, uint32_t(w.get(kY) - 2 - rnd(m, 1) + (life & 1)));
  if ((life & 1) == 0) w.set(kSize, uint32_t(w.get(kSize) + 1));
  w.set(kLife, uint32_t(life - 1));
  w.set(kColour, w.get(kColour) - kFadeFast);
}

// Kinds 2 and 3: the column's frame, rising by `rise` and a little more.
void column_step(module_instance* m, uint32_t work, uint32_t drift, int32_t rise) {
  guest_rec w{m, work};
  if (w.get(kLife) < 1) {
    func_80031988(m, work);
    return;
  }
  w.set(kX, uint32_t(w.get(kX) - rnd(m, drift)));
  w.set(kZ, uint32_t(w.get(kZ) - rnd(m, drift)));
  const int32_t dy = -rise - rnd(m, drift);
  w.set(kLife, uint32_t(w.get(kLife) - 1));
  w.set(kSize, uint32_t(w.get(kSize) + 2));
  w.set(kColour, w.get(kColour) - kFadeSlow);
  w.set(kY, uint32_t(w.get(kY) + dy));
}

}  // namespace

// The class routine: the emitter or particle step of the work's kind.
uint32_t Smoke_fx_run(module_instance* m, const smoke_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t table = w.get(kIsParticle) == 0 ? c.emitters : c.particles;
  return call_address(m, load_u32(m, table + 4 * w.get(kKind)), work);
}

// Kind 0's emitter: a puff on every counter value that is a multiple of 4,
// the counter creeping up by 0 or 1; gone at 7.
uint32_t Smoke_fx_emit0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if (e.get(kCounter) >= 7) {
    func_80031988(m, work);
    return 0;
  }
  if ((e.get(kCounter) & 3) == 0) {
    if (const uint32_t p = spawn(m, work)) {
      guest_rec w{m, p};
      w.set(kLife, 8);
      place(e, w, 0, 0, 0);
      w.set(kSize, uint32_t(1 + rnd(m, 1)));
    }
  }
  count(m, work, 1);
  return 0;
}

// Kind 0's particle: 8 frames of rising, growing and fading.
uint32_t Smoke_fx_step0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  puff_step(m, work, 3);
  return 0;
}

// Kind 1's emitter: a longer puff on multiples of 16, scattered a little;
// gone at 48.
uint32_t Smoke_fx_emit1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if (e.get(kCounter) >= 48) {
    func_80031988(m, work);
    return 0;
  }
  if ((e.get(kCounter) & 15) == 0) {
    if (const uint32_t p = spawn(m, work)) {
      guest_rec w{m, p};
      w.set(kLife, 16);
      const int32_t dz = rnd(m, 3);
      const int32_t dx = rnd(m, 3);
      const int32_t dy = rnd(m, 3);
      place(e, w, dx, dy, dz);
      w.set(kSize, uint32_t(2 + rnd(m, 1)));
    }
  }
  count(m, work, 3);
  return 0;
}

// Kind 1's particle: 16 frames, fading in more slowly.
uint32_t Smoke_fx_step1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  puff_step(m, work, 6);
  return 0;
}

// Kind 2's emitter: while switched on, a wide long-lived particle on
// multiples of 8 of a counter that wraps; never ends by itself.
uint32_t Smoke_fx_emit2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if (e.get(kSwitch) != kRunning) return 0;
  if ((e.get(kCounter) & 7) == 0) spawn_wide(m, work, 64, 127, 220, 63);
  count(m, work, 3);
  return 0;
}

// Kind 2's particle: a fast rise.
uint32_t Smoke_fx_step2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  column_step(m, work, 7, 10);
  return 0;
}

// Kind 3's emitter: a short burst on multiples of 4 with the placer's base
// life; gone at 7.
uint32_t Smoke_fx_emit3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if (e.get(kCounter) >= 7) {
    func_80031988(m, work);
    return 0;
  }
  if ((e.get(kCounter) & 3) == 0) spawn_wide(m, work, e.get(kLife), 63, 160, 31);
  count(m, work, 1);
  return 0;
}

// Kind 3's particle: rising at the placer's speed.
uint32_t Smoke_fx_step3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  column_step(m, work, 3, int32_t(guest_rec{m, work}.get(kSwitch)));
  return 0;
}

}  // namespace stage_common
