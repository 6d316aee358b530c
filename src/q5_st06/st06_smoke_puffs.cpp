// The square's smoke effects in the 72-byte pool: four kinds of emitter
// (a short puff burst, a short cloud burst, a plume that runs while it is
// switched on, a short rise burst) and the particles they make, each a
// sprite that climbs, drifts, grows and fades until its life runs out.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;

constexpr uint32_t kEmitters = 0x8012B92C;   // routine by kind, mode 0
constexpr uint32_t kParticles = 0x8012B93C;  // routine by kind, mode 1

constexpr field<uint8_t> kCount{9};
constexpr field<uint8_t> kPassed{12};
constexpr field<uint8_t> kMode{13};
constexpr field<int8_t> kLife{14};
constexpr field<int8_t> kSwitch{15};  // the rise particle's climb
constexpr field<uint32_t> kTexture{20};
constexpr field<uint32_t> kCode{24};
constexpr field<int16_t> kX{28};
constexpr field<int16_t> kY{30};
constexpr field<int16_t> kZ{32};
constexpr field<int8_t> kSizeByte{34};
constexpr field<int16_t> kSize{34};
constexpr field<int16_t> kSize2{36};

constexpr uint8_t kParticleFlags = 3;
constexpr uint32_t kParticleTexture = 0x3D48004E, kParticleCode = 0x2E404040;
constexpr int16_t kStartSize = 32;
constexpr uint32_t kFade1 = 0x010101, kFade2 = 0x020202;

enum class kind { puff, cloud, plume, rise };

struct emitter {
  kind k;
  uint32_t end_at;  // 0: never
  uint32_t emit_mask;
  uint32_t step_mask;
};
constexpr emitter kPuff{kind::puff, 7, 3, 1};
constexpr emitter kCloud{kind::cloud, 48, 15, 3};
constexpr emitter kPlume{kind::plume, 0, 7, 3};
constexpr emitter kRise{kind::rise, 7, 3, 1};

int32_t r(module_instance* m, uint32_t mask) { return int32_t(rand(m) & mask); }

void make_particle(module_instance* m, const emitter& e, const guest_rec& src, const guest_rec& p) {
  int32_t life = 0, dx = 0, dy = 0, dz = 0, size2 = 0;
  switch (e.k) {
    case kind::puff:
      life = 8;
      size2 = r(m, 1) + 1;
      break;
    case kind::cloud:
      life = 16;
      dz = r(m, 3);
      dx = r(m, 3);
      dy = r(m, 3);
      size2 = r(m, 1) | 2;
      break;
    case kind::plume:
      life = 64 - r(m, 15);
      dx = -r(m, 0x7F);
      dz = -r(m, 0x7F);
      size2 = r(m, 0x3F) + 220;
      break;
    case kind::rise:
      life = src.get(kLife) - r(m, 15);
      dx = -r(m, 0x3F);
      dz = -r(m, 0x3F);
      size2 = r(m, 0x1F) | 0xA0;
      break;
  }
  p.set(kapu::kObjFlags, kParticleFlags);
  p.set(kapu::kObjClass, src.get(kapu::kObjClass));
  p.set(kapu::kObjSubtype, src.get(kapu::kObjSubtype));
  p.set(kPassed, src.get(kPassed));
  p.set(kMode, 1);
  p.set(kLife, uint32_t(life));
  const bool passes_switch = e.k == kind::plume || e.k == kind::rise;
  p.set(kSwitch, passes_switch ? uint32_t(src.get(kSwitch)) : 0);
  p.set(kX, uint32_t(src.get(kX) + dx));
  p.set(kY, uint32_t(src.get(kY) + dy));
  p.set(kZ, uint32_t(src.get(kZ) + dz));
  p.set(kSize, uint32_t(kStartSize));
  p.set(kTexture, kParticleTexture);
  p.set(kCode, kParticleCode);
  p.set(kSize2, uint32_t(size2));
}

uint32_t emit(module_instance* m, const emitter& e, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kCount);
  if (e.end_at != 0 && n >= e.end_at) {
    func_80031988(m, work);
    return 0;
  }
  if (e.k == kind::plume && w.get(kSwitch) != 1) return 0;
  if ((n & e.emit_mask) == 0)
    if (const uint32_t p = func_80031618(m); p != 0) make_particle(m, e, w, guest_rec{m, p});
  w.set(kCount, n + (rand(m) & e.step_mask));
  return 0;
}

