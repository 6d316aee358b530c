// The smoke columns over the square's destructible structure: sixteen
// points per column that drift and rise, drawn as sprites that grow and
// darken with their age; every 32 frames the oldest point goes back to the
// column's base, so each column is a steady stream once it is switched on.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_s16;
using port::load_u16;
using port::load_u32;
using port::store_u16;
using port::store_u32;

// The class routines: build at kRoutines - 4, run at kRoutines (subtype 0).
constexpr uint32_t kRoutines = 0x8012B950;
constexpr uint32_t kBasePoints = 0x8012B954;   // i16 x, y, z, pad by column
constexpr uint32_t kSecondBase = 0x8012B984;   // i16 height by column
constexpr uint32_t kPoints = 0x8012BB88;       // 16 points of 8 bytes by column
constexpr uint32_t kColumnBytes = 128, kPointBytes = 8, kPointCount = 16;

constexpr field<uint8_t> kFrame{9};
constexpr field<uint8_t> kHalf{10};
constexpr field<uint8_t> kMode{13};
constexpr field<uint8_t> kColumn{14};
constexpr field<uint8_t> kOn{15};
constexpr field<int16_t> kLowered{38};

constexpr int32_t kRise = 40;
constexpr uint32_t kScatter = 0x7F;
constexpr uint32_t kBaseCode = 0x2E404040, kGreyStep = 0x010101, kAgeStep = 0x040404;
constexpr uint32_t kTexel0 = 0x3D48001F, kTexel1 = 0x004E003F, kTexel2 = 0x201F,
                   kTexel3 = 0x203F;
constexpr uint32_t kBaseSize = 256, kSizePerAge = 16;

uint32_t point_of(uint32_t column, uint32_t i) {
  return kPoints + kColumnBytes * column + kPointBytes * i;
}

void scatter(module_instance* m, uint32_t p, uint32_t base, int32_t y) {
  store_u16(m, p, uint32_t(load_s16(m, base) - int32_t(rand(m) & kScatter)));
  store_u16(m, p + 2, uint32_t(y));
  store_u16(m, p + 4, uint32_t(load_s16(m, base + 4) - int32_t(rand(m) & kScatter)));
}

}  // namespace

// The build routine while the column is being set up (+13 = 0), the run
// routine afterwards, by subtype.
uint32_t St06_smoke_column_class(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kapu::kObjSubtype);
  const uint32_t slot = w.get(kMode) == 0 ? sub - 1 : sub;
  port::call_address(m, load_u32(m, kRoutines + 4 * slot), work);
  return 0;
}

// Once switched on: sixteen points stacked 40 apart above the base,
// scattered below it in x and z.
uint32_t St06_smoke_column_build(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kOn) != 1) return 0;
  const uint32_t j = w.get(kColumn), base = kBasePoints + 8 * j;
  for (uint32_t i = 0; i < kPointCount; ++i) {
    const uint32_t p = point_of(j, i);
    store_u16(m, p, uint32_t(load_s16(m, base) - int32_t(rand(m) & kScatter)));
    store_u16(m, p + 2, uint32_t(load_s16(m, base + 2) - kRise * int32_t(i)));
    store_u16(m, p + 4, uint32_t(load_s16(m, base + 4) - int32_t(rand(m) & kScatter)));
  }
  w.set(kMode, 1);
  return 0;
}

// Every frame while on: drifts and draws the sixteen points by age, and
// every 32 frames puts the oldest back at the base.
uint32_t St06_smoke_column_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kOn) != 1) return 0;
  const uint32_t e = w.get(kFrame), s = w.get(kHalf), j = w.get(kColumn);
  const uint32_t base = kBasePoints + 8 * j;
  const uint32_t grey = kBaseCode - ((e >> 3) & 3) * kGreyStep;
  const uint32_t split = s == 1 ? 8 - e / 32 : (e < 32 ? 0 : 16 - e / 32);
  for (uint32_t i = 0; i < kPointCount; ++i) {
    const uint32_t age = (i < split ? e / 32 + i + 8 * s : i - split) & 0xFF;
    const uint32_t prim = func_8002D464(m);
    const uint32_t p = point_of(j, i);
    if ((e & 1) == 0) {
      store_u16(m, p, uint32_t(load_s16(m, p) - int32_t(rand(m) & 7)));
      store_u16(m, p + 4, uint32_t(load_s16(m, p + 4) - int32_t(rand(m) & 3)));
    }
    store_u16(m, p + 2, uint32_t(load_s16(m, p + 2) - int32_t(rand(m) & 7)));
    // MENDED: a full primitive list gave 0 and the sprite was written at
    // low memory; the sprite is skipped, the point still moves
    // (St06SmokeColumnTest.AFullPrimitiveListSkipsSpritesButNotMotion).
    if (prim != 0) {
      store_u32(m, prim + 4, grey - age * kAgeStep);
      store_u32(m, prim + 8, load_u32(m, p));
      store_u32(m, prim + 12, kTexel0);
      store_u32(m, prim + 16, uint32_t(load_s16(m, p + 4)));
      store_u32(m, prim + 20, kTexel1);
      store_u32(m, prim + 24, kBaseSize + kSizePerAge * age + ((e >> 1) & 15));
      store_u32(m, prim + 28, kTexel2);
      store_u32(m, prim + 32, 0);
      store_u32(m, prim + 36, kTexel3);
    }
    if ((e & 31) == 31 && (i + 1 == split || (s == 0 && e < 32 && i == 15))) {
      const int32_t y = w.get(kLowered) == 1 ? load_s16(m, kSecondBase + 2 * j)
                                             : load_s16(m, base + 2);
      scatter(m, p, base, y);
    }
  }
  w.set(kFrame, e + 1);
  if (e == 255) w.set(kHalf, s == 0 ? 1 : 0);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_smoke_column,
    PORT_FN(0x80121560, St06_smoke_column_class),
    PORT_FN(0x801215CC, St06_smoke_column_build),
    PORT_FN(0x801216D8, St06_smoke_column_run))