// Puff and cloud: grow every `grow_every` frames up to 128, climb 1 to 3.
uint32_t drift_up(module_instance* m, uint32_t work, int32_t grow_every) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kLife);
  if (d <= 0) {
    func_80031988(m, work);
    return 0;
  }
  if (d % grow_every == 0 && w.get(kSizeByte) >= 0)
    w.set(kSizeByte, uint32_t(w.get(kSizeByte) + 32));
  w.set(kX, uint32_t(w.get(kX) + r(m, 1)));
  w.set(kZ, uint32_t(w.get(kZ) + r(m, 1)));
  w.set(kY, uint32_t(w.get(kY) - r(m, 1) - 2 + (d & 1)));
  if ((d & 1) == 0) w.set(kSize2, uint32_t(w.get(kSize2) + 1));
  w.set(kLife, uint32_t(d - 1));
  w.set(kCode, w.get(kCode) - kFade2);
  return 0;
}

// Plume and rise: drift back, grow, fade and climb by `climb` + the draw.
uint32_t drift_back(module_instance* m, uint32_t work, uint32_t drift, uint32_t climb_mask,
                    int32_t climb) {
  guest_rec w{m, work};
  const int32_t d = w.get(kLife);
  if (d < 1) {
    func_80031988(m, work);
    return 0;
  }
  w.set(kX, uint32_t(w.get(kX) - r(m, drift)));
  w.set(kZ, uint32_t(w.get(kZ) - r(m, drift)));
  const int32_t v = r(m, climb_mask);
  w.set(kLife, uint32_t(d - 1));
  w.set(kSize2, uint32_t(w.get(kSize2) + 2));
  w.set(kCode, w.get(kCode) - kFade1);
  w.set(kY, uint32_t(w.get(kY) - climb - v));
  return 0;
}

}  // namespace

// The emitter routine of the work's kind in mode 0, the particle's after.
uint32_t St06_smoke_class(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t table = w.get(kMode) == 0 ? kEmitters : kParticles;
  port::call_address(m, load_u32(m, table + 4 * w.get(kapu::kObjSubtype)), work);
  return 0;
}

// A smoke emitter's frame, puff kind.
uint32_t St06_smoke_puff_emit(module_instance* m, uint32_t work) { return emit(m, kPuff, work); }
// A smoke emitter's frame, cloud kind.
uint32_t St06_smoke_cloud_emit(module_instance* m, uint32_t work) { return emit(m, kCloud, work); }
// A smoke emitter's frame, plume kind.
uint32_t St06_smoke_plume_emit(module_instance* m, uint32_t work) { return emit(m, kPlume, work); }
// A smoke emitter's frame, rise kind.
uint32_t St06_smoke_rise_emit(module_instance* m, uint32_t work) { return emit(m, kRise, work); }

// One smoke particle's frame, puff kind.
uint32_t St06_smoke_puff_step(module_instance* m, uint32_t work) { return drift_up(m, work, 3); }
// One smoke particle's frame, cloud kind.
uint32_t St06_smoke_cloud_step(module_instance* m, uint32_t work) { return drift_up(m, work, 6); }

// Climbs 10 to 17 units a frame.
uint32_t St06_smoke_plume_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return drift_back(m, work, 7, 7, 10);
}

// Climbs by its own climb (+15) and 0 to 3 units.
uint32_t St06_smoke_rise_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return drift_back(m, work, 3, 3, guest_rec{m, work}.get(kSwitch));
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_smoke_puffs,
    PORT_FN(0x80120C9C, St06_smoke_class),
    PORT_FN(0x80120D08, St06_smoke_puff_emit),
    PORT_FN(0x80120E00, St06_smoke_puff_step),
    PORT_FN(0x80120F3C, St06_smoke_cloud_emit),
    PORT_FN(0x80121060, St06_smoke_cloud_step),
    PORT_FN(0x801211A0, St06_smoke_plume_emit),
    PORT_FN(0x801212C8, St06_smoke_plume_step),
    PORT_FN(0x80121378, St06_smoke_rise_emit),
    PORT_FN(0x801214A4, St06_smoke_rise_step))
